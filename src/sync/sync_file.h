#pragma once

// The framing of every file this system writes into a sync folder: one header line naming the
// format, its version, the body's length and its SHA-256, then the body (UTF-8 JSON). A file a
// sync program has copied only in part fails the length or the checksum and is read again at
// the next sync; nothing of it is applied.

#include <QByteArray>
#include <QString>

namespace mirl::sync {

inline constexpr int formatVersion = 1;

enum class FileState {
    ok,
    incomplete, // cut short, or its checksum does not match: try again later
    unknown, // not a file of ours
    newer, // a later version of the format than this code reads
};

struct DecodedFile
{
    FileState state = FileState::unknown;
    int version = 0;
    QByteArray body;
};

QByteArray encodeFile(const QByteArray &body);
DecodedFile decodeFile(const QByteArray &bytes);

// Reads and decodes a file; a missing or unreadable file counts as incomplete.
DecodedFile readFile(const QString &path);

// Writes the file under a temporary name in the same folder and renames it onto `path` when it
// is complete and flushed, so a reader (or a sync program) never sees it half written. Throws
// std::runtime_error with a plain message when the folder cannot be written.
void writeFileAtomically(const QString &path, const QByteArray &bytes);

} // namespace mirl::sync
