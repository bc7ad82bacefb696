#pragma once

#include <QFuture>
#include <QList>

#include <cstdint>

class QWidget;

namespace mirl {

class AppState;

// Prints `songIds` in that order: the print preview of the songs' pages, from which the user
// prints them or saves them as a PDF. Reports its own failures through the transient message.
// Completes when the preview closes.
QFuture<void> printSongs(QWidget *context, AppState &state, const QList<std::int64_t> &songIds);

} // namespace mirl
