/*
 * Finds the chord named under the pointer in a song view's layout and shows its diagram in one
 * popup shared by all the views. The controller filters each view's events: moves show or hide the
 * popup unless it is pinned, a release pins it over a chord or closes it elsewhere, and leaving,
 * hiding or wheeling close it. While pinned it also filters the whole application, so Left, Right
 * and Escape reach it before the screen does. Diagrams come from the strip's current context, and
 * a change of that context closes the popup.
 */
#include "ui/reading/chord_popup_controller.h"

#include "ui/diagrams/chord_diagram_popup.h"
#include "ui/diagrams/chord_diagram_strip.h"
#include "ui/reading/song_view.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace mirl {

std::optional<Chord> chordAt(const SongLayout &layout, QPointF point)
{
    for (const SongLayout::TextRun &run : layout.textRuns()) {
        // Only runs drawn in the accent role name chords; the run's chord is parsed, or its text
        // when the chord is empty, and the first run that parses wins.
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
    // One popup for all views, parented to the window and hidden until a chord is found.
    m_popup = new ChordDiagramPopup(window);
    m_popup->hide();
    for (SongView *view : views) {
        // Held as QPointer, which turns null once the view is destroyed.
        m_views.append(view);
        // Mouse tracking delivers moves with no button held, which hovering needs.
        view->setMouseTracking(true);
        view->installEventFilter(this);
    }
    connect(&strip, &ChordDiagramStrip::contextChanged, this, &ChordPopupController::hidePopup);
}

bool ChordPopupController::eventFilter(QObject *watched, QEvent *event)
{
    // While pinned, key presses from any object arrive here through the application filter, before
    // the view check.
    if (event->type() == QEvent::KeyPress && m_pinned)
        return handleKey(static_cast<QKeyEvent *>(event));
    auto *view = qobject_cast<SongView *>(watched);
    if (!view)
        return false;
    switch (event->type()) {
    case QEvent::MouseMove:
        if (!m_pinned)
            showFor(view, static_cast<QMouseEvent *>(event)->position());
        break;
    case QEvent::MouseButtonRelease:
        // A click on a chord keeps its diagram open; a click beside the chords closes it.
        if (showFor(view, static_cast<QMouseEvent *>(event)->position()))
            setPinned(true);
        else
            hidePopup();
        break;
    case QEvent::Leave:
        if (!m_pinned)
            hidePopup();
        break;
    case QEvent::Hide:
    case QEvent::Wheel:
        hidePopup();
        break;
    default:
        break;
    }
    return false; // the screen goes on handling the pointer (scrolling, taps)
}

bool ChordPopupController::handleKey(QKeyEvent *key)
{
    // Keys with modifiers, or any key while the popup is hidden, pass on untouched.
    if (!m_popup->isVisible() || key->modifiers() != Qt::NoModifier) {
        return false;
    }
    switch (key->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (m_popup->positionCount() < 2)
            return false; // the screen's own keys go on working
        m_popup->stepPosition(key->key() == Qt::Key_Left ? -1 : 1);
        return true;
    case Qt::Key_Escape:
        hidePopup();
        return true;
    default:
        return false;
    }
}

void ChordPopupController::setPinned(bool pinned)
{
    // The early return keeps installing and removing the application filter paired with actual
    // changes of state.
    if (pinned == m_pinned)
        return;
    m_pinned = pinned;
    // While a diagram is kept open its keys come first: the filter installed last runs first.
    if (pinned)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

void ChordPopupController::hidePopup()
{
    setPinned(false);
    m_popup->hide();
    // Forgetting the chord makes the next showFor place and fill the popup again.
    m_shownChord.reset();
}

bool ChordPopupController::showFor(SongView *view, QPointF point)
{
    const std::optional<Chord> chord = chordAt(view->currentLayout(), point);
    if (!chord) {
        // A pinned popup stays open when the pointer leaves its chord; a release beside the chords
        // closes it through eventFilter.
        if (!m_pinned)
            hidePopup();
        return false;
    }
    // The same chord already shown: nothing is redone, so moves within a chord do not replace the
    // popup.
    if (m_shownChord == chord && m_popup->isVisible())
        return true;
    m_shownChord = chord;
    // Fallback anchor: a 16-pixel square around the pointer in global coordinates, replaced by the
    // bounds of the chord's run when one is found.
    QRect anchor(view->mapToGlobal(point.toPoint()) - QPoint(8, 8), QSize(16, 16));
    for (const SongLayout::TextRun &run : view->currentLayout().textRuns()) {
        if (run.role == MirlPalette::Role::accent && run.bounds.contains(point)) {
            anchor = QRect(view->mapToGlobal(run.bounds.topLeft().toPoint()),
                           run.bounds.size().toSize());
            break;
        }
    }
    const ChordDiagramContext &context = m_strip.context();
    m_popup->showDiagram(context.diagramOf(*chord), context.spelling, context.shownCapo(), anchor);
    return true;
}

} // namespace mirl
