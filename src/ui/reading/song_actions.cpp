#include "ui/reading/song_actions.h"

#include "domain/log_categories.h"
#include "state/app_state.h"
#include "state/library_list_state.h"
#include "ui/common/dialogs.h"
#include "ui/common/error_text.h"
#include "ui/common/file_pickers.h"
#include "ui/common/print_songs.h"
#include "ui/common/share_sheet.h"
#include "ui/common/transient_message.h"
#include "ui/editor/editor_route.h"
#include "ui/playlists/playlist_picker.h"
#include "ui/reading/reading_texts.h"
#include "ui/reading/song_detail_screen.h"

#include <QDir>
#include <QLoggingCategory>

using namespace Qt::StringLiterals;

namespace mirl::song_actions {

namespace {

QString songTitle(const SongDetailScreen *screen)
{
    const auto row = screen->row();
    if (row && !row->title.trimmed().isEmpty())
        return row->title;
    const auto song = screen->parsedSong();
    const QString title = song ? song->title().value_or(QString()).trimmed() : QString();
    return title.isEmpty() ? u"Song"_s : title;
}

} // namespace

void edit(SongDetailScreen *screen)
{
    openEditorScreen(screen, screen->appState(), screen->songId());
}

void makeTransposedKeyOriginal(SongDetailScreen *screen)
{
    const int transpose = screen->transpose();
    const auto song = screen->parsedSong();
    const QString key = song ? song->key().value_or(QString()) : QString();
    const QString title = makeOriginalTitle(key, transpose, screen->preferFlats());
    const QString message = u"The chords are rewritten "_s + transposeText(transpose)
        + u" semitones and transpose goes back to 0, so the song reads this way from now on."_s;
    whenFinished(confirmAction(screen, title + u'?', message, u"Rewrite"_s), screen,
                 [screen](const QFuture<bool> &answer) {
                     if (!answer.result())
                         return;
                     AppState &state = screen->appState();
                     const std::int64_t id = screen->songId();
                     whenFinished(state.songsRepositoryProvider.run([id](SongsRepository &songs) {
                         songs.makeTransposedKeyOriginal(id);
                     }),
                                  screen, [screen, id](const QFuture<void> &done) {
                                      AppState &appState = screen->appState();
                                      try {
                                          QFuture<void>(done).waitForFinished();
                                      } catch (...) {
                                          TransientMessage::showMessage(
                                              screen,
                                              u"Rewrite failed: "_s
                                                  + errorText(std::current_exception()));
                                          return;
                                      }
                                      screen->takeRewrittenKey();
                                      invalidateLibraryProviders(appState);
                                      invalidateSongProviders(appState, id);
                                  });
                 });
}

void addToPlaylist(SongDetailScreen *screen)
{
    AppState &state = screen->appState();
    whenFinished(
        showPlaylistPicker(screen, state, { screen->songId() }), screen,
        [screen](const QFuture<std::optional<std::int64_t>> &picked) {
            const std::optional<std::int64_t> playlistId
                = picked.resultCount() > 0 ? picked.result() : std::nullopt;
            if (!playlistId)
                return;
            AppState &appState = screen->appState();
            const std::int64_t id = *playlistId;
            whenFinished(
                appState.playlistsRepositoryProvider.run(
                    [id](PlaylistsRepository &playlists) { return playlists.getPlaylist(id); }),
                screen, [screen, id](const QFuture<std::optional<Playlist>> &read) {
                    QString name = u"playlist"_s;
                    try {
                        if (const auto playlist = read.result())
                            name = playlist->name;
                    } catch (...) {
                        qCWarning(logs::uiReading) << "reading the playlist failed";
                    }
                    invalidatePlaylistProviders(screen->appState(), id);
                    TransientMessage::showMessage(screen, u"Added to \""_s + name + u'"');
                });
        });
}

void exportSong(SongDetailScreen *screen)
{
    whenFinished(
        pickFolder(screen, u"Export to folder"_s), screen,
        [screen](const QFuture<QString> &picked) {
            const QString folder = picked.resultCount() > 0 ? picked.result() : QString();
            if (folder.isEmpty())
                return;
            const std::int64_t id = screen->songId();
            whenFinished(
                screen->appState().exportServiceProvider.run([id, folder](ExportService &exporter) {
                    return exporter.exportSongs({ id }, folder);
                }),
                screen, [screen, folder](const QFuture<ExportResult> &done) {
                    QString message;
                    try {
                        const ExportResult result = done.result();
                        if (result.exported == 1)
                            message = u"Exported to "_s + QDir::toNativeSeparators(folder);
                        else if (!result.failed.isEmpty())
                            message = u"Export failed: "_s + result.failed.first();
                        else
                            message = u"Export failed"_s;
                    } catch (...) {
                        message = u"Export failed: "_s + errorText(std::current_exception());
                    }
                    TransientMessage::showMessage(screen, message);
                });
        });
}

void share(SongDetailScreen *screen)
{
    const std::int64_t id = screen->songId();
    const QString subject = songTitle(screen);
    const QString temporary = QDir::tempPath();
    whenFinished(screen->appState().shareServiceProvider.run([id, temporary](ShareService &sharer) {
        return sharer.songFiles({ id }, temporary);
    }),
                 screen, [screen, subject](const QFuture<QStringList> &done) {
                     try {
                         shareFiles(screen, done.result(), subject);
                     } catch (...) {
                         TransientMessage::showMessage(
                             screen, u"Share failed: "_s + errorText(std::current_exception()));
                     }
                 });
}

void print(SongDetailScreen *screen)
{
    printSongs(screen, screen->appState(), { screen->songId() });
}

} // namespace mirl::song_actions
