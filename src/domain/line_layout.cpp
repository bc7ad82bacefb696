/*
 * Prepares song lines for display. Lyric fragments are cut after each blank that ends a word,
 * joined into groups that must stay on one row, and packed greedily into rows by widths that the
 * caller measures; chord columns are widened so that chord names do not collide. Other helpers
 * tell whether a line is a tab staff or is instrumental (chords with only repeat markers or
 * parenthesised notes beside them), strip indent, flatten a comment line to text, build a song's
 * header line, and drop the sections or lines whose selector names another instrument.
 */
#include "domain/line_layout.h"

#include "domain/pattern_text.h"

#include <QVarLengthArray>

#include <algorithm>
#include <optional>

namespace mirl {

namespace {

// Only space and tab count as blanks when fragments are cut, grouped and unindented.
bool isLayoutSpace(QChar c) noexcept
{
    return c == u' ' || c == u'\t';
}

bool endsWithSpace(const QString &text) noexcept
{
    return !text.isEmpty() && isLayoutSpace(text.back());
}

bool startsWithSpace(const QString &text) noexcept
{
    return !text.isEmpty() && isLayoutSpace(text.front());
}

bool isMultiplicationSign(QChar c) noexcept
{
    // U+00D7 is the multiplication sign.
    return c == u'x' || c == u'X' || c.unicode() == 0x00D7;
}

// The text of a line: the fragments' texts in order. A line of one fragment (every line
// without brackets) is read in place.
QString lineText(const SongLine &line)
{
    const QList<LineFragment> &fragments = line.fragments();
    // A single fragment's text is returned as it is, and nothing is joined.
    if (fragments.size() == 1)
        return fragments.front().text();
    // The sizes are summed first so the join allocates once.
    qsizetype size = 0;
    for (const LineFragment &fragment : fragments)
        size += fragment.text().size();
    QString text;
    text.reserve(size);
    for (const LineFragment &fragment : fragments)
        text += fragment.text();
    return text;
}

// A string name of a tab staff, in either case.
bool isStringName(QChar c) noexcept
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'G') || (u >= u'a' && u <= u'g');
}

bool isTabMark(QChar c) noexcept
{
    switch (c.unicode()) {
    case u'-':
    case u'h':
    case u'p':
    case u'b':
    case u't':
    case u'r':
    case u's':
    case u'x':
    case u'v':
    case u'H':
    case u'P':
    case u'B':
    case u'T':
    case u'R':
    case u'S':
    case u'X':
    case u'V':
    case u'/':
    case u'\\':
    case u'~':
    case u'(':
    case u')':
    case u'^':
    case u'.':
    case u'|':
    case u':':
    case u'=':
    case u'*':
    case u'<':
    case u'>':
        return true;
    default:
        // Digits and white space are allowed as well.
        return isAsciiDigit(c) || isPatternSpace(c);
    }
}

} // namespace

// The tab-line pattern, read in one pass:
// ^\s*(?:[A-Ga-g][#b]?\s*)?[|:](?=(?:[^-]*-){3})[-\dhpbtrsxvHPBTRSXV/\\~()^.|:=*<>\s]*$
// Every choice in it is decided by the next character, so no backtracking is needed. A line
// that names its string and goes straight on with hyphens, "E-----0---2---", is a tab line
// too: many sheets draw their staves without the bar.
bool isTabText(QStringView text) noexcept
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && isPatternSpace(text[i]))
        ++i;
    // For "  G#|--3--", G is the string name, '#' its accidental and '|' the bar; the four hyphens
    // that follow pass the count of three.
    bool named = false;
    if (i < n && isStringName(text[i])) {
        named = true;
        ++i;
        // A 'b' right after the name is read as a flat, so "Eb|---" names one string, while a lone
        // 'b' is itself a name.
        if (i < n && (text[i] == u'#' || text[i] == u'b'))
            ++i;
        while (i < n && isPatternSpace(text[i]))
            ++i;
    }
    // A name or spaces with nothing after them make no tab line.
    if (i >= n)
        return false;
    if (text[i] == u'|' || text[i] == u':')
        ++i;
    else if (!named || text[i] != u'-')
        return false;
    int hyphens = 0;
    // The rest may hold tab marks only; any other character, a letter such as 'a' included,
    // rejects the line.
    for (; i < n; ++i) {
        if (!isTabMark(text[i]))
            return false;
        if (text[i] == u'-')
            ++hyphens;
    }
    // This count stands in place of the regex look-ahead: "e|-0-|" has only two hyphens and is no
    // tab line.
    return hyphens >= 3;
}

