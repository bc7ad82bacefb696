#include "domain/plain_text_chord_sheet.h"

#include "domain/chordpro_parser.h"
#include "domain/chordpro_syntax.h"
#include "domain/pattern_text.h"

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

bool isBlankText(QStringView line) noexcept
{
    return std::all_of(line.begin(), line.end(), [](QChar c) { return isPatternSpace(c); });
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

// The lyric from `from` to `to`, padded with spaces where the lyric is shorter.
QString lyricSegment(QStringView lyric, qsizetype from, qsizetype to)
{
    if (from >= to)
        return QString();
    QString segment;
    if (from < lyric.size())
        segment = lyric.sliced(from, std::min(to, lyric.size()) - from).toString();
    segment.resize(to - from, QChar(u' '));
    return segment;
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
    if (row.front().column > 0)
        fragments.append(
            LineFragment(std::nullopt, std::nullopt, lyricSegment(lyric, 0, row.front().column)));
    for (qsizetype i = 0; i < row.size(); ++i) {
        const RowToken &token = row[i];
        const qsizetype end = i + 1 < row.size() ? row[i + 1].column : paddedLength;
        QString segment = lyricSegment(lyric, token.column, end);
        switch (token.kind) {
        case RowToken::Kind::chordPair:
            fragments.append(LineFragment(token.chord, std::nullopt, QStringLiteral("-")));
            fragments.append(LineFragment(token.pairedChord, std::nullopt, std::move(segment)));
            break;
        case RowToken::Kind::chord:
            fragments.append(LineFragment(token.chord, std::nullopt, std::move(segment)));
            break;
        case RowToken::Kind::mark:
            if (fragments.isEmpty()) {
                fragments.append(LineFragment(std::nullopt, std::nullopt, token.text % segment));
            } else {
                const LineFragment &last = fragments.back();
                fragments.back() = LineFragment(last.chord(), last.annotation(),
                                                last.text() % token.text % segment);
            }
            break;
        }
    }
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
// Directives

struct Directive
{
    QString name; // trimmed, lower-cased, aliases resolved
    QString value; // trimmed; empty when there is no colon
};

std::optional<Directive> readDirective(QStringView trimmedLine)
{
    const std::optional<chordpro::DirectiveParts> parts = chordpro::matchDirective(trimmedLine);
    if (!parts)
        return std::nullopt;
    return Directive { chordpro::canonicalDirectiveName(parts->name),
                       parts->value ? parts->value->trimmed().toString() : QString() };
}

bool isKeptMetadataName(const QString &name)
{
    return ChordProParser::keptMetadataNames().contains(name);
}

// ---------------------------------------------------------------------------------------

class SheetBuilder
{
public:
    explicit SheetBuilder(const SongMetadata &meta)
    {
        for (const auto &[name, value] : meta)
            setMetadata(name, value);
    }

    void addLine(QStringView line, qsizetype number)
    {
        const QStringView trimmed = line.trimmed();
        if (!trimmed.startsWith(u'{') || !trimmed.endsWith(u'}')) {
            m_pending.push_back(BodyLine { line, number });
            return;
        }
        std::optional<Directive> directive = readDirective(trimmed);
        if (!directive) {
            m_pending.push_back(BodyLine { line, number });
            return;
        }
        apply(std::move(*directive), trimmed);
    }

    PlainTextChordSheet finish()
    {
        closeSection();
        if (m_sections.isEmpty())
            m_sections.append(SongSection(std::nullopt, {}));
        return PlainTextChordSheet { Song(std::move(m_metadata), std::move(m_sections),
                                          std::move(m_otherDirectives), std::move(m_tags)),
                                     std::move(m_report) };
    }

private:
    void apply(Directive directive, QStringView trimmedLine)
    {
        const QString &name = directive.name;
        if (name.startsWith(u"start_of_")) {
            closeSection();
            if (!directive.value.isEmpty()) {
                m_label = std::move(directive.value);
            } else {
                QString label = name.sliced(9);
                if (!label.isEmpty())
                    label[0] = label[0].toUpper();
                m_label = std::move(label);
            }
        } else if (name.startsWith(u"end_of_")) {
            closeSection();
        } else if (name == u"tag") {
            if (!directive.value.isEmpty())
                m_tags.append(std::move(directive.value));
        } else if (name == u"comment" || name == u"comment_italic" || name == u"comment_box") {
            if (directive.value.isEmpty())
                return;
            convertPending();
            const CommentStyle style = name == u"comment" ? CommentStyle::plain
                : name == u"comment_italic"               ? CommentStyle::italic
                                                          : CommentStyle::box;
            m_lines.append(SongLine::commentLine(std::move(directive.value), style));
        } else if (isKeptMetadataName(name)) {
            setMetadata(name, std::move(directive.value));
        } else if (!name.startsWith(u"x_")) {
            m_otherDirectives.append(trimmedLine.toString());
        }
    }

    void setMetadata(const QString &name, QString value)
    {
        for (auto &[key, existing] : m_metadata) {
            if (key == name) {
                existing = std::move(value);
                return;
            }
        }
        m_metadata.append({ name, std::move(value) });
    }

    void convertPending()
    {
        convertBody(m_pending, m_lines, m_report);
        m_pending.clear();
    }

    void closeSection()
    {
        convertPending();
        qsizetype first = 0;
        qsizetype last = m_lines.size();
        while (first < last && m_lines[first].isBlank())
            ++first;
        while (last > first && m_lines[last - 1].isBlank())
            --last;
        if (first < last || m_label) {
            QList<SongLine> lines = first == 0 && last == m_lines.size()
                ? std::move(m_lines)
                : m_lines.sliced(first, last - first);
            m_sections.append(SongSection(std::move(m_label), std::move(lines)));
        }
        m_lines = QList<SongLine>();
        m_label.reset();
    }

    SongMetadata m_metadata;
    QStringList m_tags;
    QStringList m_otherDirectives;
    QList<SongSection> m_sections;
    std::optional<QString> m_label;
    QList<SongLine> m_lines;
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
