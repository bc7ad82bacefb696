// Draws the library screen and the import dialogs in each theme variant into PNG files, for
// checking their look without a display: the empty library with its tour, thirty songs, the
// selection, the filter sheet, the wide layout with the side panel, the "New" chooser, and the
// import progress and summary. Usage: mirl-library-screenshots <output folder> [WIDTHxHEIGHT]
#include "exchange/import_result.h"
#include "screenshot_support.h"
#include "state/app_state.h"
#include "state/library_list_state.h"
#include "ui/importing/import_progress_dialog.h"
#include "ui/importing/import_summary_dialog.h"
#include "ui/library/create_chooser.h"
#include "ui/library/filter_panels.h"
#include "ui/library/library_screen.h"
#include "ui/library/song_list_model.h"
#include "ui/shell/home_screen.h"
#include "ui/shell/mirl_chords_app.h"
#include "ui/shell/tab_placeholder_screen.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

using mirl::screenshots::settle;

// Settles for 100 ms before grabbing, so a theme, selection or size change made just before has a
// chance to be drawn; places that must not wait call the shared save directly.
bool save(QWidget &window, const QString &path)
{
    settle(100);
    return mirl::screenshots::save(window, path);
}

// Presses Escape three times with a pause after each, so a sheet, chooser or dialog opened for a
// shot is dismissed before the next shot.
void closeOverlays()
{
    for (int i = 0; i < 3; ++i) {
        mirl::screenshots::pressEscape();
        settle(100);
    }
}

// Each row is title, artist, key and tag, in the order the sheet template below reads them.
const char *const songs[][4] = {
    { "Amazing Grace", "John Newton", "G", "hymn" },
    { "Blackbird", "The Beatles", "G", "folk" },
    { "Blowin' in the Wind", "Bob Dylan", "D", "folk" },
    { "Bridge Over Troubled Water", "Simon & Garfunkel", "Eb", "ballad" },
    { "Country Roads", "John Denver", "A", "folk" },
    { "Creep", "Radiohead", "G", "rock" },
    { "Dust in the Wind", "Kansas", "C", "ballad" },
    { "Fast Car", "Tracy Chapman", "C", "folk" },
    { "Fields of Gold", "Sting", "Bm", "ballad" },
    { "Hallelujah", "Leonard Cohen", "C", "ballad" },
    { "Heart of Gold", "Neil Young", "Em", "folk" },
    { "Hey Jude", "The Beatles", "F", "rock" },
    { "Hotel California", "Eagles", "Bm", "rock" },
    { "House of the Rising Sun", "Traditional", "Am", "folk" },
    { "Imagine", "John Lennon", "C", "ballad" },
    { "Jolene", "Dolly Parton", "C#m", "country" },
    { "Knockin' on Heaven's Door", "Bob Dylan", "G", "rock" },
    { "Let It Be", "The Beatles", "C", "ballad" },
    { "Losing My Religion", "R.E.M.", "Am", "rock" },
    { "Mrs. Robinson", "Simon & Garfunkel", "E", "folk" },
    { "No Woman, No Cry", "Bob Marley", "C", "reggae" },
    { "Redemption Song", "Bob Marley", "G", "reggae" },
    { "Ring of Fire", "Johnny Cash", "G", "country" },
    { "Scarborough Fair", "Traditional", "Am", "folk" },
    { "Stand by Me", "Ben E. King", "A", "soul" },
    { "Sweet Home Alabama", "Lynyrd Skynyrd", "D", "rock" },
    { "The Boxer", "Simon & Garfunkel", "C", "folk" },
    { "Wagon Wheel", "Old Crow Medicine Show", "A", "country" },
    { "Wonderwall", "Oasis", "F#m", "rock" },
    { "Yesterday", "The Beatles", "F", "ballad" },
};

