/*
 * Maps each PlaylistColor to a name, a label and a light and a dark shade through a table indexed
 * by the enum's value. fromName searches the same table linearly. playlistAvatarColors picks the
 * shade that suits the palette's darkness and blends it over the surface for the avatar's
 * background. When the name is missing or unknown, it falls back to the palette's accent colours.
 * paintPlaylistAvatar fills a rounded square with those colours and draws the first grapheme of
 * the playlist name on it.
 */
#include "ui/playlists/playlist_color.h"

#include "ui/theme/text_roles.h"

#include <QPainter>
#include <QTextBoundaryFinder>

#include <array>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

struct ColorInfo
{
    // The row's enum value; `name` is the text that name() returns and fromName matches, and
    // `label` is the one label() returns.
    PlaylistColor color;
    const char16_t *name;
    const char16_t *label;
    QRgb light;
    QRgb dark;
};

// Deeper tones on the light looks, brighter ones on the dark look, so the initial stays
// readable on the tinted square in both.
constexpr std::array<ColorInfo, 10> colorTable { {
    { PlaylistColor::red, u"red", u"Red", 0xFFC62828, 0xFFE53935 },
    { PlaylistColor::orange, u"orange", u"Orange", 0xFFE65100, 0xFFFFAB5E },
    { PlaylistColor::amber, u"amber", u"Amber", 0xFFB7860B, 0xFFFFD45C },
    { PlaylistColor::green, u"green", u"Green", 0xFF2E7D32, 0xFF81C784 },
    { PlaylistColor::teal, u"teal", u"Teal", 0xFF00796B, 0xFF4DB6AC },
    { PlaylistColor::blue, u"blue", u"Blue", 0xFF1565C0, 0xFF64B5F6 },
    { PlaylistColor::indigo, u"indigo", u"Indigo", 0xFF3949AB, 0xFF9FA8DA },
    { PlaylistColor::purple, u"purple", u"Purple", 0xFF7B1FA2, 0xFFCE93D8 },
    { PlaylistColor::pink, u"pink", u"Pink", 0xFFC2185B, 0xFFF48FB1 },
    { PlaylistColor::brown, u"brown", u"Brown", 0xFF6D4C41, 0xFFBCAAA4 },
} };

const ColorInfo &info(PlaylistColor color)
{
    // at() indexes by the enum's integer value, so the table rows must stay in enum order, and a
    // value past the end throws std::out_of_range.
    return colorTable.at(static_cast<std::size_t>(color));
}

} // namespace

namespace playlist_colors {

const QList<PlaylistColor> &all()
{
    // The list is built on the first call, in table order.
    static const QList<PlaylistColor> colors = [] {
        QList<PlaylistColor> list;
        for (const ColorInfo &entry : colorTable)
            list.append(entry.color);
        return list;
    }();
    return colors;
}

QString name(PlaylistColor color)
{
    return QString::fromUtf16(info(color).name);
}

QString label(PlaylistColor color)
{
    return QString::fromUtf16(info(color).label);
}

std::optional<PlaylistColor> fromName(const QString &name)
{
    for (const ColorInfo &entry : colorTable) {
        // The comparison is exact and case-sensitive, so "Red" matches nothing.
        if (name == QStringView(entry.name))
            return entry.color;
    }
    return std::nullopt;
}

std::optional<PlaylistColor> fromName(const std::optional<QString> &name)
{
    // A missing name gives nullopt.
    return name ? fromName(*name) : std::nullopt;
}

QColor lightShade(PlaylistColor color)
{
    return QColor::fromRgba(info(color).light);
}

QColor darkShade(PlaylistColor color)
{
    return QColor::fromRgba(info(color).dark);
}

bool isDark(const MirlPalette &palette)
{
    // A background whose lightness is below one half counts as dark.
    return palette.background.lightnessF() < 0.5;
}

QColor resolve(PlaylistColor color, const MirlPalette &palette)
{
    return isDark(palette) ? darkShade(color) : lightShade(color);
}

} // namespace playlist_colors

AvatarColors playlistAvatarColors(const MirlPalette &palette, const std::optional<QString> &color)
{
    const auto known = playlist_colors::fromName(color);
    if (!known)
        return { palette.accentSoft, palette.accent };
    const QColor shade = playlist_colors::resolve(*known, palette);
    // The shade at alpha 48 laid over the opaque surface.
    constexpr double alpha = 48.0 / 255.0;
    const QColor surface = palette.surface;
    const QColor background = QColor::fromRgbF(
        static_cast<float>(shade.redF() * alpha + surface.redF() * (1 - alpha)),
        static_cast<float>(shade.greenF() * alpha + surface.greenF() * (1 - alpha)),
        static_cast<float>(shade.blueF() * alpha + surface.blueF() * (1 - alpha)));
    // The foreground is the shade itself at full strength.
    return { background, shade };
}

QString avatarInitial(const QString &name)
{
    if (name.isEmpty())
        return u"?"_s;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
    // Taking a whole grapheme keeps a letter with a combining accent, or an emoji, in one piece.
    const qsizetype end = graphemes.toNextBoundary();
    // If no boundary is found, the result falls back to the first code unit.
    return name.left(end > 0 ? end : 1);
}

void paintPlaylistAvatar(QPainter &painter, const QRect &rect, const QString &name,
                         const AvatarColors &colors)
{
    // Saving and restoring leaves the caller's pen, brush, font and hints as they were.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors.background);
    painter.drawRoundedRect(rect, 12, 12);
    painter.setPen(colors.foreground);
    painter.setFont(textFont(17, 700));
    painter.drawText(rect, Qt::AlignCenter, avatarInitial(name));
    painter.restore();
}

} // namespace mirl
