/*
 * Checks PlaylistManifest's JSON encoding and its tolerant reading. encode() is compared character
 * for character, so member order, two-space indentation, escaping and the rule that unset members
 * are left out are all fixed. tryParse must give back an equal manifest for encoded text and
 * nullopt for text that is not a manifest. Optional members of the wrong type are dropped one by
 * one instead of failing the whole parse.
 */
#include "exchange/playlist_manifest.h"

#include "qt_test_printers.h"

#include <gtest/gtest.h>

#include <QString>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

TEST(PlaylistManifestTest, EncodesMembersInOrderWithTwoSpaceIndent)
{
    // Unset guid and color are left out entirely, while an empty tag list is still written as
    // "tags": [].
    const PlaylistManifest bare(u"Sunday set"_s, std::nullopt, std::nullopt, {});
    EXPECT_EQ(bare.encode(),
              u"{\n"
              u"  \"format\": \"mirl-chords-playlist\",\n"
              u"  \"version\": 1,\n"
              u"  \"name\": \"Sunday set\",\n"
              u"  \"tags\": []\n"
              u"}"_s);

    const PlaylistManifest full(u"Café \"Live\""_s, u"0123abcd"_s, u"teal"_s,
                                { u"live"_s, u"Ελληνικά"_s });
    EXPECT_EQ(full.encode(),
              u"{\n"
              u"  \"format\": \"mirl-chords-playlist\",\n"
              u"  \"version\": 1,\n"
              u"  \"name\": \"Café \\\"Live\\\"\",\n"
              u"  \"guid\": \"0123abcd\",\n"
              u"  \"color\": \"teal\",\n"
              u"  \"tags\": [\n"
              u"    \"live\",\n"
              u"    \"Ελληνικά\"\n"
              u"  ]\n"
              u"}"_s);
    // Round trip: parsing the encoded text must give back an equal manifest, for both the full and
    // the bare one.
    EXPECT_EQ(PlaylistManifest::tryParse(full.encode()), full);
    EXPECT_EQ(PlaylistManifest::tryParse(bare.encode()), bare);
}

TEST(PlaylistManifestTest, SetListEntriesComeLastAndOnlyWhenAnySongHasThem)
{
    // Each entry pairs a file name with settings (transpose, capo, note). "02 Plain" has no
    // settings and is not written at all. "03 Capo" keeps its capo of 0, so a zero is told apart
    // from an unset value.
    const PlaylistManifest staged(u"Gig"_s, std::nullopt, std::nullopt, {},
                                  { { u"01 Anna.chordpro"_s, { 2, 1, u"segue"_s } },
                                    { u"02 Plain.chordpro"_s, {} },
                                    { u"03 Capo.chordpro"_s, { std::nullopt, 0, {} } } });
    EXPECT_EQ(staged.encode(),
              u"{\n"
              u"  \"format\": \"mirl-chords-playlist\",\n"
              u"  \"version\": 1,\n"
              u"  \"name\": \"Gig\",\n"
              u"  \"tags\": [],\n"
              u"  \"entries\": [\n"
              u"    {\n"
              u"      \"file\": \"01 Anna.chordpro\",\n"
              u"      \"transpose\": 2,\n"
              u"      \"capo\": 1,\n"
              u"      \"note\": \"segue\"\n"
              u"    },\n"
              u"    {\n"
              u"      \"file\": \"03 Capo.chordpro\",\n"
              u"      \"capo\": 0\n"
              u"    }\n"
              u"  ]\n"
              u"}"_s);
    const auto read = PlaylistManifest::tryParse(staged.encode());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->entries(),
              (QList<ManifestEntry> { { u"01 Anna.chordpro"_s, { 2, 1, u"segue"_s } },
                                      { u"03 Capo.chordpro"_s, { std::nullopt, 0, {} } } }));

    // A manifest without entries (as every earlier version wrote) reads as before; entries of
    // the wrong shape are skipped one by one, and values are clamped.
    EXPECT_EQ(PlaylistManifest::tryParse(
                  u"{\"format\": \"mirl-chords-playlist\", \"name\": \"Old\", \"tags\": []}"_s)
                  ->entries(),
              QList<ManifestEntry> {});
    // Trace of the tolerant reading. 1 is not an object and is skipped. The entry without "file"
    // and the one with an empty "file" are skipped. Transpose 40 is clamped to 11. The string "2"
    // is not a number, so the capo stays unset. The blank note becomes unset. The unknown "extra"
    // member is ignored, and version 2 is accepted.
    const auto lenient = PlaylistManifest::tryParse(
        u"{\"format\": \"mirl-chords-playlist\", \"version\": 2, \"name\": \"N\", "
        u"\"entries\": [1, {\"transpose\": 2}, {\"file\": \"\"}, "
        u"{\"file\": \"a.cho\", \"transpose\": 40, \"capo\": \"2\", \"note\": \"  \"}, "
        u"{\"file\": \"b.cho\", \"capo\": 3, \"extra\": true}]}"_s);
    ASSERT_TRUE(lenient);
    EXPECT_EQ(lenient->entries(),
              (QList<ManifestEntry> { { u"a.cho"_s, { 11, std::nullopt, std::nullopt } },
                                      { u"b.cho"_s, { std::nullopt, 3, std::nullopt } } }));
    // An "entries" member that is not an array does not reject the manifest.
    EXPECT_TRUE(PlaylistManifest::tryParse(
        u"{\"format\": \"mirl-chords-playlist\", \"name\": \"N\", \"entries\": \"x\"}"_s));
}

