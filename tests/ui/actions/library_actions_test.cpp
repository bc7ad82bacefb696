/*
 * Tests the library actions: the texts their messages are built from, exporting songs into a
 * picked folder, deleting after a confirmation, and sharing. No dialog is clicked. Each modal
 * question is answered ahead of time with ModalAnswers::answerNext, so the answer must be queued
 * before the action that asks it. Every action returns a future, and the fixture's await waits on
 * it and reads its value.
 */
#include "settings/settings_test_fixture.h"
#include "ui/actions/action_texts.h"
#include "ui/actions/library_actions.h"
#include "ui/navigation/modal_overlay.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

// Each pair holds a text the helper produced and the text expected. With no songs exported and no
// failures, exportedSong falls back to a bare "Export failed". With its third argument true,
// exportedPlaylists is expected to list the 4 exported and 2 failed but not the 1 skipped. With
// false it names the playlist count instead: singular for 1, plural for 3.
TEST(ActionTextsTest, MessagesFollowTheCountsAndWhatWasActedOn)
{
    ExportResult oneWritten;
    oneWritten.exported = 1;
    ExportResult oneFailed;
    oneFailed.failed = { u"Song: disk is full"_s };
    ExportResult mixed;
    mixed.exported = 4;
    mixed.skipped = { u"song 9 no longer exists"_s };
    mixed.failed = { u"A: x"_s, u"B: y"_s };
    const QString folder = QDir::tempPath();

    const std::pair<QString, QString> cases[] = {
        { action_texts::addedToPlaylist(1, u"Rehearsal"_s), u"Added to \"Rehearsal\""_s },
        { action_texts::addedToPlaylist(3, std::nullopt), u"Added 3 songs to playlist"_s },
        { action_texts::exported(4, 1, 2), u"Exported 4 songs; skipped 1; 2 failed"_s },
        { action_texts::deleteTitle(1), u"Delete this song?"_s },
        { action_texts::deleteTitle(3), u"Delete 3 songs?"_s },
        { action_texts::exportedSong(oneWritten, folder),
          u"Exported to "_s + QDir::toNativeSeparators(folder) },
        { action_texts::exportedSong(oneFailed, folder), u"Export failed: Song: disk is full"_s },
        { action_texts::exportedSong(ExportResult {}, folder), u"Export failed"_s },
        { action_texts::exportedPlaylists(mixed, 1, true), u"Exported 4 songs; 2 failed"_s },
        { action_texts::exportedPlaylists(mixed, 1, false),
          u"Exported 4 songs across 1 playlist"_s },
        { action_texts::exportedPlaylists(mixed, 3, false),
          u"Exported 4 songs across 3 playlists"_s },
        { action_texts::shareSubject(1), u"Song"_s },
        { action_texts::shareSubject(2), u"2 songs"_s },
        { action_texts::playlistsShareName(1, u"Gig"_s), u"Gig"_s },
        { action_texts::playlistsShareName(1, std::nullopt), u"Playlist"_s },
        { action_texts::playlistsShareName(2, std::nullopt), u"2 playlists"_s },
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(text, expected);
}

class LibraryActionsTest : public test::SettingsTestFixture
{
protected:
    void SetUp() override
    {
        SettingsTestFixture::SetUp();
        // Two songs are stored before each test, so counts start at 2. Their ids are kept for the
        // actions.
        grace = addSong(u"{title: Amazing Grace}\n[G]Amazing grace"_s);
        river = addSong(u"{title: River}\n[D]Down to the river"_s);
    }

    // From here on the library file can be read but not written.
    void makeReadOnly()
    {
        state.appDatabaseProvider
            .run([](Library &library) {
                library.database.connection().execute("PRAGMA query_only = ON");
            })
            .waitForFinished();
    }

    int songCount()
    {
        return onSongs([](SongsRepository &songs) { return songs.countSongs(); });
    }

    template<typename T> T await(QFuture<T> future)
    {
        EXPECT_TRUE(test::waitFor(future));
        // A future that finished without a result gives T{} instead of a call to result(). For
        // bool this reads as false, as for a cancelled picker.
        return future.resultCount() > 0 ? future.result() : T {};
    }

    std::int64_t grace = 0;
    std::int64_t river = 0;
};

TEST_F(LibraryActionsTest, ExportWritesTheSongsIntoTheChosenFolderAndSaysSo)
{
    const QString folder = dir.filePath(u"out"_s);
    ModalAnswers::answerNext(ModalQuestion::folder, folder);
    // Two songs exported as a selection: the message gives the count, and each file is named after
    // the song's title with a .chordpro ending.
    EXPECT_TRUE(await(exportSongs(&window, state, { river, grace }, ActionScope::selection)));
    EXPECT_EQ(message(), u"Exported 2 songs"_s);
    EXPECT_TRUE(QFileInfo::exists(folder + u"/River.chordpro"_s));
    EXPECT_TRUE(QFileInfo::exists(folder + u"/Amazing Grace.chordpro"_s));

    const QString single = dir.filePath(u"one"_s);
    ModalAnswers::answerNext(ModalQuestion::folder, single);
    // A single song in the shown scope makes the message name the folder instead of a count.
    EXPECT_TRUE(await(exportSongs(&window, state, { grace }, ActionScope::shown)));
    EXPECT_EQ(message(), u"Exported to "_s + QDir::toNativeSeparators(single));

    // A cancelled folder picker does nothing and says nothing.
    TransientMessage::of(&window)->hide();
    // An empty folder answer stands for a cancelled picker. The earlier message was hidden first,
    // so the empty check shows that the cancel put up none.
    ModalAnswers::answerNext(ModalQuestion::folder, QString());
    EXPECT_FALSE(await(exportSongs(&window, state, { grace }, ActionScope::selection)));
    EXPECT_EQ(message(), QString());
}

TEST_F(LibraryActionsTest, DeleteAsksFirstAndAFailedDeleteSaysWhy)
{
    // Counts the calls to the callback, which runs once the user has confirmed.
    int confirmed = 0;
    const auto onConfirmed = [&] { ++confirmed; };

    ModalAnswers::answerNext(ModalQuestion::confirmation, false);
    // Declined: the callback never runs and both songs stay.
    EXPECT_FALSE(await(deleteSongs(&window, state, { grace }, onConfirmed)));
    EXPECT_EQ(confirmed, 0);
    EXPECT_EQ(songCount(), 2);

    makeReadOnly();
    ModalAnswers::answerNext(ModalQuestion::confirmation, true);
    // The confirmation is accepted, so the callback runs once before the write is refused. The
    // message carries SQLite's error text, and no song is removed.
    EXPECT_FALSE(await(deleteSongs(&window, state, { grace, river }, onConfirmed)));
    EXPECT_EQ(confirmed, 1) << "the rows were hidden before the delete";
    EXPECT_EQ(message(), u"Delete failed: attempt to write a readonly database"_s);
    EXPECT_EQ(songCount(), 2);
}

TEST_F(LibraryActionsTest, DeleteRemovesTheSongs)
{
    ModalAnswers::answerNext(ModalQuestion::confirmation, true);
    // Without a callback argument the delete still confirms first, then removes the one song.
    EXPECT_TRUE(await(deleteSongs(&window, state, { grace })));
    EXPECT_EQ(songCount(), 1);
}

TEST_F(LibraryActionsTest, ShareOfTheShownSongTakesItsTitleAsSubject)
{
    // Sharing the one shown song uses its title, not the generic "Song", as the sheet's subject.
    EXPECT_TRUE(await(shareSongs(&window, state, { river }, ActionScope::shown)));
    auto *sheet = window.findChild<ModalOverlay *>(u"shareDialog"_s);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(test::child<QLabel>(sheet, u"shareSubject"_s)->text(), u"River"_s);
    // Finishing the sheet closes it, so it does not stay open past the test.
    sheet->finish(QVariant());
}

} // namespace
} // namespace mirl
