/*
 * Turns the tile menu's Rename, Colour and Tags choices into a dialog followed by a repository
 * store. Each public entry opens its dialog and drops answers that would change nothing. The tags
 * entry first awaits the list of all tag names before opening its dialog. Every accepted answer
 * becomes a repository call passed to storeChange. storeChange runs the same refresh lambda
 * whether the store succeeds or fails, so the providers behind the list, the detail view and, for
 * tags, the tag and library lists are invalidated either way. Only the failure path also reports
 * the error.
 */
#include "ui/playlists/playlist_tile_actions.h"

#include "state/app_state.h"
#include "state/library_list_state.h"
#include "ui/async/error_text.h"
#include "ui/async/on_finished.h"
#include "ui/dialogs/dialogs.h"
#include "ui/playlists/playlist_color_picker.h"
#include "ui/playlists/playlist_tags_dialog.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// Stores a change of one playlist, then lets the lists query again, so they show what the
// library really holds whether or not the store succeeded; a failure is reported as
// "<action> failed: …".
void storeChange(QWidget *screen, const QString &action, QFuture<void> stored,
                 const std::function<void()> &refresh)
{
    // The failure handler holds its own copy of refresh and runs it before reporting, so the lists
    // are already querying again when the message appears.
    onFinished(stored, screen, refresh, [screen, action, refresh](const QString &error) {
        refresh();
        reportFailure(screen, action, error);
    });
}

// The refresh invalidates the whole list and the detail entry keyed by this id; no tag provider is
// touched.
void storeName(QWidget *screen, AppState &state, std::int64_t id, const QString &name)
{
    storeChange(screen, u"Rename"_s,
                state.playlistsRepositoryProvider.run([id, name](PlaylistsRepository &playlists) {
                    playlists.renamePlaylist(id, name);
                }),
                [&state, id] {
                    state.playlistsListProvider.invalidate();
                    state.playlistDetailProvider.invalidate(id);
                });
}

// An empty optional is passed through unchanged to setColor, using the same path and refresh as a
// new colour.
void storeColor(QWidget *screen, AppState &state, std::int64_t id,
                const std::optional<QString> &color)
{
    storeChange(screen, u"Colour"_s,
                state.playlistsRepositoryProvider.run(
                    [id, color](PlaylistsRepository &playlists) { playlists.setColor(id, color); }),
                [&state, id] {
                    state.playlistsListProvider.invalidate();
                    state.playlistDetailProvider.invalidate(id);
                });
}

// The refresh captures only state, because nothing keyed by this id is invalidated. Instead it
// invalidates the list, the per-playlist tags, the set of tag names and, through
// invalidateLibraryProviders, the library providers.
void storeTags(QWidget *screen, AppState &state, std::int64_t id, const QStringList &tags)
{
    storeChange(screen, u"Tags"_s,
                state.playlistsRepositoryProvider.run(
                    [id, tags](PlaylistsRepository &playlists) { playlists.setTags(id, tags); }),
                [&state] {
                    state.playlistsListProvider.invalidate();
                    state.playlistTagsProvider.invalidate();
                    state.tagNamesProvider.invalidate();
                    invalidateLibraryProviders(state);
                });
}

// An empty optional answer stores nothing. An empty list is still an answer and is stored.
void askForTags(QWidget *screen, AppState &state, std::int64_t id, const QStringList &currentTags,
                const QStringList &allNames)
{
    onFinished(editPlaylistTags(screen, currentTags, allNames), screen,
               [screen, &state, id](const std::optional<QStringList> &tags) {
                   if (tags)
                       storeTags(screen, state, id, *tags);
               });
}

} // namespace

// The playlist is captured by value, so the check compares against the name it had when the dialog
// opened. Example: current name "Road"; answering "Road", "" or cancelling stores nothing, while
// "Road trip" is stored.
void renamePlaylist(QWidget *screen, AppState &state, const Playlist &playlist)
{
    onFinished(promptForName(screen, u"Rename playlist"_s, u"Rename"_s, {}, playlist.name), screen,
               [screen, &state, playlist](const std::optional<QString> &name) {
                   if (name && !name->isEmpty() && *name != playlist.name)
                       storeName(screen, state, playlist.id, *name);
               });
}

// Colours are compared as optionals, so choosing no colour for a playlist that has none stores
// nothing, while clearing an existing colour is stored.
void recolorPlaylist(QWidget *screen, AppState &state, const Playlist &playlist)
{
    onFinished(pickPlaylistColor(screen, playlist.color), screen,
               [screen, &state, playlist](const std::optional<PlaylistColorChoice> &choice) {
                   if (choice && choice->color != playlist.color)
                       storeColor(screen, state, playlist.id, choice->color);
               });
}

// Only the id is copied into the lambda. currentTags comes from the caller and seeds the dialog.
// If reading the tag names fails, the error is reported as "Reading the tags" and no dialog opens.
void editTagsOfPlaylist(QWidget *screen, AppState &state, const Playlist &playlist,
                        const QStringList &currentTags)
{
    const std::int64_t id = playlist.id;
    onFinished(
        state.tagNamesProvider.future(), screen,
        [screen, &state, id, currentTags](const QStringList &allNames) {
            askForTags(screen, state, id, currentTags, allNames);
        },
        reportsFailure(screen, u"Reading the tags"_s));
}

} // namespace mirl
