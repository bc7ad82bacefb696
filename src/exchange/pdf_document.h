#pragma once

#include "data/records.h"

#include <QByteArray>
#include <QList>

namespace mirl {

// The PDF print-out of these songs: A4, one song after another in the order given, each
// starting on a new page, chords set above the lyrics in the embedded Noto Sans. With no rows
// it is one page saying "No songs to print". Needs a QGuiApplication (fonts); throws
// std::runtime_error when the document cannot be started.
QByteArray buildSongsPdf(const QList<SongRow> &rows);

} // namespace mirl
