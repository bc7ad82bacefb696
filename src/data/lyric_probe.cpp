#include "data/lyric_probe.h"

#include "data/id_sets.h"
#include "data/sqlite.h"

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// The columns and the tokenizer of songs_fts, so a term matches here what it matches there.
constexpr const char *createProbe
    = "CREATE VIRTUAL TABLE IF NOT EXISTS temp.songs_probe USING fts5("
      "lyrics_text, chords_text, content='', tokenize='unicode61 remove_diacritics 2')";

void emptyProbe(sql::Connection &connection)
{
    connection.run(u"INSERT INTO temp.songs_probe (songs_probe) VALUES ('delete-all')");
}

} // namespace

QList<QSet<std::int64_t>> lyricMatchesOfFew(sql::Connection &connection,
                                            const QList<std::int64_t> &songs,
                                            const QStringList &terms)
{
    connection.execute(createProbe);
    // Emptied before as well as after: a search that failed half-way may have left songs in it.
    emptyProbe(connection);
    connection.run(QString(u"INSERT INTO temp.songs_probe (rowid, lyrics_text, chords_text) "
                           u"SELECT id, lyrics_text, chords_text FROM songs WHERE id IN "_s
                           + valuesOfBoundArray),
                   toJsonArray(songs));
    QList<QSet<std::int64_t>> matches;
    matches.reserve(terms.size());
    for (const QString &term : terms) {
        sql::Statement statement
            = connection.prepare(u"SELECT rowid FROM temp.songs_probe WHERE songs_probe MATCH ?");
        statement.bind(1, term);
        QSet<std::int64_t> found;
        while (statement.step())
            found.insert(statement.int64(0));
        matches.append(found);
    }
    emptyProbe(connection);
    return matches;
}

} // namespace mirl
