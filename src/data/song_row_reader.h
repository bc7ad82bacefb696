#pragma once

// Reading song rows fast. A select that names the columns in this fixed order is read by
// position: the list of 100,000 songs would otherwise spend most of its time finding each
// column by name. The explicit list also keeps positions fixed in files whose upgrades
// appended columns at the end of the table.

#include "data/records.h"

namespace mirl {

namespace sql {
class Statement;
}

// Every column of `songs`, in the order readSongRow expects; use it as "SELECT " +
// songRowColumns + " FROM songs ...".
inline constexpr char16_t songRowColumns[]
    = u"id, guid, title, title_sort, subtitle, chordpro, lyrics_text, chords_text, song_key, "
      u"minor, capo, transpose, prefer_flats, scroll_duration, reading_font_size, "
      u"reading_columns, tempo, time_sig, copyright, ccli, notes, language, starred, "
      u"opened_at, created_at, updated_at, changed_at";

// The current row of a statement that selected songRowColumns first.
SongRow readSongRow(const sql::Statement &row);

} // namespace mirl
