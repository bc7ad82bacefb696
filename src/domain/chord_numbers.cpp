#include "domain/chord_numbers.h"

#include <QStringView>

#include <array>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// What the quality says about the triad, which decides the case of a numeral and the sign of
// a number.
enum class Triad { major, minor, diminished, halfDiminished, augmented };

struct QualityParts
{
    Triad triad = Triad::major;
    // What follows the part that names the triad: "7" of "m7", "7" of "dim7", "maj7" of "maj7";
    // the seventh a half-diminished chord always holds.
    QString rest;
};

bool opensWithDigitAfter(QStringView quality, qsizetype length)
{
    return quality.size() > length && quality[length].isDigit();
}

QualityParts partsOf(QStringView quality)
{
    // "ma7" and "ma9" are major sevenths and ninths, never minor chords.
    if (quality.startsWith(u"ma") && opensWithDigitAfter(quality, 2))
        return { Triad::major, quality.toString() };
    // A small o is the diminished sign typed without the degree sign: "o", "o7".
    if (quality == u"o" || (quality.startsWith(u"o") && opensWithDigitAfter(quality, 1)))
        return { Triad::diminished, quality.sliced(1).toString() };
    if (quality.startsWith(u"m7b5"))
        return { Triad::halfDiminished, u'7' + quality.sliced(4) };
    if (quality.startsWith(u"dim"))
        return { Triad::diminished, quality.sliced(3).toString() };
    if (quality.startsWith(u"aug"))
        return { Triad::augmented, quality.sliced(3).toString() };
    if (quality.startsWith(u"m") && !quality.startsWith(u"maj"))
        return { Triad::minor, quality.sliced(1).toString() };
    // "M" and "maj" alone name the major triad every number and numeral already means.
    if (quality == u"M" || quality == u"maj")
        return { Triad::major, {} };
    return { Triad::major, quality.toString() };
}

// The degree of a root `semitones` above the tonic, counted along the major scale. A root
// between two degrees is named the way it was written: with a sharp it is the lower degree
// raised (C# in C is "#1", F# "#4"), with a flat the upper one lowered ("b2", "b5"). Written
// with neither (or moved, so its spelling is not the author's), it is the upper one lowered,
// but a diminished chord a tritone above the tonic is the raised fourth that leads to the fifth.
QStringView degreeName(int semitones, Triad triad, char16_t writtenAccidental)
{
    static constexpr std::array<QStringView, 12> lowered
        = { u"1", u"b2", u"2", u"b3", u"3", u"4", u"b5", u"5", u"b6", u"6", u"b7", u"7" };
    static constexpr std::array<QStringView, 12> raised
        = { u"1", u"#1", u"2", u"#2", u"3", u"4", u"#4", u"5", u"#5", u"6", u"#6", u"7" };
    const auto index = static_cast<std::size_t>(semitones);
    if (writtenAccidental == u'#')
        return raised.at(index);
    if (writtenAccidental == u'b')
        return lowered.at(index);
    if (semitones == 6 && (triad == Triad::diminished || triad == Triad::halfDiminished))
        return u"#4";
    return lowered.at(index);
}

QString raisedDigits(QStringView text)
{
    static constexpr std::array<char16_t, 10> superscripts
        = { u'\u2070', u'\u00B9', u'\u00B2', u'\u00B3', u'\u2074',
            u'\u2075', u'\u2076', u'\u2077', u'\u2078', u'\u2079' };
    QString raised;
    raised.reserve(text.size());
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            raised.append(QChar(superscripts.at(static_cast<std::size_t>(c.unicode() - u'0'))));
        else
            raised.append(c);
    }
    return raised;
}

QStringView triadSign(Triad triad)
{
    switch (triad) {
    case Triad::major:
        return {};
    case Triad::minor:
        return u"m";
    case Triad::diminished:
        return u"\u00B0";
    case Triad::halfDiminished:
        return u"\u00F8";
    case Triad::augmented:
        return u"+";
    }
    return {};
}

QString numeral(QStringView degree, Triad triad)
{
    static constexpr std::array<QStringView, 7> upper
        = { u"I", u"II", u"III", u"IV", u"V", u"VI", u"VII" };
    const QStringView accidental = degree.chopped(1);
    const int step = degree.back().unicode() - u'1';
    QString name = upper.at(static_cast<std::size_t>(step)).toString();
    if (triad == Triad::minor || triad == Triad::diminished || triad == Triad::halfDiminished)
        name = name.toLower();
    return accidental + name;
}

int semitonesAbove(PitchClass tonic, PitchClass note)
{
    return PitchClass(note.value() - tonic.value()).value();
}

} // namespace

QString chordInNotation(const Chord &chord, PitchClass tonic, ChordNotation notation)
{
    if (notation == ChordNotation::letters)
        return chord.toString();
    const QualityParts parts = partsOf(chord.quality());
    const QStringView degree = degreeName(semitonesAbove(tonic, chord.root()), parts.triad,
                                          chord.writtenRoot().accidental);
    QString text;
    if (notation == ChordNotation::numbers) {
        text = degree + triadSign(parts.triad) + raisedDigits(parts.rest);
    } else {
        const QStringView sign
            = parts.triad == Triad::minor ? QStringView() : triadSign(parts.triad);
        text = numeral(degree, parts.triad) + sign + parts.rest;
    }
    if (const auto bass = chord.bass())
        text += u'/'
            + degreeName(semitonesAbove(tonic, *bass), Triad::major,
                         chord.writtenBass().accidental);
    return text;
}

std::optional<PitchClass> keyTonic(QStringView key)
{
    // "Am", "F#m", "Bb" name the key by its tonic chord; "A minor", "C major", "Eb Major" by
    // its tonic and mode.
    static const QStringList modes { u""_s,    u"m"_s,     u"min"_s,  u"minor"_s, u"M"_s,
                                     u"maj"_s, u"major"_s, u"moll"_s, u"dur"_s };
    const QStringView text = key.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const qsizetype noteLength = text.size() > 1
            && (text[1] == u'#' || text[1] == u'b' || text[1] == u'\u266F' || text[1] == u'\u266D')
        ? 2
        : 1;
    const std::optional<PitchClass> tonic = PitchClass::tryParse(text.first(noteLength));
    if (!tonic)
        return std::nullopt;
    const QString mode = text.sliced(noteLength).trimmed().toString();
    if (modes.contains(mode) || modes.contains(mode.toLower()))
        return tonic;
    if (const std::optional<Chord> tonicChord = Chord::tryParse(text))
        return tonicChord->root();
    return std::nullopt;
}

namespace {

std::optional<PitchClass> firstChordRoot(const Song &song)
{
    for (const SongSection &section : song.sections()) {
        for (const SongLine &line : section.lines()) {
            for (const LineFragment &fragment : line.fragments()) {
                if (fragment.chord())
                    return fragment.chord()->root();
            }
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<NumbersKey> numbersKeyOf(const Song &shown, int semitones)
{
    const std::optional<PitchClass> firstRoot = firstChordRoot(shown);
    if (!firstRoot)
        return std::nullopt;
    if (const std::optional<QString> key = shown.key()) {
        if (const std::optional<PitchClass> tonic = keyTonic(*key))
            return NumbersKey { tonic->shift(semitones), false };
    }
    return NumbersKey { *firstRoot, true };
}

} // namespace mirl
