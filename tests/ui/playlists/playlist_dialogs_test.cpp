/*
 * Tests for the pure helpers behind playlist colours and tags, and for the modal dialogs built on
 * them: the tags dialog, the colour picker and the playlist picker sheet. Each dialog function
 * returns a future that the test waits on with test::waitFor. ModalAnswers pre-answers the name
 * prompt, and openLayer finds the visible overlay by object name. Tests that touch storage use the
 * fixture's repository helpers, so each outcome is checked both in the answer and in what was
 * stored.
 */
#include "playlists_fixture.h"

#include "ui/actions/playlist_picker.h"
#include "ui/playlists/playlist_color.h"
#include "ui/playlists/playlist_color_picker.h"
#include "ui/playlists/playlist_tags.h"
#include "ui/playlists/playlist_tags_dialog.h"
#include "ui/playlists/playlist_tile_actions.h"

#include <gmock/gmock.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QToolButton>

using namespace Qt::StringLiterals;
using ::testing::ElementsAre;

namespace mirl {
namespace {

TEST(PlaylistColorTest, NamesShadesAndAvatarColours)
{
    // Ten named colours; the pickers add a default swatch beside them.
    EXPECT_EQ(playlist_colors::all().size(), 10);
    EXPECT_EQ(playlist_colors::name(playlist_colors::all().first()), u"red"_s);
    EXPECT_EQ(playlist_colors::label(playlist_colors::all().last()), u"Brown"_s);
    EXPECT_EQ(playlist_colors::fromName(u"teal"_s), PlaylistColor::teal);
    // fromName accepts only the exact lower-case name.
    EXPECT_EQ(playlist_colors::fromName(u"Teal"_s), std::nullopt) << "exact names only";
    EXPECT_EQ(playlist_colors::fromName(std::optional<QString>()), std::nullopt);

    const MirlPalette &light = MirlPalette::light();
    // Both a missing colour and an unknown name fall back to the palette's accent colours.
    for (const auto &unknown : { std::optional<QString>(), std::optional(u"sepia"_s) }) {
        const AvatarColors colors = playlistAvatarColors(light, unknown);
        EXPECT_EQ(colors.background, light.accentSoft);
        EXPECT_EQ(colors.foreground, light.accent);
    }
    const AvatarColors blue = playlistAvatarColors(light, u"blue"_s);
    EXPECT_EQ(blue.foreground, playlist_colors::lightShade(PlaylistColor::blue));
    // 48/255 of the shade over the surface.
    const QColor shade = blue.foreground;
    // The background is the shade at alpha 48/255 over the surface: for a red channel of 0.2 over
    // a surface of 1.0, that is 0.2*48/255 + 1.0*207/255 ≈ 0.85, within 0.01.
    EXPECT_NEAR(blue.background.redF(),
                shade.redF() * 48 / 255 + light.surface.redF() * (1 - 48.0 / 255), 0.01);
    // The dark palette takes the dark shade of the same colour.
    EXPECT_EQ(playlistAvatarColors(MirlPalette::dark(), u"blue"_s).foreground,
              playlist_colors::darkShade(PlaylistColor::blue));
    // The emoji and its skin-tone modifier stay together as one initial.
    EXPECT_EQ(avatarInitial(u"👍🏽 Thumbs"_s), u"👍🏽"_s) << "a whole grapheme";
}

TEST(PlaylistTagsTest, AddingKeepsStoredSpellingsAndSkipsRepeats)
{
    const QStringList all { u"Live"_s, u"acoustic"_s, u"Café"_s };
    struct Case
    {
        const char *name;
        QString typed;
        QStringList working;
        QStringList expected;
    };
    // Matching ignores case, surrounding blanks and accents; a match adds the stored spelling, or
    // nothing if that spelling is already in the working list; new text is added trimmed.
    const Case cases[] = {
        { "other case takes the stored spelling", u"live"_s, {}, { u"Live"_s } },
        { "already there in any case with blanks", u"  LIVE "_s, { u"Live"_s }, { u"Live"_s } },
        { "differs only by an accent", u"cafe"_s, { u"Café"_s }, { u"Café"_s } },
        { "new text kept as typed", u" Sunday "_s, {}, { u"Sunday"_s } },
        { "blank adds nothing", u"   "_s, {}, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList working = c.working;
        playlist_tags::addTag(working, all, c.typed);
        EXPECT_EQ(working, c.expected);
    }

    // Working tags leave the suggestions whatever their case, and the rest keep their stored
    // order.
    EXPECT_EQ(playlist_tags::suggestions(all, { u"live"_s }, {}),
              (QStringList { u"acoustic"_s, u"Café"_s }));
    // The filter is trimmed and folded, so " CAFE " finds "Café".
    EXPECT_EQ(playlist_tags::suggestions(all, {}, u" CAFE "_s), QStringList { u"Café"_s });
    QStringList many;
    for (int i = 0; i < 20; ++i)
        many.append(u"tag%1"_s.arg(i));
    // Suggestions are capped at 12 even when 20 tags exist.
    EXPECT_EQ(playlist_tags::suggestions(many, {}, {}).size(), 12);
}

class PlaylistDialogsTest : public test::PlaylistsFixture
{
protected:
    // Each dialog test gets a shown window over a plain root.
    PlaylistDialogsTest() { showRoot(new QWidget()); }
};

TEST_F(PlaylistDialogsTest, TheTagsDialogSuggestsAddsAndSavesTheFieldText)
{
    // The playlist already has Live; the stored tags are Live, acoustic and Jazz.
    auto answer = editPlaylistTags(&window, { u"Live"_s }, { u"Live"_s, u"acoustic"_s, u"Jazz"_s });
    ModalOverlay *dialog = openLayer(u"tagsDialog"_s);
    ASSERT_NE(dialog, nullptr);
    auto *field = test::child<QLineEdit>(dialog, u"tagField"_s);
    EXPECT_TRUE(test::waitUntil([&] { return field->hasFocus(); }));
    const auto suggestionTexts = [&] {
        QStringList texts;
        // Only chips visible inside the dialog count, since hidden chips can remain among its
        // children.
        for (auto *chip : dialog->findChildren<QToolButton *>(u"suggestionChip"_s)) {
            if (chip->isVisibleTo(dialog))
                texts.append(chip->text());
        }
        return texts;
    };
    // Live is left out because the playlist already has it.
    EXPECT_EQ(suggestionTexts(), (QStringList { u"acoustic"_s, u"Jazz"_s }));

    // Typing narrows the suggestions; Enter adds the stored spelling.
    QTest::keyClicks(field, u"JA"_s);
    EXPECT_EQ(suggestionTexts(), QStringList { u"Jazz"_s });
    field->clear();
    QTest::keyClicks(field, u"jazz"_s);
    // Enter with "jazz" adds the stored spelling "Jazz", empties the field and drops Jazz from the
    // suggestions.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(suggestionTexts(), QStringList { u"acoustic"_s });

    // A suggestion chip adds itself; text left in the field is kept by Save.
    QTest::mouseClick(dialog->findChildren<QToolButton *>(u"suggestionChip"_s).constLast(),
                      Qt::LeftButton);
    // The blanks are trimmed at Save, and the text is added after the tags chosen before it.
    QTest::keyClicks(field, u"  Sunday "_s);
    QTest::mouseClick(test::child<QWidget>(dialog, u"saveButton"_s), Qt::LeftButton);
    ASSERT_TRUE(test::waitFor(answer));
    // The tags stay in the order they were added: the existing tag first, then Jazz, the chip and
    // the field text.
    EXPECT_EQ(answer.result(), (QStringList { u"Live"_s, u"Jazz"_s, u"acoustic"_s, u"Sunday"_s }));
}

TEST_F(PlaylistDialogsTest, TagsAreStoredAndReachTheLibraryFilter)
{
    // The song's own tag makes "Live" the stored spelling that the typed "live" resolves to.
    const auto song = addSong(u"Song"_s, u"{tag: Live}\n"_s);
    const auto id = addPlaylist(u"Gig"_s, { song });
    const Playlist playlist
        = *onPlaylists([id](PlaylistsRepository &playlists) { return playlists.getPlaylist(id); });
    // The watch is held until the end of the test, while the provider's value is polled below.
    Watch tagsWatch = state.playlistTagsProvider.watch();
    editTagsOfPlaylist(&window, state, playlist, {});
    ModalOverlay *dialog = nullptr;
    // The dialog opens only after the tags have loaded, so the test polls for it.
    ASSERT_TRUE(test::waitUntil([&] { return (dialog = openLayer(u"tagsDialog"_s)) != nullptr; }));
    QTest::keyClicks(test::child<QLineEdit>(dialog, u"tagField"_s), u"live"_s);
    QTest::mouseClick(test::child<QWidget>(dialog, u"saveButton"_s), Qt::LeftButton);
    EXPECT_TRUE(test::waitUntil([&] {
        const auto &tags = state.playlistTagsProvider.value();
        return tags.hasData() && tags.value().value(id) == QStringList { u"Live"_s };
    }));
}

TEST_F(PlaylistDialogsTest, TheColourPickerMarksTheCurrentColourAndAnswersTheTappedOne)
{
    struct Case
    {
        std::optional<QString> current;
        QString marked; // swatch name, or empty for none
    };
    // No colour marks the default swatch, teal marks its own, and the unknown "sepia" marks none.
    const Case cases[] = { { std::nullopt, u"swatch_default"_s },
                           { u"teal"_s, u"swatch_teal"_s },
                           { u"sepia"_s, QString() } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.current.value_or(u"none"_s).toStdString());
        auto answer = pickPlaylistColor(&window, c.current);
        ModalOverlay *dialog = openLayer(u"colorPickerDialog"_s);
        ASSERT_NE(dialog, nullptr);
        const auto swatches
            = dialog->findChildren<QAbstractButton *>(QRegularExpression(u"^swatch_"_s));
        // Eleven swatches: the ten colours plus the default.
        ASSERT_EQ(swatches.size(), 11);
        EXPECT_EQ(test::child<QWidget>(dialog, u"swatch_red"_s)->toolTip(), u"Red"_s);
        QStringList marked;
        for (const QAbstractButton *swatch : swatches) {
            if (swatch->property("current").toBool())
                marked.append(swatch->objectName());
        }
        EXPECT_EQ(marked, c.marked.isEmpty() ? QStringList() : QStringList { c.marked });
        // A tap on a swatch answers at once with that colour's name.
        QTest::mouseClick(test::child<QWidget>(dialog, u"swatch_pink"_s), Qt::LeftButton);
        ASSERT_TRUE(test::waitFor(answer));
        ASSERT_TRUE(answer.result().has_value());
        EXPECT_EQ(answer.result()->color, u"pink"_s);
    }

    // Cancel answers with an empty optional.
    auto cancelled = pickPlaylistColor(&window, {});
    QTest::mouseClick(test::child<QWidget>(openLayer(u"colorPickerDialog"_s), u"cancelButton"_s),
                      Qt::LeftButton);
    ASSERT_TRUE(test::waitFor(cancelled));
    EXPECT_FALSE(cancelled.result().has_value());
    // The default swatch answers a present result whose colour is empty, which sets it apart from
    // a cancel.
    auto toDefault = pickPlaylistColor(&window, u"red"_s);
    QTest::mouseClick(test::child<QWidget>(openLayer(u"colorPickerDialog"_s), u"swatch_default"_s),
                      Qt::LeftButton);
    ASSERT_TRUE(test::waitFor(toDefault));
    EXPECT_EQ(toDefault.result()->color, std::nullopt);
}

TEST_F(PlaylistDialogsTest, ThePickerAddsOnlyMissingSongsToTheTappedPlaylist)
{
    const auto a = addSong(u"A"_s);
    const auto b = addSong(u"B"_s);
    // A is already in Gig, so only B is missing.
    const auto gig = addPlaylist(u"Gig"_s, { a });
    addPlaylist(u"Other"_s);

    auto picked = showPlaylistPicker(&window, state, { a, b });
    ModalOverlay *sheet = openLayer(u"bottomSheet"_s);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(test::child<QLabel>(sheet, u"pickerSongCount"_s)->text(), u"2 songs"_s);
    auto *list = test::child<QListView>(sheet, u"pickerList"_s);
    ASSERT_TRUE(
        test::waitUntil([&] { return list->isVisible() && list->model()->rowCount() == 2; }));
    // Both playlists are listed, with Gig first.
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), u"Gig"_s);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(0, 0)).center());
    ASSERT_TRUE(test::waitFor(picked));
    EXPECT_EQ(picked.result(), gig);
    // A is not added a second time; B is appended after it.
    EXPECT_EQ(storedSongIds(gig), (QList<std::int64_t> { a, b }));
}

