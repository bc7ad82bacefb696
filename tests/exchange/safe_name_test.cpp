/*
 * Checks safeName against a table of inputs, then uniqueFilename, which builds on it. Each table
 * row's label becomes the name of its parameterized test, so labels must be unique and usable as
 * identifiers. The rows cover forbidden and control characters, runs of white space, trimmed
 * trailing dots and blanks, the "untitled" fallback, a "_" in front of reserved device names, and
 * the 80-code-unit cut.
 */
#include "exchange/safe_name.h"

#include "exchange/qt_test_printers.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

struct SafeNameCase
{
    // Becomes part of the generated test name through the lambda at the end of the instantiation,
    // so only letters, digits and underscores are used.
    const char *label;
    QString input;
    QString expected;
};

class SafeNameTable : public ::testing::TestWithParam<SafeNameCase>
{
};

TEST_P(SafeNameTable, GivesTheFileSystemSafeForm)
{
    EXPECT_EQ(safeName(GetParam().input), GetParam().expected);
}

// The 80th code unit is the blank after "i".
const QString hundredCharacters = QString(70, u'a') + u" bcdefghi "_s + QString(20, u'z');

// Cut trace: 70 a's plus " bcdefghi " is 80 units ending in a blank, which trimming removes,
// leaving 79. Of 79 x's plus dots, the cut keeps one dot, which is then trimmed. With the emoji,
// unit 80 would be the first surrogate half, so it is dropped, leaving 79 x's.
INSTANTIATE_TEST_SUITE_P(
    Names, SafeNameTable,
    ::testing::Values(
        SafeNameCase { "plain", u"Amazing Grace"_s, u"Amazing Grace"_s },
        SafeNameCase { "forbidden_characters_become_blanks", u"AC/DC: Back\\in*Black?"_s,
                       u"AC DC Back in Black"_s },
        SafeNameCase { "quotes_angles_and_bars", u"\"Hey\" <you> | me"_s, u"Hey you me"_s },
        SafeNameCase { "control_characters", u"Line\u0001one\ttwo\nthree\u001F"_s,
                       u"Line one two three"_s },
        SafeNameCase { "white_space_runs_collapse", u"  Many    blanks\t\there  "_s,
                       u"Many blanks here"_s },
        SafeNameCase { "only_question_marks", u"???"_s, u"untitled"_s },
        SafeNameCase { "empty", QString(), u"untitled"_s },
        SafeNameCase { "only_dots", u"..."_s, u"untitled"_s },
        SafeNameCase { "trailing_dots_and_blanks", u"The End.. . "_s, u"The End"_s },
        SafeNameCase { "leading_dots_stay", u"...and more"_s, u"...and more"_s },
        SafeNameCase { "reserved_device", u"con"_s, u"_con"_s },
        SafeNameCase { "reserved_device_any_case_with_extension", u"Con.txt"_s, u"_Con.txt"_s },
        SafeNameCase { "numbered_devices", u"LPT1"_s, u"_LPT1"_s },
        SafeNameCase { "com_with_extension", u"com9.chordpro"_s, u"_com9.chordpro"_s },
        SafeNameCase { "device_prefix_is_not_a_device", u"console"_s, u"console"_s },
        SafeNameCase { "device_without_digit_is_not_a_device", u"com"_s, u"com"_s },
        SafeNameCase { "accents_and_scripts_stay", u"Ça plane · Καλημέρα"_s,
                       u"Ça plane · Καλημέρα"_s },
        // Cut to 80 code units first, then the blank at the cut is trimmed.
        SafeNameCase { "cut_to_eighty_then_trimmed", hundredCharacters,
                       QString(70, u'a') + u" bcdefghi"_s },
        SafeNameCase { "cut_before_trailing_dots_go", QString(79, u'x') + u"..........."_s,
                       QString(79, u'x') },
        // The 80th code unit would be the first half of the emoji.
        SafeNameCase { "cut_never_splits_a_character", QString(79, u'x') + u"\U0001F3B8 tail"_s,
                       QString(79, u'x') }),
    [](const auto &testInfo) { return std::string(testInfo.param.label); });

TEST(SafeName, NeverLongerThanEightyCodeUnits)
{
    // A hundred letters with nothing to trim come out at exactly the 80-unit cap.
    EXPECT_EQ(safeName(QString(100, u'q')).size(), 80);
}

TEST(UniqueFilename, CountsUpFromTwoIgnoringCase)
{
    // The test inserts each chosen name lower-cased, so clashes are found regardless of case. The
    // " (n)" suffix keeps the title's own casing.
    QSet<QString> used;
    const QStringList titles { u"Amazing Grace"_s, u"amazing grace"_s, u"AMAZING GRACE"_s,
                               u"Amazing Grace (2)"_s };
    QStringList chosen;
    for (const QString &title : titles) {
        const QString name = uniqueFilename(title, used);
        used.insert(name.toLower());
        chosen << name;
    }
    // "Amazing Grace (2)" clashes with the already used "amazing grace (2)", so it gets its own "
    // (2)" suffix added on top.
    EXPECT_EQ(chosen,
              (QStringList { u"Amazing Grace"_s, u"amazing grace (2)"_s, u"AMAZING GRACE (3)"_s,
                             u"Amazing Grace (2) (2)"_s }));
}

TEST(UniqueFilename, UsesTheSafeName)
{
    // "what?" loses its question mark through safeName, and that cleaned form is what is checked
    // against the used set.
    EXPECT_EQ(uniqueFilename(u"what?"_s, {}), u"what"_s);
    EXPECT_EQ(uniqueFilename(u"what?"_s, { u"what"_s }), u"what (2)"_s);
}

TEST(UniqueFilename, FallsBackToTheTimeWhenAllCountersAreTaken)
{
    // "song" and every counter from (2) to (9999) are taken, so the counted form can no longer be
    // used.
    QSet<QString> used { u"song"_s };
    for (int counter = 2; counter <= 9999; ++counter)
        used.insert(u"song ("_s + QString::number(counter) + u')');
    const QString name = uniqueFilename(u"Song"_s, used);
    EXPECT_TRUE(name.startsWith(u"Song "_s)) << name.toStdString();
    bool isNumber = false;
    // After "Song " (five characters), the rest must be one positive whole number, the time the
    // fallback uses.
    EXPECT_GT(name.mid(5).toLongLong(&isNumber), 0);
    EXPECT_TRUE(isNumber);
}

} // namespace
} // namespace mirl
