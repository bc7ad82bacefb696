/*
 * Checks that `decodeFile` sorts bytes into ok, incomplete, newer or unknown and returns a body
 * only for a whole, intact file of a known version. A table of cases covers cutting at each part
 * of the frame, extra bytes, a changed byte, newer headers whole or cut, and foreign content.
 */
#include "sync/sync_file.h"

#include <gtest/gtest.h>

namespace mirl::sync {
namespace {

const QByteArray body = R"({"kind":"changes","songs":[{"guid":"x"}]})";

struct Case
{
    const char *name;
    QByteArray bytes;
    FileState expected;
};

// Replacing the third byte from the end keeps the length, so only the content check can catch it.
// The bytes must be at least three long.
QByteArray withFlippedByte(QByteArray bytes)
{
    bytes[bytes.size() - 3] = 'X';
    return bytes;
}

TEST(SyncFile, OnlyAWholeFileOfAKnownVersionIsRead)
{
    const QByteArray whole = encodeFile(body);
    // A header that names version 2 is enough for `newer` without a valid body.
    const QByteArray newerHeader = "mirl-chords-sync 2 5 abc\nhello";
    const Case cases[] = {
        { "whole", whole, FileState::ok },
        { "empty", {}, FileState::incomplete },
        { "cut in the first word", whole.left(5), FileState::incomplete },
        { "cut in the header", whole.left(20), FileState::incomplete },
        { "header only", whole.left(whole.indexOf('\n') + 1), FileState::incomplete },
        { "cut in the body", whole.left(whole.size() - 4), FileState::incomplete },
        { "longer than said", whole + "x", FileState::incomplete },
        { "a changed byte", withFlippedByte(whole), FileState::incomplete },
        { "a later version", newerHeader, FileState::newer },
        { "a later version, cut", newerHeader.left(19), FileState::newer },
        { "someone else's file", "hello world\n", FileState::unknown },
        { "a version that is no number", "mirl-chords-sync x 1 a\n.", FileState::unknown },
    };
    // Every case that is not ok must come back with an empty body.
    for (const Case &c : cases) {
        const DecodedFile decoded = decodeFile(c.bytes);
        EXPECT_EQ(decoded.state, c.expected) << c.name;
        if (c.expected == FileState::ok)
            EXPECT_EQ(decoded.body, body) << c.name;
        else
            EXPECT_TRUE(decoded.body.isEmpty()) << c.name;
    }
}

} // namespace
} // namespace mirl::sync