namespace {

// One code point of `text` at `i` (a lone surrogate stands for itself) and its length.
char32_t codePointAt(QStringView text, qsizetype i, qsizetype *length) noexcept
{
    // A high surrogate followed by a low one forms one code point of length 2; every other unit is
    // read alone.
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        *length = 2;
        return QChar::surrogateToUcs4(c, text[i + 1]);
    }
    *length = 1;
    return c.unicode();
}

// "[\p{L}\p{N}]" for one code point; lone surrogates are neither.
bool isLetterOrNumber(char32_t codePoint) noexcept
{
    if (QChar::isSurrogate(codePoint))
        return false;
    return QChar::isLetterOrNumber(codePoint);
}

bool letterOrNumberBefore(QStringView text, qsizetype i) noexcept
{
    if (i == 0)
        return false;
    qsizetype start = i - 1;
    // Steps back over a whole surrogate pair, so that the code point before i is read and not just
    // its low half.
    if (text[start].isLowSurrogate() && start > 0 && text[start - 1].isHighSurrogate())
        --start;
    qsizetype length = 0;
    return isLetterOrNumber(codePointAt(text, start, &length));
}

bool letterOrNumberAt(QStringView text, qsizetype i) noexcept
{
    if (i >= text.size())
        return false;
    qsizetype length = 0;
    return isLetterOrNumber(codePointAt(text, i, &length));
}

// The end of a repeat marker that `repeatCount` would match at `i`, or -1. Both forms are
// decided without backtracking: a shorter digit run would leave a digit (a number) next to
// the marker, which the look-around refuses anyway.
qsizetype repeatMarkerEnd(QStringView text, qsizetype i) noexcept
{
    // A letter or digit right before i refuses the marker: at the 'x' of "Box2" there is none.
    if (letterOrNumberBefore(text, i))
        return -1;
    const qsizetype n = text.size();
    qsizetype end = -1;
    // The "x2" form needs the sign and at least one digit; an 'x' alone gives no end.
    if (isMultiplicationSign(text[i])) {
        qsizetype j = i + 1;
        while (j < n && isAsciiDigit(text[j]))
            ++j;
        if (j > i + 1)
            end = j;
    } else if (isAsciiDigit(text[i])) {
        qsizetype j = i + 1;
        while (j < n && isAsciiDigit(text[j]))
            ++j;
        if (j < n && isMultiplicationSign(text[j]))
            end = j + 1;
    }
    // A letter or digit after the marker refuses it too: at the start of "12x3", the digits and
    // sign end at 3, but '3' follows, so there is no marker.
    if (end < 0 || letterOrNumberAt(text, end))
        return -1;
    return end;
}

// Whether a fragment's text keeps a letter or digit once its parenthesised parts
// ("\([^)]*\)") and then its repeat markers are taken out.
bool hasWordsBesideMarks(QStringView text)
{
    // Holds the text without its parenthesised parts; up to 256 characters stay inline, with no
    // heap allocation.
    QVarLengthArray<QChar, 256> stripped;
    QStringView rest = text;
    if (text.contains(u'(')) {
        // Once a "(" has no ")" after it, no later one has either.
        bool closable = true;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (closable && text[i] == u'(') {
                const qsizetype close = text.indexOf(u')', i + 1);
                if (close >= 0) {
                    // Jumps to the closing ')', which drops the parentheses and their content; the
                    // loop's ++i steps past it.
                    i = close;
                    continue;
                }
                // An unclosed '(' and everything after it are kept as written.
                closable = false;
            }
            stripped.append(text[i]);
        }
        // "  x2 (softly)" becomes "  x2 ", where x2 is then skipped as a marker, so the text has
        // no words.
        rest = QStringView(stripped.constData(), stripped.size());
    }
    for (qsizetype i = 0; i < rest.size();) {
        const qsizetype markerEnd = repeatMarkerEnd(rest, i);
        if (markerEnd >= 0) {
            i = markerEnd;
            continue;
        }
        qsizetype length = 0;
        // Any letter or digit outside a marker counts as a word; lone surrogates count as neither.
        if (isLetterOrNumber(codePointAt(rest, i, &length)))
            return true;
        i += length;
    }
    return false;
}

} // namespace

