/*
 * Shows one song's sheet and keeps it in step with the stored song, the set list and the reader's
 * choices. The constructor builds a stacked body: page 0 shows loading or an error, and page 1
 * shows the scrolling sheet. It also wires the scroller, pointers, bumper, page turner, set-list
 * stage and providers, whose changes lead to sync. Until the row is first read, values come from
 * the song provider; onRowRead then copies them into members with the set list's overrides. sync
 * pushes the transposed sheet into either the auto-fit view or the manual view. Changes are
 * written through the songs repository in the background with failures reported. Going to another
 * song replaces this screen with a new one that takes over full screen, the performance and
 * playback.
 */
#include "ui/reading/song_detail_screen.h"

#include "data/songs_repository.h"
#include "domain/chord_diagrams.h"
#include "domain/chord_spelling.h"
#include "domain/line_layout.h"
#include "domain/log_categories.h"
#include "state/app_state.h"
#include "ui/async/error_text.h"
#include "ui/async/on_finished.h"
#include "ui/diagrams/chord_diagram_strip.h"
#include "ui/navigation/full_view_request.h"
#include "ui/reading/auto_fit_song_view.h"
#include "ui/reading/chord_popup_controller.h"
#include "ui/reading/overlay_scroll_bar.h"
#include "ui/reading/page_pointers.h"
#include "ui/reading/page_scroll.h"
#include "ui/reading/page_turner.h"
#include "ui/reading/reading_content.h"
#include "ui/reading/reading_controls.h"
#include "ui/reading/set_list_stage.h"
#include "ui/reading/song_bumper.h"
#include "ui/reading/song_keys.h"
#include "ui/reading/song_performance.h"
#include "ui/reading/song_view.h"
#include "ui/reading/stage_note_banner.h"
#include "ui/theme/app_theme.h"

#include <QLabel>
#include <QLoggingCategory>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace mirl {

// Breakpoints in pixels: 1140 and up is extra wide, 840 to 1139 wide, 480 to 839 medium and
// anything below narrow, so a width of 900 gives wide.
WidthClass widthClassFor(int width)
{
    if (width >= 1140)
        return WidthClass::extraWide;
    if (width >= 840)
        return WidthClass::wide;
    if (width >= 480)
        return WidthClass::medium;
    return WidthClass::narrow;
}

namespace {

// Bounds for every scroll pace taken from the row or from the sheet's own duration.
constexpr qreal minPace = ScrollDuration::fastest;
constexpr qreal maxPace = ScrollDuration::slowest;

} // namespace

