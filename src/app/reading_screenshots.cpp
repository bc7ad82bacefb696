// Draws the song screen with a real song into PNG files, for checking the look without a
// display: each theme variant in the four width classes, the reading sheet, full screen and
// the pace meter. Usage: mirl-reading-screenshots <output folder>
//
// With "--song FILE" it draws that ChordPro file instead ("--numbers" or "--roman" show its
// chords as degrees, "--transpose N" moves them by N semitones): the song screen fitted to the
// window size given (1400x900 when none) into
// "<name>-<W>x<H>.png", and its print-out into
// "<name>.pdf", both in the output folder.
#include "domain/log_categories.h"
#include "exchange/pdf_document.h"
#include "screenshot_support.h"
#include "state/app_state.h"
#include "ui/diagrams/chord_diagram_popup.h"
#include "ui/diagrams/chord_diagram_strip.h"
#include "ui/navigation/navigator.h"
#include "ui/reading/auto_fit_song_view.h"
#include "ui/reading/auto_scroll_button.h"
#include "ui/reading/page_scroll.h"
#include "ui/reading/reading_content.h"
#include "ui/reading/reading_controls.h"
#include "ui/reading/reading_sheet.h"
#include "ui/reading/song_detail_screen.h"
#include "ui/reading/song_view.h"
#include "ui/routes/song_route.h"
#include "ui/shell/home_screen.h"
#include "ui/shell/mirl_chords_app.h"
#include "ui/shell/tab_placeholder_screen.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdlib>
#include <string_view>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Holds metadata, a capo, a chord definition, section labels, chord-only lines, three kinds of
// comment, a tab block and the slash chord D/F# that the popup shots use.
const QString sampleSong = uR"({title: Harbour Lights}
{artist: The Quiet Tide}
{key: G}
{capo: 2}
{define: Am base-fret 5 frets 1 3 3 1 1 1 fingers 1 3 4 1 1 1}

[Intro]
[G] | [C] | [G] | [D] (x2)

[Verse 1]
The [G]lamps along the [C]harbour wall
Are [Em]burning [D]low to[G]night,
And [G]every boat that [C]comes ashore
Brings [Am]home a [D/F#]weary [G]light.

{c: Gently, let it breathe}

[Chorus]
Oh [C]carry me [G]over the [D]water,
[Em]Carry me [C]home a[D]gain,
The [C]tide will [G]turn and the [D]morning [Em]burn
Like a [C]lantern [D]in the [G]rain.

{ci: Fingerpicked riff}
e|-------3-----3---|
B|-----0-----0-----|
G|---0-----0-------|
D|-----------------|
A|-----------------|
E|-3---------------|

[Verse 2]
The [G]nets are hung, the [C]ropes are coiled,
The [Em]gulls have [D]gone to [G]sleep,
And [G]all the songs the [C]sailors sang
Are [Am]settled [D]in the [G]deep.

{cb: Repeat chorus twice}
[Outro]
[G] [C] [G] [D] [G] x2
)"_s;

// With 300 ms as the default, so bare calls wait 300 ms.
void settle(int milliseconds = 300)
{
    mirl::screenshots::settle(milliseconds);
}

using mirl::screenshots::save;

// The window with any open popup (the reading sheet) drawn where it sits.
QPixmap grabWithPopups(QWidget &window)
{
    // A plain grab misses separate top-level windows, so each visible top-level passing the
    // popup-flag test is painted over it at its offset from the window; any part outside the
    // window is cut off.
    QPixmap shot = window.grab();
    QPainter painter(&shot);
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top != &window && top->isVisible() && (top->windowFlags() & Qt::Popup))
            painter.drawPixmap(top->mapToGlobal(QPoint(0, 0)) - window.mapToGlobal(QPoint(0, 0)),
                               top->grab());
    }
    return shot;
}

