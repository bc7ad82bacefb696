#pragma once

// Turning the text of one chord-sheet file into the ChordPro source the library stores.

#include "exchange/import_source.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace mirl {

enum class SheetFormat { chordPro, plainText };

// How a sheet is read. The extension says what it should be (".txt" chords over lyrics, the
// ChordPro extensions and no extension ChordPro) and the content decides where it plainly says
// otherwise: a ".txt" file with chords in brackets, or with ChordPro directives and no row of
// chords, is ChordPro; a ChordPro file with rows of chords over its lyrics and no chord in
// brackets is chords over lyrics. Whatever agrees with the extension or is ambiguous keeps it.
// `extension` is lower-case with its dot, one of the accepted ones or empty.
SheetFormat sheetFormatOf(QStringView extension, QStringView text);

// The ChordPro source of a sheet read in `format`, titled after `name` (the file name without
// its extension) when the sheet has no title of its own or an empty one.
QString chordProOfSheet(SheetFormat format, const QString &text, const QString &name);

// The songs of a ChordPro text that holds several, split at {new_song} or {ns} lines; parts
// with nothing but blanks are dropped. A text without such a line comes back alone.
QStringList splitSongs(const QString &text);

// What reading one source gave: the source to store, or the reason it is skipped or failed.
struct PreparedSheet
{
    std::optional<QString> chordpro {};
    // The further songs of a ChordPro file that holds several, each split at {new_song}.
    QStringList moreSongs {};
    std::optional<QString> skipReason {};
    std::optional<QString> error {};
    // Said of an imported file in the summary: "read as Windows-1252".
    std::optional<QString> note {};
};

// Reads `source` as an import does: its existence, the size limit, the text (UTF-8, else
// Windows-1252), an empty file, the type of its extension and its format. Throws
// ImportSourceError and other errors of reading for the caller to report.
PreparedSheet prepareSheet(const ImportSource &source);

} // namespace mirl
