/*
 * Tests the songs repository against a live library database. Most cases store ChordPro text
 * through upsertFromChordPro or updateChordpro, then read the row back to check three things: the
 * identity line put in front of the text, the derived columns, and the linked authors and tags. A
 * store finds an existing song by guid first, then by title and artist, unless the caller excludes
 * candidates or turns matching off. Other cases cover the per-song reading setters, rewriting the
 * source into its transposed key, and deletion that leaves guid tombstones. A parameterised suite
 * forces failures at each step of a store and checks that nothing is left half written.
 */
#include "library_fixture.h"

#include <QRegularExpression>

#include <functional>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

using test::LibraryTest;

// Without a multiline option, ^ anchors at the very start of the text, so only a first line of
// exactly 32 lowercase hex digits matches; group 1 is the guid.
const QRegularExpression identityLinePattern(u"^\\{x_guid: ([0-9a-f]{32})\\}\n"_s);

class SongsRepositoryTest : public LibraryTest
{
};

TEST_F(SongsRepositoryTest, StoresSourceWithIdentityLineAndDerivedColumns)
{
    // The expectations below fold the accent for sorting and the lyrics index, split the artist on
    // "&", take section labels into the lyrics text, and strip bracketed chords from the words.
    const QString source = u"{title: Éclair}\n{artist: Ann & Bob}\n{key: Eb}\n{capo: 2}\n"
                           u"{tempo: 88}\n{time: 6/8}\n{copyright: Us}\n{tag: Live}\n"
                           u"[Verse]\n[Eb]Sing a[Ab]long\n"_s;
    const std::int64_t id = songs.upsertFromChordPro(source);
    const SongRow row = song(id);

    const auto match = identityLinePattern.match(row.chordpro);
    ASSERT_TRUE(match.hasMatch()) << row.chordpro.toStdString();
    EXPECT_EQ(row.guid, match.captured(1));
    // The identity line is the only change: the given source follows it byte for byte.
    EXPECT_EQ(row.chordpro, u"{x_guid: "_s + row.guid + u"}\n"_s + source);
    EXPECT_EQ(row.title, u"Éclair"_s);
    // The sort key is lower-cased and loses the accent, while the lyrics text keeps the capital.
    EXPECT_EQ(row.titleSort, u"eclair"_s);
    EXPECT_EQ(row.lyricsText, u"Eclair\nVerse\nSing along"_s);
    // The chords column spells Eb and Ab with sharps even though the song itself prefers flats.
    EXPECT_EQ(row.chordsText, u"D# G#"_s);
    EXPECT_EQ(row.songKey, u"Eb"_s);
    EXPECT_EQ(row.capo, 2);
    EXPECT_EQ(row.tempo, 88);
    EXPECT_EQ(row.timeSig, u"6/8"_s);
    EXPECT_EQ(row.copyright, u"Us"_s);
    // The flag comes from the flat key Eb.
    EXPECT_TRUE(row.preferFlats);
    EXPECT_EQ(row.transpose, 0);
    EXPECT_FALSE(row.starred);
    EXPECT_EQ(authorsOf(id), (QStringList { u"Ann"_s, u"Bob"_s }));
    EXPECT_EQ(tagsOf(id), (QStringList { u"Live"_s }));

    // The stored text comes back to the same song, unchanged.
    EXPECT_EQ(songs.upsertFromChordPro(row.chordpro), id);
    EXPECT_EQ(song(id).chordpro, row.chordpro);
    // The second store updated the row found by guid instead of adding one.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM songs"), 1);
}

