// The editor on a long song (2,000 lines): colouring the whole text, colouring after one
// keystroke, a keystroke through the whole screen, and the preview's parse and layout.
#include "domain/chordpro_parser.h"
#include "exchange/embedded_fonts.h"
#include "song_corpus.h"
#include "state/app_state.h"
#include "ui/editor/chordpro_editing_controller.h"
#include "ui/editor/editor_screen.h"
#include "ui/editor/editor_texts.h"
#include "ui/editor/song_autosave.h"
#include "ui/editor/song_text_edit.h"
#include "ui/reading/song_layout.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

constexpr int songLines = 2000;

// Songs of the corpus one after another, cut at 2,000 lines, behind one title.
QString longSong()
{
    QStringList lines { u"{title: Long song}"_s };
    for (int index = 0; lines.size() < songLines; ++index)
        lines += bench::chordProSong(index).split(u'\n');
    return lines.mid(0, songLines).join(u'\n');
}

// A caret in the middle of a lyric line in the middle of the song.
int middlePosition(const QTextDocument &document)
{
    QTextBlock block = document.findBlockByNumber(songLines / 2);
    while (block.isValid() && (block.text().startsWith(u'{') || block.text().size() < 4))
        block = block.next();
    return block.position() + static_cast<int>(block.text().size() / 2);
}

void BM_ColourWholeSong(benchmark::State &state)
{
    QPlainTextEdit editor;
    ChordProEditingController controller(editor.document(), MirlPalette::light());
    editor.setPlainText(longSong());
    for (auto _ : state)
        controller.rehighlight();
    state.SetItemsProcessed(state.iterations() * songLines);
}
BENCHMARK(BM_ColourWholeSong)->Unit(benchmark::kMillisecond)->UseRealTime();

// One character typed and one deleted per iteration: two keystrokes.
void BM_ColourAfterKeystroke(benchmark::State &state)
{
    QPlainTextEdit editor;
    ChordProEditingController controller(editor.document(), MirlPalette::light());
    editor.setPlainText(longSong());
    controller.rehighlight();
    QTextCursor cursor(editor.document());
    cursor.setPosition(middlePosition(*editor.document()));
    const QString typed = state.range(0) ? u"]"_s : u"a"_s;
    for (auto _ : state) {
        cursor.insertText(typed);
        cursor.deletePreviousChar();
    }
    state.SetItemsProcessed(state.iterations() * 2);
    state.SetLabel(state.range(0) ? "a bracket" : "a letter");
}
BENCHMARK(BM_ColourAfterKeystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A key pressed in the shown editor screen and the frame after it (colouring, the screen's
// change handling, the field's line-height check and the repaint); the preview waits for its own
// timer and is measured below.
void BM_KeystrokeInEditorScreen(benchmark::State &state)
{
    QTemporaryDir dir;
    AppState appState(AppStateOptions { .databaseFile = dir.filePath(u"library.sqlite"_s),
                                        .preferencesFile = dir.filePath(u"prefs.ini"_s),
                                        .launchArgs = {} });
    EditorScreen screen(appState, std::nullopt);
    screen.resize(1200, 800);
    screen.show();
    screen.autosave().timer().setInterval(60 * 60 * 1000);
    screen.previewTimer().setInterval(60 * 60 * 1000);
    screen.editor()->setSongText(longSong());
    QTextCursor cursor(screen.editor()->document());
    cursor.setPosition(middlePosition(*screen.editor()->document()));
    screen.editor()->setTextCursor(cursor);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        QTest::keyClick(screen.editor(), Qt::Key_A);
        QTest::keyClick(screen.editor(), Qt::Key_Backspace);
        QCoreApplication::processEvents(); // the field's own follow-up of an edit
        screen.editor()->viewport()->repaint();
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_KeystrokeInEditorScreen)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ParseAndLayOutPreview(benchmark::State &state)
{
    const QString text = longSong();
    SongLayoutOptions options;
    options.width = 560;
    qreal height = 0;
    for (auto _ : state) {
        const std::optional<Song> song
            = editor_texts::tryParse(editor_texts::preprocess(text), EditorFormat::chordpro);
        const SongLayout layout = SongLayout::compute(*song, options);
        height = layout.height();
        benchmark::DoNotOptimize(height);
    }
    state.SetItemsProcessed(state.iterations() * songLines);
    state.counters["height px"] = height;
}
BENCHMARK(BM_ParseAndLayOutPreview)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace mirl

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    mirl::registerEmbeddedFonts();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
