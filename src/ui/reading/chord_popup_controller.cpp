#include "ui/reading/chord_popup_controller.h"

#include "ui/diagrams/chord_diagram_popup.h"
#include "ui/diagrams/chord_diagram_strip.h"
#include "ui/reading/song_view.h"

#include <QEvent>
#include <QMouseEvent>

namespace mirl {

std::optional<Chord> chordAt(const SongLayout &layout, QPointF point)
{
    for (const SongLayout::TextRun &run : layout.textRuns()) {
        if (run.role != MirlPalette::Role::accent || !run.bounds.contains(point))
            continue;
        if (auto chord = Chord::tryParse(run.chord.isEmpty() ? run.text : run.chord))
            return chord;
    }
    return std::nullopt;
}

ChordPopupController::ChordPopupController(ChordDiagramStrip &strip, QList<SongView *> views,
                                           QWidget *window)
    : QObject(window), m_strip(strip)
{
    m_popup = new ChordDiagramPopup(window);
    m_popup->hide();
    for (SongView *view : views) {
        m_views.append(view);
        view->setMouseTracking(true);
        view->installEventFilter(this);
    }
    connect(&strip, &ChordDiagramStrip::contextChanged, this, [this] {
        m_popup->hide();
        m_shownChord.reset();
    });
}

bool ChordPopupController::eventFilter(QObject *watched, QEvent *event)
{
    auto *view = qobject_cast<SongView *>(watched);
    if (!view)
        return false;
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        showFor(view, static_cast<QMouseEvent *>(event)->position());
        break;
    case QEvent::Leave:
    case QEvent::Hide:
    case QEvent::Wheel:
        m_popup->hide();
        m_shownChord.reset();
        break;
    default:
        break;
    }
    return false; // the screen goes on handling the pointer (scrolling, taps)
}

void ChordPopupController::showFor(SongView *view, QPointF point)
{
    const std::optional<Chord> chord = chordAt(view->currentLayout(), point);
    if (!chord) {
        m_popup->hide();
        m_shownChord.reset();
        return;
    }
    if (m_shownChord == chord && m_popup->isVisible())
        return;
    m_shownChord = chord;
    QRect anchor(view->mapToGlobal(point.toPoint()) - QPoint(8, 8), QSize(16, 16));
    for (const SongLayout::TextRun &run : view->currentLayout().textRuns()) {
        if (run.role == MirlPalette::Role::accent && run.bounds.contains(point)) {
            anchor = QRect(view->mapToGlobal(run.bounds.topLeft().toPoint()),
                           run.bounds.size().toSize());
            break;
        }
    }
    const ChordDiagramContext &context = m_strip.context();
    m_popup->showDiagram(context.diagramOf(*chord), context.spelling, context.capo, anchor);
}

} // namespace mirl
