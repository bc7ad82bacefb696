#pragma once

// The song made from the losing text of a conflict. Every device that meets the same conflict
// makes the very same copy (same guid, same text), so the copies of all devices are one song.

#include <QString>

namespace mirl::sync {

struct ConflictCopy
{
    QString guid;
    QString title;
    QString text;
};

ConflictCopy conflictCopy(const QString &songGuid, const QString &losingText,
                          const QString &losingHash, const QString &authorName);

} // namespace mirl::sync
