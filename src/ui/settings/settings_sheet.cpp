/*
 * Builds the settings sheet's content and opens it as a bottom sheet, turning the way it closed
 * into an optional action. The constructor stacks a grab bar over a scroll area whose column holds
 * the theme rows, the optional sync section and the entry groups. A theme row stores its variant
 * and closes the sheet with an empty QVariant; an entry row closes it with its SettingsAction's
 * int value. showSettingsSheet maps the empty result to nullopt and any int back to the enum, so
 * the int cast is the only link between the two ends, and reordering SettingsAction changes the
 * values the sheet closes with.
 */
#include "ui/settings/settings_sheet.h"

#include "state/theme_variant_notifier.h"
#include "ui/dialogs/bottom_sheet.h"
#include "ui/settings/settings_rows.h"
#include "ui/settings/sync_settings_section.h"
#include "ui/theme/app_theme.h"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// The short rounded bar centred at the top of the sheet.
class GrabBar : public QWidget
{
public:
    // Fixed at 16 px; sizeHint adds the same 16 to the content's height, so the two numbers must
    // change together.
    explicit GrabBar(QWidget *parent) : QWidget(parent) { setFixedHeight(16); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(MirlPalette::of(this).ruleStrong);
        // The 36×4 bar is centred by taking its width from the widget's: in a 400-wide sheet it
        // spans x 182 to 218, 4 px from the top, and 2 px radii make its short ends fully round.
        painter.drawRoundedRect(QRectF((width() - 36) / 2.0, 4, 36, 4), 2, 2);
    }
};

// The data for one theme row: the variant it sets, its visible label and the object name it is
// found by.
struct VariantChoice
{
    MirlThemeVariant variant;
    QString label;
    QString objectName;
};

// The data for one entry row: the action the sheet closes with, the icon name, the title and
// subtitle, and the row's object name.
struct EntryChoice
{
    SettingsAction action;
    QString icon;
    QString title;
    QString subtitle;
    QString objectName;
};

} // namespace

SettingsSheet::SettingsSheet(ThemeVariantNotifier &theme, SyncService *sync, QWidget *parent)
    : QWidget(parent), m_theme(theme)
{
    setObjectName(u"settingsSheet"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new GrabBar(this));

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(u"settingsScroll"_s);
    // With a resizable widget and no horizontal bar, the rows follow the viewport's width and only
    // scroll up and down.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The sheet's surface shows through the scrolling area.
    scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget(scroll);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 16);
    layout->setSpacing(0);

    layout->addWidget(new SectionHeading(u"Theme"_s, content));
    // The variant in use is read once, while the rows are built; choosing any variant closes the
    // sheet, and the rows are not updated afterwards.
    const VariantChoice variants[] = {
        { MirlThemeVariant::light, u"Light"_s, u"themeRowLight"_s },
        { MirlThemeVariant::paper, u"Paper"_s, u"themeRowPaper"_s },
        { MirlThemeVariant::dark, u"Dark"_s, u"themeRowDark"_s },
    };
    for (const VariantChoice &choice : variants) {
        auto *row
            = new ThemeRow(choice.variant, choice.label, choice.variant == theme.value(), content);
        row->setObjectName(choice.objectName);
        connect(row, &ThemeRow::clicked, this,
                [this, variant = choice.variant] { chooseVariant(static_cast<int>(variant)); });
        layout->addWidget(row);
    }

    if (sync) {
        auto *section = new SyncSettingsSection(*sync, content);
        // Choosing a sync folder closes the sheet with chooseSyncFolder; opening the picker is
        // left to whoever awaits showSettingsSheet.
        connect(section, &SyncSettingsSection::chooseFolderRequested, this,
                [this] { close(SettingsAction::chooseSyncFolder); });
        layout->addWidget(section);
    }

    // Captures layout, content and this by reference, which holds because it is called only inside
    // this constructor. Each call adds a heading, then one EntryRow per choice in the given order,
    // each closing the sheet with its own action.
    const auto addEntries
        = [&](const QString &heading, std::initializer_list<EntryChoice> entries) {
              layout->addWidget(new SectionHeading(heading, content));
              for (const EntryChoice &entry : entries) {
                  auto *row = new EntryRow(entry.icon, entry.title, entry.subtitle, content);
                  row->setObjectName(entry.objectName);
                  connect(row, &EntryRow::clicked, this,
                          [this, action = entry.action] { close(action); });
                  layout->addWidget(row);
              }
          };
    addEntries(u"Library"_s,
               {
                   { SettingsAction::backUp, u"backup"_s, u"Back up library"_s,
                     u"Save all songs, playlists and settings to a file"_s, u"backUpEntry"_s },
                   { SettingsAction::restore, u"restore"_s, u"Restore library"_s,
                     u"Replace this library with a backup file"_s, u"restoreEntry"_s },
               });
    addEntries(u"On stage"_s,
               {
                   { SettingsAction::pedalKeys, u"keyboard_alt"_s, u"Pedal keys…"_s,
                     u"Teach the keys your page-turner pedal sends"_s, u"pedalKeysEntry"_s },
               });
    addEntries(u"Help"_s,
               {
                   { SettingsAction::help, u"keyboard"_s, u"Gestures & shortcuts"_s,
                     u"Every swipe, pinch and key the app understands"_s, u"helpEntry"_s },
                   { SettingsAction::about, u"info"_s, u"About Mirl Chords"_s,
                     u"Version, contact, privacy and licenses"_s, u"aboutEntry"_s },
               });
    // The stretch takes any spare height when the viewport is taller than the rows, keeping them
    // at the top.
    layout->addStretch(1);
    scroll->setWidget(content);
    // setWidget fills the content with the window colour; the panel's own shows through.
    content->setAutoFillBackground(false);
    outer->addWidget(scroll, 1);
    // Kept only so sizeHint can ask the content for its size.
    m_content = content;
}

QSize SettingsSheet::sizeHint() const
{
    // As tall as every row needs; the sheet caps it at the window's height and scrolls.
    const QSize content = m_content->sizeHint();
    // If the rows ask for 360×620, the sheet asks for 360×636: the extra 16 is the grab bar.
    return { content.width(), content.height() + 16 };
}

void SettingsSheet::chooseVariant(int variant)
{
    // Closing with an invalid QVariant makes showSettingsSheet finish with nullopt, so a theme
    // choice reports no action.
    const auto chosen = static_cast<MirlThemeVariant>(variant);
    // The variant in use stays as it is: nothing to store.
    if (chosen != m_theme.value())
        m_theme.set(chosen);
    closeSheet(this, QVariant());
}

void SettingsSheet::close(SettingsAction action)
{
    // The action travels as its int value; showSettingsSheet casts it back.
    closeSheet(this, static_cast<int>(action));
}

QFuture<std::optional<SettingsAction>>
showSettingsSheet(QWidget *context, ThemeVariantNotifier &theme, SyncService *sync)
{
    QFuture<QVariant> closed = showBottomSheet(context, new SettingsSheet(theme, sync), true);
    // Runs once the bottom sheet's future finishes. A result without a value, as after a theme
    // choice, becomes nullopt; any valid result is read as an int and cast to SettingsAction
    // without a range check.
    return closed.then([](const QVariant &result) -> std::optional<SettingsAction> {
        if (!result.isValid())
            return std::nullopt;
        return static_cast<SettingsAction>(result.toInt());
    });
}

} // namespace mirl
