#include "ui/reading/song_layout_parts.h"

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
    m_lyric = addStyle(readingFont(text, m_fontSize, m_dpi, 400), Role::ink, m_fontSize * 1.2);
    m_chord = addStyle(readingFont(mono, m_chordSize, m_dpi, 700), Role::accent, m_chordSize * 1.1);
    m_annotation
        = addStyle(readingFont(mono, m_chordSize, m_dpi, 500), Role::muted, m_chordSize * 1.1);
    m_spaces = addStyle(readingFont(mono, m_fontSize, m_dpi, 400), Role::ink, m_fontSize * 1.2);
    m_tab = addStyle(readingFont(mono, m_chordSize, m_dpi, 400), Role::ink, m_chordSize * 1.2);
    m_instrumentalText = m_tab;
    m_instrumentalText.role = Role::inkSoft;
    m_instrumentalMarks = m_tab;
    m_instrumentalMarks.role = Role::muted;
    m_comment
        = addStyle(readingFont(text, m_chordSize, m_dpi, 500), Role::inkSoft, m_chordSize * 1.3);
    m_italicComment = addStyle(readingFont(text, m_chordSize, m_dpi, 500, true), Role::inkSoft,
                               m_chordSize * 1.3);
    QFont label = readingFont(text, labelFontSize, m_dpi, 700);
    label.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    m_label = addStyle(label, Role::ink, 0);
}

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
    if (fragment.chord())
        column.upper = chordPiece(*fragment.chord());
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

    // Bold and italic parts of the text: the column's text as runs of their styles.
    const qsizetype textEnd = textStart + text.size();
    const bool styled = std::any_of(spans.cbegin(), spans.cend(), [&](const MarkupSpan &span) {
        return span.start < textEnd && span.start + span.length > textStart;
    });
    if (styled && !isWhitespaceOnly(text)) {
        qsizetype at = textStart;
        qreal total = 0;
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
        column.lower.width = total;
    }
    column.width = std::max(column.upper.width, column.lower.width);
    return column;
}

void SongLayoutBuilder::spaceChordsApart(Element &element)
{
    QList<qreal> chords;
    QList<qreal> widths;
    for (const PieceGroup &group : std::as_const(element.groups)) {
        for (const FragmentColumn &column : group.columns) {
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
        for (FragmentColumn &column : group.columns) {
            column.width = spaced.at(i++);
            group.width += column.width;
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
    element.text = readMarkup(*line.comment()).text;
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
        const int sectionStart = int(m_elements.size());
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
        // The lines after an unlabelled section start ({end_of_chorus}, then a verse) stand
        // apart as a blank line would keep them.
        if (i > 0 && !section.label() && sectionStart < m_elements.size())
            m_elements[sectionStart].sectionGapAbove = true;
    }

    const int n = int(m_elements.size());
    QList<std::pair<int, int>> kept;
    for (const auto &candidate : std::as_const(m_candidates)) {
        if (candidate.first > 0 && candidate.second < n)
            kept.append(candidate);
    }
    m_candidates = kept;
}

} // namespace mirl::layout_parts
