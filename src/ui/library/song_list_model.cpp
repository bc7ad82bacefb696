#include "ui/library/song_list_model.h"

#include <algorithm>

namespace mirl {

void SongListModel::setRows(QList<SongListEntry> rows)
{
    const bool sameSongs = rows.size() == m_rows.size()
        && std::equal(rows.cbegin(), rows.cend(), m_rows.cbegin(),
                      [](const SongListEntry &a, const SongListEntry &b) { return a.id == b.id; });
    if (!sameSongs) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        return;
    }
    // Changed rows are reported as runs, one signal per run rather than one per row.
    qsizetype runStart = -1;
    for (qsizetype row = 0; row <= rows.size(); ++row) {
        const bool changed = row < rows.size() && !(rows[row] == m_rows[row]);
        if (changed) {
            m_rows[row] = std::move(rows[row]);
            if (runStart < 0)
                runStart = row;
        } else if (runStart >= 0) {
            emit dataChanged(index(static_cast<int>(runStart)), index(static_cast<int>(row - 1)));
            runStart = -1;
        }
    }
}

void SongListModel::setSelection(bool selectionMode, QSet<std::int64_t> selected)
{
    if (selectionMode == m_selectionMode && selected == m_selected)
        return;
    m_selectionMode = selectionMode;
    m_selected = std::move(selected);
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(static_cast<int>(m_rows.size() - 1)),
                         { song_roles::selected, song_roles::selectionMode });
}

QList<std::int64_t> SongListModel::ids() const
{
    QList<std::int64_t> ids;
    ids.reserve(m_rows.size());
    for (const SongListEntry &row : m_rows)
        ids.append(row.id);
    return ids;
}

int SongListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant SongListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const SongListEntry &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row.title;
    case song_roles::id:
        return QVariant::fromValue(row.id);
    case song_roles::subtitle:
        return row.subtitle ? QVariant(*row.subtitle) : QVariant();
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
