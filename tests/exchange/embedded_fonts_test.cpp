/*
 * Checks that the font files and the licence text are built into the library as resources. Also
 * checks that registering the embedded fonts twice adds no families, and that a bold request for
 * the sans family is matched by that family in bold.
 */
#include "exchange/embedded_fonts.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

// The resources must really be linked into an executable that only links the library.
TEST(EmbeddedFonts, FacesAndLicenceAreLinkedIn)
{
    for (const auto *face :
         { "NotoSans-Regular", "NotoSans-Bold", "NotoSans-Italic", "NotoSans-BoldItalic",
           "NotoSansMono-Regular", "NotoSansMono-Bold", "NotoMusic-Regular" }) {
        // Each face is read back from the Qt resource system. The size floor catches an empty or
        // stub file.
        QFile file(u":/fonts/"_s + QLatin1StringView(face) + u".ttf"_s);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << face;
        EXPECT_GT(file.size(), 10'000) << face;
    }
    const QString licence = embeddedFontsLicenceText();
    EXPECT_TRUE(licence.contains(u"SIL Open Font License"_s));
}

TEST(EmbeddedFonts, RegisteringTwiceIsHarmless)
{
    ASSERT_TRUE(registerEmbeddedFonts());
    // Counting the families around the second call shows that it adds nothing.
    const int familyCount = QFontDatabase::families().size();
    EXPECT_TRUE(registerEmbeddedFonts());
    EXPECT_EQ(QFontDatabase::families().size(), familyCount);

    // After registration, each of the three family names is known to the font database.
    for (const auto family : { notoSansFamily, notoSansMonoFamily, notoMusicFamily }) {
        const QString name = family.toString();
        EXPECT_TRUE(QFontDatabase::families().contains(name)) << name.toStdString();
    }
    QFont bold(notoSansFamily.toString());
    bold.setBold(true);
    EXPECT_EQ(QFontInfo(bold).family(), notoSansFamily.toString());
    EXPECT_TRUE(QFontInfo(bold).bold());
}

} // namespace
} // namespace mirl