SongDetailScreen::SongDetailScreen(AppState &state, std::int64_t songId,
                                   std::optional<std::int64_t> playlistId,
                                   QList<std::int64_t> songIds, QWidget *parent)
    : QWidget(parent),
      m_state(state),
      m_songId(songId),
      m_neighbours(state, songId, playlistId, std::move(songIds))
{
    setObjectName(u"songDetailScreen"_s);
    setProperty(roles::property, QString::fromLatin1(roles::page));
    setAttribute(Qt::WA_StyledBackground);
    setFocusPolicy(Qt::StrongFocus);
    // Started when the screen opens; a performance started on this screen is built with it.
    m_openedClock.start();

    m_body = new QStackedWidget(this);
    auto *messagePage = new QWidget(m_body);
    auto *messageLayout = new QVBoxLayout(messagePage);
    m_progress = new QProgressBar(messagePage);
    // A range of 0 to 0 makes the bar a busy indicator with no value.
    static_cast<QProgressBar *>(m_progress)->setRange(0, 0);
    static_cast<QProgressBar *>(m_progress)->setTextVisible(false);
    m_progress->setObjectName(u"songLoading"_s);
    m_progress->setFixedSize(160, 4);
    m_message = new QLabel(messagePage);
    m_message->setObjectName(u"songMessage"_s);
    m_message->setProperty(roles::property, QString::fromLatin1(roles::emptyStateText));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    messageLayout->addStretch();
    messageLayout->addWidget(m_progress, 0, Qt::AlignHCenter);
    messageLayout->addWidget(m_message);
    messageLayout->addStretch();
    // Page 0 of the stack holds the loading, failure and missing-song message.
    m_body->addWidget(messagePage);

    m_scrollArea = new QScrollArea(m_body);
    m_scrollArea->setObjectName(u"songScroll"_s);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    // The scroll area does not size the content; relayout sizes it through layoutFor.
    m_scrollArea->setWidgetResizable(false);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setFocusPolicy(Qt::NoFocus);
    m_content = new ReadingContent();
    m_scrollArea->setWidget(m_content);
    // The filter sees viewport resizes, on which the sheet is laid out again.
    m_scrollArea->viewport()->installEventFilter(this);
    // Page 1 is the sheet; sync, relayout, the scroller and syncPerformance all test for this
    // index.
    m_body->addWidget(m_scrollArea);
    (new OverlayScrollBar(m_scrollArea))->setObjectName(u"songScrollBar"_s);

    // The scroller may act only while the sheet page shows and its content has been laid out.
    m_scroll = new PageScroll(
        m_scrollArea, [this] { return m_body->currentIndex() == 1 && m_content->isLaidOut(); },
        this);
    connect(m_scroll, &PageScroll::stateChanged, this, &SongDetailScreen::stateChanged);
    // The up-next line of a performance belongs to the last page.
    connect(m_scroll, &PageScroll::moved, this, &SongDetailScreen::syncPerformance);
    // The pointer handler changes the size only through these calls, so pinches and taps follow
    // the same rules as the keys and controls.
    SheetZoom zoom {
        [this] { return shownFont(); },
        [this] { return isFitting(); },
        [this] { setSize(std::nullopt, std::nullopt); },
        [this](qreal font) { setSize(font, std::nullopt); },
        [this](int step) { bumpFontSize(step); },
        [this] { toggleAutoFit(); },
    };
    m_pointers = new PagePointers(m_scrollArea, *m_scroll, std::move(zoom), minManualFont,
                                  maxManualFont, this);
    // The manual view, the auto-fit view and the auto-fit view's inner view are all watched, so
    // pointers work over whichever one is shown.
    for (QWidget *view : QList<QWidget *> { m_content, m_content->songView(), m_content->fitView(),
                                            m_content->fitView()->songView() })
        m_pointers->watch(view);
    // A child of the body, which the performance code checks with isVisibleTo.
    m_bumper = new SongBumper(m_body);
    m_turner = new PageTurner(
        m_state, *m_scroll, *m_bumper, m_neighbours,
        [this](bool forward) { forward ? goToNext() : goToPrevious(); }, this);
    m_stage = new SetListStage(m_state, playlistId, m_songId, this);

    connect(m_content, &ReadingContent::laidOut, this, &SongDetailScreen::onContentLaidOut);
    connect(m_content->fitView(), &AutoFitSongView::fitted, this, &SongDetailScreen::onFitted);

    m_controls = new ReadingControls(*this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_controls->appBar());
    layout->addWidget(m_controls->strip());
    m_noteBanner = new StageNoteBanner(this);
    m_noteBanner->hide();
    connect(m_noteBanner, &StageNoteBanner::dismissRequested, this, &SongDetailScreen::dismissNote);
    layout->addWidget(m_noteBanner);
    m_diagrams = new ChordDiagramStrip(m_state.preferences, this);
    m_diagrams->hide();
    layout->addWidget(m_diagrams);
    layout->addWidget(m_body, 1);
    connect(m_diagrams, &ChordDiagramStrip::wantedChanged, this, &SongDetailScreen::sync);
    // Diagram context changes go through the scheduled call, so several quick changes cost a
    // single sync.
    connect(m_diagrams, &ChordDiagramStrip::contextChanged, this,
            [this] { m_syncCall.schedule(); });
    new ChordPopupController(*m_diagrams,
                             { m_content->songView(), m_content->fitView()->songView() }, this);
    connect(this, &SongDetailScreen::stateChanged, m_controls, &ReadingControls::sync);

    m_shortcuts = new ScreenShortcuts(this, songScreenKeys(*this));
    // Keys taught to the app while the song is open work at once.
    m_stageSettingsWatch = m_state.stageSettingsProvider.watch(
        [this] { m_shortcuts->setBindings(songScreenKeys(*this)); });

    // Row and parsed-song changes schedule a sync; a playlist change only refreshes the controls
    // through stateChanged.
    m_rowWatch = m_state.songByIdProvider(m_songId).watch([this] { m_syncCall.schedule(); });
    m_songWatch = m_state.parsedSongProvider(m_songId).watch([this] { m_syncCall.schedule(); });
    if (playlistId) {
        m_playlistWatch
            = m_state.playlistSongsProvider(*playlistId).watch([this] { emit stateChanged(); });
    }
    m_stripWatch = m_state.readingStripProvider.watch([this] { sync(); });

    const std::int64_t id = m_songId;
    // Records the opening in the background; a failure is reported under this label.
    watchWrite(
        m_state.songsRepositoryProvider.run([id](SongsRepository &songs) { songs.markOpened(id); }),
        u"Saving when the song was opened"_s);
    // The row is read once here, and its values reach the screen through onRowRead after the set
    // list is read.
    onFinished(
        m_state.songsRepositoryProvider.run(
            [id](SongsRepository &songs) { return songs.getById(id); }),
        this, [this](const std::optional<SongRow> &row) { onRowRead(row); },
        // The song's own provider shows the failure in place of the sheet.
        [](const QString &error) {
            qCWarning(logs::uiReading) << "reading the song failed:" << error;
        });
    // Shows whatever the providers already hold, or the loading page until they deliver.
    sync();
}

