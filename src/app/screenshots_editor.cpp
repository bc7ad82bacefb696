/*
 * Opens the editor in the window's library tab on a song stored in a throw-away database and saves
 * two pictures of it, then saves a third of an empty new-song editor. The song is stored through
 * the repository provider's run(...).result(), which waits for the new id. The editor is then
 * opened from the navigator's top page, found again as the new top, and popped after its pictures
 * so the tab returns to where it was.
 */
#include "screenshots_editor.h"

#include "screenshot_support.h"

#include "data/library_worker.h"
#include "state/app_state.h"
#include "ui/editor/editor_screen.h"
#include "ui/editor/song_text_edit.h"
#include "ui/navigation/navigator.h"
#include "ui/routes/editor_route.h"
#include "ui/shell/home_screen.h"
#include "ui/shell/mirl_chords_app.h"

#include <QAbstractButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>

using namespace Qt::StringLiterals;

namespace mirl {

bool saveEditorScreenshots(MirlChordsApp &window, const QDir &out, const QString &variant)
{
    QTemporaryDir scratch;
    // The database and preferences live in the scratch folder and go away with it when this
    // function returns.
    AppState state(AppStateOptions { .databaseFile = scratch.filePath(u"library.sqlite"_s),
                                     .preferencesFile = scratch.filePath(u"prefs.ini"_s),
                                     .launchArgs = {} });
    const std::int64_t id
        = state.songsRepositoryProvider
              .run([](SongsRepository &songs) {
                  return songs.upsertFromChordPro(
                      u"{title: Harbour Lights}\n{artist: The Quiet Tide}\n{key: G}\n\n"
                      u"[Verse 1]\nThe [G]lamps along the [C]harbour wall\n"
                      u"Are [Em]burning [D]low to[G]night,\n{c: Gently}\n\n[Chorus]\n"
                      u"Oh [C]carry me [G]over the [D]water\n"_s);
              })
              .result();

    Navigator *navigator = window.home()->navigator(HomeScreen::libraryTab);
    window.home()->selectTab(HomeScreen::libraryTab);
    bool ok = true;

    openEditorScreen(navigator->top(), state, id);
    screenshots::settle();
    // If the top page is not an EditorScreen, both editor pictures are skipped and the result
    // becomes false.
    if (auto *editor = qobject_cast<EditorScreen *>(navigator->top())) {
        // The caret at the end of the second verse line, where the user would be typing.
        SongTextEdit *text = editor->editor();
        // Blocks count from zero: 0 title, 1 artist, 2 key, 3 empty line, 4 [Verse 1], 5 the first
        // verse line, so block 6 is the second verse line.
        QTextCursor caret(text->document()->findBlockByNumber(6));
        caret.movePosition(QTextCursor::EndOfBlock);
        text->setTextCursor(caret);
        text->setFocus();
        ok &= screenshots::save(window, out.filePath(u"editor-%1.png"_s.arg(variant)));

        // The preview in numbers, with the diagrams of the shapes typed.
        for (const QString &button : { u"previewDiagramsButton"_s, u"previewChordsAsNumbers"_s })
            if (auto *control = editor->findChild<QAbstractButton *>(button))
                control->click();
        screenshots::settle();
        ok &= screenshots::save(window, out.filePath(u"editor-numbers-%1.png"_s.arg(variant)));
    } else {
        ok = false;
    }
    navigator->pop();

    // std::nullopt opens the template for a new song. save settles before grabbing, so no separate
    // settle is needed here.
    openEditorScreen(navigator->top(), state, std::nullopt);
    ok &= screenshots::save(window, out.filePath(u"editor-new-%1.png"_s.arg(variant)));
    navigator->pop();
    // This lets the pop finish before the caller draws its next piece.
    screenshots::settle();
    return ok;
}

} // namespace mirl
