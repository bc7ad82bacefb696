#include "ui/reading/song_layout_parts.h"

#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <optional>

// Placing a song sheet's elements: the cuts into balanced columns, then every text run, box
// and tab block at its place in its column, wrapping what is wider than the column.

namespace mirl::layout_parts {

QList<QString> SongLayoutBuilder::wrapText(const QString &text, const Style &style, qreal maxWidth,
                                           qreal natural)
{
    if (natural <= maxWidth + 1e-9)
        return { text };
    QTextLayout layout(text, m_fonts.at(style.font));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<QString> lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(maxWidth, 1.0));
        lines.append(text.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    if (lines.isEmpty())
        lines.append(text);
    return lines;
}

void SongLayoutBuilder::addText(const QString &text, const Style &style, qreal x, qreal top,
                                qreal textWidth)
{
    Item item;
    item.kind = Item::Kind::text;
    item.text = text;
    item.font = style.font;
    item.role = style.role;
    item.origin = QPointF(x, top + style.baseline);
    item.bounds = QRectF(x, top, textWidth, style.lineHeight);
    m_items.append(item);
}

qreal SongLayoutBuilder::placeElement(const Element &element, qreal x, qreal y, qreal width,
                                      bool atColumnTop)
{
    using Kind = SongLayout::ElementKind;
    switch (element.kind) {
    case Kind::sectionLabel: {
        const qreal above = element.labelSpaceAbove && !atColumnTop ? labelSpaceAbove : 0;
        const QFontMetricsF &metrics = m_metrics.at(m_label.font);
        const QString text = metrics.elidedText(element.text, Qt::ElideRight, width);
        const qreal textWidth = this->width(m_label, text);
        addText(text, m_label, x, y + above, textWidth);
        const qreal ruleLeft = textWidth + labelRuleGap;
        if (ruleLeft < width) {
            Item rule;
            rule.kind = Item::Kind::fill;
            rule.role = Role::rule;
            rule.bounds = QRectF(x + ruleLeft, y + above + std::floor(m_label.lineHeight / 2),
                                 width - ruleLeft, 1);
            m_items.append(rule);
        }
        return above + m_label.lineHeight + labelSpaceBelow;
    }
    case Kind::line: {
        if (element.form == Element::LineForm::blank)
            return m_fontSize * 1.2;
        if (element.form == Element::LineForm::plain) {
            const QList<QString> lines = wrapText(element.text, m_lyric, width, element.natural);
            qreal top = y;
            for (const QString &line : lines) {
                addText(line, m_lyric, x, top, this->width(m_lyric, line));
                top += m_lyric.lineHeight;
            }
            return top - y + plainLineBelow;
        }
        const qreal rowHeight = m_chord.lineHeight + m_lyric.lineHeight;
        qreal top = y;
        qreal rowWidth = 0;
        qreal left = x;
        for (qsizetype g = 0; g < element.groups.size(); ++g) {
            const PieceGroup &group = element.groups.at(g);
            // A row that fits up to rounding still fits.
            if (g > 0 && rowWidth + group.width > width + 1e-9) {
                top += rowHeight;
                rowWidth = 0;
                left = x;
            }
            for (const FragmentColumn &column : group.columns) {
                addText(column.upper.text, *column.upper.style, left, top, column.upper.width);
                addText(column.lower.text, *column.lower.style, left, top + m_chord.lineHeight,
                        column.lower.width);
                left += column.width;
            }
            rowWidth += group.width;
        }
        return top + rowHeight - y + chordLineBelow;
    }
    case Kind::comment: {
        const bool italic = element.commentStyle == CommentStyle::italic;
        const Style &style = italic ? m_italicComment : m_comment;
        const qreal insetX = italic ? 0 : commentInsetX;
        const qreal insetY = italic ? 0 : commentInsetY;
        const qreal textNatural = element.natural - 2 * insetX;
        const QList<QString> lines = wrapText(element.text, style, width - 2 * insetX, textNatural);
        qreal widest = 0;
        for (const QString &line : lines)
            widest = std::max(widest, this->width(style, line));
        const QRectF box(x, y + commentAround, std::min(widest + 2 * insetX, width),
                         qreal(lines.size()) * style.lineHeight + 2 * insetY);
        if (!italic) {
            Item frame;
            frame.kind = element.commentStyle == CommentStyle::plain ? Item::Kind::fill
                                                                     : Item::Kind::frame;
            frame.role
                = element.commentStyle == CommentStyle::plain ? Role::sunken : Role::ruleStrong;
            frame.bounds = box;
            frame.radius = commentRadius;
            m_items.append(frame);
        }
        qreal top = box.top() + insetY;
        for (const QString &line : lines) {
            addText(line, style, x + insetX, top, this->width(style, line));
            top += style.lineHeight;
        }
        return box.height() + 2 * commentAround;
    }
    case Kind::instrumental: {
        // Every run of a row sits on the row's common baseline.
        qreal top = y + instrumentalAround;
        qreal rowWidth = 0;
        qreal left = x;
        qreal currentRowHeight = 0;
        qreal currentBaseline = 0;
        const auto measureRow = [&](qsizetype from) {
            currentRowHeight = 0;
            currentBaseline = 0;
            qreal w = 0;
            for (qsizetype g = from; g < element.groups.size(); ++g) {
                const PieceGroup &group = element.groups.at(g);
                if (g > from && w + group.width > width + 1e-9)
                    break;
                w += group.width;
                for (const Piece &p : group.pieces) {
                    currentRowHeight = std::max(currentRowHeight, p.style->lineHeight);
                    currentBaseline = std::max(currentBaseline, p.style->baseline);
                }
            }
        };
        measureRow(0);
        for (qsizetype g = 0; g < element.groups.size(); ++g) {
            const PieceGroup &group = element.groups.at(g);
            if (g > 0 && rowWidth + group.width > width + 1e-9) {
                top += currentRowHeight;
                rowWidth = 0;
                left = x;
                measureRow(g);
            }
            for (const Piece &p : group.pieces) {
                addText(p.text, *p.style, left, top + currentBaseline - p.style->baseline, p.width);
                left += p.width;
            }
            rowWidth += group.width;
        }
        return top + currentRowHeight - y + instrumentalAround;
    }
    case Kind::tabBlock: {
        const qreal scale
            = element.natural > width && element.natural > 0 ? width / element.natural : 1.0;
        const qreal height = qreal(element.tabLines.size()) * m_tab.lineHeight;
        Item tab;
        tab.kind = Item::Kind::tab;
        tab.lines = element.tabLines;
        tab.font = m_tab.font;
        tab.role = m_tab.role;
        tab.scale = scale;
        tab.lineHeight = m_tab.lineHeight;
        tab.baseline = m_tab.baseline;
        tab.origin = QPointF(x, y + tabAround);
        tab.bounds = QRectF(x, y + tabAround, element.natural * scale, height * scale);
        m_items.append(tab);
        return height * scale + 2 * tabAround;
    }
    }
    return 0;
}

std::shared_ptr<SongLayout::Data> SongLayoutBuilder::place()
{
    auto data = std::make_shared<SongLayout::Data>();
    data->options = m_options;
    const int n = int(m_elements.size());
    for (const Element &element : std::as_const(m_elements)) {
        data->elements.append(element.kind);
        if (element.kind != SongLayout::ElementKind::sectionLabel
            && element.kind != SongLayout::ElementKind::tabBlock)
            data->naturalLineWidths.append(element.natural);
    }

    // Columns: each cut lands as near as it can to an equal share of the sheet, counting a
    // tab block by its lines so a long tablature weighs what it fills.
    qreal totalWeight = 0;
    for (const auto &[index, weight] : m_weights)
        totalWeight += weight;
    const int requested = std::clamp(m_options.columns, 1, int(m_candidates.size()) + 1);
    QList<std::pair<int, int>> picks;
    for (int k = 1; k < requested; ++k) {
        const qreal target = k * (n + totalWeight) / requested;
        const int after = picks.isEmpty() ? 0 : picks.last().second;
        std::optional<std::pair<int, int>> best;
        qreal bestDistance = 0;
        for (const auto &candidate : std::as_const(m_candidates)) {
            if (candidate.first <= after)
                continue;
            qreal position = candidate.first;
            for (const auto &[index, weight] : m_weights) {
                if (index >= candidate.first)
                    break;
                position += weight;
            }
            const qreal distance = std::abs(position - target);
            if (!best || distance < bestDistance) {
                best = candidate;
                bestDistance = distance;
            }
        }
        if (!best)
            break;
        picks.append(*best);
    }

    int from = 0;
    for (const auto &pick : std::as_const(picks)) {
        data->columns.append(SongLayout::ColumnSpan { from, pick.first });
        from = pick.second;
    }
    data->columns.append(SongLayout::ColumnSpan { from, n });

    const int columnCount = int(data->columns.size());
    const qreal columnWidth
        = std::max(0.0, (m_options.width - columnGap * (columnCount - 1)) / columnCount);
    for (int c = 0; c < columnCount; ++c) {
        const SongLayout::ColumnSpan span = data->columns.at(c);
        const qreal x = c * (columnWidth + columnGap);
        qreal y = 0;
        for (int i = span.first; i < span.end; ++i)
            y += placeElement(m_elements.at(i), x, y, columnWidth, c > 0 && i == span.first);
        data->height = std::max(data->height, y);
    }

    std::stable_sort(m_items.begin(), m_items.end(),
                     [](const Item &a, const Item &b) { return a.bounds.top() < b.bounds.top(); });
    for (const Item &item : std::as_const(m_items))
        data->tallestItem = std::max(data->tallestItem, item.bounds.height());
    data->items = std::move(m_items);
    data->fonts = m_fonts;
    return data;
}

} // namespace mirl::layout_parts
