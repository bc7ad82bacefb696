/*
 * Lays out and paints one playlist tile and answers which part of it a point hits. The rect
 * helpers each derive one part from the row rectangle and the two mode flags. paint and partAt
 * both use those helpers, so what is drawn and what is hit agree. A part absent in the current
 * mode comes back as an empty rectangle that contains no point, so partAt falls through to the
 * body. Swipe and drag state come from the GestureListView found for the painted widget, when
 * there is one.
 */
#include "ui/playlists/playlist_tile_delegate.h"

#include "ui/playlists/playlist_color.h"
#include "ui/playlists/playlists_list_model.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/mirl_icons.h"
#include "ui/widgets/check_box.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// Horizontal layout in pixels. With handles shown, the handle starts 8 px in and the avatar 4 px
// after it; otherwise the avatar starts at sidePadding.
constexpr int sidePadding = 16;
constexpr int handleWidth = 28;
constexpr int avatarSize = 44;
constexpr int menuSize = 40;
constexpr int gap = 14;

} // namespace

// Every tile has the same fixed height and the view's full width, whatever the index.
QSize PlaylistTileDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return { option.rect.width(), tileHeight };
}

// The handle exists only while handles are on and selection mode is off. It is a full-height
// column starting 8 px from the left.
QRect PlaylistTileDelegate::handleRect(const QRect &rowRect) const
{
    if (m_selectionMode || !m_showHandles)
        return {};
    return { rowRect.left() + 8, rowRect.top(), handleWidth, rowRect.height() };
}

// Example: a row at left 0 with centre y 36 gives a 34×34 target at (12, 19).
QRect PlaylistTileDelegate::checkBoxRect(const QRect &rowRect) const
{
    if (!m_selectionMode)
        return {};
    // A generous target around the 18-wide box.
    return { rowRect.left() + sidePadding - 4, rowRect.center().y() - 17, 34, 34 };
}

// With handles the avatar starts at left + 40 (8 + 28 + 4), otherwise at left + 16. It is centred
// vertically and nudged down 1 px. The rect is still computed in selection mode, though paint
// draws no avatar then.
QRect PlaylistTileDelegate::avatarRect(const QRect &rowRect) const
{
    const int left
        = rowRect.left() + (m_showHandles && !m_selectionMode ? 8 + handleWidth + 4 : sidePadding);
    return { left, rowRect.center().y() - avatarSize / 2 + 1, avatarSize, avatarSize };
}

// A 40 px square ending 8 px before the right edge and centred vertically. It is empty in
// selection mode, so a tap there counts as body.
QRect PlaylistTileDelegate::menuRect(const QRect &rowRect) const
{
    if (m_selectionMode)
        return {};
    return { rowRect.right() - 8 - menuSize, rowRect.center().y() - menuSize / 2, menuSize,
             menuSize };
}

// In each mode, the parts that are absent have empty rects, so at most one of handle or check box
// can match. A point on no part is the body.
RowPart PlaylistTileDelegate::partAt(const QRect &rowRect, const QPoint &position) const
{
    if (handleRect(rowRect).contains(position))
        return RowPart::handle;
    if (checkBoxRect(rowRect).contains(position))
        return RowPart::checkBox;
    if (menuRect(rowRect).contains(position))
        return RowPart::trailing;
    return RowPart::body;
}

void PlaylistTileDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    // The device pixel ratio is passed to every icon pixmap request so icons match the screen
    // density.
    const MirlPalette palette = MirlPalette::of(option.widget);
    const qreal ratio = painter->device()->devicePixelRatioF();
    // The null checks on view below skip the swipe and drag effects when no GestureListView is
    // found.
    const auto *view = GestureListView::of(option.widget);
    // Paired with the restore at the end, so render hints, fonts and pens don't carry over to the
    // next item.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    QRect rect = option.rect;
    // Only the swiped row with a non-zero offset draws the red delete layer with its icon 20 px
    // from the right. The tile is then shifted horizontally by the offset, uncovering part of that
    // layer.
    const bool swiped = view && view->swipeRow() == index.row() && view->swipeOffset() != 0;
    if (swiped) {
        // What lies under the tile: the delete background with its icon at the right.
        painter->fillRect(rect, AppTheme::errorColor());
        painter->drawPixmap(
            QRect(rect.right() - 20 - 24, rect.center().y() - 12, 24, 24),
            icons::pixmap(u"delete"_s, palette.onAccent, 24, icons::IconStyle::filled, ratio));
        rect.translate(view->swipeOffset(), 0);
    }
    const bool dragged = view && view->dragRow() == index.row();
    const bool selected = index.data(PlaylistsListModel::selectedRole).toBool();
    // The opaque surface covers the delete layer wherever the shifted tile lies. One overlay
    // follows, by priority: selected (only in selection mode), then dragged, then hovered.
    painter->fillRect(rect, palette.surface);
    if (selected && m_selectionMode)
        painter->fillRect(rect, withAlpha(palette.accentSoft, 120));
    else if (dragged)
        painter->fillRect(rect, palette.sunken);
    else if (option.state & QStyle::State_MouseOver)
        painter->fillRect(rect, withAlpha(palette.accentSoft, 60));
    // The 3 px accent bar marks the focused row only while the list widget itself has keyboard
    // focus.
    if (option.state & QStyle::State_HasFocus && option.widget && option.widget->hasFocus())
        painter->fillRect(QRect(rect.left(), rect.top(), 3, rect.height()), palette.accent);

    if (m_selectionMode) {
        const QRect box = checkBoxRect(rect);
        // The drawn box is centred on the larger touch target, not placed at its corner.
        const QRectF square(box.center().x() - CheckBox::boxSize / 2.0,
                            box.center().y() - CheckBox::boxSize / 2.0, CheckBox::boxSize,
                            CheckBox::boxSize);
        paintCheckBox(*painter, square, selected ? Qt::Checked : Qt::Unchecked, palette);
    } else {
        if (m_showHandles) {
            const QRect handle = handleRect(rect);
            painter->drawPixmap(QRect(handle.center().x() - 11, handle.center().y() - 11, 22, 22),
                                icons::pixmap(u"drag_indicator"_s, palette.muted, 22,
                                              icons::IconStyle::filled, ratio));
        }
        // An invalid colour role maps to nullopt, and playlistAvatarColors picks the colours for
        // that case.
        const QVariant color = index.data(PlaylistsListModel::colorRole);
        paintPlaylistAvatar(
            *painter, avatarRect(rect), index.data(Qt::DisplayRole).toString(),
            playlistAvatarColors(palette,
                                 color.isValid() ? std::optional(color.toString()) : std::nullopt));
    }

    // Text starts gap px after the check box or avatar. It ends 4 px before the menu button, or
    // sidePadding from the right edge in selection mode. qMax keeps the width from going negative
    // on very narrow rows.
    const int textLeft
        = m_selectionMode ? checkBoxRect(rect).right() + gap : avatarRect(rect).right() + gap;
    const int textRight = m_selectionMode ? rect.right() - sidePadding : menuRect(rect).left() - 4;
    const QFont titleFont = textFont(16, 600);
    const QFont subtitleFont = textFont(13);
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics subtitleMetrics(subtitleFont);
    const int width = qMax(0, textRight - textLeft);
    // Title and subtitle form one block with a 2 px gap, centred vertically and nudged down 1 px.
    // Each line is elided on the right to fit the width.
    const int blockHeight = titleMetrics.height() + 2 + subtitleMetrics.height();
    const int top = rect.center().y() - blockHeight / 2 + 1;
    painter->setFont(titleFont);
    painter->setPen(palette.ink);
    painter->drawText(
        QRect(textLeft, top, width, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
        titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, width));
    painter->setFont(subtitleFont);
    painter->setPen(palette.inkSoft);
    painter->drawText(
        QRect(textLeft, top + titleMetrics.height() + 2, width, subtitleMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter,
        subtitleMetrics.elidedText(index.data(PlaylistsListModel::subtitleRole).toString(),
                                   Qt::ElideRight, width));

    if (!m_selectionMode) {
        const QRect menu = menuRect(rect);
        painter->drawPixmap(
            QRect(menu.center().x() - 11, menu.center().y() - 11, 22, 22),
            icons::pixmap(u"more_vert"_s, palette.inkSoft, 22, icons::IconStyle::filled, ratio));
    }
    // Uses option.rect rather than the shifted rect, so the divider stays in place while a tile is
    // swiped. It is inset by sidePadding on the left and skipped for the last row.
    if (index.row() + 1 < index.model()->rowCount())
        painter->fillRect(QRect(option.rect.left() + sidePadding, option.rect.bottom(),
                                option.rect.width() - sidePadding, 1),
                          palette.rule);
    painter->restore();
}

} // namespace mirl
