#pragma once

#include "domain/chord_shapes.h"
#include "exchange/pdf_page_flow.h"

#include <QList>

#include <optional>

namespace mirl {

struct SongRow;

// The printed form of one song, top to bottom: the title, the artist, the key line, then
// every section of the parsed source transposed as the reader sees it, with chords set above
// the lyrics. One column, fixed sizes, grey tones; annotations are left out and tablature is
// printed as plain text.
//
// With `diagrams`, the diagrams of the song's chords as played on that instrument follow the
// key line, in the order the chords first appear.
QList<PdfBlock> songBlocks(const SongRow &row, const PdfMeasure &measure,
                           std::optional<Instrument> diagrams = std::nullopt);

} // namespace mirl
