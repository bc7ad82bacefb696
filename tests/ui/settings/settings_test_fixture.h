#pragma once

#include "state/app_state.h"
#include "support/temp_dir.h"
#include "ui/dialogs/modal_answers.h"
#include "ui/widgets/transient_message.h"
#include "ui_test_helpers.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <chrono>
#include <type_traits>

namespace mirl::test {

// A shown window over a library of its own in a temporary folder, with modal answers cleared
// and transient messages that stay until replaced.
class SettingsTestFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(700, 600);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        TransientMessage::of(&window)->setDuration(std::chrono::minutes(5));
    }

    void TearDown() override { expectModalAnswersUsed(); }

    // The message showing in the window, or empty.
    QString message()
    {
        TransientMessage *shown = TransientMessage::of(&window);
        return shown->isShowing() ? shown->text() : QString();
    }

    // Runs `work` on the library worker and waits for it (its result, or void).
    template<typename Work> auto onSongs(Work work)
    {
        return settle(state.songsRepositoryProvider.run(std::move(work)));
    }
    template<typename Work> auto onPlaylists(Work work)
    {
        return settle(state.playlistsRepositoryProvider.run(std::move(work)));
    }
    template<typename T> static T settle(QFuture<T> future)
    {
        if constexpr (std::is_void_v<T>)
            future.waitForFinished();
        else
            return future.result();
    }

    std::int64_t addSong(const QString &chordpro)
    {
        return onSongs(
            [chordpro](SongsRepository &songs) { return songs.upsertFromChordPro(chordpro); });
    }

    TempDir dir;
    AppState state { AppStateOptions {
        .databaseFile = dir.filePath(QStringLiteral("data/mirl_chords.sqlite")),
        .preferencesFile = dir.filePath(QStringLiteral("data/mirl_chords.ini")),
        .launchArgs = {},
    } };
    QWidget window;
};

} // namespace mirl::test