// Nothing is restored when this screen is the window itself, or when goTo cleared m_fullscreen to
// hand full screen to the next screen.
SongDetailScreen::~SongDetailScreen()
{
    // Closing the screen in full screen gives the window its earlier state back.
    if (m_fullscreen && window() != this && window()->isFullScreen())
        window()->setWindowState(m_windowStateBeforeFullscreen & ~Qt::WindowFullScreen);
}

// --- Values ---

std::optional<SongRow> SongDetailScreen::row() const
{
    // Empty while the row provider is missing or has not delivered a value.
    const auto *provider = m_state.songByIdProvider.find(m_songId);
    if (!provider || !provider->value().hasValue())
        return std::nullopt;
    return provider->value().value();
}

std::optional<Song> SongDetailScreen::parsedSong() const
{
    const auto *provider = m_state.parsedSongProvider.find(m_songId);
    if (!provider || !provider->value().hasValue())
        return std::nullopt;
    return provider->value().value();
}

int SongDetailScreen::transpose() const
{
    // Once the row has been taken over, the screen's own copies win; before that the stored row's
    // value is used, or 0 with no row.
    if (m_loaded)
        return m_transpose;
    const auto current = row();
    return current ? current->transpose : 0;
}

int SongDetailScreen::capo() const
{
    if (m_loaded)
        return m_capo;
    const auto current = row();
    return current ? current->capo : 0;
}

ReadingShift SongDetailScreen::shift() const
{
    const std::optional<Song> parsed = parsedSong();
    return readingShift(parsed ? sheetCapo(*parsed) : 0, transpose(), capo());
}

std::optional<qreal> SongDetailScreen::manualFont() const
{
    // nullopt means no manual size, which shownFont and setSize read as the fitted size.
    if (m_loaded)
        return m_font;
    const auto current = row();
    return current ? current->readingFontSize : std::nullopt;
}

int SongDetailScreen::manualColumns() const
{
    if (m_loaded)
        return m_columns;
    const auto current = row();
    // A row without stored columns reads as one column.
    return current ? current->readingColumns.value_or(1) : 1;
}

qreal SongDetailScreen::shownFont() const
{
    return manualFont().value_or(m_fittedFont);
}

int SongDetailScreen::shownColumns() const
{
    // While fitting, the fit's own column count is shown; otherwise the stored count is kept
    // within 1 to 3.
    return isFitting() ? m_fittedColumns : std::clamp(manualColumns(), 1, 3);
}

bool SongDetailScreen::starred() const
{
    const auto current = row();
    return current && current->starred;
}

bool SongDetailScreen::preferFlats() const
{
    // Precedence: the set list's spelling, then a choice still being written, then the stored row,
    // then sharps.
    if (const std::optional<bool> flats = m_stage->flats())
        return *flats;
    if (m_pendingFlats)
        return *m_pendingFlats;
    const auto current = row();
    return current && current->preferFlats;
}

ChordNotation SongDetailScreen::chordNotation() const
{
    // A notation being written shows at once; sync drops it once the row read back agrees.
    if (m_pendingNotation)
        return *m_pendingNotation;
    const auto current = row();
    return current ? current->chordNotation : ChordNotation::letters;
}

bool SongDetailScreen::chordDiagramsShown() const
{
    // Diagrams stay hidden in full screen even when wanted.
    return m_diagrams->isWanted() && !m_fullscreen;
}

