#pragma once

#include <QAbstractListModel>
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

class PlaylistsListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        idRole = Qt::UserRole + 1,
        colorRole, // the stored colour name, or an invalid value
        subtitleRole,
        selectedRole,
    };

    using QAbstractListModel::QAbstractListModel;

    // The same ids in the same order update the changed rows; anything else resets the model.
    // Returns whether the model was reset.
    bool setRows(QList<PlaylistTileRow> rows);
    const QList<PlaylistTileRow> &rows() const { return m_rows; }
    QList<std::int64_t> ids() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QHash<int, QByteArray> roleNames() const override;
    bool moveRows(const QModelIndex &sourceParent, int sourceRow, int count,
                  const QModelIndex &destinationParent, int destinationChild) override;

private:
    QList<PlaylistTileRow> m_rows;
};

} // namespace mirl