TEST_F(SongsRepositoryTest, RowsReadByPositionEqualRowsReadByName)
{
    const std::int64_t id = songs.upsertFromChordPro(
        u"{title: T}\n{subtitle: S}\n{key: Bb}\n{capo: 1}\n{tempo: 90}\n{time: 4/4}\n"
        u"{copyright: C}\n[Bb]la\n"_s);
    // Each remaining column gets a distinct non-default value, so a reader that took a column from
    // the wrong position would produce a different row.
    db().run(u"UPDATE songs SET minor = 1, transpose = -2, scroll_duration = 100.5, "
             u"reading_font_size = 20.5, reading_columns = 2, ccli = 'c', notes = 'n', "
             u"language = 'l', starred = 1, opened_at = 123, created_at = 100, "
             u"updated_at = 200 WHERE id = ?",
             id);
    auto statement = db().prepare(u"SELECT * FROM songs WHERE id = ?");
    statement.bind(1, id);
    ASSERT_TRUE(statement.step());
    const SongRow byName = SongRow::fromRow(statement);
    EXPECT_EQ(song(id), byName);
    // QList::value(0) gives a default item on an empty result, so a missing row fails the
    // comparison instead of crashing.
    EXPECT_EQ(songs.listSongs(SongSort::title).value(0), listItemOf(byName));
    EXPECT_EQ(songs.searchSongs(u"la"_s).value(0), listItemOf(byName));
    EXPECT_EQ(songs.countSongs(), 1);
}

TEST_F(SongsRepositoryTest, GuidMatchUpdatesSourceAndKeepsReadingSettings)
{
    const std::int64_t id = songs.upsertFromChordPro(u"{title: Old}\n{key: G}\n[G]la\n"_s);
    songs.setStarred(id, true);
    songs.setTranspose(id, 3);
    songs.setReadingSize(id, 22.5, 2);
    songs.setScrollDuration(id, 120.0);
    songs.setPreferFlats(id, true);
    songs.markOpened(id);
    // A fixed creation time shows whether an update resets it.
    db().run(u"UPDATE songs SET created_at = 1000 WHERE id = ?", id);
    const SongRow before = song(id);

    // The guid line makes this text match the stored song even though title and key both differ.
    const QString renamed = u"{x_guid: "_s + before.guid + u"}\n{title: New}\n{key: D}\n[D]la\n"_s;
    EXPECT_EQ(songs.upsertFromChordPro(renamed), id);

    const SongRow after = song(id);
    EXPECT_EQ(after.chordpro, renamed);
    EXPECT_EQ(after.title, u"New"_s);
    EXPECT_EQ(after.songKey, u"D"_s);
    EXPECT_TRUE(after.starred);
    EXPECT_EQ(after.transpose, 3);
    EXPECT_EQ(after.readingFontSize, 22.5);
    EXPECT_EQ(after.readingColumns, 2);
    EXPECT_EQ(after.scrollDuration, 120.0);
    // Opening and creation times survive the replacement of the source.
    EXPECT_EQ(after.openedAt, before.openedAt);
    EXPECT_EQ(after.createdAt, before.createdAt);
    // A store through the import path takes the flag from the new key.
    EXPECT_FALSE(after.preferFlats);
}

TEST_F(SongsRepositoryTest, MatchesSheetsByTitleAndArtist)
{
    // Matching compares the title exactly but trims the artist and ignores its letter case.
    const std::int64_t first = songs.upsertFromChordPro(u"{title: Home}\n{artist: The Band}\n"_s);

    // Artist differing only in case and surrounding space: the same sheet.
    EXPECT_EQ(songs.upsertFromChordPro(u"{title: Home}\n{artist:   THE band  }\nv2\n"_s), first);
    // Title in other letter case: another sheet.
    EXPECT_NE(songs.upsertFromChordPro(u"{title: HOME}\n{artist: The Band}\n"_s), first);
    // Other artist: another sheet; absent artist equals an empty one.
    const std::int64_t solo = songs.upsertFromChordPro(u"{title: Home}\n"_s);
    EXPECT_NE(solo, first);
    // A directive with only spaces counts as no artist, so this matches the song stored without
    // one.
    EXPECT_EQ(songs.upsertFromChordPro(u"{title: Home}\n{artist:  }\n"_s), solo);
    // Not matching: a new song every time.
    EXPECT_NE(songs.upsertFromChordPro(u"{title: Home}\n{artist: The Band}\n"_s,
                                       { .matchExisting = false }),
              first);
    // The second line is still the title, so the matched replacement got exactly one identity line
    // in front of the v2 text.
    EXPECT_EQ(song(first).chordpro.section(u'\n', 1, 1), u"{title: Home}"_s);
    EXPECT_TRUE(song(first).chordpro.endsWith(u"v2\n"_s));
}

