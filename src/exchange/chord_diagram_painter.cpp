/*
 * Paints one chord diagram in a box: the chord's name on top, a fret grid or a keyboard below, and
 * a caption when there is no shape or the bass is left out. Every length is measured in a unit.
 * chordDiagramSize gives each instrument's natural size in units, and paintChordDiagram picks the
 * unit so that size fits the box. It centres the diagram horizontally and hands the drawing area
 * to paintFretted or paintKeyboard. The painter's state is saved and restored around the whole
 * diagram.
 */
#include "exchange/chord_diagram_painter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// Proportions, in units: a name line, the marks over the nut, the grid, a caption line.
constexpr qreal nameLines = 1.5;
constexpr qreal markLine = 0.8;
constexpr qreal captionLine = 1.1;
// The grid shows at least this many frets, and more when a shape reaches further down.
constexpr int shownFrets = 5;
constexpr qreal sideMargin = 1.0; // room for the base fret's number

bool isWhiteKey(int key)
{
    // Takes the key's pitch class, negatives included: -1 gives 11. With 0 as C, classes 1, 3, 6,
    // 8 and 10 are the black keys.
    switch (((key % 12) + 12) % 12) {
    case 1:
    case 3:
    case 6:
    case 8:
    case 10:
        return false;
    default:
        return true;
    }
}

QString notesText(const ChordDiagram &diagram, Accidental spelling)
{
    QStringList names;
    for (PitchClass note : diagram.notes)
        names.append(note.name(spelling));
    return names.join(u' ');
}

void paintFretted(QPainter &painter, const QRectF &area, const FrettedShape &shape,
                  const ChordDiagramStyle &style, qreal unit)
{
    const int strings = int(shape.frets.size());
    // Fewer than two strings would divide the width by zero.
    if (strings < 2)
        return;
    // For example, frets {3, 5, 9} give 9 rows, and frets {0, 2, 3} give 5.
    const int frets
        = std::max(shownFrets, *std::max_element(shape.frets.begin(), shape.frets.end()));
    // For a guitar at unit 20, the width is 130 px and the grid 90 px, so six strings sit 18 px
    // apart.
    const qreal gridWidth = area.width() - 2 * sideMargin * unit;
    const qreal stringGap = gridWidth / (strings - 1);
    const qreal fretGap = (area.height() - markLine * unit) / frets;
    const QPointF origin(area.left() + sideMargin * unit, area.top() + markLine * unit);
    const auto xOf = [&](int string) { return origin.x() + string * stringGap; };
    const auto yOf = [&](qreal fret) { return origin.y() + fret * fretGap; };
    const ChordDiagramColours &c = style.colours;

    // The pen is at least one pixel wide, and flat caps end the lines exactly at the grid's edges.
    QPen line(c.ink, std::max<qreal>(1, unit * 0.08));
    line.setCapStyle(Qt::FlatCap);
    painter.setPen(line);
    for (int s = 0; s < strings; ++s)
        painter.drawLine(QPointF(xOf(s), yOf(0)), QPointF(xOf(s), yOf(frets)));
    for (int f = 0; f <= frets; ++f)
        painter.drawLine(QPointF(xOf(0), yOf(f)), QPointF(xOf(strings - 1), yOf(f)));
    // At base fret 1, a thick bar marks the nut; above it, the base fret's number is drawn
    // instead.
    if (shape.baseFret == 1) {
        painter.fillRect(QRectF(xOf(0) - line.widthF() / 2, yOf(0) - unit * 0.25,
                                xOf(strings - 1) - xOf(0) + line.widthF(), unit * 0.25),
                         c.ink);
    } else {
        painter.setFont(style.smallFont);
        painter.setPen(c.soft);
        // Left of the first string, clear of a dot on it.
        painter.drawText(
            QRectF(area.left() - unit, yOf(0), xOf(0) - area.left() + 0.55 * unit, fretGap),
            Qt::AlignRight | Qt::AlignVCenter, QString::number(shape.baseFret));
    }

    // Dots fill 70% of the smaller gap, so they fit between both the strings and the frets.
    const qreal dot = std::min(stringGap, fretGap) * 0.7;
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Open and muted strings over the nut.
    QPen markPen(c.soft, std::max<qreal>(1, unit * 0.08));
    for (int s = 0; s < strings; ++s) {
        const QPointF centre(xOf(s), origin.y() - markLine * unit * 0.55);
        const qreal r = std::min(dot, markLine * unit * 0.8) / 2.6;
        painter.setPen(markPen);
        painter.setBrush(Qt::NoBrush);
        // Fret 0 draws an open circle over the nut; a negative fret draws a cross.
        if (shape.frets[s] == 0) {
            painter.drawEllipse(centre, r, r);
        } else if (shape.frets[s] < 0) {
            painter.drawLine(centre + QPointF(-r, -r), centre + QPointF(r, r));
            painter.drawLine(centre + QPointF(-r, r), centre + QPointF(r, -r));
        }
    }
    // Barres: a bar over the strings the finger holds flat.
    painter.setPen(Qt::NoPen);
    painter.setBrush(c.accent);
    for (const BarreSpan &barre : barreSpans(shape)) {
        // Barres and dots sit halfway between the fret lines: fret 3 is drawn at 2.5 fret gaps
        // down.
        const qreal y = yOf(barre.fret - 0.5);
        painter.drawRoundedRect(QRectF(xOf(barre.firstString) - dot / 2, y - dot / 2,
                                       xOf(barre.lastString) - xOf(barre.firstString) + dot, dot),
                                dot / 2, dot / 2);
    }
    QFont fingerFont = style.smallFont;
    // The finger number scales with the dot, but is never below 6 px.
    fingerFont.setPixelSize(std::max(6, int(dot * 0.7)));
    fingerFont.setBold(true);
    painter.setFont(fingerFont);
    for (int s = 0; s < strings; ++s) {
        const int fret = shape.frets[s];
        // Open and muted strings have no dot on the grid.
        if (fret <= 0)
            continue;
        const QPointF centre(xOf(s), yOf(fret - 0.5));
        painter.setPen(Qt::NoPen);
        painter.setBrush(c.accent);
        painter.drawEllipse(centre, dot / 2, dot / 2);
        // The finger list may be shorter than the strings; a missing or zero finger draws no
        // number.
        const int finger = s < shape.fingers.size() ? shape.fingers[s] : 0;
        if (finger > 0) {
            painter.setPen(c.onAccent);
            painter.drawText(QRectF(centre.x() - dot / 2, centre.y() - dot / 2, dot, dot),
                             Qt::AlignCenter, QString::number(finger));
        }
    }
}