QList<LineFragment> splitAtWordBoundaries(const LineFragment &fragment)
{
    const QString &text = fragment.text();
    const qsizetype n = text.size();
    QList<LineFragment> pieces;
    qsizetype start = 0;
    bool wordSeen = false;
    for (qsizetype i = 0; i < n; ++i) {
        // A non-blank character records that a word has begun since the last cut.
        if (!isLayoutSpace(text[i])) {
            wordSeen = true;
            continue;
        }
        // The cut comes after a blank only when a word came before it and a non-blank follows:
        // "Hello big world" gives "Hello ", "big ", "world". Leading blanks stay with the first
        // word, trailing ones with the last, and "a  b" is cut after both spaces.
        if (wordSeen && i + 1 < n && !isLayoutSpace(text[i + 1])) {
            // Only the first piece keeps the chord and annotation, so they stay with the first
            // word.
            if (pieces.isEmpty())
                pieces.append(LineFragment(fragment.chord(), fragment.annotation(),
                                           text.sliced(start, i + 1 - start)));
            else
                pieces.append(
                    LineFragment(std::nullopt, std::nullopt, text.sliced(start, i + 1 - start)));
            start = i + 1;
            wordSeen = false;
        }
    }
    // With no cut, the fragment is returned whole.
    if (pieces.isEmpty())
        return { fragment };
    pieces.append(LineFragment(std::nullopt, std::nullopt, text.sliced(start)));
    return pieces;
}

QList<WrapGroup> groupFragmentsForWrap(const QList<LineFragment> &fragments)
{
    QList<WrapGroup> groups;
    WrapGroup current;
    for (const LineFragment &fragment : fragments) {
        for (LineFragment &piece : splitAtWordBoundaries(fragment)) {
            // A new group starts only at a blank on either side of the join, so a chord in
            // mid-word stays with its word: "Hal" and "[C]lelujah" form one group, while "big "
            // and "world" form two.
            if (!current.isEmpty()
                && (endsWithSpace(current.back().text()) || startsWithSpace(piece.text()))) {
                groups.append(std::move(current));
                current = WrapGroup();
            }
            current.append(std::move(piece));
        }
    }
    if (!current.isEmpty())
        groups.append(std::move(current));
    return groups;
}

bool isTabLine(const SongLine &line)
{
    const QList<LineFragment> &fragments = line.fragments();
    if (fragments.isEmpty())
        return false;
    for (const LineFragment &fragment : fragments) {
        // A chord or annotation anywhere makes the line a lyric line, however its text reads.
        if (fragment.chord() || fragment.annotation())
            return false;
    }
    return isTabText(lineText(line));
}

QList<WrapRow> flowWrapGroups(const QList<WrapGroup> &groups, qreal maxWidth,
                              const std::function<qreal(const LineFragment &)> &fragmentWidth)
{
    // Measured widths are sums of floating-point advances; a row that fits up to rounding
    // still fits.
    constexpr qreal tolerance = 1e-9;
    QList<WrapRow> rows;
    WrapRow row;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        qreal width = 0;
        for (const LineFragment &fragment : groups[i])
            width += fragmentWidth(fragment);
        // Greedy packing: a group that would overflow opens a new row, but no row is left empty,
        // so a group wider than maxWidth gets a row of its own. With maxWidth 100 and groups 60,
        // 50 and 120, each row holds one group.
        if (row.count > 0 && row.width + width > maxWidth + tolerance) {
            rows.append(row);
            // The new row begins at group i; its count and width grow below.
            row = WrapRow { i, 0, 0 };
        }
        ++row.count;
        row.width += width;
    }
    // An empty list of groups gives no rows.
    if (row.count > 0)
        rows.append(row);
    return rows;
}

// Compiled once, on the first call, and shared by every caller after that.
const QRegularExpression &repeatCount()
{
    // "\d" stays ASCII without the Unicode option, while \p{L} and \p{N} always read every
    // script.
    static const QRegularExpression pattern(
        QStringLiteral("(?<![\\p{L}\\p{N}])(?:[xX\u00D7]\\d+|\\d+[xX\u00D7])(?![\\p{L}\\p{N}])"));
    return pattern;
}

