/*
 * Generates deterministic songs for the benchmarks, each drawn from a splitmix64 stream seeded by
 * its index and the seed, so the same pair always yields the same song. SongGenerator draws a key,
 * chord progressions, lyric lines and a fixed order of sections into a GeneratedSong. chordProSong
 * and plainTextSong each build a fresh generator from the same index and seed and render that
 * identical song, either as ChordPro or as chords over lyrics. The corpus functions repeat this
 * for indexes 0 to count−1, and utf8Bytes sizes the result for throughput figures.
 */
#include "song_corpus.h"

#include <QStringList>

#include <array>
#include <vector>

namespace mirl::bench {

namespace {

// splitmix64: tiny, fast and the same everywhere.
class Random
{
public:
    explicit Random(std::uint64_t seed) : m_state(seed) { }

    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // 0 .. n-1
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    // True for exactly percent of the 100 values below(100) can take, e.g. chance(30) holds when
    // the draw is 0 to 29.
    bool chance(int percent) { return below(100) < percent; }

    template<typename List> const auto &pick(const List &list)
    {
        return list[static_cast<std::size_t>(below(static_cast<int>(std::size(list))))];
    }

private:
    std::uint64_t m_state;
};

// The vocabulary for titles, artists and lyrics; the accented entries give the text non-ASCII
// characters, so its UTF-8 size and character count can differ.
const std::array<const char *, 84> words = {
    "love",     "night",   "road",    "home",    "light",   "heart", "river",   "morning",
    "down",     "over",    "the",     "and",     "we",      "you",   "I",       "was",
    "never",    "again",   "always",  "rain",    "fire",    "stone", "sky",     "blue",
    "golden",   "silver",  "dream",   "dancing", "walking", "town",  "city",    "lonely",
    "song",     "sing",    "time",    "world",   "hold",    "on",    "to",      "me",
    "tonight",  "wind",    "water",   "open",    "door",    "sweet", "little",  "child",
    "mountain", "valley",  "shadow",  "morning", "evening", "gone",  "far",     "away",
    "café",     "naïve",   "über",    "señor",   "déjà",    "vu",    "come",    "back",
    "every",    "day",     "yeah",    "oh",      "my",      "baby",  "train",   "station",
    "summer",   "winter",  "falling", "rising",  "leaves",  "ocean", "highway", "lights",
    "whisper",  "thunder", "angel",   "friend",
};

const std::array<const char *, 12> sharpNames
    = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
const std::array<const char *, 12> flatNames
    = { "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B" };

// A chord anchored at a character index of its line's text: ChordPro inserts it before that
// character, and the plain-text chord row pads out to it.
struct PlacedChord
{
    int column; // in the lyric
    QString name;
};

// A default Line is a lyric with no text and no chords, which both renderers write as an empty
// line; chordsOnly lines leave text empty.
struct Line
{
    enum Kind { lyric, chordsOnly, comment, tab };
    Kind kind = lyric;
    QString text; // lyric, comment text or tab row
    std::vector<PlacedChord> chords;
};

struct Section
{
    QString label; // "Verse 1", "Chorus", ...
    bool chorusDirective = false; // written with {soc}/{eoc} instead of a label
    bool tab = false; // written with {start_of_tab}/{end_of_tab}
    std::vector<Line> lines;
};

struct GeneratedSong
{
    QString title;
    QString artist;
    QString key;
    int capo = 0;
    int tempo = 0;
    QString guid;
    QStringList tags;
    std::vector<Section> sections;
};

class SongGenerator
{
public:
    // The seed and index are mixed into one splitmix64 start, so each index gets its own stream;
    // key root, minor mode and flat spelling are drawn here, before anything generate draws.
    SongGenerator(int index, std::uint64_t seed)
        : m_random(seed * 0x100000001B3ull + static_cast<std::uint64_t>(index) * 7919u + 17u)
    {
        m_root = m_random.below(12);
        m_minor = m_random.chance(30);
        m_flats = m_random.chance(40);
    }

