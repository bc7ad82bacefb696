/*
 * Builds the song screen's app bar, the two reading strips, the play button, the full-screen exit
 * pill and the menus, and routes each click to a SongDetailScreen operation. The controls keep no
 * reading state of their own: sync reads the screen's current values and sets texts, icons,
 * colours, visibility and enabled states from them, so what they show is only as fresh as the last
 * sync. The overflow menu and the reading sheet are built anew each time they open, after any open
 * one is closed. Menu actions hold the screen through a QPointer, so they do nothing once the
 * screen is gone.
 */
#include "ui/reading/reading_controls.h"

#include "exchange/key_line.h"
#include "state/app_state.h"
#include "ui/reading/auto_scroll_button.h"
#include "ui/widgets/drop_shadow.h"
#include "ui/widgets/icon_button.h"

#include "ui/reading/reading_strip.h"
#include "ui/reading/reading_texts.h"
#include "ui/reading/song_actions.h"
#include "ui/reading/song_detail_screen.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/mirl_icons.h"
#include "ui/theme/text_roles.h"
#include "ui/widgets/control_widgets.h"

#include <QActionGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <tuple>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// The same text serves as tooltip and accessible name, and the button is passed to pressOnReturn.
// The fit and star buttons start with empty text here and get theirs in sync.
IconButton *barButton(const QString &icon, const QString &name, const QString &tooltip,
                      QWidget *parent)
{
    auto *button = new IconButton(icon, parent);
    button->setObjectName(name);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    pressOnReturn(button);
    return button;
}

// The stadium-shaped "Exit" button of full-screen reading, 12 from the top and right edges.
class ExitFullscreenPill : public QAbstractButton
{
public:
    // The fixed width is the sum of the pieces paintEvent draws: 14 left padding, the label, a 6
    // gap, the 18 px icon and 12 right padding. It starts hidden; sync shows it only in full
    // screen.
    explicit ExitFullscreenPill(QWidget *screen) : QAbstractButton(screen)
    {
        setObjectName(u"exitFullscreenPill"_s);
        setToolTip(withShortcut(u"Exit"_s, u"Esc"_s));
        setAccessibleName(u"Exit"_s);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        addDropShadow(this, 12, 3);
        const QFontMetrics metrics(textFont(12, 600));
        setFixedSize(14 + metrics.horizontalAdvance(u"Exit"_s) + 6 + 18 + 12, 34);
        screen->installEventFilter(this);
        hide();
    }

protected:
    // The rounded radius is half the height, which gives the stadium shape, and the fill turns
    // sunken while pressed. The frame is inset by half a pixel so the 1 px rule falls on whole
    // pixels.
    void paintEvent(QPaintEvent *) override
    {
        const MirlPalette palette = MirlPalette::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(palette.rule, 1));
        painter.setBrush(isDown() ? palette.sunken : palette.surface);
        painter.drawRoundedRect(frame, frame.height() / 2, frame.height() / 2);
        painter.setFont(textFont(12, 600));
        painter.setPen(palette.inkSoft);
        const QFontMetrics metrics(painter.font());
        const int textWidth = metrics.horizontalAdvance(u"Exit"_s);
        painter.drawText(QRect(14, 0, textWidth, height()), Qt::AlignVCenter, u"Exit"_s);
        painter.drawPixmap(QPointF(14 + textWidth + 6, (height() - 18) / 2.0),
                           icons::pixmap(u"fullscreen_exit"_s, palette.inkSoft, 18,
                                         icons::IconStyle::filled, devicePixelRatioF()));
    }
    // Keeps the pill 12 from the screen's top and right edges whenever the screen resizes. The
    // event is still passed on, so the screen handles it as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            move(parentWidget()->width() - width() - 12, 12);
        return QAbstractButton::eventFilter(watched, event);
    }
};

} // namespace

