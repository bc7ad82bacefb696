#pragma once

#include <QSet>
#include <QString>

namespace mirl {

// The file-system-safe form of a song title or playlist name: no characters that Windows or
// Unix forbid in a name, white space runs collapsed, at most 80 UTF-16 code units, no
// trailing dots or blanks, "untitled" when nothing is left, and "_" in front of reserved
// device names such as con, nul or com1.
QString safeName(const QString &name);

// A name for `title` that is not yet taken in one export. `used` holds the lower-cased names
// already chosen; the caller adds the lower-cased result to it. Collisions get " (2)", " (3)"
// and so on; past 9999 the current time in milliseconds keeps the name apart.
QString uniqueFilename(const QString &title, const QSet<QString> &used);

} // namespace mirl
