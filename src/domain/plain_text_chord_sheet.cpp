#include "domain/plain_text_chord_sheet.h"

#include "domain/chordpro_syntax.h"
#include "domain/pattern_text.h"
#include "domain/song_builder.h"

#include <QStringBuilder>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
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
        return true;
    default:
        return false;
    }
}

// Whether a canonical quality reads as a chord in a plain-text row:
// ^(?:maj|min|dim|aug|sus|add|omit|no|alt|m|M|[\d#b+°øΔ()/\-])*$
// Each word starts with a letter no other alternative starts with, except "maj" and "min"
// against "m"; and "m" there would leave "aj" or "in", which nothing reads. So taking the
// first alternative that fits never needs to be undone.
bool matchesChordQuality(QStringView quality) noexcept
{
    static constexpr std::array<QStringView, 9> words = {
        u"maj", u"min", u"dim", u"aug", u"sus", u"add", u"omit", u"no", u"alt",
    };
    qsizetype i = 0;
    const qsizetype n = quality.size();
    while (i < n) {
        const QStringView rest = quality.sliced(i);
        const auto word = std::find_if(words.begin(), words.end(),
                                       [rest](QStringView w) { return rest.startsWith(w); });
        if (word != words.end()) {
            i += word->size();
            continue;
        }
        const QChar c = quality[i];
        if (c != u'm' && c != u'M' && !isChordQualitySign(c))
            return false;
        ++i;
    }
    return true;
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
    if (!chord || !matchesChordQuality(chord->quality()))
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

// A token of a chord row, read once by the row test and used again for the splice.
struct RowToken
{
    enum class Kind { chord, chordPair, mark };

    qsizetype column;
    QStringView text;
    Kind kind;
    std::optional<Chord> chord;
    std::optional<Chord> pairedChord; // the second chord of a pair
};

using ChordRow = QVarLengthArray<RowToken, 16>;

// Whether a line is a row of chords: every token a chord, a chord pair, a bar "|", a slash,
// a parenthesised note or a repeat mark, at least one of them a chord; and, when every token
// is a single character, mostly white space (so "A G D" is a lyric). On success `row` holds
// the classified tokens. A lyric line is refused at its first word that is none of these.
bool readChordRow(QStringView line, ChordRow &row)
{
    row.clear();
    bool anyChord = false;
    bool anyLong = false;
    qsizetype pos = 0;
    Token token;
    while (nextToken(line, pos, token)) {
        const QStringView text = token.text;
        if (text.size() >= 2)
            anyLong = true;
        if (text == u"|" || text == u"/" || isParenthesised(text) || isRepeatMark(text)) {
            row.append(RowToken { token.column, text, RowToken::Kind::mark, {}, {} });
            continue;
        }
        if (std::optional<Chord> chord = chordToken(text)) {
            anyChord = true;
            row.append(
                RowToken { token.column, text, RowToken::Kind::chord, std::move(chord), {} });
            continue;
        }
        if (std::optional<ChordPair> pair = splitChordPair(text)) {
            anyChord = true;
            row.append(RowToken { token.column, text, RowToken::Kind::chordPair,
                                  std::move(pair->first), std::move(pair->second) });
            continue;
        }
        return false;
    }
    if (!anyChord)
        return false;
    if (row.size() == 1 || anyLong)
        return true;
    // Single characters only: a chord row spreads them out, a lyric ("A G D") does not.
    const auto filled
        = std::count_if(line.begin(), line.end(), [](QChar c) { return !isPatternSpace(c); });
    return !line.isEmpty() && filled * 2 < line.size();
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

// Cuts the lyric at the chords' columns, also inside a word. Bar lines and repeat marks go
// into the text at their place.
SongLine splice(const ChordRow &row, QStringView lyric)
{
    const bool hasChord = std::any_of(row.begin(), row.end(), [](const RowToken &token) {
        return token.kind != RowToken::Kind::mark;
    });
    if (!hasChord)
        return SongLine::lyricLine({ LineFragment(std::nullopt, std::nullopt, lyric.toString()) });

    const qsizetype paddedLength = std::max(lyric.size(), row.back().column);
    QList<LineFragment> fragments;
    fragments.reserve(row.size() + 2);
    // The last fragment, still open: marks after it extend its text in place.
    bool open = false;
    std::optional<Chord> chord;
    QString text;
    const auto close = [&] {
        if (open)
            fragments.append(LineFragment(std::move(chord), std::nullopt, std::move(text)));
        open = false;
        chord.reset();
        text = QString();
    };
    if (row.front().column > 0) {
        open = true;
        appendLyric(text, lyric, 0, row.front().column);
    }
    for (qsizetype i = 0; i < row.size(); ++i) {
        const RowToken &token = row[i];
        const qsizetype end = i + 1 < row.size() ? row[i + 1].column : paddedLength;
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
        case RowToken::Kind::mark:
            // The first fragment if there is none yet, else the text of the last one.
            text += token.text;
            break;
        }
        open = true;
        appendLyric(text, lyric, token.column, end);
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
// blank line, another chord row, or nothing) stands alone and is reported.
void convertBody(const std::vector<BodyLine> &body, QList<SongLine> &out, ImportReport &report)
{
    std::array<ChordRow, 2> rows;
    int current = 0;
    bool nextRead = false; // rows[current ^ 1] already holds the next line's reading
    bool nextIsRow = false;
    const std::size_t n = body.size();
    for (std::size_t i = 0; i < n;) {
        const QStringView line = body[i].text;
        if (isBlankText(line)) {
            out.append(SongLine::blank());
            ++i;
            continue;
        }
        bool isRow = false;
        if (nextRead) {
            current ^= 1;
            isRow = nextIsRow;
            nextRead = false;
        } else {
            isRow = readChordRow(line, rows[current]);
        }
        if (!isRow) {
            out.append(lyricOnly(line));
            ++report.lyricLines;
            ++i;
            continue;
        }
        ++report.chordRows;
        if (i + 1 < n && !isBlankText(body[i + 1].text)) {
            nextIsRow = readChordRow(body[i + 1].text, rows[current ^ 1]);
            if (!nextIsRow) {
                out.append(splice(rows[current], body[i + 1].text));
                i += 2;
                continue;
            }
            nextRead = true;
        }
        out.append(splice(rows[current], {}));
        report.warnings.append(u"Chord row with no paired lyric at line "_s
                               % QString::number(body[i].number));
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