void paintKeyboard(QPainter &painter, const QRectF &area, const ChordDiagram &diagram,
                   const ChordDiagramStyle &style)
{
    const ChordDiagramColours &c = style.colours;
    const int first = diagram.keyboardStart;
    const int last = ChordDiagram::lastKey(first);
    QList<int> whites;
    for (int key = first; key <= last; ++key)
        if (isWhiteKey(key))
            whites.append(key);
    // The width is shared among the white keys only; black keys lie over their borders.
    const qreal whiteWidth = area.width() / whites.size();
    const qreal blackWidth = whiteWidth * 0.62;
    const qreal blackHeight = area.height() * 0.6;
    // The first key counts as the bass, and it is marked apart only when the chord names a bass.
    const int bassKey = diagram.keys.isEmpty() ? -1 : diagram.keys.front();
    const bool hasBass = diagram.chord.bass().has_value();

    painter.setRenderHint(QPainter::Antialiasing, true);
    QPen outline(c.keyBlack, std::max<qreal>(1, whiteWidth * 0.06));
    // The bass in the colour of the other keys, so it stands apart from the chord's notes.
    const auto markOn = [&](const QRectF &key, int keyNumber, bool white) {
        if (!diagram.keys.contains(keyNumber))
            return;
        const qreal d = key.width() * 0.62;
        const QPointF centre(key.center().x(), key.bottom() - d * 0.9);
        painter.setPen(Qt::NoPen);
        const bool bass = hasBass && keyNumber == bassKey;
        // The bass mark takes the other key colour, black on a white key and white on a black key;
        // chord notes take the accent.
        painter.setBrush(bass ? (white ? c.keyBlack : c.keyWhite) : c.accent);
        painter.drawEllipse(centre, d / 2, d / 2);
    };
    QHash<int, QRectF> whiteRects;
    for (qsizetype i = 0; i < whites.size(); ++i) {
        const QRectF key(area.left() + i * whiteWidth, area.top(), whiteWidth, area.height());
        whiteRects.insert(whites[i], key);
        painter.setPen(outline);
        painter.setBrush(c.keyWhite);
        painter.drawRect(key);
        markOn(key, whites[i], true);
    }
    // Black keys are drawn after all the white ones so they lie on top. Each is centred on the
    // right edge of the white key below it, and one with no white key before it in range is
    // skipped.
    for (int key = first; key <= last; ++key) {
        if (isWhiteKey(key) || !whiteRects.contains(key - 1))
            continue;
        const QRectF below = whiteRects.value(key - 1);
        const QRectF black(below.right() - blackWidth / 2, area.top(), blackWidth, blackHeight);
        painter.setPen(outline);
        painter.setBrush(c.keyBlack);
        painter.drawRect(black);
        markOn(black, key, false);
    }
}

} // namespace