void SongDetailScreen::toggleChordDiagrams()
{
    m_diagrams->toggleWanted();
}

bool SongDetailScreen::stripShown() const
{
    // The strip always shows when extra wide, follows the reader's setting when wide, and never
    // shows when narrower.
    switch (widthClass()) {
    case WidthClass::extraWide:
        return true;
    case WidthClass::wide:
        return m_state.readingStripProvider.value();
    default:
        return false;
    }
}

// --- Loading and drawing ---

void SongDetailScreen::takeOverRow(const std::optional<SongRow> &row)
{
    if (!row)
        return; // a missing row changes nothing
    // Values are clamped as they are taken over: font and pace to their bounds, columns to 1 to 3.
    m_transpose = row->transpose;
    m_capo = row->capo;
    m_scroll->setSavedPace(row->scrollDuration ? std::optional<qreal>(
                               std::clamp(*row->scrollDuration, minPace, maxPace))
                                               : std::nullopt);
    m_font = row->readingFontSize
        ? std::optional<qreal>(std::clamp(*row->readingFontSize, minManualFont, maxManualFont))
        : std::nullopt;
    m_columns = std::clamp(row->readingColumns.value_or(1), 1, 3);
    // The row's transposition and capo then pass through the set-list stage, which may replace
    // them with the entry's own.
    m_transpose = m_stage->transposeOver(m_transpose);
    m_capo = m_stage->capoOver(m_capo);
    // From here on, transpose(), capo(), manualFont() and manualColumns() read the members instead
    // of the provider.
    m_loaded = true;
    sync();
}

Song SongDetailScreen::transposedSong(const Song &parsed)
{
    // The shifted sheet is cached. It is rebuilt only when a different parsed object arrives or
    // the shape shift changes, and a shift of 0 reuses the parsed song as it is.
    const int shapes = readingShift(sheetCapo(parsed), transpose(), capo()).shapes;
    if (!m_shown || !m_parsedForShown || !m_parsedForShown->isSameObject(parsed)
        || m_shiftForShown != shapes) {
        m_parsedForShown = parsed;
        m_shiftForShown = shapes;
        m_shown = shapes != 0 ? parsed.transpose(shapes) : parsed;
    }
    return *m_shown;
}

void SongDetailScreen::sync()
{
    const auto *provider = m_state.parsedSongProvider.find(m_songId);
    // A song counts as loading only while no value is held, so a reload keeps the old sheet on
    // screen.
    const bool loading
        = !provider || (provider->value().isLoading() && !provider->value().hasValue());
    const bool failed = provider && provider->value().hasError();
    const std::optional<Song> parsed = parsedSong();
    // Loading, failure and a missing song all show the message page, with the progress bar only
    // while loading.
    if (loading || failed || !parsed) {
        m_progress->setVisible(loading);
        m_message->setVisible(!loading);
        if (failed)
            m_message->setText(u"Failed: "_s + provider->value().errorMessage());
        else if (!loading)
            m_message->setText(u"Song not found"_s);
        m_body->setCurrentIndex(0);
        m_diagrams->hide();
        syncPerformance();
        emit stateChanged();
        return;
    }

    // A pending spelling or notation is dropped once the stored row matches it, and the row's
    // value takes over.
    if (const auto current = row();
        m_pendingFlats && current && current->preferFlats == *m_pendingFlats)
        m_pendingFlats.reset();
    if (const auto current = row();
        m_pendingNotation && current && current->chordNotation == *m_pendingNotation)
        m_pendingNotation.reset();
    // A sheet's own length sets the pace until the reader chooses one.
    m_scroll->setSheetPace(parsed->durationSeconds() ? std::optional<qreal>(
                               std::clamp(qreal(*parsed->durationSeconds()), minPace, maxPace))
                                                     : std::nullopt);
    // Parts of the sheet meant for another instrument than the reader's are left out.
    const Song song = songForInstrument(transposedSong(*parsed), m_diagrams->instrument());
    const bool flats = preferFlats();
    // Numbers need a key; a song without chords shows letters whatever was chosen.
    m_numbersKey = numbersKeyOf(song, shift().shapes);
    const ChordNotation notation = m_numbersKey ? chordNotation() : ChordNotation::letters;
    const PitchClass tonic = m_numbersKey ? m_numbersKey->tonic : PitchClass(0);
    // Diagrams get the shown chords in order, the sheet's own shape directives, the capo and the
    // spelling.
    m_diagrams->setSong(chordsInOrder(song), songChordShapes(parsed->otherDirectives()), capo(),
                        flats ? Accidental::flat : Accidental::sharp);
    m_diagrams->setVisible(chordDiagramsShown());
    const bool fitting = isFitting();
    m_content->setFitting(fitting);
    // Only the active view is fed; the fit key carries the song, shape shift, spelling and
    // notation, so a change to any of them is a new fit.
    if (fitting) {
        AutoFitSongView *fit = m_content->fitView();
        fit->setSong(song);
        fit->setPreferFlats(flats);
        fit->setChordNotation(notation, tonic);
        fit->setFitKey(FitKey { m_songId, shift().shapes, flats, notation });
    } else {
        SongView *view = m_content->songView();
        view->setSong(song);
        view->setFontSize(manualFont());
        view->setColumns(std::clamp(manualColumns(), 1, 3));
        view->setPreferFlats(flats);
        view->setChordNotation(notation, tonic);
    }
    // The sheet page is selected before relayout, which does nothing while page 0 shows.
    m_body->setCurrentIndex(1);
    relayout();
    syncPerformance();
    emit stateChanged();
}

