#pragma once

// The plain-text chord sheet conversion written as literally as possible, with the
// converter's regular expressions and plain strings: the slow reference the one-pass
// converter is compared with on generated and mutated sheets. Warnings name the row's line
// in the whole text, as the converter does.

#include "domain/chord.h"
#include "domain/plain_text_chord_sheet.h"
#include "domain/song.h"

#include "pattern_reference.h"

#include <QRegularExpression>
#include <QStringList>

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
    static const QRegularExpression controlChars(
        QStringLiteral("[\\x00-\\x08\\x0B\\x0C\\x0E-\\x1F]"));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar(u'\r'), QChar(u'\n'));
    text = removeMatches(text, controlChars);
    text.replace(QChar(u'\t'), QStringLiteral("    "));
    return text.split(QChar(u'\n'));
}

struct Token
{
    qsizetype column;
    QString text;
};

inline QList<Token> tokenise(const QString &row)
{
    QList<Token> tokens;
    qsizetype start = -1;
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
    static const QRegularExpression chordQuality(QStringLiteral(
        "^(?:maj|min|dim|aug|sus|add|omit|no|alt|m|M|[\\d#b+\u00B0\u00F8\u0394()/\\-])*$"));
    const std::optional<Chord> chord = Chord::tryParse(token);
    return chord && matches(chordQuality, chord->quality());
}

inline std::optional<std::pair<Chord, Chord>> splitChordPair(const QString &token)
{
    if (!token.contains(u'-'))
        return std::nullopt;
    const QStringList parts = token.split(u'-');
    if (parts.size() != 2 || !isChordToken(parts[0]) || !isChordToken(parts[1]))
        return std::nullopt;
    return std::pair { *Chord::tryParse(parts[0]), *Chord::tryParse(parts[1]) };
}

inline bool isChordRow(const QString &line)
{
    static const QRegularExpression repeatCount(
        QStringLiteral("^(?:[xX\u00D7]\\d+|\\d+[xX\u00D7])$"));
    static const QRegularExpression whitespace(QStringLiteral("\\s"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    const QList<Token> tokens = tokenise(line);
    if (tokens.isEmpty())
        return false;
    bool anyChord = false;
    for (const Token &token : tokens) {
        const QString &t = token.text;
        const bool chordLike = isChordToken(t) || splitChordPair(t).has_value();
        const bool parenthesised = t.size() >= 2 && t.startsWith(u'(') && t.endsWith(u')');
        if (!chordLike && t != u"|" && t != u"/" && !parenthesised && !matches(repeatCount, t))
            return false;
        anyChord = anyChord || chordLike;
    }
    if (!anyChord)
        return false;
    if (tokens.size() == 1)
        return true;
    for (const Token &token : tokens) {
        if (token.text.size() >= 2)
            return true;
    }
    if (line.isEmpty())
        return false;
    const QString filled = removeMatches(line, whitespace);
    return double(filled.size()) / double(line.size()) < 0.5;
}

inline SongLine splice(const QString &chordRow, QString lyric)
{
    const QList<Token> tokens = tokenise(chordRow);
    bool anyChord = false;
    for (const Token &token : tokens)
        anyChord = anyChord || Chord::tryParse(token.text) || splitChordPair(token.text);
    if (!anyChord)
        return SongLine::lyricLine({ LineFragment(std::nullopt, std::nullopt, lyric) });
    if (lyric.size() < tokens.last().column)
        lyric += QString(tokens.last().column - lyric.size(), u' ');
    QList<LineFragment> fragments;
    if (tokens.first().column > 0)
        fragments.append(
            LineFragment(std::nullopt, std::nullopt, lyric.left(tokens.first().column)));
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token &token = tokens[i];
        const qsizetype end = i + 1 < tokens.size() ? tokens[i + 1].column : lyric.size();
        const QString segment = token.column >= lyric.size()
            ? QString()
            : lyric.mid(token.column, end - token.column);
        if (const auto pair = splitChordPair(token.text)) {
            fragments.append(LineFragment(pair->first, std::nullopt, QStringLiteral("-")));
            fragments.append(LineFragment(pair->second, std::nullopt, segment));
        } else if (const auto chord = Chord::tryParse(token.text)) {
            fragments.append(LineFragment(chord, std::nullopt, segment));
        } else if (fragments.isEmpty()) {
            fragments.append(LineFragment(std::nullopt, std::nullopt, token.text + segment));
        } else {
            const LineFragment last = fragments.takeLast();
            fragments.append(
                LineFragment(last.chord(), last.annotation(), last.text() + token.text + segment));
        }
    }
    return SongLine::lyricLine(fragments);
}

struct BodyLine
{
    QString text;
    qsizetype number;
};

inline void spliceBody(const QList<BodyLine> &lines, QList<SongLine> &out, ImportReport &report)
{
    qsizetype i = 0;
    while (i < lines.size()) {
        const QString &line = lines[i].text;
        if (line.trimmed().isEmpty()) {
            out.append(SongLine::blank());
            ++i;
        } else if (isChordRow(line)) {
            ++report.chordRows;
            if (i + 1 < lines.size() && !lines[i + 1].text.trimmed().isEmpty()
                && !isChordRow(lines[i + 1].text)) {
                out.append(splice(line, lines[i + 1].text));
                i += 2;
            } else {
                out.append(splice(line, QString()));
                report.warnings.append(QStringLiteral("Chord row with no paired lyric at line ")
                                       + QString::number(lines[i].number));
                ++i;
            }
        } else {
            out.append(SongLine::lyricLine({ LineFragment(std::nullopt, std::nullopt, line) }));
            ++report.lyricLines;
            ++i;
        }
    }
}

inline PlainTextChordSheet parse(const QString &text, const SongMetadata &meta = {})
{
    SongMetadata metadata;
    const auto setMetadata = [&metadata](const QString &name, const QString &value) {
        for (auto &entry : metadata) {
            if (entry.first == name) {
                entry.second = value;
                return;
            }
        }
        metadata.append({ name, value });
    };
    for (const auto &[name, value] : meta)
        setMetadata(name, value);
    QStringList tags;
    QStringList otherDirectives;
    QList<SongSection> sections;
    std::optional<QString> label;
    QList<SongLine> lines;
    QList<BodyLine> pending;
    ImportReport report;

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
        const QRegularExpressionMatch match = directive().match(matchable(trimmed));
        if (!match.hasMatch()) {
            pending.append(BodyLine { line, index + 1 });
            continue;
        }
        const QString written = trimmed.mid(match.capturedStart(1), match.capturedLength(1));
        QString name = written.trimmed().toLower();
        for (const auto &[from, to] : directiveAliases()) {
            if (name == from) {
                name = to;
                break;
            }
        }
        const QString value = match.capturedStart(2) < 0
            ? QString()
            : trimmed.mid(match.capturedStart(2), match.capturedLength(2)).trimmed();
        if (name.startsWith(QStringLiteral("start_of_"))) {
            closeSection();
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
    if (sections.isEmpty())
        sections.append(SongSection(std::nullopt, {}));
    return PlainTextChordSheet { Song(metadata, sections, otherDirectives, tags), report };
}

} // namespace mirl::reference::plain
