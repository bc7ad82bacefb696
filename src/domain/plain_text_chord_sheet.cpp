#include "domain/plain_text_chord_sheet.h"

#include "domain/chordpro_syntax.h"
#include "domain/line_layout.h"
#include "domain/pattern_text.h"
#include "domain/song_builder.h"

#include <QStringBuilder>
#include <QTextBoundaryFinder>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// The text is read in one pass: lines are views into the input (or into one cleaned copy
// when it holds carriage returns, tabs or control characters), rows are tokenised into
// views, and only the song's own strings are allocated.

// Control characters other than tab, line feed and carriage return vanish.
bool isDeletedControl(char16_t u) noexcept
{
    return u <= 0x08 || u == 0x0B || u == 0x0C || (u >= 0x0E && u <= 0x1F);
}

// Drops one leading byte-order mark, turns CR LF and lone CR into LF, deletes control
// characters and widens each tab to four spaces. Gives the input itself when nothing
// changes, else a view of `storage`.
QStringView sanitize(QStringView text, QString &storage)
{
    if (text.startsWith(QChar(0xFEFF)))
        text = text.sliced(1);
    qsizetype tabs = 0;
    bool changes = false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 && u != u'\n') {
            changes = true;
            if (u == u'\t')
                ++tabs;
        }
    }
    if (!changes)
        return text;
    storage = QString(text.size() + 3 * tabs, Qt::Uninitialized);
    QChar *out = storage.data();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (u == u'\r') {
            if (i + 1 < n && text[i + 1] == u'\n')
                continue; // the LF that follows ends the line
            *out++ = QChar(u'\n');
        } else if (u == u'\t') {
            for (int k = 0; k < 4; ++k)
                *out++ = QChar(u' ');
        } else if (!isDeletedControl(u)) {
            *out++ = QChar(u);
        }
    }
    storage.truncate(out - storage.constData());
    return storage;
}

// Empty after trimming, as the ChordPro parser reads a blank line.
bool isBlankText(QStringView line) noexcept
{
    return line.trimmed().isEmpty();
}

// ---------------------------------------------------------------------------------------
// Tokens of a row

struct Token
{
    qsizetype column;
    QStringView text;
};

// The next token at or after `pos`: space and tab separate tokens, "|" is always a token of
// its own. False when the row has no more tokens.
bool nextToken(QStringView row, qsizetype &pos, Token &token) noexcept
{
    const qsizetype n = row.size();
    while (pos < n && (row[pos] == u' ' || row[pos] == u'\t'))
        ++pos;
    if (pos >= n)
        return false;
    const qsizetype start = pos;
    if (row[pos] == u'|') {
        ++pos;
    } else {
        while (pos < n && row[pos] != u' ' && row[pos] != u'\t' && row[pos] != u'|')
            ++pos;
    }
    token = Token { start, row.sliced(start, pos - start) };
    return true;
}

bool isNoteLetter(QChar c) noexcept
{
    return c.unicode() >= u'A' && c.unicode() <= u'G';
}

// A character that may appear in a quality that reads as a chord in a plain-text row:
// the letters of maj, min, dim, aug, sus, add, omit, no and alt, m and M, digits and the
// signs # b + ° ø Δ ( ) / -.
bool isChordQualitySign(QChar c) noexcept
{
    switch (c.unicode()) {
    case u'#':
    case u'b':
    case u'+':
    case u'(':
    case u')':
    case u'/':
    case u'-':
    case 0x00B0:
    case 0x00F8:
    case 0x0394:
        return true;
    default:
        return isAsciiDigit(c);
    }
}

bool isChordQualityLetter(QChar c) noexcept
{
    switch (c.unicode()) {
    case u'm':
    case u'a':
    case u'j':
    case u'i':
    case u'n':
    case u'd':
    case u'u':
    case u'g':
    case u's':
    case u'o':
    case u't':
    case u'l':
    case u'M':
    case u'I': // roman position marks, D(II)
    case u'V':
    case u'X':
        return true;
    default:
        return false;
    }
}