// Fills one library step by step and saves a shot after each step; every save is folded into `ok`
// with &=, so a failed file does not stop the run but makes the result false.
bool draw(const mirl::screenshots::Request &request)
{
    const QDir &out = request.out;

    // A throw-away library and preference file: the user's own stay untouched.
    QTemporaryDir scratch;
    auto state = std::make_unique<mirl::AppState>(mirl::AppStateOptions {
        .databaseFile = scratch.filePath(u"mirl_chords.sqlite"_s),
        .preferencesFile = scratch.filePath(u"mirl_chords.ini"_s),
        .launchArgs = {},
    });
    // The progress dialog imports into a library of its own, so the screenshots of the list
    // keep their thirty songs.
    auto importState = std::make_unique<mirl::AppState>(mirl::AppStateOptions {
        .databaseFile = scratch.filePath(u"imports.sqlite"_s),
        .preferencesFile = scratch.filePath(u"imports.ini"_s),
        .launchArgs = {},
    });
    // Kept as a pointer so the steps below can reach its list model and open its sheets and
    // dialogs.
    auto *library = new mirl::LibraryScreen(*state);
    mirl::MirlChordsApp window(
        state->themeVariantProvider, state->incomingFilesProvider, library,
        new mirl::TabPlaceholderScreen(u"Playlists"_s, u"No playlists yet."_s));
    // The size given on the command line, or 720x820 when none was given.
    window.resize(request.windowSize(QSize(720, 820)));
    window.show();

    bool ok = true;
    const auto variants = mirl::screenshots::themeVariants();
    // The tour shows while the library is empty and the tour is not yet finished, so it is drawn
    // once per variant before it is finished.
    for (const auto variant : variants) {
        state->themeVariantProvider.set(variant);
        ok &= save(window,
                   out.filePath(u"library-tour-%1.png"_s.arg(mirl::themeVariantName(variant))));
    }
    // Taken once, after the tour loop, in whichever variant that loop left set.
    state->libraryTourDoneProvider.finish();
    ok &= save(window, out.filePath(u"library-empty-light.png"_s));

    // Thirty real-looking songs, a few starred.
    QStringList sheets;
    for (const auto &song : songs) {
        // `%3` appears twice, so the key also becomes the chord of the single lyric line; a "G"
        // row gives "{key: G}" and "[G]Words go here".
        sheets.append(
            u"{title: %1}\n{artist: %2}\n{key: %3}\n{meta: tag %4}\n[%3]Words go here\n"_s.arg(
                QString::fromUtf8(song[0]), QString::fromUtf8(song[1]), QString::fromUtf8(song[2]),
                QString::fromUtf8(song[3])));
    }
    // Every fourth song from the second on is starred: indexes 1, 5, 9 … 29, eight of the thirty.
    auto stored = state->songsRepositoryProvider.run([sheets](mirl::SongsRepository &repository) {
        int index = 0;
        for (const QString &sheet : sheets) {
            const auto id = repository.upsertFromChordPro(sheet);
            if (index++ % 4 == 1)
                repository.setStarred(id, true);
        }
    });
    stored.waitForFinished();
    // The songs were written straight through the repository, so the library's providers are told
    // to read them again before the list is drawn.
    mirl::invalidateLibraryProviders(*state);

    for (const auto variant : variants) {
        state->themeVariantProvider.set(variant);
        const QString name = mirl::themeVariantName(variant);
        // Restores the narrow size, since the wide-panel step of the previous variant left the
        // window at 1180x780.
        window.resize(request.windowSize(QSize(720, 820)));
        ok &= save(window, out.filePath(u"library-songs-%1.png"_s.arg(name)));

        QList<std::int64_t> shown = library->listModel()->ids();
        // Selects the second, third and fifth rows as listed; `value` gives 0 for an index past
        // the end.
        state->selectionProvider.set({ shown.value(1), shown.value(2), shown.value(4) });
        ok &= save(window, out.filePath(u"library-selection-%1.png"_s.arg(name)));
        state->selectionProvider.set({});

        // The pause lets the tag counts load; a tag is selected only when they have loaded and are
        // not empty, so the sheet shows one key and one tag chosen.
        state->selectedKeysProvider.set({ u"G"_s });
        settle(300);
        if (state->tagsWithCountsProvider.value().hasValue()
            && !state->tagsWithCountsProvider.value().value().isEmpty())
            state->selectedTagsProvider.set(
                { state->tagsWithCountsProvider.value().value().first().id });
        mirl::openFilterSheet(library, *state);
        ok &= save(window, out.filePath(u"library-filter-sheet-%1.png"_s.arg(name)));
        closeOverlays();

        // A width that gives the wide layout, where the filters open as a side panel.
        window.resize(1180, 780);
        settle(200);
        library->openFilters();
        ok &= save(window, out.filePath(u"library-wide-panel-%1.png"_s.arg(name)));
        // The second call follows the shot, and the filters are then cleared, so the next steps
        // start from an unfiltered list.
        library->openFilters();
        mirl::clearAllFilters(*state);

        window.resize(request.windowSize(QSize(720, 820)));
        mirl::showCreateChooser(library);
        ok &= save(window, out.filePath(u"library-new-%1.png"_s.arg(name)));
        closeOverlays();

        // 400 small files per variant, named with the variant, so each variant imports files of
        // its own into the separate import library.
        mirl::ImportSources sources;
        for (int i = 0; i < 400; ++i) {
            const QString path = scratch.filePath(u"import/%1 song %2.cho"_s.arg(name).arg(i));
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write(u"{title: %1 song %2}\n[C]la\n"_s.arg(name).arg(i).toUtf8());
            sources.append(std::make_shared<mirl::FileImportSource>(path));
        }
        // Events are pumped in 5 ms slices until 120 results are in, the import ends or no dialog
        // is found, so the progress shot shows an import part way through.
        auto progress = mirl::ImportProgressDialog::run(library, *importState, sources);
        auto *dialog = window.findChild<mirl::ImportProgressDialog *>();
        while (dialog && !progress.isFinished() && dialog->results().size() < 120)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        // Grabbed at once, without the pause of the local save, so the import does not run further
        // before the shot.
        ok &= mirl::screenshots::save(window.grab(),
                                      out.filePath(u"import-progress-%1.png"_s.arg(name)));
        // The import must end before the summary is shown, or both dialogs would be open at once.
        while (!progress.isFinished())
            settle(50);

        // These paths are only named, never read: the summary gets hand-built results, three
        // imported, one skipped and one failed, to show each kind of row.
        const auto bad = std::make_shared<mirl::FileImportSource>(u"/music/broken.cho"_s);
        const auto big = std::make_shared<mirl::FileImportSource>(u"/music/scan.pdf"_s);
        QList<mirl::ImportResult> results;
        for (int i = 0; i < 3; ++i)
            results.append(mirl::ImportResult::imported(*sources.at(i), i + 1));
        results.append(mirl::ImportResult::skipped(*big, u"unsupported file type"_s));
        results.append(mirl::ImportResult::failed(*bad, u"not valid UTF-8 text"_s));
        mirl::ImportSummaryDialog::show(library, results);
        ok &= save(window, out.filePath(u"import-summary-%1.png"_s.arg(name)));
        closeOverlays();
    }
    window.close();
    // The app states are released after the window is closed and while the scratch folder holding
    // their files still exists.
    state.reset();
    importState.reset();
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    return mirl::screenshots::run(argc, argv, "mirl-library-screenshots", draw);
}
