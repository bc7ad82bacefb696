#include "ui/playlists/playlist_songs_model.h"

namespace mirl {

QString playlistNumberText(int number)
{
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

bool PlaylistSongsModel::setRows(QList<PlaylistSongRow> rows)
{
    bool same = rows.size() == m_rows.size();
    for (qsizetype i = 0; same && i < rows.size(); ++i)
        same = rows[i].kind == m_rows[i].kind && rows[i].id == m_rows[i].id;
    if (!same) {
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

QList<std::int64_t> PlaylistSongsModel::playlistSongIds() const
{
    QList<std::int64_t> ids;
    for (const PlaylistSongRow &row : m_rows) {
        if (row.kind == PlaylistSongRow::Kind::playlistSong)
            ids.append(row.id);
    }
    return ids;
}

int PlaylistSongsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant PlaylistSongsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const PlaylistSongRow &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row.title;
    case idRole:
        return QVariant::fromValue<qint64>(row.id);
    case kindRole:
        return static_cast<int>(row.kind);
    case subtitleRole:
        return row.subtitle;
    case numberRole:
        return row.number;
    default:
        return {};
    }
}

Qt::ItemFlags PlaylistSongsModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    switch (m_rows.at(index.row()).kind) {
    case PlaylistSongRow::Kind::heading:
        return Qt::ItemNeverHasChildren;
    case PlaylistSongRow::Kind::playlistSong:
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled
            | Qt::ItemNeverHasChildren;
    case PlaylistSongRow::Kind::librarySong:
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    }
    return Qt::NoItemFlags;
}

QHash<int, QByteArray> PlaylistSongsModel::roleNames() const
{
    auto names = QAbstractListModel::roleNames();
    names.insert(idRole, "songId");
    names.insert(kindRole, "kind");
    names.insert(subtitleRole, "subtitle");
    names.insert(numberRole, "number");
    return names;
}

bool PlaylistSongsModel::moveRows(const QModelIndex &sourceParent, int sourceRow, int count,
                                  const QModelIndex &destinationParent, int destinationChild)
{
    if (sourceParent.isValid() || destinationParent.isValid() || count != 1 || sourceRow < 0
        || sourceRow >= m_rows.size() || destinationChild < 0 || destinationChild > m_rows.size()
        || destinationChild == sourceRow || destinationChild == sourceRow + 1)
        return false;
    const int to = destinationChild > sourceRow ? destinationChild - 1 : destinationChild;
    // Only playlist songs trade places, and only with each other.
    if (m_rows[sourceRow].kind != PlaylistSongRow::Kind::playlistSong
        || m_rows[to].kind != PlaylistSongRow::Kind::playlistSong)
        return false;
    if (!beginMoveRows({}, sourceRow, sourceRow, {}, destinationChild))
        return false;
    m_rows.move(sourceRow, to);
    endMoveRows();
    return true;
}

} // namespace mirl
