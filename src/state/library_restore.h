#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>

namespace mirl {

class AppState;

// Puts a backup in place of the library: checks the bytes again, closes the database, replaces
// the file and lets the next statement open whatever file is then in place (the restored
// library, upgraded if older, or after a failure the old one). Every provider recomputes
// before the future finishes, whichever way it ends; a failure is in the future. Await it
// with a continuation on this thread.
QFuture<void> swapLibrary(AppState &state, QByteArray bytes, QString temporaryDirectory);

} // namespace mirl
