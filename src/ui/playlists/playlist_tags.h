#pragma once

#include <QString>
#include <QStringList>

namespace mirl::playlist_tags {

// The form two tags are compared in: folded for search (accents removed) and lower-cased.
QString normalize(const QString &tag);

// The existing tag names to offer, in the order given: those not yet in `working` (by their
// normalised form) and, when `fieldText` holds more than blanks, only those whose normalised
// form contains it; at most `limit`.
QStringList suggestions(const QStringList &allNames, const QStringList &working,
                        const QString &fieldText, int limit = 12);

// Adds `text` to `working`: trimmed; nothing when it is empty or its normalised form is
// already there; an existing name that equals it in lower case is added in its stored
// spelling, else the text as typed. Returns whether a tag was added.
bool addTag(QStringList &working, const QStringList &allNames, const QString &text);

} // namespace mirl::playlist_tags
