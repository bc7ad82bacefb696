/*
 * Widgets for the rows of the settings sheet. SectionHeading is a label that recolours itself when
 * the style or palette changes. RowButton gives a row its pointing cursor, its focus, hover
 * tracking and Enter/Return activation. EntryRow and ThemeRow build on RowButton and paint their
 * content themselves. Both read MirlPalette at paint time, so a theme change shows at the next
 * repaint.
 */
#include "ui/settings/settings_rows.h"

#include "ui/theme/app_theme.h"
#include "ui/theme/mirl_icons.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

constexpr int rowPadding = 20;

// The hover and focus tint every clickable row shares.
void paintRowBackground(QPainter &painter, const QWidget &row, bool hovered)
{
    const MirlPalette palette = MirlPalette::of(&row);
    // Focus wins over hover. A row that is neither focused nor hovered paints no background.
    if (row.hasFocus())
        painter.fillRect(row.rect(), withAlpha(palette.accentSoft, 200));
    else if (hovered)
        painter.fillRect(row.rect(), withAlpha(palette.ink, 12));
}

bool isActivationKey(const QKeyEvent &event)
{
    // Both the main Return key and the keypad Enter click the row.
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

} // namespace

SectionHeading::SectionHeading(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    QFont font = textFont(13, 700);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    setFont(font);
    setContentsMargins(rowPadding, 18, rowPadding, 6);
    recolour();
}

void SectionHeading::changeEvent(QEvent *event)
{
    // The heading colour comes from MirlPalette, not from the widget palette, so it is applied
    // again whenever the style or palette changes.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        recolour();
    QLabel::changeEvent(event);
}

void SectionHeading::recolour()
{
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, MirlPalette::of(this).inkSoft);
    setPalette(colours);
}

RowButton::RowButton(QWidget *parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void RowButton::keyPressEvent(QKeyEvent *event)
{
    if (isActivationKey(*event)) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void RowButton::enterEvent(QEnterEvent *event)
{
    // m_hovered is what isHovered() reports to the paint code; update() repaints the tint.
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void RowButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

EntryRow::EntryRow(const QString &iconName, const QString &title, const QString &subtitle,
                   QWidget *parent)
    : RowButton(parent), m_iconName(iconName), m_subtitle(subtitle)
{
    setText(title);
    setAccessibleName(title);
    setAccessibleDescription(subtitle);
}

void EntryRow::setSubtitle(const QString &subtitle)
{
    // An unchanged subtitle causes no relayout or repaint.
    if (subtitle == m_subtitle)
        return;
    m_subtitle = subtitle;
    updateGeometry();
    update();
}

QSize EntryRow::sizeHint() const
{
    // The size hint is fixed at 320 by 64, whatever the text; longer text is elided when painted.
    return { 320, 64 };
}

void EntryRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintRowBackground(painter, *this, isHovered());
    const MirlPalette palette = MirlPalette::of(this);

    constexpr int iconSize = 24;
    const QRect iconBox(rowPadding, (height() - iconSize) / 2, iconSize, iconSize);
    painter.drawPixmap(iconBox,
                       icons::pixmap(m_iconName, palette.inkSoft, iconSize,
                                     icons::IconStyle::filled, devicePixelRatioF()));

    // The text starts 20 px after the icon: the icon's right edge is 20 + 24 - 1 = 43, so the text
    // starts at 43 + 1 + 20 = 64.
    const int textLeft = iconBox.right() + 1 + 20;
    const QRect textBox(textLeft, 0, width() - textLeft - rowPadding, height());
    const QFont titleFont = textFont(15, 500);
    const QFont subtitleFont = textFont(12);
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics subtitleMetrics(subtitleFont);
    // The title and the subtitle are stacked with 2 px between them and centred together. For a 64
    // px row with a 20 px title and a 16 px subtitle, the block is 38 px and starts at 13.
    const int block = titleMetrics.height() + 2 + subtitleMetrics.height();
    const int top = (height() - block) / 2;
    painter.setFont(titleFont);
    painter.setPen(palette.ink);
    // Both lines are elided on the right to the width of the text box.
    painter.drawText(QRect(textBox.left(), top, textBox.width(), titleMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(text(), Qt::ElideRight, textBox.width()));
    painter.setFont(subtitleFont);
    painter.setPen(palette.inkSoft);
    painter.drawText(QRect(textBox.left(), top + titleMetrics.height() + 2, textBox.width(),
                           subtitleMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     subtitleMetrics.elidedText(m_subtitle, Qt::ElideRight, textBox.width()));
}

ThemeRow::ThemeRow(MirlThemeVariant variant, const QString &label, bool current, QWidget *parent)
    : RowButton(parent), m_variant(variant), m_current(current)
{
    setText(label);
    setAccessibleName(label);
    // Whether the variant is current is held in m_current, fixed at construction, not in the
    // button's checked state.
    setCheckable(false);
}

QSize ThemeRow::sizeHint() const
{
    return { 320, 64 };
}

void ThemeRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintRowBackground(painter, *this, isHovered());
    const MirlPalette palette = MirlPalette::of(this);
    const MirlPalette &shown = AppTheme::paletteFor(m_variant);

    // The preview: the variant's page with a square of its accent.
    const QRectF tile(rowPadding + 0.5, (height() - 44) / 2.0 + 0.5, 43, 43);
    // The 43 px tile is set off by half a pixel, so its 1 px border falls on whole pixels.
    painter.setPen(QPen(palette.rule, 1));
    painter.setBrush(shown.background);
    painter.drawRoundedRect(tile, 10, 10);
    // The 22 px swatch is centred in the tile: its corner is 11 px up and left of the tile's
    // centre.
    const QRectF swatch(tile.center().x() - 11, tile.center().y() - 11, 22, 22);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shown.accent);
    painter.drawRoundedRect(swatch, 6, 6);

    // The label runs from 16 px past the tile to 8 px before the mark.
    const int textLeft = static_cast<int>(tile.right()) + 16;
    constexpr int markSize = 24;
    const QRect mark(width() - rowPadding - markSize, (height() - markSize) / 2, markSize,
                     markSize);
    painter.setFont(textFont(15, 500));
    painter.setPen(palette.ink);
    painter.drawText(QRect(textLeft, 0, mark.left() - textLeft - 8, height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text());

    // The current variant shows a filled check in the accent colour; the others show an empty
    // radio circle in the strong rule colour.
    const QString markIcon = m_current ? u"check_circle"_s : u"radio_button_unchecked"_s;
    const QColor markColour = m_current ? palette.accent : palette.ruleStrong;
    painter.drawPixmap(mark,
                       icons::pixmap(markIcon, markColour, markSize, icons::IconStyle::filled,
                                     devicePixelRatioF()));
}

} // namespace mirl
