#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace mirl {

// How a pitch class is written. It never changes a pitch.
enum class Accidental { sharp, flat };

// One of the twelve pitch classes, C = 0 rising by semitone. The value is always in 0..11.
class PitchClass
{
public:
    constexpr explicit PitchClass(int value) noexcept : m_value(((value % 12) + 12) % 12) { }

    constexpr int value() const noexcept { return m_value; }

    // Looks the whole text up among the 21 note names (A to G alone, with "#" and with "b");
    // Unicode sharp and flat signs count as "#" and "b". No trimming, no case folding.
    static std::optional<PitchClass> tryParse(QStringView text);

    constexpr PitchClass shift(int semitones) const noexcept
    {
        return PitchClass(m_value + semitones % 12);
    }

    // The name from the sharp or the flat spelling table.
    QString name(Accidental prefer = Accidental::sharp) const;
    QString toString() const { return name(Accidental::sharp); }

    friend constexpr bool operator==(PitchClass, PitchClass) noexcept = default;

private:
    int m_value;
};

// An immutable chord symbol: root, canonical quality (held as text, never analysed) and an
// optional slash bass. Chord symbols are case-sensitive and use the letters A to G.
class Chord
{
public:
    Chord(PitchClass root, QString quality, std::optional<PitchClass> bass = std::nullopt)
        : m_root(root), m_quality(std::move(quality)), m_bass(bass)
    { }

    PitchClass root() const noexcept { return m_root; }
    const QString &quality() const noexcept { return m_quality; }
    std::optional<PitchClass> bass() const noexcept { return m_bass; }

    // Parses a chord symbol; surrounding white space is ignored. Gives none for anything that
    // is not a chord, never throws.
    static std::optional<Chord> tryParse(QStringView text);

    QString render(Accidental prefer = Accidental::sharp) const;
    QString toString() const { return render(); }

    Chord transpose(int semitones) const;

    // Transposes a label as written: the quality keeps the user's spelling (Cmin7 up two is
    // Dmin7), roots and bass are spelled by `accidental`. None when the label is not a chord.
    static std::optional<QString> transposeLabel(QStringView label, int semitones,
                                                 Accidental accidental);

    // True for the qualities of ordinary chord names (m, maj7, 7#9, sus4, add9, the empty
    // quality...). Decides whether a line holding one bracketed name is a chord line or a
    // section label.
    static bool isStrictQuality(QStringView quality);

    // True for the qualities chord sheets commonly write: any run of the words maj, ma (before
    // a digit), min, dim, aug, sus, add, omit, no and alt, of m and M, digits and the signs
    // # b + ° ø Δ ( ) / -, and position marks in roman numerals, "(II)". Wider than the strict
    // qualities (7sus4, m7(b5), maj7#11 pass), still narrow enough that words read as chords
    // (Chorus as C with "horus", Bridge as B with "ridge") fail.
    static bool isCommonQuality(QStringView quality);

    friend bool operator==(const Chord &, const Chord &) = default;

private:
    PitchClass m_root;
    QString m_quality;
    std::optional<PitchClass> m_bass;
};

// The spelling a song prefers, from its key as stored: an absent or empty key, or one that
// does not start with a note letter, prefers sharps; a key whose root has a "b", or a plain
// F, prefers flats.
bool keyPrefersFlats(const std::optional<QString> &key);

} // namespace mirl
