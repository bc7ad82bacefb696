#pragma once

#include "data/records.h"
#include "domain/reading_shift.h"
#include "domain/song.h"
#include "state/provider.h"
#include "ui/async/coalesced_call.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/screen_shortcuts.h"
#include "ui/reading/performance_set.h"
#include "ui/reading/song_neighbours.h"

#include <QElapsedTimer>
#include <QFuture>
#include <QList>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QScrollArea;
class QStackedWidget;

namespace mirl {

class AppState;
class ChordDiagramStrip;
class PagePointers;
class PageScroll;
class PageTurner;
class ReadingContent;
class ReadingControls;
class ScreenShortcuts;
class SetListStage;
class SongBumper;
class SongPerformance;
class StageNoteBanner;

// Width classes of the window, which decide where the reading controls sit.
enum class WidthClass { narrow, medium, wide, extraWide };
WidthClass widthClassFor(int width);

// The reading screen of one song: the song transposed and with the capo applied, at a manual
// size or fitted to the window, in one to three columns, scrolling by itself at the song's own
// pace. Every reading value the user changes is written to the library at once, so the song
// opens the same way next time. Its controls (ReadingControls) show this state and call the
// operations below; the page's movement, the pointers on it, page turns, the set list's values
// and a performance each live in a collaborator of their own.
class SongDetailScreen : public QWidget, public BackHandler
{
    Q_OBJECT

public:
    static constexpr qreal minManualFont = 10;
    static constexpr qreal maxManualFont = 64;
    static constexpr qreal lineStep = 80;
    static constexpr qreal bottomInset = 40;
    static constexpr qreal performanceBottomInset = 56;

    SongDetailScreen(AppState &state, std::int64_t songId, std::optional<std::int64_t> playlistId,
                     QList<std::int64_t> songIds, QWidget *parent = nullptr);
    ~SongDetailScreen() override;

    AppState &appState() const { return m_state; }
    std::int64_t songId() const { return m_neighbours.songId(); }
    // The songs previous and next step through: the playlist's, in its order, or songIds.
    const SongNeighbours &neighbours() const { return m_neighbours; }

    // How the song is edited: whoever opens the reading screen says, so that reading never
    // depends on the editor. Stepping to a neighbour song hands it on.
    using EditRoute = std::function<void(QWidget *context, std::int64_t songId)>;
    void setEditRoute(EditRoute route) { m_editRoute = std::move(route); }
    void edit();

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
    bool isFullscreen() const { return m_fullscreen; }
    WidthClass widthClass() const { return widthClassFor(width()); }
    // Whether the reading strip is shown under (wide) or inside (extra wide) the app bar.
    bool stripShown() const;
    // The strip of the song's chord diagrams, shown while the stored choice says so.
    bool chordDiagramsShown() const;

    // The page: its offset, stepping and automatic scrolling.
    PageScroll &scroll() const { return *m_scroll; }
    // Page turns (pedals, Page Down and Page Up, Enter), which step to the next song at the end.
    PageTurner &turner() const { return *m_turner; }
    // The set list's own values for this song, when it was opened from one that holds it.
    const SetListStage &stage() const { return *m_stage; }
    QScrollArea *scrollArea() const { return m_scrollArea; }
    ReadingContent *content() const { return m_content; }

    // Operations of the controls.
    // Moving the chords also spells them as the key they are now played in; the reader can
    // still choose the other spelling afterwards.
    void setTranspose(int semitones);
    void setCapo(int capo);
    // Whether transposition and capo are the set list's rather than the song's: changing them
    // then leaves the song's own values untouched.
    void setSetListOnly(bool setListOnly);
    // The source was rewritten in the key shown and its transposition stored as 0.
    void takeRewrittenKey();
    void setSize(std::optional<qreal> font, std::optional<int> columns);
    void bumpFontSize(qreal delta);
    void toggleAutoFit();
    // Ctrl+0: fitting on; nothing when it already is.
    void fitToScreen();
    void previewScrollSpeed(double fraction);
    void commitScrollSpeed(double fraction);
    void toggleFullscreen();
    void toggleStar();
    void toggleChordDiagrams();
    void setPreferFlats(bool preferFlats);
    void setChordNotation(ChordNotation notation);
    void goToPrevious();
    void goToNext();
    void goBack();

