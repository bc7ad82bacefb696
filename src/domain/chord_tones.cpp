/*
 * Turns a chord quality as sheets write it into the semitones above its root. plainQuality first
 * strips positions, marks and blanks and folds the many spellings into one form. readOpening then
 * takes at most one triad word at the start, and readWords reads the rest word by word, noting
 * each in a Reading and failing on a word it does not know. chordTones builds the intervals from
 * that Reading in a fixed order: third, fifth, sixth, seventh, ninth, eleventh, thirteenth, then
 * added and altered tones. It ends by sorting them and dropping duplicates.
 */
#include "domain/chord_tones.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace mirl {

QString plainQuality(QStringView quality)
{
    // A position in roman numerals, "(III)", says where to play the chord, not what it is.
    static const QRegularExpression position(u"\\((?:X|XI|XII|I{1,3}|IV|V|VI{1,3}|IX)\\)"_s);
    QString marked = quality.toString();
    // The position goes before the parentheses are dropped below; otherwise its numerals would
    // stay behind as letters no reader accepts.
    marked.remove(position);
    QString q;
    q.reserve(marked.size());
    for (QChar c : std::as_const(marked)) {
        // Marks sheets put on a chord to point to a note or a variant: F*, D', D†.
        static constexpr char16_t marks[]
            = { u'(', u')', u'*', u'\'', u'\u2019', u'\u2020', u'\u2021', u'"', u'~' };
        if (c.isSpace() || std::find(std::begin(marks), std::end(marks), c) != std::end(marks))
            continue;
        q.append(c);
    }
    q.replace(u"\u266D"_s, u"b"_s).replace(u"\u266F"_s, u"#"_s);
    q.replace(u"\u00F8"_s, u"m7b5"_s)
        .replace(u"\u00B0"_s, u"dim"_s)
        .replace(u"\u0394"_s, u"maj7"_s)
        .replace(u"\u2206"_s, u"maj7"_s);
    // Case is folded here because the readers match only these lower-case words; "Min" and "min"
    // both become the "m" that readOpening looks for.
    q.replace(u"Maj"_s, u"maj"_s).replace(u"MAJ"_s, u"maj"_s).replace(u"Min"_s, u"m"_s);
    q.replace(u"min"_s, u"m"_s).replace(u"Sus"_s, u"sus"_s).replace(u"Add"_s, u"add"_s);
    // Starts at 1 so that a leading "-" or "+" stays a triad word (minor, augmented) for
    // readOpening: "-7" stays a minor seventh, while "7-9" becomes "7b9" and "m7-5" becomes
    // "m7b5".
    for (qsizetype i = 1; i + 1 < q.size(); ++i) {
        if (!q.at(i + 1).isDigit())
            continue;
        if (q.at(i) == u'-')
            q[i] = u'b';
        else if (q.at(i) == u'+')
            q[i] = u'#';
    }
    return q;
}

