/*
 * Converts a plain-text chord sheet. `sanitize` splits the text into rows, directive rows go to
 * section, tag, comment and metadata handling, and all other rows wait in `pending` with their
 * one-based line numbers. `convertPending` hands those rows to `spliceBody` before any comment
 * line or section boundary, so pairing never crosses a directive. `spliceBody` classifies each row
 * with `readRow` and pairs a chord row with the next lyric row through `splice`, which cuts the
 * lyric at each chord token's column. Every pattern match goes through `matchable`, and an
 * `ImportReport` counts chord rows and lyric lines and collects warnings.
 */
#pragma once

// The plain-text chord sheet conversion written as literally as possible, with the
// converter's regular expressions and plain strings: the slow reference the one-pass
// converter is compared with on generated and mutated sheets. Warnings name the row's line
// in the whole text, as the converter does.

#include "domain/chord.h"
#include "domain/plain_text_chord_sheet.h"
#include "domain/song.h"

#include "pattern_reference.h"
#include "reference_chordpro.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTextBoundaryFinder>

namespace mirl::reference::plain {

// Qt's regular expressions match nothing in a text that holds a stray surrogate. The
// patterns are run over a copy in which each stray surrogate stands as U+E000, a character
// none of them treats specially; positions stay the same.
inline QString matchable(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            text[i] = QChar(0xE000);
    }
    return text;
}

// `text` without every match of `pattern`.
inline QString removeMatches(const QString &text, const QRegularExpression &pattern)
{
    // Text is copied from the original, not from the matchable copy, so stray surrogates survive.
    // The one-for-one replacement keeps match positions valid in both.
    QString out;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = pattern.globalMatch(matchable(text)); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        out += text.mid(from, match.capturedStart() - from);
        from = match.capturedEnd();
    }
    return out + text.mid(from);
}

inline bool matches(const QRegularExpression &pattern, const QString &text)
{
    return pattern.match(matchable(text)).hasMatch();
}

inline QStringList sanitize(QString text)
{
    // Covers every C0 control except tab, line feed and carriage return.
    static const QRegularExpression controlChars(
        QStringLiteral("[\\x00-\\x08\\x0B\\x0C\\x0E-\\x1F]"));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar(u'\r'), QChar(u'\n'));
    text = removeMatches(text, controlChars);
    // Each tab becomes four spaces before splitting, so token columns count these spaces. Empty
    // rows are kept by the split.
    text.replace(QChar(u'\t'), QStringLiteral("    "));
    return text.split(QChar(u'\n'));
}

struct Token
{
    // Index of the token's first character within its row.
    qsizetype column;
    QString text;
};

inline QList<Token> tokenise(const QString &row)
{
    QList<Token> tokens;
    qsizetype start = -1;
    // Runs one step past the end with a virtual space so the last token is closed. Space, tab and
    // bar separate tokens, and a bar is also a token of its own: "G |Am" gives (0,"G"), (2,"|"),
    // (3,"Am").
    for (qsizetype i = 0; i <= row.size(); ++i) {
        const bool end = i == row.size();
        const QChar c = end ? QChar(u' ') : row[i];
        if (c == u' ' || c == u'\t' || c == u'|') {
            if (start >= 0)
                tokens.append(Token { start, row.mid(start, i - start) });
            start = -1;
            if (c == u'|')
                tokens.append(Token { i, QStringLiteral("|") });
        } else if (start < 0) {
            start = i;
        }
    }
    return tokens;
}

inline bool isChordToken(const QString &token)
{
    const std::optional<Chord> chord = Chord::tryParse(token);
    // Only `commonQuality()` is accepted here, not `strictQuality()`.
    return chord && matches(commonQuality(), chord->quality());
}

inline std::optional<std::pair<Chord, Chord>> splitChordPair(const QString &token)
{
    if (!token.contains(u'-'))
        return std::nullopt;
    // Needs exactly two chord parts: "G-D" splits, while "G-D-E" and "G-" do not.
    const QStringList parts = token.split(u'-');
    if (parts.size() != 2 || !isChordToken(parts[0]) || !isChordToken(parts[1]))
        return std::nullopt;
    return std::pair { *Chord::tryParse(parts[0]), *Chord::tryParse(parts[1]) };
}

// `standalone` covers tab and fingering rows. `closeChords` is a row of one-character chord tokens
// packed closely, which counts as chords only under an unpaired chord row.
enum class Reading { lyric, chords, closeChords, standalone };
enum class Kind { chord, pair, mark, annotation };

struct RowToken
{
    Token token;
    Kind kind;
};