// A cheap test that never refuses a chord token: after the root letter and accidental,
// only quality characters, note letters (of a slash bass) and Unicode accidentals can be
// there. Canonicalisation only rewrites a prefix made of such characters, so any other
// character would be left in the canonical quality. Most lyric words stop here, before
// the chord parser builds anything.
bool mayBeChordToken(QStringView token) noexcept
{
    if (token.isEmpty() || !isNoteLetter(token.front()))
        return false;
    for (QChar c : token.sliced(1)) {
        if (!isChordQualitySign(c) && !isChordQualityLetter(c) && !isNoteLetter(c)
            && c.unicode() != 0x266F && c.unicode() != 0x266D)
            return false;
    }
    return true;
}

// A chord token: the chord parser accepts it and its canonical quality reads as a chord.
std::optional<Chord> chordToken(QStringView token)
{
    if (!mayBeChordToken(token.trimmed()))
        return std::nullopt;
    std::optional<Chord> chord = Chord::tryParse(token);
    if (!chord || !Chord::isCommonQuality(chord->quality()))
        return std::nullopt;
    return chord;
}

struct ChordPair
{
    Chord first;
    Chord second;
};

// Two chord tokens joined by one hyphen, such as Am-G.
std::optional<ChordPair> splitChordPair(QStringView token)
{
    const qsizetype dash = token.indexOf(u'-');
    if (dash < 0 || token.indexOf(u'-', dash + 1) >= 0)
        return std::nullopt;
    std::optional<Chord> first = chordToken(token.first(dash));
    if (!first)
        return std::nullopt;
    std::optional<Chord> second = chordToken(token.sliced(dash + 1));
    if (!second)
        return std::nullopt;
    return ChordPair { std::move(*first), std::move(*second) };
}

// x2, 3X, ×4 (multiplication sign).
bool isRepeatMark(QStringView token) noexcept
{
    const auto isTimes = [](QChar c) { return c == u'x' || c == u'X' || c.unicode() == 0x00D7; };
    if (token.size() < 2)
        return false;
    QStringView digits;
    if (isTimes(token.front()))
        digits = token.sliced(1);
    else if (isTimes(token.back()))
        digits = token.chopped(1);
    else
        return false;
    return std::all_of(digits.begin(), digits.end(), [](QChar c) { return isAsciiDigit(c); });
}

bool isParenthesised(QStringView token) noexcept
{
    return token.size() >= 2 && token.front() == u'(' && token.back() == u')';
}

// A repeat mark on its own or in parentheses: x2, (x2), (3X).
bool isRepeatToken(QStringView token) noexcept
{
    return isRepeatMark(token)
        || (isParenthesised(token) && isRepeatMark(token.sliced(1, token.size() - 2)));
}

// No chord: N.C., NC, N/C (either case) and x.
bool isNoChordMark(QStringView token) noexcept
{
    static constexpr std::array<QStringView, 4> forms = { u"N.C.", u"N.C", u"NC", u"N/C" };
    return token == u"x" || token == u"X"
        || std::any_of(forms.begin(), forms.end(), [token](QStringView form) {
               return token.compare(form, Qt::CaseInsensitive) == 0;
           });
}

// A chord-fingering token such as x02010, x3554x or 0232: four to seven frets, each a digit
// or x, at least one a digit. (x2 and x12 are repeat marks.)
bool isFingering(QStringView token) noexcept
{
    if (token.size() < 4 || token.size() > 7)
        return false;
    bool digit = false;
    for (QChar c : token) {
        if (isAsciiDigit(c))
            digit = true;
        else if (c != u'x' && c != u'X')
            return false;
    }
    return digit;
}

// A token of a chord row, read once by the row test and used again for the splice.
struct RowToken
{
    enum class Kind {
        chord,
        chordPair,
        mark, // bars, slashes and repeat marks: kept in the text at their place
        annotation, // shown above the text at its column
    };

    qsizetype column;
    QStringView text;
    Kind kind;
    std::optional<Chord> chord;
    std::optional<Chord> pairedChord; // the second chord of a pair
};

using ChordRow = QVarLengthArray<RowToken, 16>;

// How a line reads on its own.
enum class RowReading {
    lyric,
    chords, // a chord row
    closeChords, // only chords, set too close to be told from a lyric ("A G D") on their own
    standalone, // a tab line or a row of chord fingerings: kept as written, never paired
};

