#pragma once

#include "data/entry_stage.h"
#include "data/records.h"
#include "domain/reading_shift.h"
#include "domain/song.h"
#include "state/provider.h"
#include "ui/async/coalesced_call.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/screen_shortcuts.h"
#include "ui/reading/auto_scroller.h"
#include "ui/reading/performance_set.h"
#include "ui/reading/pinch_zoom.h"

#include <QElapsedTimer>
#include <QFuture>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QVariantAnimation;

namespace mirl {

class AppState;
class AutoFitSongView;
class ChordDiagramStrip;
class FrameTicker;
class PerformanceGuard;
class ReadingContent;
class ReadingControls;
class ScreenShortcuts;
class SetClock;
class SongBumper;
class SongView;
class StageNoteBanner;
class UpNextLine;
class ZoomOverlay;

// Width classes of the window, which decide where the reading controls sit.
enum class WidthClass { narrow, medium, wide, extraWide };
WidthClass widthClassFor(int width);

// The reading screen of one song: the song transposed and with the capo applied, at a manual
// size or fitted to the window, in one to three columns, scrolling by itself at the song's own
// pace. Every reading value the user changes is written to the library at once, so the song
// opens the same way next time. Its controls (ReadingControls) show this state and call the
// operations below.
class SongDetailScreen : public QWidget, public BackHandler
{
    Q_OBJECT

public:
    static constexpr qreal defaultPaceSeconds = 210;
    static constexpr qreal minManualFont = 10;
    static constexpr qreal maxManualFont = 64;
    static constexpr qreal lineStep = 80;
    static constexpr qreal bottomInset = 40;
    static constexpr qreal performanceBottomInset = 56;

    SongDetailScreen(AppState &state, std::int64_t songId, std::optional<std::int64_t> playlistId,
                     QList<std::int64_t> songIds, QWidget *parent = nullptr);
    ~SongDetailScreen() override;

    AppState &appState() const { return m_state; }
    std::int64_t songId() const { return m_songId; }
    std::optional<std::int64_t> playlistId() const { return m_playlistId; }
    const QList<std::int64_t> &songIds() const { return m_songIds; }

    // How the song is edited: whoever opens the reading screen says, so that reading never
    // depends on the editor. Stepping to a neighbour song hands it on.
    using EditRoute = std::function<void(QWidget *context, std::int64_t songId)>;
    void setEditRoute(EditRoute route) { m_editRoute = std::move(route); }
    void edit();
    // The songs previous and next step through: the playlist's, in its order, or songIds.
    QList<std::int64_t> order() const;

    // What is shown (before the row has been read, the values come from the watched row).
    int transpose() const;
    int capo() const;
    // Where the shapes shown and the sounding key stand from the sheet's written chords, with
    // the sheet's own capo taken into account.
    ReadingShift shift() const;
    std::optional<qreal> manualFont() const;
    int manualColumns() const;
    bool isFitting() const { return !manualFont().has_value(); }
    qreal fittedFont() const { return m_fittedFont; }
    int fittedColumns() const { return m_fittedColumns; }
    // The size and columns shown: manual, or fitted while fitting.
    qreal shownFont() const;
    int shownColumns() const;
    bool isLoaded() const { return m_loaded; }
    std::optional<SongRow> row() const;
    std::optional<Song> parsedSong() const;
    bool starred() const;
    bool preferFlats() const;
    ChordNotation chordNotation() const;
    // The key numbers count from, as the song is shown; none for a song without chords.
    std::optional<NumbersKey> numbersKey() const { return m_numbersKey; }
    std::optional<qreal> savedDuration() const { return m_savedDuration; }
    qreal paceSeconds() const;
    bool isPlaying() const { return m_scroller.isPlaying(); }
    bool isHolding() const { return m_holding; }
    bool isFullscreen() const { return m_fullscreen; }
    bool isScrollable() const { return m_scrollable; }
    qreal playhead() const { return m_scroller.playhead(); }
    std::optional<std::int64_t> previousSongId() const;
    std::optional<std::int64_t> nextSongId() const;
    WidthClass widthClass() const { return widthClassFor(width()); }
    // Whether the reading strip is shown under (wide) or inside (extra wide) the app bar.
    bool stripShown() const;

    // Scrolling: the offset of the content, how far it can go, the visible height.
    bool hasScrollPosition() const;
    qreal scrollOffset() const { return m_offset; }
    qreal maxScrollExtent() const;
    qreal viewportHeight() const;
    qreal pageStep() const;

