/*
 * Turns ChordPro text into a Song in one pass over its lines after stripping a leading BOM and
 * normalising line endings. Each line is either skipped as a `#` comment, dispatched as a
 * directive, taken as a section label, or kept as a blank or lyric line. The `label` and `current`
 * variables hold the open section. `flush` closes that section, so it runs before every new label
 * and once at the end. `readsAsChordName`, `chordNamesInBracket` and `isBracketMark` decide what
 * bracket contents count as chords, and both `sectionLabelOf` and `parseLine` rely on them.
 */
#pragma once

// The ChordPro parser written as literally as possible, with the documented regular
// expressions: the slow reference the fast parser is compared with on generated texts.

#include "domain/chord.h"
#include "domain/song.h"

#include "pattern_reference.h"

#include <QRegularExpression>
#include <QStringList>

namespace mirl::reference {

// A chord name alone in brackets: a chord whose quality is strict or common.
inline bool readsAsChordName(const QString &name)
{
    // A name that parses as a chord still fails when its quality matches neither `strictQuality()`
    // nor `commonQuality()`.
    const auto chord = Chord::tryParse(name);
    return chord
        && (strictQuality().match(chord->quality()).hasMatch()
            || commonQuality().match(chord->quality()).hasMatch());
}

// At least two blank-separated chord names.
inline QStringList chordNamesInBracket(const QString &content)
{
    // Splits on runs of Unicode whitespace and skips empty parts, so outer blanks add no names.
    // For example, " G  D " gives ["G", "D"], while "G" alone gives an empty list.
    static const QRegularExpression blanks(QStringLiteral("\\s+"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    const QStringList names = content.split(blanks, Qt::SkipEmptyParts);
    if (names.size() < 2)
        return {};
    // A single non-chord name rejects the whole list: "G walk" returns empty.
    for (const QString &name : names) {
        if (!readsAsChordName(name))
            return {};
    }
    return names;
}

inline const QRegularExpression &bassOnly()
{
    // Matches only a slash, one note letter and an optional ASCII or Unicode sharp or flat, such
    // as "/F#".
    static const QRegularExpression re(QStringLiteral("^/[A-G][#b\u266F\u266D]?$"));
    return re;
}

// No chord, strum and bar marks, bass-only notes and chord names in lower case.
inline bool isBracketMark(const QString &content)
{
    // Matches the no-chord spellings (case-insensitive), a lone x or X, or any run of bar, slash,
    // colon and percent signs such as "||:" or "%".
    static const QRegularExpression marks(
        QStringLiteral("^(?:(?i:N\\.C\\.|N\\.C|NC|N/C)|x|X|[|/:%]+)$"));
    const QString mark = content.trimmed();
    if (marks.match(mark).hasMatch() || bassOnly().match(mark).hasMatch())
        return true;
    // A lower-case root counts only when upper-casing its first letter yields a chord name, so
    // "am7" is tested as "Am7".
    static const QRegularExpression lowerRoot(QStringLiteral("^[a-g]"));
    return lowerRoot.match(mark).hasMatch()
        && readsAsChordName(mark.left(1).toUpper() + mark.mid(1));
}

// The label attribute of a list of attributes name="value" (or 'value', or bare): an empty
// text when there is none, none when the text is no such list.
inline std::optional<QString> labelAttribute(const QString &text)
{
    // One attribute is a name of letters, digits, `_` or `-`, then `=`, then a quoted value or a
    // bare run of non-blanks. The lookahead keeps a bare value from starting with a quote, so an
    // unclosed quote fails.
    static const QString one
        = QStringLiteral("([\\p{L}\\p{N}_-]+)=(\"[^\"]*\"|'[^']*'|(?![\"'])\\S*)");
    // The whole text must be one or more attributes, each followed by blanks or the end. An empty
    // text or a stray word therefore gives `nullopt`.
    static const QRegularExpression list(u"^\\s*(?:" + one + u"(?:\\s+|$))+$",
                                         QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression attribute(one, QRegularExpression::UseUnicodePropertiesOption);
    if (!list.match(text).hasMatch())
        return std::nullopt;
    QString label;
    // Every label attribute is read and later ones overwrite earlier ones, so the last label wins.
    // A valid list without a label returns an empty string, not `nullopt`.
    for (auto it = attribute.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        if (match.captured(1).compare(u"label", Qt::CaseInsensitive) != 0)
            continue;
        QString value = match.captured(2);
        // Strips the surrounding quotes: `label="Verse 1" x=2` yields "Verse 1".
        if (value.startsWith(u'"') || value.startsWith(u'\''))
            value = value.mid(1, value.size() - 2);
        label = value.trimmed();
    }
    return label;
}

// The section label of a line, or none.
inline std::optional<QString> sectionLabelOf(const QString &line)
{
    const auto match = sectionLabel().match(line);
    if (!match.hasMatch())
        return std::nullopt;
    const QString content = match.captured(1).trimmed();
    // Content that reads as a chord, a starred annotation, a mark or a chord list is not a label,
    // so "[Am]" or "[G D]" alone on a line stays a lyric line.
    if (readsAsChordName(content) || (content.startsWith(u'*') && content.size() >= 2)
        || isBracketMark(content) || !chordNamesInBracket(content).isEmpty())
        return std::nullopt;
    return content;
}

inline SongLine parseLine(QString line)
{
    // A run of backslashes before a "#" that opens the line is halved.
    static const QRegularExpression escapedHash(QStringLiteral("^(\\\\+)#"));
    const auto hash = escapedHash.match(line);
    qsizetype i = 0;
    QString buffer;
    if (hash.hasMatch()) {
        // For three backslashes before the `#`, one backslash is kept (3 / 2). Then `i` jumps past
        // all three so the `#` is copied as ordinary text.
        buffer = QString(hash.capturedLength(1) / 2, u'\\');
        i = hash.capturedLength(1);
    }
    QList<LineFragment> fragments;
    std::optional<Chord> chord;
    std::optional<QString> annotation;
    // A fragment pairs the pending chord or annotation with the text typed after it. The lambda
    // emits nothing when all three are empty and resets all three after emitting.
    const auto emitFragment = [&] {
        if (buffer.isEmpty() && !chord && !annotation)
            return;
        fragments.append(LineFragment(chord, annotation, buffer));
        buffer.clear();
        chord.reset();
        annotation.reset();
    };
    qsizetype runStart = i; // where the current run of ordinary characters began
    while (i < line.size()) {
        const QChar c = line[i];
        if (c != u'[') {
            buffer += c;
            ++i;
            continue;
        }
        // The backslashes of this run right before the bracket: half of them stay.
        qsizetype backslashes = 0;
        // Counts back only to `runStart`, so backslashes already consumed by the hash prefix or an
        // earlier bracket are not counted again.
        while (i - backslashes > runStart && line[i - backslashes - 1] == u'\\')
            ++backslashes;
        // Removes the larger half. Three backslashes lose two and keep one, and the odd count
        // leaves the bracket literal. Two lose one and keep one, and the bracket opens.
        buffer.chop(backslashes - backslashes / 2);
        const qsizetype close = line.indexOf(u']', i + 1);
        // An escaped bracket or one with no closing `]` stays literal. Moving `runStart` past it
        // stops its backslashes from being reused.
        if (backslashes % 2 == 1 || close < 0) {
            buffer += c;
            ++i;
            runStart = i;
            continue;
        }
        // Content is trimmed, so "[]" and "[ ]" are dropped without closing the current fragment.
        const QString content = line.mid(i + 1, close - i - 1).trimmed();
        i = close + 1;
        runStart = i;
        if (content.isEmpty())
            continue;
        // The tests run in a fixed order: single chord, then parenthesised annotation, then
        // starred annotation, then chord list, else plain annotation. Each branch first emits the
        // previous fragment so it keeps its own text.
        if (const auto parsed = Chord::tryParse(content)) {
            emitFragment();
            chord = parsed;
        } else if (content.startsWith(u'(') && content.endsWith(u')')) {
            emitFragment();
            annotation = content;
        } else if (content.startsWith(u'*') && content.size() >= 2) {
            emitFragment();
            annotation = content.mid(1);
        } else if (const QStringList names = chordNamesInBracket(content); !names.isEmpty()) {
            // Every name but the last closes with empty text: "[G D]home" gives G with no text and
            // D carrying "home".
            for (const QString &name : names) {
                emitFragment();
                chord = Chord::tryParse(name);
            }
        } else {
            emitFragment();
            annotation = content;
        }
    }
    // Emits the trailing text, or a bracket that ended the line.
    emitFragment();
    return SongLine::lyricLine(fragments);
}

inline Song parse(QString text)
{
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // CRLF is replaced before lone CR so one line break never becomes two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    const QStringList lines = text.split(u'\n');

    // Splits a meta value at its first blank run: "artist X" gives ("artist", "X").
    static const QRegularExpression meta(QStringLiteral(R"(^(\S+)\s+(.+)$)"),
                                         QRegularExpression::UseUnicodePropertiesOption);

    std::optional<QString> label;
    QList<SongLine> current;
    QList<SongSection> sections;
    SongMetadata metadata;
    QStringList other;
    QStringList tags;

    // Blank lines are trimmed from both ends. A set label with no lines still produces an empty
    // section.
    const auto flush = [&] {
        while (!current.isEmpty() && current.front().isBlank())
            current.removeFirst();
        while (!current.isEmpty() && current.back().isBlank())
            current.removeLast();
        if (!current.isEmpty() || label)
            sections.append(SongSection(label, current));
        current.clear();
        label.reset();
    };

    for (const QString &line : lines) {
        // Tested before trimming, so only a `#` in the first column skips the line. Escaped forms
        // such as "\#" reach `parseLine`.
        if (line.startsWith(u'#'))
            continue;
        const QString trimmed = line.trimmed();
        const auto directiveMatch = directive().match(trimmed);
        if (directiveMatch.hasMatch()) {
            // Compares against `written` each time, not the growing `name`, so aliases don't chain
            // and the last matching entry wins.
            const QString written = directiveMatch.captured(1).trimmed().toLower();
            QString name = written;
            for (const auto &[from, to] : directiveAliases()) {
                if (written == from)
                    name = to;
            }
            QString value = directiveMatch.captured(2).trimmed();
            // Section attributes after the name or as the value.
            std::optional<QString> attributeLabel;
            static const QRegularExpression firstWord(
                QStringLiteral("^(\\S+)\\s"), QRegularExpression::UseUnicodePropertiesOption);
            const QString writtenName = directiveMatch.captured(1).trimmed();
            // Matches only when a blank follows the first word inside the name, as in
            // `{start_of_verse label="V"}` or `{title My Song}`.
            if (const auto word = firstWord.match(writtenName); word.hasMatch()) {
                QString aliased = word.captured(1).toLower();
                for (const auto &[from, to] : directiveAliases()) {
                    if (aliased == from)
                        aliased = to;
                }
                if (aliased.startsWith(QStringLiteral("start_of_"))
                    || aliased.startsWith(QStringLiteral("end_of_"))) {
                    // The remainder of the name, plus ":" and the value when present, is tried as
                    // an attribute list. For `{start_of_verse label="Intro"}` this yields "Intro".
                    QString attributes = writtenName.mid(word.capturedLength(1));
                    if (directiveMatch.capturedStart(2) >= 0)
                        attributes += u':' + directiveMatch.captured(2);
                    attributeLabel = labelAttribute(attributes);
                    if (attributeLabel) {
                        name = aliased;
                        value.clear();
                    }
                }
                // The value may follow the name after a blank: {title My Song}.
                static const QStringList afterBlank = keptMetadataNames()
                    + QStringList { QStringLiteral("tag"),
                                    QStringLiteral("meta"),
                                    QStringLiteral("comment"),
                                    QStringLiteral("comment_italic"),
                                    QStringLiteral("comment_box"),
                                    QStringLiteral("chorus"),
                                    QStringLiteral("guitar_comment"),
                                    QStringLiteral("image") };
                if (!attributeLabel
                    && (aliased.startsWith(QStringLiteral("start_of_"))
                        || aliased.startsWith(QStringLiteral("end_of_"))
                        || afterBlank.contains(aliased))) {
                    name = aliased;
                    // As written up to the colon: blanks before it stay inside the value.
                    const QString rawName = directiveMatch.captured(1);
                    // `indexOf` finds where the trimmed name sits in the raw capture, so leading
                    // blanks are skipped. `{title My Song}` gives name "title" and value "My
                    // Song".
                    value = rawName.mid(rawName.indexOf(writtenName) + word.capturedLength(1));
                    if (directiveMatch.capturedStart(2) >= 0)
                        value += u':' + directiveMatch.captured(2);
                    value = value.trimmed();
                }
            } else if (name.startsWith(QStringLiteral("start_of_"))) {
                attributeLabel = labelAttribute(value);
                if (attributeLabel)
                    value.clear();
            }
            if (name.startsWith(QStringLiteral("start_of_"))) {
                flush();
                // Priority is a non-empty attribute label, then the value, then the capitalised
                // suffix. An attribute list without a label has already cleared the value, so it
                // falls to the suffix.
                if (attributeLabel && !attributeLabel->isEmpty()) {
                    label = attributeLabel;
                } else if (value.isEmpty()) {
                    // Skips the nine characters of "start_of_": "start_of_verse" gives "Verse",
                    // and a bare "start_of_" gives an empty label.
                    const QString rest = name.mid(9);
                    label = rest.isEmpty() ? QString() : rest.left(1).toUpper() + rest.mid(1);
                } else {
                    label = value;
                }
            } else if (name.startsWith(QStringLiteral("end_of_"))) {
                flush();
            } else if (name == QStringLiteral("chorus")) {
                // A chorus recall closes the open section and adds its own line-less section,
                // labelled by the value if any.
                flush();
                sections.append(
                    SongSection(value.isEmpty() ? std::nullopt : std::optional<QString>(value), {},
                                SectionKind::chorusRecall));
            } else if (name == QStringLiteral("tag")) {
                if (!value.isEmpty())
                    tags << value;
            } else if (name == QStringLiteral("comment") || name == QStringLiteral("comment_italic")
                       || name == QStringLiteral("comment_box")
                       || name == QStringLiteral("guitar_comment")) {
                // `guitar_comment` gets the box style because the conditional singles out only
                // `comment` and `comment_italic`. Empty comments are dropped.
                if (!value.isEmpty())
                    current << SongLine::commentLine(
                        value,
                        name == QStringLiteral("comment")              ? CommentStyle::plain
                            : name == QStringLiteral("comment_italic") ? CommentStyle::italic
                                                                       : CommentStyle::box);
            } else if (const auto metaMatch = meta.match(value); name == QStringLiteral("meta")
                       && metaMatch.hasMatch() && metaMatch.captured(1) == QStringLiteral("tag")) {
                tags << metaMatch.captured(2).trimmed();
            } else if (name == QStringLiteral("meta") && metaMatch.hasMatch()
                       && keptMetadataNames().contains(metaMatch.captured(1).toLower())) {
                // {meta: artist X} is {artist: X}.
                const QString keptName = metaMatch.captured(1).toLower();
                // An existing key is updated in place and keeps its first position, so a repeated
                // key ends with its last value.
                bool found = false;
                for (auto &entry : metadata) {
                    if (entry.first == keptName) {
                        entry.second = metaMatch.captured(2).trimmed();
                        found = true;
                    }
                }
                if (!found)
                    metadata.append({ keptName, metaMatch.captured(2).trimmed() });
            } else if (keptMetadataNames().contains(name)) {
                bool found = false;
                for (auto &entry : metadata) {
                    if (entry.first == name) {
                        entry.second = value;
                        found = true;
                    }
                }
                if (!found)
                    metadata.append({ name, value });
            } else if (written.startsWith(QStringLiteral("x_"))) {
                // dropped
            } else {
                // Unrecognised directives are kept as their whole trimmed line.
                other << trimmed;
            }
            continue;
        }
        // Checked only after directives. A label line closes the open section and starts a new
        // labelled one.
        if (const auto content = sectionLabelOf(line)) {
            flush();
            label = content;
            continue;
        }
        // Blankness is judged on the trimmed line, but `parseLine` gets the untrimmed line so its
        // leading spaces stay text.
        if (trimmed.isEmpty())
            current << SongLine::blank();
        else
            current << parseLine(line);
    }
    flush();
    return Song(metadata, sections, other, tags);
}

} // namespace mirl::reference
