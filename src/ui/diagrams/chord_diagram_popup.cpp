#include "ui/diagrams/chord_diagram_popup.h"

#include "ui/diagrams/chord_diagram_style.h"
#include "ui/theme/text_roles.h"

#include <QPainter>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

constexpr qreal popupUnit = 16;
constexpr int popupPadding = 10;
constexpr int capoLine = 16;

} // namespace

ChordDiagramPopup::ChordDiagramPopup(QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setObjectName(u"chordDiagramPopup"_s);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
}

void ChordDiagramPopup::showDiagram(const ChordDiagram &diagram, Accidental spelling, int capo,
                                    const QRect &anchor)
{
    m_diagram = diagram;
    m_spelling = spelling;
    m_capo = capo;
    const QSizeF size = chordDiagramSize(diagram.instrument, popupUnit);
    resize(int(std::ceil(size.width())) + 2 * popupPadding,
           int(std::ceil(size.height())) + 2 * popupPadding + (capo > 0 ? capoLine : 0));
    // Below the chord, or above it when the screen ends first; kept inside the screen.
    QPoint at(anchor.center().x() - width() / 2, anchor.bottom() + 6);
    if (const QScreen *screen = QWidget::screen()) {
        const QRect area = screen->availableGeometry();
        if (at.y() + height() > area.bottom())
            at.setY(anchor.top() - 6 - height());
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - width())));
    }
    move(at);
    show();
    update();
}

void ChordDiagramPopup::paintEvent(QPaintEvent *)
{
    if (!m_diagram)
        return;
    const MirlPalette palette = MirlPalette::of(parentWidget() ? parentWidget() : this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette.rule, 1));
    painter.setBrush(palette.surface);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    QRectF area = QRectF(rect()).adjusted(popupPadding, popupPadding, -popupPadding, -popupPadding);
    if (m_capo > 0) {
        painter.setFont(textFont(11, 600));
        painter.setPen(palette.inkSoft);
        painter.drawText(QRectF(area.left(), area.top(), area.width(), capoLine), Qt::AlignCenter,
                         u"Capo "_s + QString::number(m_capo));
        area.setTop(area.top() + capoLine);
    }
    paintChordDiagram(painter, area, *m_diagram, chordDiagramStyle(palette, m_spelling));
}

} // namespace mirl
