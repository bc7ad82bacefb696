#pragma once

#include "exchange/chord_diagram_painter.h"
#include "ui/theme/mirl_palette.h"

namespace mirl {

// The diagram painter's fonts and colours in the current theme; asked for at each paint, so a
// theme switch shows at the next repaint.
ChordDiagramStyle chordDiagramStyle(const MirlPalette &palette, Accidental spelling);

// What a song's diagrams are drawn from: the instrument, the song's own shapes, the spelling and
// the capo the reader has on (shown as "Capo N" beside the shapes, which are the shapes played).
struct ChordDiagramContext
{
    Instrument instrument = Instrument::guitar;
    QList<SongChordShape> songShapes;
    Accidental spelling = Accidental::sharp;
    int capo = 0;

    ChordDiagram diagramOf(const Chord &chord) const
    {
        return chordDiagram(chord, instrument, songShapes);
    }
};

QString instrumentLabel(Instrument instrument);

} // namespace mirl
