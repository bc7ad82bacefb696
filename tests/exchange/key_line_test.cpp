/*
 * Checks the key line shown under a song title. Each table row gives keyLine the written key, the
 * shift from readingShift (sheet capo, reading transposition, chosen capo), the capo and the
 * spelling, and compares the result with the song-screen text. The expected strings fit a shift of
 * sheet capo plus transposition minus capo. A separate test calls shiftKey directly.
 */
#include "exchange/key_line.h"
#include "exchange/qt_test_printers.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

// One table row. The key is optional so the table can tell "no key given" (nullopt) apart from a
// key that is blank after trimming.
struct KeyLineCase
{
    const char *label;
    std::optional<QString> key;
    int transpose;
    int capo;
    Accidental spelling;
    QString expected;
    int sheetCapo = 0; // the capo the sheet's chords are written for
};

class KeyLineTable : public ::testing::TestWithParam<KeyLineCase>
{
};

TEST_P(KeyLineTable, ReadsAsOnTheSongScreen)
{
    // sheet_capo_moved_up as a worked case: shift 3 + 0 − 5 = −2, so C becomes Bb, and with capo 5
    // the shapes sound five semitones up, in Eb.
    const KeyLineCase &c = GetParam();
    EXPECT_EQ(keyLine(c.key, readingShift(c.sheetCapo, c.transpose, c.capo), c.capo, c.spelling),
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyLineTable,
    ::testing::Values(
        KeyLineCase { "capo_three", u"G"_s, 0, 3, Accidental::sharp,
                      u"Key E · Capo 3 · sounds in G"_s },
        KeyLineCase { "transposed_with_flats", u"A"_s, 2, 0, Accidental::flat, u"Key B"_s },
        KeyLineCase { "flats_spelling", u"A"_s, 1, 0, Accidental::flat, u"Key Bb"_s },
        KeyLineCase { "capo_equal_to_transposition", u"G"_s, 2, 2, Accidental::sharp,
                      u"Key G · Capo 2 · sounds in A"_s },
        KeyLineCase { "no_key_still_shows_capo", std::nullopt, 0, 2, Accidental::sharp,
                      u"Capo 2"_s },
        KeyLineCase { "blank_key", u"  "_s, 3, 0, Accidental::sharp, QString() },
        KeyLineCase { "key_is_trimmed", u" Em "_s, 0, 0, Accidental::sharp, u"Key Em"_s },
        KeyLineCase { "minor_key_moves", u"Em"_s, -2, 0, Accidental::sharp, u"Key Dm"_s },
        KeyLineCase { "unreadable_key_stays", u"Hm"_s, 1, 2, Accidental::sharp,
                      u"Key Hm · Capo 2"_s },
        KeyLineCase { "nothing_to_say", std::nullopt, 0, 0, Accidental::sharp, QString() },
        // A sheet written for a capo: its key is the key of its shapes.
        KeyLineCase { "sheet_capo_as_written", u"C"_s, 0, 3, Accidental::sharp,
                      u"Key C · Capo 3 · sounds in Eb"_s, 3 },
        KeyLineCase { "sheet_capo_taken_off", u"C"_s, 0, 0, Accidental::flat, u"Key Eb"_s, 3 },
        KeyLineCase { "sheet_capo_moved_up", u"C"_s, 0, 5, Accidental::flat,
                      u"Key Bb · Capo 5 · sounds in Eb"_s, 3 },
        KeyLineCase { "sheet_capo_transposed", u"Am"_s, 1, 3, Accidental::flat,
                      u"Key Bbm · Capo 3 · sounds in C#m"_s, 3 },
        KeyLineCase { "written_flat_key_kept", u"Bb"_s, 0, 0, Accidental::sharp, u"Key Bb"_s },
        KeyLineCase { "sounding_key_named_by_its_signature", u"E"_s, 0, 4, Accidental::sharp,
                      u"Key C · Capo 4 · sounds in E"_s },
        KeyLineCase { "sounding_flat_key", u"D"_s, 1, 1, Accidental::sharp,
                      u"Key D · Capo 1 · sounds in Eb"_s }),
    [](const auto &testInfo) { return std::string(testInfo.param.label); });

// "Bbm" moved up 2 gives "Cm" even under sharp spelling, because C needs no accidental. A shift of
// 0 returns the text as given.
TEST(ShiftKey, LeavesEmptyUnmovedAndUnreadableKeysAlone)
{
    EXPECT_EQ(shiftKey(QString(), 3, Accidental::sharp), QString());
    EXPECT_EQ(shiftKey(u"Bbm"_s, 0, Accidental::sharp), u"Bbm"_s);
    EXPECT_EQ(shiftKey(u"H"_s, 2, Accidental::sharp), u"H"_s);
    EXPECT_EQ(shiftKey(u"Bbm"_s, 2, Accidental::sharp), u"Cm"_s);
}

} // namespace
} // namespace mirl