    // The set list's own values for this song: known once read when the song was opened from a
    // playlist that holds it.
    const std::optional<EntryStage> &stage() const { return m_stage; }
    // Whether transposition and capo are the set list's rather than the song's: changing them
    // then leaves the song's own values untouched.
    bool isSetListOnly() const { return m_setListOnly; }
    void setSetListOnly(bool setListOnly);
    bool isNoteShown() const;
    void dismissNote();

    // Operations of the controls.
    // Moving the chords also spells them as the key they are now played in; the reader can
    // still choose the other spelling afterwards.
    void setTranspose(int semitones);
    void setCapo(int capo);
    // The source was rewritten in the key shown and its transposition stored as 0.
    void takeRewrittenKey();
    void setSize(std::optional<qreal> font, std::optional<int> columns);
    void bumpFontSize(qreal delta);
    void toggleAutoFit();
    // Ctrl+0: fitting on; nothing when it already is.
    void fitToScreen();
    void toggleAutoScroll();
    void startAutoScroll();
    void stopAutoScroll();
    void previewScrollSpeed(double fraction);
    void commitScrollSpeed(double fraction);
    void toggleFullscreen();
    void toggleStar();
    // The strip of the song's chord diagrams, shown while the stored choice says so.
    bool chordDiagramsShown() const;
    void toggleChordDiagrams();
    void setPreferFlats(bool preferFlats);
    void setChordNotation(ChordNotation notation);
    void goToPrevious();
    void goToNext();
    // A page turn (a pedal, Page Down and Page Up, Enter): a whole or half screen as the
    // setting says. At the end of the song (or its top) the first turn shows who comes next and
    // the second steps there, keeping full screen.
    void pageForward();
    void pageBack();
    qreal turnStep() const;
    SongBumper *bumper() const { return m_bumper; }
    void scrollBy(qreal delta);
    void scrollToTop();
    void scrollToBottom();
    void goBack();

    bool handleBack() override;

    // Performing a set list: the song in full screen, and keys and clicks only turn pages and
    // songs until the player leaves (Escape held, or the Exit pill). Stepping to another song
    // hands the performance on; leaving it keeps the song open as an ordinary reading screen.
    void startPerforming(const PerformanceSet &set);
    void stopPerforming();
    bool isPerforming() const { return m_performance.has_value(); }
    const std::optional<PerformanceSet> &performance() const { return m_performance; }
    PerformanceGuard *performanceGuard() const { return m_guard; }
    // What a click may still reach while performing.
    QList<QWidget *> performanceClickables() const;
    SetClock *setClock() const { return m_setClock; }
    UpNextLine *upNextLine() const { return m_upNext; }

    // One step of automatic scrolling at `seconds` on a monotonic clock. The frame ticker
    // calls it with the real time; tests turn the ticker off and call it themselves.
    void autoScrollTick(double seconds);
    void setTickerEnabled(bool enabled);
    // The duration of stepping animations; 0 jumps at once.
    void setScrollAnimationMs(int ms) { m_scrollAnimationMs = ms; }

    ReadingControls *controls() const { return m_controls; }
    SongView *songView() const;
    AutoFitSongView *fitView() const;
    QScrollArea *scrollArea() const { return m_scroll; }
    ChordDiagramStrip *chordDiagrams() const { return m_diagrams; }

signals:
    // Any value the controls show changed.
    void stateChanged();
    // The reading line of automatic scrolling moved (every frame while playing).
    void playheadMoved();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void takeOverRow(const std::optional<SongRow> &row);
    void onRowRead(const std::optional<SongRow> &row);
    void onStageRead(const std::optional<SongRow> &row, const std::optional<EntryStage> &stage);
    void writeStage();
    void syncNote();
    void sync();
    void relayout();
    Song transposedSong(const Song &parsed);
    void followKeyAsPlayed();
    void storePreferFlats(bool preferFlats);
    void writeReadingSize(std::optional<qreal> font, std::optional<int> columns);
    // Follows a write of a reading setting, which may outlive the screen: a failure is logged
    // and, while the screen is there, shown as "<what> failed: <error>".
    void watchWrite(const QFuture<void> &write, const QString &what);
    // A write of a value the row holds, which is read again once the write is done.
    void storeAndReadAgain(const QFuture<void> &write, const QString &what);
    void applyOffset(qreal offset);
    void jumpTo(qreal offset);
    void animateTo(qreal offset);
    ScrollGeometry scrollGeometry() const;
    void onContentLaidOut();
    void onFitted(int columns, qreal font);
    void setFullscreen(bool fullscreen);
    void releasePointer();
    void followManualScroll(qreal offset);
    bool handleTouch(QEvent *event);
    bool handleWheel(QEvent *event);
    void goTo(std::optional<std::int64_t> songId);
    // Whether the page stands (or is on its way) at its end, forwards or backwards.
    bool atEdge(bool forward) const;
    void turnAtEdge(bool forward);
    // The screen that replaces another in full screen stays there.
    void continueFullscreen(Qt::WindowStates before);
    void installShortcuts();
    QList<ShortcutBinding> keyBindings();
    QList<ShortcutBinding> pedalBindings();
    // The keys that turn pages and songs; Enter and Return only while `enterTurns` holds
    // (always when empty).
    QList<ShortcutBinding> turningBindings(const std::function<bool()> &enterTurns);
    void syncPerformance();
    qreal performanceTopInset() const;
    void readNextSong();
    QString upNextKeyText() const;