// Connections made with the screen as context call straight into m_screen; the tune and more
// buttons call this object's slots instead, because those depend on the width class or build
// popups.
ReadingControls::ReadingControls(SongDetailScreen &screen) : QObject(&screen), m_screen(screen)
{
    m_appBar = new QFrame(&screen);
    m_appBar->setObjectName(u"songAppBar"_s);
    m_appBar->setProperty(roles::property, QString::fromLatin1(roles::appBar));
    m_appBar->setAttribute(Qt::WA_StyledBackground);
    m_appBar->setFixedHeight(57); // 56 and the hairline
    auto *bar = new QHBoxLayout(m_appBar);
    bar->setContentsMargins(4, 0, 8, 1);
    bar->setSpacing(0);

    m_back
        = barButton(u"arrow_back"_s, u"backButton"_s, withShortcut(u"Back"_s, u"Esc"_s), m_appBar);
    bar->addWidget(m_back);
    bar->addSpacing(4);

    auto *titleBlock = new QWidget(m_appBar);
    titleBlock->setObjectName(u"titleBlock"_s);
    auto *titles = new QVBoxLayout(titleBlock);
    titles->setContentsMargins(0, 0, 0, 0);
    titles->setSpacing(0);
    m_title = new PaintedText(textFont(15, 700), MirlPalette::Role::ink, titleBlock);
    m_title->setObjectName(u"songTitle"_s);
    m_subtitle = new PaintedText(textFont(11, 500), MirlPalette::Role::inkSoft, titleBlock);
    m_subtitle->setObjectName(u"songSubtitle"_s);
    titles->addStretch();
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    titles->addStretch();
    // An Ignored horizontal policy means a long title never forces the bar wider. The title block
    // takes whatever room the fixed buttons leave, through its stretch factor of 1.
    titleBlock->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    bar->addWidget(titleBlock, 1);

    // The inline strip sits inside the bar itself; sync shows it only at the extra-wide class.
    m_inlineStrip = new ReadingStrip(screen, ReadingStrip::Form::inlined, m_appBar);
    bar->addWidget(m_inlineStrip);
    bar->addSpacing(8);

    m_previous = barButton(u"skip_previous"_s, u"previousSongButton"_s,
                           withShortcut(u"Previous song"_s, u"←"_s), m_appBar);
    m_next = barButton(u"skip_next"_s, u"nextSongButton"_s, withShortcut(u"Next song"_s, u"→"_s),
                       m_appBar);
    m_tune = barButton(u"tune"_s, u"readingControlsButton"_s, u"Reading controls"_s, m_appBar);
    m_fit = barButton(u"fit_screen"_s, u"fitButton"_s, QString(), m_appBar);
    m_diagrams = barButton(u"grid_on"_s, u"chordDiagramsButton"_s, u"Chord diagrams"_s, m_appBar);
    m_star = barButton(u"star"_s, u"starButton"_s, QString(), m_appBar);
    m_more = barButton(u"more_vert"_s, u"moreButton"_s, u"More"_s, m_appBar);
    // The buttons are added left to right in this order, after the title block and inline strip;
    // sync hides some of them by width.
    for (QWidget *button : { static_cast<QWidget *>(m_previous), static_cast<QWidget *>(m_next),
                             static_cast<QWidget *>(m_tune), static_cast<QWidget *>(m_fit),
                             static_cast<QWidget *>(m_diagrams), static_cast<QWidget *>(m_star),
                             static_cast<QWidget *>(m_more) })
        bar->addWidget(button);

    // The standalone strip lives in a holder parented to the screen rather than to the bar.
    // strip() hands out the holder, so the screen places the same widget whose visibility sync
    // toggles.
    m_stripHolder = new QWidget(&screen);
    m_stripHolder->setObjectName(u"readingStripHolder"_s);
    auto *holder = new QVBoxLayout(m_stripHolder);
    holder->setContentsMargins(0, 0, 0, 0);
    m_strip = new ReadingStrip(screen, ReadingStrip::Form::standalone, m_stripHolder);
    holder->addWidget(m_strip);

    m_play = new AutoScrollButton(screen);
    m_exitPill = new ExitFullscreenPill(&screen);

    connect(m_back, &QAbstractButton::clicked, &screen, [this] { m_screen.goBack(); });
    connect(m_previous, &QAbstractButton::clicked, &screen, [this] { m_screen.goToPrevious(); });
    connect(m_next, &QAbstractButton::clicked, &screen, [this] { m_screen.goToNext(); });
    connect(m_tune, &QAbstractButton::clicked, this, &ReadingControls::onReadingControlsButton);
    connect(m_fit, &QAbstractButton::clicked, &screen, [this] { m_screen.toggleAutoFit(); });
    connect(m_diagrams, &QAbstractButton::clicked, &screen,
            [this] { m_screen.toggleChordDiagrams(); });
    connect(m_star, &QAbstractButton::clicked, &screen, [this] { m_screen.toggleStar(); });
    connect(m_more, &QAbstractButton::clicked, this, &ReadingControls::openOverflowMenu);
    // The cast names the QAbstractButton signal because m_exitPill is stored as a plain QWidget
    // pointer. During a performance the pill ends the performance instead of leaving full screen.
    connect(static_cast<QAbstractButton *>(m_exitPill), &QAbstractButton::clicked, &screen, [this] {
        if (m_screen.isPerforming())
            m_screen.stopPerforming();
        else
            m_screen.toggleFullscreen();
    });
}