    bool handleBack() override;

    // Performing a set list: the song in full screen, and keys and clicks only turn pages and
    // songs until the player leaves (Escape held, or the Exit pill). Stepping to another song
    // hands the performance on; leaving it keeps the song open as an ordinary reading screen.
    void startPerforming(const PerformanceSet &set);
    void stopPerforming();
    bool isPerforming() const { return m_performance != nullptr; }
    // None while not performing.
    SongPerformance *performance() const { return m_performance.get(); }
    // What a click may still reach while performing.
    QList<QWidget *> performanceClickables() const;

signals:
    // Any value the controls show changed.
    void stateChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void takeOverRow(const std::optional<SongRow> &row);
    void onRowRead(const std::optional<SongRow> &row);
    void syncNote();
    void dismissNote();
    void sync();
    void relayout();
    Song transposedSong(const Song &parsed);
    // Transposition and capo go one way: into the screen, to the set list or the song, and
    // then the spelling follows the key played.
    void storeKey(std::optional<int> transpose, std::optional<int> capo);
    void followKeyAsPlayed();
    void storePreferFlats(bool preferFlats);
    void writeReadingSize(std::optional<qreal> font, std::optional<int> columns);
    // Follows a write of a reading setting, which may outlive the screen: a failure is logged
    // and, while the screen is there, shown as "<what> failed: <error>".
    void watchWrite(const QFuture<void> &write, const QString &what);
    // A write of a value the row holds, which is read again once the write is done.
    void storeAndReadAgain(const QFuture<void> &write, const QString &what);
    void onContentLaidOut();
    void onFitted(int columns, qreal font);
    void setFullscreen(bool fullscreen);
    void goTo(std::optional<std::int64_t> songId);
    // The screen that replaces another in full screen stays there.
    void continueFullscreen(Qt::WindowStates before);
    void syncPerformance();

    AppState &m_state;
    const std::int64_t m_songId;
    SongNeighbours m_neighbours;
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
    std::optional<qreal> m_font;
    int m_columns = 1;
    qreal m_fittedFont = 18;
    int m_fittedColumns = 1;
    std::optional<std::pair<std::optional<qreal>, int>> m_savedManual;
    bool m_fullscreen = false;
    Qt::WindowStates m_windowStateBeforeFullscreen;

    // The transposed song, kept while the parsed song and the shift stay the same, so the
    // views keep their layouts.
    std::optional<Song> m_parsedForShown;
    int m_shiftForShown = 0;
    std::optional<Song> m_shown;

    CoalescedCall m_syncCall { this, [this] { sync(); } };
    // Since the song opened: the set clock's time for this song.
    QElapsedTimer m_openedClock;

    Watch m_rowWatch;
    Watch m_songWatch;
    Watch m_playlistWatch;
    Watch m_stripWatch;
    Watch m_stageSettingsWatch;

    ReadingControls *m_controls = nullptr;
    StageNoteBanner *m_noteBanner = nullptr;
    SongBumper *m_bumper = nullptr;
    ChordDiagramStrip *m_diagrams = nullptr;
    QStackedWidget *m_body = nullptr;
    QLabel *m_message = nullptr;
    QWidget *m_progress = nullptr;
    QScrollArea *m_scrollArea = nullptr;
    ReadingContent *m_content = nullptr;
    ScreenShortcuts *m_shortcuts = nullptr;

    PageScroll *m_scroll = nullptr;
    PagePointers *m_pointers = nullptr;
    PageTurner *m_turner = nullptr;
    SetListStage *m_stage = nullptr;
    std::unique_ptr<SongPerformance> m_performance;
};

} // namespace mirl
