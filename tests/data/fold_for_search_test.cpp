#include "data/fold_for_search.h"

#include <gtest/gtest.h>

namespace mirl {
namespace {

struct FoldCase
{
    const char16_t *input;
    const char16_t *expected;
};

class FoldForSearchTest : public ::testing::TestWithParam<FoldCase>
{
};

TEST_P(FoldForSearchTest, FoldsListedLettersOnly)
{
    const FoldCase &c = GetParam();
    EXPECT_EQ(foldForSearch(QString::fromUtf16(c.input)), QString::fromUtf16(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FoldForSearchTest,
    ::testing::Values(FoldCase { u"", u"" }, FoldCase { u"Plain ASCII 123", u"Plain ASCII 123" },
                      FoldCase { u"àáâãäå ÀÁÂÃÄÅ", u"aaaaaa AAAAAA" },
                      FoldCase { u"èéêë ÈÉÊË ìíîï ÌÍÎÏ", u"eeee EEEE iiii IIII" },
                      FoldCase { u"òóôõöø ÒÓÔÕÖØ", u"oooooo OOOOOO" },
                      FoldCase { u"ùúûü ÙÚÛÜ ñÑ çÇ ýÿÝ", u"uuuu UUUU nN cC yyY" },
                      // Case is kept: folding never lower-cases.
                      FoldCase { u"Ça Ira", u"Ca Ira" },
                      FoldCase { u"άΆέΈήΉ", u"\u03B1\u0391\u03B5\u0395\u03B7\u0397" },
                      FoldCase { u"ίϊΐΊΪ", u"\u03B9\u03B9\u03B9\u0399\u0399" },
                      FoldCase { u"όΌύϋΰΎΫώΏ",
                                 u"\u03BF\u039F\u03C5\u03C5\u03C5\u03A5\u03A5\u03C9\u03A9" },
                      // Outside the table: other marked letters and signs.
                      FoldCase { u"łőşÐðÞþ×÷", u"łőşÐðÞþ×÷" },
                      // Letters written as two are spelled out, case kept.
                      FoldCase { u"Cœur ŒIL æther Æon Straße GROẞE ĳs",
                                 u"Coeur OEIL aether AEon Strasse GROSSE ijs" },
                      FoldCase { u"\uFB00 \uFB01n \uFB02 \uFB03 \uFB04 \uFB05 \uFB06",
                                 u"ff fin fl ffi ffl st st" },
                      // Combining marks compose with their letter, then fold like it.
                      FoldCase { u"Mu\u0308ller e\u0301", u"Muller e" },
                      FoldCase { u"Vie\u0323\u0302t Vie\u0302\u0323t", u"Vi\u1EC7t Vi\u1EC7t" },
                      // A mark with no composed form stays.
                      FoldCase { u"q\u0308", u"q\u0308" },
                      FoldCase { u"Ǻ ά\U0001F3B8é", u"Ǻ \u03B1\U0001F3B8e" },
                      // A lone surrogate passes through untouched.
                      FoldCase { u"\xD800"
                                 u"é",
                                 u"\xD800"
                                 u"e" }));

TEST(FoldForSearch, FoldsTheTableAndTheSpelledOutLettersOnly)
{
    // 75 letters of the table and 15 letters written as two. Combining marks alone are left
    // out: they only change when they follow a letter.
    int folded = 0;
    for (char32_t c = 1; c <= 0xFFFF; ++c) {
        const QChar unit(static_cast<char16_t>(c));
        if (unit.isSurrogate() || unit.combiningClass() != 0)
            continue;
        if (foldForSearch(QString(unit)) != QString(unit))
            ++folded;
    }
    EXPECT_EQ(folded, 90);
}

} // namespace
} // namespace mirl