    AppState &m_state;
    const std::int64_t m_songId;
    const std::optional<std::int64_t> m_playlistId;
    const QList<std::int64_t> m_songIds;
    EditRoute m_editRoute;

    // Screen state.
    int m_transpose = 0;
    int m_capo = 0;
    bool m_loaded = false;
    // The spelling just chosen, shown until the row read back holds it.
    std::optional<bool> m_pendingFlats;
    std::optional<ChordNotation> m_pendingNotation;
    // The key of the song as shown, found when it was last laid out.
    std::optional<NumbersKey> m_numbersKey;
    std::optional<EntryStage> m_stage;
    bool m_setListOnly = false;
    // The spelling of the set list's key, which is not the song's to keep.
    std::optional<bool> m_stageFlats;
    bool m_noteDismissed = false;
    std::optional<qreal> m_font;
    int m_columns = 1;
    qreal m_fittedFont = 18;
    int m_fittedColumns = 1;
    std::optional<std::pair<std::optional<qreal>, int>> m_savedManual;
    std::optional<qreal> m_savedDuration;
    std::optional<qreal> m_sheetDuration; // the sheet's {duration}, within the pace's range
    std::optional<qreal> m_previewDuration;
    AutoScroller m_scroller;
    bool m_holding = false;
    bool m_fullscreen = false;
    Qt::WindowStates m_windowStateBeforeFullscreen;
    bool m_scrollable = false;
    std::map<int, QPointF> m_touches;
    PinchZoom m_pinch { minManualFont, maxManualFont };
    std::optional<std::pair<qreal, qreal>> m_zoomAnchor;
    std::optional<QPointF> m_dragFrom;
    double m_lastTapSeconds = -1;
    QPointF m_lastTapAt;

    // The transposed song, kept while the parsed song and the shift stay the same, so the
    // views keep their layouts.
    std::optional<Song> m_parsedForShown;
    int m_shiftForShown = 0;
    std::optional<Song> m_shown;

    qreal m_offset = 0;
    bool m_settingScroll = false;
    CoalescedCall m_syncCall { this, [this] { sync(); } };
    int m_scrollAnimationMs = 180;

    Watch m_rowWatch;
    Watch m_songWatch;
    Watch m_playlistWatch;
    Watch m_stripWatch;

    ReadingControls *m_controls = nullptr;
    StageNoteBanner *m_noteBanner = nullptr;
    SongBumper *m_bumper = nullptr;
    Watch m_pageTurnWatch;
    ChordDiagramStrip *m_diagrams = nullptr;
    QStackedWidget *m_body = nullptr;
    QLabel *m_message = nullptr;
    QWidget *m_progress = nullptr;
    QScrollArea *m_scroll = nullptr;
    ReadingContent *m_content = nullptr;
    ZoomOverlay *m_zoomOverlay = nullptr;
    QVariantAnimation *m_scrollAnimation = nullptr;
    FrameTicker *m_ticker = nullptr;
    bool m_tickerEnabled = true;
    QElapsedTimer m_clock;
    ScreenShortcuts *m_shortcuts = nullptr;
    Watch m_stageSettingsWatch;

    std::optional<PerformanceSet> m_performance;
    PerformanceGuard *m_guard = nullptr;
    SetClock *m_setClock = nullptr;
    UpNextLine *m_upNext = nullptr;
    // The song after this one, read when performing for the key it is played in.
    std::optional<SongRow> m_nextRow;
};

} // namespace mirl