TEST(PlaylistManifestTest, RejectsWhatIsNotAManifest)
{
    // Rejected in turn: empty text, a top-level array, text that is not JSON, unterminated JSON,
    // another format, the format in other letter case, a missing format, a missing name, a blank
    // name, a non-string name, and nesting 200000 deep.
    const QString rejected[] = {
        u""_s,
        u"[]"_s,
        u"not json"_s,
        u"{\"format\": \"mirl-chords-playlist\", \"name\": \"A\""_s,
        u"{\"format\": \"other-app-playlist\", \"name\": \"A\"}"_s,
        u"{\"format\": \"Mirl-Chords-Playlist\", \"name\": \"A\"}"_s,
        u"{\"name\": \"A\"}"_s,
        u"{\"format\": \"mirl-chords-playlist\"}"_s,
        u"{\"format\": \"mirl-chords-playlist\", \"name\": \"   \"}"_s,
        u"{\"format\": \"mirl-chords-playlist\", \"name\": 7}"_s,
        QString(200000, u'[') + QString(200000, u']'),
    };
    for (const QString &text : rejected)
        EXPECT_EQ(PlaylistManifest::tryParse(text), std::nullopt) << text.left(80).toStdString();
}

TEST(PlaylistManifestTest, ReadsOptionalMembersLeniently)
{
    struct Case
    {
        const char16_t *members;
        std::optional<QString> guid;
        std::optional<QString> color;
        QStringList tags;
    };
    // An empty guid reads as unset, but an empty color is kept as "". A guid keeps its surrounding
    // blanks while the name is trimmed. Non-string tags are dropped, and a tags string instead of
    // an array gives no tags.
    const Case cases[] = {
        { u"", std::nullopt, std::nullopt, {} },
        { u", \"guid\": \"\"", std::nullopt, std::nullopt, {} },
        { u", \"guid\": 42", std::nullopt, std::nullopt, {} },
        { u", \"guid\": \" g \"", u" g "_s, std::nullopt, {} },
        { u", \"color\": \"\"", std::nullopt, u""_s, {} },
        { u", \"color\": null", std::nullopt, std::nullopt, {} },
        { u", \"tags\": [\"a\", 1, \"b\", null]", std::nullopt, std::nullopt, { u"a"_s, u"b"_s } },
        { u", \"tags\": \"a\"", std::nullopt, std::nullopt, {} },
        { u", \"version\": 2, \"extra\": {\"x\": 1}", std::nullopt, std::nullopt, {} },
    };
    for (const Case &c : cases) {
        // Each case's members follow a name with blanks around it, which must always read back
        // trimmed to "Set".
        const QString text = u"{\"format\": \"mirl-chords-playlist\", \"name\": \"  Set  \""_s
            + QString::fromUtf16(c.members) + u"}"_s;
        const auto manifest = PlaylistManifest::tryParse(text);
        ASSERT_TRUE(manifest.has_value()) << text.toStdString();
        EXPECT_EQ(manifest->name(), u"Set"_s);
        EXPECT_EQ(manifest->guid(), c.guid) << text.toStdString();
        EXPECT_EQ(manifest->color(), c.color) << text.toStdString();
        EXPECT_EQ(manifest->tags(), c.tags) << text.toStdString();
    }
}

} // namespace
} // namespace mirl
