#pragma once

#include <QString>
#include <QStringView>

namespace mirl {

// The one text normalisation behind the stored search and sort columns, the search query and
// the name orders, case kept:
// - a letter followed by combining marks becomes the composed letter where there is one
//   ("Mu\u0308ller" reads "Müller"), so text typed either way folds alike;
// - accented Latin-1 letters and accented Greek vowels become their plain letters;
// - ligatures and letters written as two are spelled out: æ ae, œ oe, ß ss, ĳ ij, ﬁ fi.
// Every other character, other marked letters (ł, ő, ş), × and ÷ included, is left as it is;
// the full-text index folds the remaining marks itself. Callers that want a case-free key
// lower-case the result afterwards.
//
// Changing what this folds changes stored columns: the library refolds them when it opens a
// file folded otherwise (see search_names.h).
QString foldForSearch(QStringView text);

} // namespace mirl