inline bool isRepeatToken(const QString &t)
{
    static const QRegularExpression repeat(
        QStringLiteral("^\\(?(?:[xX\u00D7]\\d+|\\d+[xX\u00D7])\\)?$"));
    static const QRegularExpression plainRepeat(
        QStringLiteral("^(?:[xX\u00D7]\\d+|\\d+[xX\u00D7])$"));
    // Accepts "x2", "2x" or "×3", bare or wrapped in parentheses such as "(x2)".
    return matches(plainRepeat, t)
        || (t.startsWith(u'(') && t.endsWith(u')') && matches(plainRepeat, t.mid(1, t.size() - 2)));
}

inline Reading readRow(const QString &line, QList<RowToken> *row = nullptr)
{
    // A tab row starts with an optional note and a bar or colon, or a note before a hyphen. It
    // needs at least three hyphens and holds only tablature characters, as in "e|--0--3--|".
    static const QRegularExpression tab(
        QStringLiteral(
            R"(^\s*(?:(?:[A-Ga-g][#b]?\s*)?[|:]|[A-Ga-g][#b]?\s*(?=-))(?=(?:[^-]*-){3})[-\dhpbtrsxvHPBTRSXV/\\~()^.|:=*<>\s]*$)"),
        QRegularExpression::UseUnicodePropertiesOption);
    // From four to seven digits or x marks with at least one digit, such as "x32010"; one such
    // token makes the whole row standalone.
    static const QRegularExpression fingering(QStringLiteral("^(?=.*\\d)[\\dxX]{4,7}$"));
    static const QRegularExpression noChord(QStringLiteral("^(?:(?i:N\\.C\\.|N\\.C|NC|N/C)|x|X)$"));
    static const QRegularExpression whitespace(QStringLiteral("\\s"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    if (matches(tab, line))
        return Reading::standalone;
    for (const Token &token : tokenise(line)) {
        if (matches(fingering, token.text))
            return Reading::standalone;
    }
    QList<RowToken> tokens;
    qsizetype chords = 0;
    qsizetype unknown = 0;
    for (const Token &token : tokenise(line)) {
        const QString &t = token.text;
        const bool parenthesised = t.size() >= 2 && t.startsWith(u'(') && t.endsWith(u')');
        // Tokens are classified in a fixed order: marks, then annotations, chords, chord pairs,
        // and other words. A bracket returns `lyric` before `*row` is filled, so the caller's list
        // stays unset.
        if (t == u"|" || t == u"/" || isRepeatToken(t)) {
            tokens.append({ token, Kind::mark });
        } else if (parenthesised || matches(noChord, t)
                   || matches(mirl::reference::bassOnly(), t.trimmed())) {
            tokens.append({ token, Kind::annotation });
        } else if (isChordToken(t)) {
            ++chords;
            tokens.append({ token, Kind::chord });
        } else if (splitChordPair(t)) {
            ++chords;
            tokens.append({ token, Kind::pair });
        } else if (t.contains(u'[') || t.contains(u']')) {
            return Reading::lyric;
        } else {
            ++unknown;
            tokens.append({ token, Kind::annotation });
        }
    }
    if (row)
        *row = tokens;
    if (chords == 0)
        return Reading::lyric;
    // Unknown words plus chords making up at most half the tokens mean lyric. "G walk the" is 1/3
    // and reads as lyric, while "G D Em then" is 3/4 and continues.
    if (unknown > 0 && double(chords) / double(tokens.size()) <= 0.5)
        return Reading::lyric;
    if (tokens.size() == 1)
        return Reading::chords;
    // Any token of two or more characters makes a chord row.
    for (const RowToken &token : tokens) {
        if (token.token.text.size() >= 2)
            return Reading::chords;
    }
    // All tokens are single characters, so density decides. "G   D   A" has 3 of 9 non-blank and
    // reads as chords. "G D A" is 3/5, which gives `closeChords`, or `lyric` when unknown words
    // are present.
    if (!line.isEmpty()
        && double(removeMatches(line, whitespace).size()) / double(line.size()) < 0.5)
        return Reading::chords;
    return unknown == 0 ? Reading::closeChords : Reading::lyric;
}

inline bool isChordRow(const QString &line)
{
    return readRow(line) == Reading::chords;
}

// Where a character starts: a cut never falls inside a grapheme.
inline qsizetype characterStart(const QString &lyric, qsizetype column)
{
    // Columns at or beyond either end are returned unchanged, and `splice` pads for them later.
    if (column <= 0 || column >= lyric.size())
        return column;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, lyric);
    finder.setPosition(column);
    if (finder.isAtBoundary())
        return column;
    // A column inside a grapheme, such as between a letter and its combining mark, moves back to
    // the grapheme's start.
    return finder.toPreviousBoundary();
}

inline SongLine splice(const QString &chordRow, QString lyric)
{
    QList<RowToken> tokens;
    readRow(chordRow, &tokens);
    bool anyChord = false;
    for (const RowToken &token : tokens)
        anyChord = anyChord || token.kind == Kind::chord || token.kind == Kind::pair;
    // With no chord or pair token, the lyric stays a single plain fragment.
    if (!anyChord)
        return SongLine::lyricLine({ LineFragment(std::nullopt, std::nullopt, lyric) });
    const auto inWord
        = [&lyric](qsizetype i) { return i >= 0 && i < lyric.size() && !lyric[i].isSpace(); };
    // Place each token; a repeat mark inside a word goes after the word (with a space), or to
    // the end of the line when the next token lies inside the word too.
    struct Placed
    {
        RowToken token;
        qsizetype column;
        QString mark;
    };
    QList<Placed> placed;
    QStringList atEnd;
    const QString original = lyric;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const RowToken &token = tokens[i];
        // Columns are snapped against the unpadded lyric.
        qsizetype column = characterStart(original, token.token.column);
        QString mark = token.token.text;
        // A repeat mark with word characters on both sides moves past the word with a leading
        // space. Over "singing" at column 3, "x2" becomes " x2" at column 7.
        if (token.kind == Kind::mark && isRepeatToken(mark) && inWord(column - 1)
            && inWord(column)) {
            qsizetype end = column;
            while (inWord(end))
                ++end;
            // When the next token also falls inside the word, the mark is deferred to the end of
            // the line instead.
            if (i + 1 < tokens.size() && tokens[i + 1].token.column < end) {
                atEnd << mark;
                continue;
            }
            column = end;
            mark = u' ' + mark;
        }
        placed.append({ token, column, mark });
    }
    // Pads with spaces up to the last token's column, so the last token gets an empty segment and
    // earlier tokens get space runs.
    if (lyric.size() < tokens.last().token.column)
        lyric += QString(tokens.last().token.column - lyric.size(), u' ');
    QList<LineFragment> fragments;
    if (placed.first().column > 0)
        fragments.append(
            LineFragment(std::nullopt, std::nullopt, lyric.left(placed.first().column)));
    for (qsizetype i = 0; i < placed.size(); ++i) {
        const Placed &p = placed[i];
        const qsizetype end = i + 1 < placed.size() ? placed[i + 1].column : lyric.size();
        const QString segment
            = p.column >= lyric.size() ? QString() : lyric.mid(p.column, end - p.column);
        const QString &text = p.token.token.text;
        // "G-D" over "home" gives G with text "-" and then D with "home".
        if (p.token.kind == Kind::pair) {
            const auto pair = splitChordPair(text);
            fragments.append(LineFragment(pair->first, std::nullopt, QStringLiteral("-")));
            fragments.append(LineFragment(pair->second, std::nullopt, segment));
        } else if (p.token.kind == Kind::chord) {
            fragments.append(LineFragment(Chord::tryParse(text), std::nullopt, segment));
        } else if (p.token.kind == Kind::annotation) {
            fragments.append(LineFragment(std::nullopt, text, segment));
        } else if (fragments.isEmpty()) {
            fragments.append(LineFragment(std::nullopt, std::nullopt, p.mark + segment));
        } else {
            const LineFragment last = fragments.takeLast();
            fragments.append(
                LineFragment(last.chord(), last.annotation(), last.text() + p.mark + segment));
        }
    }
    // Deferred marks join the last fragment, separated by a space unless its text is empty or
    // already ends in whitespace.
    for (const QString &mark : atEnd) {
        const LineFragment last = fragments.takeLast();
        const QString separator = last.text().isEmpty() || last.text().back().isSpace()
            ? QString()
            : QStringLiteral(" ");
        fragments.append(
            LineFragment(last.chord(), last.annotation(), last.text() + separator + mark));
    }
    return SongLine::lyricLine(fragments);
}

