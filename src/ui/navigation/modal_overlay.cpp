/*
 * Dims the whole window with a scrim and places one panel on it, either centred or on the bottom
 * edge, sized from the panel's own hints. The overlay filters its window's events to follow
 * resizes. It also filters the whole application's key events, but acts on them only while it is
 * open and top-most. Among the window's direct children, the last overlay that is visible and not
 * finished counts as top-most. finish runs once: it hides the layer, emits the result and deletes
 * it later. The destructor emits the dismiss result if finish never ran.
 */
#include "ui/navigation/modal_overlay.h"

#include "ui/navigation/navigator.h"
#include "ui/theme/mirl_palette.h"
#include "ui/widgets/drop_shadow.h"
#include "ui/widgets/enclosing_widget.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

namespace mirl {

namespace {

// The alpha, out of 255, laid over the palette's shadow colour to draw the scrim.
constexpr int scrimAlpha = 138;
// Width caps for dialogs and sheets, and the gap a centred dialog keeps from each edge of the
// window.
constexpr int dialogMaxWidth = 560;
constexpr int sheetMaxWidth = 640;
constexpr int windowMargin = 24;

} // namespace

ModalOverlay::ModalOverlay(QWidget *context, QWidget *panel, Placement placement,
                           QVariant dismissResult)
    : QWidget(context->window()),
      m_panel(panel),
      m_placement(placement),
      m_dismissResult(std::move(dismissResult))
{
    setAttribute(Qt::WA_NoSystemBackground);
    // Once reparented here, the panel is deleted along with the overlay. A styled background lets
    // a style sheet paint the panel.
    panel->setParent(this);
    panel->setAttribute(Qt::WA_StyledBackground);
    addDropShadow(panel, placement == Placement::centre ? 32 : 20,
                  placement == Placement::centre ? 8 : -2);
    // The window filter catches resizes. The application filter sees the keys sent to every
    // widget. The layer stays hidden until open is called.
    parentWidget()->installEventFilter(this);
    qApp->installEventFilter(this);
    hide();
}

ModalOverlay::~ModalOverlay()
{
    // A layer torn down with its window still answers whoever waits for it.
    if (!m_finished) {
        m_finished = true;
        emit finished(m_dismissResult);
    }
}

void ModalOverlay::setFullHeight(bool fullHeight)
{
    m_fullHeight = fullHeight;
    layoutPanel();
}

void ModalOverlay::open()
{
    setGeometry(parentWidget()->rect());
    layoutPanel();
    show();
    raise();
    focusFirst();
}

void ModalOverlay::finish(const QVariant &result)
{
    if (m_finished)
        return;
    m_finished = true;
    // The window's filter stays until the overlay is deleted; once finished, eventFilter acts only
    // on the window's resizes.
    qApp->removeEventFilter(this);
    hide();
    emit finished(result);
    deleteLater();
}

ModalOverlay *ModalOverlay::enclosing(const QWidget *widget)
{
    return enclosingWidget<ModalOverlay>(widget);
}

bool ModalOverlay::isOpenAbove(const QWidget *widget)
{
    if (!widget)
        return false;
    const ModalOverlay *own = enclosing(widget);
    const auto overlays
        = widget->window()->findChildren<ModalOverlay *>(Qt::FindDirectChildrenOnly);
    for (auto it = overlays.rbegin(); it != overlays.rend(); ++it) {
        ModalOverlay *overlay = *it;
        if (overlay->m_finished || !overlay->isVisible())
            continue;
        // The top-most open layer decides: it is above `widget` unless it holds it.
        return overlay != own;
    }
    return false;
}

bool ModalOverlay::isTopMost() const
{
    const auto overlays = parentWidget()->findChildren<ModalOverlay *>(Qt::FindDirectChildrenOnly);
    for (auto it = overlays.rbegin(); it != overlays.rend(); ++it) {
        if (!(*it)->m_finished && (*it)->isVisible())
            return *it == this;
    }
    return false;
}

void ModalOverlay::layoutPanel()
{
    const QRect area = rect();
    if (m_placement == Placement::centre) {
        // The width is the panel's hint, clamped between 280 (or the window width, if narrower)
        // and 560 (or the window width less both margins). In a 1000-wide window, a hint of 300
        // stays 300 and a hint of 900 becomes 560. In a 400-wide window, a hint of 200 is raised
        // to 280.
        const int width = qBound(qMin(280, area.width()), m_panel->sizeHint().width(),
                                 qMin(dialogMaxWidth, area.width() - 2 * windowMargin));
        // The height comes from heightForWidth when the panel gives one, otherwise from its size
        // hint. It is capped at the window height less both margins.
        const int height = qMin(m_panel->heightForWidth(width) > 0 ? m_panel->heightForWidth(width)
                                                                   : m_panel->sizeHint().height(),
                                area.height() - 2 * windowMargin);
        m_panel->setGeometry(QRect(area.center().x() - width / 2 + 1,
                                   area.center().y() - height / 2 + 1, width, height));
    } else {
        // A sheet is at most 640 wide, centred across the window and resting on the bottom edge.
        // For example, an 800×1000 window gives a width of 640 at x 80 and a height of at most
        // 900.
        const int width = qMin(sheetMaxWidth, area.width());
        const int maxHeight = m_fullHeight ? area.height() : area.height() * 9 / 10;
        const int hint = m_panel->heightForWidth(width) > 0 ? m_panel->heightForWidth(width)
                                                            : m_panel->sizeHint().height();
        const int height = qMin(hint, maxHeight);
        m_panel->setGeometry(
            QRect((area.width() - width) / 2, area.height() - height, width, height));
    }
}

void ModalOverlay::focusFirst()
{
    // An explicit initial focus comes first. Otherwise focus goes to the first visible, enabled
    // control that takes Tab. Failing that, the panel itself is made focusable, so the keyboard
    // still lands inside the layer.
    if (m_initialFocus) {
        m_initialFocus->setFocus(Qt::PopupFocusReason);
        return;
    }
    for (QWidget *child : m_panel->findChildren<QWidget *>()) {
        if (child->focusPolicy() & Qt::TabFocus && child->isVisibleTo(m_panel)
            && child->isEnabled()) {
            child->setFocus(Qt::PopupFocusReason);
            return;
        }
    }
    m_panel->setFocusPolicy(Qt::StrongFocus);
    m_panel->setFocus(Qt::PopupFocusReason);
}

void ModalOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), withAlpha(MirlPalette::of(this).shadow, scrimAlpha));
}