    // Every value comes from m_random in a fixed order, so reordering or adding a draw changes
    // every song for a given index and seed.
    GeneratedSong generate(int index)
    {
        GeneratedSong song;
        song.title
            = capitalised(word()) + u' ' + capitalised(word()) + u' ' + QString::number(index);
        song.artist = capitalised(word()) + u' ' + capitalised(word());
        song.key = noteName(m_root) + (m_minor ? QStringLiteral("m") : QString());
        song.capo = m_random.chance(30) ? 1 + m_random.below(5) : 0;
        song.tempo = 70 + m_random.below(80);
        for (int i = 0; i < 32; ++i)
            song.guid += QChar(u"0123456789abcdef"[m_random.below(16)]);
        song.tags << QStringLiteral("Rock")
                  << (m_random.chance(50) ? QStringLiteral("Live") : QStringLiteral("Slow"));

        // Drawn once and reused by intro, both verses and outro, so those sections share their
        // harmony.
        const std::vector<QString> verseChords = progression(4);
        const std::vector<QString> chorusChords = progression(4);

        Section intro { QStringLiteral("Intro"), false, false, {} };
        intro.lines.push_back(chordLine(verseChords));
        song.sections.push_back(intro);

        song.sections.push_back(verse(QStringLiteral("Verse 1"), verseChords, 8));
        song.sections.push_back(verse(QStringLiteral("Pre-Chorus"), progression(2), 4));
        // Generated once and pushed three times, the last copy with an added comment, so the
        // chorus lyrics repeat word for word without further draws.
        Section chorus = chorusSection(chorusChords);
        song.sections.push_back(chorus);

        Section tab { QStringLiteral("Tab"), false, true, {} };
        const char *strings = "eBGDAE";
        // Six rows, one per string, each made of the string letter, a bar, twelve two-character
        // cells and a closing bar, 27 characters; a fret of 7 becomes '7-', while 12 stays '12'.
        for (int s = 0; s < 6; ++s) {
            QString row = QChar::fromLatin1(strings[s]) + QStringLiteral("|");
            for (int k = 0; k < 12; ++k)
                row += m_random.chance(25)
                    ? QString::number(m_random.below(13)).leftJustified(2, u'-')
                    : QStringLiteral("--");
            row += u'|';
            tab.lines.push_back(Line { Line::tab, row, {} });
        }
        song.sections.push_back(tab);

        Section second = verse(QStringLiteral("Verse 2"), verseChords, 8);
        second.lines.insert(second.lines.begin(),
                            Line { Line::comment, QStringLiteral("Softer, fingerpicked"), {} });
        song.sections.push_back(second);
        song.sections.push_back(chorus);
        song.sections.push_back(verse(QStringLiteral("Bridge"), progression(3), 4));
        Section last = chorus;
        last.lines.push_back(Line { Line::comment, QStringLiteral("Repeat last line x2"), {} });
        song.sections.push_back(last);
        Section outro { QStringLiteral("Outro"), false, false, {} };
        outro.lines.push_back(chordLine(verseChords));
        outro.lines.push_back(Line { Line::comment, QStringLiteral("Let ring"), {} });
        song.sections.push_back(outro);
        return song;
    }

private:
    QString word() { return QString::fromUtf8(m_random.pick(words)); }

    static QString capitalised(const QString &text) { return text.left(1).toUpper() + text.mid(1); }

    QString noteName(int value) const
    {
        // Wraps any integer into 0..11, so roots offset by a scale interval or by 4 (up to 26
        // here) still name a note; e.g. 15 gives D# or Eb.
        const int v = ((value % 12) + 12) % 12;
        return QString::fromLatin1(m_flats ? flatNames[static_cast<std::size_t>(v)]
                                           : sharpNames[static_cast<std::size_t>(v)]);
    }