struct BodyLine
{
    QString text;
    // One-based line number in the whole sanitised text, used in warnings.
    qsizetype number;
};

inline void spliceBody(const QList<BodyLine> &lines, QList<SongLine> &out, ImportReport &report)
{
    qsizetype i = 0;
    // Set after an unpaired chord row so a following `closeChords` row is promoted to chords.
    bool underChordRow = false;
    while (i < lines.size()) {
        const QString &line = lines[i].text;
        Reading reading = line.trimmed().isEmpty() ? Reading::lyric : readRow(line);
        if (reading == Reading::closeChords && underChordRow)
            reading = Reading::chords;
        if (line.trimmed().isEmpty()) {
            out.append(SongLine::blank());
            underChordRow = false;
            ++i;
        } else if (reading == Reading::chords) {
            ++report.chordRows;
            // Pairs only with a next row that is non-blank and reads as lyric. A standalone or
            // chord row below leaves this row unpaired.
            if (i + 1 < lines.size() && !lines[i + 1].text.trimmed().isEmpty()
                && readRow(lines[i + 1].text) == Reading::lyric) {
                out.append(splice(line, lines[i + 1].text));
                underChordRow = false;
                i += 2;
            } else {
                // An unpaired row is spliced against an empty lyric, so its fragments carry only
                // padding spaces.
                out.append(splice(line, QString()));
                report.warnings.append(QStringLiteral("Chord row with no paired lyric at line ")
                                       + QString::number(lines[i].number));
                underChordRow = true;
                ++i;
            }
        } else {
            // Lyric, standalone and unpromoted `closeChords` rows are all kept as plain text.
            out.append(SongLine::lyricLine({ LineFragment(std::nullopt, std::nullopt, line) }));
            ++report.lyricLines;
            underChordRow = false;
            ++i;
        }
    }
}

