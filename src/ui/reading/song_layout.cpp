#include "ui/reading/song_layout.h"

#include "domain/line_layout.h"
#include "ui/theme/text_roles.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <map>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

using Role = MirlPalette::Role;

constexpr qreal columnGap = 8;
constexpr qreal labelSpaceAbove = 18;
constexpr qreal labelSpaceBelow = 8;
constexpr qreal labelRuleGap = 10;
constexpr qreal labelFontSize = 13;
constexpr qreal chordLineBelow = 4;
constexpr qreal plainLineBelow = 2;
constexpr qreal commentAround = 4;
constexpr qreal commentInsetX = 8;
constexpr qreal commentInsetY = 3;
constexpr qreal commentRadius = 4;
constexpr qreal instrumentalAround = 2;
constexpr qreal tabAround = 2;

bool isWhitespace(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool isWhitespaceOnly(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), isWhitespace);
}

QString trimmedRight(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

// One text style of the sheet: its font, measured once, and the height of its line box.
struct Style
{
    int font = 0; // index into the layout's fonts
    Role role = Role::ink;
    qreal lineHeight = 0;
    qreal baseline = 0; // from the top of the line box
};

// A text in one style with its measured width.
struct Piece
{
    QString text;
    const Style *style = nullptr;
    qreal width = 0;
};

// A chord (or annotation, or blank) over its syllable.
struct FragmentColumn
{
    Piece upper;
    Piece lower;
    qreal width = 0;
};

// A run of pieces never split by wrapping, and its width.
struct PieceGroup
{
    QList<FragmentColumn> columns; // chord lines
    QList<Piece> pieces; // instrumental rows
    qreal width = 0;
};

struct Element
{
    SongLayout::ElementKind kind = SongLayout::ElementKind::line;
    enum class LineForm { blank, plain, chords } form = LineForm::blank;
    QString text; // label, plain lyrics, comment
    CommentStyle commentStyle = CommentStyle::plain;
    bool labelSpaceAbove = false;
    QList<PieceGroup> groups; // chord lines and instrumental rows
    QStringList tabLines;
    qreal natural = 0;
};

struct Item
{
    enum class Kind { text, fill, frame, tab };
    Kind kind = Kind::text;
    QRectF bounds;
    QPointF origin; // baseline origin of a text, top left of a tab block
    QString text;
    QStringList lines;
    int font = 0;
    Role role = Role::ink;
    qreal scale = 1; // tab blocks
    qreal radius = 0; // boxes
    qreal lineHeight = 0;
    qreal baseline = 0;
};

} // namespace

qreal readingScreenDpi()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return screen->logicalDotsPerInchY();
    return 96;
}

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
    return std::round(fontSize * 0.84);
}

struct SongLayout::Data
{
    SongLayoutOptions options;
    qreal height = 0;
    QList<ElementKind> elements;
    QList<ColumnSpan> columns;
    QList<qreal> naturalLineWidths;
    QList<QFont> fonts;
    QList<Item> items; // sorted by their top edge
    qreal tallestItem = 0;
};

