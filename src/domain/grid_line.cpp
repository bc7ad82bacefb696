/*
 * Reads, transposes and tokenises the lines of a chord grid, whose words are split at pattern
 * white space. wordsOf gives each word's position, and barRange finds the first and last bar word;
 * only words strictly between those two bars count as beats, so margin and note words are never
 * taken for chords. readGridLine and transposeGridLine walk those beats in the same way.
 * gridTokens works from the fragments that readGridLine produced and sorts their words again by
 * where they lie relative to the bars.
 */
#include "domain/grid_line.h"

#include "domain/pattern_text.h"

namespace mirl {

namespace {

// A word's place in the line: the index of its first character and its length, never zero as
// wordsOf builds them.
struct WordSpan
{
    qsizetype start = 0;
    qsizetype length = 0;
};

QList<WordSpan> wordsOf(QStringView line)
{
    QList<WordSpan> words;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        while (i < n && isPatternSpace(line[i]))
            ++i;
        const qsizetype start = i;
        while (i < n && !isPatternSpace(line[i]))
            ++i;
        if (i > start)
            words.append(WordSpan { start, i - start });
    }
    return words;
}

// The indexes of the first and last bar among `words`; with no bar at all every word is a
// beat.
std::pair<qsizetype, qsizetype> barRange(const QList<QStringView> &words)
{
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype k = 0; k < words.size(); ++k) {
        if (isGridBar(words.at(k))) {
            if (first < 0)
                first = k;
            last = k;
        }
    }
    // The bounds -1 and the word count make isBeatIndex true for every index from 0 to size - 1.
    if (first < 0)
        return { -1, words.size() };
    return { first, last };
}

// Whether the word at index k lies between the bars, where a chord may stand.
bool isBeatIndex(qsizetype k, std::pair<qsizetype, qsizetype> bars)
{
    // Strict on both sides, so bars are never beats; with a single bar, first equals last and no
    // word is a beat.
    return k > bars.first && k < bars.second;
}

} // namespace

bool isGridBar(QStringView token) noexcept
{
    if (token.isEmpty() || !token.contains(u'|'))
        return false;
    // The leading run of bar characters must hold the '|' found above, since only digits may
    // follow it: "|2" passes, but "2|" stops at once and leaves the '|' unread.
    qsizetype i = 0;
    while (i < token.size() && (token[i] == u'|' || token[i] == u':' || token[i] == u'.'))
        ++i;
    // An ending number may follow the bar: "|2", ":|2".
    while (i < token.size() && isAsciiDigit(token[i]))
        ++i;
    return i == token.size();
}

SongLine readGridLine(QStringView line)
{
    const QList<WordSpan> spans = wordsOf(line);
    if (spans.isEmpty())
        return SongLine::blank();
    QList<QStringView> words;
    for (const WordSpan &span : spans)
        words.append(line.sliced(span.start, span.length));
    const auto bars = barRange(words);

    QList<LineFragment> fragments;
    std::optional<Chord> pending;
    // The start of the text not yet put in a fragment; the last chord found waits in `pending`
    // until the text after it is known.
    qsizetype textStart = 0;
    for (qsizetype k = 0; k < spans.size(); ++k) {
        if (!isBeatIndex(k, bars))
            continue;
        std::optional<Chord> chord = Chord::tryParse(words.at(k));
        if (!chord)
            continue;
        // For "A || Am . . . | C . . . || x2", Am gives a chordless "A || ", C gives Am with " . .
        // . | ", and the closing fragment is C with " . . . || x2".
        const QString before = line.sliced(textStart, spans.at(k).start - textStart).toString();
        // The text before is empty only in a line without bars that opens with a chord; no empty
        // chordless fragment is added then.
        if (pending || !before.isEmpty())
            fragments.append(LineFragment(std::move(pending), std::nullopt, before));
        pending = std::move(chord);
        textStart = spans.at(k).start + spans.at(k).length;
    }
    // The last fragment carries the last chord, or none, and the rest of the line, including its
    // bars and note.
    fragments.append(
        LineFragment(std::move(pending), std::nullopt, line.sliced(textStart).toString()));
    return SongLine::lyricLine(std::move(fragments));
}

QString transposeGridLine(QStringView line, int semitones, const NoteSpelling &spelling)
{
    const QList<WordSpan> spans = wordsOf(line);
    QList<QStringView> words;
    for (const WordSpan &span : spans)
        words.append(line.sliced(span.start, span.length));
    const auto bars = barRange(words);
    QString out;
    qsizetype from = 0;
    for (qsizetype k = 0; k < spans.size(); ++k) {
        if (!isBeatIndex(k, bars))
            continue;
        // Beats that are no chord (".", "/", "%") give none and are copied with the surrounding
        // text from `from`.
        const std::optional<QString> moved
            = Chord::transposeLabel(words.at(k), semitones, spelling);
        if (!moved)
            continue;
        out += line.sliced(from, spans.at(k).start - from);
        out += *moved;
        from = spans.at(k).start + spans.at(k).length;
    }
    out += line.sliced(from);
    return out;
}

QList<GridToken> gridTokens(const SongLine &line)
{
    // The words of the line, each chord standing as one word.
    QList<GridToken> tokens;
    // A chord is its own beat token with empty text, placed before the words of the text that
    // follows it.
    for (const LineFragment &fragment : line.fragments()) {
        if (fragment.chord())
            tokens.append(GridToken { GridToken::Kind::beat, QString(), fragment.chord() });
        const QString &text = fragment.text();
        for (const WordSpan &span : wordsOf(text))
            tokens.append(GridToken { GridToken::Kind::beat, text.mid(span.start, span.length),
                                      std::nullopt });
    }
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype k = 0; k < tokens.size(); ++k) {
        // Only chordless tokens can be bars.
        if (!tokens.at(k).chord && isGridBar(tokens.at(k).text)) {
            tokens[k].kind = GridToken::Kind::bar;
            if (first < 0)
                first = k;
            last = k;
        }
    }
    if (first < 0)
        return tokens;
    // Tokens before the first bar become margin and tokens after the last become note; a line
    // without bars keeps every token as a beat.
    for (qsizetype k = 0; k < first; ++k)
        tokens[k].kind = GridToken::Kind::margin;
    for (qsizetype k = last + 1; k < tokens.size(); ++k)
        tokens[k].kind = GridToken::Kind::note;
    return tokens;
}

} // namespace mirl
