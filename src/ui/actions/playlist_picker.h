#pragma once

#include <QFuture>
#include <QList>

#include <cstdint>
#include <optional>

class QWidget;

namespace mirl {

class AppState;

// The "Add to playlist" sheet: adds `songIds` to the playlist the user taps (songs already in
// it are not added twice) or to the one "New playlist…" names (an existing playlist of that
// name is reused). Completes with the id of the playlist the songs were added to, or none when
// the sheet was dismissed. The playlist providers of that playlist are invalidated before it
// completes; the caller reports the outcome.
QFuture<std::optional<std::int64_t>> showPlaylistPicker(QWidget *context, AppState &state,
                                                        const QList<std::int64_t> &songIds);

// "1 song", "3 songs".
QString songCountText(qsizetype count);

} // namespace mirl
