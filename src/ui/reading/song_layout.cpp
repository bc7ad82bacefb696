/*
 * Lays a song out into an immutable, shared sheet and draws it. compute runs a SongLayoutBuilder
 * over the song and wraps the Data its place step returns. Every accessor reads that shared Data,
 * so copying a SongLayout copies a pointer. textRuns and sideBars walk the placed items to list
 * what paint would draw. paint walks the same items and uses their top-edge order and the tallest
 * item's height to jump straight to the exposed band.
 */
#include "ui/reading/song_layout.h"

#include "ui/reading/song_layout_parts.h"
#include "ui/theme/text_roles.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace mirl {

using layout_parts::Item;
using layout_parts::SongLayoutBuilder;

qreal readingScreenDpi()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return screen->logicalDotsPerInchY();
    return 96;
}

// The pixel size is turned into points for the given dpi, with pixel sizes below 1 clamped to 1.
// For example, 19 px at 96 dpi is 19 × 72 / 96 = 14.25 pt.
QFont readingFont(const QStringList &families, qreal pixelSize, qreal dpi, int weight, bool italic)
{
    QFont font;
    font.setFamilies(families);
    // Point sizes may have fractions where pixel sizes may not; this is the same size in
    // pixels on the screen the sheet is shown on.
    font.setPointSizeF(std::max(pixelSize, 1.0) * 72.0 / dpi);
    font.setWeight(fontWeight(weight));
    font.setItalic(italic);
    return font;
}

qreal SongLayout::chordSizeFor(qreal fontSize)
{
    // With the default lyric size of 19, this gives 19 × 0.84 = 15.96, which rounds to a chord
    // size of 16.
    return std::round(fontSize * 0.84);
}

// Even an empty sheet owns a Data, so d is never null and the accessors below dereference it
// without a check.
SongLayout::SongLayout() : d(std::make_shared<Data>()) { }

SongLayout::SongLayout(std::shared_ptr<const Data> data) : d(std::move(data)) { }

// build gathers the measured elements and place positions them. The builder is a temporary, so the
// layout keeps only the Data that place hands back.
SongLayout SongLayout::compute(const Song &song, const SongLayoutOptions &options)
{
    SongLayoutBuilder builder(options);
    builder.build(song);
    return SongLayout(builder.place());
}

const SongLayoutOptions &SongLayout::options() const
{
    return d->options;
}

qreal SongLayout::height() const
{
    return d->height;
}

const QList<SongLayout::ElementKind> &SongLayout::elements() const
{
    return d->elements;
}

const QList<SongLayout::ColumnSpan> &SongLayout::columns() const
{
    return d->columns;
}

const QList<qreal> &SongLayout::naturalLineWidths() const
{
    return d->naturalLineWidths;
}

bool SongLayout::wrapsLines() const
{
    return d->wrapsLines;
}

// A text item gives one run. A tab item gives one run per line, at its scaled place. Fills, frames
// and side bars give none.
QList<SongLayout::TextRun> SongLayout::textRuns() const
{
    QList<TextRun> runs;
    for (const Item &item : d->items) {
        if (item.kind == Item::Kind::text) {
            runs.append(TextRun { item.origin, item.text, d->fonts.at(item.font), item.role,
                                  item.bounds, item.chord });
        } else if (item.kind == Item::Kind::tab) {
            for (qsizetype i = 0; i < item.lines.size(); ++i) {
                const qreal top = item.origin.y() + qreal(i) * item.lineHeight * item.scale;
                runs.append(TextRun {
                    QPointF(item.origin.x(), top + item.baseline * item.scale),
                    item.lines.at(i),
                    d->fonts.at(item.font),
                    item.role,
                    QRectF(item.origin.x(), top, item.bounds.width(), item.lineHeight * item.scale),
                    {} });
            }
        }
    }
    return runs;
}

QList<QRectF> SongLayout::sideBars() const
{
    QList<QRectF> bars;
    for (const Item &item : d->items) {
        if (item.kind == Item::Kind::sideBar)
            bars.append(item.bounds);
    }
    return bars;
}

void SongLayout::paint(QPainter &painter, const MirlPalette &palette, const QRectF &exposed) const
{
    const QList<Item> &items = d->items;
    auto it = items.cbegin();
    if (!exposed.isEmpty()) {
        // Items are sorted by their top edge; none is taller than the tallest.
        const qreal from = exposed.top() - d->tallestItem;
        it = std::lower_bound(items.cbegin(), items.cend(), from,
                              [](const Item &item, qreal y) { return item.bounds.top() < y; });
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // Holds the index of the font last set, so consecutive text items in one font set it only
    // once. After a tab block it is reset to -1, which makes the next text item set its font
    // again.
    int currentFont = -1;
    for (; it != items.cend(); ++it) {
        const Item &item = *it;
        if (!exposed.isEmpty()) {
            // The items are sorted by top edge, so once one starts below the exposed band, every
            // later one does too.
            if (item.bounds.top() > exposed.bottom())
                break;
            // Zero-height items are still drawn, because QRectF::intersects is false for an empty
            // rectangle.
            if (!item.bounds.intersects(exposed) && item.bounds.height() > 0)
                continue;
        }
        const QColor colour = palette.color(item.role);
        switch (item.kind) {
        case Item::Kind::text:
            if (item.font != currentFont) {
                painter.setFont(d->fonts.at(item.font));
                currentFont = item.font;
            }
            painter.setPen(colour);
            painter.drawText(item.origin, item.text);
            break;
        case Item::Kind::fill:
        case Item::Kind::sideBar:
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
            if (item.radius > 0)
                painter.drawRoundedRect(item.bounds, item.radius, item.radius);
            else
                painter.fillRect(item.bounds, colour);
            break;
        case Item::Kind::frame:
            painter.setPen(QPen(colour, 1));
            painter.setBrush(Qt::NoBrush);
            // The half-pixel inset puts the centre of the 1-pixel pen inside the bounds, so the
            // frame's stroke stays within the item.
            painter.drawRoundedRect(item.bounds.adjusted(0.5, 0.5, -0.5, -0.5), item.radius,
                                    item.radius);
            break;
        case Item::Kind::tab: {
            painter.save();
            // The tab block's lines are laid out in unscaled units and then scaled as a whole. The
            // save and restore pair keeps that transform away from the items that follow.
            painter.translate(item.origin);
            painter.scale(item.scale, item.scale);
            painter.setFont(d->fonts.at(item.font));
            painter.setPen(colour);
            for (qsizetype i = 0; i < item.lines.size(); ++i)
                painter.drawText(QPointF(0, qreal(i) * item.lineHeight + item.baseline),
                                 item.lines.at(i));
            painter.restore();
            currentFont = -1;
            break;
        }
        }
    }
    painter.restore();
}

} // namespace mirl
