/*
 * Turns the app palette into the chord-diagram painter's fonts and colours, and gives each
 * instrument its display label.
 */
#include "ui/diagrams/chord_diagram_style.h"

#include "ui/theme/text_roles.h"

using namespace Qt::StringLiterals;

namespace mirl {

ChordDiagramStyle chordDiagramStyle(const MirlPalette &palette, Accidental spelling)
{
    ChordDiagramStyle style;
    style.nameFont = monoFont(14, 700);
    style.smallFont = textFont(10, 500);
    // A keyboard reads as one when its white keys are the lighter colour, in dark themes too.
    const bool darkTheme = palette.surface.lightnessF() < palette.ink.lightnessF();
    style.colours = ChordDiagramColours {
        .ink = palette.ink,
        .soft = palette.inkSoft,
        .accent = palette.accent,
        .onAccent = palette.surface,
        .keyWhite = darkTheme ? palette.ink : palette.surface,
        .keyBlack = darkTheme ? palette.surface : palette.ink,
    };
    style.spelling = spelling;
    return style;
}

QString instrumentLabel(Instrument instrument)
{
    switch (instrument) {
    case Instrument::guitar:
        return u"Guitar"_s;
    case Instrument::ukulele:
        return u"Ukulele"_s;
    case Instrument::piano:
        // Piano breaks out to the shared return, so a value matching no case also gets "Piano".
        break;
    }
    return u"Piano"_s;
}

} // namespace mirl