void SongDetailScreen::relayout()
{
    if (m_body->currentIndex() != 1)
        return;
    const QSize viewport = m_scrollArea->viewport()->size();
    // Full screen uses 18 px sides and a 20 px top, otherwise 16 px each; a performance replaces
    // the top and bottom.
    const qreal side = m_fullscreen ? 18 : 16;
    qreal top = m_fullscreen ? 20 : 16;
    qreal bottom = bottomInset;
    // A performance keeps the song clear of its clock and of the up-next line.
    if (m_performance) {
        top = m_performance->topInset();
        bottom = performanceBottomInset;
    }
    // The fit view gets the height left between the insets: with, say, an 800 px viewport, a 20 px
    // top and a 40 px bottom, that is 740.
    m_content->fitView()->setAvailableHeight(viewport.height() - top - bottom);
    m_content->layoutFor(viewport, side, top, bottom);
}

void SongDetailScreen::onFitted(int columns, qreal font)
{
    // The fit arrives after the page was laid out with the sheet it replaces.
    if (isFitting())
        relayout();
    // stateChanged is emitted only when the fitted size really changed.
    if (columns != m_fittedColumns || font != m_fittedFont) {
        m_fittedColumns = columns;
        m_fittedFont = font;
        emit stateChanged();
    }
}

void SongDetailScreen::onContentLaidOut()
{
    // The pointer handler learns the new page height, and the scroller rechecks whether there is
    // anything to scroll.
    m_pointers->pageLaidOut(m_content->height());
    m_scroll->updateScrollable();
}

void SongDetailScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The width class may have changed.
    emit stateChanged();
}

// --- Size and fitting ---

void SongDetailScreen::writeReadingSize(std::optional<qreal> font, std::optional<int> columns)
{
    // Both values are written together; nullopt for both is what toggleAutoFit writes when fitting
    // starts.
    const std::int64_t id = m_songId;
    watchWrite(m_state.songsRepositoryProvider.run([id, font, columns](SongsRepository &songs) {
        songs.setReadingSize(id, font, columns);
    }),
               u"Saving the size"_s);
}

void SongDetailScreen::watchWrite(const QFuture<void> &write, const QString &what)
{
    // Only a guarded pointer is captured. The callbacks are tied to the repository provider, so
    // they can run after this screen is gone, when self is null.
    const QPointer<SongDetailScreen> self = this;
    onFinished(
        write, &m_state.songsRepositoryProvider, [] {},
        [self, what](const QString &error) { reportFailure(self, what, error); });
}

void SongDetailScreen::setTranspose(int semitones)
{
    storeKey(semitones, std::nullopt);
}

void SongDetailScreen::setCapo(int capo)
{
    storeKey(std::nullopt, capo);
}

void SongDetailScreen::storeKey(std::optional<int> transpose, std::optional<int> capo)
{
    // An omitted value keeps the current one, and only the given value is written to the song.
    m_transpose = transpose.value_or(m_transpose);
    m_capo = capo.value_or(m_capo);
    // In set-list-only mode both values go to the set list entry, and the song is left as it is.
    if (m_stage->isSetListOnly()) {
        m_stage->store(m_transpose, m_capo);
    } else {
        const std::int64_t id = m_songId;
        watchWrite(
            m_state.songsRepositoryProvider.run([id, transpose, capo](SongsRepository &songs) {
                if (transpose)
                    songs.setTranspose(id, *transpose);
                if (capo)
                    songs.setCapo(id, *capo);
            }),
            transpose ? u"Saving the transposition"_s : u"Saving the capo"_s);
    }
    // The spelling then follows the new played key, and sync redraws.
    followKeyAsPlayed();
    sync();
}

