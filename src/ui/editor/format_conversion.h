#pragma once

// Turning the editor's text from one way of writing a song into the other: ChordPro (chords in
// brackets inside the words) and chords over lyrics (a row of chords above each line). A
// conversion is only offered when the result reads as the same song; otherwise the text stays
// as it is, because reading ChordPro as plain text (or the other way round) would turn every
// chord into words.

#include <QString>

#include <optional>

namespace mirl {

class Song;

namespace format_conversion {

// The text rewritten with a row of chords above each line that has chords: directives, blank
// lines and lines without chords stay as they are, a section label becomes a start-of-section
// directive. None when the plain-text reading of the result would not be the same song (chords
// too close together inside a word, a row of chords right above words, notes that a plain row
// cannot hold).
std::optional<QString> toChordsOverLyrics(const QString &chordPro);

// The plain sheet written as ChordPro, as it would be stored. None when it would not read back
// as the same song.
std::optional<QString> toChordPro(const QString &chordsOverLyrics);

// True when two parsed songs say the same: the same metadata, tags, directives, sections,
// comments, and per line the same chords at the same places in the same words. Runs of white
// space count as one blank and blanks at the ends of a line do not count.
bool readAlike(const Song &a, const Song &b);

} // namespace format_conversion
} // namespace mirl
