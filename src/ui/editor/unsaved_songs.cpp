/*
 * Keeps song text that could not be stored as files in a folder beside the library database, and
 * later brings it back. keep writes one file atomically, with an optional first line naming the
 * song's id; waiting reads every file in the folder back, oldest first, and turns that line into
 * an id again. restore stores each text through the songs repository and deletes its file.
 * offerRestore asks the user first, then runs restore on the repository worker, refreshes the
 * library lists and shows a count.
 */
#include "ui/editor/unsaved_songs.h"

#include "data/guid.h"
#include "data/songs_repository.h"
#include "domain/log_categories.h"
#include "state/app_state.h"
#include "state/library_list_state.h"
#include "ui/async/error_text.h"
#include "ui/async/on_finished.h"
#include "ui/dialogs/dialogs.h"
#include "ui/widgets/transient_message.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <exception>

using namespace Qt::StringLiterals;

namespace mirl::unsaved_songs {

namespace {

constexpr auto extension = ".cho";

const QRegularExpression &idLine()
{
    // The match is anchored at the start and needs the trailing newline. For example,
    // "{x_unsaved_song: 42}\nAmazing" gives id 42 and source "Amazing". A file without this exact
    // first line keeps its whole text and gets no id.
    static const QRegularExpression line(uR"(^\{x_unsaved_song:\s*(\d+)\}\n)"_s);
    return line;
}

QString plural(qsizetype n, const QString &word)
{
    // For example, plural(1, "song") gives "1 song", and plural(3, "song") gives "3 songs".
    return QString::number(n) + u' ' + word + (n == 1 ? u""_s : u"s"_s);
}

} // namespace

QString folder(const QString &databasePath)
{
    // The folder sits in the directory that holds the database file: "/data/library.db" gives
    // "/data/unsaved-songs". It may not exist yet.
    return QDir(QFileInfo(databasePath).absolutePath()).filePath(u"unsaved-songs"_s);
}

QString newFile(const QString &databasePath)
{
    // A fresh GUID on each call keeps the files of two editors apart. The folder is created later,
    // by keep.
    return QDir(folder(databasePath)).filePath(newGuid() + QLatin1StringView(extension));
}

bool keep(const QString &file, std::optional<std::int64_t> id, const QString &source)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return false;
    // QSaveFile writes to a temporary file and replaces `file` only on commit, so a failed write
    // leaves the earlier text in place.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QString text = source;
    if (id)
        text.prepend(u"{x_unsaved_song: %1}\n"_s.arg(*id));
    const QByteArray bytes = text.toUtf8();
    // A short write is cancelled rather than committed, so a partial text never replaces a whole
    // one.
    if (out.write(bytes) != bytes.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

void discard(const QString &file)
{
    if (QFileInfo::exists(file))
        QFile::remove(file);
}

QList<UnsavedSong> waiting(const QString &databasePath)
{
    QList<UnsavedSong> songs;
    const QDir dir(folder(databasePath));
    const QFileInfoList files = dir.entryInfoList({ u"*"_s + QLatin1StringView(extension) },
                                                  QDir::Files, QDir::Time | QDir::Reversed);
    for (const QFileInfo &info : files) {
        QFile file(info.filePath());
        // A file that cannot be opened is skipped and stays on disk for a later start.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        UnsavedSong song { info.filePath(), std::nullopt, QString::fromUtf8(file.readAll()) };
        const QRegularExpressionMatch match = idLine().match(song.source);
        if (match.hasMatch()) {
            song.id = match.captured(1).toLongLong();
            song.source.remove(0, match.capturedLength());
        }
        songs.append(song);
    }
    return songs;
}

int restore(SongsRepository &songs, const QList<UnsavedSong> &unsaved)
{
    int stored = 0;
    for (const UnsavedSong &song : unsaved) {
        // A text without an id, or one whose update is refused, is inserted as a new song with
        // matchExisting turned off.
        if (!song.id || !songs.updateChordpro(*song.id, song.source)) {
            UpsertOptions options;
            options.matchExisting = false;
            songs.upsertFromChordPro(song.source, options);
        }
        discard(song.file);
        // The count covers each entry handled by either branch. Its file is discarded right after
        // the store.
        ++stored;
    }
    return stored;
}

namespace {

void restoreInto(QWidget *context, AppState &state, const QList<UnsavedSong> &unsaved)
{
    onFinished(
        state.songsRepositoryProvider.run(
            [unsaved](SongsRepository &songs) { return restore(songs, unsaved); }),
        context,
        [context, &state](int count) {
            invalidateLibraryProviders(state);
            TransientMessage::showMessage(context, u"Restored "_s + plural(count, u"song"_s));
        },
        reportsFailure(context, u"Restore"_s));
}

} // namespace

void offerRestore(QWidget *context, AppState &state)
{
    // The folder is found from the path of the app database worker's library file.
    const QList<UnsavedSong> unsaved = waiting(state.appDatabaseProvider.worker().databasePath());
    if (unsaved.isEmpty())
        return;
    const QString message = u"The last time Mirl Chords closed, "_s
        + plural(unsaved.size(), u"song"_s)
        + u" could not be saved. The text was kept. Put it back into the library now?"_s;
    // Declining does nothing, so the files stay for the next start.
    onFinished(confirmAction(context, u"Restore unsaved songs?"_s, message, u"Restore"_s), context,
               [context, &state, unsaved](bool confirmed) {
                   if (confirmed)
                       restoreInto(context, state, unsaved);
               });
}

} // namespace mirl::unsaved_songs
