/*
 * Checks and decodes a sync file read from another device's folder, and reads a device's
 * description file. parseSyncFile takes the read result through decodeFile, JSON parsing, kind,
 * device and number checks and a size cap. It then converts each song and playlist entry, counting
 * the entries that do not convert rather than refusing the whole file. parseDeviceFile runs the
 * same reading steps but gives an invalid DeviceInfo on any failure instead of a reason.
 */
#include "sync/sync_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace mirl::sync {

namespace {

ParsedFile refused(const QString &problem)
{
    ParsedFile file;
    file.state = ParsedFile::State::refused;
    file.problem = problem;
    return file;
}

// Accepts only a JSON number that is non-negative, integral and at most 9e15, which stays below
// 2^53, where doubles hold every integer exactly. For example, 3.5 differs from its integer
// reading and -1 is below zero, so both give no value.
std::optional<std::int64_t> wholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (number < 0 || number > 9e15 || number != static_cast<double>(value.toInteger()))
        return std::nullopt;
    return value.toInteger();
}

} // namespace

ParsedFile parseSyncFile(const FileRead &read, const QString &kind, const QString &device,
                         std::int64_t number)
{
    // A missing file keeps the default state, incomplete, so a later round looks for it again; any
    // other read failure is refused with the read's own problem text.
    if (read.state == ReadState::missing)
        return {};
    if (read.state != ReadState::ok)
        return refused(readProblem(read.state));
    const DecodedFile decoded = decodeFile(read.bytes);
    switch (decoded.state) {
    case FileState::ok:
        break;
    case FileState::incomplete:
        return {};
    case FileState::newer: {
        ParsedFile newer;
        newer.state = ParsedFile::State::newer;
        return newer;
    }
    case FileState::unknown:
        return refused(u"is not a Mirl Chords sync file"_s);
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(decoded.body, &parseError);
    // Whole by its checksum, so a body that does not parse was written wrong, not cut short.
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return refused(u"does not hold sync records"_s);
    const QJsonObject object = document.object();
    if (object.value(u"kind"_s).toString() != kind
        || object.value(u"device"_s).toString() != device)
        return refused(u"belongs to another computer or is of another kind"_s);
    const std::optional<std::int64_t> upTo = wholeNumber(object.value(u"number"_s));
    // Only a change file must carry the number its name gives; a snapshot may carry any whole
    // number as its upTo.
    if (!upTo || (kind == u"changes" && *upTo != number))
        return refused(u"is not numbered as its name says"_s);
    const QJsonArray songs = object.value(u"songs"_s).toArray();
    const QJsonArray playlists = object.value(u"playlists"_s).toArray();
    // The cap applies to change files only, so a snapshot may hold any count of records.
    if (kind == u"changes"
        && (songs.size() > maxSongsPerFile || playlists.size() > maxPlaylistsPerFile))
        return refused(u"holds more songs than any file Mirl Chords writes"_s);

    ParsedFile file;
    file.state = ParsedFile::State::ok;
    file.upTo = *upTo;
    // A record that does not convert costs only itself: it is counted in recordsSkipped and the
    // rest of the file is still taken.
    for (const QJsonValue &value : songs) {
        if (std::optional<SongRecord> record = songFromJson(value))
            file.changes.songs.append(std::move(*record));
        else
            ++file.recordsSkipped;
    }
    for (const QJsonValue &value : playlists) {
        if (std::optional<PlaylistRecord> record = playlistFromJson(value))
            file.changes.playlists.append(std::move(*record));
        else
            ++file.recordsSkipped;
    }
    return file;
}

DeviceInfo parseDeviceFile(const FileRead &read, const QString &guid)
{
    if (read.state != ReadState::ok)
        return {};
    const DecodedFile decoded = decodeFile(read.bytes);
    if (decoded.state != FileState::ok)
        return {};
    // Parse errors are not reported here: a body that does not parse gives an empty object, so
    // every field read from it is empty.
    const QJsonObject object = QJsonDocument::fromJson(decoded.body).object();
    if (object.value(u"guid"_s).toString() != guid)
        return {};
    DeviceInfo info;
    info.valid = true;
    // The name is outside input and is cut to 200 characters; lastFile stays empty when the key is
    // absent or is not a whole number.
    info.name = object.value(u"name"_s).toString().left(200);
    info.lastFile = wholeNumber(object.value(u"lastFile"_s));
    return info;
}

} // namespace mirl::sync
