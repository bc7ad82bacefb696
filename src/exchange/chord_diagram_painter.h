#pragma once

// The one painter of chord diagrams, for the reading screen and for the print-out: a fretboard
// grid for the guitar and the ukulele, a keyboard of an octave and a half for the piano. Drawn
// with vector strokes, so a diagram is crisp at any size; the colours are given at each paint,
// so a theme switch only repaints.

#include "domain/chord.h"
#include "domain/chord_diagrams.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace mirl {

struct ChordDiagramColours
{
    QColor ink; // the name, the grid, the dots
    QColor soft; // base fret, notes, marks over the nut
    QColor accent; // the dots and marked keys
    QColor onAccent; // finger numbers on the dots
    QColor keyWhite;
    QColor keyBlack;
};

struct ChordDiagramStyle
{
    QFont nameFont; // the chord's name above the diagram
    QFont smallFont; // fret numbers, fingers, notes
    ChordDiagramColours colours;
    Accidental spelling = Accidental::sharp;
};

// The size a diagram of this instrument takes at `unit` (about the height of a fret).
QSizeF chordDiagramSize(Instrument instrument, qreal unit);

// The text under a diagram, empty when none is needed: the chord's notes when no shape is
// known ("no shape · C E G"), or the bass the shape leaves out ("without bass E").
QString chordDiagramCaption(const ChordDiagram &diagram, Accidental spelling);

// Paints the diagram inside `box`: the chord's name on top, then the grid or the keyboard
// (or, without a shape, only the notes), then the caption.
void paintChordDiagram(QPainter &painter, const QRectF &box, const ChordDiagram &diagram,
                       const ChordDiagramStyle &style);

} // namespace mirl
