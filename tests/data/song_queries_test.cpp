/*
 * Tests how songs are listed and searched against a LibraryTest database. It covers every sort in
 * both directions, listed records matching stored rows, and relevance ranking of queries over
 * titles, lyrics, chords, labels and artists. It also covers Unicode folding, queries that never
 * fail, long results whose later records load on request, the tag, author, key and starred
 * filters, and id sets larger than SQLite's host-parameter limit. Each fixture builds a small
 * library in SetUp, and the tests compare results through titles(), searchSongIds() and
 * listItemsOf().
 */
#include "data/search.h"
#include "library_fixture.h"

#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

using test::LibraryTest;

// Three songs whose times are set directly through SQL, so each sort has its own expected order
// without ties.
class SongSortTest : public LibraryTest
{
protected:
    void SetUp() override
    {
        // Inserts the song, then overwrites its times in one UPDATE; an absent opened time stands
        // for a song never opened.
        const auto add
            = [&](const QString &title, int created, int updated, std::optional<int> opened) {
                  const std::int64_t id = addSong(title);
                  db().run(u"UPDATE songs SET created_at = ?, updated_at = ?, opened_at = ? "
                           u"WHERE id = ?",
                           created, updated, opened, id);
              };
        // Times as created/updated/opened: Beta 300/100/never, alpha 100/300/200, Émile
        // 200/200/100. Ascending by creation this gives alpha, Émile, Beta.
        add(u"Beta"_s, 300, 100, std::nullopt);
        add(u"alpha"_s, 100, 300, 200);
        add(u"Émile"_s, 200, 200, 100);
    }
};

TEST_F(SongSortTest, EverySortInBothDirections)
{
    struct Case
    {
        SongSort sort;
        QStringList ascending;
    };
    // Lower-case alpha sorts before Beta and Émile sorts as "emile", so the title sort is not by
    // raw code points.
    const Case cases[] = {
        // Folded and lower-cased: alpha, beta, emile.
        { SongSort::title, { u"alpha"_s, u"Beta"_s, u"Émile"_s } },
        { SongSort::createdAt, { u"alpha"_s, u"Émile"_s, u"Beta"_s } },
        { SongSort::updatedAt, { u"Beta"_s, u"Émile"_s, u"alpha"_s } },
        // Never opened comes first going up and last going down.
        { SongSort::openedAt, { u"Beta"_s, u"Émile"_s, u"alpha"_s } },
    };
    for (const Case &c : cases) {
        // Descending must be the exact reverse because no two songs tie under any sort.
        QStringList descending = c.ascending;
        std::reverse(descending.begin(), descending.end());
        EXPECT_EQ(titles(songs.listSongs(c.sort)), c.ascending) << int(c.sort);
        EXPECT_EQ(titles(songs.listSongs(c.sort, { .ascending = false })), descending)
            << int(c.sort);
    }
}

TEST_F(SongSortTest, ListedRecordsMatchTheStoredRows)
{
    // Rows whose times repeat and differ from one row to the next, an opened time missing
    // between two present ones, with and without a filter and a query.
    db().run(u"UPDATE songs SET created_at = 100 WHERE title = 'Émile'");
    songs.setStarred(1, true);
    songs.setStarred(3, true);
    // Reads the full stored row with SELECT *; listItemOf of it is the record the list should have
    // produced.
    const auto stored = [&](std::int64_t id) {
        auto row = db().prepare(u"SELECT * FROM songs WHERE id = ?");
        row.bind(1, id);
        EXPECT_TRUE(row.step());
        return SongRow::fromRow(row);
    };
    // Three option sets: the plain listing, a descending starred-only filter, and a text query
    // that goes through search.
    const SongListOptions lists[]
        = { {}, { .ascending = false, .starredOnly = true }, { .query = u"alpha"_s } };
    for (const SongListOptions &options : lists) {
        for (const SongSort sort : { SongSort::title, SongSort::openedAt }) {
            const QList<SongListItem> rows = songs.listSongs(sort, options);
            // Ensures each combination returns rows, so the per-row comparison below actually
            // runs.
            EXPECT_FALSE(rows.isEmpty());
            for (const SongListItem &row : rows)
                EXPECT_EQ(row, listItemOf(stored(row.id))) << row.title.toStdString();
        }
    }
}

