#include "ui/library/song_list_model.h"

#include "ui/common/on_finished.h"

#include <QHash>

#include <algorithm>

namespace mirl {

namespace {

// Rows read before and after the one a view asks for: a few screens of rows, so scrolling
// rarely waits.
constexpr int rowsReadBefore = 100;
constexpr int rowsReadAfter = 300;

} // namespace

void SongListModel::setRows(QList<SongListEntry> rows)
{
    const bool hasUnread = std::any_of(rows.cbegin(), rows.cend(),
                                       [](const SongListEntry &row) { return !row.loaded; });
    if (hasUnread) {
        QHash<std::int64_t, const SongListEntry *> read;
        for (const SongListEntry &row : this->rows()) {
            if (row.loaded)
                read.insert(row.id, &row);
        }
        if (!read.isEmpty()) {
            for (SongListEntry &row : rows) {
                if (const auto found = read.constFind(row.id); !row.loaded && found != read.cend())
                    row = **found;
            }
        }
    }
    replaceRows(std::move(rows),
                [](const SongListEntry &a, const SongListEntry &b) { return a.id == b.id; });
}

void SongListModel::setSelection(bool selectionMode, QSet<std::int64_t> selected)
{
    if (selectionMode == m_selectionMode && selected == m_selected)
        return;
    m_selectionMode = selectionMode;
    m_selected = std::move(selected);
    if (!rows().isEmpty())
        emit dataChanged(index(0), index(static_cast<int>(rows().size() - 1)),
                         { song_roles::selected, song_roles::selectionMode });
}

QList<std::int64_t> SongListModel::ids() const
{
    QList<std::int64_t> ids;
    ids.reserve(rows().size());
    for (const SongListEntry &row : rows())
        ids.append(row.id);
    return ids;
}

void SongListModel::loadAround(int row) const
{
    if (m_loading || !m_loader)
        return;
    const int first = qMax(0, row - rowsReadBefore);
    const int last = qMin(static_cast<int>(rows().size()) - 1, row + rowsReadAfter);
    QList<std::int64_t> ids;
    for (int at = first; at <= last; ++at) {
        if (!rows().at(at).loaded)
            ids.append(rows().at(at).id);
    }
    if (ids.isEmpty())
        return;
    m_loading = true;
    // Views ask while they paint: the request starts after the paint.
    auto *self = const_cast<SongListModel *>(this);
    QMetaObject::invokeMethod(
        self,
        [self, ids] {
            onFinished(
                self->m_loader(ids), self,
                [self](const QList<SongListItem> &items) {
                    self->m_loading = false;
                    self->takeLoaded(items);
                },
                // The rows stay unread; the next look at them asks again.
                [self](const QString &) { self->m_loading = false; });
        },
        Qt::QueuedConnection);
}

void SongListModel::takeLoaded(const QList<SongListItem> &items)
{
    QHash<std::int64_t, const SongListItem *> byId;
    for (const SongListItem &item : items)
        byId.insert(item.id, &item);
    QList<SongListEntry> rows = this->rows();
    for (SongListEntry &row : rows) {
        if (const auto found = byId.constFind(row.id); !row.loaded && found != byId.cend())
            row = SongListEntry::of(**found);
    }
    replaceRows(std::move(rows),
                [](const SongListEntry &a, const SongListEntry &b) { return a.id == b.id; });
}

QVariant SongListModel::data(const QModelIndex &index, int role) const
{
    const SongListEntry *found = rowAt(index);
    if (!found)
        return {};
    const SongListEntry &row = *found;
    if (!row.loaded && role != song_roles::id)
        loadAround(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row.title;
    case song_roles::id:
        return QVariant::fromValue(row.id);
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
