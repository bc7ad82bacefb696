/*
 * Paints two pills that float over their parent widget during a performance: the set clock in the
 * top left corner and the up-next line centred at the bottom. Both ignore the mouse, take their
 * size from the text widths in their own fonts, and place themselves again when the parent
 * resizes, through an event filter on the parent. The clock measures and repaints itself each
 * second while shown, since its text grows as time passes; the up-next line is placed again
 * whenever its text changes. clockText formats both times for the clock.
 */
#include "ui/reading/performance_overlay.h"

#include "ui/theme/app_theme.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

constexpr int edgeGap = 12;
constexpr int clockHeight = 34;
constexpr int clockPadding = 14;
constexpr int lineHeight = 36;
constexpr int lineGap = 10;
constexpr int linePadding = 16;

// Rounded up with room to spare: text measures to a fraction of a pixel.
int widthOf(const QFont &font, const QString &text)
{
    // Rounds the advance up and adds 2 px: 87.3 becomes 88, then 90.
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text))) + 2;
}

void paintPill(QPainter &painter, const QRectF &rect, const MirlPalette &palette)
{
    painter.setRenderHint(QPainter::Antialiasing);
    // A half-pixel inset puts the 1 px pen on pixel centres, inside the rect.
    const QRectF frame = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(palette.rule, 1));
    painter.setBrush(palette.surface);
    // A radius of half the height gives round ends.
    painter.drawRoundedRect(frame, frame.height() / 2, frame.height() / 2);
}

} // namespace

QString clockText(qint64 milliseconds)
{
    // Negative times count as 0, and milliseconds drop to whole seconds, so 59,999 ms shows 0:59.
    const qint64 seconds = std::max<qint64>(milliseconds, 0) / 1000;
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds / 60 % 60;
    // Minutes get two digits only after an hour: 75,000 ms gives "1:15", and 3,725,000 ms gives 1
    // h, 2 min, 5 s, shown as "1:02:05".
    const QString rest = u"%1:%2"_s
                             .arg(hours > 0 ? u"%1"_s.arg(minutes, 2, 10, QLatin1Char('0'))
                                            : QString::number(minutes))
                             .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return hours > 0 ? QString::number(hours) + u":"_s + rest : rest;
}

// Its own fonts, not the widget's: the style sheet sets the widget's when it is first shown,
// after the pill has been measured.
SetClock::SetClock(QElapsedTimer set, QElapsedTimer song, QWidget *parent)
    : QWidget(parent), m_font(monoFont(13, 500)), m_set(set), m_song(song)
{
    setObjectName(u"setClock"_s);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_tick.setInterval(1000);
    connect(&m_tick, &QTimer::timeout, this, [this] {
        place();
        update();
    });
    // Watches the parent's resizes, handled in eventFilter.
    parent->installEventFilter(this);
    place();
}

QString SetClock::text() const
{
    return u"Set "_s + clockText(m_set.elapsed()) + u" · Song "_s + clockText(m_song.elapsed());
}

void SetClock::place()
{
    // Measured again each time, since the width grows with the text, e.g. from "Song 9:59" to
    // "Song 10:00".
    setGeometry(edgeGap, edgeGap, widthOf(m_font, text()) + 2 * clockPadding, clockHeight);
}

void SetClock::paintEvent(QPaintEvent *)
{
    const MirlPalette palette = MirlPalette::of(this);
    QPainter painter(this);
    paintPill(painter, rect(), palette);
    painter.setFont(m_font);
    painter.setPen(palette.inkSoft);
    painter.drawText(rect().adjusted(clockPadding, 0, -clockPadding, 0),
                     Qt::AlignVCenter | Qt::AlignLeft, text());
}

bool SetClock::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void SetClock::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    place();
    // Ticks only while shown; hideEvent stops the timer.
    m_tick.start();
}

void SetClock::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_tick.stop();
}

UpNextLine::UpNextLine(QWidget *parent)
    : QWidget(parent), m_leadFont(textFont(14, 700)), m_font(textFont(14, 500))
{
    setObjectName(u"upNextLine"_s);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    parent->installEventFilter(this);
    hide();
}

void UpNextLine::setText(const QString &lead, const QString &rest)
{
    // Unchanged text skips placing and repainting.
    if (lead == m_lead && rest == m_rest)
        return;
    m_lead = lead;
    m_rest = rest;
    place();
    update();
}

void UpNextLine::place()
{
    const QWidget *host = parentWidget();
    const int textWidth = widthOf(m_leadFont, m_lead) + widthOf(m_font, m_rest);
    // The width is capped at the parent's width less a gap on each side: in a 400 px parent, at
    // most 376 px.
    const int width = std::min(host->width() - 2 * edgeGap, textWidth + 2 * linePadding);
    // Centred horizontally, lineGap above the parent's bottom edge.
    setGeometry((host->width() - width) / 2, host->height() - lineGap - lineHeight, width,
                lineHeight);
}

void UpNextLine::paintEvent(QPaintEvent *)
{
    const MirlPalette palette = MirlPalette::of(this);
    QPainter painter(this);
    paintPill(painter, rect(), palette);
    const QRect inner = rect().adjusted(linePadding, 0, -linePadding, 0);
    painter.setFont(m_leadFont);
    painter.setPen(palette.accent);
    // The lead is never wider than the inner area; the rest gets what remains, cut short with an
    // ellipsis, and nothing once the lead fills it.
    const int leadWidth = std::min(widthOf(m_leadFont, m_lead), inner.width());
    painter.drawText(QRect(inner.left(), 0, leadWidth, height()), Qt::AlignVCenter, m_lead);
    painter.setFont(m_font);
    painter.setPen(palette.ink);
    const QRect restRect(inner.left() + leadWidth, 0, inner.width() - leadWidth, height());
    painter.drawText(restRect, Qt::AlignVCenter,
                     QFontMetrics(m_font).elidedText(m_rest, Qt::ElideRight, restRect.width()));
}

bool UpNextLine::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

} // namespace mirl
