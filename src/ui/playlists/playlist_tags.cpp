/*
 * Compares, suggests and adds playlist tags, all by one normalised form: folded for search and
 * lower-cased. Suggestions hide names already in the working list and filter by the field's text.
 * addTag refuses blank text and duplicates.
 */
#include "ui/playlists/playlist_tags.h"

#include "data/fold_for_search.h"

#include <QSet>

namespace mirl::playlist_tags {

QString normalize(const QString &tag)
{
    return foldForSearch(tag).toLower();
}

QStringList suggestions(const QStringList &allNames, const QStringList &working,
                        const QString &fieldText, int limit)
{
    // Taken tags are compared in normalised form, so "Rock" in the working list also hides "rock"
    // and "ROCK".
    QSet<QString> taken;
    for (const QString &tag : working)
        taken.insert(normalize(tag));
    const QString needle = normalize(fieldText.trimmed());
    QStringList result;
    for (const QString &name : allNames) {
        // The limit is checked before each name, so a limit of 0 or less yields an empty list.
        if (result.size() >= limit)
            break;
        const QString normalized = normalize(name);
        if (taken.contains(normalized))
            continue;
        // A blank field leaves the needle empty, which offers every name that is not taken.
        if (!needle.isEmpty() && !normalized.contains(needle))
            continue;
        result.append(name);
    }
    return result;
}

bool addTag(QStringList &working, const QStringList &allNames, const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    const QString normalized = normalize(trimmed);
    for (const QString &tag : working) {
        if (normalize(tag) == normalized)
            return false;
    }
    // The stored spelling is matched on lower case only, without folding. With "Café" stored,
    // typing "CAFÉ" adds "Café", while "cafe" is added as typed.
    const QString lower = trimmed.toLower();
    for (const QString &name : allNames) {
        if (name.toLower() == lower) {
            working.append(name);
            return true;
        }
    }
    working.append(trimmed);
    return true;
}

} // namespace mirl::playlist_tags
