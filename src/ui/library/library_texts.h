#pragma once

#include "data/song_queries.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace mirl {

// The texts of the library screen that depend on numbers: small pure rules, kept together.
namespace library_texts {

// The count row over the list: "Showing N of M songs" while a search or a filter narrows the
// list (or the list differs from the library), else "M songs". None while the total is unknown
// or 0, or the list has not loaded.
std::optional<QString> countRow(std::optional<int> shown, std::optional<int> total, bool searching,
                                int activeFilterCount);

// The filter content's result count: like the count row but also "0 songs" for an empty
// library.
std::optional<QString> resultCount(std::optional<int> shown, std::optional<int> total);

QString sortLabel(SongSort sort);
QString sortTooltip(SongSort sort, bool ascending);

} // namespace library_texts

} // namespace mirl