void SongDetailScreen::takeRewrittenKey()
{
    // The chords shown stay where they were, so their spelling does too.
    m_transpose = 0;
    sync();
}

void SongDetailScreen::followKeyAsPlayed()
{
    const std::optional<Song> parsed = parsedSong();
    // Without a parsed sheet or a row there is no key to follow.
    if (!parsed || !row())
        return;
    // Flats when the played key's spelling is flat. In set-list-only mode this goes to the set
    // list; otherwise it is written only when it differs from what is shown.
    const bool flats = playedSpelling(*parsed, shift().shapes) == Accidental::flat;
    if (m_stage->isSetListOnly()) {
        m_stage->setFlats(flats);
        return;
    }
    if (flats != preferFlats())
        storePreferFlats(flats);
}

void SongDetailScreen::setSize(std::optional<qreal> font, std::optional<int> columns)
{
    // Omitted values keep what is shown: the font falls back to the manual size, then the fitted
    // one, clamped to the manual range, and columns keep the fit's count while fitting. Bumping a
    // fitted 21.5 by 1 stores 22.5.
    const qreal size = std::clamp(font.value_or(manualFont().value_or(m_fittedFont)), minManualFont,
                                  maxManualFont);
    const int count
        = std::clamp(columns.value_or(isFitting() ? m_fittedColumns : manualColumns()), 1, 3);
    m_font = size;
    m_columns = count;
    writeReadingSize(size, count);
    sync();
}

void SongDetailScreen::bumpFontSize(qreal delta)
{
    setSize(manualFont().value_or(m_fittedFont) + delta, std::nullopt);
}

void SongDetailScreen::toggleAutoFit()
{
    if (!isFitting()) {
        // The manual size is remembered before fitting starts, so the next toggle returns to it,
        // and the stored size is cleared.
        m_savedManual = std::make_pair(manualFont(), manualColumns());
        m_font.reset();
        writeReadingSize(std::nullopt, std::nullopt);
        sync();
        return;
    }
    const auto remembered = m_savedManual;
    m_savedManual.reset();
    // Leaving the fit without a remembered size pins the fitted size and columns as manual ones.
    if (remembered)
        setSize(remembered->first, remembered->second);
    else
        setSize(std::nullopt, std::nullopt);
}

void SongDetailScreen::fitToScreen()
{
    // Only starts fitting; pressing it again does not leave the fit.
    if (!isFitting())
        toggleAutoFit();
}

// --- Full screen, star, spelling, other songs ---

void SongDetailScreen::setFullscreen(bool fullscreen)
{
    m_fullscreen = fullscreen;
    // Only the song shows: the shell around the screen hides its tab bar too.
    requestFullView(this, fullscreen);
    QWidget *window = this->window();
    if (fullscreen) {
        // The window state is saved only on entering, and restored without its full-screen flag
        // only while the window is still full screen.
        m_windowStateBeforeFullscreen = window->windowState();
        window->showFullScreen();
    } else if (window->isFullScreen()) {
        window->setWindowState(m_windowStateBeforeFullscreen & ~Qt::WindowFullScreen);
        window->show();
    }
}

void SongDetailScreen::toggleFullscreen()
{
    setFullscreen(!m_fullscreen);
    syncNote();
    sync();
}

void SongDetailScreen::toggleStar()
{
    // Success and failure both read the row again, so the star shows what is stored either way.
    const auto current = row();
    if (!current)
        return;
    const std::int64_t id = m_songId;
    const bool starred = !current->starred;
    onFinished(
        m_state.songsRepositoryProvider.run(
            [id, starred](SongsRepository &songs) { songs.setStarred(id, starred); }),
        this, [this] { m_state.songByIdProvider.invalidate(m_songId); },
        [this](const QString &error) {
            // A library that cannot be written says so here rather than only in the log.
            reportFailure(this, u"Starring"_s, error);
            m_state.songByIdProvider.invalidate(m_songId);
        });
}

