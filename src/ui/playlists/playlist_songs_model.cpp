/*
 * Holds the playlist screen's rows in a RowListModel and exposes each PlaylistSongRow field
 * through its own role. setRows compares rows by kind and id so it can update in place when the
 * same rows come back, and reset otherwise. Flags make headings inert and only playlist songs
 * draggable, and moveRows only lets playlist songs trade places with each other.
 */
#include "ui/playlists/playlist_songs_model.h"

namespace mirl {

QString playlistNumberText(int number)
{
    // The number is zero-padded to at least two digits: 7 gives "07", and 123 gives "123".
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

bool PlaylistSongsModel::setRows(QList<PlaylistSongRow> rows)
{
    return replaceRows(std::move(rows), [](const PlaylistSongRow &a, const PlaylistSongRow &b) {
        // Kind takes part in identity, so a library row and a playlist row for the same song id
        // count as different rows.
        return a.kind == b.kind && a.id == b.id;
    });
}

QList<std::int64_t> PlaylistSongsModel::playlistSongIds() const
{
    QList<std::int64_t> ids;
    // Heading and library rows are skipped, and view order is kept.
    for (const PlaylistSongRow &row : rows()) {
        if (row.kind == PlaylistSongRow::Kind::playlistSong)
            ids.append(row.id);
    }
    return ids;
}

QVariant PlaylistSongsModel::data(const QModelIndex &index, int role) const
{
    const PlaylistSongRow *found = rowAt(index);
    // rowAt yields null for an invalid or out-of-range index, and such an index gets an empty
    // variant for every role.
    if (!found)
        return {};
    const PlaylistSongRow &row = *found;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row.title;
    case idRole:
        // The id is wrapped explicitly as qint64 so it stays a 64-bit integer in the variant.
        return QVariant::fromValue<qint64>(row.id);
    case kindRole:
        return static_cast<int>(row.kind);
    case subtitleRole:
        return row.subtitle;
    case numberRole:
        return row.number;
    case stageRole:
        return row.stage;
    case noteRole:
        return row.note;
    default:
        return {};
    }
}

Qt::ItemFlags PlaylistSongsModel::flags(const QModelIndex &index) const
{
    const PlaylistSongRow *row = rowAt(index);
    if (!row)
        return Qt::NoItemFlags;
    switch (row->kind) {
    case PlaylistSongRow::Kind::heading:
        // Without ItemIsEnabled or ItemIsSelectable, headings cannot be selected or activated.
        return Qt::ItemNeverHasChildren;
    case PlaylistSongRow::Kind::playlistSong:
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled
            | Qt::ItemNeverHasChildren;
    case PlaylistSongRow::Kind::librarySong:
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    }
    // Reached only for a kind value outside the enum.
    return Qt::NoItemFlags;
}

QHash<int, QByteArray> PlaylistSongsModel::roleNames() const
{
    // The base role names are kept, so display and the other standard roles still resolve by name.
    auto names = QAbstractListModel::roleNames();
    names.insert(idRole, "songId");
    names.insert(kindRole, "kind");
    names.insert(subtitleRole, "subtitle");
    names.insert(numberRole, "number");
    names.insert(stageRole, "stage");
    names.insert(noteRole, "note");
    return names;
}

bool PlaylistSongsModel::moveRows(const QModelIndex &sourceParent, int sourceRow, int count,
                                  const QModelIndex &destinationParent, int destinationChild)
{
    // Only playlist songs trade places, and only with each other.
    return moveOneRow(sourceParent, sourceRow, count, destinationParent, destinationChild,
                      [this](int from, int to) {
                          // The predicate receives the source and target row indices, and the move
                          // is allowed only when both are playlist songs.
                          return rows()[from].kind == PlaylistSongRow::Kind::playlistSong
                              && rows()[to].kind == PlaylistSongRow::Kind::playlistSong;
                      });
}

} // namespace mirl