TEST_F(SongSortTest, EmptyQueryIsNoQuery)
{
    // An empty query counts as no query, so all three songs are listed rather than none.
    EXPECT_EQ(songs.listSongs(SongSort::title, { .query = u""_s }).size(), 3);
}

class SearchTest : public LibraryTest
{
};

// "often" has "grace" in its title and twice in its lyrics, while "once" has it once in a long
// verse. markOpened puts "once" first under a descending openedAt sort, so ranking must override
// the requested sort.
TEST_F(SearchTest, RanksByRelevanceWhateverTheSort)
{
    const std::int64_t once
        = addSong(u"Other"_s,
                  u"a long verse with many words and grace only once in it "
                  u"while the rest goes on and on and on about other things\n"_s);
    const std::int64_t often = addSong(u"Grace"_s, u"grace grace\n"_s);
    addSong(u"Unrelated"_s, u"nothing here\n"_s);
    songs.markOpened(once);

    for (const SongSort sort : { SongSort::title, SongSort::openedAt }) {
        const QList<SongListItem> found
            = songs.listSongs(sort, { .ascending = false, .query = u"GRACE"_s });
        ASSERT_EQ(found.size(), 2);
        EXPECT_EQ(found[0].id, often);
        EXPECT_EQ(found[1].id, once);
    }
    // "gra" matches because each query word becomes a prefix term.
    EXPECT_EQ(titles(songs.searchSongs(u"gra"_s)), (QStringList { u"Grace"_s, u"Other"_s }));
}

TEST_F(SearchTest, FoldsAccentsAndCaseAndFindsChordsAndLabels)
{
    // One song has an accented title, a label, a sharp chord and Greek lyrics, so each query below
    // reaches a different derived column.
    const std::int64_t cafe = addSong(u"Café Olé"_s, u"[Bridge]\n[C#m7]Σήμερα καλημέρα\n"_s);
    addSong(u"Plain"_s, u"[Em7]come along\n"_s);

    // Each query must match only the café song. Case and accents fold, "olé ca" matches by prefix,
    // and "c# m7" splits the same way "C#m7" does; Plain's Em7 must not match.
    const QStringList queries { u"cafe"_s,   u"CAFÉ"_s,   u"olé ca"_s, u"καλημερα"_s,
                                u"ΣΗΜΕΡΑ"_s, u"bridge"_s, u"C#m7"_s,   u"c# m7"_s };
    for (const QString &query : queries) {
        const QList<SongListItem> found = songs.searchSongs(query);
        ASSERT_EQ(found.size(), 1) << query.toStdString();
        EXPECT_EQ(found[0].id, cafe) << query.toStdString();
    }
    // All words must occur.
    EXPECT_TRUE(songs.searchSongs(u"cafe along"_s).isEmpty());
}

TEST_F(SearchTest, TextOfAnyShapeNeverFailsTheQuery)
{
    addSong(u"Love"_s, u"love me \"tender\" AND true\n"_s);
    // Inputs shaped like broken FTS5 syntax: open quotes, dangling operators, column filters,
    // parentheses and a lone high surrogate.
    QStringList inputs { u"\"unterminated"_s,
                         u"love AND"_s,
                         u"OR NOT AND"_s,
                         u"NEAR(love me, 2)"_s,
                         u"lyrics_text:love"_s,
                         u"{love}"_s,
                         u"^love"_s,
                         u"love*"_s,
                         u"-love +me"_s,
                         u"(love"_s,
                         u"'; DROP TABLE songs; --"_s,
                         u"🎸🎶 ❤️"_s,
                         u"\\"_s,
                         u"*"_s,
                         QString(1, QChar(0xD83C)) };
    // Ten thousand characters from a pool of letters, operators, quotes, emoji and lone
    // surrogates.
    const QString pool = u"abcXYZ 019\"'*^:-+(){}[]ÀéΩ字🎸"_s + QChar(0xDC00) + QChar(0xD800);
    // A fixed seed makes the random inputs the same on every run.
    QRandomGenerator random(20261216);
    for (int n = 0; n < 3; ++n) {
        QString text;
        while (text.size() < 10000)
            text.append(pool.at(random.bounded(pool.size())));
        inputs.append(text);
    }
    // One 10,000-letter word, then 5,000 one-letter words, so both one very long term and a very
    // large number of terms are tried.
    inputs.append(QString(10000, u'a'));
    inputs.append(QString(5000, u'a').replace(u"a"_s, u"a "_s));

    for (const QString &input : inputs) {
        EXPECT_NO_THROW(songs.searchSongs(input)) << input.left(40).toStdString();
        // The same input also goes through the listing path with a filter, not only through
        // searchSongs.
        EXPECT_NO_THROW(songs.listSongs(SongSort::title, { .query = input, .starredOnly = true }));
    }
    // The quotes are stripped, so "tender" still matches the song.
    EXPECT_EQ(songs.searchSongs(u"\"tender\""_s).size(), 1);
    // The song count is unchanged, so no input acted as SQL.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM songs"), 1);
}