void SongDetailScreen::setPreferFlats(bool preferFlats)
{
    // Choosing a spelling by hand clears the set list's spelling, so the choice shows at once.
    if (!row())
        return;
    m_stage->setFlats(std::nullopt);
    storePreferFlats(preferFlats);
    sync();
}

void SongDetailScreen::setChordNotation(ChordNotation notation)
{
    // With no row, or with the notation already shown, nothing is written.
    if (!row() || notation == chordNotation())
        return;
    m_pendingNotation = notation;
    const std::int64_t id = m_songId;
    storeAndReadAgain(m_state.songsRepositoryProvider.run([id, notation](SongsRepository &songs) {
        songs.setChordNotation(id, notation);
    }),
                      u"Saving how chords are shown"_s);
    sync();
}

void SongDetailScreen::storePreferFlats(bool preferFlats)
{
    // Shown at once through m_pendingFlats until the row read back agrees.
    m_pendingFlats = preferFlats;
    const std::int64_t id = m_songId;
    storeAndReadAgain(
        m_state.songsRepositoryProvider.run(
            [id, preferFlats](SongsRepository &songs) { songs.setPreferFlats(id, preferFlats); }),
        u"Saving the spelling"_s);
}

void SongDetailScreen::storeAndReadAgain(const QFuture<void> &write, const QString &what)
{
    watchWrite(write, what);
    // The row is read again even when the screen has closed meanwhile, so the next screen of
    // this song starts from the stored value.
    const auto readAgain
        = [&state = m_state, id = m_songId] { state.songByIdProvider.invalidate(id); };
    // Captures the state and id, not the screen, and runs on success and failure alike.
    onFinished(write, &m_state.songsRepositoryProvider, readAgain,
               [readAgain](const QString &) { readAgain(); });
}

void SongDetailScreen::goTo(std::optional<std::int64_t> songId)
{
    Navigator *navigator = Navigator::of(this);
    // Without a song to go to or a navigator, nothing happens.
    if (!songId || !navigator)
        return;
    // The new screen keeps the same playlist and song list, so its previous and next follow the
    // same order.
    auto *next
        = new SongDetailScreen(m_state, *songId, m_neighbours.playlistId(), m_neighbours.songIds());
    next->setEditRoute(m_editRoute);
    // On stage, leaving full screen between two songs is the worst moment to fumble: the next
    // screen takes it over, and this one leaves the window as it is.
    const bool fullscreen = m_fullscreen;
    // Read before the replacement, while this screen's scroller still runs.
    const bool playOn = m_scroll->isPlaying() && m_state.stageSettingsProvider.playbackContinues();
    // Cleared so that this screen's destructor leaves the window full screen for the next one.
    m_fullscreen = false;
    navigator->replace(next);
    if (fullscreen)
        next->continueFullscreen(m_windowStateBeforeFullscreen);
    // The performance carries over with the same set, which the new screen accepts because it has
    // the same playlist.
    if (m_performance)
        next->startPerforming(m_performance->set());
    if (playOn)
        next->scroll().start();
}

void SongDetailScreen::edit()
{
    if (m_editRoute)
        m_editRoute(this, m_songId);
}

void SongDetailScreen::continueFullscreen(Qt::WindowStates before)
{
    // The state saved by the first screen is kept, so leaving full screen on a later song returns
    // the window to where it was before.
    m_fullscreen = true;
    m_windowStateBeforeFullscreen = before;
    requestFullView(this, true);
    if (!window()->isFullScreen())
        window()->showFullScreen();
    syncNote();
    sync();
}

void SongDetailScreen::goToPrevious()
{
    goTo(m_neighbours.previous());
}

void SongDetailScreen::goToNext()
{
    goTo(m_neighbours.next());
}

bool SongDetailScreen::handleBack()
{
    // A performance is left on purpose only (Escape held, the Exit pill).
    if (isPerforming())
        return true;
    // Returns true when the back request was used; outside a performance, only leaving full screen
    // uses it.
    if (!m_fullscreen)
        return false;
    toggleFullscreen();
    return true;
}

void SongDetailScreen::goBack()
{
    if (handleBack())
        return;
    // Otherwise the screen is closed by its navigator, if it has one.
    if (Navigator *navigator = Navigator::of(this))
        navigator->pop();
}

bool SongDetailScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Events are never consumed here; a viewport resize only lays the sheet out again.
    if (watched == m_scrollArea->viewport() && event->type() == QEvent::Resize)
        relayout();
    return false;
}

