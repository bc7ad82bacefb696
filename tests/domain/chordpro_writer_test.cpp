/*
 * Checks ChordProWriter: the comment directive keys, the header layout, every kind of line, and
 * round trips through ChordProParser, including songs that cannot read back the same.
 */
#include "domain/chordpro_parser.h"
#include "domain/chordpro_writer.h"

#include "song_dump.h"

#include <gtest/gtest.h>

using namespace mirl;
using mirl::testing::dump;

namespace {

// Builds a fragment from a chord name and its text, with no annotation; a name that
// Chord::tryParse rejects gives a chordless fragment.
LineFragment chordFragment(const char16_t *chord, const char *text)
{
    return LineFragment(Chord::tryParse(QStringView(chord)), std::nullopt, QString::fromUtf8(text));
}

} // namespace

TEST(ChordProWriterTest, CommentKeys)
{
    EXPECT_EQ(ChordProWriter::commentKey(CommentStyle::plain), QStringLiteral("comment"));
    EXPECT_EQ(ChordProWriter::commentKey(CommentStyle::italic), QStringLiteral("comment_italic"));
    EXPECT_EQ(ChordProWriter::commentKey(CommentStyle::box), QStringLiteral("comment_box"));
}

TEST(ChordProWriterTest, EmptySong)
{
    // An empty song writes nothing, not even a line end.
    EXPECT_EQ(ChordProWriter::write(Song()), QString());
}

TEST(ChordProWriterTest, HeaderOnlyHasNoEmptyLine)
{
    // The header lists metadata in order, then tags, then other directives. An empty value is
    // written as "{key: }", and no blank line follows when there are no sections.
    const Song song(
        { { QStringLiteral("title"), QStringLiteral("T") }, { QStringLiteral("key"), QString() } },
        {}, { QStringLiteral("{highlight: Loud}") }, { QStringLiteral("Live") });
    EXPECT_EQ(ChordProWriter::write(song),
              QStringLiteral("{title: T}\n{key: }\n{tag: Live}\n{highlight: Loud}\n"));
}

TEST(ChordProWriterTest, SectionsWithoutHeaderStartAtOnce)
{
    // Without a header, the first section starts on the first line.
    const Song song({},
                    { SongSection(QStringLiteral("Verse"),
                                  { SongLine::lyricLine({ chordFragment(u"G", "One") }) }) },
                    {}, {});
    EXPECT_EQ(ChordProWriter::write(song), QStringLiteral("[Verse]\n[G]One\n"));
}

TEST(ChordProWriterTest, WritesEveryKindOfLine)
{
    // A blank line follows the header and separates sections. An unlabelled section gets no label
    // line, and an empty label is written "[]". Bbmin7 is written in the canonical form Bbm7, the
    // annotation "Softly" gains a "*" while "(x2)" does not, and each tag becomes its own
    // directive.
    const Song song(
        { { QStringLiteral("title"), QStringLiteral("Song") } },
        { SongSection(std::nullopt,
                      { SongLine::lyricLine(
                          { LineFragment(std::nullopt, std::nullopt, QStringLiteral("Intro ")),
                            chordFragment(u"Bbmin7", "x") }) }),
          SongSection(
              QStringLiteral("Chorus"),
              { SongLine::commentLine(QStringLiteral("Boxed"), CommentStyle::box),
                SongLine::commentLine(QStringLiteral("Slowly"), CommentStyle::italic),
                SongLine::blank(),
                SongLine::lyricLine(
                    { LineFragment(std::nullopt, QStringLiteral("(x2)"), QString()),
                      LineFragment(std::nullopt, QStringLiteral("Softly"), QStringLiteral(" la")),
                      chordFragment(u"C/E", "") }) }),
          SongSection(QString(), {}) },
        {}, { QStringLiteral("a"), QStringLiteral("b") });
    EXPECT_EQ(ChordProWriter::write(song),
              QStringLiteral("{title: Song}\n{tag: a}\n{tag: b}\n\n"
                             "Intro [Bbm7]x\n\n"
                             "[Chorus]\n{comment_box: Boxed}\n{comment_italic: Slowly}\n\n"
                             "[(x2)][*Softly] la[C/E]\n\n"
                             "[]\n"));
}

TEST(ChordProWriterTest, WritingThenParsingKeepsTheSong)
{
    // The source uses a byte order mark, CRLF, short directive names and {meta: tag} to exercise
    // the reader's normal forms.
    const QString source = QStringLiteral(
        "\uFEFF{t: Amazing}\r\n{artist: Someone}\n{x_guid: abc}\n{meta: tag Live}\n{tag: Slow}\n"
        "{highlight: Loud}\n\nBefore [Am]any label\n[Verse 1]\n[G]Amazing [C/E]grace\n\n"
        "  spaced lyric  \n{ci: softly}\n{soc}\n[Dm7] [G7]\n[(x2)] [*Rit.] [Cmin7]end\n{eoc}\n"
        "[Bridge]\n{c: last}\n");
    const Song song = ChordProParser::parse(source);
    const QString written = ChordProWriter::write(song);
    const Song again = ChordProParser::parse(written);
    // Reading back gives the same song, and writing it again gives the same text, so one round
    // reaches a fixed point.
    EXPECT_EQ(dump(again), dump(song)) << written.toStdString();
    EXPECT_EQ(ChordProWriter::write(again), written);
    // Cmin7 is written in its canonical form Cm7, and every line end is written as LF.
    EXPECT_TRUE(written.contains(u"[Cm7]end"));
    EXPECT_FALSE(written.contains(u'\r'));
}

TEST(ChordProWriterTest, KnownLossesOnReading)
{
    // An unlabelled section after another joins it; a label that is a strict chord name
    // reads back as a chord line.
    const Song song(
        {},
        { SongSection(QStringLiteral("Am"), { SongLine::lyricLine({ chordFragment(u"G", "x") }) }),
          SongSection(std::nullopt, { SongLine::lyricLine({ chordFragment(u"C", "y") }) }) },
        {}, {});
    const Song again = ChordProParser::parse(ChordProWriter::write(song));
    ASSERT_EQ(again.sections().size(), 1);
    EXPECT_FALSE(again.sections()[0].label());
    EXPECT_EQ(again.sections()[0].lines().size(), 4); // [Am], [G]x, blank, [C]y
}
