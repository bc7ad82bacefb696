#pragma once

#include "ui/lists/row_list_model.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace mirl {

// One tile of the playlists list, as shown.
struct PlaylistTileRow
{
    std::int64_t id = 0;
    QString name;
    std::optional<QString> color;
    // "3 songs · live, acoustic"
    QString subtitle;
    bool selected = false;

    friend bool operator==(const PlaylistTileRow &, const PlaylistTileRow &) = default;
};

class PlaylistsListModel : public RowListModel<PlaylistTileRow>
{
    Q_OBJECT

public:
    enum Role {
        idRole = rowIdRole,
        colorRole, // the stored colour name, or an invalid value
        subtitleRole,
        selectedRole,
    };

    using RowListModel::RowListModel;

    // The same ids in the same order update the changed rows; anything else resets the model.
    // Returns whether the model was reset.
    bool setRows(QList<PlaylistTileRow> rows);
    QList<std::int64_t> ids() const;

    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QHash<int, QByteArray> roleNames() const override;
    bool moveRows(const QModelIndex &sourceParent, int sourceRow, int count,
                  const QModelIndex &destinationParent, int destinationChild) override;
};

} // namespace mirl