QWidget *ReadingControls::strip() const
{
    return m_stripHolder;
}

// This method must run after any screen value it shows has changed. It recomputes every text, icon
// and visibility from scratch, so calling it twice in a row is harmless.
void ReadingControls::sync()
{
    const WidthClass width = m_screen.widthClass();
    const bool fullscreen = m_screen.isFullscreen();
    const bool stripShown = m_screen.stripShown();

    const auto song = m_screen.parsedSong();
    const auto row = m_screen.row();
    // The title comes from the parsed song, then the library row, then the word "Song", so it is
    // never empty.
    QString title = song ? song->title().value_or(QString()) : QString();
    if (title.isEmpty() && row)
        title = row->title;
    m_title->setText(title.isEmpty() ? u"Song"_s : title);
    QStringList subtitle;
    // Opened from a playlist, the reader sees where the song stands in it.
    const QList<std::int64_t> ids = m_screen.neighbours().order();
    // The position only shows when the song was opened from a playlist and its id is in the order.
    // For example, order [7, 3, 9] with song 3 gives "2 / 3".
    if (m_screen.neighbours().playlistId() && ids.contains(m_screen.songId()))
        subtitle << u"%1 / %2"_s.arg(ids.indexOf(m_screen.songId()) + 1).arg(ids.size());
    const QString artist = song ? song->artist().value_or(QString()).trimmed() : QString();
    if (!artist.isEmpty())
        subtitle << artist;
    // The key line accounts for shift and capo and is spelled with flats or sharps as the screen
    // prefers. An empty result is left out, and the parts are joined with a middle dot.
    const QString keys
        = keyLine(song ? song->key() : std::nullopt, m_screen.shift(), m_screen.capo(),
                  m_screen.preferFlats() ? Accidental::flat : Accidental::sharp);
    if (!keys.isEmpty())
        subtitle << keys;
    m_subtitle->setText(subtitle.join(u" · "_s));
    // With no subtitle the row is hidden, so the title alone sits between the block's two
    // stretches.
    m_subtitle->setVisible(!subtitle.isEmpty());

    // At narrow width, previous and next leave the bar and move into the overflow menu. At extra
    // wide, the strip is inline and the tune button goes away. At wide, the standalone strip shows
    // only when toggled on and not in full screen.
    m_appBar->setVisible(!fullscreen);
    m_inlineStrip->setVisible(width == WidthClass::extraWide);
    m_stripHolder->setVisible(!fullscreen && width == WidthClass::wide && stripShown);
    m_previous->setVisible(width != WidthClass::narrow);
    m_next->setVisible(width != WidthClass::narrow);
    m_previous->setEnabled(m_screen.neighbours().previous().has_value());
    m_next->setEnabled(m_screen.neighbours().next().has_value());
    m_tune->setVisible(width != WidthClass::extraWide);
    // An accent tune button marks the standalone strip as open, since at wide width the button
    // toggles that strip.
    m_tune->setColorRole(width == WidthClass::wide && stripShown ? MirlPalette::Role::accent
                                                                 : MirlPalette::Role::inkSoft);
    // The fit button is hidden while a strip is shown.
    m_fit->setVisible(!stripShown);
    const bool fitting = m_screen.isFitting();
    m_fit->setIconName(u"fit_screen"_s,
                       fitting ? icons::IconStyle::filled : icons::IconStyle::outlined);
    m_fit->setColorRole(fitting ? MirlPalette::Role::ink : MirlPalette::Role::inkSoft);
    const QString fitTip = fitting ? u"Fit to screen: on"_s : u"Fit to screen: off"_s;
    m_fit->setToolTip(withShortcut(fitTip, u"Ctrl+0"_s));
    m_fit->setAccessibleName(fitTip);
    const bool starred = m_screen.starred();
    m_diagrams->setColorRole(m_screen.chordDiagramsShown() ? MirlPalette::Role::accent
                                                           : MirlPalette::Role::inkSoft);
    m_star->setIconName(u"star"_s, starred ? icons::IconStyle::filled : icons::IconStyle::outlined);
    m_star->setColorRole(starred ? MirlPalette::Role::star : MirlPalette::Role::inkSoft);
    m_star->setToolTip(withShortcut(starred ? u"Unstar"_s : u"Star"_s, u"S"_s));
    m_star->setAccessibleName(starred ? u"Unstar"_s : u"Star"_s);

    // The strips and the play button read the screen themselves, so they are synced here alongside
    // the bar.
    m_strip->sync();
    m_inlineStrip->sync();
    m_play->sync();
    m_exitPill->setVisible(fullscreen);
    // While performing, the tooltip says to hold Esc instead of the plain Esc shortcut.
    m_exitPill->setToolTip(m_screen.isPerforming() ? u"Exit (hold Esc)"_s
                                                   : withShortcut(u"Exit"_s, u"Esc"_s));
    // The pill is placed here as well as on resizes, and raised above the widgets laid over the
    // screen, so it stands in the corner as soon as full screen is shown.
    if (fullscreen) {
        m_exitPill->move(m_screen.width() - m_exitPill->width() - 12, 12);
        m_exitPill->raise();
    }
}

