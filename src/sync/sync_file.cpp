/*
 * Frames a JSON body with a one-line header so a reader can tell a complete file from a partial
 * copy, a stranger or a newer format. encodeFile and decodeFile are inverse. readFile adds the
 * disk read, and writeFileAtomically puts a framed file in place in one step.
 */
#include "sync/sync_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace mirl::sync {

namespace {

// The first word of every header; decodeFile compares it exactly.
constexpr char magic[] = "mirl-chords-sync";

QByteArray checksum(const QByteArray &body)
{
    return QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex();
}

} // namespace

QByteArray encodeFile(const QByteArray &body)
{
    QByteArray header = magic;
    // For a 5-byte body the header reads "mirl-chords-sync 1 5 " followed by 64 hex digits of the
    // SHA-256 and a newline.
    header += ' ' + QByteArray::number(formatVersion) + ' ' + QByteArray::number(body.size()) + ' '
        + checksum(body) + '\n';
    return header + body;
}

DecodedFile decodeFile(const QByteArray &bytes)
{
    DecodedFile result;
    // With no newline yet, the whole input is treated as the header.
    const qsizetype lineEnd = bytes.indexOf('\n');
    const QByteArray header = bytes.left(lineEnd < 0 ? bytes.size() : lineEnd);
    const QList<QByteArray> parts = header.split(' ');
    // An empty input splits into one empty word, which every prefix test accepts, so an empty file
    // is incomplete.
    if (parts.isEmpty() || parts.first() != magic) {
        // A header cut before its first word ends is an incomplete copy, not a stranger.
        result.state
            = QByteArray(magic).startsWith(header) ? FileState::incomplete : FileState::unknown;
        return result;
    }
    bool versionOk = false;
    // The version is parsed only when there are at least three words; otherwise versionOk stays
    // false.
    result.version = parts.size() > 2 ? parts[1].toInt(&versionOk) : 0;
    // Checked before completeness, so a header of a later format is reported newer even when its
    // body is still cut short.
    if (versionOk && result.version > formatVersion) {
        result.state = FileState::newer;
        return result;
    }
    if (lineEnd < 0 || parts.size() < 4) {
        result.state = FileState::incomplete;
        return result;
    }
    if (!versionOk || result.version < 1) {
        result.state = FileState::unknown;
        return result;
    }
    bool lengthOk = false;
    const qint64 length = parts[2].toLongLong(&lengthOk);
    const QByteArray body = bytes.mid(lineEnd + 1);
    // The length must match exactly, and the checksum is compared as the lower-case hex that
    // encodeFile writes.
    if (!lengthOk || body.size() != length || checksum(body) != parts[3]) {
        result.state = FileState::incomplete;
        return result;
    }
    result.state = FileState::ok;
    result.body = body;
    return result;
}

DecodedFile readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened yet is retried in a later round rather than treated as foreign.
    if (!file.open(QIODevice::ReadOnly))
        return { .state = FileState::incomplete, .version = 0, .body = {} };
    return decodeFile(file.readAll());
}

void writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw std::runtime_error(
            u"Cannot create the folder %1."_s.arg(QDir::toNativeSeparators(folder)).toStdString());
    // QSaveFile writes beside the target under a temporary name and renames on commit.
    QSaveFile file(path);
    // Any failed step throws; without commit the QSaveFile never replaces the target.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(
            u"Cannot write %1: %2"_s.arg(QDir::toNativeSeparators(path), file.errorString())
                .toStdString());
}

} // namespace mirl::sync
