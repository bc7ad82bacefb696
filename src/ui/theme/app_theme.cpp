/*
 * Turns a theme variant into what the application needs to look that way: the chosen palette, a
 * QPalette derived from it for stock widgets, and one style sheet that styles components by their
 * mirlRole property. themeFor runs the whole derivation from one palette, so the three parts
 * always agree. Text-colour overrides work through a second dynamic property. setInk writes an
 * ink's name into it, and the style sheet carries one colour rule per name from the shared
 * inkNames table, which keeps property values and rules in step.
 */
#include "ui/theme/app_theme.h"

#include <QStyle>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

QString css(const QColor &color)
{
    // Formats a colour as a style-sheet rgba() value with all four channels as 0–255 integers, the
    // scale on which Qt style sheets read alpha. For example, ink at alpha 15 ends in ", 15)".
    return u"rgba(%1, %2, %3, %4)"_s.arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

// Both setInk and the ink rules use this one constant, so the property written and the property
// matched cannot drift apart.
constexpr char inkProperty[] = "mirlInk";

struct InkName
{
    Ink ink;
    const char *name;
};

// One table pairs each Ink with its property value. deriveStyleSheet emits one rule per row and
// setInk looks names up here, so an Ink left out of the table can be neither set nor styled.
constexpr InkName inkNames[] = {
    { Ink::ink, "ink" },       { Ink::inkSoft, "inkSoft" }, { Ink::muted, "muted" },
    { Ink::accent, "accent" }, { Ink::star, "star" },       { Ink::ruleStrong, "ruleStrong" },
    { Ink::error, "error" },
};

// Maps an ink to its colour in the given palette. The error ink ignores the palette and is the
// same in every variant.
QColor inkColor(Ink ink, const MirlPalette &p)
{
    switch (ink) {
    case Ink::ink:
        return p.ink;
    case Ink::inkSoft:
        return p.inkSoft;
    case Ink::muted:
        return p.muted;
    case Ink::accent:
        return p.accent;
    case Ink::star:
        return p.star;
    case Ink::ruleStrong:
        return p.ruleStrong;
    case Ink::error:
        return AppTheme::errorColor();
    }
    // Reached only for a value outside the enumerators, which falls back to the main ink.
    return p.ink;
}

QPalette derivePalette(const MirlPalette &p)
{
    QPalette colors;
    // All three colour groups get the same colours first, so an inactive window looks like an
    // active one.
    for (const auto group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        colors.setColor(group, QPalette::Window, p.background);
        colors.setColor(group, QPalette::WindowText, p.ink);
        colors.setColor(group, QPalette::Base, p.surface);
        colors.setColor(group, QPalette::AlternateBase, p.sunken);
        colors.setColor(group, QPalette::Text, p.ink);
        colors.setColor(group, QPalette::Button, p.surface);
        colors.setColor(group, QPalette::ButtonText, p.ink);
        colors.setColor(group, QPalette::BrightText, p.onAccent);
        colors.setColor(group, QPalette::Highlight, p.accent);
        colors.setColor(group, QPalette::HighlightedText, p.onAccent);
        colors.setColor(group, QPalette::Link, p.accent);
        colors.setColor(group, QPalette::LinkVisited, p.accent);
        colors.setColor(group, QPalette::PlaceholderText, p.muted);
        colors.setColor(group, QPalette::ToolTipBase, p.ink);
        colors.setColor(group, QPalette::ToolTipText, p.surface);
        colors.setColor(group, QPalette::Light, p.surface);
        colors.setColor(group, QPalette::Midlight, p.rule);
        colors.setColor(group, QPalette::Mid, p.ruleStrong);
        colors.setColor(group, QPalette::Dark, p.ruleStrong);
        // The shadow colour is made fully opaque for Qt's Shadow role.
        colors.setColor(group, QPalette::Shadow, withAlpha(p.shadow, 255));
    }
    // These overrides must come after the loop, which would otherwise overwrite them. Disabled
    // text and disabled highlights turn muted.
    for (const auto role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        colors.setColor(QPalette::Disabled, role, p.muted);
    colors.setColor(QPalette::Disabled, QPalette::Highlight, p.muted);
    return colors;
}

// The look of the components, written once from the palette. Fonts that Qt's style sheet
// cannot express (letter spacing) are set by the widgets themselves.
QString deriveStyleSheet(const MirlPalette &p)
{
    QString s;
    // Each rule goes on its own line. Order matters only between rules of equal specificity, where
    // the later one wins.
    auto rule = [&s](const QString &text) { s += text + u'\n'; };

    // Pages and raised surfaces.
    rule(u"*[mirlRole=\"page\"] { background-color: %1; }"_s.arg(css(p.background)));
    rule(
        u"*[mirlRole=\"appBar\"] { background-color: %1; border: none; border-bottom: 1px solid %2; }"_s
            .arg(css(p.surface), css(p.rule)));
    rule(u"*[mirlRole=\"appBarTitle\"] { color: %1; background: transparent; }"_s.arg(css(p.ink)));
    rule(u"*[mirlRole=\"bottomBar\"] { background-color: %1; }"_s.arg(css(p.surface)));
    rule(
        u"*[mirlRole=\"card\"] { background-color: %1; border: 1px solid %2; border-radius: 12px; }"_s
            .arg(css(p.surface), css(p.rule)));
    rule(
        u"*[mirlRole=\"divider\"] { background-color: %1; border: none; min-height: 1px; max-height: 1px; }"_s
            .arg(css(p.rule)));
    rule(u"*[mirlRole=\"dialog\"] { background-color: %1; border-radius: 20px; }"_s.arg(
        css(p.surface)));
    rule(
        u"*[mirlRole=\"sheet\"] { background-color: %1; border-top-left-radius: 22px; border-top-right-radius: 22px; }"_s
            .arg(css(p.surface)));
    rule(u"*[mirlRole=\"emptyStateText\"] { color: %1; background: transparent; }"_s.arg(
        css(p.inkSoft)));
    // This rule applies to every label. Role rules still win for labels that carry a mirlRole,
    // because an attribute selector outranks a bare type selector whatever the order.
    rule(u"QLabel { color: %1; background: transparent; }"_s.arg(css(p.ink)));
    // Clears the backgrounds of the scroll area's viewport and of the content widget inside it, so
    // a seeThrough area shows the page behind it.
    rule(
        u"QScrollArea[mirlRole=\"seeThrough\"] > QWidget > QWidget { background: transparent; }"_s);
    rule(
        u"*[mirlRole=\"songBox\"] { background-color: %1; border: 1px solid %2; border-radius: 8px; }"_s
            .arg(css(p.background), css(p.rule)));
    // A songBox scroll area gets a 10px radius instead of the general songBox rule's 8px, because
    // the added type selector makes this rule more specific.
    rule(u"QScrollArea[mirlRole=\"songBox\"] { border-radius: 10px; }"_s);
    rule(
        u"QLabel[mirlRole=\"codeSample\"] { color: %1; background-color: %2; border-radius: 8px; padding: 8px 10px; }"_s
            .arg(css(p.accent), css(p.sunken)));
    rule(
        u"*[mirlRole=\"verticalDivider\"] { background-color: %1; border: none; min-width: 1px; max-width: 1px; }"_s
            .arg(css(p.rule)));
    rule(u"*[mirlRole=\"sheetGrip\"] { background-color: %1; border-radius: 2px; }"_s.arg(
        css(p.ruleStrong)));

    // Buttons.
    rule(
        u"QToolButton[mirlRole=\"iconButton\"] { background: transparent; border: none; border-radius: 20px; padding: 8px; }"_s);
    // Pressed uses a stronger tint of the ink than hover: alpha 15 against 8.
    rule(u"QToolButton[mirlRole=\"iconButton\"]:pressed { background-color: %1; }"_s.arg(
        css(withAlpha(p.ink, 15))));
    rule(u"QToolButton[mirlRole=\"iconButton\"]:hover { background-color: %1; }"_s.arg(
        css(withAlpha(p.ink, 8))));
    rule(
        u"QToolButton[mirlRole=\"floatingButton\"] { background-color: %1; border: none; border-radius: 28px; min-width: 56px; max-width: 56px; min-height: 56px; max-height: 56px; }"_s
            .arg(css(p.accent)));
    rule(
        u"QToolButton[mirlRole=\"floatingButton\"]:hover, QToolButton[mirlRole=\"floatingButton\"]:focus { background-color: %1; }"_s
            .arg(css(p.accent.lighter(108))));
    rule(u"QToolButton[mirlRole=\"floatingButton\"]:pressed { background-color: %1; }"_s.arg(
        css(p.accent.darker(110))));
    rule(
        u"QPushButton { color: %1; background-color: transparent; border: none; border-radius: 20px; padding: 10px 16px; font-weight: 600; }"_s
            .arg(css(p.inkSoft)));
    rule(u"QPushButton:hover { background-color: %1; }"_s.arg(css(withAlpha(p.ink, 8))));
    rule(u"QPushButton:pressed { background-color: %1; }"_s.arg(css(withAlpha(p.ink, 15))));
    rule(u"QPushButton:disabled { color: %1; }"_s.arg(css(withAlpha(p.muted, 120))));
    rule(
        u"QPushButton[mirlRole=\"filledButton\"] { color: %1; background-color: %2; padding: 10px 24px; font-weight: 600; }"_s
            .arg(css(p.onAccent), css(p.accent)));
    rule(u"QPushButton[mirlRole=\"filledButton\"]:hover { background-color: %1; }"_s.arg(
        css(p.accent.lighter(108))));
    rule(u"QPushButton[mirlRole=\"filledButton\"]:pressed { background-color: %1; }"_s.arg(
        css(p.accent.darker(110))));
    rule(u"QPushButton[mirlRole=\"filledButton\"]:disabled { color: %1; background-color: %2; }"_s
             .arg(css(p.muted), css(p.sunken)));
    rule(u"QPushButton:focus { outline: none; }"_s);
    rule(
        u"QPushButton[mirlRole=\"choiceRow\"] { text-align: left; border: none; border-radius: 10px; background: transparent; }"_s);
    rule(
        u"QPushButton[mirlRole=\"choiceRow\"]:hover, QPushButton[mirlRole=\"choiceRow\"]:focus { background-color: %1; }"_s
            .arg(css(p.sunken)));

    // Texts in another colour of the palette than their kind's.
    for (const InkName &ink : inkNames) {
        // Ink rules come after the role rules above, so on a widget with both, the ink colour wins
        // at equal specificity. The chip and transientMessageText rules below are equally specific
        // and win over the ink rules.
        rule(u"*[%1=\"%2\"] { color: %3; }"_s.arg(QLatin1StringView(inkProperty),
                                                  QLatin1StringView(ink.name),
                                                  css(inkColor(ink.ink, p))));
    }

    // Chips.
    rule(
        u"*[mirlRole=\"chip\"] { color: %1; background: transparent; border: 1px solid %2; border-radius: 14px; padding: 4px 8px; font-size: 13px; font-weight: 500; }"_s
            .arg(css(p.inkSoft), css(p.rule)));
    rule(u"*[mirlRole=\"chip\"]:checked { color: %1; background-color: %2; font-weight: 600; }"_s
             .arg(css(p.ink), css(p.sunken)));
    rule(u"*[mirlRole=\"chip\"]:disabled { background-color: %1; }"_s.arg(css(p.sunken)));

    // Text fields.
    rule(
        u"QLineEdit, QPlainTextEdit, QTextEdit, QSpinBox { color: %1; background-color: %2; border: 1.5px solid transparent; border-radius: 12px; padding: 10px 12px; selection-background-color: %3; selection-color: %4; }"_s
            .arg(css(p.ink), css(p.sunken), css(p.accent), css(p.onAccent)));
    rule(
        u"QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QSpinBox:focus { border: 1.5px solid %1; }"_s
            .arg(css(p.accent)));
    // The :focus state is listed too, so the song editor keeps its own thin rule border instead of
    // the accent border of the general focus rule above.
    rule(
        u"QTextEdit[mirlRole=\"songEditor\"], QTextEdit[mirlRole=\"songEditor\"]:focus { color: %1; background-color: %2; border: 1px solid %3; border-radius: 10px; padding: 4px 4px; selection-background-color: %4; selection-color: %5; }"_s
            .arg(css(p.ink), css(p.surface), css(p.rule), css(p.accent), css(p.onAccent)));

    // Menus and tooltips.
    rule(
        u"QMenu { background-color: %1; color: %2; border: 1px solid %3; border-radius: 14px; padding: 6px 0px; }"_s
            .arg(css(p.surface), css(p.ink), css(p.rule)));
    rule(u"QMenu::item { padding: 8px 20px; background: transparent; }"_s);
    rule(
        u"QMenu::item:selected { background-color: %1; }"_s.arg(css(withAlpha(p.accentSoft, 120))));
    rule(u"QMenu::separator { height: 1px; background: %1; margin: 4px 0px; }"_s.arg(css(p.rule)));
    rule(u"QToolTip { color: %1; background-color: %2; border: none; padding: 4px 8px; }"_s.arg(
        css(p.surface), css(p.ink)));

    // Lists.
    rule(
        u"QListView, QTreeView, QTableView { background-color: %1; color: %2; border: none; outline: none; }"_s
            .arg(css(p.background), css(p.ink)));
    rule(
        u"QListView::item:selected, QTreeView::item:selected, QTableView::item:selected { color: %1; background-color: %2; }"_s
            .arg(css(p.ink), css(withAlpha(p.accentSoft, 120))));
    rule(u"QScrollArea { background: transparent; border: none; }"_s);

    // Check boxes.
    rule(u"QCheckBox { color: %1; spacing: 8px; }"_s.arg(css(p.ink)));
    rule(
        u"QCheckBox::indicator { width: 16px; height: 16px; border: 1.5px solid %1; border-radius: 3px; background: transparent; }"_s
            .arg(css(p.ruleStrong)));
    // border-color repeats the accent, so a checked indicator's edge and fill are one colour.
    rule(u"QCheckBox::indicator:checked { background-color: %1; border-color: %1; }"_s.arg(
        css(p.accent)));

    // Progress indicators and sliders.
    rule(
        u"QProgressBar { background-color: %1; border: none; border-radius: 2px; max-height: 4px; text-align: center; color: transparent; }"_s
            .arg(css(p.sunken)));
    rule(u"QProgressBar::chunk { background-color: %1; border-radius: 2px; }"_s.arg(css(p.accent)));
    rule(u"QSlider::groove:horizontal { height: 4px; background: %1; border-radius: 2px; }"_s.arg(
        css(p.rule)));
    rule(u"QSlider::sub-page:horizontal { background: %1; border-radius: 2px; }"_s.arg(
        css(p.accent)));
    // The -6px vertical margin lets the 16px handle overhang the 4px groove by 6px on each side: 4
    // + 2 × 6 = 16.
    rule(
        u"QSlider::handle:horizontal { background: %1; width: 16px; height: 16px; margin: -6px 0px; border-radius: 8px; }"_s
            .arg(css(p.accent)));

    // Tab bars.
    rule(
        u"QTabBar::tab { color: %1; background: transparent; padding: 10px 16px; font-size: 14px; font-weight: 500; border: none; border-bottom: 1px solid %2; }"_s
            .arg(css(p.muted), css(p.rule)));
    // The selected tab's bottom border thickens from 1px to 2px and takes the accent colour.
    rule(u"QTabBar::tab:selected { color: %1; font-weight: 700; border-bottom: 2px solid %1; }"_s
             .arg(css(p.accent)));

    // Transient messages.
    rule(u"*[mirlRole=\"transientMessage\"] { background-color: %1; border-radius: 12px; }"_s.arg(
        css(p.ink)));
    rule(
        u"*[mirlRole=\"transientMessageText\"] { color: %1; background: transparent; font-size: 13px; }"_s
            .arg(css(p.surface)));
    rule(
        u"QPushButton[mirlRole=\"transientMessageAction\"] { color: %1; background: transparent; padding: 6px 10px; }"_s
            .arg(css(p.accent)));
    return s;
}

} // namespace

void setInk(QWidget *widget, Ink ink)
{
    // An ink missing from the table leaves the property as it was.
    for (const InkName &entry : inkNames) {
        if (entry.ink == ink)
            widget->setProperty(inkProperty, QString::fromLatin1(entry.name));
    }
    // The style sheet is matched when a widget is polished: a widget already shown is matched
    // again.
    if (widget->testAttribute(Qt::WA_WState_Polished)) {
        widget->style()->unpolish(widget);
        widget->style()->polish(widget);
    }
}

QColor AppTheme::errorColor()
{
    return QColor::fromRgba(0xFFB5392B);
}

const MirlPalette &AppTheme::paletteFor(MirlThemeVariant variant)
{
    // Light, and any value outside the enumerators, falls through to the light palette.
    switch (variant) {
    case MirlThemeVariant::dark:
        return MirlPalette::dark();
    case MirlThemeVariant::paper:
        return MirlPalette::paper();
    case MirlThemeVariant::light:
        break;
    }
    return MirlPalette::light();
}

// Every part is derived from the one chosen palette. Only the dark variant sets dark; paper does
// not.
AppTheme AppTheme::themeFor(MirlThemeVariant variant)
{
    AppTheme theme;
    theme.variant = variant;
    theme.palette = paletteFor(variant);
    theme.dark = variant == MirlThemeVariant::dark;
    theme.colors = derivePalette(theme.palette);
    theme.font = textFont(14, 400);
    theme.styleSheet = deriveStyleSheet(theme.palette);
    return theme;
}

} // namespace mirl
