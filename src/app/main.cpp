#include "data/app_database.h"
#include "exchange/embedded_fonts.h"
#include "fill_screen.h"
#include "state/app_state.h"
#include "state/single_instance.h"
#include "ui/editor/unsaved_songs.h"
#include "ui/importing/import_flow.h"
#include "ui/library/library_screen.h"
#include "ui/playlists/playlists_list_screen.h"
#include "ui/shell/home_screen.h"
#include "ui/shell/mirl_chords_app.h"
#include "ui/widgets/app_icon.h"
#include "ui/widgets/transient_message.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocale>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"mirl-chords"_s);
    QApplication::setApplicationVersion(QStringLiteral(MIRL_VERSION));
    // The desktop entry's name, so the window is matched to its entry and icon.
    QGuiApplication::setDesktopFileName(u"mirl-chords"_s);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    // Every argument is a file to import; there are no options.
    const QStringList launchArgs = QApplication::arguments().mid(1);

    // One window per user and library: the lock in the library folder decides atomically which
    // start runs; a later one hands its files to the running window and leaves.
    const QString serverName = mirl::defaultInstanceServerName();
    const QString libraryFolder = mirl::resolvedLibraryFolder(mirl::databaseFile());
    mirl::InstanceLock lock(libraryFolder);
    if (!lock.tryLock()) {
        // The running one may still be starting: it listens right after it took the lock.
        QDeadlineTimer deadline(std::chrono::seconds(10));
        while (!lock.tryLock()) {
            if (mirl::handOverToRunningInstance(serverName, launchArgs))
                return 0;
            if (deadline.hasExpired()) {
                QMessageBox::critical(
                    nullptr, u"Mirl Chords"_s,
                    u"Mirl Chords is already running with the library in %1, but it does not "
                    u"answer. Close it (or end it in the task manager) and start again."_s.arg(
                        QDir::toNativeSeparators(libraryFolder)));
                return 1;
            }
            QThread::msleep(100);
        }
    }

    mirl::registerEmbeddedFonts();
    QApplication::setWindowIcon(mirl::applicationIcon());

    mirl::AppState state(mirl::AppStateOptions::forThisUser(launchArgs));
    mirl::registerFontLicenses(state.licenses);
    mirl::registerChordShapeLicense(state.licenses);
    state.incomingFilesProvider.acceptHandOvers(serverName);

    mirl::MirlChordsApp window(state.themeVariantProvider, state.incomingFilesProvider,
                               new mirl::LibraryScreen(state),
                               new mirl::PlaylistsListScreen(state));
    window.setImportHandler(mirl::ImportFlow::chainHandler(window.home(), state));
    QObject::connect(&state.incomingFilesProvider, &mirl::IncomingFiles::activationRequested,
                     &window, [&window] {
                         window.showNormal();
                         window.raise();
                         window.activateWindow();
                     });
    QObject::connect(&state.syncService, &mirl::SyncService::conflictsFound, &window,
                     [&window](const QStringList &titles) {
                         mirl::TransientMessage::showMessage(window.home(),
                                                             mirl::conflictMessage(titles));
                     });
    // Without a window manager (the VNC desktop of scripts/run.sh) nothing could move or
    // resize the window, so it takes the whole screen and follows its size.
    if (qEnvironmentVariableIsSet("MIRL_FILL_SCREEN"))
        mirl::showFillingScreen(window);
    else
        window.show();
    // Without a window manager (a bare X or VNC desktop) nobody else gives the window the
    // keyboard, and the import question waits for a key.
    window.activateWindow();
    // Text an editor could not store when the application last closed is offered back.
    QTimer::singleShot(
        0, &window, [&window, &state] { mirl::unsaved_songs::offerRestore(window.home(), state); });
    return QApplication::exec();
}
