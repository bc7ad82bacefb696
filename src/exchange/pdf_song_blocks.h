#pragma once

#include "exchange/pdf_page_flow.h"

#include <QList>

namespace mirl {

struct SongRow;

// The printed form of one song, top to bottom: the title, the artist, the key line, then
// every section of the parsed source transposed as the reader sees it, with chords set above
// the lyrics. One column, fixed sizes, grey tones; annotations are left out and tablature is
// printed as plain text.
QList<PdfBlock> songBlocks(const SongRow &row, const PdfMeasure &measure);

} // namespace mirl
