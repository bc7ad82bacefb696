/*
 * Lays out a song sheet's elements, already built and held by the builder, into columns and turns
 * each into drawable items. place() first takes the sheet's own column breaks; only without any
 * does it try column counts from the one asked for down to two, measuring every element alone with
 * elementHeights and letting balancedCuts pick the cuts among the builder's candidates. It then
 * walks each column top to bottom through placeElement and placeElementBody, which append text
 * runs, boxes, rules, bars and tab blocks to m_items through addText and return the height they
 * used. Measuring also appends items and may set m_wraps, so elementHeights truncates m_items
 * after each element and place() clears m_wraps before the real placement. The items are finally
 * sorted by their top edge and moved, with the fonts, into the layout's data.
 */
#include "ui/reading/song_layout_parts.h"

#include <QTextLayout>

using namespace Qt::StringLiterals;

#include <algorithm>
#include <cmath>
#include <optional>

// Placing a song sheet's elements: the cuts into columns of even height, then every text run, box
// and tab block at its place in its column, wrapping what is wider than the column.

namespace mirl::layout_parts {

QList<QString> SongLayoutBuilder::wrapText(const QString &text, const Style &style, qreal maxWidth,
                                           qreal natural)
{
    // The caller's natural width decides: a text that fits, with a tiny tolerance for rounding,
    // comes back whole without being laid out.
    if (natural <= maxWidth + 1e-9)
        return { text };
    QTextLayout layout(text, m_fonts.at(style.font));
    QTextOption option;
    // Breaks fall at word boundaries, or inside a word when that word alone is wider than the row.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<QString> lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A column width of zero or less is raised to 1 so each line still gets a positive width
        // to fill.
        line.setLineWidth(std::max(maxWidth, 1.0));
        // Each row is cut from the original string by its start and length, so the rows together
        // keep the text in order.
        lines.append(text.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    // Callers always get at least one row, even if the layout produced none.
    if (lines.isEmpty())
        lines.append(text);
    return lines;
}

// The origin sits on the baseline while the bounds cover the whole line box; with top 10 and a
// style baseline of 12 the origin lands at y 22 and the box spans 10 to 10 plus the line height.
void SongLayoutBuilder::addText(const QString &text, const Style &style, qreal x, qreal top,
                                qreal textWidth, const QString &chord)
{
    Item item;
    item.kind = Item::Kind::text;
    item.text = text;
    item.chord = chord;
    item.font = style.font;
    item.role = style.role;
    item.origin = QPointF(x, top + style.baseline);
    item.bounds = QRectF(x, top, textWidth, style.lineHeight);
    m_items.append(item);
}

qreal SongLayoutBuilder::placeElement(const Element &element, qreal x, qreal y, qreal width,
                                      bool atColumnTop)
{
    // The gap is 1.2 times the lyric size (19.2 for a size of 16) and is dropped at the top of a
    // column.
    const qreal gap = element.sectionGapAbove && !atColumnTop ? m_fontSize * 1.2 : 0;
    if (!element.sideBar)
        return gap + placeElementBody(element, x, y + gap, width, atColumnTop);
    // The bars of a chorus's elements meet, one bar down the whole chorus.
    const qreal inset = m_fontSize * sideBarInsetPerFontSize;
    // The body is shifted right and narrowed by the inset; a size of 16 gives an inset of 12, so a
    // 200 wide column leaves 188 for the body.
    const qreal height
        = placeElementBody(element, x + inset, y + gap, std::max(0.0, width - inset), atColumnTop);
    Item bar;
    bar.kind = Item::Kind::sideBar;
    bar.role = Role::ruleStrong;
    // The bar starts below the gap and is as tall as the body alone.
    bar.bounds = QRectF(x, y + gap, sideBarWidth, height);
    m_items.append(bar);
    return gap + height;
}

// Appends the element's items at (x, y) within a column of the given width and returns the height
// it takes, not counting the gap placeElement adds.
qreal SongLayoutBuilder::placeElementBody(const Element &element, qreal x, qreal y, qreal width,
                                          bool atColumnTop)
{
    using Kind = SongLayout::ElementKind;
    switch (element.kind) {
    case Kind::sectionLabel: {
        const qreal above = element.labelSpaceAbove && !atColumnTop ? labelSpaceAbove : 0;
        const QFontMetricsF &metrics = m_metrics.at(m_label.font);
        // A label is never wrapped: it is cut short with an ellipsis to the column width, so it
        // always takes one row.
        const QString text = metrics.elidedText(element.text, Qt::ElideRight, width);
        const qreal textWidth = this->width(m_label, text);
        addText(text, m_label, x, y + above, textWidth);
        const qreal ruleLeft = textWidth + labelRuleGap;
        // The rule starts labelRuleGap after the text and is drawn only when room is left; text 80
        // wide in a 200 column gives a rule from 90, 110 long, one unit tall at the floored middle
        // of the line box.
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
            m_wraps = m_wraps || lines.size() > 1;
            qreal top = y;
            for (const QString &line : lines) {
                addText(line, m_lyric, x, top, this->width(m_lyric, line));
                top += m_lyric.lineHeight;
            }
            // The height is one lyric line per row plus the small space below.
            return top - y + plainLineBelow;
        }
        // Lyrics with bold or italic parts but no chords have no chord row.
        const bool chordRow = element.form == Element::LineForm::chords;
        const qreal upperHeight = chordRow ? m_chord.lineHeight : 0;
        // Without a chord row the lyric sits at the top of each row.
        const qreal rowHeight = upperHeight + m_lyric.lineHeight;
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
                m_wraps = true;
            }
            for (const FragmentColumn &column : group.columns) {
                if (chordRow)
                    addText(column.upper.text, *column.upper.style, left, top, column.upper.width,
                            column.upper.chord);
                if (column.lowerRuns.isEmpty()) {
                    addText(column.lower.text, *column.lower.style, left, top + upperHeight,
                            column.lower.width);
                } else {
                    // Bold and italic runs are laid end to end from the column's left edge.
                    qreal runLeft = left;
                    for (const Piece &run : column.lowerRuns) {
                        addText(run.text, *run.style, runLeft, top + upperHeight, run.width);
                        runLeft += run.width;
                    }
                }
                if (column.joinAfter) {
                    const qreal hyphen = this->width(m_lyric, u"-"_s);
                    const qreal gapLeft = left + column.lower.width;
                    // The hyphen is centred in the gap between the end of the syllable and the end
                    // of the column; left 0, syllable 30, column 50, hyphen 6 puts it at 37,
                    // centred on 40.
                    addText(u"-"_s, m_lyric, (gapLeft + left + column.width - hyphen) / 2,
                            top + upperHeight, hyphen);
                }
                left += column.width;
            }
            rowWidth += group.width;
        }
        // Height is the rows placed, each chord plus lyric tall, plus the space below that fits
        // the form.
        return top + rowHeight - y + (chordRow ? chordLineBelow : plainLineBelow);
    }
    case Kind::comment: {
        const bool italic = element.commentStyle == CommentStyle::italic;
        const Style &style = italic ? m_italicComment : m_comment;
        // An italic comment has no box, so its text has no inset.
        const qreal insetX = italic ? 0 : commentInsetX;
        const qreal insetY = italic ? 0 : commentInsetY;
        // The natural width is compared without the insets, as the text gets the column width
        // minus both insets.
        const qreal textNatural = element.natural - 2 * insetX;
        const QList<QString> lines = wrapText(element.text, style, width - 2 * insetX, textNatural);
        qreal widest = 0;
        for (const QString &line : lines)
            widest = std::max(widest, this->width(style, line));
        // The box is as wide as the widest row plus insets, never wider than the column, and
        // starts commentAround below y.
        const QRectF box(x, y + commentAround, std::min(widest + 2 * insetX, width),
                         qreal(lines.size()) * style.lineHeight + 2 * insetY);
        if (!italic) {
            Item frame;
            // A plain comment gets a filled sunken box; other styles that are not italic get an
            // outlined frame.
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
        // Height is the box plus commentAround above and below.
        return box.height() + 2 * commentAround;
    }
    case Kind::instrumental: {
        // Every run of a row sits on the row's common baseline.
        qreal top = y + instrumentalAround;
        qreal rowWidth = 0;
        qreal left = x;
        qreal currentRowHeight = 0;
        qreal currentBaseline = 0;
        // Looks ahead from the row's first group with the same fit rule as the placing loop, so it
        // finds the tallest line height and deepest baseline of exactly the groups that will share
        // the row.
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
            // The same rule as in measureRow, so the rows measured and the rows placed agree.
            if (g > 0 && rowWidth + group.width > width + 1e-9) {
                m_wraps = true;
                top += currentRowHeight;
                rowWidth = 0;
                left = x;
                measureRow(g);
            }
            for (const Piece &p : group.pieces) {
                // Each piece is moved down by the row's baseline minus its own; baselines of 12
                // and 9 put the second piece 3 lower.
                addText(p.text, *p.style, left, top + currentBaseline - p.style->baseline, p.width,
                        p.chord);
                left += p.width;
            }
            rowWidth += group.width;
        }
        return top + currentRowHeight - y + instrumentalAround;
    }
    case Kind::header: {
        qreal top = y;
        // A header wraps like plain lyrics but does not record wrapping in m_wraps.
        for (const QString &line : wrapText(element.text, m_header, width, element.natural)) {
            addText(line, m_header, x, top, this->width(m_header, line));
            top += m_header.lineHeight;
        }
        return top - y + labelSpaceBelow;
    }
    case Kind::grid: {
        // Every piece of a row sits on the row's common baseline.
        const qreal baseline = std::max(m_chord.baseline, m_instrumentalText.baseline);
        // The row is the deepest ascent plus the deepest descent of the two styles; chord baseline
        // 14 in 18 and text baseline 12 in 17 give baseline 14 and row height 19.
        const qreal rowHeight = baseline
            + std::max(m_chord.lineHeight - m_chord.baseline,
                       m_instrumentalText.lineHeight - m_instrumentalText.baseline);
        qreal top = y + instrumentalAround;
        const auto place = [&](const Piece &p, qreal left) {
            addText(p.text, *p.style, left, top + baseline - p.style->baseline, p.width, p.chord);
        };
        for (const GridRowPieces &row : element.gridRows) {
            if (row.margin)
                place(*row.margin, x);
            // Cells start after the grid margin and advance by the width of their column, so
            // gridColumns needs at least as many entries as the row has cells.
            qreal left = x + element.gridMargin;
            for (qsizetype k = 0; k < row.cells.size(); ++k) {
                place(row.cells.at(k), left);
                left += element.gridColumns.at(k);
            }
            // The note follows directly after the last cell's column.
            if (row.note)
                place(*row.note, left);
            top += rowHeight;
        }
        return top - y + instrumentalAround;
    }
    case Kind::tabBlock: {
        // A tab block that is too wide is shrunk uniformly to the column, never enlarged; natural
        // 400 in a 300 column gives 0.75, and its bounds and height shrink by the same factor.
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
    // A kind not handled above takes no height.
    return 0;
}

// Each element is placed alone at the origin and its items are removed again, so measuring leaves
// m_items as it found it.
QList<std::pair<qreal, qreal>> SongLayoutBuilder::elementHeights(qreal width)
{
    QList<std::pair<qreal, qreal>> heights;
    heights.reserve(m_elements.size());
    const qsizetype items = m_items.size();
    for (const Element &element : std::as_const(m_elements)) {
        const qreal below = placeElement(element, 0, 0, width, false);
        const bool differs = element.sectionGapAbove
            || (element.kind == SongLayout::ElementKind::sectionLabel && element.labelSpaceAbove);
        // Placing a second time at a column top is needed only when top-of-column rules change the
        // height: a section gap or a label's space above.
        const qreal atTop = differs ? placeElement(element, 0, 0, width, true) : below;
        heights.append({ below, atTop });
        m_items.resize(items);
    }
    return heights;
}

QList<std::pair<int, int>>
SongLayoutBuilder::balancedCuts(int columns, const QList<std::pair<qreal, qreal>> &heights)
{
    const int n = int(heights.size());
    // prefix[i]: the height of elements [0, i) placed one below another.
    QList<qreal> prefix(n + 1, 0);
    for (int i = 0; i < n; ++i)
        prefix[i + 1] = prefix[i] + heights.at(i).first;
    const auto columnHeight = [&](int first, int end) {
        if (first >= end)
            return 0.0;
        // The first element of a column uses its top-of-column height and the rest their heights
        // below another; pairs (10,8), (20,20), (30,30) give prefix 0, 10, 30, 60 and a single
        // column of 8 + 60 − 10 = 58.
        return heights.at(first).second + prefix[end] - prefix[first + 1];
    };
    // Each candidate pair gives where one column ends and where the next begins.
    const QList<std::pair<int, int>> &cuts = m_candidates;
    const qsizetype m = cuts.size();
    QList<std::pair<int, int>> best;
    qreal bestHeight = 0;
    // Equal tallest columns (up to rounding) keep the earlier cut.
    const auto consider = [&](QList<std::pair<int, int>> picks, qreal tallest) {
        if (best.isEmpty() || tallest < bestHeight - 0.01) {
            best = std::move(picks);
            bestHeight = tallest;
        }
    };
    if (columns == 2) {
        for (qsizetype a = 0; a < m; ++a) {
            const auto [start, end] = cuts.at(a);
            // For two columns every candidate is tried; the taller of the two columns is the
            // score.
            consider({ cuts.at(a) }, std::max(columnHeight(0, start), columnHeight(end, n)));
        }
    } else if (columns == 3) {
        for (qsizetype a = 0; a < m; ++a) {
            const qreal first = columnHeight(0, cuts.at(a).first);
            if (!best.isEmpty() && first >= bestHeight - 0.01)
                break; // later first cuts only make the first column taller
            for (qsizetype b = a + 1; b < m; ++b) {
                // The second cut must begin after the first cut's next column starts, so the three
                // columns stay in order.
                if (cuts.at(b).first <= cuts.at(a).second)
                    continue;
                const qreal second = columnHeight(cuts.at(a).second, cuts.at(b).first);
                const qreal tallest
                    = std::max({ first, second, columnHeight(cuts.at(b).second, n) });
                consider({ cuts.at(a), cuts.at(b) }, tallest);
                if (second >= bestHeight)
                    break; // the middle column only grows from here
            }
        }
    }
    // Any count other than two or three, or no candidates, gives an empty result, which makes
    // place() try fewer columns.
    return best;
}

std::shared_ptr<SongLayout::Data> SongLayoutBuilder::place()
{
    auto data = std::make_shared<SongLayout::Data>();
    data->options = m_options;
    const int n = int(m_elements.size());
    for (const Element &element : std::as_const(m_elements)) {
        data->elements.append(element.kind);
        // Labels and tab blocks give no natural line width; chorus lines include the side bar's
        // inset so the width matches what their column has to hold.
        if (element.kind != SongLayout::ElementKind::sectionLabel
            && element.kind != SongLayout::ElementKind::tabBlock)
            data->naturalLineWidths.append(
                element.natural + (element.sideBar ? m_fontSize * sideBarInsetPerFontSize : 0));
    }

    // Columns: the cuts that make the tallest column as short as it can be, measured at the
    // width the columns get. When the break points do not allow as many columns as asked
    // for, fewer are tried.
    QList<std::pair<int, int>> picks;
    // The sheet's own column breaks come first; the columns they make are not balanced.
    for (int cut : std::as_const(m_forcedCuts)) {
        // A forced cut is kept only while fewer than columns − 1 are taken, strictly inside the
        // sheet and after the previous one; it is stored as (cut, cut) so no element falls between
        // columns.
        if (picks.size() + 1 < m_options.columns && cut > 0 && cut < n
            && (picks.isEmpty() || cut > picks.last().second))
            picks.append({ cut, cut });
    }
    const int requested
        = picks.isEmpty() ? std::clamp(m_options.columns, 1, int(m_candidates.size()) + 1) : 1;
    for (int count = requested; count > 1 && picks.isEmpty(); --count) {
        // Each count is measured at its own column width; 600 wide with three columns gives (600 −
        // 16) / 3, about 194.7.
        const qreal width = std::max(0.0, (m_options.width - columnGap * (count - 1)) / count);
        picks = balancedCuts(count, elementHeights(width));
    }
    // Measuring placed elements too, so only the placement below may report wrapping.
    m_wraps = false;

    int from = 0;
    for (const auto &pick : std::as_const(picks)) {
        data->columns.append(SongLayout::ColumnSpan { from, pick.first });
        from = pick.second;
    }
    // The columns' spans follow the picks; the last runs to the end of the sheet.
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

    // The stable sort keeps the order items were added in among those with equal tops.
    std::stable_sort(m_items.begin(), m_items.end(),
                     [](const Item &a, const Item &b) { return a.bounds.top() < b.bounds.top(); });
    for (const Item &item : std::as_const(m_items))
        data->tallestItem = std::max(data->tallestItem, item.bounds.height());
    // The items are moved out, leaving the builder's list empty.
    data->items = std::move(m_items);
    data->wrapsLines = m_wraps;
    data->fonts = m_fonts;
    return data;
}

} // namespace mirl::layout_parts
