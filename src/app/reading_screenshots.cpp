// Draws the song screen with a real song into PNG files, for checking the look without a
// display: each theme variant in the four width classes, the reading sheet, full screen and
// the pace meter. Usage: mirl-reading-screenshots <output folder>
// With MIRL_SCREENSHOT_SONG naming a ChordPro file, draws that song alone, as stored from the
// file, into "<file name>.png" (the light variant, 1000 x 760 unless a size is given), and
// prints it into "<file name>.pdf".
#include "exchange/pdf_service.h"
#include "screenshot_support.h"
#include "state/app_state.h"
#include "ui/common/navigator.h"
#include "ui/reading/auto_scroll_button.h"
#include "ui/reading/reading_controls.h"
#include "ui/reading/reading_sheet.h"
#include "ui/reading/song_detail_screen.h"
#include "ui/reading/song_route.h"
#include "ui/shell/home_screen.h"
#include "ui/shell/mirl_chords_app.h"
#include "ui/shell/tab_placeholder_screen.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

const QString sampleSong = uR"({title: Harbour Lights}
{artist: The Quiet Tide}
{key: G}
{capo: 2}

[Intro]
[G] | [C] | [G] | [D] (x2)

[Verse 1]
The [G]lamps along the [C]harbour wall
Are [Em]burning [D]low to[G]night,
And [G]every boat that [C]comes ashore
Brings [Am]home a [D]weary [G]light.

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

void settle(int milliseconds = 300)
{
    mirl::screenshots::settle(milliseconds);
}

using mirl::screenshots::save;

// The window with any open popup (the reading sheet) drawn where it sits.
QPixmap grabWithPopups(QWidget &window)
{
    QPixmap shot = window.grab();
    QPainter painter(&shot);
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top != &window && top->isVisible() && (top->windowFlags() & Qt::Popup))
            painter.drawPixmap(top->mapToGlobal(QPoint(0, 0)) - window.mapToGlobal(QPoint(0, 0)),
                               top->grab());
    }
    return shot;
}

// The song of one ChordPro file as a reader first opens it: stored as imported, nothing set.
bool drawSongFile(const mirl::screenshots::Request &request, const QString &songFile)
{
    QFile file(songFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString source = QString::fromUtf8(file.readAll());

    QTemporaryDir scratch;
    mirl::AppStateOptions options;
    options.databaseFile = scratch.filePath(u"library.sqlite"_s);
    options.preferencesFile = scratch.filePath(u"prefs.ini"_s);
    mirl::AppState state(options);
    auto stored = state.songsRepositoryProvider.run(
        [source](mirl::SongsRepository &songs) { return songs.upsertFromChordPro(source); });
    stored.waitForFinished();
    const std::int64_t songId = stored.result();
    const QString name = QFileInfo(songFile).completeBaseName();

    auto printed = state.songsRepositoryProvider.run([songId](mirl::SongsRepository &songs) {
        return mirl::PdfService(songs).buildPdfForSongs({ songId });
    });
    printed.waitForFinished();
    QFile pdf(request.path(name + u".pdf"_s));
    if (!pdf.open(QIODevice::WriteOnly) || pdf.write(printed.result()) < 0)
        return false;
    pdf.close();

    mirl::MirlChordsApp window(
        state.themeVariantProvider, state.incomingFilesProvider,
        new mirl::TabPlaceholderScreen(u"Library"_s, u"No songs yet."_s),
        new mirl::TabPlaceholderScreen(u"Playlists"_s, u"No playlists yet."_s));
    state.themeVariantProvider.set(mirl::MirlThemeVariant::light);
    window.resize(request.windowSize(QSize(1000, 760)));
    window.show();
    mirl::Navigator *navigator = window.home()->navigator(mirl::HomeScreen::libraryTab);
    mirl::openSongScreen(navigator->root(), state, songId, std::nullopt, { songId });
    settle(800);
    return save(window.grab(), request.path(name + u".png"_s));
}

bool draw(const mirl::screenshots::Request &request)
{
    if (const QString songFile = qEnvironmentVariable("MIRL_SCREENSHOT_SONG"); !songFile.isEmpty())
        return drawSongFile(request, songFile);

    const QDir &out = request.out;

    // A throw-away library and preference file: the user's own stay untouched.
    QTemporaryDir scratch;
    mirl::AppStateOptions options;
    options.databaseFile = scratch.filePath(u"library.sqlite"_s);
    options.preferencesFile = scratch.filePath(u"prefs.ini"_s);
    mirl::AppState state(options);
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
    auto *screen = qobject_cast<mirl::SongDetailScreen *>(navigator->top());
    if (!screen)
        return false;

    bool ok = true;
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
        screen->controls()->openReadingSheet();
        settle();
        ok &= save(grabWithPopups(window), out.filePath(u"song-sheet-%1.png"_s.arg(name)));
        if (auto *sheet = screen->controls()->readingSheet())
            sheet->close();
        settle();
    }

    state.themeVariantProvider.set(mirl::MirlThemeVariant::light);
    window.resize(1000, 760);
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

} // namespace

int main(int argc, char **argv)
{
    return mirl::screenshots::run(argc, argv, "mirl-reading-screenshots", draw);
}
