#pragma once

// A synced song is known everywhere by its record's guid, never by an identity line inside its
// text: a text from another computer may name any guid (or an empty one) on its {x_guid:}
// lines, and storing it as it is would give the song that identity. Before a text is stored it
// is made to agree with its record: every identity line goes and one naming the record's guid
// comes first.

#include <QString>

#include <optional>

namespace mirl::sync {

// `text` with exactly one identity line, naming `guid`, at its top; the text as it is when it
// already reads that way. None when no such text can be made (the parser would still read
// another identity from it).
std::optional<QString> textWithIdentity(const QString &guid, const QString &text);

} // namespace mirl::sync
