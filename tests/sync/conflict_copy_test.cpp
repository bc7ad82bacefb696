/*
 * Checks conflictCopy: the same song guid, text, hash and device give the same copy, while a
 * different hash gives a different guid. The copy keeps the song's body and artist, gets a title
 * ending "(conflict, <device>)", and holds exactly one x_guid, equal to its new guid.
 */
#include "sync/conflict_copy.h"

#include "domain/chordpro_parser.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace mirl::sync {
namespace {

// 32 hex characters, the length the copy's own guid must also have.
const QString songGuid = u"0123456789abcdef0123456789abcdef"_s;

TEST(ConflictCopy, IsTheSameOnEveryDeviceAndKeepsTheBody)
{
    const QString text = u"{x_guid: "_s + songGuid
        + u"}\n{title: Night Bus}\n{artist: Band}\n\n[Am]Late again\n\n[C]home"_s;
    // Two calls with equal inputs must agree on guid and text, so every device makes the same
    // copy.
    const ConflictCopy first = conflictCopy(songGuid, text, u"hash-1"_s, u"Laptop"_s);
    const ConflictCopy again = conflictCopy(songGuid, text, u"hash-1"_s, u"Laptop"_s);
    EXPECT_EQ(first.guid, again.guid);
    EXPECT_EQ(first.text, again.text);
    EXPECT_EQ(first.guid.size(), 32);
    EXPECT_NE(first.guid, songGuid);
    // Only the hash differs here, yet the guid changes.
    EXPECT_NE(conflictCopy(songGuid, text, u"hash-2"_s, u"Laptop"_s).guid, first.guid);

    const Song parsed = ChordProParser::parse(first.text);
    EXPECT_EQ(parsed.title(), u"Night Bus (conflict, Laptop)"_s);
    EXPECT_EQ(parsed.metadataValue(u"x_guid"), first.guid);
    EXPECT_EQ(parsed.artist(), u"Band"_s);
    EXPECT_TRUE(first.text.endsWith(u"\n\n[Am]Late again\n\n[C]home"_s));
    EXPECT_EQ(first.text.count(u"x_guid"_s), 1);
}

TEST(ConflictCopy, UntitledTextGetsATitle)
{
    // The text has no title directive, so the copy's title starts with "Untitled".
    const ConflictCopy copy = conflictCopy(songGuid, u"[G]Only chords"_s, u"h"_s, u"Stage PC"_s);
    EXPECT_EQ(ChordProParser::parse(copy.text).title(), u"Untitled (conflict, Stage PC)"_s);
    EXPECT_TRUE(copy.text.endsWith(u"[G]Only chords"_s));
}

} // namespace
} // namespace mirl::sync