TEST_F(SongsRepositoryTest, ArtistsMatchUnderFullCaseFolding)
{
    // A final capital sigma lower-cases to σ while the small final sigma is ς: only case
    // folding makes them one artist, so importing the sheet again replaces it.
    const std::int64_t first
        = songs.upsertFromChordPro(u"{title: Θάλασσα}\n{artist: ΝΙΚΟΣ}\n[Am]one\n"_s);
    EXPECT_EQ(songs.upsertFromChordPro(u"{title: Θάλασσα}\n{artist: Νικος}\n[Am]two\n"_s), first);
    // The second import replaced the first instead of adding a row.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM songs"), 1);
    EXPECT_TRUE(song(first).chordpro.endsWith(u"[Am]two\n"_s));
}

TEST_F(SongsRepositoryTest, NotMatchingSkipsToTheNextCandidateInIdOrder)
{
    const std::int64_t a = addSong(u"Twin"_s);
    const std::int64_t b = addSong(u"Twin"_s);
    // With two equal candidates, sameSheet returns the one with the lower id; the third argument
    // lists ids to pass over.
    EXPECT_EQ(songs.sameSheet(u"Twin"_s, std::nullopt)->id, a);
    EXPECT_EQ(songs.sameSheet(u"Twin"_s, std::nullopt, { a })->id, b);
    // Once every candidate is excluded, no match is returned.
    EXPECT_FALSE(songs.sameSheet(u"Twin"_s, std::nullopt, { a, b }).has_value());
    // The excluded first twin makes the store fall through to the second one and replace it.
    EXPECT_EQ(songs.upsertFromChordPro(u"{title: Twin}\nnew\n"_s, { .notMatching = { a } }), b);
}

TEST_F(SongsRepositoryTest, EmptyGuidDirectiveGetsOneIdentityLineHoweverOftenStored)
{
    const std::int64_t id = songs.upsertFromChordPro(u"{x_guid:}\n{title: A}\n"_s);
    const SongRow stored = song(id);
    // A new identity line goes in front; the empty directive stays in the text as written.
    EXPECT_EQ(stored.chordpro, u"{x_guid: "_s + stored.guid + u"}\n{x_guid:}\n{title: A}\n"_s);
    // Storing twice shows that the leading identity line is recognised, so no second line is
    // added.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(songs.upsertFromChordPro(song(id).chordpro), id);
        EXPECT_EQ(song(id).chordpro, stored.chordpro);
    }
}

TEST_F(SongsRepositoryTest, UnknownGuidMakesANewSongWithThatGuid)
{
    const std::int64_t existing = songs.upsertFromChordPro(u"{title: Same}\n{artist: A}\n"_s);
    const QString guid = u"0123456789abcdef0123456789abcdef"_s;
    const QString source = u"{title: Same}\n{artist: A}\n{x_guid: "_s + guid + u"}\n"_s;
    const std::int64_t id = songs.upsertFromChordPro(source);
    EXPECT_NE(id, existing);
    EXPECT_EQ(song(id).guid, guid);
    // A guid given in the text is kept where it stands, and no identity line is added in front.
    EXPECT_EQ(song(id).chordpro, source);
}

TEST_F(SongsRepositoryTest, SyncsArtistsAndTagsWithEverySource)
{
    const std::int64_t id = songs.upsertFromChordPro(
        u"{title: T}\n{artist: Simon and Garfunkel & Friends feat. Guest}\n"
        u"{tag: Rock}\n{tag:  rock }\n{tag: }\n{meta: tag Folk}\n"_s);
    // The artist is split on "and", "&" and "feat.", in source order.
    EXPECT_EQ(authorsOf(id),
              (QStringList { u"Simon"_s, u"Garfunkel"_s, u"Friends"_s, u"Guest"_s }));
    // Tags are trimmed; a later spelling that differs only in case and an empty tag are dropped; a
    // meta tag directive adds Folk.
    EXPECT_EQ(tagsOf(id), (QStringList { u"Rock"_s, u"Folk"_s }));

    QString edited = song(id).chordpro;
    // QString::replace returns the string itself, so the two replacements chain on edited.
    edited.replace(u"{tag: Rock}"_s, u""_s).replace(u"Simon and "_s, u""_s);
    songs.updateChordpro(id, edited);
    EXPECT_EQ(authorsOf(id), (QStringList { u"Garfunkel"_s, u"Friends"_s, u"Guest"_s }));
    // With "Rock" gone, the trimmed " rock " is now the first spelling and links under its own
    // name.
    EXPECT_EQ(tagsOf(id), (QStringList { u"rock"_s, u"Folk"_s }));

    // Song tags match existing tags by exact name: Rock and rock are two tags.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM tags WHERE lower(name) = 'rock'"), 2);
    // An artist of only spaces links no one; the orphaned author rows stay.
    songs.updateChordpro(id, u"{title: T}\n{artist:    }\n"_s);
    EXPECT_TRUE(authorsOf(id).isEmpty());
    // The four author rows from the first store remain.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM authors"), 4);
}

