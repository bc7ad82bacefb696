#pragma once

// The line-level syntax of ChordPro shared by the parser, the source transposer
// and the editor's highlighting. The recognisers are hand-written
// scanners equivalent to the documented patterns (tests compare them with the patterns); they
// allocate nothing and return views into the text they are given.

#include "domain/chord.h"
#include "domain/song.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace mirl::chordpro {

// The groups of `_directive`, "^\{([^:}]+)(?::(.*))?\}$", matched against a trimmed line.
struct DirectiveParts
{
    QStringView name; // group 1 as written: no colon, no "}", not empty
    std::optional<QStringView>
        value; // group 2 as written, after the first colon; none without a colon
};

// Matches `_directive` against `trimmedLine` (the caller trims the line).
std::optional<DirectiveParts> matchDirective(QStringView trimmedLine) noexcept;

// Matches `_sectionLabel`, "^\s*\[([^\]]+)\]\s*$", against an untrimmed line; gives
// group 1, the bracket's content as written (not trimmed).
std::optional<QStringView> matchSectionLabel(QStringView line) noexcept;

// True when `label` (already trimmed) is a chord whose canonical quality is strict
// (Chord::isStrictQuality): such a bracketed name alone on a line is a chord line.
bool isStrictChordName(QStringView label);

// True when `name` (already trimmed) reads as a chord when it stands alone in brackets: a
// chord whose canonical quality is strict or common (Chord::isCommonQuality), so F#7sus2
// and Am(maj7) are chords while Chorus and Bridge are not.
bool readsAsChordName(QStringView name);

// The chords of a bracket that holds several of them separated by blanks ("G D Em C"), as
// views into `content`; empty unless there are at least two and every one reads as a chord
// name. Such a bracket is a row of chords.
QList<QStringView> chordNamesInBracket(QStringView content);

// The note of a bass-only mark, "/C" (surrounding white space ignored).
std::optional<PitchClass> bassOnlyNote(QStringView content);

// A bracketed mark that is no chord but stands for something the player does: no chord
// (N.C., NC), a strum or bar mark (x, |, /, //, %), a bass-only note (/C), or a chord name
// written in lower case (am, f#m). Such a bracket alone on a line is no section label.
bool isBracketMark(QStringView content);

// The section label of a line, trimmed, when the line matches `_sectionLabel` and its
// content reads as none of: a chord name, a row of chords, an annotation ("*Softly") or a
// mark; none for every other line (chord and annotation lines included). The parser and
// the source transposer decide label lines by this one rule.
std::optional<QStringView> sectionLabelOfLine(QStringView line);

// A line of the format's own comments, "# ...", which is not part of the song.
inline bool isFormatComment(QStringView line) noexcept
{
    return !line.isEmpty() && line.front() == u'#';
}

// The number of backslashes directly before `pos`, not looking before `from`. In a lyric
// line a run of backslashes right before a "[" (or before a "#" that opens the line) stands
// for half as many backslashes, and an odd one left over makes that "[" or "#" an ordinary
// character: "\[" is a literal bracket.
qsizetype backslashesBefore(QStringView line, qsizetype pos, qsizetype from = 0) noexcept;

// A directive name as the parser reads it: trimmed, lower-cased, then mapped through the
// alias table (t → title, soc → start_of_chorus, ...).
QString canonicalDirectiveName(QStringView writtenName);

// What a directive line asks of a reader, by the rules the ChordPro parser and the plain-text
// converter share (the parser alone reads a `meta` directive's tag first).
struct DirectiveMeaning
{
    enum class Kind {
        startSection, // `text` is the label: the value, or the rest of the name capitalised
        endSection,
        tag, // `text`: a value that is not empty
        comment, // `text`: a value that is not empty, shown in `style`
        metadata, // `name` is one of the kept names, `text` the value (maybe empty)
        dropped, // an "x_" name, or an empty tag or comment
        other, // kept verbatim among the song's other directives
        chorusRecall, // {chorus}: the last chorus again; `text` an optional label
        sectionBreak, // {new_page}, {column_break}: `sectionKind` says which
    };
    Kind kind;
    QString name; // trimmed, lower-cased, aliases resolved, without its selector
    QString text;
    CommentStyle style = CommentStyle::plain;
    SectionKind sectionKind = SectionKind::plain; // of a section start
    QString selector; // "piano" of {start_of_chorus-piano}; empty for everyone
};

DirectiveMeaning readDirective(const DirectiveParts &parts);

} // namespace mirl::chordpro
