#include "ui/playlists/playlist_tile_actions.h"

#include "data/library_worker.h"
#include "state/app_state.h"
#include "state/library_list_state.h"
#include "ui/common/dialogs.h"
#include "ui/common/transient_message.h"
#include "ui/playlists/playlist_color_picker.h"
#include "ui/playlists/playlist_tags_dialog.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// Reports a failed store; the caller's invalidation makes the lists show the stored state.
void reportIfFailed(QWidget *screen, QFuture<void> stored)
{
    try {
        stored.waitForFinished();
    } catch (const std::exception &error) {
        TransientMessage::showMessage(screen, u"Failed: "_s + QString::fromUtf8(error.what()));
    }
}

} // namespace

void renamePlaylist(QWidget *screen, AppState &state, const Playlist &playlist)
{
    whenFinished(promptForName(screen, u"Rename playlist"_s, u"Rename"_s, {}, playlist.name),
                 screen, [screen, &state, playlist](QFuture<std::optional<QString>> answer) {
                     const std::optional<QString> name = answer.result();
                     if (!name || name->isEmpty() || *name == playlist.name)
                         return;
                     const std::int64_t id = playlist.id;
                     whenFinished(state.playlistsRepositoryProvider.run(
                                      [id, name = *name](PlaylistsRepository &playlists) {
                                          playlists.renamePlaylist(id, name);
                                      }),
                                  screen, [screen, &state, id](QFuture<void> stored) {
                                      state.playlistsListProvider.invalidate();
                                      state.playlistDetailProvider.invalidate(id);
                                      reportIfFailed(screen, stored);
                                  });
                 });
}

void recolorPlaylist(QWidget *screen, AppState &state, const Playlist &playlist)
{
    whenFinished(pickPlaylistColor(screen, playlist.color), screen,
                 [screen, &state, playlist](QFuture<std::optional<PlaylistColorChoice>> answer) {
                     const std::optional<PlaylistColorChoice> choice = answer.result();
                     if (!choice || choice->color == playlist.color)
                         return;
                     const std::int64_t id = playlist.id;
                     whenFinished(state.playlistsRepositoryProvider.run(
                                      [id, color = choice->color](PlaylistsRepository &playlists) {
                                          playlists.setColor(id, color);
                                      }),
                                  screen, [screen, &state, id](QFuture<void> stored) {
                                      state.playlistsListProvider.invalidate();
                                      state.playlistDetailProvider.invalidate(id);
                                      reportIfFailed(screen, stored);
                                  });
                 });
}

void editTagsOfPlaylist(QWidget *screen, AppState &state, const Playlist &playlist,
                        const QStringList &currentTags)
{
    const std::int64_t id = playlist.id;
    whenFinished(
        state.tagNamesProvider.future(), screen,
        [screen, &state, id, currentTags](QFuture<QStringList> names) {
            QStringList allNames;
            try {
                allNames = names.result();
            } catch (const std::exception &error) {
                TransientMessage::showMessage(screen,
                                              u"Failed: "_s + QString::fromUtf8(error.what()));
                return;
            }
            whenFinished(editPlaylistTags(screen, currentTags, allNames), screen,
                         [screen, &state, id](QFuture<std::optional<QStringList>> answer) {
                             const std::optional<QStringList> tags = answer.result();
                             if (!tags)
                                 return;
                             whenFinished(state.playlistsRepositoryProvider.run(
                                              [id, tags = *tags](PlaylistsRepository &playlists) {
                                                  playlists.setTags(id, tags);
                                              }),
                                          screen, [screen, &state](QFuture<void> stored) {
                                              state.playlistsListProvider.invalidate();
                                              state.playlistTagsProvider.invalidate();
                                              state.tagNamesProvider.invalidate();
                                              invalidateLibraryProviders(state);
                                              reportIfFailed(screen, stored);
                                          });
                         });
        });
}

} // namespace mirl
