/*
 * A base test fixture that builds the full AppState over a database and a preferences file in a
 * temporary folder. Its helpers run repository work through songsRepositoryProvider and block
 * until the returned future is done.
 */
#pragma once

#include "state/app_state.h"
#include "support/temp_dir.h"
#include "ui/dialogs/modal_answers.h"
#include "ui_test_helpers.h"

#include <gtest/gtest.h>

#include <QFuture>

#include <chrono>
#include <cstdint>
#include <memory>
#include <ostream>

// Failures show texts as texts.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace mirl::test {

// The whole application state over a library file in a temporary folder, with the search
// debounce shortened. Songs are stored through the real repository.
class AppStateFixture : public ::testing::Test
{
protected:
    // `dir` is declared before `state`, so the folder exists when the paths are built here. It is
    // also destroyed only after the state.
    AppStateFixture()
        : state(std::make_unique<AppState>(AppStateOptions {
            .databaseFile = dir.filePath(QStringLiteral("mirl_chords.sqlite")),
            .preferencesFile = dir.filePath(QStringLiteral("mirl_chords.ini")),
            .launchArgs = {},
        }))
    {
        // Shortening the debounce to 1 ms lets search changes take effect almost at once in tests.
        state->searchQueryProvider.setDebounceInterval(std::chrono::milliseconds(1));
    }

    template<typename T> T await(QFuture<T> future)
    {
        EXPECT_TRUE(waitFor(future, 20000));
        // result() is read directly, so the future must produce a value.
        return future.result();
    }
    void await(QFuture<void> future)
    {
        EXPECT_TRUE(waitFor(future, 20000));
        future.waitForFinished();
    }

    std::int64_t addSong(const QString &chordpro)
    {
        // The ChordPro text is stored through the real repository, and the new song's id is
        // returned.
        return await(state->songsRepositoryProvider.run(
            [chordpro](SongsRepository &songs) { return songs.upsertFromChordPro(chordpro); }));
    }

    int songCount()
    {
        return await(state->songsRepositoryProvider.run(
            [](SongsRepository &songs) { return songs.countSongs(); }));
    }

    QStringList titles()
    {
        const auto rows = await(state->songsRepositoryProvider.run(
            [](SongsRepository &songs) { return songs.listSongs(SongSort::title); }));
        QStringList result;
        for (const auto &row : rows)
            result.append(row.title);
        return result;
    }

    TempDir dir;
    std::unique_ptr<AppState> state;
    ModalAnswersCheck modalAnswers;
};

} // namespace mirl::test