// Whether a line is a row of chords: every token a chord, a chord pair, a bar "|", a slash,
// a parenthesised note, a repeat mark, a no-chord mark or a bass-only note, at least one of
// them a chord; and, when every token is a single character, mostly white space (else the
// chords are "close", as in the lyric "A G D"). A token that is none of these still leaves a
// chord row when most tokens are chords; it is shown as an annotation. On success `row` holds
// the classified tokens.
RowReading readChordRow(QStringView line, ChordRow &row)
{
    row.clear();
    if (isTabText(line))
        return RowReading::standalone;
    // A first, cheap pass: a fingering anywhere keeps the line as written, and the tokens
    // that may be chords bound how many can be. When an unknown word turns up and chords
    // could not be most of the row, the line is a lyric at once (most lyrics end at their
    // first word).
    qsizetype tokens = 0;
    qsizetype candidates = 0;
    const qsizetype n = line.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = line[i];
        if (c == u' ' || c == u'\t') {
            ++i;
            continue;
        }
        ++tokens;
        if (c == u'|') {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < n && line[i] != u' ' && line[i] != u'\t' && line[i] != u'|')
            ++i;
        const QStringView token = line.sliced(start, i - start);
        // Every chord and chord pair starts with a note letter (after other white space).
        if (isNoteLetter(c)
            || (isPatternSpace(c) && !token.trimmed().isEmpty()
                && isNoteLetter(token.trimmed().front())))
            ++candidates;
        else if (isFingering(token))
            return RowReading::standalone;
    }
    if (candidates == 0)
        return RowReading::lyric;
    qsizetype chords = 0;
    qsizetype unknown = 0;
    bool anyLong = false;
    qsizetype pos = 0;
    Token token;
    while (nextToken(line, pos, token)) {
        const QStringView text = token.text;
        if (text.size() >= 2)
            anyLong = true;
        if (text == u"|" || text == u"/" || isRepeatToken(text)) {
            row.append(RowToken { token.column, text, RowToken::Kind::mark, {}, {} });
            continue;
        }
        if (isParenthesised(text) || isNoChordMark(text) || chordpro::bassOnlyNote(text)) {
            row.append(RowToken { token.column, text, RowToken::Kind::annotation, {}, {} });
            continue;
        }
        if (std::optional<Chord> chord = chordToken(text)) {
            ++chords;
            row.append(
                RowToken { token.column, text, RowToken::Kind::chord, std::move(chord), {} });
            continue;
        }
        if (std::optional<ChordPair> pair = splitChordPair(text)) {
            ++chords;
            row.append(RowToken { token.column, text, RowToken::Kind::chordPair,
                                  std::move(pair->first), std::move(pair->second) });
            continue;
        }
        // Any other word is shown as an annotation if chords make up most of the row; one
        // holding a bracket could not be.
        if (candidates * 2 <= tokens || text.contains(u'[') || text.contains(u']'))
            return RowReading::lyric;
        ++unknown;
        row.append(RowToken { token.column, text, RowToken::Kind::annotation, {}, {} });
    }
    if (chords == 0)
        return RowReading::lyric;
    if (unknown > 0 && chords * 2 <= row.size())
        return RowReading::lyric;
    if (row.size() == 1 || anyLong)
        return RowReading::chords;
    // Single characters only: a chord row spreads them out, a lyric ("A G D") does not.
    const auto filled
        = std::count_if(line.begin(), line.end(), [](QChar c) { return !isPatternSpace(c); });
    if (!line.isEmpty() && filled * 2 < line.size())
        return RowReading::chords;
    return unknown == 0 ? RowReading::closeChords : RowReading::lyric;
}

// Appends the lyric from `from` to `to`, padded with spaces where the lyric is shorter.
void appendLyric(QString &text, QStringView lyric, qsizetype from, qsizetype to)
{
    if (from >= to)
        return;
    if (from < lyric.size())
        text += lyric.sliced(from, std::min(to, lyric.size()) - from);
    const qsizetype padding = to - std::max(from, lyric.size());
    if (padding > 0)
        text.resize(text.size() + padding, QChar(u' '));
}

