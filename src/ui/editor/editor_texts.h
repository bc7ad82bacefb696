#pragma once

// The fixed texts of the editor and the rules that read the typed text before it is parsed or
// stored. Pure functions: the screen and its tests share them.

#include "domain/song.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace mirl {

// How the typed text is read. Only the reading changes: switching never converts the text.
enum class EditorFormat { chordpro, plainText };

namespace editor_texts {

// What a new song starts with, and where its caret goes (right after "{title: ").
QString newSongTemplate();
inline constexpr int templateCaretOffset = 8;

// The two examples; the caret goes to the start.
QString chordProExample();
QString plainTextExample();
QString exampleFor(EditorFormat format);

// True when `text` is exactly one of the two examples.
bool showsExample(const QString &text);
// True when `text` is empty after trimming or is exactly the template.
bool isBlank(const QString &text);

// What the field shows while empty, in each format.
QString placeholderFor(EditorFormat format);

// Turns chord tags of some chord sites ("[ch]Am[/ch]") into ChordPro brackets and decodes the
// few HTML entities such sites leave behind. Applied before every parse and every store; the
// field keeps the text as typed.
QString preprocess(const QString &text);

// The song in `text` read in `format`; none when reading fails.
std::optional<Song> tryParse(const QString &text, EditorFormat format);

// True when some line has a chord or words; comments, annotations and metadata alone do not
// count.
bool hasContent(const Song &song);

} // namespace editor_texts
} // namespace mirl
