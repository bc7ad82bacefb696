/*
 * Shows a chord's fretted shapes in a frameless tool-tip window next to an anchor rectangle, one
 * position at a time. showDiagram stores the diagram, sizes and places the popup and shows it;
 * clicks on the footer arrows step through the shapes with wrap-around, and paintEvent draws the
 * border, an optional capo line, the current shape and a footer with the position and a
 * "generated" mark. The footer and arrow rectangles are derived from the current size on each
 * call, so painting and hit-testing agree.
 */
#include "ui/diagrams/chord_diagram_popup.h"

#include "ui/diagrams/chord_diagram_style.h"
#include "ui/theme/text_roles.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// Unit passed to the diagram's size and painting, plus pixel heights and widths of the popup's
// parts.
constexpr qreal popupUnit = 16;
constexpr int popupPadding = 10;
constexpr int capoLine = 16;
constexpr int footerLine = 18; // the position and "generated"
constexpr int arrowWidth = 22;

// A footer is needed to page between several shapes or to mark a generated one.
bool hasFooter(const ChordDiagram &diagram)
{
    return diagram.shapes.size() > 1
        || std::any_of(diagram.shapes.begin(), diagram.shapes.end(),
                       [](const FrettedShape &shape) { return shape.generated; });
}

} // namespace

ChordDiagramPopup::ChordDiagramPopup(QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setObjectName(u"chordDiagramPopup"_s);
    // Not activating keeps keyboard focus in the window below while the popup shows.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
}

void ChordDiagramPopup::showDiagram(const ChordDiagram &diagram, Accidental spelling, int capo,
                                    const QRect &anchor)
{
    // The shown position is kept only while the same chord on the same instrument is shown again.
    if (!m_diagram || !(m_diagram->chord == diagram.chord)
        || m_diagram->instrument != diagram.instrument)
        m_position = 0;
    m_diagram = diagram;
    m_spelling = spelling;
    m_capo = capo;
    // Keeps the position in range: with 3 shapes a stored 5 becomes 2, and with none it becomes 0.
    m_position = std::clamp(m_position, 0, std::max(0, positionCount() - 1));
    const QSizeF size = chordDiagramSize(diagram.instrument, popupUnit);
    // The width never drops below 3·22+40 = 106 plus padding, leaving room for both arrows and the
    // footer text.
    resize(std::max(int(std::ceil(size.width())), 3 * arrowWidth + 40) + 2 * popupPadding,
           int(std::ceil(size.height())) + 2 * popupPadding + (capo > 0 ? capoLine : 0)
               + (hasFooter(diagram) ? footerLine : 0));
    // Below the chord, or above it when the screen ends first; kept inside the screen.
    QPoint at(anchor.center().x() - width() / 2, anchor.bottom() + 6);
    if (const QScreen *screen = QWidget::screen()) {
        const QRect area = screen->availableGeometry();
        // Flips above the anchor when placing below would run past the screen's bottom.
        if (at.y() + height() > area.bottom())
            at.setY(anchor.top() - 6 - height());
        // The max keeps the clamp range valid when the popup is wider than the screen; it then
        // sits at the left edge.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - width())));
    }
    move(at);
    show();
    update();
}

int ChordDiagramPopup::positionCount() const
{
    return m_diagram ? int(m_diagram->shapes.size()) : 0;
}

void ChordDiagramPopup::stepPosition(int step)
{
    const int count = positionCount();
    if (count < 2)
        return;
    // Wraps both ways: at position 0 with step −1 and 3 shapes, ((−1 % 3) + 3) % 3 = 2.
    m_position = ((m_position + step) % count + count) % count;
    update();
}

QRect ChordDiagramPopup::footer() const
{
    if (!m_diagram || !hasFooter(*m_diagram))
        return {};
    // The bottom strip inside the padding; empty when there is no footer, which hides the arrows
    // too.
    return QRect(popupPadding, height() - popupPadding - footerLine, width() - 2 * popupPadding,
                 footerLine);
}

QRect ChordDiagramPopup::previousArrow() const
{
    const QRect line = footer();
    return positionCount() > 1 ? QRect(line.left(), line.top(), arrowWidth, line.height())
                               : QRect();
}

QRect ChordDiagramPopup::nextArrow() const
{
    const QRect line = footer();
    // QRect::right() is left+width−1, so the +1 makes the arrow end exactly at the footer's right
    // edge.
    return positionCount() > 1
        ? QRect(line.right() - arrowWidth + 1, line.top(), arrowWidth, line.height())
        : QRect();
}

void ChordDiagramPopup::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    if (previousArrow().contains(at))
        stepPosition(-1);
    else if (nextArrow().contains(at))
        stepPosition(1);
    // Accepted whether or not an arrow was hit, so clicks on the popup go no further.
    event->accept();
}

void ChordDiagramPopup::paintEvent(QPaintEvent *)
{
    if (!m_diagram)
        return;
    // The palette comes from the parent when there is one, as this top-level window may not share
    // its look.
    const MirlPalette palette = MirlPalette::of(parentWidget() ? parentWidget() : this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette.rule, 1));
    painter.setBrush(palette.surface);
    // The half-pixel inset keeps the 1-wide border inside the widget and sharp.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    QRectF area = QRectF(rect()).adjusted(popupPadding, popupPadding, -popupPadding, -popupPadding);
    if (m_capo > 0) {
        painter.setFont(textFont(11, 600));
        painter.setPen(palette.inkSoft);
        painter.drawText(QRectF(area.left(), area.top(), area.width(), capoLine), Qt::AlignCenter,
                         u"Capo "_s + QString::number(m_capo));
        area.setTop(area.top() + capoLine);
    }
    const QRect line = footer();
    if (!line.isEmpty())
        area.setBottom(line.top());
    // The painter draws a diagram's first shape: hand it the position shown.
    ChordDiagram shown = *m_diagram;
    // Guards diagrams without shapes, which are painted as they are.
    if (m_position < positionCount())
        shown.shapes = { m_diagram->shapes.at(m_position) };
    paintChordDiagram(painter, area, shown, chordDiagramStyle(palette, m_spelling));
    if (line.isEmpty())
        return;
    painter.setFont(textFont(11, 600));
    painter.setPen(palette.inkSoft);
    QStringList words;
    if (positionCount() > 1)
        words.append(QString::number(m_position + 1) + u" / "_s + QString::number(positionCount()));
    if (!shown.shapes.isEmpty() && shown.shapes.front().generated)
        words.append(u"generated"_s);
    // For example "2 / 3 · generated", or just "generated" for a single generated shape.
    painter.drawText(line, Qt::AlignCenter, words.join(u" · "_s));
    if (positionCount() > 1) {
        painter.setFont(textFont(15, 700));
        painter.setPen(palette.accent);
        // The arrows are drawn as single angle quotation marks in the accent colour, inside the
        // same rectangles the clicks test.
        painter.drawText(previousArrow(), Qt::AlignCenter, u"\u2039"_s);
        painter.drawText(nextArrow(), Qt::AlignCenter, u"\u203A"_s);
    }
}

} // namespace mirl
