#pragma once

// The second full-text index: the title and the artist names of every song, so that a search
// finds a song by its artist alone or by artist and words together, and ranks songs whose title
// or artist holds the words before songs that only mention them.
//
// songs_artist holds the artist as each sheet writes it, for the rows of the song list.
//
// It sits beside songs_fts rather than in it, so a file stays what an older version of the
// application expects: songs_fts keeps its columns and triggers, and these tables are made on
// open when missing (CREATE ... IF NOT EXISTS), never by a schema step. The triggers here are
// plain SQL, so they keep working when an older version writes the file: they only note which
// songs changed (songs_names_pending); the folded names are written by this version, when a
// transaction of the library ends and when a file is opened. A deleted song leaves the index at
// once.
//
// search_folding records the version of foldForSearch the stored search and sort columns were
// made with. Opening a file folded by an older version refolds those columns (only the songs
// whose folded text changes are written) and rebuilds the names index.

#include <QStringView>

namespace mirl {

namespace sql {
class Connection;
}

// Makes the names index when missing, refolds a file folded by an older version and indexes
// the songs noted meanwhile. Writes nothing when the file is up to date. One transaction.
void prepareSearchNames(sql::Connection &connection);

// Indexes the songs noted since the last time, within the caller's transaction or in its own.
// Does nothing when none is noted or the file has no names index.
void indexNotedNames(sql::Connection &connection);

// indexNotedNames before a read that shows names: the songs stored one at a time since (each in
// its own transaction, outside a batch) are indexed first. A file that cannot be written is
// read as it is.
void indexNotedNamesBeforeReading(sql::Connection &connection);

// Whether the file has the names index and songs_artist (a read-only file of an older
// version may not).
bool hasSearchNames(sql::Connection &connection);

} // namespace mirl
