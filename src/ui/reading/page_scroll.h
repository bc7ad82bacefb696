#pragma once

#include "ui/reading/auto_scroller.h"

#include <QElapsedTimer>
#include <QObject>

#include <functional>
#include <optional>

class QScrollArea;
class QVariantAnimation;

namespace mirl {

class FrameTicker;

// The page of the song screen as it moves: steps that glide, jumps, and automatic scrolling in
// which the reading line sweeps the whole song at the song's pace. A pointer held down on the
// page holds playing; letting go plays on from wherever the reader left the page.
class PageScroll : public QObject
{
    Q_OBJECT

public:
    static constexpr qreal defaultPaceSeconds = 210;
    static constexpr int defaultAnimationMs = 180;

    // `hasPage` says whether a laid-out page stands in `area` (not while loading or failed).
    PageScroll(QScrollArea *area, std::function<bool()> hasPage, QObject *parent);
    ~PageScroll() override;

    // Where the page stands. Without a laid-out page there is no position: the extent and the
    // steps are 0 and moves do nothing.
    bool hasPosition() const;
    qreal offset() const { return m_offset; }
    qreal maxExtent() const;
    qreal viewportHeight() const;
    qreal pageStep() const;
    // The content is taller than the viewport.
    bool isScrollable() const { return m_scrollable; }
    // Whether the page stands (or is on its way) at its end, forwards or backwards.
    bool atEdge(bool forward) const;

    // Glides by `delta` (jumps while playing, and the reading line follows).
    void scrollBy(qreal delta);
    void scrollToTop();
    void scrollToBottom();
    // Moves at once, as a drag or a zoom does.
    void jumpTo(qreal offset);

    // The song's pace: the one being chosen, else the saved one, else the sheet's own length,
    // else 210 seconds.
    qreal paceSeconds() const;
    std::optional<qreal> savedPace() const { return m_savedPace; }
    void setSavedPace(std::optional<qreal> seconds) { m_savedPace = seconds; }
    // The sheet's {duration}, which sets the pace until the reader chooses one.
    void setSheetPace(std::optional<qreal> seconds) { m_sheetPace = seconds; }
    // The pace being chosen (the pace meter held), or none once it is chosen.
    void setPreviewPace(std::optional<qreal> seconds) { m_previewPace = seconds; }

    bool isPlaying() const { return m_scroller.isPlaying(); }
    bool isHolding() const { return m_holding; }
    qreal playhead() const { return m_scroller.playhead(); }
    void start();
    void stop();
    void toggle();
    // One step of automatic scrolling at `seconds` on a monotonic clock. The frame ticker
    // calls it with the real time; tests turn the ticker off and call it themselves.
    void tick(double seconds);
    // A pointer went down on the page (holds playing) or came up (plays on from here).
    void hold();
    void release();
    // The reader or a zoom moved the page to `offset`: playing goes on from there.
    void followTo(qreal offset);

    void setTickerEnabled(bool enabled);
    // The duration of gliding steps; 0 jumps at once.
    void setAnimationMs(int ms) { m_animationMs = ms; }

    // The page was laid out again: whether it scrolls may have changed.
    void updateScrollable();

signals:
    // Playing, or whether the page scrolls, changed.
    void stateChanged();
    // The reading line moved (every frame while playing).
    void playheadMoved();
    // The page moved or its extent changed.
    void moved();

private:
    void applyOffset(qreal offset);
    void animateTo(qreal offset);
    void onBarMoved(int value);
    ScrollGeometry geometry() const;

    QScrollArea *m_area;
    std::function<bool()> m_hasPage;
    qreal m_offset = 0;
    // Set while the page moves the scroll bar itself, so the bar's signal is not taken for the
    // reader's own move.
    bool m_settingBar = false;
    bool m_scrollable = false;
    bool m_holding = false;
    std::optional<qreal> m_savedPace;
    std::optional<qreal> m_sheetPace;
    std::optional<qreal> m_previewPace;
    AutoScroller m_scroller;
    QVariantAnimation *m_animation;
    int m_animationMs = defaultAnimationMs;
    FrameTicker *m_ticker;
    bool m_tickerEnabled = true;
    QElapsedTimer m_clock;
};

} // namespace mirl
