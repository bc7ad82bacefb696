/*
 * Paints each song row from the model's roles. It draws a selection or hover fill and a focus ring
 * on the current row. In selection mode a check box sits at the leading edge, otherwise a star at
 * the trailing edge, and the title and second line are centred vertically in the remaining width
 * above a bottom hairline. starRect and checkRect are static so the view hit-tests with the same
 * geometry.
 */
#include "ui/library/song_row_delegate.h"

#include "ui/library/song_list_model.h"
#include "ui/theme/mirl_icons.h"
#include "ui/theme/mirl_palette.h"
#include "ui/theme/text_roles.h"
#include "ui/widgets/check_box.h"

#include <QAbstractItemView>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

constexpr int sidePadding = 16;
constexpr int trailingArea = 48;
constexpr int leadingArea = 48;
constexpr int starSize = 22;

// The small line under the title: the artist, so songs of one title can be told apart, and the
// subtitle after it.
// The text as it fits `width`. Shaping a line to elide it costs as much as drawing it: a text
// that surely fits (every character no wider than the font's widest) is drawn as it is.
QString fitted(const QString &text, const QFontMetrics &metrics, int width)
{
    // With 10 characters and a widest glyph of 20 px the bound is 200 px, so any width of at least
    // 200 skips elision.
    if (text.size() * qsizetype { metrics.maxWidth() } <= width)
        return text;
    return metrics.elidedText(text, Qt::ElideRight, width);
}

QString secondLine(const QString &artist, const QString &subtitle)
{
    // With one part empty the other is returned alone, so no separator dangles; with both empty
    // the result is empty and paint draws the title only.
    if (artist.isEmpty() || subtitle.isEmpty())
        return artist.isEmpty() ? subtitle : artist;
    return artist + u" · "_s + subtitle;
}

} // namespace

// The metrics are built from the fonts, which works only because the header declares the fonts
// before the metrics.
SongRowDelegate::SongRowDelegate(QObject *parent)
    : QStyledItemDelegate(parent),
      m_titleFont(textFont(16, 700)),
      m_secondLineFont(textFont(12)),
      m_titleMetrics(m_titleFont),
      m_secondLineMetrics(m_secondLineFont)
{ }

QRect SongRowDelegate::starRect(const QRect &row)
{
    // QRect::right() is left + width - 1, hence the +1: for a row spanning x 0 to 319 the star
    // area spans 272 to 319, 48 px wide.
    return { row.right() - trailingArea + 1, row.top(), trailingArea, row.height() };
}

QRect SongRowDelegate::checkRect(const QRect &row)
{
    return { row.left(), row.top(), leadingArea, row.height() };
}

QSize SongRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // The width falls back to 320 when the option has none yet; the height is always rowHeight,
    // which SongListView::restorePlace relies on.
    return { option.rect.width() > 0 ? option.rect.width() : 320, rowHeight };
}

void SongRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    const MirlPalette palette = MirlPalette::of(option.widget);
    const QRect row = option.rect;
    const bool selectionMode = index.data(song_roles::selectionMode).toBool();
    const bool selected = index.data(song_roles::selected).toBool();
    const bool starred = index.data(song_roles::starred).toBool();

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // A selected row keeps its selection fill under the pointer; hover only tints unselected rows.
    if (selected)
        painter->fillRect(row, withAlpha(palette.accentSoft, 120));
    else if (option.state & QStyle::State_MouseOver)
        painter->fillRect(row, withAlpha(palette.ink, 10));
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    // The ring marks the current row only while the view has keyboard focus.
    if (view && view->hasFocus() && view->currentIndex() == index) {
        painter->setPen(QPen(palette.accent, 1.5));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(row).adjusted(2, 2, -2, -3), 6, 6);
    }

    int left = row.left() + sidePadding;
    int right = row.right() - sidePadding;
    if (selectionMode) {
        const QRect area = checkRect(row);
        const QRectF box(area.center().x() - CheckBox::boxSize / 2.0 + 4,
                         area.center().y() - CheckBox::boxSize / 2.0, CheckBox::boxSize,
                         CheckBox::boxSize);
        paintCheckBox(*painter, box, selected ? Qt::Checked : Qt::Unchecked, palette);
        // The box sits 4 px right of the check area's centre, and the text starts 4 px past the
        // area.
        left = area.right() + 4;
    } else {
        const QRect area = starRect(row);
        const QPixmap star = icons::pixmap(
            starred ? u"star"_s : u"star_border"_s, starred ? palette.star : palette.inkSoft,
            starSize, icons::IconStyle::filled, painter->device()->devicePixelRatioF());
        painter->drawPixmap(
            QPoint(area.center().x() - starSize / 2 - 4, area.center().y() - starSize / 2), star);
        right = area.left() - 4;
    }

    const QString title = index.data(Qt::DisplayRole).toString();
    const QString subtitle = secondLine(index.data(song_roles::artist).toString(),
                                        index.data(song_roles::subtitle).toString());
    const QFont &titleFont = m_titleFont;
    const QFont &subtitleFont = m_secondLineFont;
    const QFontMetrics &titleMetrics = m_titleMetrics;
    const QFontMetrics &subtitleMetrics = m_secondLineMetrics;
    // Clamped so a very narrow row gives zero width rather than a negative one.
    const int width = qMax(0, right - left);
    const int gap = 2;
    const int textHeight
        = titleMetrics.height() + (subtitle.isEmpty() ? 0 : gap + subtitleMetrics.height());
    // For example, with a 22 px title, a 2 px gap and a 16 px second line, textHeight is 40 and
    // the text starts (64 - 40) / 2 = 12 px below the top of a 64 px row.
    int top = row.top() + (row.height() - textHeight) / 2;

    painter->setFont(titleFont);
    painter->setPen(palette.ink);
    painter->drawText(QRect(left, top, width, titleMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, fitted(title, titleMetrics, width));
    if (!subtitle.isEmpty()) {
        top += titleMetrics.height() + gap;
        painter->setFont(subtitleFont);
        painter->setPen(palette.inkSoft);
        painter->drawText(QRect(left, top, width, subtitleMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          fitted(subtitle, subtitleMetrics, width));
    }

    painter->setPen(QPen(palette.rule, 1));
    // Centred half a pixel below the row's last pixel row, the 1 px antialiased line covers
    // exactly that pixel row instead of blurring across two.
    painter->drawLine(QPointF(row.left(), row.bottom() + 0.5),
                      QPointF(row.right(), row.bottom() + 0.5));
    painter->restore();
}

} // namespace mirl