TEST_F(SongsRepositoryTest, UpdateChordproKeepsOrChangesIdentity)
{
    const std::int64_t id = songs.upsertFromChordPro(u"{title: A}\n{key: F}\n"_s);
    const SongRow stored = song(id);
    // Key F is a flat key, so the import path sets the flag.
    ASSERT_TRUE(stored.preferFlats);

    // No x_guid: the identity line goes in front; the flag the reader chose stays.
    songs.setPreferFlats(id, false);
    // Unlike a store through the import path, updateChordpro leaves the reader's spelling flag
    // alone.
    songs.updateChordpro(id, u"{title: B}\n{key: Bb}\n"_s);
    EXPECT_EQ(song(id).chordpro, u"{x_guid: "_s + stored.guid + u"}\n{title: B}\n{key: Bb}\n"_s);
    EXPECT_EQ(song(id).guid, stored.guid);
    EXPECT_FALSE(song(id).preferFlats);

    // Present but empty: the text stays as given and the stored guid stays in force.
    songs.updateChordpro(id, u"{x_guid:}\n{title: C}\n"_s);
    EXPECT_EQ(song(id).chordpro, u"{x_guid:}\n{title: C}\n"_s);
    EXPECT_EQ(song(id).guid, stored.guid);

    // A new guid re-identifies the song and leaves a tombstone for the old one.
    const QString other = u"ffffffffffffffffffffffffffffffff"_s;
    // The guid given in the text replaces the stored one.
    songs.updateChordpro(id, u"{x_guid: "_s + other + u"}\n{title: D}\n"_s);
    EXPECT_EQ(song(id).guid, other);
    EXPECT_EQ(db().queryInt64(u"SELECT COUNT(*) FROM tombstones WHERE kind = 'song' AND guid = ?",
                              stored.guid),
              1);

    // A song that is not there: nothing happens, and the caller learns it is gone.
    EXPECT_TRUE(songs.updateChordpro(id, u"{title: D}\n"_s));
    EXPECT_FALSE(songs.updateChordpro(id + 100, u"{title: Ghost}\n"_s));
    // The call on the absent id created no row.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM songs"), 1);
}