TEST_F(SearchTest, FindsArtistsAloneAndWithWordsTitlesFirst)
{
    // matchExisting is false, so each call stores a new song.
    const auto add = [&](const QString &title, const QString &artist, const QString &lyrics) {
        return songs.upsertFromChordPro(u"{title: "_s + title + u"}\n{artist: "_s + artist
                                            + u"}\n[C]"_s + lyrics + u"\n"_s,
                                        { .matchExisting = false });
    };
    const std::int64_t storm = add(u"The storm"_s, u"Someone"_s, u"a hurricane came at night"_s);
    const std::int64_t hurricane = add(u"Hurricane"_s, u"Bob Dylan"_s, u"pistol shots ring"_s);
    const std::int64_t blowin = add(u"Blowin"_s, u"Bob Dylan"_s, u"the answer my friend"_s);
    const std::int64_t hello = add(u"Hello"_s, u"Adele"_s, u"from the other side"_s);
    const std::int64_t radio = add(u"Radio"_s, u"Nobody"_s, u"I heard dylan on the radio"_s);

    struct Case
    {
        QString query;
        QList<std::int64_t> expected;
    };
    // Every query word must occur somewhere in one song, whether in its artist, title or lyrics,
    // and a song whose title holds the word ranks before one that only sings it.
    const Case cases[] = {
        { u"adele"_s, { hello } },
        // The title holds the word: first, before the song that only mentions it.
        { u"hurricane"_s, { hurricane, storm } },
        { u"hurricane dylan"_s, { hurricane } },
        { u"DYLAN hurricane"_s, { hurricane } },
        // An artist's word with a lyric word.
        { u"dylan answer"_s, { blowin } },
        { u"bob friend"_s, { blowin } },
        { u"adele other side"_s, { hello } },
        { u"adele hurricane"_s, {} },
    };
    for (const Case &c : cases)
        EXPECT_EQ(searchSongIds(db(), c.query), c.expected) << c.query.toStdString();

    // The artist's songs first, then the song that mentions the name.
    const QList<std::int64_t> dylan = searchSongIds(db(), u"dylan"_s);
    ASSERT_EQ(dylan.size(), 3);
    // Both of the artist's songs come first in either order, followed by the song that only
    // mentions the name.
    EXPECT_EQ(QSet<std::int64_t>(dylan.begin(), dylan.begin() + 2),
              (QSet<std::int64_t> { hurricane, blowin }));
    EXPECT_EQ(dylan.last(), radio);
    EXPECT_EQ(titles(songs.listSongs(SongSort::title, { .query = u"adele"_s })),
              QStringList { u"Hello"_s });

    // The index follows a changed artist and a deleted song.
    songs.updateChordpro(hello, u"{title: Hello}\n{artist: Lionel}\nhello\n"_s);
    EXPECT_TRUE(searchSongIds(db(), u"adele"_s).isEmpty());
    EXPECT_EQ(searchSongIds(db(), u"lionel"_s), QList<std::int64_t> { hello });
    songs.deleteMany({ hurricane });
    EXPECT_EQ(searchSongIds(db(), u"hurricane"_s), QList<std::int64_t> { storm });
}