inline PlainTextChordSheet parse(const QString &text, const SongMetadata &meta = {})
{
    SongMetadata metadata;
    // Replaces an existing key in place or appends a new one, so order follows first appearance.
    const auto setMetadata = [&metadata](const QString &name, const QString &value) {
        for (auto &entry : metadata) {
            if (entry.first == name) {
                entry.second = value;
                return;
            }
        }
        metadata.append({ name, value });
    };
    // Caller metadata is seeded first, so directives in the text override it.
    for (const auto &[name, value] : meta)
        setMetadata(name, value);
    QStringList tags;
    QStringList otherDirectives;
    QList<SongSection> sections;
    std::optional<QString> label;
    QList<SongLine> lines;
    QList<BodyLine> pending;
    ImportReport report;

    // Runs before a comment line is appended and before a section closes, so body rows stay in
    // order with directive output.
    const auto convertPending = [&] {
        spliceBody(pending, lines, report);
        pending.clear();
    };
    const auto closeSection = [&] {
        convertPending();
        while (!lines.isEmpty() && lines.first().isBlank())
            lines.removeFirst();
        while (!lines.isEmpty() && lines.last().isBlank())
            lines.removeLast();
        if (!lines.isEmpty() || label)
            sections.append(SongSection(label, lines));
        lines.clear();
        label.reset();
    };

    const QStringList textLines = sanitize(text);
    for (qsizetype index = 0; index < textLines.size(); ++index) {
        const QString &line = textLines[index];
        const QString trimmed = line.trimmed();
        // Matches on the matchable copy, then reads captures from `trimmed` by position, which is
        // valid because the copy keeps the same positions.
        const QRegularExpressionMatch match = directive().match(matchable(trimmed));
        if (!match.hasMatch()) {
            pending.append(BodyLine { line, index + 1 });
            continue;
        }
        const QString written = trimmed.mid(match.capturedStart(1), match.capturedLength(1));
        QString name = written.trimmed().toLower();
        // The first matching alias wins.
        for (const auto &[from, to] : directiveAliases()) {
            if (name == from) {
                name = to;
                break;
            }
        }
        // An absent value group gives an empty value.
        const QString value = match.capturedStart(2) < 0
            ? QString()
            : trimmed.mid(match.capturedStart(2), match.capturedLength(2)).trimmed();
        if (name.startsWith(QStringLiteral("start_of_"))) {
            closeSection();
            // Label is the value if present, else the capitalised suffix after the nine characters
            // of "start_of_".
            if (!value.isEmpty()) {
                label = value;
            } else {
                const QString rest = name.mid(9);
                label = rest.isEmpty() ? QString() : rest.left(1).toUpper() + rest.mid(1);
            }
        } else if (name.startsWith(QStringLiteral("end_of_"))) {
            closeSection();
        } else if (name == u"tag") {
            if (!value.isEmpty())
                tags.append(value);
        } else if (name == u"comment" || name == u"comment_italic" || name == u"comment_box") {
            if (!value.isEmpty()) {
                convertPending();
                lines.append(SongLine::commentLine(value,
                                                   name == u"comment" ? CommentStyle::plain
                                                       : name == u"comment_italic"
                                                       ? CommentStyle::italic
                                                       : CommentStyle::box));
            }
        } else if (keptMetadataNames().contains(name)) {
            setMetadata(name, value);
        } else if (!written.trimmed().toLower().startsWith(QStringLiteral("x_"))) {
            otherDirectives.append(line.trimmed());
        }
    }
    closeSection();
    // The song always has at least one section, possibly unlabelled and empty.
    if (sections.isEmpty())
        sections.append(SongSection(std::nullopt, {}));
    return PlainTextChordSheet { Song(metadata, sections, otherDirectives, tags), report };
}

} // namespace mirl::reference::plain
