#include "domain/chord_spelling.h"

#include "domain/song.h"

#include <algorithm>
#include <array>
#include <map>
#include <vector>

namespace mirl {

namespace {

template<typename Visit> void forEachWrittenChord(const Song &song, Visit visit)
{
    for (const SongSection &section : song.sections()) {
        for (const SongLine &line : section.lines()) {
            for (const LineFragment &fragment : line.fragments()) {
                if (fragment.chord())
                    visit(*fragment.chord());
            }
        }
    }
}

std::optional<Chord> parsedKey(const Song &song)
{
    const std::optional<QString> key = song.key();
    if (!key)
        return std::nullopt;
    return Chord::tryParse(*key);
}

bool isMinor(const Chord &key)
{
    const QString &quality = key.quality();
    return quality.startsWith(u'm') && !quality.startsWith(u"maj");
}

// The major keys (by tonic) whose scales hold the most of the written chords' roots: the keys
// a sheet without a key directive is most likely in. A minor key shares its relative major's
// scale, so it is among them too. Empty for a sheet without chords.
std::vector<PitchClass> likelyKeys(const Song &song)
{
    std::array<int, 12> roots {};
    forEachWrittenChord(song, [&](const Chord &chord) { ++roots[chord.root().value()]; });
    static constexpr std::array<int, 7> majorScale = { 0, 2, 4, 5, 7, 9, 11 };
    std::array<int, 12> fits {};
    for (int tonic = 0; tonic < 12; ++tonic) {
        for (int step : majorScale)
            fits[tonic] += roots[(tonic + step) % 12];
    }
    const int best = *std::max_element(fits.begin(), fits.end());
    std::vector<PitchClass> keys;
    for (int tonic = 0; tonic < 12 && best > 0; ++tonic) {
        if (fits[tonic] == best)
            keys.push_back(PitchClass(tonic));
    }
    return keys;
}

// The signature of a sheet without a key moved `shapes` semitones: what the likely keys'
// signatures agree on (a key without accidentals says nothing); none when they disagree or
// say nothing.
std::optional<Accidental> likelySignature(const Song &song, int shapes)
{
    std::optional<Accidental> agreed;
    for (PitchClass tonic : likelyKeys(song)) {
        const std::optional<Accidental> signature
            = keySignatureSpelling(Chord(tonic.shift(shapes), QString()));
        if (!signature)
            continue;
        if (agreed && *agreed != *signature)
            return std::nullopt;
        agreed = signature;
    }
    return agreed;
}

} // namespace

Accidental writtenChordsSpelling(const Song &song)
{
    int flats = 0;
    int sharps = 0;
    const auto count = [&](const NoteName &name) {
        if (name.accidental == u'b')
            ++flats;
        else if (name.accidental == u'#')
            ++sharps;
    };
    forEachWrittenChord(song, [&](const Chord &chord) {
        count(chord.writtenRoot());
        count(chord.writtenBass());
    });
    return flats > sharps ? Accidental::flat : Accidental::sharp;
}

std::optional<Accidental> keySignatureSpelling(const Chord &key)
{
    // By the major key's tonic: the relative major of a minor key lies three semitones up.
    static constexpr std::array<int, 12> signature = {
        0, -1, +1, -1, +1, -1, 0, +1, -1, +1, -1, +1,
    };
    const int major = key.root().shift(isMinor(key) ? 3 : 0).value();
    switch (signature[major]) {
    case -1:
        return Accidental::flat;
    case +1:
        return Accidental::sharp;
    default:
        return std::nullopt;
    }
}

Accidental songSpelling(const Song &song)
{
    if (const std::optional<Chord> key = parsedKey(song)) {
        const NoteName root = key->writtenRoot();
        if (root.accidental == u'b')
            return Accidental::flat;
        if (root.accidental == u'#')
            return Accidental::sharp;
        if (root.letter == u'F')
            return Accidental::flat;
    }
    return writtenChordsSpelling(song);
}

Accidental playedSpelling(const Song &song, int shapes)
{
    if (shapes % 12 == 0)
        return songSpelling(song);
    const std::optional<Chord> key = parsedKey(song);
    const std::optional<Accidental> signature
        = key ? keySignatureSpelling(key->transpose(shapes)) : likelySignature(song, shapes);
    return signature.value_or(songSpelling(song));
}

NoteSpelling writtenNoteSpelling(const Song &song)
{
    NoteSpelling spelling(songSpelling(song));
    // How often each pitch class is written under each name.
    std::array<std::map<QString, int>, 12> counts;
    const auto count = [&](const NoteName &name) {
        if (const std::optional<PitchClass> pitch = name.pitchClass())
            ++counts[pitch->value()][name.toString()];
    };
    const auto countChord = [&](const Chord &chord) {
        count(chord.writtenRoot());
        count(chord.writtenBass());
    };
    if (const std::optional<Chord> key = parsedKey(song))
        countChord(*key);
    forEachWrittenChord(song, countChord);
    for (int value = 0; value < 12; ++value) {
        const PitchClass pitch(value);
        const QString fallback = spelling.name(pitch);
        QString best;
        int most = 0;
        for (const auto &[name, times] : counts[value]) {
            if (times > most || (times == most && name == fallback)) {
                best = name;
                most = times;
            }
        }
        if (most > 0)
            spelling.setName(pitch, best);
    }
    return spelling;
}

} // namespace mirl
