/*
 * Paints the import invitation that HomeScreen shows over its whole area during a file drag. It
 * draws a translucent wash of the surface colour, then a download icon and a wrapped message
 * centred together as one block. The widget starts hidden and lets mouse events through, so its
 * owner shows, sizes and raises it.
 */
#include "ui/shell/drop_overlay.h"

#include "ui/theme/mirl_icons.h"
#include "ui/theme/mirl_palette.h"
#include "ui/theme/text_roles.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

constexpr int iconSize = 48;
constexpr int gap = 12;

} // namespace

const QString DropOverlay::message = u"Drop chord sheets, playlist zips or folders to import"_s;

DropOverlay::DropOverlay(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"dropOverlay"_s);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
}

void DropOverlay::paintEvent(QPaintEvent *)
{
    const MirlPalette palette = MirlPalette::of(this);
    QPainter painter(this);
    // 255 × 0.85 = 216.75 rounds to an alpha of 217, so the screen beneath stays faintly visible.
    painter.fillRect(rect(), withAlpha(palette.surface, qRound(255 * 0.85)));

    const TextStyle style = textStyle(TextRole::titleMedium, palette);
    const QFont font = style.font();
    const QFontMetrics metrics(font);
    const QRect textBounds = metrics.boundingRect(QRect(24, 0, width() - 48, height()),
                                                  Qt::AlignHCenter | Qt::TextWordWrap, message);
    const int blockHeight = iconSize + gap + textBounds.height();
    // The icon, the gap and the text are centred as one block. For example, a height of 500 with
    // 40 pixels of text gives a block of 48 + 12 + 40 = 100 and a top of 200.
    const int top = (height() - blockHeight) / 2;

    painter.drawPixmap((width() - iconSize) / 2, top,
                       icons::pixmap(u"file_download"_s, palette.accent, iconSize,
                                     icons::IconStyle::filled, devicePixelRatioF()));
    painter.setFont(font);
    painter.setPen(style.color);
    painter.drawText(QRect(24, top + iconSize + gap, width() - 48, textBounds.height()),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, message);
}

} // namespace mirl