TEST_F(SearchTest, AnArtistWithManySongsIsSearchedAsOneWithFew)
{
    // Enough songs by one artist that their lyrics are looked up in the library's index rather
    // than one by one; the answer must be the same.
    QList<std::int64_t> answer;
    QList<std::int64_t> wind;
    for (int i = 0; i < 300; ++i) {
        // Every third song sings "answer", so 100 of the 300 do and 200 sing "wind".
        const bool sings = i % 3 == 0;
        const std::int64_t id = songs.upsertFromChordPro(
            u"{title: Song %1}\n{artist: Bob Dylan}\n[C]%2\n"_s.arg(i).arg(
                sings ? u"the answer my friend"_s : u"blowing in the wind"_s),
            { .matchExisting = false });
        (sings ? answer : wind).append(id);
    }
    const std::int64_t mentions = addSong(u"Radio"_s, u"dylan gave the answer\n"_s);

    const QList<std::int64_t> forAnswer = searchSongIds(db(), u"dylan answer"_s);
    // The 100 artist songs plus the Radio song that mentions both words.
    ASSERT_EQ(forAnswer.size(), answer.size() + 1);
    // The artist's songs first, then the song that only sings the name.
    EXPECT_EQ(QSet<std::int64_t>(forAnswer.begin(), forAnswer.end() - 1),
              QSet<std::int64_t>(answer.begin(), answer.end()));
    EXPECT_EQ(forAnswer.last(), mentions);
    // "bob wind" matches only through the artist field together with the lyrics, so Radio is not
    // among the results.
    const QList<std::int64_t> forWind = searchSongIds(db(), u"bob wind"_s);
    EXPECT_EQ(QSet<std::int64_t>(forWind.begin(), forWind.end()),
              QSet<std::int64_t>(wind.begin(), wind.end()));
    EXPECT_EQ(forWind.size(), wind.size());
}

TEST_F(SearchTest, WordsFoundHoweverTheirLettersAreWritten)
{
    const std::int64_t coeur = songs.upsertFromChordPro(
        u"{title: Cœur de pierre}\n{artist: Mu\u0308ller}\n[C]Straße ﬁnale\n"_s);
    const std::int64_t viet = addSong(u"Vie\u0323\u0302t Nam"_s, u"Æther\n"_s);
    // Near misses: prefixes of the words searched, not the words.
    addSong(u"Other"_s, u"core mull final strass vie\n"_s);

    const QStringList forCoeur { u"coeur"_s,  u"cœur"_s,        u"CŒUR"_s,  u"strasse"_s,
                                 u"straße"_s, u"finale"_s,      u"ﬁnale"_s, u"Mu\u0308ller"_s,
                                 u"müller"_s, u"Müller coeur"_s };
    for (const QString &query : forCoeur)
        EXPECT_EQ(searchSongIds(db(), query), QList<std::int64_t> { coeur }) << query.toStdString();
    const QStringList forViet { u"Vie\u0323\u0302t"_s, u"Vi\u1EC7t"_s, u"viet"_s, u"aether"_s,
                                u"æther"_s };
    for (const QString &query : forViet)
        EXPECT_EQ(searchSongIds(db(), query), QList<std::int64_t> { viet }) << query.toStdString();
    // The decomposed and the composed title sort alike.
    EXPECT_EQ(song(viet).titleSort, u"vi\u1EC7t nam"_s);
}

TEST_F(SearchTest, ALongResultReadsItsFirstRecordsAndTheRestOnRequest)
{
    // Enough hits that 44 of them fall beyond the records read at once.
    constexpr int hits = firstListItemsRead + 44;
    for (int i = 0; i < hits; ++i)
        addSong(u"Song %1"_s.arg(i), u"common words\n"_s);
    // A song that does not match, so exactly hits songs are listed.
    addSong(u"Other"_s, u"nothing here\n"_s);

    const QList<SongListItem> listed = songs.listSongs(SongSort::title, { .query = u"common"_s });
    const QList<std::int64_t> ranked = searchSongIds(db(), u"common"_s);
    ASSERT_EQ(listed.size(), hits);
    QList<std::int64_t> unread;
    for (qsizetype i = 0; i < listed.size(); ++i) {
        EXPECT_EQ(listed[i].id, ranked[i]);
        // The list keeps the ranked order. Only the first firstListItemsRead records are loaded;
        // the rest carry only their id, with an empty title.
        EXPECT_EQ(listed[i].loaded, i < firstListItemsRead);
        EXPECT_EQ(listed[i].title.isEmpty(), i >= firstListItemsRead);
        if (!listed[i].loaded)
            unread.append(listed[i].id);
    }
    // Loading the unread ids returns one loaded record per id, in the order requested.
    const QList<SongListItem> read = listItemsOf(db(), unread);
    ASSERT_EQ(read.size(), unread.size());
    for (qsizetype i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].id, unread[i]);
        EXPECT_TRUE(read[i].loaded);
        EXPECT_TRUE(read[i].title.startsWith(u"Song "_s));
    }
}

