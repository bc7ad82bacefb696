#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace mirl {

// Writes `bytes` to `path` under a temporary name in the same folder and renames it into
// place, replacing any file of that name only once the new one is complete. Gives the error
// text on failure, none on success.
std::optional<QString> writeFileAtomically(const QString &path, const QByteArray &bytes);

// Makes `path` and any missing parents. Gives the error text on failure (also when a file
// stands where a folder should be), none on success.
std::optional<QString> makeFolder(const QString &path);

} // namespace mirl