// Builds the elements of a song and places them; one builder per layout.
class SongLayoutBuilder
{
public:
    explicit SongLayoutBuilder(const SongLayoutOptions &options)
        : m_options(options),
          m_fontSize(options.fontSize),
          m_chordSize(SongLayout::chordSizeFor(options.fontSize)),
          m_spelling(options.preferFlats ? Accidental::flat : Accidental::sharp),
          m_dpi(options.dpi > 0 ? options.dpi : readingScreenDpi())
    {
        const QStringList text = textFontFamilies();
        const QStringList mono = monoFontFamilies();
        m_lyric = addStyle(readingFont(text, m_fontSize, m_dpi, 400), Role::ink, m_fontSize * 1.2);
        m_chord
            = addStyle(readingFont(mono, m_chordSize, m_dpi, 700), Role::accent, m_chordSize * 1.1);
        m_annotation
            = addStyle(readingFont(mono, m_chordSize, m_dpi, 500), Role::muted, m_chordSize * 1.1);
        m_spaces = addStyle(readingFont(mono, m_fontSize, m_dpi, 400), Role::ink, m_fontSize * 1.2);
        m_tab = addStyle(readingFont(mono, m_chordSize, m_dpi, 400), Role::ink, m_chordSize * 1.2);
        m_instrumentalText = m_tab;
        m_instrumentalText.role = Role::inkSoft;
        m_instrumentalMarks = m_tab;
        m_instrumentalMarks.role = Role::muted;
        m_comment = addStyle(readingFont(text, m_chordSize, m_dpi, 500), Role::inkSoft,
                             m_chordSize * 1.3);
        m_italicComment = addStyle(readingFont(text, m_chordSize, m_dpi, 500, true), Role::inkSoft,
                                   m_chordSize * 1.3);
        QFont label = readingFont(text, labelFontSize, m_dpi, 700);
        label.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
        m_label = addStyle(label, Role::ink, 0);
    }

    void build(const Song &song);
    std::shared_ptr<SongLayout::Data> place();

private:
    Style addStyle(const QFont &font, Role role, qreal lineHeight)
    {
        Style style;
        style.font = int(m_fonts.size());
        style.role = role;
        m_fonts.append(font);
        m_metrics.append(QFontMetricsF(font));
        m_widthCache.append(QHash<QString, qreal>());
        const QFontMetricsF &metrics = m_metrics.last();
        const qreal glyphs = metrics.ascent() + metrics.descent();
        // A line height of 0 means the font's own; otherwise the box grows around the glyphs
        // in proportion to their ascent and descent.
        style.lineHeight = lineHeight > 0 ? lineHeight : glyphs;
        style.baseline = glyphs > 0 ? style.lineHeight * metrics.ascent() / glyphs : 0;
        return style;
    }

    qreal width(const Style &style, const QString &text)
    {
        QHash<QString, qreal> &cache = m_widthCache[style.font];
        if (const auto found = cache.constFind(text); found != cache.cend())
            return *found;
        const qreal measured = m_metrics.at(style.font).horizontalAdvance(text);
        cache.insert(text, measured);
        return measured;
    }

    Piece piece(const QString &text, const Style &style)
    {
        return Piece { text, &style, width(style, text) };
    }

    Element lineElement(const SongLine &line);
    Element instrumentalElement(const SongLine &line);
    Element commentElement(const SongLine &line);
    FragmentColumn fragmentColumn(const LineFragment &fragment);
    void splitInstrumentalText(const QString &text, QList<Piece> &pieces);

    QList<QString> wrapText(const QString &text, const Style &style, qreal maxWidth, qreal natural);
    qreal placeElement(const Element &element, qreal x, qreal y, qreal width, bool atColumnTop);
    void addText(const QString &text, const Style &style, qreal x, qreal top, qreal textWidth);

    SongLayoutOptions m_options;
    qreal m_fontSize;
    qreal m_chordSize;
    Accidental m_spelling;
    qreal m_dpi;

    QList<QFont> m_fonts;
    QList<QFontMetricsF> m_metrics;
    QList<QHash<QString, qreal>> m_widthCache;
    Style m_lyric, m_chord, m_annotation, m_spaces, m_tab, m_instrumentalText, m_instrumentalMarks,
        m_comment, m_italicComment, m_label;

    QList<Element> m_elements;
    QList<int> m_sectionStarts;
    QList<bool> m_sectionHasLabel;
    std::map<int, qreal> m_weights;
    QList<std::pair<int, int>> m_candidates;
    QList<Item> m_items;
};

FragmentColumn SongLayoutBuilder::fragmentColumn(const LineFragment &fragment)
{
    FragmentColumn column;
    if (fragment.chord())
        column.upper = piece(fragment.chord()->render(m_spelling), m_chord);
    else if (fragment.annotation())
        column.upper = piece(*fragment.annotation(), m_annotation);
    else
        column.upper = piece(u" "_s, m_chord);

    const QString &text = fragment.text();
    if (text.isEmpty())
        column.lower = piece(u" "_s, m_lyric);
    else if (isWhitespaceOnly(text))
        column.lower = piece(text, m_spaces);
    else
        column.lower = piece(text, m_lyric);
    column.width = std::max(column.upper.width, column.lower.width);
    return column;
}