// At wide width the button toggles the standalone strip through app state; at any other width it
// opens the popup sheet.
void ReadingControls::onReadingControlsButton()
{
    if (m_screen.widthClass() == WidthClass::wide)
        m_screen.appState().readingStripProvider.toggle();
    else
        openReadingSheet();
}

void ReadingControls::openReadingSheet()
{
    // m_sheet is a QPointer, and the sheet deletes itself on close, so the pointer is null once a
    // sheet has gone. Closing the earlier one keeps at most one sheet open.
    if (m_sheet)
        m_sheet->close();
    // The sheet is anchored to the tune button and placed under it.
    m_sheet = new ReadingSheet(m_screen, m_tune);
    m_sheet->open();
}

// The submenu offers three notations in an exclusive action group, with the current one checked.
void ReadingControls::addChordNotationMenu(QMenu *menu)
{
    QMenu *chordsAs = menu->addMenu(u"Chords as"_s);
    chordsAs->setObjectName(u"chordsAsMenu"_s);
    const std::optional<NumbersKey> key = m_screen.numbersKey();
    // Numbers need chords to count from.
    chordsAs->setEnabled(key.has_value());
    auto *choices = new QActionGroup(chordsAs);
    // The screen is captured through a QPointer, so an action triggered after the screen is
    // deleted does nothing.
    QPointer<SongDetailScreen> screen(&m_screen);
    const ChordNotation current = m_screen.chordNotation();
    for (const auto &[notation, text, name] :
         { std::tuple { ChordNotation::letters, u"Letters"_s, u"lettersAction"_s },
           std::tuple { ChordNotation::numbers, u"Numbers"_s, u"numbersAction"_s },
           std::tuple { ChordNotation::roman, u"Roman"_s, u"romanAction"_s } }) {
        QAction *entry = chordsAs->addAction(text);
        entry->setObjectName(name);
        entry->setCheckable(true);
        entry->setChecked(notation == current);
        choices->addAction(entry);
        // The structured binding is copied into an init-capture because C++17 lambdas cannot
        // capture structured bindings directly.
        connect(entry, &QAction::triggered, &m_screen, [screen, notation = notation] {
            if (screen)
                screen->setChordNotation(notation);
        });
    }
    // When the key is only counted from the first chord, a disabled row names that tonic, spelled
    // with flats or sharps as the screen prefers.
    if (key && key->fromFirstChord) {
        chordsAs->addSeparator();
        chordsAs
            ->addAction(u"No key: counted from the first chord, %1"_s.arg(
                key->tonic.name(m_screen.preferFlats() ? Accidental::flat : Accidental::sharp)))
            ->setEnabled(false);
    }
}

