// Draws the playlist screens and dialogs in each theme variant into PNG files, for looking at
// them without a display. Not a test: run it by hand.
// Usage: mirl-playlists-screenshots <output folder> [WIDTHxHEIGHT]
#include "app/screenshot_support.h"
#include "state/app_state.h"
#include "ui/actions/playlist_picker.h"
#include "ui/lists/gesture_list_view.h"
#include "ui/navigation/modal_overlay.h"
#include "ui/navigation/navigator.h"
#include "ui/playlists/playlist_color_picker.h"
#include "ui/playlists/playlist_detail_screen.h"
#include "ui/playlists/playlist_songs_model.h"
#include "ui/playlists/playlist_tags_dialog.h"
#include "ui/playlists/playlists_list_model.h"
#include "ui/playlists/playlists_list_screen.h"
#include "ui/reading/song_detail_screen.h"
#include "ui/settings/pedal_keys_dialog.h"
#include "ui/shell/home_screen.h"
#include "ui/shell/mirl_chords_app.h"
#include "ui/shell/tab_placeholder_screen.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using mirl::screenshots::save;
using mirl::screenshots::settle;

// Dismisses each visible ModalOverlay in the window, then settles so the next shot does not show
// it.
void closeLayers(QWidget &window)
{
    for (auto *layer : window.findChildren<mirl::ModalOverlay *>()) {
        if (layer->isVisible())
            layer->dismiss();
    }
    settle();
}

// Stores 12 songs and 10 playlists, blocking on each repository call so the ids and the creation
// order are fixed before the list is shot.
void fill(mirl::AppState &state)
{
    const QStringList titles { u"Autumn Leaves"_s,  u"Blue Bossa"_s, u"Café Blues"_s,
                               u"Take Five"_s,      u"So What"_s,    u"Summertime"_s,
                               u"All the Things"_s, u"Misty"_s,      u"Solar"_s,
                               u"Nardis"_s,         u"Footprints"_s, u"Black Orpheus"_s };
    QList<std::int64_t> songs;
    for (const QString &title : titles) {
        // result() waits for the upsert and gives the new song's id.
        songs.append(state.songsRepositoryProvider
                         .run([title](mirl::SongsRepository &repo) {
                             return repo.upsertFromChordPro(
                                 u"{title: "_s + title
                                 + u"}\n{artist: The Band}\n{key: G}\n[G]la la [C]la [D]la\n"_s);
                         })
                         .result());
    }
    // The list includes an unnamed playlist and one with an accented first letter, so both avatar
    // cases show.
    const QStringList names {
        u"Friday gig"_s, u"Rehearsal"_s, u"Wedding set"_s,   u"Jazz standards"_s, u"Ballads"_s,
        u"Église"_s,     u"Open mic"_s,  u"Sunday brunch"_s, u"Warm-up"_s,        QString()
    };
    // The empty entry leaves one playlist without a colour, because setColor is skipped for it.
    const QStringList colors { u"red"_s,  u"orange"_s, u"amber"_s,  u"green"_s, u"teal"_s,
                               u"blue"_s, u"indigo"_s, u"purple"_s, u""_s,      u"sepia"_s };
    for (int i = 0; i < names.size(); ++i) {
        state.playlistsRepositoryProvider
            .run([&, i](mirl::PlaylistsRepository &repo) {
                const auto id = repo.createPlaylist(names[i]);
                // Playlist i gets the first (i * 5) % 13 songs, which is never more than the 12
                // stored. For example, i = 0 gives 0, i = 1 gives 5, i = 3 gives 2 and i = 9 gives
                // 6.
                repo.replacePlaylistContents(id, songs.mid(0, (i * 5) % 13));
                if (!colors[i].isEmpty())
                    repo.setColor(id, colors[i]);
                // Tags cycle by i % 3: live and acoustic, then practice, then none.
                if (i % 3 == 0)
                    repo.setTags(id, { u"live"_s, u"acoustic"_s });
                else if (i % 3 == 1)
                    repo.setTags(id, { u"practice"_s });
            })
            .waitForFinished();
    }
}