    QString diatonicChord()
    {
        static constexpr std::array<int, 7> major = { 0, 2, 4, 5, 7, 9, 11 };
        static constexpr std::array<int, 7> minor = { 0, 2, 3, 5, 7, 8, 10 };
        static constexpr std::array<bool, 7> majorIsMinor
            = { false, true, true, false, false, true, false };
        static constexpr std::array<bool, 7> minorIsMinor
            = { true, false, false, true, true, false, false };
        // Picks a scale degree and spells its triad from the key's mode: in A major (root 9),
        // degree 1 gives 9+2=11, 'B', and majorIsMinor makes it 'Bm'.
        const int degree = m_random.below(7);
        const int root = m_root + (m_minor ? minor : major)[static_cast<std::size_t>(degree)];
        QString name = noteName(root);
        if ((m_minor ? minorIsMinor : majorIsMinor)[static_cast<std::size_t>(degree)])
            name += u'm';
        // One draw sets the extension: 0–11 adds 7, 12–15 sus4 and 16–19 add9. 20–22 add maj7
        // unless the name ends in m, in which case the chord falls to the slash chord of 23–27,
        // whose bass is four semitones up. 28–99 leave the chord plain.
        const int flavour = m_random.below(100);
        if (flavour < 12)
            name += u'7';
        else if (flavour < 16)
            name += QStringLiteral("sus4");
        else if (flavour < 20)
            name += QStringLiteral("add9");
        else if (flavour < 23 && !name.endsWith(u'm'))
            name += QStringLiteral("maj7");
        else if (flavour < 28)
            name += u'/' + noteName(root + 4);
        return name;
    }

    std::vector<QString> progression(int count)
    {
        std::vector<QString> chords;
        for (int i = 0; i < count; ++i)
            chords.push_back(diatonicChord());
        return chords;
    }

    Line chordLine(const std::vector<QString> &chords)
    {
        Line line { Line::chordsOnly, QString(), {} };
        // Chords sit eight columns apart with no lyric; ChordPro drops the columns, while the
        // plain-text row pads out to them.
        int column = 0;
        for (const QString &chord : chords) {
            line.chords.push_back(PlacedChord { column, chord });
            column += 8;
        }
        return line;
    }

    // A lyric line of 5 to 9 words with chords at word starts, never closer together than
    // the previous chord's name plus one space (so the plain-text form has room for it).
    Line lyricLine(const std::vector<QString> &chords, int &next)
    {
        Line line;
        // 5 to 9 words; lastEnd starts at −1 so that a chord may sit at column 0.
        const int count = 5 + m_random.below(5);
        int lastEnd = -1;
        for (int w = 0; w < count; ++w) {
            if (w > 0)
                line.text += u' ';
            const int column = static_cast<int>(line.text.size());
            const bool wanted = w == 0 ? m_random.chance(80) : m_random.chance(35);
            // A chord is kept only if it starts past the end of the previous name: after 'Am' at 0
            // (lastEnd 2), the next chord can start at column 3 at the earliest, which leaves
            // chordRow its space.
            if (wanted && column > lastEnd) {
                // next is shared across the section's lines, so the progression keeps cycling from
                // where the previous line stopped.
                const QString &chord = chords[static_cast<std::size_t>(next++ % chords.size())];
                line.chords.push_back(PlacedChord { column, chord });
                lastEnd = column + static_cast<int>(chord.size());
            }
            line.text += word();
        }
        return line;
    }

    Section verse(const QString &label, const std::vector<QString> &chords, int lines)
    {
        Section section { label, false, false, {} };
        int next = 0;
        for (int i = 0; i < lines; ++i) {
            // Only sections over four lines get the blank line, placed before line lines/2: the
            // 8-line verses get it before their fifth line, the chorus before its fourth, and
            // Pre-Chorus and Bridge get none.
            if (i == lines / 2 && lines > 4)
                section.lines.push_back(Line()); // a blank line inside the verse
            section.lines.push_back(lyricLine(chords, next));
        }
        return section;
    }

    Section chorusSection(const std::vector<QString> &chords)
    {
        Section section = verse(QStringLiteral("Chorus"), chords, 6);
        section.chorusDirective = true;
        section.lines.insert(section.lines.begin(),
                             Line { Line::comment, QStringLiteral("Everyone sings"), {} });
        return section;
    }

