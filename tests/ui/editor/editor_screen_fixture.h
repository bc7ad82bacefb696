#pragma once

#include "data/library.h"
#include "state/app_state.h"
#include "support/temp_dir.h"
#include "ui/editor/editor_screen.h"
#include "ui/editor/song_autosave.h"
#include "ui/editor/song_text_edit.h"
#include "ui/navigation/close_guard.h"
#include "ui/navigation/navigator.h"
#include "ui/routes/editor_route.h"
#include "ui/theme/mirl_palette.h"
#include "ui/ui_test_helpers.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include <memory>

namespace mirl::test {

// A window that asks its screens before it closes, as the application's window does.
class GuardedWindow : public QWidget
{
protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (closeGuardsAllow(this))
            event->accept();
        else
            event->ignore();
    }
};

// A real library in a temporary folder and a window with one route stack, in which the
// editor opens as it does from the library or the reading screen.
class EditorScreenFixture : public ::testing::Test
{
protected:
    EditorScreenFixture()
        : state(std::make_unique<AppState>(
            AppStateOptions { .databaseFile = dir.filePath(QStringLiteral("library.sqlite")),
                              .preferencesFile = dir.filePath(QStringLiteral("preferences.ini")),
                              .launchArgs = {} })),
          window(std::make_unique<GuardedWindow>())
    {
        root = new QWidget();
        navigator = new Navigator(root, window.get());
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(navigator);
        MirlPalette::attachTo(window.get(), MirlPalette::light());
        window->resize(1000, 700);
        window->show();
    }

    ~EditorScreenFixture() override
    {
        window.reset(); // the editor's last save goes to the worker before the state ends
    }

    // Opens the editor and waits until its song is loaded; saves wait `saveDelayMs`.
    EditorScreen *openEditor(std::optional<std::int64_t> songId = {}, int saveDelayMs = 10)
    {
        openEditorScreen(root, *state, songId);
        auto *screen = qobject_cast<EditorScreen *>(navigator->top());
        EXPECT_NE(screen, nullptr);
        screen->autosave().timer().setInterval(saveDelayMs);
        EXPECT_TRUE(waitUntil([screen] { return screen->isReady(); }));
        return screen;
    }

    template<typename Work> auto onWorker(Work work)
    {
        auto future = state->appDatabaseProvider.run(std::move(work));
        EXPECT_TRUE(waitFor(future));
        using Result = std::invoke_result_t<Work &, Library &>;
        if constexpr (std::is_void_v<Result>)
            future.waitForFinished();
        else
            return future.result();
    }

    std::int64_t addSong(const QString &chordpro)
    {
        return onWorker(
            [chordpro](Library &library) { return library.songs.upsertFromChordPro(chordpro); });
    }

    std::optional<SongRow> row(std::int64_t id)
    {
        return onWorker([id](Library &library) { return library.songs.getById(id); });
    }

    std::int64_t songCount()
    {
        return onWorker([](Library &library) {
            return library.database.connection()
                .queryInt64(u"SELECT COUNT(*) FROM songs")
                .value_or(0);
        });
    }

    // Types `text` into the editor key by key, Return for each line feed.
    static void type(QTextEdit *editor, const QString &text)
    {
        const QStringList lines = text.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(editor, Qt::Key_Return);
            QTest::keyClicks(editor, lines.at(i));
        }
    }

    // Replaces the whole text by typing: select all, then the keys of `text`.
    static void retype(QTextEdit *editor, const QString &text)
    {
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Delete);
        type(editor, text);
    }

    static bool waitForStatus(EditorScreen *screen, SaveStatus status)
    {
        return waitUntil([screen, status] { return screen->autosave().status() == status; });
    }

    TempDir dir;
    std::unique_ptr<AppState> state;
    std::unique_ptr<QWidget> window;
    Navigator *navigator = nullptr;
    QWidget *root = nullptr;
    ModalAnswersCheck modalAnswers;
};

} // namespace mirl::test
