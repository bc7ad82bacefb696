// Draws the application window in each theme variant into PNG files, for checking the look
// without a display: the home screen, the same with a confirmation and a message, and the
// drop overlay. Usage: mirl-screenshots <output folder>
#include "exchange/embedded_fonts.h"
#include "screenshots_settings.h"
#include "state/incoming_files.h"
#include "state/preference_store.h"
#include "state/theme_variant_notifier.h"
#include "ui/common/dialogs.h"
#include "ui/common/transient_message.h"
#include "ui/shell/home_screen.h"
#include "ui/shell/mirl_chords_app.h"
#include "ui/shell/tab_placeholder_screen.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

void settle()
{
    // Lets layouts, style changes and the theme cross-fade (200 ms) finish.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 400)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool save(QWidget &window, const QString &path)
{
    settle();
    const bool ok = window.grab().save(path);
    QTextStream(stdout) << (ok ? "wrote " : "FAILED ") << path << '\n';
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 2) {
        QTextStream(stderr) << "usage: mirl-screenshots <output folder>\n";
        return 2;
    }
    const QDir out(args.at(1));
    QDir().mkpath(out.path());
    mirl::registerEmbeddedFonts();

    // A throw-away preference file: the user's own settings stay untouched.
    QTemporaryDir scratch;
    mirl::PreferenceStore preferences(scratch.filePath(u"prefs.ini"_s));
    mirl::ThemeVariantNotifier themeVariant(preferences);
    mirl::IncomingFiles incoming({});
    mirl::MirlChordsApp window(
        themeVariant, incoming, new mirl::TabPlaceholderScreen(u"Library"_s, u"No songs yet."_s),
        new mirl::TabPlaceholderScreen(u"Playlists"_s, u"No playlists yet."_s));
    window.resize(900, 640);
    window.show();

    bool ok = true;
    for (const auto variant : { mirl::MirlThemeVariant::light, mirl::MirlThemeVariant::paper,
                                mirl::MirlThemeVariant::dark }) {
        themeVariant.set(variant);
        const QString name = mirl::themeVariantName(variant);
        window.home()->selectTab(mirl::HomeScreen::libraryTab);
        ok &= save(window, out.filePath(u"home-%1.png"_s.arg(name)));

        window.home()->selectTab(mirl::HomeScreen::playlistsTab);
        mirl::TransientMessage::showMessage(&window, u"Exported 12 songs; skipped 1"_s);
        auto answer = mirl::confirmAction(window.home(), u"Delete 3 playlists?"_s,
                                          u"Songs themselves are not deleted."_s);
        ok &= save(window, out.filePath(u"dialog-%1.png"_s.arg(name)));
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget(), &escape);
        mirl::TransientMessage::of(&window)->hide();

        QMimeData mime;
        mime.setUrls({ QUrl::fromLocalFile(scratch.filePath(u"song.cho"_s)) });
        QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(window.home(), &enter);
        ok &= save(window, out.filePath(u"drop-%1.png"_s.arg(name)));
        QDragLeaveEvent leave;
        QApplication::sendEvent(window.home(), &leave);

        ok &= mirl::saveSettingsScreenshots(window, out, name);
    }
    return ok ? 0 : 1;
}
