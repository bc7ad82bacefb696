/*
 * Holds the table of keyboard shortcuts and builds the modal dialog that shows it.
 * shortcutSections returns the sections as plain data; openShortcutsHelp turns each one into a
 * titled two-column grid through sectionWidget and stacks them in a scroll area sized to the
 * window of `context`. A Close button under it dismisses the centred ModalOverlay that holds the
 * panel, and the function returns the overlay's own future, which finishes when the dialog closes.
 */
#include "ui/settings/shortcuts_help.h"

#include "ui/dialogs/dialog_parts.h"
#include "ui/navigation/modal_overlay.h"
#include "ui/theme/app_theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// The widest the shortcut list grows and the narrowest it is squeezed to; scrollBarWidth is kept
// free beside it so a vertical scroll bar does not cover the text.
constexpr int contentWidth = 480;
constexpr int minimumContentWidth = 240;
constexpr int scrollBarWidth = 12;
// The space a centred dialog keeps from the window's sides, and the panel's own margins.
constexpr int windowMargin = 24;
constexpr int panelMargin = 24;
// Used both as the grid column's minimum and as each keys label's fixed width, so descriptions
// start at the same x in every section, whose grids are otherwise separate.
constexpr int keysColumnWidth = 170;

// Builds one section: its title in capitals with letter spacing, then a grid with a row per entry,
// the keys in a fixed-width mono column and the description wrapping in the stretching second
// column. The 14 px bottom margin is the only space between sections, since the outer column has
// no spacing.
QWidget *sectionWidget(const ShortcutSection &section, QWidget *parent)
{
    auto *widget = new QWidget(parent);
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 14);
    layout->setSpacing(6);

    auto *title = new QLabel(section.title.toUpper(), widget);
    title->setObjectName(u"shortcutSectionTitle"_s);
    QFont titleFont = textFont(11, 700);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    title->setFont(titleFont);
    title->setProperty(roles::property, QString::fromLatin1(roles::emptyStateText));
    layout->addWidget(title);

    auto *grid = new QGridLayout();
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(6);
    grid->setColumnMinimumWidth(0, keysColumnWidth);
    grid->setColumnStretch(1, 1);
    // Counts grid rows; a section without entries leaves the grid empty and shows only its title.
    int row = 0;
    for (const ShortcutEntry &entry : section.entries) {
        auto *keys = new QLabel(entry.keys, widget);
        keys->setObjectName(u"shortcutKeys"_s);
        keys->setFont(monoFont(13, 700));
        keys->setFixedWidth(keysColumnWidth);
        auto *description = new QLabel(entry.description, widget);
        description->setObjectName(u"shortcutDescription"_s);
        description->setFont(textFont(14));
        description->setWordWrap(true);
        // Top alignment keeps the keys level with the first line of a description that wraps over
        // several lines.
        grid->addWidget(keys, row, 0, Qt::AlignTop);
        grid->addWidget(description, row, 1, Qt::AlignTop);
        ++row;
    }
    layout->addLayout(grid);
    return widget;
}

} // namespace

