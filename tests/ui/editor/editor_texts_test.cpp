/*
 * Checks the pure text helpers behind the editor: preprocessing of pasted chord tags and HTML
 * entities, exact-text recognition of the examples and blank templates, the layout of the plain
 * example, and which parsed songs count as having content.
 */
#include "ui/editor/editor_texts.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

using namespace editor_texts;

TEST(EditorTextsTest, PreprocessingTurnsChordTagsIntoBracketsAndDecodesEntities)
{
    // Replacements run one after another, with &amp; among the first: "&amp;lt;" becomes "&lt;"
    // and then "<", while "&amp;amp;" becomes "&amp;" and is not decoded again.
    const QList<std::pair<QString, QString>> cases = {
        { u"[ch]Am[/ch] and [ch]G/B[/ch]"_s, u"[Am] and [G/B]"_s },
        { u"[ch][/ch] stays"_s, u"[ch][/ch] stays"_s }, // the tag needs a chord inside
        { u"Rock &amp; roll"_s, u"Rock & roll"_s },
        { u"&lt;&gt;&quot;&#39;&apos;&nbsp;"_s, u"<>\"'' "_s },
        // Each replacement runs over the result of the one before.
        { u"&amp;lt;"_s, u"<"_s },
        { u"&amp;amp;"_s, u"&amp;"_s },
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(preprocess(text), expected) << text.toStdString();
}

TEST(EditorTextsTest, ExamplesAndBlankTextAreRecognisedByExactText)
{
    EXPECT_TRUE(showsExample(chordProExample()));
    EXPECT_TRUE(showsExample(plainTextExample()));
    EXPECT_FALSE(showsExample(chordProExample() + u" "_s));
    EXPECT_FALSE(showsExample(chordProExample().chopped(1)));

    EXPECT_TRUE(isBlank(u""_s));
    EXPECT_TRUE(isBlank(u" \n\t"_s));
    EXPECT_TRUE(isBlank(newSongTemplate()));
    EXPECT_FALSE(isBlank(newSongTemplate() + u"x"_s));
    // templateCaretOffset covers exactly "{title: ", eight characters, which is where the editor
    // test finds the caret.
    EXPECT_EQ(newSongTemplate().left(templateCaretOffset), u"{title: "_s);
}

TEST(EditorTextsTest, ThePlainExampleLinesItsChordsUpOverTheWords)
{
    const QStringList lines = plainTextExample().split(u'\n');
    EXPECT_EQ(lines.at(5), u"G   D   Em   C  (x2)"_s);
    EXPECT_EQ(lines.at(7), u"G" + QString(16, u' ') + u"D");
    EXPECT_EQ(lines.at(9), u"Em" + QString(16, u' ') + u"C");
    const std::optional<Song> song = tryParse(plainTextExample(), EditorFormat::plainText);
    ASSERT_TRUE(song);
    EXPECT_EQ(song->title(), u"Song title"_s);
    EXPECT_TRUE(hasContent(*song));
}

TEST(EditorTextsTest, OnlyChordsOrWordsCountAsContent)
{
    // Directives, comments and a bracket that begins with "*" are not content; a single chord or a
    // word is.
    const QList<std::pair<QString, bool>> cases = {
        { u"{title: A}\n{key: G}\n{c: just a hint}\n\n"_s, false },
        { u"{title: A}\n[*Rit.]"_s, false },
        { u"{title: A}\n[G]"_s, true },
        { u"{title: A}\nwords"_s, true },
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(hasContent(*tryParse(text, EditorFormat::chordpro)), expected)
            << text.toStdString();
}

} // namespace
} // namespace mirl
