#include "domain/chord.h"

#include "domain/pattern_text.h"

#include <QStringBuilder>

#include <algorithm>
#include <array>

namespace mirl {

namespace {

// Pitch-class value of a note letter A to G, or -1.
int letterValue(char16_t c) noexcept
{
    switch (c) {
    case u'C':
        return 0;
    case u'D':
        return 2;
    case u'E':
        return 4;
    case u'F':
        return 5;
    case u'G':
        return 7;
    case u'A':
        return 9;
    case u'B':
        return 11;
    default:
        return -1;
    }
}

bool isAccidental(QChar c) noexcept
{
    return c == u'#' || c == u'b';
}

PitchClass noteValue(int letter, QChar accidental) noexcept
{
    if (accidental == u'#')
        return PitchClass(letter + 1);
    if (accidental == u'b')
        return PitchClass(letter - 1);
    return PitchClass(letter);
}

const std::array<QString, 12> &sharpNames()
{
    static const std::array<QString, 12> names = {
        QStringLiteral("C"),  QStringLiteral("C#"), QStringLiteral("D"),  QStringLiteral("D#"),
        QStringLiteral("E"),  QStringLiteral("F"),  QStringLiteral("F#"), QStringLiteral("G"),
        QStringLiteral("G#"), QStringLiteral("A"),  QStringLiteral("A#"), QStringLiteral("B"),
    };
    return names;
}

const std::array<QString, 12> &flatNames()
{
    static const std::array<QString, 12> names = {
        QStringLiteral("C"),  QStringLiteral("Db"), QStringLiteral("D"),  QStringLiteral("Eb"),
        QStringLiteral("E"),  QStringLiteral("F"),  QStringLiteral("Gb"), QStringLiteral("G"),
        QStringLiteral("Ab"), QStringLiteral("A"),  QStringLiteral("Bb"), QStringLiteral("B"),
    };
    return names;
}

// The outcome of matching a trimmed chord text against `_patternWithBass`, falling back to
// `_patternNoBass`, read with normalised accidentals:
// group 3 is [qualityBegin, qualityEnd) of the text.
struct ChordScan
{
    PitchClass root;
    qsizetype qualityBegin;
    qsizetype qualityEnd;
    std::optional<PitchClass> bass;
    NoteName rootName;
    NoteName bassName;
};

NoteName writtenName(QChar letter, QChar accidental) noexcept
{
    return NoteName { letter.unicode(), accidental.unicode() };
}

// One pass over the text; no allocation. Equivalent to the two chord patterns and
// the parsing rules (tests compare it with the patterns themselves).
std::optional<ChordScan> scanChord(QStringView s) noexcept
{
    const qsizetype n = s.size();
    if (n == 0)
        return std::nullopt;
    const int letter = letterValue(s[0].unicode());
    if (letter < 0)
        return std::nullopt;
    qsizetype i = 1;
    QChar accidental;
    if (i < n && isAccidental(normaliseAccidental(s[i]))) {
        accidental = normaliseAccidental(s[i]);
        ++i;
    }
    const PitchClass root = noteValue(letter, accidental);
    const NoteName rootName = writtenName(s[0], accidental);

    // _patternWithBass: quality [^/\s]*, then optionally "/" letter accidental, then the end.
    qsizetype j = i;
    while (j < n && s[j] != u'/' && !isPatternSpace(s[j]))
        ++j;
    if (j == n)
        return ChordScan { root, i, n, std::nullopt, rootName, {} };
    if (s[j] == u'/' && j + 1 < n) {
        const int bassLetter = letterValue(s[j + 1].unicode());
        if (bassLetter >= 0) {
            qsizetype k = j + 2;
            QChar bassAccidental;
            if (k < n && isAccidental(normaliseAccidental(s[k]))) {
                bassAccidental = normaliseAccidental(s[k]);
                ++k;
            }
            if (k == n)
                return ChordScan { root,     i,
                                   j,        noteValue(bassLetter, bassAccidental),
                                   rootName, writtenName(s[j + 1], bassAccidental) };
        }
    }

    // _patternNoBass: quality [^\s]* up to the end, and no empty piece between slashes.
    bool pieceEmpty = true; // the piece before the first slash starts at i
    for (qsizetype k = i; k < n; ++k) {
        const QChar c = s[k];
        if (isPatternSpace(c))
            return std::nullopt;
        if (c == u'/') {
            if (pieceEmpty)
                return std::nullopt;
            pieceEmpty = true;
        } else {
            pieceEmpty = false;
        }
    }
    // Only a quality that holds a slash is split; j < n here, and s[j] is a slash (white
    // space was rejected above), so the last piece must not be empty either.
    if (pieceEmpty)
        return std::nullopt;
    return ChordScan { root, i, n, std::nullopt, rootName, {} };
}

bool containsUnicodeAccidental(QStringView text) noexcept
{
    for (QChar c : text) {
        if (c.unicode() == 0x266F || c.unicode() == 0x266D)
            return true;
    }
    return false;
}

QString normalisedCopy(QStringView text)
{
    QString out(text.size(), Qt::Uninitialized);
    QChar *data = out.data();
    for (qsizetype i = 0; i < text.size(); ++i)
        data[i] = normaliseAccidental(text[i]);
    return out;
}

struct CanonicalRule
{
    QStringView prefix;
    QStringView replacement;
};

// The canonical-quality table, in order; the first row whose prefix matches applies.
constexpr std::array<CanonicalRule, 11> canonicalRules = { {
    { u"M11", u"maj11" },
    { u"M13", u"maj13" },
    { u"M9", u"maj9" },
    { u"M7", u"maj7" },
    { u"min", u"m" },
    { u"mi", u"m" },
    { u"\u0394", u"maj7" },
    { u"\u00B0", u"dim" },
    { u"\u00F8", u"m7b5" },
    { u"+", u"aug" },
    { u"-", u"m" },
} };

// Common canonical qualities shared as static strings, so that parsing them allocates nothing.
const std::array<QString, 40> &commonQualities()
{
    static const std::array<QString, 40> table = {
        QString(),
        QStringLiteral("m"),
        QStringLiteral("7"),
        QStringLiteral("m7"),
        QStringLiteral("maj7"),
        QStringLiteral("sus4"),
        QStringLiteral("sus2"),
        QStringLiteral("sus"),
        QStringLiteral("dim"),
        QStringLiteral("aug"),
        QStringLiteral("6"),
        QStringLiteral("m6"),
        QStringLiteral("9"),
        QStringLiteral("m9"),
        QStringLiteral("add9"),
        QStringLiteral("11"),
        QStringLiteral("13"),
        QStringLiteral("7sus4"),
        QStringLiteral("dim7"),
        QStringLiteral("m7b5"),
        QStringLiteral("5"),
        QStringLiteral("maj9"),
        QStringLiteral("7b9"),
        QStringLiteral("7#9"),
        QStringLiteral("2"),
        QStringLiteral("4"),
        QStringLiteral("M"),
        QStringLiteral("maj"),
        QStringLiteral("m11"),
        QStringLiteral("madd9"),
        QStringLiteral("6/9"),
        QStringLiteral("7sus2"),
        QStringLiteral("aug7"),
        QStringLiteral("maj13"),
        QStringLiteral("maj11"),
        QStringLiteral("m13"),
        QStringLiteral("7#5"),
        QStringLiteral("7b5"),
        QStringLiteral("9sus4"),
        QStringLiteral("add2"),
    };
    return table;
}

// A triangle or a slashed o already says "seventh", so the digit written after it names no
// second one: CΔ7 is Cmaj7 (not "maj77"), CΔ9 Cmaj9, Cø7 Cm7b5 and Cø9 Cm9b5. None when the
// quality does not open with one of these signs and a digit.
std::optional<QString> qualityAfterSeventhSign(QStringView quality)
{
    if (quality.size() < 2 || !isAsciiDigit(quality[1]))
        return std::nullopt;
    const QChar sign = quality.front();
    const bool triangle = sign == u'\u0394' || sign == u'\u2206';
    if (!triangle && sign != u'\u00F8')
        return std::nullopt;
    qsizetype end = 1;
    while (end < quality.size() && isAsciiDigit(quality[end]))
        ++end;
    const QStringView extension = quality.sliced(1, end - 1);
    const QStringView rest = quality.sliced(end);
    if (triangle)
        return u"maj" % extension % rest;
    if (extension == u"7")
        return u"m7b5" % rest;
    return u"m" % extension % u"b5" % rest;
}

// The canonical quality of a written quality (accidentals already normalised or not).
QString canonicalQuality(QStringView written)
{
    QString normalised;
    QStringView quality = written;
    if (containsUnicodeAccidental(written)) {
        normalised = normalisedCopy(written);
        quality = normalised;
    }
    if (auto signed7 = qualityAfterSeventhSign(quality))
        return *std::move(signed7);
    QStringView head;
    QStringView rest = quality;
    for (const CanonicalRule &rule : canonicalRules) {
        if (hasPrefix(quality, rule.prefix)) {
            head = rule.replacement;
            rest = quality.mid(rule.prefix.size());
            break;
        }
    }
    const qsizetype size = head.size() + rest.size();
    const QChar first = !head.isEmpty() ? head.front() : !rest.isEmpty() ? rest.front() : QChar();
    for (const QString &common : commonQualities()) {
        if (common.size() == size && (size == 0 || common.front() == first)
            && hasPrefix(common, head) && QStringView(common).sliced(head.size()) == rest)
            return common;
    }
    if (head.isEmpty())
        return normalised.isNull() ? quality.toString() : normalised;
    return head % rest;
}

// An alteration that opens the quality ("#9", "b5") is written in parentheses after the root,
// so that it never reads as the root's own accidental: G with b5 is written G(b5). Reading
// drops those parentheses again, so writing and reading give the same quality.
bool opensWithAlteration(QStringView quality) noexcept
{
    return !quality.isEmpty() && isAccidental(normaliseAccidental(quality.front()));
}

QStringView withoutAlterationParentheses(QStringView quality) noexcept
{
    if (quality.size() < 3 || quality.front() != u'(' || quality.back() != u')')
        return quality;
    const QStringView inner = quality.sliced(1, quality.size() - 2);
    if (!opensWithAlteration(inner) || inner.contains(u'(') || inner.contains(u')'))
        return quality;
    return inner;
}

// Digits 1 or 2 long starting at i; returns the index after them, or -1.
qsizetype oneOrTwoDigits(QStringView q, qsizetype i) noexcept
{
    if (i >= q.size() || !isAsciiDigit(q[i]))
        return -1;
    ++i;
    if (i < q.size() && isAsciiDigit(q[i]))
        ++i;
    return i;
}

// The part of `_strictQuality` after the quality word:
// (\d{1,2})?(?:(?:[b#]\d{1,2})|(?:add\d{1,2}))*$
bool matchesStrictTail(QStringView q) noexcept
{
    qsizetype i = 0;
    const qsizetype n = q.size();
    // An extension of one or two digits; a third digit can start nothing that follows.
    while (i < n && isAsciiDigit(q[i]))
        ++i;
    if (i > 2)
        return false;
    while (i < n) {
        if (q[i] == u'b' || q[i] == u'#') {
            i = oneOrTwoDigits(q, i + 1);
        } else if (hasPrefix(q.sliced(i), u"add")) {
            i = oneOrTwoDigits(q, i + 3);
        } else {
            return false;
        }
        if (i < 0)
            return false;
        // A digit right after a one- or two-digit run cannot be read by any alternative.
        if (i < n && isAsciiDigit(q[i]))
            return false;
    }
    return true;
}

} // namespace

std::optional<PitchClass> PitchClass::tryParse(QStringView text)
{
    if (text.isEmpty() || text.size() > 2)
        return std::nullopt;
    const int letter = letterValue(text[0].unicode());
    if (letter < 0)
        return std::nullopt;
    if (text.size() == 1)
        return PitchClass(letter);
    const QChar accidental = normaliseAccidental(text[1]);
    if (!isAccidental(accidental))
        return std::nullopt;
    return noteValue(letter, accidental);
}

QString PitchClass::name(Accidental prefer) const
{
    return prefer == Accidental::flat ? flatNames()[m_value] : sharpNames()[m_value];
}

std::optional<Chord> Chord::tryParse(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    const std::optional<ChordScan> scan = scanChord(trimmed);
    if (!scan)
        return std::nullopt;
    const QStringView written
        = trimmed.sliced(scan->qualityBegin, scan->qualityEnd - scan->qualityBegin);
    Chord chord(scan->root, canonicalQuality(withoutAlterationParentheses(written)), scan->bass);
    chord.m_writtenRoot = scan->rootName;
    chord.m_writtenBass = scan->bassName;
    return chord;
}

namespace {

QString renderNamed(const QString &root, const QString &quality, const QString *bass)
{
    if (opensWithAlteration(quality)) {
        if (!bass)
            return root % u'(' % quality % u')';
        return root % u'(' % quality % u")/" % *bass;
    }
    if (!bass)
        return root % quality;
    return root % quality % u'/' % *bass;
}

} // namespace

std::optional<PitchClass> NoteName::pitchClass() const
{
    if (!isKnown())
        return std::nullopt;
    return noteValue(letterValue(letter), QChar(accidental));
}

QString NoteName::toString() const
{
    if (!isKnown())
        return QString();
    QString name { QChar(letter) };
    if (accidental != 0)
        name += QChar(accidental);
    return name;
}

NoteSpelling::NoteSpelling(Accidental accidental)
    : m_names(accidental == Accidental::flat ? flatNames() : sharpNames())
{ }

const QString &NoteSpelling::name(PitchClass pitch) const
{
    return m_names[pitch.value()];
}

void NoteSpelling::setName(PitchClass pitch, QString name)
{
    m_names[pitch.value()] = std::move(name);
}

QString Chord::render(Accidental prefer) const
{
    const auto &names = prefer == Accidental::flat ? flatNames() : sharpNames();
    return renderNamed(names[m_root.value()], m_quality,
                       m_bass ? &names[m_bass->value()] : nullptr);
}

QString Chord::display(Accidental prefer) const
{
    if (!m_writtenRoot.isKnown() || (m_bass && !m_writtenBass.isKnown()))
        return render(prefer);
    const QString bass = m_writtenBass.toString();
    return renderNamed(m_writtenRoot.toString(), m_quality, m_bass ? &bass : nullptr);
}

Chord Chord::transpose(int semitones) const
{
    if (semitones % 12 == 0)
        return *this;
    std::optional<PitchClass> bass;
    if (m_bass)
        bass = m_bass->shift(semitones);
    return Chord(m_root.shift(semitones), m_quality, bass);
}

std::optional<QString> Chord::transposeLabel(QStringView label, int semitones,
                                             const NoteSpelling &spelling)
{
    const QStringView trimmed = label.trimmed();
    const std::optional<ChordScan> scan = scanChord(trimmed);
    if (!scan)
        return std::nullopt;
    const QStringView written
        = trimmed.sliced(scan->qualityBegin, scan->qualityEnd - scan->qualityBegin);
    QString result;
    result.reserve(trimmed.size() + 4);
    const QString &root = spelling.name(scan->root.shift(semitones));
    result += root;
    // A root without accidental would take a leading "#" or "b" of the quality as its own.
    const bool enclose = root.size() == 1 && opensWithAlteration(written);
    if (enclose)
        result += u'(';
    for (QChar c : written)
        result += normaliseAccidental(c);
    if (enclose)
        result += u')';
    if (scan->bass) {
        result += u'/';
        result += spelling.name(scan->bass->shift(semitones));
    }
    return result;
}

bool Chord::isStrictQuality(QStringView quality)
{
    // ^(m|min|maj|M|dim|°|aug|\+|sus[24]?)?  then the tail. The pattern backtracks over the
    // alternatives, so the quality matches when any word that is a prefix leaves a tail that
    // matches.
    static constexpr std::array<QStringView, 12> words = {
        u"", u"m", u"min", u"maj", u"M", u"dim", u"\u00B0", u"aug", u"+", u"sus", u"sus2", u"sus4",
    };
    for (QStringView word : words) {
        if (hasPrefix(quality, word) && matchesStrictTail(quality.sliced(word.size())))
            return true;
    }
    return false;
}

bool Chord::isCommonQuality(QStringView quality)
{
    // Each word starts with a letter no other alternative starts with, except "maj" and "min"
    // against "m", where "m" would leave "aj" or "in", which nothing reads, and "ma" is only
    // taken before a digit. So taking the first alternative that fits never needs undoing.
    static constexpr std::array<QStringView, 9> words = {
        u"maj", u"min", u"dim", u"aug", u"sus", u"add", u"omit", u"no", u"alt",
    };
    const auto isRoman = [](QChar c) { return c == u'I' || c == u'V' || c == u'X'; };
    qsizetype i = 0;
    const qsizetype n = quality.size();
    while (i < n) {
        const QStringView rest = quality.sliced(i);
        const auto word = std::find_if(words.begin(), words.end(),
                                       [rest](QStringView w) { return hasPrefix(rest, w); });
        if (word != words.end()) {
            i += word->size();
            continue;
        }
        if (hasPrefix(rest, u"ma") && rest.size() > 2 && isAsciiDigit(rest[2])) {
            i += 2;
            continue;
        }
        const QChar c = quality[i];
        if (c == u'(' && i + 1 < n && isRoman(quality[i + 1])) {
            qsizetype j = i + 1;
            while (j < n && isRoman(quality[j]))
                ++j;
            if (j < n && quality[j] == u')') {
                i = j + 1;
                continue;
            }
        }
        switch (c.unicode()) {
        case u'm':
        case u'M':
        case u'#':
        case u'b':
        case u'+':
        case u'(':
        case u')':
        case u'/':
        case u'-':
        case 0x00B0:
        case 0x00F8:
        case 0x0394:
            ++i;
            continue;
        default:
            if (!isAsciiDigit(c))
                return false;
            ++i;
        }
    }
    return true;
}

bool keyPrefersFlats(const std::optional<QString> &key)
{
    if (!key || key->isEmpty())
        return false;
    const QString &text = *key;
    if (letterValue(text[0].unicode()) < 0)
        return false;
    const QChar accidental = text.size() > 1 ? text[1] : QChar();
    if (accidental == u'b')
        return true;
    return text[0] == u'F' && accidental != u'#';
}

} // namespace mirl
