/*
 * Draws a thin bar across the top of its parent, filled in proportion to the scroll's playhead
 * over the song's whole height, and shown only while the scroll plays. It refits its width and
 * visibility on the scroll's state changes and on the parent's resizes, and repaints on each
 * playhead move.
 */
#include "ui/reading/play_progress_line.h"

#include "ui/reading/page_scroll.h"
#include "ui/theme/mirl_palette.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace mirl {

PlayProgressLine::PlayProgressLine(PageScroll &scroll, QWidget *area)
    : QWidget(area), m_scroll(scroll)
{
    setObjectName(u"playProgress"_s);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    area->installEventFilter(this);
    connect(&scroll, &PageScroll::stateChanged, this, &PlayProgressLine::follow);
    connect(&scroll, &PageScroll::playheadMoved, this, qOverload<>(&QWidget::update));
    follow();
}

qreal PlayProgressLine::fraction() const
{
    // The whole height is the furthest scroll extent plus one viewport. For example, an extent of
    // 900 and a viewport of 600 give 1500, so a playhead at 750 fills half the bar.
    const qreal content = m_scroll.maxExtent() + m_scroll.viewportHeight();
    if (content <= 0)
        return 0;
    return std::clamp(m_scroll.playhead() / content, 0.0, 1.0);
}

void PlayProgressLine::follow()
{
    setGeometry(0, 0, parentWidget()->width(), thickness);
    setVisible(m_scroll.isPlaying());
    raise();
    update();
}

bool PlayProgressLine::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        follow();
    return QWidget::eventFilter(watched, event);
}

void PlayProgressLine::paintEvent(QPaintEvent *)
{
    const MirlPalette palette = MirlPalette::of(this);
    QPainter painter(this);
    painter.fillRect(rect(), withAlpha(palette.accent, 48));
    painter.fillRect(QRectF(0, 0, width() * fraction(), height()), palette.accent);
}

} // namespace mirl
