#pragma once

#include "ui/theme/mirl_palette.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

class QPainter;
class QRect;
class QWidget;

namespace mirl {

// The named colours a playlist can carry. The database keeps the name (`color` column); no
// name means the default colour. Each colour has a shade for light themes and one for dark
// themes.
enum class PlaylistColor { red, orange, amber, green, teal, blue, indigo, purple, pink, brown };

namespace playlist_colors {

// Every colour in the order the picker shows them.
const QList<PlaylistColor> &all();
// "red", "orange", ...: the stored form.
QString name(PlaylistColor color);
// "Red", "Orange", ...: the label shown to the user.
QString label(PlaylistColor color);
// The colour whose stored name is exactly `name`; none for none or an unknown name.
std::optional<PlaylistColor> fromName(const std::optional<QString> &name);
std::optional<PlaylistColor> fromName(const QString &name);

QColor lightShade(PlaylistColor color);
QColor darkShade(PlaylistColor color);
// Whether a palette is one of the dark looks (its page background is dark).
bool isDark(const MirlPalette &palette);
// The shade that suits `palette`.
QColor resolve(PlaylistColor color, const MirlPalette &palette);

} // namespace playlist_colors

struct AvatarColors
{
    QColor background;
    QColor foreground;
};

// The avatar of a playlist: the default accent tint for no or an unknown colour; otherwise the
// colour's shade at alpha 48 over the surface, with the shade itself in front.
AvatarColors playlistAvatarColors(const MirlPalette &palette, const std::optional<QString> &color);

// The first character (a whole grapheme) of `name`, or "?" for an empty name.
QString avatarInitial(const QString &name);

// The 44 × 44 rounded square with the playlist's initial, drawn into `rect`.
void paintPlaylistAvatar(QPainter &painter, const QRect &rect, const QString &name,
                         const AvatarColors &colors);

} // namespace mirl