// The start of the character at `column`: a column inside a surrogate pair or a cluster of
// a letter and its combining marks moves back to where that character begins, so a cut
// never splits it.
qsizetype characterStart(QStringView lyric, qsizetype column,
                         std::optional<QTextBoundaryFinder> &finder)
{
    if (column <= 0 || column >= lyric.size())
        return column;
    // Below U+0300 nothing combines with what comes before it.
    if (lyric[column].unicode() < 0x300)
        return column;
    if (!finder)
        finder.emplace(QTextBoundaryFinder::Grapheme, lyric.constData(), lyric.size());
    finder->setPosition(column);
    if (finder->isAtBoundary())
        return column;
    const qsizetype start = finder->toPreviousBoundary();
    return start < 0 ? column : start;
}

bool isWordCharacter(QStringView lyric, qsizetype i) noexcept
{
    return i >= 0 && i < lyric.size() && !isPatternSpace(lyric[i]);
}

// Cuts the lyric at the chords' columns, also inside a word (never inside a character).
// Chords and annotations start fragments; bar lines and slashes go into the text at their
// place; a repeat mark that would land inside a word goes after that word, or at the end of
// the line when a chord follows within the word.
SongLine splice(const ChordRow &row, QStringView lyric)
{
    const bool hasChord = std::any_of(row.begin(), row.end(), [](const RowToken &token) {
        return token.kind == RowToken::Kind::chord || token.kind == RowToken::Kind::chordPair;
    });
    if (!hasChord)
        return SongLine::lyricLine({ LineFragment(std::nullopt, std::nullopt, lyric.toString()) });

    // Where each token takes effect, and whether it needs a space before it.
    struct Placed
    {
        const RowToken *token;
        qsizetype column;
        bool spaced;
    };
    std::optional<QTextBoundaryFinder> finder;
    QVarLengthArray<Placed, 16> placed;
    QVarLengthArray<const RowToken *, 4> atEnd;
    for (qsizetype i = 0; i < row.size(); ++i) {
        const RowToken &token = row[i];
        qsizetype column = characterStart(lyric, token.column, finder);
        bool spaced = false;
        if (token.kind == RowToken::Kind::mark && isRepeatToken(token.text)
            && isWordCharacter(lyric, column - 1) && isWordCharacter(lyric, column)) {
            qsizetype wordEnd = column;
            while (isWordCharacter(lyric, wordEnd))
                ++wordEnd;
            if (i + 1 < row.size() && row[i + 1].column < wordEnd) {
                atEnd.append(&token);
                continue;
            }
            column = wordEnd;
            spaced = true;
        }
        placed.append(Placed { &token, column, spaced });
    }

    const qsizetype paddedLength = std::max(lyric.size(), row.back().column);
    QList<LineFragment> fragments;
    fragments.reserve(row.size() + 2);
    // The last fragment, still open: marks after it extend its text in place.
    bool open = false;
    std::optional<Chord> chord;
    std::optional<QString> annotation;
    QString text;
    const auto close = [&] {
        if (open)
            fragments.append(
                LineFragment(std::move(chord), std::move(annotation), std::move(text)));
        open = false;
        chord.reset();
        annotation.reset();
        text = QString();
    };
    if (placed.front().column > 0) {
        open = true;
        appendLyric(text, lyric, 0, placed.front().column);
    }
    for (qsizetype i = 0; i < placed.size(); ++i) {
        const RowToken &token = *placed[i].token;
        const qsizetype end = i + 1 < placed.size() ? placed[i + 1].column : paddedLength;
        switch (token.kind) {
        case RowToken::Kind::chordPair:
            close();
            fragments.append(LineFragment(token.chord, std::nullopt, QStringLiteral("-")));
            chord = token.pairedChord;
            break;
        case RowToken::Kind::chord:
            close();
            chord = token.chord;
            break;
        case RowToken::Kind::annotation:
            close();
            annotation = token.text.toString();
            break;
        case RowToken::Kind::mark:
            // The first fragment if there is none yet, else the text of the last one.
            if (placed[i].spaced)
                text += u' ';
            text += token.text;
            break;
        }
        open = true;
        appendLyric(text, lyric, placed[i].column, end);
    }
    for (const RowToken *token : atEnd) {
        if (!text.isEmpty() && !isPatternSpace(text.back()))
            text += u' ';
        text += token->text;
    }
    close();
    return SongLine::lyricLine(std::move(fragments));
}

SongLine lyricOnly(QStringView line)
{
    return SongLine::lyricLine({ LineFragment(std::nullopt, std::nullopt, line.toString()) });
}