// Clicks the first chord named `name` on the sheet shown; false when there is none.
bool clickChord(mirl::SongDetailScreen &screen, const QString &name)
{
    // While auto-fit is on, the sheet is drawn by the fit view's inner SongView, so that is the
    // one whose layout and events matter.
    mirl::SongView *view = screen.isFitting() ? screen.content()->fitView()->songView()
                                              : screen.content()->songView();
    // Chords are matched as accent-role text runs with exactly this text; the first match is
    // clicked at its centre.
    for (const auto &run : view->currentLayout().textRuns()) {
        if (run.role != mirl::MirlPalette::Role::accent || run.text != name)
            continue;
        const QPointF at = run.bounds.center();
        for (auto type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
            // The release carries no pressed buttons, as the button state after a release would.
            QMouseEvent click(type, at, view->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(view, &click);
        }
        return true;
    }
    return false;
}

// A clicked chord's popup at each of its positions, stepped with the popup's arrow, and a slash
// chord under a capo: with the capo three frets above the sheet's, D/F# is played as B/D#.
bool drawPopupPositions(QWidget &window, mirl::SongDetailScreen &screen, const QDir &out)
{
    // The popup is found by its object name; when the click opened none, the shots are skipped and
    // false is returned.
    bool ok = clickChord(screen, u"Em"_s);
    settle();
    auto *popup = window.findChild<mirl::ChordDiagramPopup *>(u"chordDiagramPopup"_s);
    if (!popup || !popup->isVisible())
        return false;
    // At most four positions, fewer when the chord has fewer; each step saves a shot and then
    // presses the popup's next arrow.
    for (int position = 1; position <= std::min(4, popup->positionCount()); ++position) {
        ok &= save(grabWithPopups(window),
                   out.filePath(u"song-diagram-popup-position-%1.png"_s.arg(position)));
        const QPointF arrow = popup->nextArrow().center();
        QMouseEvent press(QEvent::MouseButtonPress, arrow, popup->mapToGlobal(arrow),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(popup, &press);
        settle();
    }
    // Three frets up moves each name down three semitones: D becomes B and F# becomes D#, so the
    // sheet now shows B/D#. The capo is set back afterwards.
    const int capo = screen.capo();
    screen.setCapo(capo + 3);
    settle();
    ok &= clickChord(screen, u"B/D#"_s);
    settle();
    ok &= save(grabWithPopups(window), out.filePath(u"song-diagram-popup-slash-capo.png"_s));
    screen.setCapo(capo);
    settle();
    return ok;
}

// The strip of chord diagrams for each instrument, the popup of a chord and the print-out with
// the diagrams under the title.
bool drawDiagrams(QWidget &window, mirl::SongDetailScreen &screen, mirl::AppState &state,
                  std::int64_t songId, const QDir &out)
{
    bool ok = true;
    // Diagrams are switched on only when hidden, so the strip is shown for the shots below.
    window.resize(1000, 760);
    if (!screen.chordDiagramsShown())
        screen.toggleChordDiagrams();
    mirl::ChordDiagramStrip *strip = screen.findChild<mirl::ChordDiagramStrip *>();
    for (auto instrument :
         { mirl::Instrument::guitar, mirl::Instrument::ukulele, mirl::Instrument::piano }) {
        strip->setInstrument(instrument);
        settle();
        ok &= save(window.grab(),
                   out.filePath(
                       u"song-diagrams-%1.png"_s.arg(mirl::instrumentLabel(instrument).toLower())));
    }
    // Two shots in dark, piano and then guitar, before going back to light for the rest.
    state.themeVariantProvider.set(mirl::MirlThemeVariant::dark);
    settle();
    ok &= save(window.grab(), out.filePath(u"song-diagrams-piano-dark.png"_s));
    strip->setInstrument(mirl::Instrument::guitar);
    settle();
    ok &= save(window.grab(), out.filePath(u"song-diagrams-guitar-dark.png"_s));
    state.themeVariantProvider.set(mirl::MirlThemeVariant::light);
    settle();
    // A mouse move, not a click, over the first Em, so this shot shows the popup opened by
    // hovering.
    mirl::SongView *view = screen.isFitting() ? screen.content()->fitView()->songView()
                                              : screen.content()->songView();
    for (const auto &run : view->currentLayout().textRuns()) {
        if (run.role != mirl::MirlPalette::Role::accent || run.text != u"Em"_s)
            continue;
        const QPointF at = run.bounds.center();
        QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(view, &move);
        break;
    }
    settle();
    ok &= save(grabWithPopups(window), out.filePath(u"song-diagram-popup.png"_s));
    ok &= drawPopupPositions(window, screen, out);

    // The stored row feeds the print-out; with no row the chain stops before the PDF file is
    // opened, and a negative write result counts as a failure.
    auto row = state.songsRepositoryProvider.run(
        [songId](mirl::SongsRepository &songs) { return songs.getById(songId); });
    row.waitForFinished();
    QFile pdf(out.filePath(u"song-diagrams.pdf"_s));
    ok &= row.result() && pdf.open(QIODevice::WriteOnly)
        && pdf.write(mirl::buildSongsPdf({ *row.result() }, std::nullopt, mirl::Instrument::guitar))
            >= 0
        && pdf.flush();
    // Switches the diagrams off again, since they were shown from the top of this function on.
    screen.toggleChordDiagrams();
    return ok;
}

bool draw(const mirl::screenshots::Request &request)
{
    const QDir &out = request.out;

    // A throw-away library and preference file: the user's own stay untouched.
    QTemporaryDir scratch;
    mirl::AppStateOptions options;
    options.databaseFile = scratch.filePath(u"library.sqlite"_s);
    options.preferencesFile = scratch.filePath(u"prefs.ini"_s);
    mirl::AppState state(options);
    // The capo and star are set through the repository after the import; the id is returned so the
    // song screen can be opened on it.
    auto stored = state.songsRepositoryProvider.run([](mirl::SongsRepository &songs) {
        const std::int64_t id = songs.upsertFromChordPro(sampleSong);
        songs.setCapo(id, 2);
        songs.setStarred(id, true);
        return id;
    });
    stored.waitForFinished();
    const std::int64_t songId = stored.result();

    mirl::MirlChordsApp window(
        state.themeVariantProvider, state.incomingFilesProvider,
        new mirl::TabPlaceholderScreen(u"Library"_s, u"No songs yet."_s),
        new mirl::TabPlaceholderScreen(u"Playlists"_s, u"No playlists yet."_s));
    window.resize(1280, 800);
    window.show();
    mirl::Navigator *navigator = window.home()->navigator(mirl::HomeScreen::libraryTab);
    mirl::openSongScreen(navigator->root(), state, songId, std::nullopt, { songId, songId + 1 });
    settle(600);
    // The pushed screen must be a song screen; when it is not, no shot is taken and the run fails.
    auto *screen = qobject_cast<mirl::SongDetailScreen *>(navigator->top());
    if (!screen)
        return false;

    bool ok = true;
    // One size per width class, from narrow to extra-wide, each drawn in every variant.
    const QList<std::pair<QString, QSize>> sizes { { u"narrow"_s, QSize(420, 760) },
                                                   { u"medium"_s, QSize(720, 800) },
                                                   { u"wide"_s, QSize(1000, 760) },
                                                   { u"extrawide"_s, QSize(1280, 800) } };
    for (const auto variant : mirl::screenshots::themeVariants()) {
        state.themeVariantProvider.set(variant);
        const QString name = mirl::themeVariantName(variant);
        for (const auto &[label, size] : sizes) {
            window.resize(size);
            settle();
            ok &= save(window.grab(), out.filePath(u"song-%1-%2.png"_s.arg(label, name)));
        }
        window.resize(720, 800);
        settle();
        // The reading sheet is its own popup, so it is grabbed with grabWithPopups and closed
        // before the next variant.
        screen->findChild<mirl::ReadingControls *>()->openReadingSheet();
        settle();
        ok &= save(grabWithPopups(window), out.filePath(u"song-sheet-%1.png"_s.arg(name)));
        if (auto *sheet = screen->findChild<mirl::ReadingControls *>()->readingSheet())
            sheet->close();
        settle();
    }

    state.themeVariantProvider.set(mirl::MirlThemeVariant::light);
    ok &= drawDiagrams(window, *screen, state, songId, out);
    window.resize(1000, 760);
    // Sets a manual size, then shows full screen after auto-fit is toggled; only full screen is
    // toggled back.
    screen->setSize(24, 1);
    settle();
    ok &= save(window.grab(), out.filePath(u"song-manual-24.png"_s));
    screen->toggleAutoFit();
    screen->toggleFullscreen();
    settle();
    ok &= save(window.grab(), out.filePath(u"song-fullscreen.png"_s));
    screen->toggleFullscreen();
    settle();
    return ok;
}

// The ChordPro file given with --song, if any, and how it shows its chords (--numbers, --roman).
QString songFile;
// Set by main before the run starts and read by drawSongFile, inside the repository job too.
mirl::ChordNotation songNotation = mirl::ChordNotation::letters;
int songTranspose = 0;

// Writes the PDF before opening any window, prints whether it was written, then shots the fitted
// song screen; the result is false when either failed.
bool drawSongFile(const mirl::screenshots::Request &request)
{
    QFile file(songFile);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(mirl::logs::appScreenshots) << "cannot read" << songFile;
        return false;
    }
    const QString source = QString::fromUtf8(file.readAll());
    // completeBaseName keeps all but the last suffix: "live.set.cho" gives "live.set".
    const QString name = QFileInfo(songFile).completeBaseName();
    const QSize size = request.windowSize(QSize(1400, 900));

    QTemporaryDir scratch;
    mirl::AppStateOptions options;
    options.databaseFile = scratch.filePath(u"library.sqlite"_s);
    options.preferencesFile = scratch.filePath(u"prefs.ini"_s);
    mirl::AppState state(options);
    auto stored = state.songsRepositoryProvider.run([source](mirl::SongsRepository &songs) {
        const std::int64_t id = songs.upsertFromChordPro(source);
        songs.setChordNotation(id, songNotation);
        // A transpose of 0, which is also what a non-numeric --transpose gives, is not stored.
        if (songTranspose != 0)
            songs.setTranspose(id, songTranspose);
        return *songs.getById(id);
    });
    stored.waitForFinished();
    const mirl::SongRow row = stored.result();

    QFile pdf(request.path(name + u".pdf"_s));
    const bool pdfOk = pdf.open(QIODevice::WriteOnly)
        && pdf.write(mirl::buildSongsPdf({ row })) >= 0 && pdf.flush();
    QTextStream(stdout) << (pdfOk ? "wrote " : "FAILED ") << pdf.fileName() << '\n';

    mirl::MirlChordsApp window(
        state.themeVariantProvider, state.incomingFilesProvider,
        new mirl::TabPlaceholderScreen(u"Library"_s, u"No songs yet."_s),
        new mirl::TabPlaceholderScreen(u"Playlists"_s, u"No playlists yet."_s));
    window.resize(size);
    window.show();
    mirl::Navigator *navigator = window.home()->navigator(mirl::HomeScreen::libraryTab);
    mirl::openSongScreen(navigator->root(), state, row.id, std::nullopt, { row.id });
    settle(800);
    // A slow machine may still be fitting: wait for the sheet, within a bound.
    auto *screen = qobject_cast<mirl::SongDetailScreen *>(navigator->top());
    // Waits up to 60 more slices of 500 ms, 30 s beyond the first 800 ms, until the sheet is
    // loaded, no longer measuring and shown.
    for (int waited = 0; screen && waited < 60
         && (!screen->isLoaded() || screen->content()->fitView()->isMeasuring()
             || !screen->content()->fitView()->isShown());
         ++waited)
        settle(500);
    settle(300);
    if (screen) {
        // Reports the fit on stdout: the column count, the font size and whether the page scrolls.
        QTextStream(stdout) << "fitted " << screen->fittedColumns() << " column(s) at "
                            << screen->fittedFont() << " px, page "
                            << (screen->scroll().isScrollable() ? "scrolls" : "fits") << '\n';
    }
    const QString shot = u"%1-%2x%3.png"_s.arg(name).arg(size.width()).arg(size.height());
    // The shot is saved even when the PDF failed; either failure makes the result false.
    return save(window.grab(), request.path(shot)) && pdfOk;
}

} // namespace

int main(int argc, char **argv)
{
    // Takes "--song FILE", "--numbers", "--roman" and "--transpose N" out of the arguments; the
    // rest are the shared ones.
    std::vector<char *> rest;
    // Matching arguments are removed; "--song" or "--transpose" as the last argument has no value
    // and is passed on unchanged, as is argv[0].
    for (int i = 0; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--song" && i + 1 < argc)
            songFile = QString::fromLocal8Bit(argv[++i]);
        else if (std::string_view(argv[i]) == "--numbers")
            songNotation = mirl::ChordNotation::numbers;
        else if (std::string_view(argv[i]) == "--roman")
            songNotation = mirl::ChordNotation::roman;
        else if (std::string_view(argv[i]) == "--transpose" && i + 1 < argc)
            songTranspose = std::atoi(argv[++i]);
        else
            rest.push_back(argv[i]);
    }
    // The count excludes the null pointer added next, which keeps the argv rule that argv[argc] is
    // null.
    int restCount = int(rest.size());
    rest.push_back(nullptr);
    // Without --song the built-in sample is drawn; with it only the given file is.
    return mirl::screenshots::run(restCount, rest.data(), "mirl-reading-screenshots",
                                  songFile.isEmpty() ? draw : drawSongFile);
}