TEST_F(PlaylistDialogsTest, NewPlaylistInThePickerReusesAnExistingNameAndCancelKeepsTheSheet)
{
    const auto a = addSong(u"A"_s);
    const auto gig = addPlaylist(u"Gig"_s);

    auto picked = showPlaylistPicker(&window, state, { a });
    ModalOverlay *sheet = openLayer(u"bottomSheet"_s);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(test::child<QLabel>(sheet, u"pickerSongCount"_s)->text(), u"1 song"_s);

    // An answer with no name cancels the prompt; the sheet stays open and the future stays
    // unfinished.
    ModalAnswers::answerNext(ModalQuestion::name); // the name prompt is cancelled
    QTest::mouseClick(test::child<QWidget>(sheet, u"newPlaylistRow"_s), Qt::LeftButton);
    QTest::qWait(0);
    EXPECT_FALSE(picked.isFinished());
    EXPECT_TRUE(sheet->isVisible());

    // Naming the new playlist "Gig" reuses the existing playlist instead of creating a second one.
    ModalAnswers::answerNext(ModalQuestion::name, u"Gig"_s);
    QTest::mouseClick(test::child<QWidget>(sheet, u"newPlaylistRow"_s), Qt::LeftButton);
    ASSERT_TRUE(test::waitFor(picked));
    EXPECT_EQ(picked.result(), gig);
    EXPECT_EQ(storedSongIds(gig), QList<std::int64_t> { a });

    auto fresh = showPlaylistPicker(&window, state, { a });
    // A name that is not taken creates a new playlist holding the song.
    ModalAnswers::answerNext(ModalQuestion::name, u"Brand new"_s);
    QTest::mouseClick(test::child<QWidget>(openLayer(u"bottomSheet"_s), u"newPlaylistRow"_s),
                      Qt::LeftButton);
    ASSERT_TRUE(test::waitFor(fresh));
    ASSERT_TRUE(fresh.result().has_value());
    EXPECT_NE(*fresh.result(), gig);
    EXPECT_EQ(storedSongIds(*fresh.result()), QList<std::int64_t> { a });
}

TEST_F(PlaylistDialogsTest, AnEmptyLibraryPickerInvitesToCreate)
{
    // With no playlists stored, the list has nothing to show and the status invites creating one.
    auto picked = showPlaylistPicker(&window, state, { 1 });
    ModalOverlay *sheet = openLayer(u"bottomSheet"_s);
    ASSERT_NE(sheet, nullptr);
    auto *status = test::child<QLabel>(sheet, u"pickerStatus"_s);
    EXPECT_TRUE(test::waitUntil(
        [&] { return status->text() == u"No playlists yet. Create one above."_s; }));
    // Escape closes the sheet with an empty result.
    QTest::keyClick(sheet, Qt::Key_Escape);
    ASSERT_TRUE(test::waitFor(picked));
    EXPECT_FALSE(picked.result().has_value());
}

} // namespace
} // namespace mirl
