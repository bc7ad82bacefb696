#pragma once

#include "exchange/chord_diagram_painter.h"
#include "ui/theme/mirl_palette.h"

namespace mirl {

// The diagram painter's fonts and colours in the current theme; asked for at each paint, so a
// theme switch shows at the next repaint.
ChordDiagramStyle chordDiagramStyle(const MirlPalette &palette, Accidental spelling);

// What a song's diagrams are drawn from: the instrument, the song's own shapes, the spelling and
// the capo the reader has on (shown as "Capo N" beside the shapes, which are the shapes played).
// The chords given are the shapes played; a pianist plays what sounds, so the piano shows each
// chord a capo's frets higher and says nothing of the capo.
struct ChordDiagramContext
{
    Instrument instrument = Instrument::guitar;
    QList<SongChordShape> songShapes;
    Accidental spelling = Accidental::sharp;
    int capo = 0;

    ChordDiagram diagramOf(const Chord &chord) const
    {
        if (instrument == Instrument::piano)
            return chordDiagram(chord.transpose(capo), instrument, songShapes);
        return chordDiagram(chord, instrument, songShapes);
    }
    // The capo the shapes are drawn for: none on the piano.
    int shownCapo() const { return instrument == Instrument::piano ? 0 : capo; }
};

QString instrumentLabel(Instrument instrument);

} // namespace mirl
