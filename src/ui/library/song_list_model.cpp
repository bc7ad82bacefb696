#include "ui/library/song_list_model.h"

namespace mirl {

void SongListModel::setRows(QList<SongListEntry> rows)
{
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

QVariant SongListModel::data(const QModelIndex &index, int role) const
{
    const SongListEntry *found = rowAt(index);
    if (!found)
        return {};
    const SongListEntry &row = *found;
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
