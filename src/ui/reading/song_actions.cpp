/*
 * Carries out the overflow menu's song actions for the detail screen. Adding, exporting, sharing
 * and printing each pass the one song id to the shared library actions. Rewriting the key asks
 * first, then runs the rewrite on the songs repository. On success it tells the screen and
 * invalidates the library and song providers so that other views reload.
 */
#include "ui/reading/song_actions.h"

#include "domain/log_categories.h"
#include "state/app_state.h"
#include "state/library_list_state.h"
#include "ui/actions/library_actions.h"
#include "ui/actions/print_songs.h"
#include "ui/async/error_text.h"
#include "ui/async/on_finished.h"
#include "ui/dialogs/dialogs.h"
#include "ui/reading/reading_texts.h"
#include "ui/reading/song_detail_screen.h"

using namespace Qt::StringLiterals;

namespace mirl::song_actions {

namespace {

void takeRewrittenKey(SongDetailScreen *screen, std::int64_t id)
{
    screen->takeRewrittenKey();
    // The stored chords have changed, so the library lists and this song's providers are
    // refreshed.
    invalidateLibraryProviders(screen->appState());
    invalidateSongProviders(screen->appState(), id);
}

void rewriteKey(SongDetailScreen *screen)
{
    const std::int64_t id = screen->songId();
    onFinished(
        screen->appState().songsRepositoryProvider.run(
            [id](SongsRepository &songs) { songs.makeTransposedKeyOriginal(id); }),
        screen, [screen, id] { takeRewrittenKey(screen, id); },
        reportsFailure(screen, u"Rewrite"_s));
}

} // namespace

void makeTransposedKeyOriginal(SongDetailScreen *screen)
{
    // The message shows the transposition with its sign, such as "+3 semitones", taken from the
    // screen before the dialog opens.
    const int transpose = screen->transpose();
    const auto song = screen->parsedSong();
    const QString key = song ? song->key().value_or(QString()) : QString();
    const QString title = makeOriginalTitle(key, transpose, screen->preferFlats());
    const QString message = u"The chords are rewritten "_s + transposeText(transpose)
        + u" semitones and transpose goes back to 0, so the song reads this way from now on."_s;
    onFinished(confirmAction(screen, title + u'?', message, u"Rewrite"_s), screen,
               [screen](bool confirmed) {
                   // Declining leaves the song and the transposition unchanged.
                   if (confirmed)
                       rewriteKey(screen);
               });
}

void addToPlaylist(SongDetailScreen *screen)
{
    addSongsToPlaylist(screen, screen->appState(), { screen->songId() });
}

void exportSong(SongDetailScreen *screen)
{
    exportSongs(screen, screen->appState(), { screen->songId() }, ActionScope::shown);
}

void share(SongDetailScreen *screen)
{
    shareSongs(screen, screen->appState(), { screen->songId() }, ActionScope::shown);
}

void print(SongDetailScreen *screen)
{
    printSongs(screen, screen->appState(), { screen->songId() });
}

} // namespace mirl::song_actions
