#pragma once

#include "exchange/export_service.h"

#include <QString>

#include <optional>

namespace mirl {

// The texts the library actions show, small pure rules kept together. `shown` is true for
// the one song or playlist a screen shows, false for a selection.
namespace action_texts {

QString deleteTitle(qsizetype count);
// `playlistName`: none when the playlist is no longer there.
QString addedToPlaylist(qsizetype count, const std::optional<QString> &playlistName);
QString exported(int written, qsizetype skipped, qsizetype failed);
// The export of one song to `folder`: where it went, or why it did not.
QString exportedSong(const ExportResult &result, const QString &folder);
// The export of one playlist (`playlistCount` 1, `shown`) or of selected ones.
QString exportedPlaylists(const ExportResult &result, qsizetype playlistCount, bool shown);
// "Song" for one file, else the number and " songs".
QString shareSubject(qsizetype fileCount);
// The subject of a playlists archive: the playlist's name for one, else how many.
QString playlistsShareName(qsizetype count, const std::optional<QString> &onlyName);

} // namespace action_texts

} // namespace mirl