TEST_F(SearchTest, TextWithoutLettersYieldsNothing)
{
    addSong(u"Song"_s);
    // Text without letters builds an empty query, which yields no songs rather than every song.
    EXPECT_TRUE(songs.searchSongs(u" ?! "_s).isEmpty());
    EXPECT_TRUE(songs.listSongs(SongSort::title, { .query = u"..."_s }).isEmpty());
    EXPECT_TRUE(searchSongIds(db(), u""_s).isEmpty());
}

// One: artist X, tag A, key Bb, starred. Two: artist Y, tag B, key A#. Three: artists X and
// Y, no tags, key C, in the playlist tagged Live. Four: artist Z, tag Live, in that playlist.
class FilterTest : public LibraryTest
{
protected:
    void SetUp() override
    {
        // Four's {key:} is empty, so it has no key. The playlist's tag "live" resolves to the same
        // tag as Four's "Live", as both the tag filter and the counts expect.
        one = songs.upsertFromChordPro(u"{title: One}\n{artist: X}\n{tag: A}\n{key: Bb}\n"_s);
        two = songs.upsertFromChordPro(u"{title: Two}\n{artist: Y}\n{tag: B}\n{key: A#}\n"_s);
        three = songs.upsertFromChordPro(u"{title: Three}\n{artist: X & Y}\n{key: C}\n"_s);
        four = songs.upsertFromChordPro(u"{title: Four}\n{artist: Z}\n{tag: Live}\n{key:}\n"_s);
        songs.setStarred(one, true);
        const std::int64_t playlist = playlists.createPlaylist(u"Gig"_s);
        playlists.replacePlaylistContents(playlist, { three, four });
        playlists.setTags(playlist, { u"live"_s });
    }

    std::int64_t tag(const QString &name)
    {
        // Returns -1 when the name is absent, so a lookup that misses matches no song instead of
        // failing here.
        return db().queryInt64(u"SELECT id FROM tags WHERE name = ?", name).value_or(-1);
    }
    std::int64_t author(const QString &name)
    {
        return db().queryInt64(u"SELECT id FROM authors WHERE name = ?", name).value_or(-1);
    }

    QStringList listed(SongListOptions options)
    {
        // Sorted by code point so the expected lists are independent of the listing's folded title
        // order.
        QStringList result = titles(songs.listSongs(SongSort::title, options));
        result.sort();
        return result;
    }

    std::int64_t one = 0, two = 0, three = 0, four = 0;
};

TEST_F(FilterTest, EachFilterAndTheirCombination)
{
    struct Case
    {
        const char *name;
        SongListOptions options;
        QStringList titles;
    };
    // Ids or keys within one filter are any-of, and the filters combine as all-of. Tags reach
    // songs directly or through a playlist, and keys compare as exact text, so Bb does not match
    // A#. An unknown tag id yields nothing rather than being ignored.
    const Case cases[] = {
        { "TagsAnyOf", { .requiredTagIds = { tag(u"A"_s), tag(u"B"_s) } }, { u"One"_s, u"Two"_s } },
        { "TagsAndAuthor",
          { .requiredAuthorIds = { author(u"X"_s) },
            .requiredTagIds = { tag(u"A"_s), tag(u"B"_s) } },
          { u"One"_s } },
        { "TagThroughPlaylist",
          { .requiredTagIds = { tag(u"Live"_s) } },
          { u"Four"_s, u"Three"_s } },
        { "AuthorsAnyOf",
          { .requiredAuthorIds = { author(u"X"_s), author(u"Z"_s) } },
          { u"Four"_s, u"One"_s, u"Three"_s } },
        { "KeyExactText", { .requiredKeys = { u"Bb"_s } }, { u"One"_s } },
        { "KeysAnyOf", { .requiredKeys = { u"A#"_s, u"C"_s } }, { u"Three"_s, u"Two"_s } },
        { "Starred", { .starredOnly = true }, { u"One"_s } },
        { "AuthorAndKey",
          { .requiredAuthorIds = { author(u"Y"_s) }, .requiredKeys = { u"C"_s } },
          { u"Three"_s } },
        { "NothingPassesAll",
          { .requiredKeys = { u"C"_s }, .requiredTagIds = { tag(u"A"_s) }, .starredOnly = true },
          {} },
        { "UnknownTag", { .requiredTagIds = { 9999 } }, {} },
        { "QueryAndAuthor",
          { .query = u"t"_s, .requiredAuthorIds = { author(u"X"_s) } },
          { u"Three"_s } },
        { "QueryAndStarred", { .query = u"one"_s, .starredOnly = true }, { u"One"_s } },
        { "QueryFilteredAway", { .query = u"two"_s, .starredOnly = true }, {} },
    };
    for (const Case &c : cases)
        EXPECT_EQ(listed(c.options), c.titles) << c.name;
}

