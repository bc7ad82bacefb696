#pragma once

#include <QString>
#include <QStringView>

namespace mirl {

// The one text normalisation behind the stored search and sort columns, the search query and
// the name orders: accented Latin-1 letters and accented Greek vowels become their plain
// letters, case kept. Every other character, other marked letters (ł, ő, ş), ß, æ,
// combining marks, × and ÷ included, is left as it is. Callers that want a case-free key
// lower-case the result afterwards.
QString foldForSearch(QStringView text);

} // namespace mirl