// Builds the app on a fresh database and preferences file in a temporary folder. The shots
// therefore start from an empty library, and the files are removed when `scratch` goes out of
// scope.
bool draw(const mirl::screenshots::Request &request)
{
    const QDir &out = request.out;

    QTemporaryDir scratch;
    mirl::AppState state(mirl::AppStateOptions { .databaseFile = scratch.filePath(u"lib.sqlite"_s),
                                                 .preferencesFile = scratch.filePath(u"p.ini"_s),
                                                 .launchArgs = {} });
    auto *list = new mirl::PlaylistsListScreen(state);
    mirl::MirlChordsApp window(state.themeVariantProvider, state.incomingFilesProvider,
                               new mirl::TabPlaceholderScreen(u"Library"_s, u"No songs yet."_s),
                               list);
    window.resize(request.windowSize(QSize(760, 860)));
    window.show();
    window.home()->selectTab(mirl::HomeScreen::playlistsTab);

    // Each save is combined with &=, so one failed file makes the run fail while the other shots
    // are still drawn.
    bool ok = true;
    const auto variants = mirl::screenshots::themeVariants();
    state.themeVariantProvider.set(mirl::MirlThemeVariant::light);
    // The empty list is shot once, in the light variant, before fill() adds any data.
    ok &= save(window, out.filePath(u"list-empty-light.png"_s));
    fill(state);
    // Both providers are invalidated because fill() wrote to the repositories directly.
    state.playlistsListProvider.invalidate();
    state.playlistTagsProvider.invalidate();

    for (const auto variant : variants) {
        state.themeVariantProvider.set(variant);
        const QString name = mirl::themeVariantName(variant);
        const auto shot = [&](const QString &what) {
            ok &= save(window, out.filePath(what + u'-' + name + u".png"_s));
        };
        shot(u"list"_s);

        // Mid-swipe on the second tile.
        auto *view = list->listView();
        const QRect second = view->visualRect(view->model()->index(1, 0));
        // Pressed 200 px right of the tile's centre and moved left in two steps. The shot is taken
        // mid-gesture, and the release comes back near the press point.
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, second.center() + QPoint(200, 0));
        QTest::mouseMove(view->viewport(), second.center() + QPoint(80, 0));
        QTest::mouseMove(view->viewport(), second.center());
        shot(u"list-swipe"_s);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, second.center() + QPoint(180, 0));

        // Rows 0 and 2 are selected only for this shot, and the selection is then emptied again.
        auto selection = state.playlistSelectionProvider.value();
        selection.insert(list->model()->rows().at(0).id);
        selection.insert(list->model()->rows().at(2).id);
        state.playlistSelectionProvider.set(selection);
        shot(u"list-selection"_s);
        state.playlistSelectionProvider.set({});

        // Each dialog opens as an overlay, is shot, and is closed before the next one opens.
        auto colour = mirl::pickPlaylistColor(list, u"teal"_s);
        shot(u"colour-picker"_s);
        closeLayers(window);
        auto tags = mirl::editPlaylistTags(list, { u"live"_s },
                                           { u"live"_s, u"acoustic"_s, u"practice"_s, u"jazz"_s });
        shot(u"tags-dialog"_s);
        closeLayers(window);
        auto picked = mirl::showPlaylistPicker(list, state, { 1, 2, 3 });
        shot(u"picker-sheet"_s);
        closeLayers(window);

        // Row 3's playlist is opened, shot with and without the query "so", then popped.
        auto *detail = new mirl::PlaylistDetailScreen(state, list->model()->rows().at(3).id);
        mirl::Navigator::of(list)->push(detail);
        shot(u"detail"_s);
        detail->searchField()->setText(u"so"_s);
        shot(u"detail-search"_s);
        mirl::Navigator::of(list)->pop();

        // A set list with its own keys, capos and notes; its song with the note and the
        // bumper at the end.
        const std::int64_t set = list->model()->rows().at(1).id;
        auto *staged = new mirl::PlaylistDetailScreen(state, set);
        mirl::Navigator::of(list)->push(staged);
        // Settles so the staged screen's model has its rows before they are read.
        mirl::screenshots::settle();
        const auto rows = staged->model()->rows();
        // The first three entries get different mixes of set values and empty fields.
        state.playlistsRepositoryProvider
            .run([set, rows](mirl::PlaylistsRepository &repo) {
                repo.setEntryStage(set, rows.at(0).id, { 2, 1, u"Start with the chorus"_s });
                repo.setEntryStage(set, rows.at(1).id, { std::nullopt, 3, {} });
                repo.setEntryStage(set, rows.at(2).id,
                                   { std::nullopt, std::nullopt, u"Segue straight in"_s });
            })
            .waitForFinished();
        // The set's song list is invalidated so the stage values written above show.
        state.playlistSongsProvider.invalidate(set);
        shot(u"stage-detail"_s);
        staged->editStage(rows.at(0).id);
        shot(u"stage-dialog"_s);
        closeLayers(window);
        mirl::teachPedalKeys(staged, state.stageSettingsProvider);
        shot(u"pedal-keys"_s);
        closeLayers(window);
        // The set's first song opens in the context of the set. The longer settle gives it time to
        // lay out.
        auto *song = new mirl::SongDetailScreen(state, rows.at(0).id, set, {});
        mirl::Navigator::of(list)->push(song);
        mirl::screenshots::settle(800);
        shot(u"stage-song"_s);
        // End and then PageDown reach the end of the sheet for the bumper shot.
        QTest::keyClick(song, Qt::Key_End);
        mirl::screenshots::settle();
        QTest::keyClick(song, Qt::Key_PageDown);
        mirl::screenshots::settle();
        shot(u"stage-bumper"_s);
        mirl::Navigator::of(list)->pop();

        // Performing the set: its first song locked in full screen with the set clock, and at
        // the last page the line naming the next song in the key it is played in.
        state.stageSettingsProvider.setSetClockShown(true);
        staged->perform();
        mirl::screenshots::settle(800);
        // The shots are taken only if performing left a SongDetailScreen on top.
        if (auto *performing
            = qobject_cast<mirl::SongDetailScreen *>(mirl::Navigator::of(list)->top())) {
            QTest::keyClick(performing, Qt::Key_End);
            mirl::screenshots::settle(800);
            shot(u"stage-perform"_s);
            QTest::keyClick(performing, Qt::Key_PageDown);
            mirl::screenshots::settle();
            shot(u"stage-perform-bumper"_s);
            QTest::keyClick(performing, Qt::Key_Escape);
            mirl::screenshots::settle();
            shot(u"stage-perform-hint"_s);
            performing->stopPerforming();
            mirl::screenshots::settle();
            mirl::Navigator::of(list)->pop();
        }
        // Pops the staged set's detail screen, so each variant starts again from the list.
        mirl::Navigator::of(list)->pop();
    }
    return ok;
}

} // namespace

// Hands the arguments and the draw callback to the shared screenshot runner.
int main(int argc, char **argv)
{
    return mirl::screenshots::run(argc, argv, "mirl-playlists-screenshots", draw);
}
