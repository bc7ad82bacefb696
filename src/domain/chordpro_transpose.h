#pragma once

#include "domain/chord.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace mirl {

// Rewrites a ChordPro source in place: every bracketed chord of a lyric or chord
// line and the value of a key directive move by `semitones`, the new roots and basses
// named by `spelling` (the sharp or flat table, or a sheet's own names), qualities kept as
// written. Every other character of the source
// (comments, labels, directives, annotations, CR characters) stays as it was. A multiple
// of 12 returns the source unchanged.
QString transposeChordPro(const QString &source, int semitones, const NoteSpelling &spelling);

namespace chordpro {

// The groups of `_keyDirective`, "^(\s*\{\s*key\s*:\s*)([^}]*?)(\s*\}\s*)$" (case-insensitive),
// matched against a whole line: group 2 is [valueBegin, valueEnd); group 1 is what comes
// before it and group 3 what follows it.
struct KeyDirectiveParts
{
    qsizetype valueBegin;
    qsizetype valueEnd;
};

// The letters of "key" match in either ASCII case.
std::optional<KeyDirectiveParts> matchKeyDirective(QStringView line) noexcept;

} // namespace chordpro

} // namespace mirl
