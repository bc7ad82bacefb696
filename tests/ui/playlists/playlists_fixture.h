#pragma once

#include "../ui_test_helpers.h"
#include "data/library.h"
#include "state/app_state.h"
#include "support/temp_dir.h"
#include "ui/dialogs/modal_answers.h"
#include "ui/lists/gesture_list_view.h"
#include "ui/navigation/modal_overlay.h"
#include "ui/navigation/navigator.h"
#include "ui/widgets/transient_message.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <ostream>
#include <type_traits>

// Failures name texts as texts.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace mirl::test {

using namespace Qt::StringLiterals;

// A window over a library in a temporary folder, with a route stack whose root a test
// chooses, and the helpers that drive painted rows with real mouse events.
class PlaylistsFixture : public ::testing::Test
{
protected:
    PlaylistsFixture()
    {
        window.resize(700, 800);
        new QVBoxLayout(&window);
        window.layout()->setContentsMargins(0, 0, 0, 0);
    }

    // Shows `root` as the first route of the window.
    template<typename Screen> Screen *showRoot(Screen *root)
    {
        navigator = new Navigator(root, &window);
        window.layout()->addWidget(navigator);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return root;
    }

    template<typename Work> auto onPlaylists(Work work)
    {
        using Result = std::invoke_result_t<Work &, PlaylistsRepository &>;
        auto done = state.playlistsRepositoryProvider.run(std::move(work));
        if constexpr (std::is_void_v<Result>)
            done.waitForFinished();
        else
            return done.result();
    }

    std::int64_t addSong(const QString &title, const QString &extra = {})
    {
        const QString source = u"{title: "_s + title + u"}\n"_s + extra + u"[C]la la\n"_s;
        return state.songsRepositoryProvider
            .run([source](SongsRepository &songs) { return songs.upsertFromChordPro(source); })
            .result();
    }

    std::int64_t addPlaylist(const QString &name, const QList<std::int64_t> &songIds = {})
    {
        return onPlaylists([name, songIds](PlaylistsRepository &playlists) {
            const std::int64_t id = playlists.createPlaylist(name);
            playlists.replacePlaylistContents(id, songIds);
            return id;
        });
    }

    // Makes every later write of `table` fail, as a full disk would.
    void failWritesTo(const char *table)
    {
        const QByteArray sql = QByteArray("CREATE TEMP TRIGGER refuse_") + table
            + " BEFORE UPDATE ON " + table
            + " BEGIN SELECT RAISE(ABORT, 'disk is full'); END; "
              "CREATE TEMP TRIGGER refuse_insert_"
            + table + " BEFORE INSERT ON " + table
            + " BEGIN SELECT RAISE(ABORT, 'disk is full'); END;";
        state.appDatabaseProvider
            .run(
                [sql](Library &library) { library.database.connection().execute(sql.constData()); })
            .waitForFinished();
    }

    QList<std::int64_t> storedSongIds(std::int64_t playlistId)
    {
        QList<std::int64_t> ids;
        for (const SongRow &row : onPlaylists([playlistId](PlaylistsRepository &playlists) {
                 return playlists.getPlaylistSongs(playlistId);
             }))
            ids.append(row.id);
        return ids;
    }

    // The centre of a part of row `row`: x picks the spot (the handle at 20, the body in the
    // middle).
    static QPoint rowPoint(GestureListView *view, int row, int x)
    {
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        return { x < 0 ? rect.center().x() : x, rect.center().y() };
    }

    // Presses at `from`, moves in a few steps to `to` and releases there.
    static void dragAlong(QWidget *viewport, QPoint from, QPoint to)
    {
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        constexpr int steps = 6;
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(viewport, from + (to - from) * i / steps);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    }

    static void click(GestureListView *view, int row, int x = -1)
    {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rowPoint(view, row, x));
    }

    // The open layer of that name (closed ones linger until their deferred deletion).
    ModalOverlay *openLayer(const QString &name)
    {
        const auto all = window.findChildren<ModalOverlay *>(name);
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            if ((*it)->isVisible())
                return *it;
        }
        return nullptr;
    }

    QString message() { return TransientMessage::of(&window)->text(); }

    TempDir dir;
    AppState state { AppStateOptions { .databaseFile = dir.filePath(u"mirl_chords.sqlite"_s),
                                       .preferencesFile = dir.filePath(u"mirl_chords.ini"_s),
                                       .launchArgs = {} } };
    QWidget window;
    Navigator *navigator = nullptr;
    ModalAnswersCheck modalAnswers;
};

} // namespace mirl::test