// Built afresh on each call; the order of sections and entries here is the order the dialog shows
// them in. Keys are not unique across sections, as Esc appears in both with a different meaning in
// each.
QList<ShortcutSection> shortcutSections()
{
    return {
        { u"Reading a song"_s,
          {
              { u"Space"_s, u"Start / stop auto-scroll"_s },
              { u"↑  ↓"_s, u"Scroll a little"_s },
              { u"PgUp  PgDn  Enter"_s,
                u"Turn a page (page-turner pedals); at the end, twice for the next song"_s },
              { u"Home  End"_s, u"Top / bottom of the song"_s },
              { u"←  →"_s, u"Previous / next song"_s },
              { u"Ctrl + ↑  ↓"_s, u"Transpose up / down"_s },
              { u"Ctrl + =  \u2212"_s, u"Bigger / smaller text"_s },
              { u"Ctrl + 0"_s, u"Fit to screen"_s },
              { u"F11  or  F"_s, u"Fullscreen"_s },
              { u"S"_s, u"Star / unstar"_s },
              { u"Esc"_s, u"Leave fullscreen, or go back"_s },
              // A desktop has a mouse wheel.
              { u"Ctrl + wheel"_s, u"Bigger / smaller text"_s },
          } },
        { u"Library and playlists"_s,
          {
              { u"Ctrl + F"_s, u"Search"_s },
              { u"Ctrl + N"_s, u"New song (Library) or playlist"_s },
              { u"Ctrl + A"_s, u"Select all, while selecting"_s },
              { u"Delete"_s, u"Delete the selection"_s },
              { u"Esc"_s, u"Stop selecting, or leave the search box"_s },
              { u"?"_s, u"This help"_s },
              // Desktop keys of every screen.
              { u"Alt + ↑  ↓"_s, u"Move the playlist or song up / down (own order)"_s },
              { u"F1"_s, u"This help"_s },
              { u"Ctrl + Q"_s, u"Quit (the song being edited is saved first)"_s },
              { u"F5"_s, u"Perform the playlist: only pages and songs turn; hold Esc to leave"_s },
          } },
    };
}

QFuture<void> openShortcutsHelp(QWidget *context)
{
    // The panel gets no parent here; it is handed to the ModalOverlay at the end.
    auto *panel = new QWidget();
    QVBoxLayout *layout = dialogColumn(panel, u"shortcutsPanel"_s);
    addDialogTitle(layout, u"Keyboard shortcuts"_s, panel);

    auto *scroll = new QScrollArea(panel);
    scroll->setObjectName(u"shortcutsScroll"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget(scroll);
    auto *sections = new QVBoxLayout(content);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(0);
    // Each section widget is parented to content, so the scroll area carries all of them.
    for (const ShortcutSection &section : shortcutSections())
        sections->addWidget(sectionWidget(section, content));
    scroll->setWidget(content);
    // setWidget fills the content with the window colour; the panel's own shows through.
    content->setAutoFillBackground(false);
    // 480 wide where the window allows; in a narrower one the descriptions wrap rather than
    // the dialog running past the window's edge.
    const int room = context->window()->width() - 2 * windowMargin - 2 * panelMargin;
    // room is the window's width minus 96 for the margins on both sides. An 800-wide window gives
    // 704, less 12 is 692, capped at 480; a 500-wide one gives 404 − 12 = 392; below 348 wide the
    // 240 floor holds.
    const int width = std::clamp(room - scrollBarWidth, minimumContentWidth, contentWidth);
    content->setFixedWidth(width);
    // The scroll area is the content plus the reserved bar width, so showing the vertical bar does
    // not narrow the content.
    scroll->setFixedWidth(width + scrollBarWidth);
    // The minimum height is the list's full height up to 420 px: a short list shows whole without
    // scrolling, and a longer one starts at 420 and scrolls, growing when the layout hands the
    // scroll area more height through its stretch of 1.
    scroll->setMinimumHeight(std::min(content->sizeHint().height(), 420));
    layout->addWidget(scroll, 1);

    auto *actions = new QHBoxLayout();
    // The stretch pushes Close to the right edge.
    actions->addStretch(1);
    auto *close = dialogButton(u"Close"_s, u"closeButton"_s, roles::textButton, panel);
    close->setDefault(true);
    actions->addWidget(close);
    layout->addLayout(actions);

    auto *overlay = new ModalOverlay(context, panel, ModalOverlay::Placement::centre);
    overlay->setObjectName(u"shortcutsHelp"_s);
    // Close takes the focus when the overlay opens, so the keyboard can act on it at once.
    overlay->setInitialFocus(close);
    // The overlay is the connection's context, so the connection goes away with the overlay.
    QObject::connect(close, &QPushButton::clicked, overlay, [overlay] { overlay->dismiss(); });
    return overlay->openUntilClosed();
}

} // namespace mirl
