/*
 * Gives each reading test a fresh library and preferences file in a temporary folder, an
 * application state built over them, and a shown 700 by 600 window whose content is a navigator.
 * The helpers write songs and set lists through the repository providers and block on the result,
 * so a test can use the returned id at once. open() pushes a song screen with the ticker and
 * animation off and waits until it is loaded, has a scroll position and is no longer measuring a
 * fit. TearDown destroys the window before waiting on the songs repository.
 */
#pragma once

#include "../ui_test_helpers.h"
#include "exchange/embedded_fonts.h"
#include "state/app_state.h"
#include "support/temp_dir.h"
#include "ui/diagrams/chord_diagram_strip.h"
#include "ui/dialogs/modal_answers.h"
#include "ui/navigation/navigator.h"
#include "ui/reading/auto_fit_song_view.h"
#include "ui/reading/page_scroll.h"
#include "ui/reading/page_turner.h"
#include "ui/reading/performance_overlay.h"
#include "ui/reading/reading_content.h"
#include "ui/reading/reading_controls.h"
#include "ui/reading/set_list_stage.h"
#include "ui/reading/song_bumper.h"
#include "ui/reading/song_detail_screen.h"
#include "ui/reading/song_performance.h"
#include "ui/reading/stage_note_banner.h"
#include "ui/theme/mirl_palette.h"

#include <gtest/gtest.h>

#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace mirl::test {

// A real library file with songs, and a window whose navigator shows song screens.
class ReadingFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Done first, before any screen lays out text.
        registerEmbeddedFonts();
        AppStateOptions options;
        // Both files are created in the temporary folder, so each test starts from an empty
        // library and default preferences.
        options.databaseFile = m_dir.filePath(QStringLiteral("library.sqlite"));
        options.preferencesFile = m_dir.filePath(QStringLiteral("prefs.ini"));
        m_state = std::make_unique<AppState>(options);
        m_window = std::make_unique<QWidget>();
        MirlPalette::attachTo(m_window.get(), MirlPalette::light());
        auto *layout = new QVBoxLayout(m_window.get());
        // No margins, so the navigator and each screen pushed onto it get the window's whole area.
        layout->setContentsMargins(0, 0, 0, 0);
        m_navigator = new Navigator(new QWidget());
        layout->addWidget(m_navigator);
        // The scroll and page expectations in the tests assume this height; longSong is sized to
        // scroll at it.
        m_window->resize(700, 600);
        m_window->show();
    }

    void TearDown() override
    {
        // The layout made the navigator a child of the window, so this also destroys the navigator
        // and every screen on it before the repository is drained.
        m_window.reset();
        // Writes started by the screens finish before the library closes.
        m_state->songsRepositoryProvider.run([](SongsRepository &) {}).waitForFinished();
    }

    AppState &state() { return *m_state; }
    QWidget &window() { return *m_window; }
    Navigator &navigator() { return *m_navigator; }

    std::int64_t addSong(const QString &chordpro)
    {
        // Blocks until the repository has stored the text and hands back the song's id.
        return m_state->songsRepositoryProvider
            .run([chordpro](SongsRepository &songs) { return songs.upsertFromChordPro(chordpro); })
            .result();
    }

    template<typename Work> void onSongs(Work work)
    {
        // Blocks until the work is done, so stored values such as a transpose are in place before
        // a screen opens.
        m_state->songsRepositoryProvider.run(work).waitForFinished();
    }

    std::optional<SongRow> rowOf(std::int64_t id)
    {
        // After everything posted before.
        return m_state->songsRepositoryProvider
            .run([id](SongsRepository &songs) { return songs.getById(id); })
            .result();
    }

    // A set list of `songs`, in that order.
    std::int64_t makeSet(const QList<std::int64_t> &songs)
    {
        // Creating and filling happen in one job, so the returned id already lists the songs in
        // order.
        return m_state->playlistsRepositoryProvider
            .run([songs](PlaylistsRepository &playlists) {
                const std::int64_t id = playlists.createPlaylist(QStringLiteral("Gig"));
                playlists.replacePlaylistContents(id, songs);
                return id;
            })
            .result();
    }

    void setStage(std::int64_t playlist, std::int64_t song, const EntryStage &stage)
    {
        m_state->playlistsRepositoryProvider
            .run([=](PlaylistsRepository &playlists) {
                playlists.setEntryStage(playlist, song, stage);
            })
            .waitForFinished();
    }

    // Opens the screen and waits until the row has been read and the song is drawn.
    SongDetailScreen *open(std::int64_t id, std::optional<std::int64_t> playlistId = {},
                           QList<std::int64_t> ids = {})
    {
        auto *screen = new SongDetailScreen(*m_state, id, playlistId, std::move(ids));
        // With the ticker off the tests drive automatic scrolling by calling tick() themselves;
        // with no animation, scroll steps land at once and offsets can be compared right away.
        screen->scroll().setTickerEnabled(false);
        screen->scroll().setAnimationMs(0);
        // Pushing makes it the top screen, which top() returns.
        m_navigator->push(screen);
        EXPECT_TRUE(waitUntil([screen] {
            return screen->isLoaded() && screen->scroll().hasPosition()
                && !screen->content()->fitView()->isMeasuring();
        }));
        return screen;
    }

    // Null when the top screen is not a SongDetailScreen.
    SongDetailScreen *top() const { return qobject_cast<SongDetailScreen *>(m_navigator->top()); }

private:
    // Declared first so it is destroyed last, after the state whose library and preferences files
    // live in it.
    TempDir m_dir;
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<QWidget> m_window;
    Navigator *m_navigator = nullptr;
    ModalAnswersCheck m_modalAnswers;
};

// A song long enough to scroll in a 600-high window at any size.
inline QString longSong(int verses = 12)
{
    // Each verse is a heading, six chord lines and a blank line, so the default 12 verses give 72
    // chord lines.
    QString text = QStringLiteral("{title: Long}\n{key: C}\n");
    for (int v = 0; v < verses; ++v) {
        text += QStringLiteral("[Verse %1]\n").arg(v + 1);
        for (int l = 0; l < 6; ++l)
            text += QStringLiteral("[C]Walking down the [G]line to[Am]night and [F]on\n");
        text += QLatin1Char('\n');
    }
    return text;
}

} // namespace mirl::test