    Random m_random;
    int m_root = 0;
    bool m_minor = false;
    bool m_flats = false;
};

QString chordProLine(const Line &line)
{
    switch (line.kind) {
    case Line::comment:
        return u"{c: " + line.text + u'}';
    case Line::tab:
        return line.text;
    case Line::chordsOnly: {
        QStringList chords;
        for (const PlacedChord &chord : line.chords)
            chords << u'[' + chord.name + u']';
        return chords.join(u' ');
    }
    case Line::lyric:
        break;
    }
    QString out;
    int from = 0;
    // Each chord is written before the character at its column, e.g. 'hold on' with G at 0 and D
    // at 5 gives '[G]hold [D]on'; the columns ascend as lyricLine places them.
    for (const PlacedChord &chord : line.chords) {
        out += line.text.mid(from, chord.column - from);
        out += u'[' + chord.name + u']';
        from = chord.column;
    }
    out += line.text.mid(from);
    return out;
}

QString chordRow(const Line &line)
{
    QString row;
    for (const PlacedChord &chord : line.chords) {
        // Pads with spaces up to the chord's column; if the previous name already reaches that
        // column, one space separates the two names instead and this chord shifts right.
        if (row.size() < chord.column)
            row += QString(chord.column - row.size(), u' ');
        else if (!row.isEmpty())
            row += u' ';
        row += chord.name;
    }
    return row;
}

} // namespace

QString chordProSong(int index, std::uint64_t seed)
{
    // A fresh generator per call, so this and plainTextSong give the same song for the same index
    // and seed.
    const GeneratedSong song = SongGenerator(index, seed).generate(index);
    QString out;
    out += u"{title: " + song.title + u"}\n";
    out += u"{artist: " + song.artist + u"}\n";
    out += u"{key: " + song.key + u"}\n";
    if (song.capo)
        out += u"{capo: " + QString::number(song.capo) + u"}\n";
    out += u"{tempo: " + QString::number(song.tempo) + u"}\n";
    out += u"{x_guid: " + song.guid + u"}\n";
    for (const QString &tag : song.tags)
        out += u"{tag: " + tag + u"}\n";
    for (const Section &section : song.sections) {
        out += u'\n';
        // Chorus and tab sections open and close with directives; every other section gets a
        // bracketed label line with no closing line.
        if (section.chorusDirective)
            out += QStringLiteral("{soc}\n");
        else if (section.tab)
            out += QStringLiteral("{start_of_tab}\n");
        else
            out += u'[' + section.label + u"]\n";
        for (const Line &line : section.lines)
            out += chordProLine(line) + u'\n';
        if (section.chorusDirective)
            out += QStringLiteral("{eoc}\n");
        else if (section.tab)
            out += QStringLiteral("{end_of_tab}\n");
    }
    return out;
}

QString plainTextSong(int index, std::uint64_t seed)
{
    const GeneratedSong song = SongGenerator(index, seed).generate(index);
    QString out;
    out += song.title + u'\n';
    out += song.artist + u'\n';
    out += u"Key: " + song.key + u'\n';
    if (song.capo)
        out += u"Capo " + QString::number(song.capo) + u'\n';
    for (const Section &section : song.sections) {
        out += u'\n';
        // Every section, chorus and tab included, is headed by its label and a colon, e.g.
        // 'Chorus:'.
        out += section.label + u":\n";
        for (const Line &line : section.lines) {
            switch (line.kind) {
            case Line::comment:
                out += u'(' + line.text + u")\n";
                break;
            case Line::tab:
                out += line.text + u'\n';
                break;
            case Line::chordsOnly:
                out += chordRow(line) + u'\n';
                break;
            case Line::lyric:
                // A chord row goes above the lyric only when the line carries chords; the blank
                // default Line gives just an empty line.
                if (!line.chords.empty())
                    out += chordRow(line) + u'\n';
                out += line.text + u'\n';
                break;
            }
        }
    }
    return out;
}

namespace {

QList<QString> songs(int count, std::uint64_t seed, QString (*song)(int, std::uint64_t))
{
    QList<QString> out;
    // The function pointer picks the format, so both corpus functions with the same count and seed
    // hold the same songs.
    out.reserve(count);
    for (int i = 0; i < count; ++i)
        out.append(song(i, seed));
    return out;
}

} // namespace

QList<QString> chordProCorpus(int count, std::uint64_t seed)
{
    return songs(count, seed, chordProSong);
}

QList<QString> plainTextCorpus(int count, std::uint64_t seed)
{
    return songs(count, seed, plainTextSong);
}

std::int64_t utf8Bytes(const QList<QString> &texts)
{
    std::int64_t bytes = 0;
    // Counts encoded bytes, not QChars: 'café' adds 5, not 4.
    for (const QString &text : texts)
        bytes += text.toUtf8().size();
    return bytes;
}

} // namespace mirl::bench
