/*
 * Assembles the top-level window: a margin-free layout holding HomeScreen, two window-wide
 * shortcuts, and the theme. The theme is applied at construction and again whenever the watched
 * variant changes. On a change, the current look is first frozen in an overlaid snapshot and the
 * new theme is applied beneath it. The snapshot then fades to reveal the new look.
 */
#include "ui/shell/mirl_chords_app.h"

#include "state/theme_variant_notifier.h"
#include "ui/navigation/close_guard.h"
#include "ui/settings/shortcuts_help.h"
#include "ui/shell/home_screen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QShortcut>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mirl {

const QString MirlChordsApp::title = u"Mirl Chords"_s;

MirlChordsApp::MirlChordsApp(ThemeVariantNotifier &themeVariant, IncomingFiles &incoming,
                             QWidget *libraryScreen, QWidget *playlistsScreen, QWidget *parent)
    : QWidget(parent),
      m_themeVariant(themeVariant),
      m_home(new HomeScreen(incoming, libraryScreen, playlistsScreen, this))
{
    setObjectName(u"mirlChordsApp"_s);
    setWindowTitle(title);
    QApplication::setApplicationDisplayName(title);
    setMinimumSize(360, 480);
    resize(1000, 720);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_home);

    auto *quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    quit->setObjectName(u"quitShortcut"_s);
    // Ctrl+Q goes through close(), so closeEvent and its guards apply to it as well.
    connect(quit, &QShortcut::activated, this, &QWidget::close);
    auto *help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setObjectName(u"helpShortcut"_s);
    connect(help, &QShortcut::activated, this, [this] { openShortcutsHelp(m_home); });

    applyTheme();
    // A notification that leaves the variant unchanged does nothing. The fade must come before
    // applyTheme so that grab() still captures the old look.
    m_themeWatch = m_themeVariant.watch([this] {
        if (m_themeVariant.value() == m_theme.variant)
            return;
        fadeFromCurrentLook();
        applyTheme();
    });
}

void MirlChordsApp::closeEvent(QCloseEvent *event)
{
    if (!closeGuardsAllow(this)) {
        // Ignoring the event keeps the window open when a guard refuses.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void MirlChordsApp::setImportHandler(ImportChain::Handler handler)
{
    m_home->importChain().setHandler(std::move(handler));
}

void MirlChordsApp::applyTheme()
{
    m_theme = AppTheme::themeFor(m_themeVariant.value());
    // The palette goes on first: the style change below makes every widget redraw, and custom
    // drawing reads the palette from the window.
    MirlPalette::attachTo(this, m_theme.palette);
    QApplication::setPalette(m_theme.colors);
    QApplication::setFont(m_theme.font);
    qApp->setStyleSheet(m_theme.styleSheet);
    update();
    emit themeApplied(m_theme.variant);
}

void MirlChordsApp::fadeFromCurrentLook()
{
    // A hidden window is simply restyled, since there is no old look on screen to fade from.
    if (!isVisible())
        return;
    // Restyling every widget on each frame is too slow, so the old look is kept as a picture
    // over the new one and faded out.
    auto *snapshot = new QLabel(this);
    snapshot->setObjectName(u"themeFade"_s);
    snapshot->setPixmap(grab());
    snapshot->setGeometry(rect());
    // The snapshot lets clicks through, so the new interface under it works during the fade.
    snapshot->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *opacity = new QGraphicsOpacityEffect(snapshot);
    snapshot->setGraphicsEffect(opacity);
    snapshot->show();
    snapshot->raise();
    auto *fade = new QPropertyAnimation(opacity, "opacity", snapshot);
    fade->setDuration(themeChangeMilliseconds);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    // The effect and the animation are children of the snapshot, so deleting the snapshot when the
    // fade ends removes all three.
    connect(fade, &QPropertyAnimation::finished, snapshot, &QObject::deleteLater);
    fade->start();
}

} // namespace mirl
