#pragma once

#include "state/provider.h"
#include "ui/shell/import_chain.h"
#include "ui/theme/app_theme.h"

#include <QWidget>

namespace mirl {

class HomeScreen;
class IncomingFiles;
class ThemeVariantNotifier;

// The application window: titled "Mirl Chords", showing the home screen, in the theme of the
// chosen variant, which it follows while it runs. A change of variant cross-fades from the old
// look to the new one.
//
// Ctrl+Q closes the window (and so quits) and F1 opens the shortcut help from any screen.
// Closing asks every screen that holds unfinished work first (CloseGuard): an editor stores its
// text, or asks about text it cannot store, before the window goes.
//
// `main` builds the two tab screens over the application state and hands them in, and sets the
// import handler once the import flow exists. Screens find what they need from inside: the
// palette (`MirlPalette::of(this)`), their tab (`ActiveTab::of`), their route stack
// (`Navigator::of`), and the window's message area (`TransientMessage::showMessage(this, ...)`).
class MirlChordsApp : public QWidget
{
    Q_OBJECT

public:
    static const QString title;
    static constexpr int themeChangeMilliseconds = 200;

    // Takes ownership of the two tab screens (see HomeScreen).
    MirlChordsApp(ThemeVariantNotifier &themeVariant, IncomingFiles &incoming,
                  QWidget *libraryScreen, QWidget *playlistsScreen, QWidget *parent = nullptr);

    HomeScreen *home() const { return m_home; }
    const AppTheme &theme() const { return m_theme; }

    // Where each incoming batch goes (the import flow).
    void setImportHandler(ImportChain::Handler handler);

signals:
    void themeApplied(MirlThemeVariant variant);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void applyTheme();
    void fadeFromCurrentLook();

    ThemeVariantNotifier &m_themeVariant;
    HomeScreen *m_home;
    AppTheme m_theme;
    Watch m_themeWatch;
};

} // namespace mirl
