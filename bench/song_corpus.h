#pragma once

// A deterministic corpus of typical songs for benchmarks (and for tests that want
// real-looking sheets): each song is about 3 KB of ChordPro with metadata, verses, choruses,
// chord-only lines, comments and a tab block. The same song is also available as a plain
// chords-over-lyrics text sheet with the same lyrics and chords, so the ChordPro and the
// plain-text readers can be compared on comparable input.
//
// The generator uses its own small random-number generator, so a given (index, seed) gives
// the same text on every platform and compiler.

#include <QList>
#include <QString>

#include <cstdint>

namespace mirl::bench {

// Song number `index` of the corpus with the given seed, as ChordPro.
QString chordProSong(int index, std::uint64_t seed = 1);

// The same song as a plain chords-over-lyrics text sheet (title and artist lines, headings
// such as "Chorus:", chord rows set above their lyric lines, the tab block).
QString plainTextSong(int index, std::uint64_t seed = 1);

// Songs 0 .. count-1.
QList<QString> chordProCorpus(int count, std::uint64_t seed = 1);
QList<QString> plainTextCorpus(int count, std::uint64_t seed = 1);

// The size of the texts as UTF-8 files, for bytes-per-second figures.
std::int64_t utf8Bytes(const QList<QString> &texts);

} // namespace mirl::bench
