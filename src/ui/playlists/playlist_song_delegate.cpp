/*
 * Paints each row of the playlist screen from the model's roles and hit-tests those rows for the
 * view. sizeHint picks a height from the row's kind and whether it has stage or note text. partAt
 * and helpEvent use the same handleRect and trailingRect that paint draws into, so a click or a
 * tooltip lands on what the user sees. Swipe and drag state come from the GestureListView that
 * owns the row, and m_handlesEnabled decides both whether the grip is drawn faint and whether it
 * counts as a handle.
 */
#include "ui/playlists/playlist_song_delegate.h"

#include "ui/playlists/playlist_songs_model.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/mirl_icons.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// Pixel layout of a row: the grip column starts 8 px in and is 32 wide, and the trailing area for
// the number or plus is 48 wide and sits 8 px in from the right edge.
constexpr int handleLeft = 8;
constexpr int handleWidth = 32;
constexpr int trailingWidth = 48;
constexpr int sidePadding = 16;

// An index with no kind data converts to 0, which is the first enumerator, heading.
PlaylistSongRow::Kind kindOf(const QModelIndex &index)
{
    return static_cast<PlaylistSongRow::Kind>(index.data(PlaylistSongsModel::kindRole).toInt());
}

// Drawn in the row's unshifted rect, behind the sliding row. For a rect from x 0 to 399, right()
// is 399, so the badge starts at 399 - 16 - 32 = 351 and the label's box ends at 351 - 12 = 339.
void paintSwipeBackground(QPainter &painter, const QRect &rect, const MirlPalette &palette,
                          qreal ratio)
{
    painter.fillRect(rect, palette.accentSoft);
    const int badge = 32;
    const QRect circle(rect.right() - sidePadding - badge, rect.center().y() - badge / 2, badge,
                       badge);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.accent);
    painter.drawEllipse(circle);
    painter.drawPixmap(
        QRect(circle.center().x() - 10, circle.center().y() - 10, 20, 20),
        icons::pixmap(u"close"_s, palette.onAccent, 20, icons::IconStyle::filled, ratio));
    painter.setPen(palette.accent);
    painter.setFont(textFont(14, 600));
    painter.drawText(
        QRect(rect.left(), rect.top(), circle.left() - 12 - rect.left(), rect.height()),
        Qt::AlignRight | Qt::AlignVCenter, u"Remove from playlist"_s);
}

} // namespace

QSize PlaylistSongDelegate::sizeHint(const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    // Headings are 36 px high. A song is 80 px when either its stage or its note text is
    // non-empty, and 64 px otherwise.
    if (kindOf(index) == PlaylistSongRow::Kind::heading)
        return { option.rect.width(), headingHeight };
    const bool staged = !index.data(PlaylistSongsModel::stageRole).toString().isEmpty()
        || !index.data(PlaylistSongsModel::noteRole).toString().isEmpty();
    return { option.rect.width(), staged ? stagedSongHeight : songHeight };
}

// The grip column spans the full row height. For a row at x 0, it covers x 8 to 39.
QRect PlaylistSongDelegate::handleRect(const QRect &rowRect)
{
    return { rowRect.left() + handleLeft, rowRect.top(), handleWidth, rowRect.height() };
}

// QRect::right() is left + width - 1. A row at x 0 that is 400 wide gives a trailing area from x
// 343 to 390.
QRect PlaylistSongDelegate::trailingRect(const QRect &rowRect)
{
    return { rowRect.right() - 8 - trailingWidth, rowRect.top(), trailingWidth, rowRect.height() };
}

// Headings always answer body. The handle exists only on playlist songs and only while handles are
// enabled, and trailing (the plus button) exists only on library songs.
RowPart PlaylistSongDelegate::partAt(const QRect &rowRect, const QModelIndex &index,
                                     const QPoint &position) const
{
    const auto kind = kindOf(index);
    if (kind == PlaylistSongRow::Kind::playlistSong && m_handlesEnabled
        && handleRect(rowRect).contains(position))
        return RowPart::handle;
    if (kind == PlaylistSongRow::Kind::librarySong && trailingRect(rowRect).contains(position))
        return RowPart::trailing;
    return RowPart::body;
}

