#include "domain/chordpro_transpose.h"

#include "domain/chordpro_syntax.h"
#include "domain/grid_line.h"
#include "domain/pattern_text.h"

#include <QList>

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

// Appends the transposition of a bracket's content (step 4): the rewritten chord, each chord
// of a row of chords in one bracket (separators kept), a bass-only note, or the content
// exactly as written when it is none of these.
void appendTransposedLabel(QString &out, QStringView label, int semitones,
                           const NoteSpelling &spelling)
{
    if (const std::optional<QString> moved = Chord::transposeLabel(label, semitones, spelling)) {
        out += *moved;
        return;
    }
    if (const std::optional<PitchClass> bass = chordpro::bassOnlyNote(label)) {
        out += u'/';
        out += spelling.name(bass->shift(semitones));
        return;
    }
    const QList<QStringView> names = chordpro::chordNamesInBracket(label);
    if (names.isEmpty()) {
        out += label;
        return;
    }
    qsizetype from = 0;
    for (QStringView name : names) {
        const qsizetype at = name.constData() - label.constData();
        out += label.sliced(from, at - from);
        out += Chord::transposeLabel(name, semitones, spelling).value_or(name.toString());
        from = at + name.size();
    }
    out += label.sliced(from);
}

// Step 3.3: every `_bracket` match, "\[([^\]]*)\]", rewritten; a "[" escaped by a backslash
// is an ordinary character, as the parser reads it.
void appendWithBracketsTransposed(QString &out, QStringView line, int semitones,
                                  const NoteSpelling &spelling)
{
    qsizetype from = 0;
    qsizetype search = 0;
    while (true) {
        const qsizetype open = line.indexOf(u'[', search);
        if (open < 0)
            break;
        if (chordpro::backslashesBefore(line, open, search) % 2 == 1) {
            search = open + 1;
            continue;
        }
        const qsizetype close = line.indexOf(u']', open + 1);
        if (close < 0)
            break; // no later "[" has a "]" after it either
        out += line.sliced(from, open + 1 - from);
        appendTransposedLabel(out, line.sliced(open + 1, close - open - 1), semitones, spelling);
        out += u']';
        from = search = close + 1;
    }
    out += line.sliced(from);
}

} // namespace

QString transposeChordPro(const QString &source, int semitones, const NoteSpelling &spelling)
{
    if (semitones % 12 == 0)
        return source;

    const QStringView text(source);
    QString out;
    out.reserve(source.size() + source.size() / 16 + 16);
    const qsizetype n = text.size();
    // Lines end at LF, CR LF or a lone CR, as the parser reads them; the line ends are copied
    // as they stand. Most sources hold no CR, and a search for LF alone is much faster.
    const bool carriageReturns = text.contains(u'\r');
    // Inside a tab block brackets are no chords; inside a grid the chords stand bare.
    SectionKind block = SectionKind::plain;
    qsizetype start = 0;
    while (true) {
        qsizetype end = start;
        if (carriageReturns) {
            while (end < n && text[end] != u'\n' && text[end] != u'\r')
                ++end;
        } else {
            end = text.indexOf(u'\n', start);
            if (end < 0)
                end = n;
        }
        const QStringView line = text.sliced(start, end - start);
        const QStringView trimmed = line.trimmed();

        const std::optional<chordpro::DirectiveParts> directive
            = trimmed.startsWith(u'{') ? chordpro::matchDirective(trimmed) : std::nullopt;
        if (directive) {
            const chordpro::DirectiveMeaning meaning = chordpro::readDirective(*directive);
            if (meaning.kind == chordpro::DirectiveMeaning::Kind::startSection)
                block = meaning.sectionKind;
            else if (meaning.kind == chordpro::DirectiveMeaning::Kind::endSection)
                block = SectionKind::plain;
        }

        if (chordpro::isFormatComment(line)) {
            out += line;
        } else if (!directive && block == SectionKind::grid) {
            out += transposeGridLine(line, semitones, spelling);
        } else if (!directive && (block == SectionKind::tab || isNotation(block))) {
            out += line;
        } else if (!line.contains(u'[') && !directive) {
            out += line;
        } else if (directive) {
            const auto key = chordpro::matchKeyDirective(line);
            if (key) {
                out += line.first(key->valueBegin);
                appendTransposedLabel(out,
                                      line.sliced(key->valueBegin, key->valueEnd - key->valueBegin),
                                      semitones, spelling);
                out += line.sliced(key->valueEnd);
            } else {
                out += line;
            }
        } else if (!line.contains(u'[') || chordpro::sectionLabelOfLine(line)) {
            out += line;
        } else {
            appendWithBracketsTransposed(out, line, semitones, spelling);
        }

        if (end == n)
            break;
        qsizetype next = end + 1;
        if (text[end] == u'\r' && next < n && text[next] == u'\n')
            ++next;
        out += text.sliced(end, next - end);
        start = next;
    }
    return out;
}

} // namespace mirl