TEST_F(SongsRepositoryTest, SettersWriteOneColumnEach)
{
    // One entry per setter, applied in turn to the same song.
    struct Setter
    {
        const char *name;
        // Calls one repository setter on the given id.
        std::function<void(std::int64_t)> write;
        // What the row then holds besides what it held before.
        std::function<void(SongRow &)> expect;
    };
    // The expectations add up in table order, so "fitting" undoes what "reading size" set just
    // before it.
    const Setter setters[] = {
        { "reading size", [&](std::int64_t id) { songs.setReadingSize(id, 18.0, 3); },
          [](SongRow &row) {
              row.readingFontSize = 18.0;
              row.readingColumns = 3;
          } },
        // Fitting on clears the manual columns with the manual size.
        { "fitting", [&](std::int64_t id) { songs.setReadingSize(id, std::nullopt, 2); },
          [](SongRow &row) {
              row.readingFontSize = std::nullopt;
              row.readingColumns = std::nullopt;
          } },
        { "capo", [&](std::int64_t id) { songs.setCapo(id, 5); },
          [](SongRow &row) { row.capo = 5; } },
        { "transpose", [&](std::int64_t id) { songs.setTranspose(id, -4); },
          [](SongRow &row) { row.transpose = -4; } },
        { "star", [&](std::int64_t id) { songs.setStarred(id, true); },
          [](SongRow &row) { row.starred = true; } },
        { "scroll duration", [&](std::int64_t id) { songs.setScrollDuration(id, 95.5); },
          [](SongRow &row) { row.scrollDuration = 95.5; } },
        { "spelling", [&](std::int64_t id) { songs.setPreferFlats(id, true); },
          [](SongRow &row) { row.preferFlats = true; } },
    };
    const std::int64_t id = addSong(u"S"_s);
    const std::int64_t other = addSong(u"Other"_s);
    // Every column the setters write holds a value of its own first, so a setter that wrote a
    // neighbour's column too would show.
    db().run(u"UPDATE songs SET capo = 1, transpose = 2, starred = 0, scroll_duration = 120, "
             "reading_font_size = 30, reading_columns = 2, prefer_flats = 0 WHERE id IN (?, ?)",
             id, other);
    const SongRow otherBefore = song(other);
    // The expected row starts from the stored one and takes each setter's change on top.
    SongRow expected = song(id);
    for (const Setter &setter : setters) {
        setter.write(id);
        setter.expect(expected);
        SongRow written = song(id);
        // A setting is a change: its clocks move, which is tested on its own.
        expected.updatedAt = written.updatedAt;
        expected.changedAt = written.changedAt;
        EXPECT_EQ(written, expected) << setter.name;
    }
    EXPECT_EQ(song(other), otherBefore) << "another song keeps every column";

    // A missing id changes nothing and is no error.
    EXPECT_NO_THROW(songs.setTranspose(id + 100, 1));
    EXPECT_NO_THROW(songs.markOpened(id + 100));
}

TEST_F(SongsRepositoryTest, OpeningIsNotAChangeButSettingsAre)
{
    const std::int64_t id = addSong(u"S"_s);
    const auto clock
        = [&] { return db().queryInt64(u"SELECT changed_at FROM songs WHERE id = ?", id); };

    // Any real timestamp written later will be greater than 1.
    db().run(u"UPDATE songs SET changed_at = 1 WHERE id = ?", id);
    songs.markOpened(id);
    // Opening records openedAt but leaves changed_at alone.
    EXPECT_EQ(clock(), 1);
    EXPECT_TRUE(song(id).openedAt.has_value());

    songs.setTranspose(id, 2);
    // A setting moves changed_at forward.
    EXPECT_GT(clock(), 1);
}

TEST(ScrollDuration, MapsTheSpeedControlOntoNinetyToThreeHundredSeconds)
{
    // The mapping is linear, 300 − 210·fraction: 0.5 gives 300 − 105 = 195. Fractions outside 0..1
    // are clamped, so −0.5 gives 300 and 7 gives 90.
    const std::pair<double, double> cases[]
        = { { 0.0, 300.0 }, { 1.0, 90.0 }, { 0.5, 195.0 }, { -0.5, 300.0 }, { 7.0, 90.0 } };
    for (const auto &[fraction, seconds] : cases)
        EXPECT_DOUBLE_EQ(ScrollDuration::fromFraction(fraction), seconds) << fraction;
}

TEST_F(SongsRepositoryTest, MakeTransposedKeyOriginalRewritesTheSource)
{
    const std::int64_t id
        = songs.upsertFromChordPro(u"{title: T}\n{key: G}\n{capo: 2}\n[G]Hello [D/F#]world\n"_s);
    // Two semitones up: G becomes A and D/F# becomes E/G#.
    songs.setTranspose(id, 2);
    // The capo column is set apart from the capo directive in the text.
    songs.setCapo(id, 4);
    songs.makeTransposedKeyOriginal(id);

    const SongRow row = song(id);
    // The check uses endsWith because the identity line comes first. The capo directive keeps 2
    // while the capo column keeps 4.
    EXPECT_TRUE(row.chordpro.endsWith(u"{title: T}\n{key: A}\n{capo: 2}\n[A]Hello [E/G#]world\n"_s))
        << row.chordpro.toStdString();
    EXPECT_EQ(row.songKey, u"A"_s);
    EXPECT_EQ(row.chordsText, u"A E/G#"_s);
    // The transposition is folded into the source, so it goes back to zero.
    EXPECT_EQ(row.transpose, 0);
    EXPECT_EQ(row.capo, 4);

    // With flats preferred the new chords are spelled with flats.
    songs.setPreferFlats(id, true);
    // One semitone up from A gives Bb, and E/G# gives F/A under the flat spelling.
    songs.setTranspose(id, 1);
    songs.makeTransposedKeyOriginal(id);
    EXPECT_TRUE(song(id).chordpro.endsWith(u"{key: Bb}\n{capo: 2}\n[Bb]Hello [F/A]world\n"_s));
}