namespace {

// What a quality says, gathered word by word.
struct Reading
{
    bool minor = false;
    bool diminished = false;
    bool augmented = false;
    bool majorSeventh = false;
    bool power = false;
    int suspended = 0; // 2 or 4
    int extension = 0; // 7, 9, 11 or 13
    bool sixth = false;
    QList<int> added; // semitones above the root
    QList<int> altered; // alterations of the fifth, ninth, eleventh and thirteenth
    bool omitThird = false;
    bool omitFifth = false;
    // Set by "alt"; chordTones then lists the raised fifth among the tones a voicing may leave
    // out.
    bool alt = false;
};

// Advances i past `word` only when the text at i starts with it, so a failed try leaves the
// position for the next word to test.
bool consume(QStringView q, qsizetype &i, QStringView word)
{
    if (!q.sliced(i).startsWith(word))
        return false;
    i += word.size();
    return true;
}

// Reads at most two digits, so "69" is one number and "713" reads 71. Gives -1 when no digit is at
// i; each caller rejects that, except sus, which takes it as 4.
int readNumber(QStringView q, qsizetype &i)
{
    int value = 0;
    int digits = 0;
    while (i < q.size() && q[i].isDigit() && digits < 2) {
        value = value * 10 + q[i].digitValue();
        ++i;
        ++digits;
    }
    return digits == 0 ? -1 : value;
}

// Reads at most one triad word at the start and never fails; an unknown opening is left to
// readWords. Order matters: the minor-major words come before "maj", and "maj" before "m", so
// "mmaj7" is not read as plain minor and "maj7" is not read as minor at all.
bool readOpening(QStringView q, qsizetype &i, Reading &r)
{
    const auto digitFollows = [&](qsizetype at) { return at < q.size() && q[at].isDigit(); };
    if (consume(q, i, u"m/maj") || consume(q, i, u"m/M") || consume(q, i, u"mmaj")
        || consume(q, i, u"mM")) {
        r.minor = r.majorSeventh = true;
        // With no number after it ("mM", "m/maj") the seventh is implied; with one ("mmaj9"),
        // readWords sets the extension.
        if (!digitFollows(i))
            r.extension = 7;
        return true;
    }
    // The increments inside the test advance past "ma", "M" or "j" only after the earlier tests
    // have held; their values are never zero, so they keep the test true.
    if (consume(q, i, u"maj") || (q.sliced(i).startsWith(u"ma") && digitFollows(i + 2) && (i += 2))
        || (q.sliced(i).startsWith(u"M") && digitFollows(i + 1) && ++i)
        || (q.sliced(i).startsWith(u"j") && digitFollows(i + 1) && ++i)) {
        // The major seventh applies only when a number follows: "maj" alone is the plain triad,
        // "maj9" a major ninth.
        r.majorSeventh = digitFollows(i);
        return true;
    }
    if (q.sliced(i) == u"M") {
        ++i;
        return true;
    }
    // "o" counts as diminished only at the end or before a digit, so words beginning with "o",
    // such as "omit", are left for readWords.
    if (consume(q, i, u"dim")
        || (q.sliced(i).startsWith(u"o") && (i + 1 == q.size() || digitFollows(i + 1)) && ++i)) {
        r.diminished = true;
        return true;
    }
    if (consume(q, i, u"aug") || consume(q, i, u"+")) {
        r.augmented = true;
        return true;
    }
    if (consume(q, i, u"m") || consume(q, i, u"-")) {
        r.minor = true;
        return true;
    }
    return true;
}

// Semitones of an alteration's degree: b5 6, #5 8, b9 13, #9 15, #11 18, b13 20.
std::optional<int> alteration(QChar sign, int degree)
{
    const int step = sign == u'#' ? 1 : -1;
    // 2 and 9, 4 and 11, 6 and 13 name the same degree, and each lands above the octave.
    switch (degree) {
    case 4:
    case 11:
        return 17 + step;
    case 5:
        return 7 + step;
    case 6:
    case 13:
        return 21 + step;
    case 9:
    case 2:
        return 14 + step;
    default:
        return std::nullopt;
    }
}

// Added tones go above the octave whatever number names them, so "add2" and "add9" both give 14.
std::optional<int> addedTone(int degree)
{
    switch (degree) {
    case 2:
    case 9:
        return 14;
    case 4:
    case 11:
        return 17;
    case 6:
    case 13:
        return 21;
    default:
        return std::nullopt;
    }
}

// Reads every word after the opening, in any order, and fails on the first one it cannot read. The
// extension keeps the largest number seen.
bool readWords(QStringView q, qsizetype i, Reading &r)
{
    while (i < q.size()) {
        if (consume(q, i, u"sus")) {
            const int n = readNumber(q, i);
            // A bare "sus" (n is -1) is sus4.
            if (n != 2 && n != 4 && n != -1)
                return false;
            r.suspended = n == 2 ? 2 : 4;
            continue;
        }
        if (consume(q, i, u"add")) {
            const auto tone = addedTone(readNumber(q, i));
            if (!tone)
                return false;
            r.added.append(*tone);
            continue;
        }
        if (consume(q, i, u"omit") || consume(q, i, u"no")) {
            const int n = readNumber(q, i);
            if (n == 3)
                r.omitThird = true;
            else if (n == 5)
                r.omitFifth = true;
            else
                return false;
            continue;
        }
        if (consume(q, i, u"alt")) {
            r.extension = std::max(r.extension, 7);
            r.altered.append({ 8, 15 }); // played as a seventh with a raised ninth and fifth
            r.alt = true;
            continue;
        }
        if (consume(q, i, u"aug")) {
            // A bare "aug" raises the fifth; "aug7" also makes it a seventh chord, and "9aug"
            // keeps its ninth.
            const int n = i < q.size() && q[i].isDigit() ? readNumber(q, i) : 5;
            if (n != 5 && n != 7)
                return false;
            r.augmented = true;
            if (n == 7)
                r.extension = std::max(r.extension, 7);
            continue;
        }
        if (consume(q, i, u"maj") || consume(q, i, u"M")) {
            r.majorSeventh = true;
            continue;
        }
        if (consume(q, i, u"dom"))
            continue;
        const QChar c = q[i];
        if (c == u'b' || c == u'#') {
            ++i;
            const auto tone = alteration(c, readNumber(q, i));
            if (!tone)
                return false;
            r.altered.append(*tone);
            continue;
        }
        // Only a final "+" reaches here, because plainQuality has already turned a "+" before a
        // digit into "#".
        if (c == u'+' && i + 1 == q.size()) { // "7+": the raised fifth
            r.augmented = true;
            ++i;
            continue;
        }
        if (c == u'/' && q.sliced(i).startsWith(u"/9")) {
            i += 2;
            r.added.append(14);
            continue;
        }
        if (c.isDigit()) {
            const int n = readNumber(q, i);
            switch (n) {
            case 5:
                r.power = true;
                break;
            case 6:
                r.sixth = true;
                break;
            case 69:
                r.sixth = true;
                r.added.append(14);
                break;
            case 7:
            case 9:
            case 11:
            case 13:
                r.extension = std::max(r.extension, n);
                break;
            // After a minor word, 2 is an added ninth ("m2" gives 0 3 7 14); after anything else
            // it is a suspended second.
            case 2:
                if (r.minor)
                    r.added.append(14);
                else
                    r.suspended = 2;
                break;
            case 4:
                r.suspended = 4;
                break;
            default:
                return false;
            }
            continue;
        }
        return false;
    }
    return true;
}

} // namespace