Element SongLayoutBuilder::lineElement(const SongLine &line)
{
    Element element;
    element.kind = SongLayout::ElementKind::line;
    const QList<LineFragment> &fragments = line.fragments();
    if (fragments.isEmpty())
        return element; // blank

    const bool marked = std::any_of(fragments.cbegin(), fragments.cend(), [](const auto &f) {
        return f.chord().has_value() || f.annotation().has_value();
    });
    if (marked) {
        element.form = Element::LineForm::chords;
        for (const WrapGroup &group : groupFragmentsForWrap(fragments)) {
            PieceGroup placed;
            for (const LineFragment &fragment : group) {
                placed.columns.append(fragmentColumn(fragment));
                placed.width += placed.columns.last().width;
            }
            element.natural += placed.width;
            element.groups.append(placed);
        }
        return element;
    }

    QString text;
    for (const LineFragment &fragment : fragments)
        text += fragment.text();
    if (text.trimmed().isEmpty())
        return element; // drawn as a blank gap
    element.form = Element::LineForm::plain;
    element.text = text;
    element.natural = width(m_lyric, text);
    return element;
}

void SongLayoutBuilder::splitInstrumentalText(const QString &text, QList<Piece> &pieces)
{
    QString buffer;
    const auto flush = [&] {
        if (!buffer.isEmpty())
            pieces.append(piece(buffer, m_instrumentalText));
        buffer.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'|') {
            flush();
            pieces.append(piece(u"|"_s, m_instrumentalMarks));
        } else if (c == u'(') {
            const qsizetype close = text.indexOf(u')', i);
            if (close < 0) {
                buffer += text.mid(i);
                break;
            }
            flush();
            pieces.append(piece(text.mid(i, close - i + 1), m_instrumentalMarks));
            i = close;
        } else {
            buffer += c;
        }
    }
    flush();
}

Element SongLayoutBuilder::instrumentalElement(const SongLine &line)
{
    Element element;
    element.kind = SongLayout::ElementKind::instrumental;
    QList<Piece> runs;
    for (const LineFragment &fragment : line.fragments()) {
        if (fragment.chord())
            runs.append(piece(fragment.chord()->render(m_spelling), m_chord));
        else if (fragment.annotation())
            runs.append(piece(*fragment.annotation(), m_instrumentalMarks));
        if (!fragment.text().isEmpty())
            splitInstrumentalText(fragment.text(), runs);
    }

    // As inline text the row may break only where it has whitespace: cut the runs after each
    // word and keep together what touches.
    QList<Piece> pieces;
    for (const Piece &run : runs) {
        const QList<LineFragment> words
            = splitAtWordBoundaries(LineFragment(std::nullopt, std::nullopt, run.text));
        if (words.size() == 1) {
            pieces.append(run);
            continue;
        }
        for (const LineFragment &word : words)
            pieces.append(piece(word.text(), *run.style));
    }
    for (const Piece &p : pieces) {
        const bool startsGroup = element.groups.isEmpty()
            || isWhitespace(element.groups.last().pieces.last().text.back())
            || isWhitespace(p.text.front());
        if (startsGroup)
            element.groups.append(PieceGroup());
        element.groups.last().pieces.append(p);
        element.groups.last().width += p.width;
        element.natural += p.width;
    }
    return element;
}

Element SongLayoutBuilder::commentElement(const SongLine &line)
{
    Element element;
    element.kind = SongLayout::ElementKind::comment;
    element.text = *line.comment();
    element.commentStyle = line.style();
    const bool italic = element.commentStyle == CommentStyle::italic;
    element.natural = width(italic ? m_italicComment : m_comment, element.text)
        + (italic ? 0 : 2 * commentInsetX);
    return element;
}

