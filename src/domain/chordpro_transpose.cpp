#include "domain/chordpro_transpose.h"

#include "domain/chordpro_syntax.h"
#include "domain/pattern_text.h"

namespace mirl {

namespace chordpro {

std::optional<KeyDirectiveParts> matchKeyDirective(QStringView line) noexcept
{
    const qsizetype n = line.size();
    qsizetype i = 0;
    const auto skipSpace = [&] {
        while (i < n && isPatternSpace(line[i]))
            ++i;
    };
    // An exact character, or a letter of "key" in either ASCII case.
    const auto expect = [&](char16_t wanted, bool letter) {
        if (i >= n)
            return false;
        const char16_t c = line[i].unicode();
        if (c != wanted && !(letter && c == wanted - (u'a' - u'A')))
            return false;
        ++i;
        return true;
    };
    skipSpace();
    if (!expect(u'{', false))
        return std::nullopt;
    skipSpace();
    if (!expect(u'k', true) || !expect(u'e', true) || !expect(u'y', true))
        return std::nullopt;
    skipSpace();
    if (!expect(u':', false))
        return std::nullopt;
    skipSpace();
    const qsizetype valueBegin = i;
    // [^}]*? then \s*\}\s*$ : the first "}" closes the value, and only space may follow it.
    const qsizetype close = line.indexOf(u'}', valueBegin);
    if (close < 0)
        return std::nullopt;
    for (qsizetype k = close + 1; k < n; ++k) {
        if (!isPatternSpace(line[k]))
            return std::nullopt;
    }
    qsizetype valueEnd = close;
    while (valueEnd > valueBegin && isPatternSpace(line[valueEnd - 1]))
        --valueEnd;
    return KeyDirectiveParts { valueBegin, valueEnd };
}

} // namespace chordpro

namespace {

// Appends the transposition of a bracket's content (step 4): the rewritten chord, or the
// content exactly as written when it is not a chord.
void appendTransposedLabel(QString &out, QStringView label, int semitones, Accidental accidental)
{
    if (const std::optional<QString> moved = Chord::transposeLabel(label, semitones, accidental))
        out += *moved;
    else
        out += label;
}

// Step 3.3: every `_bracket` match, "\[([^\]]*)\]", rewritten.
void appendWithBracketsTransposed(QString &out, QStringView line, int semitones,
                                  Accidental accidental)
{
    qsizetype from = 0;
    while (true) {
        const qsizetype open = line.indexOf(u'[', from);
        if (open < 0)
            break;
        const qsizetype close = line.indexOf(u']', open + 1);
        if (close < 0)
            break; // no later "[" has a "]" after it either
        out += line.sliced(from, open + 1 - from);
        appendTransposedLabel(out, line.sliced(open + 1, close - open - 1), semitones, accidental);
        out += u']';
        from = close + 1;
    }
    out += line.sliced(from);
}

} // namespace

QString transposeChordPro(const QString &source, int semitones, Accidental accidental)
{
    if (semitones % 12 == 0)
        return source;

    const QStringView text(source);
    QString out;
    out.reserve(source.size() + source.size() / 16 + 16);
    const qsizetype n = text.size();
    qsizetype start = 0;
    while (true) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = n;
        const QStringView line = text.sliced(start, end - start);
        const QStringView trimmed = line.trimmed();

        if (chordpro::matchDirective(trimmed)) {
            const auto key = chordpro::matchKeyDirective(line);
            if (key) {
                out += line.first(key->valueBegin);
                appendTransposedLabel(out,
                                      line.sliced(key->valueBegin, key->valueEnd - key->valueBegin),
                                      semitones, accidental);
                out += line.sliced(key->valueEnd);
            } else {
                out += line;
            }
        } else if (!line.contains(u'[') || chordpro::sectionLabelOfLine(line)) {
            out += line;
        } else {
            appendWithBracketsTransposed(out, line, semitones, accidental);
        }

        if (end == n)
            break;
        out += u'\n';
        start = end + 1;
    }
    return out;
}

} // namespace mirl
