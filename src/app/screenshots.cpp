// Draws the application window in each theme variant into PNG files, for checking the look
// without a display: the home screen, the same with a confirmation and a message, the drop
// overlay, the settings pieces and the editor. Usage: mirl-screenshots <output folder>
// [WIDTHxHEIGHT]
#include "screenshot_support.h"
#include "screenshots_editor.h"
#include "screenshots_settings.h"
#include "state/incoming_files.h"
#include "state/preference_store.h"
#include "state/theme_variant_notifier.h"
#include "ui/dialogs/dialogs.h"
#include "ui/shell/home_screen.h"
#include "ui/shell/mirl_chords_app.h"
#include "ui/shell/tab_placeholder_screen.h"
#include "ui/widgets/transient_message.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    using namespace mirl::screenshots;
    // Every picture's result is and-ed into one flag. One failed save makes the exit code 1, while
    // the remaining pictures are still drawn.
    return run(argc, argv, "mirl-screenshots", [](const Request &request) {
        // A throw-away preference file: the user's own settings stay untouched.
        QTemporaryDir scratch;
        mirl::PreferenceStore preferences(scratch.filePath(u"prefs.ini"_s));
        mirl::ThemeVariantNotifier themeVariant(preferences);
        mirl::IncomingFiles incoming({});
        mirl::MirlChordsApp window(
            themeVariant, incoming,
            new mirl::TabPlaceholderScreen(u"Library"_s, u"No songs yet."_s),
            new mirl::TabPlaceholderScreen(u"Playlists"_s, u"No playlists yet."_s));
        // A size given on the command line replaces the 900x640 default.
        window.resize(request.windowSize(QSize(900, 640)));
        window.show();

        bool ok = true;
        // The variant is set before anything is drawn. Every file name carries themeVariantName of
        // that variant, so each variant writes its own set of files.
        for (const auto variant : themeVariants()) {
            themeVariant.set(variant);
            const QString name = mirl::themeVariantName(variant);
            window.home()->selectTab(mirl::HomeScreen::libraryTab);
            ok &= save(window, request.path(u"home-%1.png"_s.arg(name)));

            window.home()->selectTab(mirl::HomeScreen::playlistsTab);
            mirl::TransientMessage::showMessage(&window, u"Exported 12 songs; skipped 1"_s);
            // The confirmation stays open while the next save grabs the window, so the picture
            // shows it together with the message. pressEscape then closes it, and the message is
            // hidden so it does not appear in the drop picture.
            auto answer = mirl::confirmAction(window.home(), u"Delete 3 playlists?"_s,
                                              u"Songs themselves are not deleted."_s);
            ok &= save(window, request.path(u"dialog-%1.png"_s.arg(name)));
            pressEscape();
            mirl::TransientMessage::of(&window)->hide();

            QMimeData mime;
            mime.setUrls({ QUrl::fromLocalFile(scratch.filePath(u"song.cho"_s)) });
            // A drag enter built by hand, with a local file URL and sent straight to the home
            // screen, brings up the drop overlay without a real drag. The leave sent after the
            // save removes it again.
            QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, &mime, Qt::LeftButton,
                                  Qt::NoModifier);
            QApplication::sendEvent(window.home(), &enter);
            ok &= save(window, request.path(u"drop-%1.png"_s.arg(name)));
            QDragLeaveEvent leave;
            QApplication::sendEvent(window.home(), &leave);

            // Both helpers draw in the variant just set and use the name only to build their file
            // names.
            ok &= mirl::saveSettingsScreenshots(window, request.out, name);
            ok &= mirl::saveEditorScreenshots(window, request.out, name);
        }
        return ok;
    });
}
