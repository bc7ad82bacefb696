/*
 * Saves pictures of the settings sheet, its sync states, the about and licence pages, the shortcut
 * help, the share dialog and the print preview. They are drawn against an AppState on scratch
 * files that holds three songs. Each piece is opened from the library tab's top page, saved, then
 * closed with Escape or by popping the navigator, so the next piece starts from the bare window.
 * The sync pictures first fill a shared folder from a second database, then wait for a sync round.
 * The print preview appears only after printing starts, so it is polled for, and at the end focus
 * is handed back to the main window.
 */
#include "screenshots_settings.h"

#include "screenshot_support.h"

#include "data/app_database.h"
#include "data/library.h"
#include "data/library_worker.h"
#include "state/app_state.h"
#include "sync/sync_engine.h"
#include "ui/actions/print_songs.h"
#include "ui/actions/share_sheet.h"
#include "ui/navigation/modal_overlay.h"
#include "ui/navigation/navigator.h"
#include "ui/settings/about_screen.h"
#include "ui/settings/licenses_screen.h"
#include "ui/settings/settings_entry.h"
#include "ui/settings/settings_sheet.h"
#include "ui/shell/home_screen.h"
#include "ui/shell/mirl_chords_app.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

void closeTopLayer()
{
    // The settle lets the closing finish before the next layer is opened over the window.
    screenshots::pressEscape();
    screenshots::settle();
}

// Waits for the next sync round of `state`, a few seconds at most.
void waitForSync(AppState &state)
{
    QEventLoop loop;
    QObject::connect(&state.syncService, &SyncService::synced, &loop, &QEventLoop::quit);
    // The 10 s timer ends the wait when no synced signal arrives. Whichever comes first quits the
    // loop, and the settle that follows lets the sheet catch up.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    screenshots::settle();
}

// The settings with sync on (and another computer in the folder), and with its folder gone.
bool saveSyncScreenshots(MirlChordsApp &window, AppState &state, QWidget *library,
                         const QTemporaryDir &scratch, const QDir &out, const QString &variant)
{
    const QString shared = scratch.filePath(u"shared"_s);
    QDir().mkpath(shared);
    {
        // The second database exists only inside this scope. Its single sync leaves a second
        // device, named Rehearsal laptop, in the shared folder before the main state syncs.
        AppDatabase other(scratch.filePath(u"other.sqlite"_s));
        Library otherLibrary { other };
        SyncEngine::syncOnce(otherLibrary, shared, u"0123456789abcdef0123456789abcdef"_s,
                             u"Rehearsal laptop"_s);
    }
    state.syncService.setDeviceName(u"Stage PC"_s);
    state.syncService.setFolder(shared);
    waitForSync(state);
    bool ok = true;
    showSettingsSheet(library, state.themeVariantProvider, &state.syncService);
    screenshots::settle();
    ok &= screenshots::save(window, out.filePath(u"settings-sync-%1.png"_s.arg(variant)));
    closeTopLayer();

    // This folder is never created and stands for a drive that is gone. The next round therefore
    // ends in the error the sheet shows.
    state.syncService.setFolder(scratch.filePath(u"unplugged drive"_s));
    waitForSync(state);
    showSettingsSheet(library, state.themeVariantProvider, &state.syncService);
    screenshots::settle();
    ok &= screenshots::save(window, out.filePath(u"settings-sync-error-%1.png"_s.arg(variant)));
    closeTopLayer();
    state.syncService.setFolder({});
    return ok;
}

} // namespace

