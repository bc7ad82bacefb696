#pragma once

// The line-level syntax of ChordPro shared by the parser, the source transposer
// and the editor's highlighting. The recognisers are hand-written
// scanners equivalent to the documented patterns (tests compare them with the patterns); they
// allocate nothing and return views into the text they are given.

#include "domain/song.h"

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

// The section label of a line, trimmed, when the line matches `_sectionLabel` and its
// content is not a strict chord name; none for every other line (chord lines included).
// The parser and the source transposer decide label lines by this one rule.
std::optional<QStringView> sectionLabelOfLine(QStringView line);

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
        metadata, // `name` is one of the twelve kept names, `text` the value (maybe empty)
        dropped, // an "x_" name, or an empty tag or comment
        other, // kept verbatim among the song's other directives
    };
    Kind kind;
    QString name; // trimmed, lower-cased, aliases resolved
    QString text;
    CommentStyle style = CommentStyle::plain;
};

DirectiveMeaning readDirective(const DirectiveParts &parts);

} // namespace mirl::chordpro
