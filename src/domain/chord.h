#pragma once

#include <QString>
#include <QStringView>

#include <array>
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

// A note name as its author wrote it: a letter A to G and "#", "b" or no accidental. A name
// that is not known (a chord built rather than read) has no letter.
struct NoteName
{
    char16_t letter = 0;
    char16_t accidental = 0;

    bool isKnown() const noexcept { return letter != 0; }
    std::optional<PitchClass> pitchClass() const;
    QString toString() const;

    friend bool operator==(const NoteName &, const NoteName &) = default;
};

// How each of the twelve pitch classes is written: the sharp or the flat table, or names
// chosen one by one (as a sheet writes them).
class NoteSpelling
{
public:
    // The sharp or the flat names; converts implicitly, so an accidental serves as a spelling.
    NoteSpelling(Accidental accidental = Accidental::sharp);

    const QString &name(PitchClass pitch) const;
    void setName(PitchClass pitch, QString name);

private:
    std::array<QString, 12> m_names;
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

    // How a reader sees the chord: while it stands where its sheet wrote it, with the note
    // names its author wrote (Bb stays Bb, Cb stays Cb; the quality in its canonical form);
    // once moved, or when it was never read from text, rendered with `prefer`.
    QString display(Accidental prefer) const;

    // The root and bass as written; not known for a built or moved chord (and no bass name
    // without a bass).
    NoteName writtenRoot() const noexcept { return m_writtenRoot; }
    NoteName writtenBass() const noexcept { return m_writtenBass; }

    // Moving by a whole number of octaves keeps the written names; any other move drops them.
    Chord transpose(int semitones) const;

    // Transposes a label as written: the quality keeps the user's spelling (Cmin7 up two is
    // Dmin7), roots and bass are named by `spelling`. None when the label is not a chord.
    static std::optional<QString> transposeLabel(QStringView label, int semitones,
                                                 const NoteSpelling &spelling);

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

    // Root, quality and bass; how the notes were written does not count.
    friend bool operator==(const Chord &a, const Chord &b)
    {
        return a.m_root == b.m_root && a.m_quality == b.m_quality && a.m_bass == b.m_bass;
    }

private:
    PitchClass m_root;
    QString m_quality;
    std::optional<PitchClass> m_bass;
    NoteName m_writtenRoot;
    NoteName m_writtenBass;
};

// The spelling a song prefers, from its key as stored: an absent or empty key, or one that
// does not start with a note letter, prefers sharps; a key whose root has a "b", or a plain
// F, prefers flats.
bool keyPrefersFlats(const std::optional<QString> &key);

} // namespace mirl