void ModalOverlay::mousePressEvent(QMouseEvent *event)
{
    // The mouse's back button goes back wherever it is pressed.
    if (isBackRequest(*event) || !m_panel->geometry().contains(event->position().toPoint()))
        dismiss();
    // The press is accepted so that it does not propagate to the window beneath.
    event->accept();
}

void ModalOverlay::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        dismiss();
        return;
    }
    // Every other key stops at the layer instead of propagating to the window.
    event->accept();
}

bool ModalOverlay::focusNextPrevChild(bool next)
{
    // Tab cycles among the panel's own controls and never reaches the page under the scrim.
    QList<QWidget *> chain;
    for (QWidget *child : m_panel->findChildren<QWidget *>()) {
        if (child->focusPolicy() & Qt::TabFocus && child->isVisibleTo(m_panel)
            && child->isEnabled())
            chain.append(child);
    }
    // With nothing focusable, Tab is still consumed, so focus cannot leave the panel.
    if (chain.isEmpty())
        return true;
    const qsizetype current = chain.indexOf(QApplication::focusWidget());
    const qsizetype step = next ? 1 : -1;
    // If focus is outside the chain, it starts again at the first control. Otherwise it wraps
    // around: with three controls, Shift+Tab from index 0 goes to (0 − 1 + 3) % 3 = 2.
    const qsizetype target = current < 0 ? 0 : (current + step + chain.size()) % chain.size();
    chain[target]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool ModalOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        layoutPanel();
        return false;
    }
    if (m_finished || !isVisible())
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride: {
        auto *target = qobject_cast<QWidget *>(watched);
        const bool onLayer = target && (target == this || isAncestorOf(target));
        // A back request closes the layer before a control of the panel (a button moving the
        // focus on Alt+Left) can take it.
        if (event->type() == QEvent::KeyPress && onLayer
            && isBackRequest(*static_cast<QKeyEvent *>(event)) && isTopMost()) {
            dismiss();
            return true;
        }
        // Keys meant for the page under the layer go nowhere; the layer takes the focus back.
        if (target && !onLayer && target->window() == parentWidget() && isTopMost()) {
            // Only a key press pulls focus back into the layer; releases and shortcut overrides
            // are simply swallowed.
            if (event->type() == QEvent::KeyPress)
                focusFirst();
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

} // namespace mirl