std::optional<ChordTones> chordTones(QStringView quality)
{
    // Example "m7b5": readOpening takes "m", and readWords reads 7 and b5 (altered 6). The b5
    // replaces the fifth, so the result is 0 3 6 10 with no optional tone.
    const QString q = plainQuality(quality);
    Reading r;
    qsizetype i = 0;
    if (!readOpening(q, i, r) || !readWords(q, i, r))
        return std::nullopt;
    // A 5 with nothing else is the power chord; "5aug" or "5" among other words names the fifth.
    if (r.power && (r.minor || r.extension || r.sixth || r.suspended || r.majorSeventh))
        r.power = false;
    if (r.power && !r.augmented && r.altered.isEmpty() && r.added.isEmpty())
        return ChordTones { { 0, 7 }, {} };

    QList<int> tones { 0 };
    QList<int> optional;
    if (!r.omitThird) {
        if (r.suspended)
            tones.append(r.suspended == 2 ? 2 : 5);
        else
            tones.append(r.minor || r.diminished ? 3 : 4);
    }
    // An altered fifth (b5 or #5, written or from alt) overrides the one the triad word gives.
    // Only an unaltered fifth is marked optional.
    int fifth = r.diminished ? 6 : r.augmented ? 8 : 7;
    for (int altered : std::as_const(r.altered))
        if (altered == 6 || altered == 8)
            fifth = altered;
    if (!r.omitFifth) {
        tones.append(fifth);
        if (fifth == 7)
            optional.append(7);
    }
    if (r.sixth)
        tones.append(9);
    // "dim7" takes the doubly lowered seventh, nine semitones; a diminished chord with a 9 or
    // higher takes the minor seventh, 10.
    if (r.extension >= 7) {
        if (r.majorSeventh)
            tones.append(11);
        else if (r.diminished && r.extension == 7)
            tones.append(9);
        else
            tones.append(10);
    } else if (r.majorSeventh && !r.sixth) {
        return std::nullopt; // "maj" with a number that is no seventh
    }
    // A b9 or #9 stands in for the natural ninth, as a #11 or b13 stands in for the eleventh or
    // thirteenth below; the altered tones themselves are appended further down.
    const bool alteredNinth = r.altered.contains(13) || r.altered.contains(15);
    if (r.extension >= 9 && !alteredNinth) {
        tones.append(14);
        // A 13 adds the ninth and thirteenth but no eleventh: "13" gives 0 4 7 10 14 21, with 7
        // and 14 optional.
        if (r.extension > 9)
            optional.append(14);
    }
    if (r.extension == 11 && !r.altered.contains(18))
        tones.append(17);
    if (r.extension == 13 && !r.altered.contains(20))
        tones.append(21);
    for (int tone : std::as_const(r.added))
        tones.append(tone);
    for (int tone : std::as_const(r.altered))
        if (tone != 6 && tone != 8)
            tones.append(tone);
    if (r.alt)
        optional.append(8); // the raised ninth alone already alters the dominant
    // Sorting and dropping duplicates gives the ascending list ChordTones promises; a tone can
    // come twice, as in "9add9".
    std::sort(tones.begin(), tones.end());
    tones.erase(std::unique(tones.begin(), tones.end()), tones.end());
    return ChordTones { tones, optional };
}

} // namespace mirl