struct BodyLine
{
    QStringView text;
    qsizetype number; // 1-based line number in the text
};

// Pairs every chord row with the lyric line below it; a chord row with no lyric below (a
// blank line, another chord row, a tab line, or nothing) stands alone and is reported. Close
// single-letter chords right under a chord row are a chord row too.
void convertBody(const std::vector<BodyLine> &body, QList<SongLine> &out, ImportReport &report)
{
    std::array<ChordRow, 2> rows;
    int current = 0;
    bool nextRead = false; // rows[current ^ 1] already holds the next line's reading
    RowReading next = RowReading::lyric;
    bool underChordRow = false;
    const std::size_t n = body.size();
    for (std::size_t i = 0; i < n;) {
        const QStringView line = body[i].text;
        if (isBlankText(line)) {
            out.append(SongLine::blank());
            underChordRow = false;
            ++i;
            continue;
        }
        RowReading reading = RowReading::lyric;
        if (nextRead) {
            current ^= 1;
            reading = next;
            nextRead = false;
        } else {
            reading = readChordRow(line, rows[current]);
        }
        if (reading == RowReading::closeChords && underChordRow)
            reading = RowReading::chords;
        if (reading != RowReading::chords) {
            out.append(lyricOnly(line));
            ++report.lyricLines;
            underChordRow = false;
            ++i;
            continue;
        }
        ++report.chordRows;
        if (i + 1 < n && !isBlankText(body[i + 1].text)) {
            next = readChordRow(body[i + 1].text, rows[current ^ 1]);
            if (next == RowReading::lyric) {
                out.append(splice(rows[current], body[i + 1].text));
                underChordRow = false;
                i += 2;
                continue;
            }
            nextRead = true;
        }
        out.append(splice(rows[current], {}));
        report.warnings.append(u"Chord row with no paired lyric at line "_s
                               % QString::number(body[i].number));
        underChordRow = true;
        ++i;
    }
}

// ---------------------------------------------------------------------------------------

// The song as the lines arrive: directive lines act at once, other lines wait as body lines
// until a comment or the end of a section converts them.
class SheetBuilder
{
public:
    explicit SheetBuilder(const SongMetadata &meta) : m_song(meta) { }

    void addLine(QStringView line, qsizetype number)
    {
        const QStringView trimmed = line.trimmed();
        const std::optional<chordpro::DirectiveParts> parts
            = trimmed.startsWith(u'{') ? chordpro::matchDirective(trimmed) : std::nullopt;
        if (!parts) {
            m_pending.push_back(BodyLine { line, number });
            return;
        }
        chordpro::DirectiveMeaning directive = chordpro::readDirective(*parts);
        using Kind = chordpro::DirectiveMeaning::Kind;
        // A section's end and a comment take the lines before them along.
        if (directive.kind == Kind::startSection || directive.kind == Kind::endSection
            || directive.kind == Kind::comment)
            convertPending();
        m_song.apply(std::move(directive), trimmed);
    }

    PlainTextChordSheet finish()
    {
        convertPending();
        return PlainTextChordSheet { m_song.build(true), std::move(m_report) };
    }

private:
    void convertPending()
    {
        convertBody(m_pending, m_song.lines(), m_report);
        m_pending.clear();
    }

    SongBuilder m_song;
    std::vector<BodyLine> m_pending;
    ImportReport m_report;
};

} // namespace

QString ImportReport::toString() const
{
    return u"ImportReport(chordRows="_s % QString::number(chordRows) % u", lyricLines="_s
        % QString::number(lyricLines) % u", warnings="_s % QString::number(warnings.size()) % u')';
}

PlainTextChordSheet PlainTextChordSheetParser::parse(QStringView text, const SongMetadata &meta)
{
    QString cleaned;
    const QStringView sheet = sanitize(text, cleaned);
    SheetBuilder builder(meta);
    qsizetype start = 0;
    qsizetype number = 0;
    while (true) {
        const qsizetype end = sheet.indexOf(u'\n', start);
        ++number;
        if (end < 0) {
            builder.addLine(sheet.sliced(start), number);
            break;
        }
        builder.addLine(sheet.sliced(start, end - start), number);
        start = end + 1;
    }
    return builder.finish();
}

} // namespace mirl