TEST_F(SongsRepositoryTest, MakeTransposedKeyOriginalWithoutTranspositionChangesNothing)
{
    const std::int64_t id = songs.upsertFromChordPro(u"{title: T}\n{key: G}\n[G]x\n"_s);
    // Fixed clock values show any write, not only a change of source.
    db().run(u"UPDATE songs SET updated_at = 5, changed_at = 7 WHERE id = ?", id);
    const SongRow before = song(id);
    songs.makeTransposedKeyOriginal(id);
    // With only one song stored, id + 1 names no song; the call must not fail or touch anything.
    songs.makeTransposedKeyOriginal(id + 1);
    EXPECT_EQ(song(id), before);
}

TEST_F(SongsRepositoryTest, DeleteManyRemovesSongsLinksAndIndexAndLeavesTombstones)
{
    const std::int64_t gone
        = songs.upsertFromChordPro(u"{title: Gone}\n{artist: Solo}\n{tag: Old}\nunique words\n"_s);
    const std::int64_t kept = addSong(u"Kept"_s);
    const QString guid = song(gone).guid;
    const std::int64_t playlist = playlists.createPlaylist(u"Set"_s);
    // The playlist holds both songs, so removing the link can be checked against the kept one.
    playlists.replacePlaylistContents(playlist, { gone, kept });

    // The id with 1000 added names no song, so the returned count is 1.
    EXPECT_EQ(songs.deleteMany({ gone, gone + 1000 }), 1);
    EXPECT_FALSE(songs.getById(gone).has_value());
    EXPECT_TRUE(songs.getById(kept).has_value());
    EXPECT_TRUE(authorsOf(gone).isEmpty());
    EXPECT_TRUE(tagsOf(gone).isEmpty());
    EXPECT_EQ(playlists.getPlaylistSongCount(playlist), 1);
    // The song's words are no longer found by search.
    EXPECT_TRUE(songs.searchSongs(u"unique"_s).isEmpty());
    EXPECT_EQ(
        db().queryInt64(u"SELECT COUNT(*) FROM tombstones WHERE kind = 'song' AND guid = ?", guid),
        1);

    // The same guid coming back removes the tombstone.
    songs.upsertFromChordPro(u"{x_guid: "_s + guid + u"}\n{title: Back}\n"_s);
    // Re-storing the same guid deletes its tombstone.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM tombstones"), 0);
}

TEST_F(SongsRepositoryTest, DeleteManyOfNothingDoesNotTouchTheDatabase)
{
    // With the database closed, any statement would throw.
    database.close();
    // Any statement would throw on a closed database.
    EXPECT_EQ(songs.deleteMany({}), 0);
}

// Each row forces a failure at a different step of a store; the song, its artists, tags,
// playlist links and the tag and author vocabularies must be exactly as before.
struct FailurePoint
{
    // Also serves as the generated test's name suffix.
    const char *name;
    // SQL for a temporary trigger that aborts at one step of a store.
    const char16_t *trigger;
};

// Each instance runs the same scenario with one failure point.
class FailedStoreTest : public LibraryTest, public ::testing::WithParamInterface<FailurePoint>
{
};

