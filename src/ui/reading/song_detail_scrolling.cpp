#include "ui/reading/song_detail_screen.h"

#include "data/songs_repository.h"
#include "state/app_state.h"
#include "ui/reading/frame_ticker.h"
#include "ui/reading/reading_content.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

// Scrolling of the song screen: stepping and jumping, and automatic scrolling, in which the
// reading line sweeps the whole song in the song's own pace.

namespace mirl {

// --- Scrolling ---

bool SongDetailScreen::hasScrollPosition() const
{
    return m_body->currentIndex() == 1 && m_content->isLaidOut();
}

qreal SongDetailScreen::maxScrollExtent() const
{
    if (!hasScrollPosition())
        return 0;
    return std::max(0.0, qreal(m_content->height()) - viewportHeight());
}

qreal SongDetailScreen::viewportHeight() const
{
    return m_scroll->viewport()->height();
}

qreal SongDetailScreen::pageStep() const
{
    return hasScrollPosition() ? 0.85 * viewportHeight() : 0;
}

void SongDetailScreen::applyOffset(qreal offset)
{
    m_offset = std::clamp(offset, 0.0, maxScrollExtent());
    m_settingScroll = true;
    m_scroll->verticalScrollBar()->setValue(int(std::lround(m_offset)));
    m_settingScroll = false;
}

void SongDetailScreen::jumpTo(qreal offset)
{
    m_scrollAnimation->stop();
    applyOffset(offset);
}

void SongDetailScreen::animateTo(qreal offset)
{
    m_scrollAnimation->stop();
    if (m_scrollAnimationMs <= 0) {
        applyOffset(offset);
        return;
    }
    m_scrollAnimation->setStartValue(m_offset);
    m_scrollAnimation->setEndValue(offset);
    m_scrollAnimation->setDuration(m_scrollAnimationMs);
    m_scrollAnimation->start();
}

void SongDetailScreen::scrollBy(qreal delta)
{
    if (!hasScrollPosition())
        return;
    const qreal target = std::clamp(m_offset + delta, 0.0, maxScrollExtent());
    if (m_playing) {
        jumpTo(target);
        m_playhead = target + viewportHeight() / 2;
        m_lastTick.reset();
    } else {
        animateTo(target);
    }
}

void SongDetailScreen::scrollToTop()
{
    scrollBy(-m_offset);
}

void SongDetailScreen::scrollToBottom()
{
    scrollBy(maxScrollExtent() - m_offset);
}

// --- Automatic scrolling ---

void SongDetailScreen::startAutoScroll()
{
    if (m_playing)
        return;
    // From the top the reading line starts a moment before the middle of the page (the
    // lead-in), not at the very top: the page would stand still for half a page's time.
    const auto fromTop = [this] {
        const qreal viewport = viewportHeight();
        const qreal rate = (maxScrollExtent() + viewport) / paceSeconds();
        return std::max(0.0, viewport / 2 - rate * leadInSeconds);
    };
    if (hasScrollPosition()) {
        if (m_offset >= maxScrollExtent() - 1) {
            jumpTo(0);
            m_playhead = fromTop();
        } else if (m_offset > 0) {
            m_playhead = m_offset + viewportHeight() / 2;
        } else {
            m_playhead = fromTop();
        }
    } else {
        m_playhead = 0;
    }
    m_lastTick.reset();
    m_playing = true;
    if (m_tickerEnabled)
        m_ticker->start();
    emit stateChanged();
    emit playheadMoved();
}

void SongDetailScreen::stopAutoScroll()
{
    if (!m_playing)
        return;
    m_ticker->stop();
    m_playing = false;
    emit stateChanged();
    emit playheadMoved();
}

void SongDetailScreen::toggleAutoScroll()
{
    if (m_playing)
        stopAutoScroll();
    else
        startAutoScroll();
}

void SongDetailScreen::setTickerEnabled(bool enabled)
{
    m_tickerEnabled = enabled;
    if (!enabled)
        m_ticker->stop();
    else if (m_playing)
        m_ticker->start();
}

void SongDetailScreen::autoScrollTick(double t)
{
    if (!m_playing || m_holding || !hasScrollPosition())
        return;
    if (!m_lastTick) {
        m_lastTick = t;
        return;
    }
    const double dt = t - *m_lastTick;
    m_lastTick = t;
    const qreal viewport = viewportHeight();
    if (viewport <= 0)
        return;
    const qreal content = maxScrollExtent() + viewport;
    m_playhead += content / paceSeconds() * dt;
    emit playheadMoved();
    if (m_playhead >= content) {
        m_playhead = content;
        applyPlayhead();
        stopAutoScroll();
        return;
    }
    applyPlayhead();
}

void SongDetailScreen::applyPlayhead()
{
    if (!hasScrollPosition())
        return;
    m_scrollAnimation->stop();
    applyOffset(m_playhead - viewportHeight() / 2);
}

void SongDetailScreen::previewScrollSpeed(double fraction)
{
    m_previewDuration = ScrollDuration::fromFraction(fraction);
    if (!m_playing)
        startAutoScroll();
    emit stateChanged();
}

void SongDetailScreen::commitScrollSpeed(double fraction)
{
    const qreal duration = ScrollDuration::fromFraction(fraction);
    m_previewDuration.reset();
    m_savedDuration = duration;
    const std::int64_t id = m_songId;
    watchWrite(m_state.songsRepositoryProvider.run([id, duration](SongsRepository &songs) {
        songs.setScrollDuration(id, duration);
    }),
               u"Saving the scroll speed"_s);
    if (!m_playing)
        startAutoScroll();
    emit stateChanged();
}

void SongDetailScreen::followManualScroll(qreal offset)
{
    // The reader moved the page (wheel, scroll bar, keys): playing goes on from there instead
    // of snapping back.
    if (!m_playing || m_holding)
        return;
    m_playhead = offset + viewportHeight() / 2;
    m_lastTick.reset();
    emit playheadMoved();
}

void SongDetailScreen::releasePointer()
{
    if (!m_holding)
        return;
    m_holding = false;
    m_lastTick.reset();
    m_playhead = m_offset + viewportHeight() / 2;
}

} // namespace mirl