// --- Automatic scrolling ---

void SongDetailScreen::previewScrollSpeed(double fraction)
{
    // A preview pace plays at once so the reader can judge it, without being stored.
    m_scroll->setPreviewPace(ScrollDuration::fromFraction(fraction));
    if (!m_scroll->isPlaying())
        m_scroll->start();
    emit stateChanged();
}

void SongDetailScreen::commitScrollSpeed(double fraction)
{
    const qreal duration = ScrollDuration::fromFraction(fraction);
    // The preview is dropped and the pace saved and written; scrolling then goes on at it.
    m_scroll->setPreviewPace(std::nullopt);
    m_scroll->setSavedPace(duration);
    const std::int64_t id = m_songId;
    watchWrite(m_state.songsRepositoryProvider.run([id, duration](SongsRepository &songs) {
        songs.setScrollDuration(id, duration);
    }),
               u"Saving the scroll speed"_s);
    if (!m_scroll->isPlaying())
        m_scroll->start();
    emit stateChanged();
}

// --- The set list's values ---

void SongDetailScreen::onRowRead(const std::optional<SongRow> &row)
{
    // The set list is read first and the row taken over only then, so the set list's overrides
    // apply; in set-list-only mode the spelling then follows the played key.
    m_stage->read([this, row] {
        takeOverRow(row);
        if (m_stage->isSetListOnly())
            followKeyAsPlayed();
        syncNote();
        sync();
    });
}

void SongDetailScreen::setSetListOnly(bool setListOnly)
{
    // When the stage reports no switch, nothing else changes.
    if (!m_stage->setSetListOnly(setListOnly, m_transpose, m_capo))
        return;
    if (setListOnly) {
        // The values shown become the set list's.
        followKeyAsPlayed();
    } else if (const auto current = row()) {
        // Leaving set-list-only mode shows the song's stored transposition and capo again.
        m_transpose = current->transpose;
        m_capo = current->capo;
    }
    sync();
}

void SongDetailScreen::dismissNote()
{
    m_stage->dismissNote();
    syncNote();
}

void SongDetailScreen::syncNote()
{
    // With no note, the banner keeps its last text and is only hidden.
    const std::optional<QString> note = m_stage->note();
    if (note)
        m_noteBanner->setNote(*note);
    // In full screen the Exit pill covers the banner's right end.
    m_noteBanner->setRightInset(m_fullscreen ? m_controls->exitPill()->width() + 12 : 0);
    m_noteBanner->setVisible(note.has_value());
    emit stateChanged();
}

// --- Performing ---

void SongDetailScreen::startPerforming(const PerformanceSet &set)
{
    // Only a screen whose list comes from the set's playlist can perform it, and only once at a
    // time.
    if (m_neighbours.playlistId() != set.playlistId || isPerforming())
        return;
    // The performance is built on the screen's opening clock and the body, and the keys are
    // rebuilt for it.
    m_performance = std::make_unique<SongPerformance>(*this, m_state, m_neighbours, set,
                                                      m_openedClock, m_body);
    m_shortcuts->setBindings(songScreenKeys(*this));
    // UniqueConnection keeps repeated starts from connecting the bumper twice.
    connect(m_bumper, &SongBumper::shownChanged, this, &SongDetailScreen::syncPerformance,
            Qt::UniqueConnection);
    if (!m_fullscreen)
        setFullscreen(true);
    syncNote();
    sync();
}

void SongDetailScreen::stopPerforming()
{
    if (!isPerforming())
        return;
    // Resetting the pointer ends the performance; the keys, full screen and note follow it.
    m_performance.reset();
    m_shortcuts->setBindings(songScreenKeys(*this));
    if (m_fullscreen)
        setFullscreen(false);
    syncNote();
    sync();
}

QList<QWidget *> SongDetailScreen::performanceClickables() const
{
    return { m_controls->exitPill(), m_noteBanner };
}

void SongDetailScreen::syncPerformance()
{
    if (!m_performance)
        return;
    // The line belongs to the last page; the bumper says the same while it is up.
    const bool lastPage
        = m_body->currentIndex() == 1 && (!m_scroll->hasPosition() || m_scroll->atEdge(true));
    // A scroller with no position counts as being on the last page.
    m_performance->sync(lastPage && !m_bumper->isVisibleTo(m_body));
}

} // namespace mirl