bool PlaylistSongDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                     const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // Only a tooltip event over a library row's plus gets the custom text. Every other event goes
    // to the base class.
    if (event->type() == QEvent::ToolTip && kindOf(index) == PlaylistSongRow::Kind::librarySong
        && trailingRect(option.rect).contains(event->pos())) {
        QToolTip::showText(event->globalPos(), u"Add to playlist"_s, view);
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

void PlaylistSongDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    const MirlPalette palette = MirlPalette::of(option.widget);
    // Icon pixmaps are rendered at the device's pixel ratio so they stay sharp on high-density
    // screens.
    const qreal ratio = painter->device()->devicePixelRatioF();
    const auto kind = kindOf(index);
    // Each return path below restores the painter, including the early return for headings.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QRect rect = option.rect;

    if (kind == PlaylistSongRow::Kind::heading) {
        QFont font = textFont(11, 600);
        font.setCapitalization(QFont::AllUppercase);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
        painter->setFont(font);
        painter->setPen(palette.muted);
        painter->drawText(rect.adjusted(sidePadding, 8, -sidePadding, 0),
                          Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
        painter->restore();
        return;
    }

    // The badge is painted in place first, then the row is shifted by the swipe offset. Everything
    // after this uses the shifted rect, so the row slides over the badge.
    const auto *view = GestureListView::of(option.widget);
    if (view && view->swipeRow() == index.row() && view->swipeOffset() != 0) {
        paintSwipeBackground(*painter, rect, palette, ratio);
        rect.translate(view->swipeOffset(), 0);
    }
    // The row being dragged gets the sunken fill and no hover tint.
    const bool dragged = view && view->dragRow() == index.row();
    painter->fillRect(rect, dragged ? palette.sunken : palette.surface);
    if (!dragged && option.state & QStyle::State_MouseOver)
        painter->fillRect(rect, withAlpha(palette.accentSoft, 60));
    // The accent focus bar appears only while the list widget itself has keyboard focus.
    if (option.state & QStyle::State_HasFocus && option.widget && option.widget->hasFocus())
        painter->fillRect(QRect(rect.left(), rect.top(), 3, rect.height()), palette.accent);

    if (kind == PlaylistSongRow::Kind::playlistSong) {
        const QRect handle = handleRect(rect);
        const QColor grip = m_handlesEnabled ? palette.muted : withAlpha(palette.muted, 70);
        painter->drawPixmap(
            QRect(handle.center().x() - 11, handle.center().y() - 11, 22, 22),
            icons::pixmap(u"drag_indicator"_s, grip, 22, icons::IconStyle::filled, ratio));
    }

    const QRect trailing = trailingRect(rect);
    // The text column runs from 8 px past the grip to 8 px before the trailing area, and its width
    // is clamped at 0. For a row at x 0 that is 400 wide: textLeft = 39 + 8 = 47, and width = 343
    // - 8 - 47 = 288.
    const int textLeft = handleRect(rect).right() + 8;
    const int width = qMax(0, trailing.left() - 8 - textLeft);
    const QFont titleFont = textFont(16, 500);
    const QFont subtitleFont = textFont(12);
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics subtitleMetrics(subtitleFont);
    const QString subtitle = index.data(PlaylistSongsModel::subtitleRole).toString();
    const QString stage = index.data(PlaylistSongsModel::stageRole).toString();
    const QString note = index.data(PlaylistSongsModel::noteRole).toString();
    const bool staged = !stage.isEmpty() || !note.isEmpty();
    // The block is the title line, plus a subtitle line when there is a subtitle, plus a stage
    // line when staged, with a 2 px gap before each extra line. The block is centred vertically,
    // with a 1 px nudge down.
    const int blockHeight = titleMetrics.height()
        + (subtitle.isEmpty() ? 0 : 2 + subtitleMetrics.height())
        + (staged ? 2 + subtitleMetrics.height() : 0);
    const int top = rect.center().y() - blockHeight / 2 + 1;
    painter->setFont(titleFont);
    painter->setPen(palette.ink);
    painter->drawText(QRect(textLeft, top, width, titleMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      titleMetrics.elidedText(index.data().toString(), Qt::ElideRight, width));
    if (!subtitle.isEmpty()) {
        painter->setFont(subtitleFont);
        painter->setPen(palette.inkSoft);
        painter->drawText(
            QRect(textLeft, top + titleMetrics.height() + 2, width, subtitleMetrics.height()),
            Qt::AlignLeft | Qt::AlignVCenter,
            subtitleMetrics.elidedText(subtitle, Qt::ElideRight, width));
    }
    if (staged) {
        // The set list's own key and capo in the accent colour, then the note as the band
        // wrote it, slanted like an annotation on the sheet.
        const int y = top + titleMetrics.height() + 2
            + (subtitle.isEmpty() ? 0 : subtitleMetrics.height() + 2);
        // The stage text is measured in this bold font so that x can move past exactly what was
        // drawn. The note then starts 10 px further on, on the same line.
        QFont stageFont = textFont(12, 600);
        const QFontMetrics stageMetrics(stageFont);
        int x = textLeft;
        if (!stage.isEmpty()) {
            const QString shown = stageMetrics.elidedText(stage, Qt::ElideRight, width);
            painter->setFont(stageFont);
            painter->setPen(palette.accent);
            painter->drawText(QRect(x, y, width, subtitleMetrics.height()),
                              Qt::AlignLeft | Qt::AlignVCenter, shown);
            x += stageMetrics.horizontalAdvance(shown) + 10;
        }
        // The note is drawn only if some of the column is left, and it is elided to whatever width
        // remains.
        if (!note.isEmpty() && x < textLeft + width) {
            QFont noteFont = subtitleFont;
            noteFont.setItalic(true);
            const QFontMetrics noteMetrics(noteFont);
            const int noteWidth = textLeft + width - x;
            painter->setFont(noteFont);
            painter->setPen(palette.inkSoft);
            painter->drawText(QRect(x, y, noteWidth, subtitleMetrics.height()),
                              Qt::AlignLeft | Qt::AlignVCenter,
                              noteMetrics.elidedText(note, Qt::ElideRight, noteWidth));
        }
    }

    // Playlist songs show their place as two digits. Library songs show the plus icon that partAt
    // and helpEvent hit-test.
    if (kind == PlaylistSongRow::Kind::playlistSong) {
        painter->setFont(textFont(12, 600));
        painter->setPen(palette.muted);
        painter->drawText(trailing.adjusted(0, 0, -8, 0), Qt::AlignRight | Qt::AlignVCenter,
                          playlistNumberText(index.data(PlaylistSongsModel::numberRole).toInt()));
    } else {
        painter->drawPixmap(QRect(trailing.center().x() - 12, trailing.center().y() - 12, 24, 24),
                            icons::pixmap(u"add_circle_outline"_s, palette.accent, 24,
                                          icons::IconStyle::filled, ratio));
    }

    // The separator is skipped under the last row and above a heading. It uses option.rect, so it
    // stays still while the row is swiped.
    const QModelIndex next = index.siblingAtRow(index.row() + 1);
    if (next.isValid() && kindOf(next) != PlaylistSongRow::Kind::heading)
        painter->fillRect(QRect(option.rect.left() + sidePadding, option.rect.bottom(),
                                option.rect.width() - sidePadding, 1),
                          palette.rule);
    painter->restore();
}

} // namespace mirl
