/*
 * Shows a pill near the bottom of its parent that names the next or previous song and asks for a
 * second press, then hides four seconds after the last showFor. It watches the parent's resizes to
 * stay centred. It ignores the mouse, so the content under it stays usable. isArmed tells a caller
 * whether a press in the same direction repeats the shown one. shownChanged fires when it appears
 * and when dismiss hides it.
 */
#include "ui/reading/song_bumper.h"

#include "ui/theme/app_theme.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

constexpr int bottomGap = 24;
constexpr int padding = 18;
constexpr int pillHeight = 44;

} // namespace

// Its own font, not the widget's: the style sheet sets the widget's when it is first shown,
// after the pill has been measured.
SongBumper::SongBumper(QWidget *parent) : QWidget(parent), m_font(textFont(16, 600))
{
    setObjectName(u"songBumper"_s);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer.setSingleShot(true);
    // showFor restarts the timer, so repeated presses keep the pill up until four seconds after
    // the last.
    m_timer.setInterval(4000);
    connect(&m_timer, &QTimer::timeout, this, &SongBumper::dismiss);
    // Lets eventFilter see the parent's resizes.
    parent->installEventFilter(this);
    hide();
}

QString SongBumper::text() const
{
    // Until setTitle supplies the title, an ellipsis shows in its place.
    const QString title = m_title.isEmpty() ? u"…"_s : m_title;
    return (m_direction == Direction::next ? u"Next: "_s : u"Previous: "_s) + title
        + u" — press again"_s;
}

void SongBumper::showFor(Direction direction, std::int64_t songId, const QString &title)
{
    m_direction = direction;
    m_songId = songId;
    m_title = title;
    place();
    show();
    raise();
    update();
    m_timer.start();
    emit shownChanged();
}

void SongBumper::setTitle(std::int64_t songId, const QString &title)
{
    // A title for any song other than the shown one is ignored, so a late answer for an earlier
    // song cannot relabel the pill.
    if (songId != m_songId)
        return;
    m_title = title;
    place();
    update();
}

void SongBumper::dismiss()
{
    m_timer.stop();
    if (isHidden())
        return;
    hide();
    emit shownChanged();
}

bool SongBumper::isArmed(Direction direction) const
{
    // Armed only while shown and pointing the same way; a press in the other direction does not
    // count as a repeat.
    return isVisibleTo(parentWidget()) && m_direction == direction;
}

void SongBumper::place()
{
    const QWidget *host = parentWidget();
    // Rounded up with room to spare: eliding measures to a fraction of a pixel.
    const int textWidth = int(std::ceil(QFontMetricsF(m_font).horizontalAdvance(text()))) + 4;
    // The text width plus padding, capped at the parent's width less 16 per side. A 200 px text
    // gives 240, and in a 220 px parent it becomes 188 and the text is elided.
    const int width = std::min(host->width() - 32, textWidth + 2 * padding);
    // Centred horizontally, with its bottom 24 px above the parent's bottom edge.
    setGeometry((host->width() - width) / 2, host->height() - bottomGap - pillHeight, width,
                pillHeight);
}

bool SongBumper::eventFilter(QObject *watched, QEvent *event)
{
    // Only while visible; a hidden pill is placed again by showFor.
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        place();
    return QWidget::eventFilter(watched, event);
}

void SongBumper::paintEvent(QPaintEvent *)
{
    const MirlPalette palette = MirlPalette::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath pill;
    // The half-pixel inset keeps the antialiased edge inside the widget, and a radius of half the
    // height makes both ends fully round.
    pill.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), height() / 2.0,
                        height() / 2.0);
    painter.fillPath(pill, palette.ink);
    painter.setPen(palette.background);
    painter.setFont(m_font);
    // Eliding in the middle keeps both the direction at the start and "press again" at the end
    // when space is short.
    painter.drawText(
        rect().adjusted(padding, 0, -padding, 0), Qt::AlignCenter,
        QFontMetrics(m_font).elidedText(text(), Qt::ElideMiddle, width() - 2 * padding));
}

} // namespace mirl
