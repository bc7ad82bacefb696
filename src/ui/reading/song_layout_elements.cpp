/*
 * SongLayoutBuilder fixes its styles in the constructor. build then walks the song's sections in
 * order and turns each one into elements through addSection, addRecallCue and the per-kind
 * builders below. Along the way it records section starts, forced cuts and candidate column cuts
 * for later placement. Pieces point at styles registered by addStyle, so style identity is
 * compared by address. The widest tab line is found before any section is added, so every tab
 * block pads to one shared width.
 */
#include "ui/reading/song_layout_parts.h"

#include "domain/grid_line.h"
#include "domain/line_layout.h"
#include "domain/lyric_markup.h"
#include "ui/theme/text_roles.h"

#include <algorithm>

using namespace Qt::StringLiterals;

// The elements of a song sheet: what each line of the song becomes (a chord line, plain
// lyrics, a comment, an instrumental row, a tab block), measured but not yet placed, and where
// the sheet may be cut into columns.

namespace mirl::layout_parts {

namespace {

// Only space and tab count here. trimmedRight uses QChar::isSpace instead, which accepts any
// Unicode space.
bool isWhitespace(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool isWhitespaceOnly(const QString &text)
{
    // Empty text counts as whitespace-only, because std::all_of holds on an empty range.
    return std::all_of(text.cbegin(), text.cend(), isWhitespace);
}

QString trimmedRight(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

// A tab block's line as it is drawn: tab characters become spaces up to the next stop of
// eight, so the columns line up as in the author's editor.
QString tabBlockLine(const SongLine &line)
{
    QString text;
    for (const LineFragment &fragment : line.fragments()) {
        for (QChar c : fragment.text()) {
            if (c == u'\t')
                text += QString(8 - text.size() % 8, u' ');
            else
                text += c;
        }
    }
    return trimmedRight(text);
}

// In tab and grid sections every non-comment line is a block line, so a comment ends the block.
bool isBlockLine(const SongSection &section, const SongLine &line)
{
    return (section.kind() == SectionKind::tab || section.kind() == SectionKind::grid)
        && !line.isComment();
}

} // namespace

QString SongLayoutBuilder::chordText(const Chord &chord) const
{
    return ChordNaming { m_spelling, m_options.notation, m_options.tonic }.nameOf(chord);
}

SongLayoutBuilder::SongLayoutBuilder(const SongLayoutOptions &options)
    : m_options(options),
      m_fontSize(options.fontSize),
      m_chordSize(SongLayout::chordSizeFor(options.fontSize)),
      m_spelling(options.preferFlats ? Accidental::flat : Accidental::sharp),
      m_dpi(options.dpi > 0 ? options.dpi : readingScreenDpi())
{
    const QStringList text = textFontFamilies();
    const QStringList mono = monoFontFamilies();
    // Each style's line height is a multiple of its size. The lyric line is 1.2 × 19 = 22.8 at the
    // default size, and the chord line is 1.1 × 16 = 17.6.
    m_lyric = addStyle(readingFont(text, m_fontSize, m_dpi, 400), Role::ink, m_fontSize * 1.2);
    m_chord = addStyle(readingFont(mono, m_chordSize, m_dpi, 700), Role::accent, m_chordSize * 1.1);
    m_annotation
        = addStyle(readingFont(mono, m_chordSize, m_dpi, 500), Role::muted, m_chordSize * 1.1);
    m_spaces = addStyle(readingFont(mono, m_fontSize, m_dpi, 400), Role::ink, m_fontSize * 1.2);
    m_tab = addStyle(readingFont(mono, m_chordSize, m_dpi, 400), Role::ink, m_chordSize * 1.2);
    // Instrumental text and marks reuse the tab style's font and line height and differ only in
    // palette role.
    m_instrumentalText = m_tab;
    m_instrumentalText.role = Role::inkSoft;
    m_instrumentalMarks = m_tab;
    m_instrumentalMarks.role = Role::muted;
    m_comment
        = addStyle(readingFont(text, m_chordSize, m_dpi, 500), Role::inkSoft, m_chordSize * 1.3);
    m_italicComment = addStyle(readingFont(text, m_chordSize, m_dpi, 500, true), Role::inkSoft,
                               m_chordSize * 1.3);
    m_header = m_comment;
    m_header.role = Role::muted;
    QFont label = readingFont(text, labelFontSize, m_dpi, 700);
    label.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    m_label = addStyle(label, Role::ink, 0);
}

// The bold and italic lyric styles are registered only on first use and then kept in their
// optionals. A song without markup therefore adds none of them.
const Style &SongLayoutBuilder::lyricStyle(bool bold, bool italic)
{
    if (!bold && !italic)
        return m_lyric;
    std::optional<Style> &style = bold ? (italic ? m_lyricBoldItalic : m_lyricBold) : m_lyricItalic;
    if (!style) {
        style
            = addStyle(readingFont(textFontFamilies(), m_fontSize, m_dpi, bold ? 700 : 400, italic),
                       Role::ink, m_fontSize * 1.2);
    }
    return *style;
}

FragmentColumn SongLayoutBuilder::fragmentColumn(const LineFragment &fragment, qsizetype textStart,
                                                 const QList<MarkupSpan> &spans)
{
    FragmentColumn column;
    // The upper row holds the chord, or else the annotation, or else a single space in the chord
    // style. spaceChordsApart treats that space as "no chord here".
    if (fragment.chord())
        column.upper = chordPiece(*fragment.chord());
    else if (fragment.annotation())
        column.upper = piece(*fragment.annotation(), m_annotation);
    else
        column.upper = piece(u" "_s, m_chord);

    const QString &text = fragment.text();
    // Empty text still gets a space in the lyric style, so the lyric row of a chord-only column
    // has width.
    if (text.isEmpty())
        column.lower = piece(u" "_s, m_lyric);
    else if (isWhitespaceOnly(text))
        column.lower = piece(text, m_spaces);
    else
        column.lower = piece(text, m_lyric);

    // Bold and italic parts of the text: the column's text as runs of their styles.
    const qsizetype textEnd = textStart + text.size();
    const bool styled = std::any_of(spans.cbegin(), spans.cend(), [&](const MarkupSpan &span) {
        return span.start < textEnd && span.start + span.length > textStart;
    });
    if (styled && !isWhitespaceOnly(text)) {
        qsizetype at = textStart;
        qreal total = 0;
        // Walks the fragment's text from boundary to boundary. At each position, the next boundary
        // is the nearest end of a span covering it or start of a later span. For example, with
        // text [5, 9) and a bold span [7, 12), this gives a plain run [5, 7) and then a bold run
        // [7, 9). Where spans overlap, the last one in the list sets bold and italic.
        while (at < textEnd) {
            bool bold = false;
            bool italic = false;
            qsizetype next = textEnd;
            for (const MarkupSpan &span : spans) {
                const qsizetype end = span.start + span.length;
                if (span.start <= at && at < end) {
                    bold = span.bold;
                    italic = span.italic;
                    next = std::min(next, end);
                } else if (span.start > at) {
                    next = std::min(next, span.start);
                }
            }
            const Style &style = lyricStyle(bold, italic);
            column.lowerRuns.append(piece(text.mid(at - textStart, next - at), style));
            total += column.lowerRuns.last().width;
            at = next;
        }
        // The lower row's width becomes the sum of its styled runs, since bold and italic text
        // measure differently. Its text is left as it was.
        column.lower.width = total;
    }
    column.width = std::max(column.upper.width, column.lower.width);
    return column;
}

// Flattens every column of the line into parallel lists, with a chord width of 0 where there is no
// chord. It then lets the domain function widen columns so chords keep a chord-font space apart,
// and writes the widened widths back in the same order.
void SongLayoutBuilder::spaceChordsApart(Element &element)
{
    QList<qreal> chords;
    QList<qreal> widths;
    for (const PieceGroup &group : std::as_const(element.groups)) {
        for (const FragmentColumn &column : group.columns) {
            // A column is marked when its upper piece is anything other than the placeholder space
            // in the chord style, that is, a chord or an annotation.
            const bool marked = column.upper.style != &m_chord || column.upper.text != u" "_s;
            chords.append(marked ? column.upper.width : 0);
            widths.append(column.width);
        }
    }
    // Two chords are at least a space of the chord font apart.
    const QList<qreal> spaced = mirl::spaceChordsApart(chords, widths, width(m_chord, u" "_s));
    qsizetype i = 0;
    element.natural = 0;
    for (PieceGroup &group : element.groups) {
        group.width = 0;
        for (qsizetype k = 0; k < group.columns.size(); ++k) {
            FragmentColumn &column = group.columns[k];
            const qreal widened = spaced.at(i) - widths.at(i);
            column.width = spaced.at(i++);
            group.width += column.width;
            // Columns of one group meet inside a word; a gap opened there gets a hyphen.
            const QString &text = column.lower.text;
            // For example, with "beau" and "tiful" as two columns of one group under a chord,
            // widening "beau" by more than half a pixel sets joinAfter. The hyphen is kept off the
            // last column of a group, text ending in whitespace, and columns that are not plain
            // lyric style.
            column.joinAfter = widened > 0.5 && k + 1 < group.columns.size() && !text.isEmpty()
                && !text.back().isSpace() && column.lower.style == &m_lyric;
        }
        element.natural += group.width;
    }
}

Element SongLayoutBuilder::lineElement(const SongLine &line)
{
    Element element;
    element.kind = SongLayout::ElementKind::line;
    const MarkedLine marked = readLineMarkup(withoutIndent(line.fragments()));
    const QList<LineFragment> &fragments = marked.fragments;
    // Four outcomes follow. An empty line, or whitespace without marks, returns the element
    // untouched as a blank. No marks and no markup gives plain text. Markup without marks gives
    // plainRuns. Any chord or annotation gives chords.
    if (fragments.isEmpty())
        return element; // blank

    const bool hasMarks = std::any_of(fragments.cbegin(), fragments.cend(), [](const auto &f) {
        return f.chord().has_value() || f.annotation().has_value();
    });
    QString text;
    for (const LineFragment &fragment : fragments)
        text += fragment.text();
    if (!hasMarks && text.trimmed().isEmpty())
        return element; // drawn as a blank gap
    if (!hasMarks && marked.spans.isEmpty()) {
        element.form = Element::LineForm::plain;
        element.text = text;
        element.natural = width(m_lyric, text);
        return element;
    }

    element.form = hasMarks ? Element::LineForm::chords : Element::LineForm::plainRuns;
    qsizetype textStart = 0;
    // textStart keeps running across groups, so span offsets stay aligned with the whole line's
    // text.
    for (const WrapGroup &group : groupFragmentsForWrap(fragments)) {
        PieceGroup placed;
        for (const LineFragment &fragment : group) {
            placed.columns.append(fragmentColumn(fragment, textStart, marked.spans));
            textStart += fragment.text().size();
            placed.width += placed.columns.last().width;
        }
        element.natural += placed.width;
        element.groups.append(placed);
    }
    if (hasMarks)
        spaceChordsApart(element);
    return element;
}

// Splits text into pieces. Each '|' becomes its own mark piece, and each "(…)" becomes one mark
// piece with its parentheses. Everything else is buffered into text pieces. For example, "G | (x2)
// C" gives "G ", "|", " ", "(x2)" and " C". An unclosed '(' sends the rest of the text to the
// buffer unchanged.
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
    bool afterMark = false; // the last run is a chord or annotation
    for (const LineFragment &fragment : readLineMarkup(withoutIndent(line.fragments())).fragments) {
        const bool mark = fragment.chord() || fragment.annotation();
        // Chords in a row ("[G Am F]", "[G][C]") never run together.
        if (mark && afterMark)
            runs.append(piece(u" "_s, m_instrumentalText));
        if (fragment.chord())
            runs.append(chordPiece(*fragment.chord()));
        else if (fragment.annotation())
            runs.append(piece(*fragment.annotation(), m_instrumentalMarks));
        // This is true only when a chord or annotation had no text after it. So "[G][C]" gets a
        // space between the chords, while "[G]x[C]" gets none.
        afterMark = mark && fragment.text().isEmpty();
        if (!fragment.text().isEmpty())
            splitInstrumentalText(fragment.text(), runs);
    }

    // As inline text the row may break only where it has whitespace: cut the runs after each
    // word and keep together what touches.
    QList<Piece> pieces;
    for (const Piece &run : runs) {
        const QList<LineFragment> words
            = splitAtWordBoundaries(LineFragment(std::nullopt, std::nullopt, run.text));
        // A run that splitAtWordBoundaries leaves whole is kept as built. Otherwise each word
        // becomes a piece in the run's own style.
        if (words.size() == 1) {
            pieces.append(run);
            continue;
        }
        for (const LineFragment &word : words)
            pieces.append(piece(word.text(), *run.style));
    }
    for (const Piece &p : pieces) {
        // A new group starts after a piece that ends in a space or tab, or before one that begins
        // with one. Pieces that touch, such as "|" and "G", stay in one group and never break
        // apart.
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
    element.text = readMarkup(commentText(line, [this](const Chord &chord) {
                       return chordText(chord);
                   })).text;
    element.commentStyle = line.style();
    const bool italic = element.commentStyle == CommentStyle::italic;
    // Italic comments are measured bare. Other comments add commentInsetX on both sides.
    element.natural = width(italic ? m_italicComment : m_comment, element.text)
        + (italic ? 0 : 2 * commentInsetX);
    return element;
}

Element SongLayoutBuilder::tabElement(const QList<SongLine> &lines)
{
    Element tab;
    tab.kind = SongLayout::ElementKind::tabBlock;
    for (const SongLine &line : lines)
        tab.tabLines.append(tabBlockLine(line).leftJustified(m_widestTab, u' ', true));
    for (const QString &tabLine : std::as_const(tab.tabLines))
        tab.natural = std::max(tab.natural, width(m_tab, tabLine));
    return tab;
}

// Margin tokens are joined into one left piece and note tokens into one right piece. Bars and
// beats become cells. With a space of 5, rows of cells 10, 30 and 10, 20, 40 give columns 15, 35
// and 45. The natural width is the widest margin plus a space, plus the columns, plus the widest
// note.
Element SongLayoutBuilder::gridElement(const QList<SongLine> &lines)
{
    Element grid;
    grid.kind = SongLayout::ElementKind::grid;
    const qreal space = width(m_chord, u" "_s);
    qreal widestNote = 0;
    for (const SongLine &line : lines) {
        GridRowPieces row;
        QStringList margin;
        QStringList note;
        for (const GridToken &token : gridTokens(line)) {
            switch (token.kind) {
            case GridToken::Kind::margin:
                margin.append(token.text);
                break;
            case GridToken::Kind::note:
                note.append(token.text);
                break;
            case GridToken::Kind::bar:
                row.cells.append(piece(token.text, m_instrumentalMarks));
                break;
            case GridToken::Kind::beat:
                if (token.chord)
                    row.cells.append(chordPiece(*token.chord));
                else
                    row.cells.append(piece(token.text, m_instrumentalMarks));
                break;
            }
        }
        if (!margin.isEmpty()) {
            row.margin = piece(margin.join(u' '), m_instrumentalText);
            grid.gridMargin = std::max(grid.gridMargin, row.margin->width + space);
        }
        if (!note.isEmpty()) {
            row.note = piece(note.join(u' '), m_instrumentalText);
            widestNote = std::max(widestNote, row.note->width);
        }
        // The k-th bar or beat of every row stands in one column, as wide as its widest.
        for (qsizetype k = 0; k < row.cells.size(); ++k) {
            if (grid.gridColumns.size() <= k)
                grid.gridColumns.append(0);
            grid.gridColumns[k] = std::max(grid.gridColumns[k], row.cells.at(k).width + space);
        }
        grid.gridRows.append(row);
    }
    grid.natural = grid.gridMargin + widestNote;
    for (qreal column : std::as_const(grid.gridColumns))
        grid.natural += column;
    return grid;
}

void SongLayoutBuilder::addSection(const SongSection &section, const std::optional<QString> &label,
                                   qsizetype index, bool sideBar)
{
    const int start = int(m_elements.size());
    m_sectionStarts.append(start);
    m_sectionHasLabel.append(label.has_value());
    // Every section but the song's first offers a cut right before it. The pair (start, start)
    // cuts between elements without dropping one.
    if (index > 0)
        m_candidates.append({ start, start });
    if (label) {
        Element element;
        element.kind = SongLayout::ElementKind::sectionLabel;
        element.text = label->toUpper();
        element.labelSpaceAbove = index > 0;
        m_elements.append(element);
    }
    const int bodyStart = int(m_elements.size());
    // Notation sections show none of their lines, only an italic notice.
    const QList<SongLine> &lines = isNotation(section.kind()) ? QList<SongLine>() : section.lines();
    if (isNotation(section.kind()))
        m_elements.append(commentElement(
            SongLine::commentLine(notationNotice(section.kind()), CommentStyle::italic)));
    for (qsizetype j = 0; j < lines.size();) {
        const SongLine &line = lines.at(j);
        if (isBlockLine(section, line) || isTabLine(line)) {
            // A tab or grid block runs up to its next comment; loose tab lines up to the next
            // line that is no tab line.
            const bool block = isBlockLine(section, line);
            QList<SongLine> taken;
            for (; j < lines.size()
                 && (block ? isBlockLine(section, lines.at(j)) : isTabLine(lines.at(j)));
                 ++j)
                taken.append(lines.at(j));
            if (section.kind() == SectionKind::grid) {
                m_elements.append(gridElement(taken));
            } else {
                // A tab block's weight grows with its line count: 3 lines give 0, 6 give 1 and 1
                // gives -2/3. Grid blocks get no weight.
                m_weights[int(m_elements.size())] = qreal(taken.size()) / 3.0 - 1.0;
                m_elements.append(tabElement(taken));
            }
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
            // A blank line offers the cut (k, k + 1). The blank element itself falls between the
            // columns.
            m_candidates.append({ k, k + 1 });
        }
        ++j;
    }
    // Only the body gets the side bar, never the section label.
    for (qsizetype k = bodyStart; k < m_elements.size(); ++k)
        m_elements[k].sideBar = sideBar;
    // The lines after an unlabelled section start ({end_of_chorus}, then a verse) stand
    // apart as a blank line would keep them.
    if (index > 0 && !label && start < m_elements.size())
        m_elements[start].sectionGapAbove = true;
}

// A recalled chorus shown as a cue is one italic comment naming the label, or "Chorus". It is
// marked for the side bar and counts as an unlabelled section start, offering the same cut as
// addSection.
void SongLayoutBuilder::addRecallCue(const std::optional<QString> &label, qsizetype index)
{
    const int start = int(m_elements.size());
    m_sectionStarts.append(start);
    m_sectionHasLabel.append(false);
    if (index > 0)
        m_candidates.append({ start, start });
    Element cue
        = commentElement(SongLine::commentLine(label.value_or(u"Chorus"_s), CommentStyle::italic));
    cue.sideBar = true;
    cue.sectionGapAbove = index > 0;
    m_elements.append(cue);
}

void SongLayoutBuilder::build(const Song &song)
{
    // This pass must run before any section is added, because tabElement pads each line to
    // m_widestTab.
    for (const SongSection &section : song.sections()) {
        for (const SongLine &line : section.lines()) {
            const bool tab
                = section.kind() == SectionKind::tab ? !line.isComment() : isTabLine(line);
            if (tab)
                m_widestTab = std::max(m_widestTab, tabBlockLine(line).size());
        }
    }

    // Who wrote the song, its album, tempo and length, in one line above the sheet.
    if (const QString header = songHeaderLine(song); !header.isEmpty()) {
        Element element;
        element.kind = SongLayout::ElementKind::header;
        element.text = header;
        element.natural = width(m_header, header);
        m_elements.append(element);
    }

    // The chorus a {chorus} recalls: the last one before it.
    std::optional<SongSection> lastChorus;
    for (qsizetype i = 0; i < song.sections().size(); ++i) {
        const SongSection &section = song.sections().at(i);
        if (section.kind() == SectionKind::pageBreak
            || section.kind() == SectionKind::columnBreak) {
            // A page or column break forces a cut at the current element count. A break before any
            // element is dropped, and repeated breaks add repeated cuts.
            if (!m_elements.isEmpty())
                m_forcedCuts.append(int(m_elements.size()));
            continue;
        }
        if (section.kind() == SectionKind::chorusRecall) {
            // In full mode, the last chorus is laid out again, taking the recall's own label if it
            // has one and the chorus's label otherwise. Without an earlier chorus, or in cue mode,
            // only a cue is added.
            if (lastChorus && m_options.chorusRecall == ChorusRecall::full)
                addSection(*lastChorus, section.label() ? section.label() : lastChorus->label(), i,
                           true);
            else
                addRecallCue(section.label() ? section.label()
                                             : (lastChorus ? lastChorus->label() : std::nullopt),
                             i);
            continue;
        }
        const bool chorus = isChorusSection(section);
        // Only real chorus sections update lastChorus, so every recall repeats the nearest chorus
        // before it. Chorus sections also get side bars.
        if (chorus)
            lastChorus = section;
        addSection(section, section.label(), i, chorus);
    }

    const int n = int(m_elements.size());
    QList<std::pair<int, int>> kept;
    // Cuts at the very start or reaching the end are dropped, since they would leave an empty
    // column. With 10 elements, a trailing blank line's (9, 10) is removed.
    for (const auto &candidate : std::as_const(m_candidates)) {
        if (candidate.first > 0 && candidate.second < n)
            kept.append(candidate);
    }
    m_candidates = kept;
}

} // namespace mirl::layout_parts
