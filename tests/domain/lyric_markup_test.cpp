/*
 * Tests readMarkup, which strips inline tags from lyric text and returns the bare text with spans
 * of {start, length, bold, italic}, and readLineMarkup, which does the same across a line's
 * fragments. The cases cover tags that only style (b, i, strong, span weight or font_style), tags
 * that vanish without a span, unclosed and stray tags, lone "<" and character entities.
 */
#include "domain/lyric_markup.h"

#include <gtest/gtest.h>

using namespace mirl;
using namespace Qt::StringLiterals;

namespace {

TEST(LyricMarkupTest, ShowsTextWithoutTagsAndStylesWhatTheyMark)
{
    using Span = MarkupSpan;
    // Each case pairs a raw input with the expected bare text and spans. In "a <i>little</i>
    // <strong>more</strong>", "little" starts at 2 with length 6 (italic) and "more" at 9 with
    // length 4 (bold). Nested tags split into runs: "bold " is 0–5 bold only, then "both" is 5–4
    // bold and italic.
    const struct
    {
        QString input;
        QString text;
        QList<MarkupSpan> spans;
    } cases[] = {
        { u"plain words"_s, u"plain words"_s, {} },
        { u"<b>Loud</b> then soft"_s, u"Loud then soft"_s, { Span { 0, 4, true, false } } },
        { u"a <i>little</i> <strong>more</strong>"_s,
          u"a little more"_s,
          { Span { 2, 6, false, true }, Span { 9, 4, true, false } } },
        { u"<b>bold <i>both</i></b>"_s,
          u"bold both"_s,
          { Span { 0, 5, true, false }, Span { 5, 4, true, true } } },
        { u"<span weight=\"bold\" foreground=\"red\">x</span>y"_s,
          u"xy"_s,
          { Span { 0, 1, true, false } } },
        { u"<span font_style='italic'>x</span>"_s, u"x"_s, { Span { 0, 1, false, true } } },
        { u"<span color=\"red\">red</span> <u>under</u> <br/>"_s, u"red under "_s, {} },
        // Unclosed tags end with the text; stray closings are ignored.
        { u"<b>open"_s, u"open"_s, { Span { 0, 4, true, false } } },
        { u"close</b> me"_s, u"close me"_s, {} },
        // A "<" that opens no tag is text; entities stand for their characters.
        { u"I <3 you, a < b"_s, u"I <3 you, a < b"_s, {} },
        { u"Tom &amp; Jerry &lt;3 &#233;t&#xE9;"_s, u"Tom & Jerry <3 été"_s, {} },
        { u"&nope; &#;"_s, u"&nope; &#;"_s, {} },
    };
    for (const auto &c : cases) {
        const MarkedText marked = readMarkup(c.input);
        // The input is streamed after each check, so a failure names the case.
        EXPECT_EQ(marked.text, c.text) << c.input.toStdString();
        EXPECT_EQ(marked.spans, c.spans) << c.input.toStdString();
    }
}

TEST(LyricMarkupTest, MarkupRunsAcrossTheFragmentsOfALine)
{
    // Tags cross fragment borders: "<b>" opens in the first fragment and closes in the second. The
    // third fragment holds only a tag, and the fourth holds a chord and a tag.
    const QList<LineFragment> line {
        LineFragment(std::nullopt, std::nullopt, u"<b>Sun"_s),
        LineFragment(Chord::tryParse(u"C"_s), std::nullopt, u"shine</b> <i>day"_s),
        LineFragment(std::nullopt, std::nullopt, u"<i>"_s), // only a tag: gone
        LineFragment(Chord::tryParse(u"G"_s), std::nullopt, u"</i>"_s), // the chord stays
    };
    const MarkedLine marked = readLineMarkup(line);
    // The tag-only fragment without a chord is dropped. The one with the chord G stays, with empty
    // text.
    ASSERT_EQ(marked.fragments.size(), 3);
    EXPECT_EQ(marked.fragments.at(0).text(), u"Sun"_s);
    EXPECT_EQ(marked.fragments.at(1).text(), u"shine day"_s);
    EXPECT_EQ(marked.fragments.at(1).chord()->render(), u"C"_s);
    EXPECT_EQ(marked.fragments.at(2).text(), u""_s);
    EXPECT_EQ(marked.fragments.at(2).chord()->render(), u"G"_s);
    // Span offsets count over the joined fragment texts "Sun" + "shine day" + "". Bold covers
    // "Sunshine" (0, 8). Italic covers "day" (9, 3): it is opened in the third fragment and closed
    // in the fourth.
    EXPECT_EQ(
        marked.spans,
        (QList<MarkupSpan> { MarkupSpan { 0, 8, true, false }, MarkupSpan { 9, 3, false, true } }));

    const QList<LineFragment> plain { LineFragment(std::nullopt, std::nullopt, u"no tags"_s) };
    // A line with no tags comes back with fragments equal to the input and no spans.
    EXPECT_EQ(readLineMarkup(plain).fragments, plain);
    EXPECT_TRUE(readLineMarkup(plain).spans.isEmpty());
}

} // namespace
