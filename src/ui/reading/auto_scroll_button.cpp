/*
 * Draws the pace meter and drives the play button's two gestures. A press starts a single-shot
 * timer; if the button is still held when it fires, openMeter turns the press into a drag, shows
 * the meter above the button and previews each new pace while the pointer moves. A release either
 * commits the dragged fraction or, for a short press ending inside the button, toggles playback.
 * sync refreshes icon, label and visibility from the screen's scroll state, and the filter on the
 * screen keeps an open meter placed when the screen resizes.
 */
#include "ui/reading/auto_scroll_button.h"

#include "ui/reading/page_scroll.h"
#include "ui/reading/play_progress_line.h"
#include "ui/reading/reading_texts.h"
#include "ui/reading/song_detail_screen.h"
#include "ui/theme/mirl_icons.h"
#include "ui/theme/text_roles.h"
#include "ui/widgets/drop_shadow.h"
#include "ui/widgets/icon_button.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStyleHints>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace mirl {

PaceMeter::PaceMeter(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"paceMeter"_s);
    setFixedSize(meterWidth, meterHeight);
    addDropShadow(this, 12, 2);
    hide();
}

void PaceMeter::setFraction(double fraction)
{
    m_fraction = fraction;
    update();
}

void PaceMeter::paintEvent(QPaintEvent *)
{
    const MirlPalette palette = MirlPalette::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the one-pixel outline on pixel centres, so the antialiased border
    // draws sharp.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(frame, 23, 23);
    painter.fillPath(outline, palette.surface);
    painter.save();
    // The fill is clipped to the rounded outline so its square corners never show past the curve.
    painter.setClipPath(outline);
    // The fill rises from the bottom: a fraction of 0.5 on the 169-pixel frame fills about 84.5
    // pixels; out-of-range fractions are clamped first.
    const qreal fill = frame.height() * std::clamp(m_fraction, 0.0, 1.0);
    painter.fillRect(QRectF(frame.left(), frame.bottom() - fill, frame.width(), fill),
                     withAlpha(palette.accent, 56));
    painter.restore();
    painter.setPen(QPen(palette.rule, 1));
    painter.drawPath(outline);

    const int icon = 20;
    const qreal x = (width() - icon) / 2.0;
    painter.drawPixmap(QPointF(x, 12),
                       icons::pixmap(u"fast_forward"_s, palette.muted, icon,
                                     icons::IconStyle::filled, devicePixelRatioF()));
    painter.drawPixmap(QPointF(x, height() - 12 - icon),
                       icons::pixmap(u"slow_motion_video"_s, palette.muted, icon,
                                     icons::IconStyle::filled, devicePixelRatioF()));
    painter.setFont(monoFont(12, 700));
    painter.setPen(palette.ink);
    // The fraction maps linearly onto the value given to formatPace: 0 gives 300, 0.5 gives 195
    // and 1 gives 90, matching the fast icon at the top and the slow one at the bottom.
    painter.drawText(rect(), Qt::AlignCenter, formatPace(300 - m_fraction * 210));
}

AutoScrollButton::AutoScrollButton(SongDetailScreen &screen)
    : FloatingButton(u"play_arrow"_s, &screen), m_screen(screen), m_meter(new PaceMeter(&screen))
{
    setObjectName(u"playButton"_s);
    m_longPress.setSingleShot(true);
    // The long press lasts as long as the platform's press-and-hold interval.
    m_longPress.setInterval(QGuiApplication::styleHints()->mousePressAndHoldInterval());
    connect(&m_longPress, &QTimer::timeout, this, &AutoScrollButton::openMeter);
    // The screen is watched for resizes so an open meter follows the button.
    screen.installEventFilter(this);
    // Playing shows at once, before the page starts to move.
    new PlayProgressLine(screen.scroll(), screen.scrollArea());
    sync();
}

void AutoScrollButton::sync()
{
    const bool playing = m_screen.scroll().isPlaying();
    setIconName(playing ? u"pause"_s : u"play_arrow"_s);
    const QString label = playing ? u"Pause"_s : u"Play"_s;
    setToolTip(withShortcut(label, u"Space"_s));
    setAccessibleName(label);
    // A performance starts and stops playback with keys only, so no click starts it by chance.
    setVisible(m_screen.isLoaded() && (m_screen.scroll().isScrollable() || playing)
               && !m_screen.isPerforming());
    // Raised on every sync so it stays above its sibling widgets on the screen.
    raise();
}

void AutoScrollButton::placeMeter()
{
    // The button and the meter share the screen as parent, so the meter is centred over the button
    // and set 10 pixels above its top.
    m_meter->move(x() + (width() - PaceMeter::meterWidth) / 2, y() - 10 - PaceMeter::meterHeight);
}

void AutoScrollButton::openMeter()
{
    // The timer may fire after the press has ended; then nothing opens.
    if (!m_pressed)
        return;
    m_dragging = true;
    // The meter opens at the saved pace, or the default when none was saved, clamped so the drag
    // starts inside the range.
    const double duration = m_screen.scroll().savedPace().value_or(PageScroll::defaultPaceSeconds);
    m_fraction = std::clamp(paceFraction(duration), 0.0, 1.0);
    m_meter->setFraction(m_fraction);
    placeMeter();
    m_meter->show();
    m_meter->raise();
    m_screen.previewScrollSpeed(m_fraction);
}

void AutoScrollButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return FloatingButton::mousePressEvent(event);
    // The press is handled here instead of by the base class, so a tap acts only on release;
    // setDown gives the pressed look.
    m_pressed = true;
    m_dragging = false;
    m_lastY = event->globalPosition().y();
    setDown(true);
    m_longPress.start();
}

void AutoScrollButton::mouseMoveEvent(QMouseEvent *event)
{
    // Moves before the meter opens change nothing.
    if (!m_dragging)
        return;
    const qreal y = event->globalPosition().y();
    // Global positions are used; moving up raises the fraction, one meter height spanning the
    // whole range, so 17 pixels up adds 0.1.
    m_fraction = std::clamp(m_fraction + (m_lastY - y) / PaceMeter::meterHeight, 0.0, 1.0);
    m_lastY = y;
    m_meter->setFraction(m_fraction);
    m_screen.previewScrollSpeed(m_fraction);
}

void AutoScrollButton::mouseReleaseEvent(QMouseEvent *event)
{
    // Other buttons, and releases of presses that did not start here, go to the base class.
    if (event->button() != Qt::LeftButton || !m_pressed)
        return FloatingButton::mouseReleaseEvent(event);
    m_pressed = false;
    m_longPress.stop();
    setDown(false);
    // A drag commits its pace and never toggles playback.
    if (m_dragging) {
        m_dragging = false;
        m_meter->hide();
        m_screen.commitScrollSpeed(m_fraction);
        return;
    }
    // A short press toggles only when released inside the button, so sliding off cancels it.
    if (rect().contains(event->position().toPoint()))
        m_screen.scroll().toggle();
}

bool AutoScrollButton::eventFilter(QObject *watched, QEvent *event)
{
    // The base filter runs first and its verdict is returned unchanged; this filter only moves the
    // meter.
    const bool handled = FloatingButton::eventFilter(watched, event);
    if (watched == parentWidget() && event->type() == QEvent::Resize && m_meter->isVisible())
        placeMeter();
    return handled;
}

} // namespace mirl
