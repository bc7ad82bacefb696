// The merge rules as a table: each row names a situation (what arrived, what this device knew,
// whether its library holds the song) and what must happen.

#include "sync/sync_merge.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace mirl::sync {
namespace {

// Checks the song and playlist merge functions against tables of situations. Each row gives what
// arrived, what the sync state already knew and what the library holds, together with the expected
// effect, the kind of copy and the record that gets stored. The helpers build song records that
// all share one guid, so every row is about the same song and the rows differ only in hash,
// history, author, deletion and fields. The field test runs each row in both directions, to show
// that both devices settle on the same value whichever side sends it.
const QString guid = u"0123456789abcdef0123456789abcdef"_s;

// A text version: its hash, the hashes it was made from, the name of who wrote it.
SongRecord text(const QString &hash, const QStringList &history = {},
                const QString &author = u"Laptop"_s)
{
    SongRecord record = SongRecord::withGuid(guid);
    record.hash = hash;
    record.history = history;
    record.author = author;
    // The text embeds the hash, so hash "h1" gives "{title: h1}" and different hashes always give
    // different texts. The loop below clears the text of the known record before merging.
    record.text = u"{title: "_s + hash + u"}"_s;
    return record;
}

SongRecord deleted(const QString &hash, const QStringList &history = {})
{
    // A deletion keeps the hash and history of the text it removes and keeps the default author,
    // but it carries no text.
    SongRecord record = text(hash, history);
    record.deleted = true;
    record.text.clear();
    return record;
}

// The record is taken by value and the changed copy is returned, so a base record can be reused.
// Inserting a field name that already exists replaces that field's value and stamp.
SongRecord withField(SongRecord record, const QString &name, const QJsonValue &value,
                     std::int64_t stamp)
{
    record.fields.insert(name, Field { value, stamp });
    return record;
}

using Effect = SongMerge::Effect;
using Copy = SongMerge::Copy;

// One row of the song table. An empty `known` means the sync state has no record of the song, and
// an empty `local` means the library holds no text for it. The last two fields are the hash and
// the deletion flag that the merged record must carry.
struct SongCase
{
    const char *name;
    SongRecord incoming;
    std::optional<SongRecord> known;
    std::optional<QString> local; // hash of the library's text
    Effect effect;
    Copy copy;
    QString storedHash; // the text the sync state names afterwards
    bool storedDeleted;
};

TEST(SyncMerge, SongDecisions)
{
    // Branches "a" and "b" both made from "h0": "b" > "a", so the "b" branch stays the song.
    const SongCase cases[] = {
        { "a new song", text(u"h0"_s), {}, {}, Effect::create, Copy::none, u"h0"_s, false },
        { "the same text again", text(u"h0"_s), text(u"h0"_s), u"h0"_s, Effect::keep, Copy::none,
          u"h0"_s, false },
        { "a text made from ours", text(u"h1"_s, { u"h0"_s }), text(u"h0"_s), u"h0"_s,
          Effect::replaceText, Copy::none, u"h1"_s, false },
        { "a text ours was made from", text(u"h0"_s), text(u"h1"_s, { u"h0"_s }), u"h1"_s,
          Effect::keep, Copy::none, u"h1"_s, false },
        { "edited apart, the incoming branch wins", text(u"b"_s, { u"h0"_s }, u"Stage"_s),
          text(u"a"_s, { u"h0"_s }), u"a"_s, Effect::replaceText, Copy::ofLocal, u"b"_s, false },
        { "edited apart, our branch wins", text(u"a"_s, { u"h0"_s }, u"Stage"_s),
          text(u"b"_s, { u"h0"_s }), u"b"_s, Effect::keep, Copy::ofIncoming, u"b"_s, false },
        { "a text of ours never sent meets another",
          text(u"a"_s),
          {},
          u"b"_s,
          Effect::keep,
          Copy::ofIncoming,
          u"b"_s,
          false },
        { "a deletion of our text", deleted(u"h0"_s), text(u"h0"_s), u"h0"_s, Effect::remove,
          Copy::none, u"h0"_s, true },
        { "a deletion of a text edited here since", deleted(u"h0"_s), text(u"h1"_s, { u"h0"_s }),
          u"h1"_s, Effect::keep, Copy::none, u"h1"_s, false },
        { "a deletion of a song never seen",
          deleted(u"h0"_s),
          {},
          {},
          Effect::keep,
          Copy::none,
          u"h0"_s,
          true },
        { "an old text of a song deleted here",
          text(u"h0"_s),
          deleted(u"h0"_s),
          {},
          Effect::keep,
          Copy::none,
          u"h0"_s,
          true },
        { "a text edited after the deletion",
          text(u"h1"_s, { u"h0"_s }),
          deleted(u"h0"_s),
          {},
          Effect::create,
          Copy::none,
          u"h1"_s,
          false },
        { "not a guid",
          [] {
              // A path-like guid must come out as Effect::ignore with no copy. Its stored hash is
              // left empty because the loop skips that check for ignored rows.
              SongRecord bad = text(u"h0"_s);
              bad.guid = u"../../etc"_s;
              return bad;
          }(),
          {},
          {},
          Effect::ignore,
          Copy::none,
          {},
          false },
    };
    // For each row, the effect and copy kind are always checked. The stored hash, the deletion
    // flag and the empty text are checked only when the input was not ignored.
    for (const SongCase &c : cases) {
        std::optional<SongRecord> known = c.known;
        if (known)
            known->text.clear(); // a sync state holds no text: the library does
        const SongMerge merge = mergeSong(c.incoming, known, c.local, u"Here"_s);
        EXPECT_EQ(merge.effect, c.effect) << c.name;
        EXPECT_EQ(merge.copy, c.copy) << c.name;
        if (c.effect == Effect::ignore)
            continue;
        EXPECT_EQ(merge.record.hash, c.storedHash) << c.name;
        EXPECT_EQ(merge.record.deleted, c.storedDeleted) << c.name;
        EXPECT_TRUE(merge.record.text.isEmpty()) << c.name; // the library holds the text
    }
}

TEST(SyncMerge, TheLosingTextIsNamedForItsCopyAndKnownAfterwards)
{
    // Incoming "b" meets known "a", and both were made from "h0". Because "b" wins, the local text
    // "a" and its author "Laptop" must be named for the copy.
    const SongMerge lost = mergeSong(text(u"b"_s, { u"h0"_s }, u"Stage"_s),
                                     text(u"a"_s, { u"h0"_s }, u"Laptop"_s), u"a"_s, u"Here"_s);
    EXPECT_EQ(lost.copyHash, u"a"_s);
    EXPECT_EQ(lost.copyAuthor, u"Laptop"_s);
    // The winner knows the loser, so the loser arriving again changes nothing.
    EXPECT_TRUE(lost.record.knowsText(u"a"_s));
    // The merged record is fed back as the known state, with "b" now in the library. When "a"
    // arrives again it must be kept as it is, and no copy is made.
    const SongMerge again = mergeSong(text(u"a"_s, { u"h0"_s }), lost.record, u"b"_s, u"Here"_s);
    EXPECT_EQ(again.effect, Effect::keep);
    EXPECT_EQ(again.copy, Copy::none);
}

TEST(SyncMerge, FieldsTakeTheLaterStampAndTiesAreDecidedAlike)
{
    // The known capo is 2 with stamp 100. Each row sends its own capo value and stamp against it.
    const SongRecord known = withField(text(u"h0"_s), u"capo"_s, 2, 100);
    struct Row
    {
        const char *name;
        Field incoming;
        QJsonValue result;
    };
    // For example, {5, 99} is older than 100, so 2 stays. {3, 100} ties on the stamp and the
    // greater value 3 wins, while {1, 100} ties and 2 stays.
    const Row rows[] = {
        { "later", { 5, 101 }, 5 },
        { "earlier", { 5, 99 }, 2 },
        { "same stamp, greater value", { 3, 100 }, 3 },
        { "same stamp, smaller value", { 1, 100 }, 2 },
    };
    for (const Row &row : rows) {
        SongRecord incoming = text(u"h0"_s);
        incoming.fields.insert(u"capo"_s, row.incoming);
        const SongMerge merge = mergeSong(incoming, known, u"h0"_s, u"Here"_s);
        EXPECT_EQ(merge.record.fields.value(u"capo"_s).value, row.result) << row.name;
        // `values` must hold capo exactly when the incoming value won, which means only then is
        // the library written.
        EXPECT_EQ(merge.values.contains(u"capo"_s), row.result == row.incoming.value) << row.name;
        // The other way round ends the same: both devices settle on one value.
        SongRecord reverse
            = withField(text(u"h0"_s), u"capo"_s, row.incoming.value, row.incoming.stamp);
        // Here the roles are swapped: the row's field is the known side and the original record
        // arrives. The result must match the forward direction.
        const SongMerge back = mergeSong(known, reverse, u"h0"_s, u"Here"_s);
        EXPECT_EQ(back.record.fields.value(u"capo"_s).value, row.result) << row.name;
    }
}

TEST(SyncMerge, PlaylistDecisions)
{
    const QString list = u"fedcba9876543210fedcba9876543210"_s;
    // Builds the same playlist each time. Its name field carries the given stamp, and it has an
    // optional deletion time.
    const auto named = [&](std::int64_t stamp, std::optional<std::int64_t> deletedAt = {}) {
        PlaylistRecord record = PlaylistRecord::withGuid(list);
        record.fields.insert(u"name"_s, Field { u"Friday"_s, stamp });
        record.deletedAt = deletedAt;
        return record;
    };
    using P = PlaylistMerge::Effect;
    struct Row
    {
        const char *name;
        PlaylistRecord incoming;
        std::optional<PlaylistRecord> known;
        bool local;
        P effect;
        bool deletedAfter;
    };
    // The deletion time is weighed against the change stamps. A deletion at 20 removes a playlist
    // whose last change is at 10, but loses to a change at 30. An incoming change at 30 brings
    // back a playlist deleted at 20, while one at 10 leaves it deleted. `local` tells whether the
    // library holds the playlist.
    const Row rows[] = {
        { "a new playlist", named(10), {}, false, P::write, false },
        { "a deletion after our last change", named(10, 20), named(10), true, P::remove, true },
        { "a deletion before our last change", named(10, 20), named(30), true, P::keep, false },
        { "a change made before our deletion", named(10), named(5, 20), false, P::keep, true },
        { "a change made after our deletion", named(30), named(5, 20), false, P::write, false },
    };
    for (const Row &row : rows) {
        const PlaylistMerge merge = mergePlaylist(row.incoming, row.known, row.local);
        EXPECT_EQ(merge.effect, row.effect) << row.name;
        EXPECT_EQ(merge.record.deletedAt.has_value(), row.deletedAfter) << row.name;
    }
}

} // namespace
} // namespace mirl::sync