void ReadingControls::openOverflowMenu()
{
    // The menu deletes itself on close, which also clears m_menu, so only one overflow menu is
    // ever open.
    if (m_menu)
        m_menu->close();
    auto *menu = new QMenu(m_more);
    menu->setObjectName(u"songOverflowMenu"_s);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    m_menu = menu;
    const MirlPalette palette = MirlPalette::of(m_more);
    QPointer<SongDetailScreen> screen(&m_screen);
    // The helper captures by reference but is used only inside this function. The connection it
    // makes copies the QPointer and the action, so nothing dangles after return.
    const auto add
        = [&](const QString &icon, const QString &text, const QString &name, auto action) {
              QAction *entry = menu->addAction(
                  icons::icon(icon, palette.inkSoft, 20, withAlpha(palette.muted, 120)), text);
              entry->setObjectName(name);
              connect(entry, &QAction::triggered, &m_screen, [screen, action] {
                  if (screen)
                      action(screen.data());
              });
              return entry;
          };

    // At narrow width the bar hides previous and next, so they appear here instead, enabled only
    // when a neighbour exists.
    if (m_screen.widthClass() == WidthClass::narrow) {
        add(u"skip_previous"_s, u"Previous song"_s, u"previousSongAction"_s,
            [](SongDetailScreen *s) { s->goToPrevious(); })
            ->setEnabled(m_screen.neighbours().previous().has_value());
        add(u"skip_next"_s, u"Next song"_s, u"nextSongAction"_s, [](SongDetailScreen *s) {
            s->goToNext();
        })->setEnabled(m_screen.neighbours().next().has_value());
        menu->addSeparator();
    }
    add(u"edit"_s, u"Edit"_s, u"editAction"_s, [](SongDetailScreen *s) { s->edit(); });
    // Offered only while the song is transposed. The title names the result from the song's
    // written key, the transpose and the spelling preference.
    if (m_screen.transpose() != 0) {
        const auto song = m_screen.parsedSong();
        const QString key = song ? song->key().value_or(QString()) : QString();
        add(u"auto_fix_high"_s,
            makeOriginalTitle(key, m_screen.transpose(), m_screen.preferFlats()),
            u"makeOriginalAction"_s,
            [](SongDetailScreen *s) { song_actions::makeTransposedKeyOriginal(s); });
    }
    add(u"playlist_add"_s, u"Add to playlist…"_s, u"addToPlaylistAction"_s,
        [](SongDetailScreen *s) { song_actions::addToPlaylist(s); });
    add(u"fullscreen"_s, u"Fullscreen\tF11"_s, u"fullscreenAction"_s,
        [](SongDetailScreen *s) { s->toggleFullscreen(); });
    // The checkable entry flips the page turn between half and whole in app state; its check mark
    // shows the value when the menu opened.
    QAction *halfTurn
        = add(u"vertical_align_center"_s, u"Turn half a page"_s, u"halfPageTurnAction"_s,
              [](SongDetailScreen *s) {
                  PageTurnNotifier &turn = s->appState().pageTurnProvider;
                  turn.set(turn.value() == PageTurn::half ? PageTurn::whole : PageTurn::half);
              });
    halfTurn->setCheckable(true);
    halfTurn->setChecked(m_screen.appState().pageTurnProvider.value() == PageTurn::half);
    // Toggles whether playback continues on the next song, a stage setting held in app state.
    QAction *playOn = add(u"playlist_play"_s, u"Playback continues on the next song"_s,
                          u"playbackContinuesAction"_s, [](SongDetailScreen *s) {
                              StageSettingsNotifier &stage = s->appState().stageSettingsProvider;
                              stage.setPlaybackContinues(!stage.playbackContinues());
                          });
    playOn->setCheckable(true);
    playOn->setChecked(m_screen.appState().stageSettingsProvider.playbackContinues());
    addChordNotationMenu(menu);
    add(u"file_download"_s, u"Export…"_s, u"exportAction"_s,
        [](SongDetailScreen *s) { song_actions::exportSong(s); });
    add(u"share"_s, u"Share…"_s, u"shareAction"_s,
        [](SongDetailScreen *s) { song_actions::share(s); });
    add(u"print"_s, u"Print…"_s, u"printAction"_s,
        [](SongDetailScreen *s) { song_actions::print(s); });

    // The menu's right edge at the button's right edge.
    const QSize size = menu->sizeHint();
    // The x offset is the button width minus the menu width. For example, a 40 px button and a 220
    // px menu give -180, so the right edges line up under the button.
    menu->popup(m_more->mapToGlobal(QPoint(m_more->width() - size.width(), m_more->height())));
}

} // namespace mirl
