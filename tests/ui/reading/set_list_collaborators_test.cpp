/*
 * Tests the parts of the song screen that look past the one song, built straight over the
 * fixture's state instead of through a full screen. Neighbours come from a passed list or, when
 * given, a set list read from the library, so those checks wait for the read. Page turns scroll
 * the page area and, at either end, first arm a bumper that names the next song before the step
 * callback fires. The set list's own transpose, capo, flats and note are read once and written
 * back through the playlists repository, and upNextKeyText is checked as a pure function of a row
 * and an entry stage.
 */
#include "page_test_area.h"
#include "reading_fixture.h"
#include "ui/reading/page_scroll.h"
#include "ui/reading/page_turner.h"
#include "ui/reading/set_list_stage.h"
#include "ui/reading/song_bumper.h"
#include "ui/reading/song_neighbours.h"
#include "ui/reading/song_performance.h"

#include <QList>

using namespace Qt::StringLiterals;

// The song screen's collaborators that know about the songs around it: its neighbours, the
// page turns that step to them, the set list's own values and the up-next line's key.

namespace mirl {
namespace {

using test::waitUntil;

using SetListCollaborators = test::ReadingFixture;

TEST_F(SetListCollaborators, NeighboursFollowTheListOrTheSetListsOrder)
{
    const std::int64_t a = addSong(u"{title: A}"_s);
    const std::int64_t b = addSong(u"{title: B}"_s);
    const std::int64_t c = addSong(u"{title: C}"_s);
    struct Case
    {
        std::int64_t song;
        QList<std::int64_t> ids;
        std::optional<std::int64_t> previous;
        std::optional<std::int64_t> next;
    };
    // Each row gives the open song, the passed list and the expected previous and next; a song at
    // an end has one neighbour, and a song missing from the list, or an empty list, has none.
    const Case cases[] = {
        { b, { a, b, c }, a, c },
        { a, { a, b, c }, std::nullopt, b },
        { c, { a, b, c }, b, std::nullopt },
        { c, { a, b }, std::nullopt, std::nullopt },
        { a, {}, std::nullopt, std::nullopt },
    };
    for (const Case &row : cases) {
        const SongNeighbours neighbours(state(), row.song, std::nullopt, row.ids);
        EXPECT_EQ(neighbours.previous(), row.previous) << row.song;
        EXPECT_EQ(neighbours.next(), row.next) << row.song;
        EXPECT_EQ(neighbours.entry(row.song), std::nullopt) << "a plain list has no entries";
    }

    // A set list's own order wins over the list passed, and its entries carry their stage.
    const std::int64_t set = makeSet({ c, a, b });
    // Only a's entry gets a stage: transpose 2, no capo and no note.
    setStage(set, a, EntryStage { 2, std::nullopt, std::nullopt });
    // Kept until the end of the test, while the set list's songs are read.
    const Watch watch = state().playlistSongsProvider(set).watch([] {});
    const SongNeighbours inSet(state(), a, set, { a, b, c });
    // The set list's order arrives after a read, so the checks wait until all three songs are
    // there.
    ASSERT_TRUE(waitUntil([&] { return inSet.order().size() == 3; }));
    EXPECT_EQ(inSet.order(), (QList<std::int64_t> { c, a, b }));
    EXPECT_EQ(inSet.previous(), c);
    EXPECT_EQ(inSet.next(), b);
    // entry() carries the stored stage of each set list entry and the song's title from the
    // library.
    EXPECT_EQ(inSet.entry(a)->stage.transpose, 2);
    EXPECT_EQ(inSet.entry(b)->title, u"B"_s);
}

TEST_F(SetListCollaborators, TurnsAPageAndAtTheEndShowsTheNextSongBeforeSteppingThere)
{
    const std::int64_t a = addSong(u"{title: A}"_s);
    const std::int64_t b = addSong(u"{title: Bee}"_s);
    // The expected turn of 0.85 × 200 shows this area's viewport is 200 high.
    test::PageTestArea page;
    PageScroll scroll(
        page.area.get(), [&page] { return page.laidOut; }, nullptr);
    scroll.setAnimationMs(0);
    SongBumper bumper(page.area.get());
    const SongNeighbours neighbours(state(), a, std::nullopt, { a, b });
    QList<bool> steps;
    PageTurner turner(
        state(), scroll, bumper, neighbours, [&steps](bool forward) { steps << forward; }, nullptr);

    // A full page turn is 85% of the viewport: 0.85 × 200 = 170.
    EXPECT_EQ(turner.turnStep(), 0.85 * 200);
    turner.pageForward();
    EXPECT_EQ(scroll.offset(), 170);
    // A half turn is 100, so the next forward turn goes from 170 to 270.
    state().pageTurnProvider.set(PageTurn::half);
    turner.pageForward();
    EXPECT_EQ(scroll.offset(), 270);

    scroll.scrollToBottom();
    // At the bottom a forward turn cannot scroll, so it arms the bumper for the next song and
    // reports no step.
    turner.pageForward();
    EXPECT_TRUE(steps.isEmpty()) << "the first turn at the end only says who comes next";
    EXPECT_TRUE(bumper.isArmed(SongBumper::Direction::next));
    // The bumper names the next song once its title has been read, hence the wait.
    EXPECT_TRUE(waitUntil([&] { return bumper.text().contains(u"Bee"_s); }))
        << bumper.text().toStdString();
    // Moving on while the bumper is armed reports one forward step through the callback.
    turner.lineForward(80);
    EXPECT_EQ(steps, QList<bool> { true });

    // Going back a page puts the bumper away; at the top there is no song before this one.
    turner.pageForward();
    // With turns still at half a page, one turn back from the bottom lands at 700, and leaving the
    // end disarms the bumper.
    turner.pageBack();
    EXPECT_EQ(scroll.offset(), 700);
    EXPECT_FALSE(bumper.isArmed(SongBumper::Direction::next));
    scroll.scrollToTop();
    // Moving back from the top would arm for a previous song, but a is first in the list, so
    // nothing is armed and no backward step is reported.
    turner.lineBack(80);
    turner.lineBack(80);
    EXPECT_FALSE(bumper.isArmed(SongBumper::Direction::previous));
    EXPECT_EQ(steps, QList<bool> { true });
}

TEST_F(SetListCollaborators, TheSetListsKeyIsWrittenToTheSetListOnlyWhileItIsTheSetLists)
{
    const std::int64_t song = addSong(u"{title: T}\n[C]la"_s);
    const std::int64_t set = makeSet({ song });
    setStage(set, song, EntryStage { 2, 3, u"Slow intro"_s });
    // Reads the entry straight from the repository, so each check sees what the stage wrote.
    const auto stored = [&] {
        return state()
            .playlistsRepositoryProvider
            .run([=](PlaylistsRepository &playlists) { return playlists.getEntryStage(set, song); })
            .result();
    };

    QWidget screen;
    // The stage holds no values until read() has fetched the set list entry.
    SetListStage stage(state(), set, song, &screen);
    bool read = false;
    stage.read([&read] { read = true; });
    ASSERT_TRUE(waitUntil([&read] { return read; }));
    EXPECT_TRUE(stage.isSetListOnly());
    // The entry's values win over the values passed: 0 gives way to the stored 2 and 3.
    EXPECT_EQ(stage.transposeOver(0), 2);
    EXPECT_EQ(stage.capoOver(0), 3);
    EXPECT_EQ(stage.note(), u"Slow intro"_s);

    stage.setFlats(true);
    EXPECT_EQ(stage.flats(), true);
    // Writes a transpose of 4 and a capo of 1 to the set list entry.
    stage.store(4, 1);
    EXPECT_EQ(stored()->transpose, 4);
    EXPECT_EQ(stored()->capo, 1);

    // Given up, the set list keeps its note and drops its key; the song's own key shows again.
    EXPECT_TRUE(stage.setSetListOnly(false, 4, 1));
    EXPECT_FALSE(stage.flats().has_value());
    EXPECT_EQ(stored()->transpose, std::nullopt);
    EXPECT_EQ(stored()->capo, std::nullopt);
    EXPECT_EQ(stored()->note, u"Slow intro"_s);
    EXPECT_FALSE(stage.setSetListOnly(false, 4, 1)) << "nothing to change";
    // Turning it back on stores the values passed with it, here a transpose of 5.
    EXPECT_TRUE(stage.setSetListOnly(true, 5, 0));
    EXPECT_EQ(stored()->transpose, 5);

    // Dismissing clears the note the stage reports.
    stage.dismissNote();
    EXPECT_EQ(stage.note(), std::nullopt);
}

TEST_F(SetListCollaborators, ASongOutsideASetListHasNoValuesToKeep)
{
    const std::int64_t song = addSong(u"{title: T}\n[C]la"_s);
    QWidget screen;
    // No set list, so there is no entry to read.
    SetListStage stage(state(), std::nullopt, song, &screen);
    bool read = false;
    stage.read([&read] { read = true; });
    // With nothing to fetch, read() calls back before it returns.
    EXPECT_TRUE(read) << "nothing to wait for";
    EXPECT_FALSE(stage.values().has_value());
    // Without an entry, the values passed come back unchanged.
    EXPECT_EQ(stage.transposeOver(5), 5);
    EXPECT_EQ(stage.capoOver(2), 2);
    // Cannot be switched on without a set list, so it returns false.
    EXPECT_FALSE(stage.setSetListOnly(true, 1, 1));
    EXPECT_FALSE(stage.isSetListOnly());
    EXPECT_EQ(stage.note(), std::nullopt);
}

TEST(UpNextKeyText, SaysTheKeyTheBandPlaysAndTheCapo)
{
    struct Case
    {
        const char *name;
        std::optional<QString> key;
        int transpose;
        int capo;
        EntryStage stage;
        QString text;
    };
    // Each case gives the next song's key, its own transpose and capo, the entry's stage and the
    // line expected. The line says the sounding key, moved from the written one by the transpose,
    // then the capo; a stage value replaces the song's own, as {0, 0} does over a transpose and
    // capo of 2. C moved up 3 reads Eb, a key that is no chord gives an empty line, and with no
    // key only the capo is said.
    const Case cases[] = {
        { "as written", u"G"_s, 0, 0, {}, u"G"_s },
        { "transposed", u"G"_s, 2, 0, {}, u"A"_s },
        { "a capo does not change what sounds", u"G"_s, 0, 2, {}, u"G · capo 2"_s },
        { "the set list's values win", u"G"_s, 2, 2, { 0, 0, std::nullopt }, u"G"_s },
        { "the set list's capo", u"C"_s, 0, 0, { std::nullopt, 3, std::nullopt }, u"C · capo 3"_s },
        { "spelt as the key is written", u"C"_s, 3, 0, {}, u"Eb"_s },
        { "no key", std::nullopt, 0, 1, {}, u"capo 1"_s },
        { "a key that is no chord", u"modal"_s, 0, 0, {}, QString() },
    };
    for (const Case &c : cases) {
        // A fresh row for each case, so no value carries from one case into the next.
        SongRow next;
        next.id = 7;
        next.chordpro = u"{title: N}\n[C]la"_s;
        next.songKey = c.key;
        next.transpose = c.transpose;
        next.capo = c.capo;
        EXPECT_EQ(upNextKeyText(next, c.stage), c.text) << c.name;
    }
}

} // namespace
} // namespace mirl