QStringList repeatMarkers(QStringView text)
{
    QStringList markers;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype end = repeatMarkerEnd(text, i);
        if (end >= 0) {
            markers.append(text.sliced(i, end - i).toString());
            // Scanning resumes at the marker's end (the loop adds one), so markers never overlap:
            // "Chorus x2 x3" gives "x2" and "x3".
            i = end - 1;
        }
    }
    return markers;
}

bool looksInstrumental(const SongLine &line)
{
    bool chordSeen = false;
    // Annotations play no part; only chords and fragment texts decide.
    for (const LineFragment &fragment : line.fragments()) {
        if (fragment.chord())
            chordSeen = true;
        // A single fragment with words beside its marks makes the whole line lyrics.
        if (hasWordsBesideMarks(fragment.text()))
            return false;
    }
    // A line without any chord is never instrumental, even when its text is only "x2".
    return chordSeen;
}

QList<LineFragment> withoutIndent(const QList<LineFragment> &fragments)
{
    const auto isBlankChar = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype first = 0;
    for (; first < fragments.size(); ++first) {
        const LineFragment &fragment = fragments.at(first);
        // A chord or annotation ends the indent; its fragment is kept whole, including any blanks
        // in its text.
        if (fragment.chord() || fragment.annotation())
            return fragments.sliced(first);
        const QString &text = fragment.text();
        qsizetype k = 0;
        while (k < text.size() && isBlankChar(text.at(k)))
            ++k;
        // A first character that is not blank ends the indent with nothing cut.
        if (k == 0)
            return fragments.sliced(first);
        // A partly blank fragment is replaced by its text after the blanks; a wholly blank one is
        // skipped, and the loop moves on.
        if (k < text.size()) {
            QList<LineFragment> rest = fragments.sliced(first);
            rest.first() = LineFragment(std::nullopt, std::nullopt, text.sliced(k));
            return rest;
        }
    }
    // Text that is all blank leaves no content, so the result is empty.
    return {};
}

// Widens columns so that each chord, plus `gap`, ends before the next chord's column starts; the
// extra width goes to the column just before that chord. Columns past chordWidths count as
// chordless. With columns 10, 10, 10, chords 25, 20, 0 and gap 5, the first chord clears at 30
// while the second column starts at 10, so the first column grows by 20, which gives 30, 10, 10.
QList<qreal> spaceChordsApart(const QList<qreal> &chordWidths, QList<qreal> columnWidths, qreal gap)
{
    // x of each column as laid out so far, and where the last chord ends with its gap.
    qreal x = 0;
    std::optional<qreal> clearFrom;
    for (qsizetype i = 0; i < columnWidths.size(); ++i) {
        const qreal chord = i < chordWidths.size() ? chordWidths.at(i) : 0;
        if (chord > 0) {
            if (clearFrom && x < *clearFrom && i > 0) {
                columnWidths[i - 1] += *clearFrom - x;
                x = *clearFrom;
            }
            clearFrom = x + chord + gap;
        }
        x += columnWidths.at(i);
    }
    return columnWidths;
}

bool isChorusSection(const SongSection &section)
{
    if (section.kind() == SectionKind::chorus)
        return true;
    // A plain section labelled "Chorus 2" or "CHORUS:" counts as a chorus, as does any label that
    // starts with those letters.
    return section.kind() == SectionKind::plain && section.label()
        && section.label()->trimmed().startsWith(QStringLiteral("chorus"), Qt::CaseInsensitive);
}

QString commentText(const SongLine &line, const std::function<QString(const Chord &)> &name)
{
    // A comment line has no fragments and gives its comment text, or an empty text.
    if (line.fragments().isEmpty())
        return line.comment().value_or(QString());
    QString text;
    bool afterChord = false;
    for (const LineFragment &fragment : line.fragments()) {
        if (fragment.chord()) {
            // Two chords with no text between them would run together, so [G][D] gives "G D".
            if (afterChord)
                text += u' ';
            text += name(*fragment.chord());
        } else if (fragment.annotation()) {
            text += *fragment.annotation();
        }
        text += fragment.text();
        afterChord = fragment.chord() && fragment.text().isEmpty();
    }
    return text;
}

