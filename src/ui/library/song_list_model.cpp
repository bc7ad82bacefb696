/*
 * Adapts a shared list of song records to a Qt list model whose rows may carry only an id until
 * their record is read. Every data() lookup resolves a row through shownRecord. It returns the
 * row's own record if loaded, else one kept in m_read. When that is missing or tagged with an
 * older list number, loadAround asks the loader for a window of rows. Replies arrive in
 * takeLoaded, tagged with the list number current when the request was made. setRows bumps that
 * number, so older reads still show but are read again.
 */
#include "ui/library/song_list_model.h"

#include "ui/async/on_finished.h"

#include <QHash>

#include <algorithm>

namespace mirl {

namespace {

// Rows read before and after the one a view asks for: a few screens of rows, so scrolling
// rarely waits.
constexpr int rowsReadBefore = 100;
constexpr int rowsReadAfter = 300;

} // namespace

void SongListModel::setRows(QList<SongListItem> rows)
{
    // Bumping the list number first marks every record already in m_read as read for an older
    // list, so each is shown until a fresh read replaces it.
    ++m_list;
    const bool reset = replaceRows(
        std::move(rows), [](const SongListItem &a, const SongListItem &b) { return a.id == b.id; });
    // Old reads are dropped only when replaceRows reports a reset; an in-place update keeps them
    // for display.
    if (reset)
        m_read.clear();
}

void SongListModel::setSelection(bool selectionMode, QSet<std::int64_t> selected)
{
    if (selectionMode == m_selectionMode && selected == m_selected)
        return;
    m_selectionMode = selectionMode;
    m_selected = std::move(selected);
    // Repaints every row, but only for the two selection roles; with no rows there is no valid
    // index range to report.
    if (!rows().isEmpty())
        emit dataChanged(index(0), index(static_cast<int>(rows().size() - 1)),
                         { song_roles::selected, song_roles::selectionMode });
}

SongListItem SongListModel::recordAt(int row) const
{
    return *shownRecord(row);
}

int SongListModel::rowOf(std::int64_t id) const
{
    const auto &all = rows();
    const auto found = std::find_if(all.cbegin(), all.cend(),
                                    [id](const SongListItem &row) { return row.id == id; });
    return found == all.cend() ? -1 : static_cast<int>(found - all.cbegin());
}

QList<std::int64_t> SongListModel::ids() const
{
    QList<std::int64_t> ids;
    ids.reserve(rows().size());
    for (const SongListItem &row : rows())
        ids.append(row.id);
    return ids;
}

const SongListItem *SongListModel::shownRecord(int row) const
{
    const SongListItem &own = rows().at(row);
    if (own.loaded)
        return &own;
    const auto read = m_read.constFind(own.id);
    if (read == m_read.cend() || read->list != m_list)
        loadAround(row);
    // The iterator found before loadAround is still valid because the request is queued and m_read
    // is untouched during this call; a stale read is returned while its replacement is asked for.
    return read != m_read.cend() ? &read->item : &own;
}

void SongListModel::loadAround(int row) const
{
    if (m_loading || !m_loader)
        return;
    // For row 50 of 1,000 rows the window is rows 0 to 350; near either end it is clamped to the
    // first or last row.
    const int first = qMax(0, row - rowsReadBefore);
    const int last = qMin(static_cast<int>(rows().size()) - 1, row + rowsReadAfter);
    QList<std::int64_t> ids;
    for (int at = first; at <= last; ++at) {
        const SongListItem &own = rows().at(at);
        if (own.loaded)
            continue;
        const auto read = m_read.constFind(own.id);
        if (read == m_read.cend() || read->list != m_list)
            ids.append(own.id);
    }
    if (ids.isEmpty())
        return;
    m_loading = true;
    // Views ask while they paint: the request starts after the paint.
    auto *self = const_cast<SongListModel *>(this);
    QMetaObject::invokeMethod(
        self,
        [self, ids, list = m_list] {
            onFinished(
                self->m_loader(ids), self,
                [self, list](const QList<SongListItem> &items) {
                    self->m_loading = false;
                    self->takeLoaded(items, list);
                },
                // The rows stay unread; the next look at them asks again.
                [self](const QString &) { self->m_loading = false; });
        },
        Qt::QueuedConnection);
}

void SongListModel::takeLoaded(const QList<SongListItem> &items, std::uint64_t list)
{
    // An id already in m_read is overwritten; ids the loader leaves out get no entry, so their
    // rows stay id-only and are asked for again.
    for (const SongListItem &item : items)
        m_read.insert(item.id, ReadRecord { item, list });
    // Only the rows on screen are drawn again, wherever the records landed.
    if (!rows().isEmpty())
        emit dataChanged(index(0), index(static_cast<int>(rows().size() - 1)));
}

QVariant SongListModel::data(const QModelIndex &index, int role) const
{
    if (!rowAt(index))
        return {};
    // The id comes straight from the row, so asking for this role never starts a read.
    if (role == song_roles::id)
        return QVariant::fromValue(rows().at(index.row()).id);
    const SongListItem &row = *shownRecord(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row.title;
    case song_roles::subtitle:
        return row.subtitle ? QVariant(*row.subtitle) : QVariant();
    case song_roles::artist:
        return row.artist ? QVariant(*row.artist) : QVariant();
    case song_roles::starred:
        return row.starred;
    case song_roles::selected:
        return m_selectionMode && m_selected.contains(row.id);
    case song_roles::selectionMode:
        return m_selectionMode;
    default:
        return {};
    }
}

} // namespace mirl
