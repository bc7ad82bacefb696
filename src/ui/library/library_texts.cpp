/*
 * Turns counts and the sort setting into the library screen's display strings. Each function is
 * pure and returns no text when a count it needs is missing.
 */
#include "ui/library/library_texts.h"

using namespace Qt::StringLiterals;

namespace mirl::library_texts {

std::optional<QString> countRow(std::optional<int> shown, std::optional<int> total, bool searching,
                                int activeFilterCount)
{
    if (!shown || !total || *total == 0)
        return std::nullopt;
    // For example, shown 12 of total 40 gives "Showing 12 of 40 songs". Shown 40 of 40 with one
    // active filter still takes this form, because the filter narrows the list.
    if (searching || activeFilterCount > 0 || *shown != *total)
        return u"Showing %1 of %2 songs"_s.arg(*shown).arg(*total);
    return u"%1 songs"_s.arg(*total);
}

std::optional<QString> resultCount(std::optional<int> shown, std::optional<int> total)
{
    if (!shown || !total)
        return std::nullopt;
    // A total of 0 can reach this line, so 0 of 0 gives "0 songs".
    if (*shown == *total)
        return u"%1 songs"_s.arg(*total);
    return u"Showing %1 of %2 songs"_s.arg(*shown).arg(*total);
}

QString sortLabel(SongSort sort)
{
    switch (sort) {
    case SongSort::title:
        return u"Title"_s;
    case SongSort::createdAt:
        return u"Date added"_s;
    case SongSort::updatedAt:
        return u"Last edited"_s;
    case SongSort::openedAt:
        return u"Last opened"_s;
    }
    return {};
}

QString sortTooltip(SongSort sort, bool ascending)
{
    return u"Sort · "_s + sortLabel(sort) + u" · "_s
        + (ascending ? u"ascending"_s : u"descending"_s);
}

} // namespace mirl::library_texts
