/*
 * Renders the save-status chip by mapping each SaveStatus to an icon name, icon style and palette
 * role through lookOf, and to a word through saveStatusText. The chip's width follows its word, so
 * setStatus updates the accessible name, asks for a new layout and repaints. paintEvent draws a
 * translucent pill in the role colour, then the icon and the word in that same colour.
 */
#include "ui/editor/save_status_chip.h"

#include "ui/theme/mirl_icons.h"
#include "ui/theme/text_roles.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

constexpr int iconSize = 14;
constexpr int horizontalPadding = 10;
constexpr int iconGap = 5;
constexpr int chipHeight = 26;

struct ChipLook
{
    // Icon name passed to icons::pixmap.
    QString icon;
    icons::IconStyle style;
    MirlPalette::Role role;
};

ChipLook lookOf(SaveStatus status)
{
    using icons::IconStyle;
    using Role = MirlPalette::Role;
    switch (status) {
    case SaveStatus::unsaved:
        return { u"fiber_manual_record"_s, IconStyle::filled, Role::muted };
    case SaveStatus::saving:
        return { u"refresh"_s, IconStyle::filled, Role::inkSoft };
    case SaveStatus::saved:
        return { u"save"_s, IconStyle::outlined, Role::ink };
    case SaveStatus::needsTitle:
        return { u"title"_s, IconStyle::filled, Role::muted };
    case SaveStatus::empty:
        return { u"edit_note"_s, IconStyle::outlined, Role::muted };
    case SaveStatus::invalidKey:
        return { u"error_outline"_s, IconStyle::filled, Role::accent };
    case SaveStatus::example:
        return { u"lightbulb_outline"_s, IconStyle::filled, Role::muted };
    }
    // Reached only for a value outside the listed enumerators; it draws like "saved".
    return { u"save"_s, IconStyle::outlined, Role::ink };
}

QFont chipFont()
{
    return textFont(12, 600);
}

} // namespace

QString saveStatusText(SaveStatus status)
{
    switch (status) {
    case SaveStatus::unsaved:
        return u"Unsaved"_s;
    case SaveStatus::saving:
        return u"Saving…"_s;
    case SaveStatus::saved:
        return u"Saved"_s;
    case SaveStatus::needsTitle:
        return u"Needs title"_s;
    case SaveStatus::empty:
        return u"Empty"_s;
    case SaveStatus::invalidKey:
        return u"Invalid key"_s;
    case SaveStatus::example:
        return u"Example"_s;
    }
    // Values outside the listed enumerators get an empty word.
    return {};
}

SaveStatusChip::SaveStatusChip(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"saveStatusChip"_s);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Set from the default status so assistive tools have a name before the first setStatus.
    setAccessibleName(text());
}

void SaveStatusChip::setStatus(SaveStatus status)
{
    if (status == m_status)
        return;
    m_status = status;
    setAccessibleName(text());
    // The word's length changes the size hint, so the layout must be told to re-measure.
    updateGeometry();
    update();
}

QSize SaveStatusChip::sizeHint() const
{
    const qreal textWidth = QFontMetricsF(chipFont()).horizontalAdvance(text());
    // Example: padding 10 on each side, plus 14 for the icon and 5 for the gap, gives 39 px plus
    // the text width, rounded up.
    return { static_cast<int>(std::ceil(2 * horizontalPadding + iconSize + iconGap + textWidth)),
             chipHeight };
}

void SaveStatusChip::paintEvent(QPaintEvent *)
{
    const ChipLook look = lookOf(m_status);
    const QColor color = MirlPalette::of(this).color(look.role);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the antialiased edge of the pill inside the widget.
    const QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(Qt::NoPen);
    // An alpha of 26 out of 255 is about the 10 % tint.
    painter.setBrush(withAlpha(color, 26));
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);

    const QPixmap icon = icons::pixmap(look.icon, color, iconSize, look.style, devicePixelRatioF());
    // The icon is centred vertically: (26 - 14) / 2 = 6 px from the top.
    painter.drawPixmap(QPointF(horizontalPadding, (chipHeight - iconSize) / 2.0), icon);

    painter.setPen(color);
    painter.setFont(chipFont());
    const QRectF textRect(horizontalPadding + iconSize + iconGap, 0,
                          width() - horizontalPadding - iconSize - iconGap, chipHeight);
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, text());
}

} // namespace mirl