void SongLayoutBuilder::build(const Song &song)
{
    qsizetype widestTab = 0;
    for (const SongSection &section : song.sections()) {
        for (const SongLine &line : section.lines()) {
            if (isTabLine(line)) {
                QString text;
                for (const LineFragment &fragment : line.fragments())
                    text += fragment.text();
                widestTab = std::max(widestTab, trimmedRight(text).size());
            }
        }
    }

    for (qsizetype i = 0; i < song.sections().size(); ++i) {
        const SongSection &section = song.sections().at(i);
        const int start = int(m_elements.size());
        m_sectionStarts.append(start);
        m_sectionHasLabel.append(section.label().has_value());
        if (i > 0)
            m_candidates.append({ start, start });
        if (section.label()) {
            Element label;
            label.kind = SongLayout::ElementKind::sectionLabel;
            label.text = section.label()->toUpper();
            label.labelSpaceAbove = i > 0;
            m_elements.append(label);
        }
        const QList<SongLine> &lines = section.lines();
        for (qsizetype j = 0; j < lines.size();) {
            const SongLine &line = lines.at(j);
            if (isTabLine(line)) {
                Element tab;
                tab.kind = SongLayout::ElementKind::tabBlock;
                for (; j < lines.size() && isTabLine(lines.at(j)); ++j) {
                    QString text;
                    for (const LineFragment &fragment : lines.at(j).fragments())
                        text += fragment.text();
                    tab.tabLines.append(trimmedRight(text).leftJustified(widestTab, u' ', true));
                }
                for (const QString &tabLine : std::as_const(tab.tabLines))
                    tab.natural = std::max(tab.natural, width(m_tab, tabLine));
                m_weights[int(m_elements.size())] = qreal(tab.tabLines.size()) / 3.0 - 1.0;
                m_elements.append(tab);
                continue;
            }
            if (line.isComment())
                m_elements.append(commentElement(line));
            else if (looksInstrumental(line))
                m_elements.append(instrumentalElement(line));
            else
                m_elements.append(lineElement(line));
            if (line.isBlank()) {
                const int k = int(m_elements.size()) - 1;
                m_candidates.append({ k, k + 1 });
            }
            ++j;
        }
    }

    const int n = int(m_elements.size());
    QList<std::pair<int, int>> kept;
    for (const auto &candidate : std::as_const(m_candidates)) {
        if (candidate.first > 0 && candidate.second < n)
            kept.append(candidate);
    }
    m_candidates = kept;
}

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

SongLayout::SongLayout() : d(std::make_shared<Data>()) { }

SongLayout::SongLayout(std::shared_ptr<const Data> data) : d(std::move(data)) { }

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

QList<SongLayout::TextRun> SongLayout::textRuns() const
{
    QList<TextRun> runs;
    for (const Item &item : d->items) {
        if (item.kind == Item::Kind::text) {
            runs.append(
                TextRun { item.origin, item.text, d->fonts.at(item.font), item.role, item.bounds });
        } else if (item.kind == Item::Kind::tab) {
            for (qsizetype i = 0; i < item.lines.size(); ++i) {
                const qreal top = item.origin.y() + qreal(i) * item.lineHeight * item.scale;
                runs.append(TextRun { QPointF(item.origin.x(), top + item.baseline * item.scale),
                                      item.lines.at(i), d->fonts.at(item.font), item.role,
                                      QRectF(item.origin.x(), top, item.bounds.width(),
                                             item.lineHeight * item.scale) });
            }
        }
    }
    return runs;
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
    int currentFont = -1;
    for (; it != items.cend(); ++it) {
        const Item &item = *it;
        if (!exposed.isEmpty()) {
            if (item.bounds.top() > exposed.bottom())
                break;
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
            painter.drawRoundedRect(item.bounds.adjusted(0.5, 0.5, -0.5, -0.5), item.radius,
                                    item.radius);
            break;
        case Item::Kind::tab: {
            painter.save();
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