QString notationNotice(SectionKind kind)
{
    // Every kind other than abc, lilypond and svg is named MusicXML.
    const char *language = kind == SectionKind::abc ? "ABC"
        : kind == SectionKind::lilypond             ? "LilyPond"
        : kind == SectionKind::svg                  ? "SVG"
                                                    : "MusicXML";
    return QStringLiteral("Music notation (%1) is not shown").arg(QLatin1String(language));
}

QString songHeaderLine(const Song &song)
{
    QStringList parts;
    // Missing metadata reads as empty, and add skips empty parts, so absent fields leave no
    // separator behind.
    const auto value = [&song](QStringView name) {
        return song.metadataValue(name).value_or(QString()).trimmed();
    };
    const auto add = [&parts](const QString &text) {
        if (!text.isEmpty())
            parts.append(text);
    };
    add(value(u"subtitle"));
    const QString composer = value(u"composer");
    const QString lyricist = value(u"lyricist");
    // When one person wrote both, a single "Words and music" part replaces two parts.
    if (!composer.isEmpty() && composer == lyricist) {
        add(QStringLiteral("Words and music: ") + composer);
    } else {
        if (!composer.isEmpty())
            add(QStringLiteral("Music: ") + composer);
        if (!lyricist.isEmpty())
            add(QStringLiteral("Words: ") + lyricist);
    }
    const QString album = value(u"album");
    const QString year = value(u"year");
    // A year alone is its own part; with an album, it goes in parentheses after the album.
    if (!album.isEmpty())
        add(year.isEmpty() ? album : album + QStringLiteral(" (") + year + u')');
    else
        add(year);
    const QString copyright = value(u"copyright");
    if (!copyright.isEmpty())
        add(copyright.startsWith(QChar(0x00A9)) ? copyright : QChar(0x00A9) + (u' ' + copyright));
    // A parsed positive tempo is written with "bpm"; otherwise the tempo metadata is shown as
    // written.
    if (const auto tempo = song.tempo(); tempo && *tempo > 0)
        add(QString::number(*tempo) + QStringLiteral(" bpm"));
    else
        add(value(u"tempo"));
    add(value(u"time"));
    // Seconds are shown as m:ss with the seconds zero-padded: 245 gives "4:05".
    if (const auto seconds = song.durationSeconds())
        add(QStringLiteral("%1:%2").arg(*seconds / 60).arg(*seconds % 60, 2, 10, QChar(u'0')));
    // The parts are joined by a middle dot with a space on each side.
    return parts.join(QStringLiteral(" \u00B7 "));
}

namespace {

bool selectorApplies(const QString &selector, Instrument instrument)
{
    // Without a selector, a section or line is for every instrument.
    if (selector.isEmpty())
        return true;
    // Matching ignores case; a selector that names none of the listed instruments matches none of
    // the three.
    const QString name = selector.toLower();
    switch (instrument) {
    case Instrument::guitar:
        return name == u"guitar";
    case Instrument::ukulele:
        return name == u"ukulele" || name == u"uke";
    case Instrument::piano:
        return name == u"piano" || name == u"keyboard" || name == u"keys";
    }
    return false;
}

} // namespace

Song songForInstrument(const Song &song, Instrument instrument)
{
    const auto selected = [](const auto &items) {
        return std::any_of(items.cbegin(), items.cend(),
                           [](const auto &item) { return !item.selector().isEmpty(); });
    };
    // The song is rebuilt only when some section or line carries a selector; otherwise it is
    // returned as given.
    const bool any = selected(song.sections())
        || std::any_of(song.sections().cbegin(), song.sections().cend(),
                       [&](const SongSection &section) { return selected(section.lines()); });
    if (!any)
        return song;
    QList<SongSection> kept;
    for (const SongSection &section : song.sections()) {
        // A section meant for another instrument is dropped with all its lines.
        if (!selectorApplies(section.selector(), instrument))
            continue;
        QList<SongLine> lines;
        for (const SongLine &line : section.lines()) {
            if (selectorApplies(line.selector(), instrument))
                lines.append(line);
        }
        // A kept section may end up with no lines when each of them was meant for another
        // instrument.
        kept.append(
            SongSection(section.label(), std::move(lines), section.kind(), section.selector()));
    }
    // Metadata, other directives and tags pass through unfiltered.
    return Song(song.metadata(), std::move(kept), song.otherDirectives(), song.tags());
}

} // namespace mirl
