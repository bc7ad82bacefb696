/*
 * Exposes PlaylistTileRow values as a list model on top of RowListModel, with extra roles for id,
 * colour, subtitle and selection. setRows and moveRows both pass to RowListModel helpers a lambda:
 * setRows one that matches rows by id, moveRows one that accepts every move.
 */
#include "ui/playlists/playlists_list_model.h"

namespace mirl {

bool PlaylistsListModel::setRows(QList<PlaylistTileRow> rows)
{
    // Row identity is the id field alone.
    return replaceRows(std::move(rows), [](const PlaylistTileRow &a, const PlaylistTileRow &b) {
        return a.id == b.id;
    });
}

QList<std::int64_t> PlaylistsListModel::ids() const
{
    QList<std::int64_t> result;
    result.reserve(rows().size());
    for (const PlaylistTileRow &row : rows())
        result.append(row.id);
    return result;
}

QVariant PlaylistsListModel::data(const QModelIndex &index, int role) const
{
    const PlaylistTileRow *found = rowAt(index);
    if (!found)
        return {};
    const PlaylistTileRow &row = *found;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row.name;
    case idRole:
        return QVariant::fromValue<qint64>(row.id);
    case colorRole:
        // A row without a colour yields an invalid QVariant, which the tile painter turns back
        // into nullopt.
        return row.color ? QVariant(*row.color) : QVariant();
    case subtitleRole:
        return row.subtitle;
    case selectedRole:
        return row.selected;
    default:
        return {};
    }
}

// The invalid root index gets no flags. Every real row is enabled, selectable and draggable.
Qt::ItemFlags PlaylistsListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled
        | Qt::ItemNeverHasChildren;
}

QHash<int, QByteArray> PlaylistsListModel::roleNames() const
{
    // The base names are kept, and the four custom roles are added under these names.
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
    // The predicate accepts every pair of positions, so any row may be moved wherever moveOneRow
    // allows.
    return moveOneRow(sourceParent, sourceRow, count, destinationParent, destinationChild,
                      [](int, int) { return true; });
}

} // namespace mirl
