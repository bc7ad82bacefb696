#include "ui/playlists/playlists_list_model.h"

namespace mirl {

bool PlaylistsListModel::setRows(QList<PlaylistTileRow> rows)
{
    bool sameIds = rows.size() == m_rows.size();
    for (qsizetype i = 0; sameIds && i < rows.size(); ++i)
        sameIds = rows[i].id == m_rows[i].id;
    if (!sameIds) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        return true;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows[i] == m_rows[i])
            continue;
        m_rows[i] = std::move(rows[i]);
        const QModelIndex changed = index(static_cast<int>(i));
        emit dataChanged(changed, changed);
    }
    return false;
}

QList<std::int64_t> PlaylistsListModel::ids() const
{
    QList<std::int64_t> result;
    result.reserve(m_rows.size());
    for (const PlaylistTileRow &row : m_rows)
        result.append(row.id);
    return result;
}

int PlaylistsListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant PlaylistsListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const PlaylistTileRow &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row.name;
    case idRole:
        return QVariant::fromValue<qint64>(row.id);
    case colorRole:
        return row.color ? QVariant(*row.color) : QVariant();
    case subtitleRole:
        return row.subtitle;
    case selectedRole:
        return row.selected;
    default:
        return {};
    }
}

Qt::ItemFlags PlaylistsListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled
        | Qt::ItemNeverHasChildren;
}

QHash<int, QByteArray> PlaylistsListModel::roleNames() const
{
    auto names = QAbstractListModel::roleNames();
    names.insert(idRole, "playlistId");
    names.insert(colorRole, "color");
    names.insert(subtitleRole, "subtitle");
    names.insert(selectedRole, "selected");
    return names;
}

bool PlaylistsListModel::moveRows(const QModelIndex &sourceParent, int sourceRow, int count,
                                  const QModelIndex &destinationParent, int destinationChild)
{
    if (sourceParent.isValid() || destinationParent.isValid() || count != 1 || sourceRow < 0
        || sourceRow >= m_rows.size() || destinationChild < 0 || destinationChild > m_rows.size()
        || destinationChild == sourceRow || destinationChild == sourceRow + 1)
        return false;
    if (!beginMoveRows({}, sourceRow, sourceRow, {}, destinationChild))
        return false;
    const int to = destinationChild > sourceRow ? destinationChild - 1 : destinationChild;
    m_rows.move(sourceRow, to);
    endMoveRows();
    return true;
}

} // namespace mirl
