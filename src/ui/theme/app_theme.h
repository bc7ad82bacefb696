#pragma once

#include "state/theme_variant_notifier.h"
#include "ui/theme/mirl_palette.h"
#include "ui/theme/text_roles.h"

#include <QFont>
#include <QPalette>
#include <QString>

namespace mirl {

// Style-sheet roles: widgets whose look is not a plain Qt widget's carry one of these in their
// "mirlRole" property, and the theme's style sheet draws them.
namespace roles {
inline constexpr char property[] = "mirlRole";
inline constexpr char page[] = "page";
inline constexpr char appBar[] = "appBar";
inline constexpr char appBarTitle[] = "appBarTitle";
inline constexpr char bottomBar[] = "bottomBar";
inline constexpr char card[] = "card";
inline constexpr char divider[] = "divider";
inline constexpr char iconButton[] = "iconButton";
inline constexpr char floatingButton[] = "floatingButton";
inline constexpr char filledButton[] = "filledButton";
inline constexpr char textButton[] = "textButton";
inline constexpr char chip[] = "chip";
inline constexpr char dialog[] = "dialog";
inline constexpr char sheet[] = "sheet";
inline constexpr char transientMessage[] = "transientMessage";
inline constexpr char transientMessageText[] = "transientMessageText";
inline constexpr char transientMessageAction[] = "transientMessageAction";
inline constexpr char emptyStateText[] = "emptyStateText";
// A scroll area that shows what is behind it (a dialog's or a sheet's surface).
inline constexpr char seeThrough[] = "seeThrough";
// A box drawn like the reading page: the page colour inside a hairline.
inline constexpr char songBox[] = "songBox";
// Source text of an example, in the code style on a sunken box.
inline constexpr char codeSample[] = "codeSample";
// The editor's text field: the surface inside a hairline, with no focus ring.
inline constexpr char songEditor[] = "songEditor";
// A hairline between two panes side by side.
inline constexpr char verticalDivider[] = "verticalDivider";
// The grip at the top edge of a sheet.
inline constexpr char sheetGrip[] = "sheetGrip";
// A flat choice of a dialog, a row of icon, title and subtitle, sunken when hovered.
inline constexpr char choiceRow[] = "choiceRow";
} // namespace roles

// The colours a text can take from the theme's style sheet. A widget given one (`setInk`) is
// recoloured by every theme switch without code of its own.
enum class Ink { ink, inkSoft, muted, accent, star, ruleStrong, error };
void setInk(QWidget *widget, Ink ink);

// The whole look of one theme variant, derived from its palette: Qt's colour roles, the
// application font, the style sheet of the standard and the application's own components,
// and the text roles. The palette travels with it so custom drawing code takes colours by name.
struct AppTheme
{
    MirlThemeVariant variant = MirlThemeVariant::light;
    MirlPalette palette;
    bool dark = false;
    QPalette colors;
    QFont font;
    QString styleSheet;

    TextStyle text(TextRole role) const { return textStyle(role, palette); }

    static AppTheme themeFor(MirlThemeVariant variant);
    static const MirlPalette &paletteFor(MirlThemeVariant variant);
    // The error colour, the same in every variant (white text on it).
    static QColor errorColor();
};

} // namespace mirl