TEST_P(FailedStoreTest, LeavesEverythingAsBefore)
{
    const std::int64_t id = songs.upsertFromChordPro(
        u"{title: Keep}\n{artist: Ann & Bob}\n{tag: Live}\n{tag: Slow}\n[C]words\n"_s);
    const std::int64_t playlist = playlists.createPlaylist(u"Set"_s);
    playlists.addSongToPlaylist(playlist, id);
    const SongRow before = song(id);
    // Turns the author and tag links, the vocabulary sizes, the playlist count and the search hits
    // into strings, so one comparison covers them all.
    const auto snapshot = [&] {
        return QStringList { authorsOf(id).join(u','),
                             tagsOf(id).join(u','),
                             QString::number(count(u"SELECT COUNT(*) FROM authors")),
                             QString::number(count(u"SELECT COUNT(*) FROM tags")),
                             QString::number(playlists.getPlaylistSongCount(playlist)),
                             QString::number(songs.searchSongs(u"words"_s).size()) };
    };
    const QStringList linksBefore = snapshot();

    // The trigger text is stored as UTF-16, so it is converted to UTF-8 for execute.
    db().execute(QString::fromUtf16(GetParam().trigger).toUtf8().constData());
    // Reusing the stored guid sends the import path into updating this row. Carl is a new author
    // and New is a new tag, so the insert triggers have work to hit.
    const QString changed = u"{x_guid: "_s + before.guid
        + u"}\n{title: Changed}\n{artist: Carl}\n{tag: New}\n[D]other\n"_s;
    // Both the import path and the editor path must pass the error on.
    EXPECT_THROW(songs.upsertFromChordPro(changed), sql::DatabaseError);
    EXPECT_THROW(songs.updateChordpro(id, changed), sql::DatabaseError);

    EXPECT_EQ(song(id), before);
    EXPECT_EQ(snapshot(), linksBefore);
    // No transaction is left open after the failure.
    EXPECT_FALSE(db().inTransaction());
}

// The four cases abort at the song update, at a tag link insert, at a new author row, and after an
// author link insert.
INSTANTIATE_TEST_SUITE_P(
    Steps, FailedStoreTest,
    ::testing::Values(FailurePoint { "SongRow",
                                     u"CREATE TEMP TRIGGER fail BEFORE UPDATE ON main.songs "
                                     u"BEGIN SELECT RAISE(ABORT, 'forced'); END" },
                      FailurePoint { "TagLink",
                                     u"CREATE TEMP TRIGGER fail BEFORE INSERT ON "
                                     u"main.song_tags BEGIN SELECT RAISE(ABORT, 'forced'); "
                                     u"END" },
                      FailurePoint { "AuthorRow",
                                     u"CREATE TEMP TRIGGER fail BEFORE INSERT ON "
                                     u"main.authors BEGIN SELECT RAISE(ABORT, 'forced'); "
                                     u"END" },
                      FailurePoint { "AuthorLink",
                                     u"CREATE TEMP TRIGGER fail AFTER INSERT ON "
                                     u"main.song_authors BEGIN SELECT RAISE(ABORT, "
                                     u"'forced'); END" }),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(SongsRepositoryTest, GuidClashOnUpdateRollsBackTheWholeCall)
{
    const std::int64_t a = songs.upsertFromChordPro(u"{title: A}\n{tag: One}\n"_s);
    const std::int64_t b = songs.upsertFromChordPro(u"{title: B}\n{tag: Two}\n"_s);
    const SongRow before = song(b);
    try {
        // Giving song b the guid of song a must fail when the guid is written.
        songs.updateChordpro(b,
                             u"{x_guid: "_s + song(a).guid + u"}\n{title: B2}\n{tag: Three}\n"_s);
        ADD_FAILURE() << "the clash was not reported";
    } catch (const sql::DatabaseError &error) {
        // Masking with 0xff keeps the primary result code out of an extended one.
        EXPECT_EQ(error.code() & 0xff, 19) << error.what(); // SQLITE_CONSTRAINT
    }
    EXPECT_EQ(song(b), before);
    EXPECT_EQ(tagsOf(b), (QStringList { u"Two"_s }));
    // The tag created for the failed call was rolled back with it.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM tags WHERE name = 'Three'"), 0);
    // No tombstone was left for b's old guid.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM tombstones"), 0);
}

} // namespace
} // namespace mirl