bool saveSettingsScreenshots(MirlChordsApp &window, const QDir &out, const QString &variant)
{
    QTemporaryDir scratch;
    AppState state(AppStateOptions { .databaseFile = scratch.filePath(u"library.sqlite"_s),
                                     .preferencesFile = scratch.filePath(u"prefs.ini"_s),
                                     .launchArgs = {} });
    registerFontLicenses(state.licenses);
    // The sheet ticks the variant of this state, which is not the one the window shows.
    state.themeVariantProvider.set(themeVariantFromName(variant).value_or(MirlThemeVariant::light));
    QList<std::int64_t> ids;
    for (
        const QString &source :
        { u"{title: Amazing Grace}\n{artist: John Newton}\n{key: G}\n{capo: 2}\n\n{start_of_verse: Verse 1}\n[G]Amazing [G7]grace, how [C]sweet the [G]sound\nThat [G]saved a wretch like [D]me\n{end_of_verse}\n{comment: Slowly}\n[G] | [C] | (x2)"_s,
          u"{title: Down to the River}\n{artist: Traditional}\n{key: D}\n[D]As I went down in the [A]river to [D]pray\n{comment_box: Chorus twice}\n[D]O sisters let's go [G]down"_s,
          u"{title: Morning Has Broken}\n{key: C}\n[C]Morning has [F]broken, [G]like the first [C]morning"_s }) {
        // Each upsert waits on result(), so ids keep the order of the sources. The share and print
        // steps use that list.
        ids.append(
            state.songsRepositoryProvider
                .run([source](SongsRepository &songs) { return songs.upsertFromChordPro(source); })
                .result());
    }

    bool ok = true;
    // The library tab's top page is the parent of every sheet and dialog opened below.
    QWidget *library = window.home()->navigator(HomeScreen::libraryTab)->top();
    window.home()->selectTab(HomeScreen::libraryTab);

    showSettingsSheet(library, state.themeVariantProvider);
    ok &= screenshots::save(window, out.filePath(u"settings-%1.png"_s.arg(variant)));
    closeTopLayer();

    ok &= saveSyncScreenshots(window, state, library, scratch, out, variant);

    Navigator *navigator = window.home()->navigator(HomeScreen::libraryTab);
    // The about page and whatever is opened from it are removed by the pop loop further down.
    auto *about = new AboutScreen({ u"0.1.0"_s, u"1"_s }, state.licenses);
    navigator->push(about);
    ok &= screenshots::save(window, out.filePath(u"about-%1.png"_s.arg(variant)));
    about->openLicenses();
    ok &= screenshots::save(window, out.filePath(u"licenses-%1.png"_s.arg(variant)));
    // The licence text is drawn only when openLicenses left a LicensesScreen on top. Otherwise
    // this picture is skipped without failing the run.
    if (auto *licenses = qobject_cast<LicensesScreen *>(navigator->top())) {
        licenses->openComponent(1);
        ok &= screenshots::save(window, out.filePath(u"licence-text-%1.png"_s.arg(variant)));
    }
    // Pops until pop returns false, which leaves the library tab at its root page.
    while (navigator->pop()) { }

    showShortcutsHelp(library);
    ok &= screenshots::save(window, out.filePath(u"shortcuts-%1.png"_s.arg(variant)));
    closeTopLayer();

    // The share service writes the song files into the scratch folder, so they disappear with it.
    const QStringList files = state.shareServiceProvider
                                  .run([ids, folder = scratch.path()](ShareService &sharer) {
                                      return sharer.songFiles(ids, folder);
                                  })
                                  .result();
    shareFiles(library, files, u"3 songs"_s);
    ok &= screenshots::save(window, out.filePath(u"share-%1.png"_s.arg(variant)));
    closeTopLayer();

    printSongs(library, state, ids);
    SongsPrintPreview *preview = nullptr;
    QElapsedTimer waited;
    waited.start();
    // The window's children are searched with events pumped in between, for at most 10 s. If no
    // preview turns up, the run fails.
    while (!(preview = window.findChild<SongsPrintPreview *>()) && waited.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    if (preview) {
        // The preview is saved at its own fixed size, whatever size the window was given.
        preview->resize(1000, 760);
        ok &= screenshots::save(*preview, out.filePath(u"print-preview-%1.png"_s.arg(variant)));
        // Rejecting closes the preview without printing. The settle lets it go before focus is
        // restored.
        preview->reject();
        screenshots::settle();
    } else {
        ok = false;
    }
    // The preview had the focus; give it back to the window for what is drawn next.
    window.activateWindow();
    window.home()->setFocus();
    screenshots::settle();
    return ok;
}

} // namespace mirl