QSizeF chordDiagramSize(Instrument instrument, qreal unit)
{
    // The text takes 1.5 + 1.1 = 2.6 units of height.
    const qreal text = (nameLines + captionLine) * unit;
    switch (instrument) {
    case Instrument::guitar:
        // For a guitar, five gaps of 0.9 plus two margins make 6.5 units across, and the height is
        // 2.6 + 0.8 + 5 = 8.4.
        return { (5 * 0.9 + 2 * sideMargin) * unit, text + markLine * unit + shownFrets * unit };
    case Instrument::ukulele:
        return { (3 * 1.1 + 2 * sideMargin) * unit, text + markLine * unit + shownFrets * unit };
    case Instrument::piano:
        break;
    }
    // A piano is 11 × 0.85 = 9.35 units wide and 2.6 + 4 = 6.6 tall.
    return { 11 * 0.85 * unit, text + 4 * unit };
}

QString chordDiagramCaption(const ChordDiagram &diagram, Accidental spelling)
{
    if (!diagram.hasShape()) {
        const QString notes = notesText(diagram, spelling);
        return notes.isEmpty() ? u"no shape"_s : u"no shape · "_s + notes;
    }
    if (diagram.bassLeftOut && diagram.chord.bass())
        return u"without bass "_s + diagram.chord.bass()->name(spelling);
    // An empty caption means none is drawn.
    return {};
}

void paintChordDiagram(QPainter &painter, const QRectF &box, const ChordDiagram &diagram,
                       const ChordDiagramStyle &style)
{
    painter.save();
    const QSizeF natural = chordDiagramSize(diagram.instrument, 1);
    // The unit is the smaller of the two scales. For example, a 130×200 box for a guitar gives
    // min(20, 23.8) = 20.
    const qreal unit = std::min(box.width() / natural.width(), box.height() / natural.height());
    // The diagram is centred horizontally and aligned to the box's top.
    const QRectF area(box.left() + (box.width() - natural.width() * unit) / 2, box.top(),
                      natural.width() * unit, natural.height() * unit);

    QFont nameFont = style.nameFont;
    nameFont.setPixelSize(std::max(8, int(unit * 1.05)));
    painter.setFont(nameFont);
    painter.setPen(style.colours.ink);
    const QRectF nameRect(box.left(), area.top(), box.width(), nameLines * unit);
    // Long names are cut with an ellipsis to the box's width.
    painter.drawText(nameRect, Qt::AlignHCenter | Qt::AlignVCenter,
                     QFontMetricsF(nameFont).elidedText(diagram.chord.display(style.spelling),
                                                        Qt::ElideRight, box.width()));

    // The style is copied, so the small font scales without touching the caller's style.
    ChordDiagramStyle scaled = style;
    scaled.smallFont.setPixelSize(std::max(6, int(unit * 0.7)));
    const QRectF drawing(area.left(), nameRect.bottom(), area.width(),
                         area.height() - (nameLines + captionLine) * unit);
    if (diagram.hasShape()) {
        if (diagram.instrument == Instrument::piano)
            paintKeyboard(painter, drawing.adjusted(0, unit * 0.4, 0, -unit * 0.2), diagram,
                          scaled);
        else
            paintFretted(painter, drawing, diagram.shapes.front(), scaled, unit);
    }
    const QString caption = chordDiagramCaption(diagram, style.spelling);
    if (!caption.isEmpty()) {
        painter.setFont(scaled.smallFont);
        painter.setPen(style.colours.soft);
        // Without a shape, the caption takes the whole drawing area.
        const QRectF captionRect = diagram.hasShape()
            ? QRectF(box.left(), drawing.bottom(), box.width(), captionLine * unit)
            : QRectF(box.left(), drawing.top(), box.width(), drawing.height());
        painter.drawText(captionRect, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap,
                         caption);
    }
    painter.restore();
}

} // namespace mirl
