/*
 * Scrolling for the song screen: every change of offset goes through applyOffset, which clamps it
 * to the laid-out content and moves the scroll bar while m_settingScroll is set, so that change
 * can be told apart from the reader's own. Steps animate, except while playing: then they jump and
 * re-anchor the AutoScroller. Automatic scrolling advances in autoScrollTick, which the frame
 * ticker or a test calls, and the AutoScroller derives each offset from the geometry and the pace.
 * Holding the pointer pauses the ticks, and releasePointer re-anchors the scroller where the page
 * was left.
 */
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
    // Only body page 1 with laid-out content has a position; otherwise extent and page step are 0
    // and scrolling does nothing.
    return m_body->currentIndex() == 1 && m_content->isLaidOut();
}

qreal SongDetailScreen::maxScrollExtent() const
{
    if (!hasScrollPosition())
        return 0;
    // Content shorter than the viewport gives 0, so the page cannot move.
    return std::max(0.0, qreal(m_content->height()) - viewportHeight());
}

qreal SongDetailScreen::viewportHeight() const
{
    return m_scroll->viewport()->height();
}

qreal SongDetailScreen::pageStep() const
{
    // A viewport of 600 gives a step of 510, so 90 pixels of the previous screen stay in view.
    return hasScrollPosition() ? 0.85 * viewportHeight() : 0;
}

void SongDetailScreen::applyOffset(qreal offset)
{
    m_offset = std::clamp(offset, 0.0, maxScrollExtent());
    m_settingScroll = true;
    // The scroll bar takes whole pixels, while m_offset keeps the fraction that automatic
    // scrolling accumulates.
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
    // The animation starts from the current offset, so a step begun during another step continues
    // from where it stood.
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
    // While playing, an animation would be overridden by the next tick, so the page jumps and the
    // scroller goes on from the new place.
    if (isPlaying()) {
        jumpTo(target);
        m_scroller.follow(target, viewportHeight());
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

ScrollGeometry SongDetailScreen::scrollGeometry() const
{
    return { m_offset, maxScrollExtent(), viewportHeight() };
}

void SongDetailScreen::startAutoScroll()
{
    if (isPlaying())
        return;
    if (!hasScrollPosition())
        m_scroller.startWithoutPage();
    else if (const auto jump = m_scroller.start(scrollGeometry(), paceSeconds()))
        jumpTo(*jump);
    if (m_tickerEnabled)
        m_ticker->start();
    emit stateChanged();
    emit playheadMoved();
}

void SongDetailScreen::stopAutoScroll()
{
    if (!isPlaying())
        return;
    m_scroller.stop();
    m_ticker->stop();
    emit stateChanged();
    emit playheadMoved();
}

void SongDetailScreen::toggleAutoScroll()
{
    if (isPlaying())
        stopAutoScroll();
    else
        startAutoScroll();
}

void SongDetailScreen::setTickerEnabled(bool enabled)
{
    m_tickerEnabled = enabled;
    if (!enabled)
        m_ticker->stop();
    else if (isPlaying())
        m_ticker->start();
}

void SongDetailScreen::autoScrollTick(double t)
{
    // Ticks while held or without a page do nothing, which pauses the sweep.
    if (m_holding || !hasScrollPosition())
        return;
    const auto step = m_scroller.tick(t, scrollGeometry(), paceSeconds());
    if (!step)
        return;
    emit playheadMoved();
    // A stepping animation still running would otherwise pull the page away from the reading line.
    m_scrollAnimation->stop();
    applyOffset(step->offset);
    if (step->finished) {
        m_ticker->stop();
        emit stateChanged();
        emit playheadMoved();
    }
}

void SongDetailScreen::previewScrollSpeed(double fraction)
{
    // The previewed pace plays at once but is not stored; only commitScrollSpeed writes it.
    m_previewDuration = ScrollDuration::fromFraction(fraction);
    if (!isPlaying())
        startAutoScroll();
    emit stateChanged();
}

void SongDetailScreen::commitScrollSpeed(double fraction)
{
    const qreal duration = ScrollDuration::fromFraction(fraction);
    m_previewDuration.reset();
    m_savedDuration = duration;
    const std::int64_t id = m_songId;
    // The write may outlive the screen, so it captures the id and duration by value.
    watchWrite(m_state.songsRepositoryProvider.run([id, duration](SongsRepository &songs) {
        songs.setScrollDuration(id, duration);
    }),
               u"Saving the scroll speed"_s);
    if (!isPlaying())
        startAutoScroll();
    emit stateChanged();
}

void SongDetailScreen::followManualScroll(qreal offset)
{
    // The reader moved the page (wheel, scroll bar, keys): playing goes on from there instead
    // of snapping back.
    if (!isPlaying() || m_holding)
        return;
    m_scroller.follow(offset, viewportHeight());
    emit playheadMoved();
}

void SongDetailScreen::releasePointer()
{
    if (!m_holding)
        return;
    m_holding = false;
    m_scroller.follow(m_offset, viewportHeight());
}

} // namespace mirl
