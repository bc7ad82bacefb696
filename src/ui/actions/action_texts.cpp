/*
 * Builds the short messages that library actions show, from counts and export results, as pure
 * functions that keep no state.
 */
#include "ui/actions/action_texts.h"

#include <QDir>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace mirl::action_texts {

QString deleteTitle(qsizetype count)
{
    // Only a count of exactly one takes the singular; 0 gives "Delete 0 songs?".
    return count == 1 ? u"Delete this song?"_s : u"Delete %1 songs?"_s.arg(count);
}

QString addedToPlaylist(qsizetype count, const std::optional<QString> &playlistName)
{
    // A known name is shown in quotes; when the playlist no longer exists, the generic word is
    // used instead.
    const QString name = playlistName ? u'"' + *playlistName + u'"' : u"playlist"_s;
    if (count == 1)
        return u"Added to "_s + name;
    return u"Added %1 songs to "_s.arg(count) + name;
}

QString exported(int written, qsizetype skipped, qsizetype failed)
{
    // Zero counts are left out: 3 written, 1 skipped and 0 failed give "Exported 3 songs; skipped
    // 1".
    QStringList parts { u"Exported %1 songs"_s.arg(written) };
    if (skipped > 0)
        parts.append(u"skipped %1"_s.arg(skipped));
    if (failed > 0)
        parts.append(u"%1 failed"_s.arg(failed));
    return parts.join(u"; "_s);
}

QString exportedSong(const ExportResult &result, const QString &folder)
{
    // Success means exactly one song exported. Otherwise the first failure reason is shown, or a
    // bare failure when none was recorded, as for a skipped song.
    if (result.exported == 1)
        return u"Exported to "_s + QDir::toNativeSeparators(folder);
    if (!result.failed.isEmpty())
        return u"Export failed: "_s + result.failed.first();
    return u"Export failed"_s;
}

QString exportedPlaylists(const ExportResult &result, qsizetype playlistCount, bool shown)
{
    QString text = u"Exported "_s + QString::number(result.exported) + u" songs"_s;
    if (shown) {
        // Skipped songs are not mentioned here.
        if (!result.failed.isEmpty())
            text += u"; "_s + QString::number(result.failed.size()) + u" failed"_s;
        return text;
    }
    return text + u" across "_s + QString::number(playlistCount)
        + (playlistCount == 1 ? u" playlist"_s : u" playlists"_s);
}

QString shareSubject(qsizetype fileCount)
{
    return fileCount == 1 ? u"Song"_s : u"%1 songs"_s.arg(fileCount);
}

QString playlistsShareName(qsizetype count, const std::optional<QString> &onlyName)
{
    // Falls back to "Playlist" when the name of the single playlist is unknown.
    if (count == 1)
        return onlyName.value_or(u"Playlist"_s);
    return QString::number(count) + u" playlists"_s;
}

} // namespace mirl::action_texts
