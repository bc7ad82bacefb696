#pragma once

#include "ui/lists/row_list_model.h"

#include <QList>
#include <QString>

#include <cstdint>

namespace mirl {

// One row of the playlist screen: a section heading of the search view, a song of the
// playlist (with its place in it), or a library song that can be added.
struct PlaylistSongRow
{
    enum class Kind { heading, playlistSong, librarySong };

    Kind kind = Kind::playlistSong;
    std::int64_t id = 0; // the song id; 0 for headings
    QString title; // the heading's text for headings
    QString subtitle;
    int number = 0; // 1-based place in the playlist, for playlist songs
    QString stage {}; // the key as played and the capo of the set list ("G → A · capo 2")
    QString note {}; // the first line of the set list's note for the song

    friend bool operator==(const PlaylistSongRow &, const PlaylistSongRow &) = default;
};

class PlaylistSongsModel : public RowListModel<PlaylistSongRow>
{
    Q_OBJECT

public:
    enum Role {
        idRole = rowIdRole,
        kindRole, // PlaylistSongRow::Kind as int
        subtitleRole,
        numberRole,
        stageRole,
        noteRole,
    };

    using RowListModel::RowListModel;

    // The same rows (kind and id) in the same order update the changed ones; anything else
    // resets the model. Returns whether it was reset.
    bool setRows(QList<PlaylistSongRow> rows);
    // The ids of the playlist songs shown, in order.
    QList<std::int64_t> playlistSongIds() const;

    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QHash<int, QByteArray> roleNames() const override;
    bool moveRows(const QModelIndex &sourceParent, int sourceRow, int count,
                  const QModelIndex &destinationParent, int destinationChild) override;
};

// "01", "02", ... "10", "123".
QString playlistNumberText(int number);

} // namespace mirl