TEST_F(FilterTest, TagCountsCountEachSongOnceThroughEitherRoute)
{
    // Counts are ordered by count, most first. Four carries Live both directly and through the
    // playlist but is counted once, so Live is 2.
    const QList<TagCount> counts = songs.listTagsWithCounts();
    ASSERT_EQ(counts.size(), 3);
    EXPECT_EQ(counts[0], (TagCount { 2, tag(u"Live"_s), u"Live"_s }));
    EXPECT_EQ(counts[1], (TagCount { 1, tag(u"A"_s), u"A"_s }));
    EXPECT_EQ(counts[2], (TagCount { 1, tag(u"B"_s), u"B"_s }));

    // A tag nothing carries is not offered.
    playlists.setTags(playlists.createPlaylist(u"Empty"_s), { u"Unused"_s });
    EXPECT_EQ(songs.listTagsWithCounts().size(), 3);
}

TEST_F(FilterTest, KeysAndAuthorsOfferedAreThoseInUse)
{
    // Only keys in use, each once, kept as written: Bb and A# stay apart, and Four's empty key is
    // left out.
    EXPECT_EQ(songs.listKeys(), (QStringList { u"A#"_s, u"Bb"_s, u"C"_s }));

    const auto authorNames = [&] {
        QStringList names;
        for (const Author &a : songs.listAuthors())
            names.append(a.name);
        return names;
    };
    // "X & Y" on Three is split into the separate authors X and Y.
    EXPECT_EQ(authorNames(), (QStringList { u"X"_s, u"Y"_s, u"Z"_s }));
    songs.deleteMany({ four });
    EXPECT_EQ(authorNames(), (QStringList { u"X"_s, u"Y"_s }));
    // Z is no longer offered once its only song is gone, but its authors row stays.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM authors WHERE name = 'Z'"), 1);
}

TEST_F(LibraryTest, IdSetsPastTheHostParameterLimit)
{
    // More songs than SQLite accepts host parameters in one statement (32,766).
    constexpr int songCount = 33000;
    // A recursive CTE inserts 33,000 starred songs in one statement, each with a distinct 32-digit
    // hexadecimal guid and the lyrics "common words".
    db().run(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
             u"INSERT INTO songs (guid, title, title_sort, chordpro, lyrics_text, starred) "
             u"SELECT printf('%032x', i), 'Song ' || i, 'song ' || i, '', 'common words', 1 "
             u"FROM n",
             songCount);

    EXPECT_EQ(songs.listSongs(SongSort::title, { .starredOnly = true }).size(), songCount);
    EXPECT_EQ(
        songs.listSongs(SongSort::title, { .query = u"common"_s, .starredOnly = true }).size(),
        songCount);
    EXPECT_EQ(songs.searchSongs(u"words"_s).size(), songCount);

    // 40,000 tag ids, none of them existing, so the filter must pass nothing.
    OrderedSet<std::int64_t> manyTags;
    for (std::int64_t id = 1; id <= 40000; ++id)
        manyTags.insert(id);
    EXPECT_TRUE(songs.listSongs(SongSort::title, { .requiredTagIds = manyTags }).isEmpty());

    OrderedSet<std::int64_t> all;
    for (const SongListItem &row : songs.listSongs(SongSort::createdAt))
        all.insert(row.id);
    // -1 matches no song, so deleteMany reports only the 33,000 songs it actually deleted.
    all.insert(-1);
    EXPECT_EQ(songs.deleteMany(all), songCount);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM songs"), 0);
    // Each deleted song leaves one row in tombstones.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM tombstones"), songCount);
}

} // namespace
} // namespace mirl
