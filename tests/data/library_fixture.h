#pragma once

// A fresh library file in a temporary folder with both repositories over it, and a few
// helpers that read what the repositories wrote straight from the tables.

#include "data/app_database.h"
#include "data/playlists_repository.h"
#include "data/songs_repository.h"
#include "data/sqlite.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <cstdint>

namespace mirl::test {

using namespace Qt::StringLiterals;

class LibraryTest : public ::testing::Test
{
protected:
    sql::Connection &db() { return database.connection(); }

    // A song stored as a new one (never matched), from a title and any further lines.
    std::int64_t addSong(const QString &title, const QString &body = {})
    {
        return songs.upsertFromChordPro(u"{title: "_s + title + u"}\n"_s + body,
                                        { .matchExisting = false });
    }

    SongRow song(std::int64_t id)
    {
        const auto row = songs.getById(id);
        EXPECT_TRUE(row.has_value()) << "no song " << id;
        return row.value_or(SongRow {});
    }

    // The texts of the first column of a query that takes one id.
    QStringList texts(QStringView sqlText, std::int64_t id)
    {
        QStringList result;
        auto statement = db().prepare(sqlText);
        statement.bind(1, id);
        while (statement.step())
            result.append(statement.text(0));
        return result;
    }

    QStringList authorsOf(std::int64_t songId)
    {
        return texts(u"SELECT a.name FROM song_authors sa JOIN authors a ON a.id = sa.author_id "
                     u"WHERE sa.song_id = ? ORDER BY sa.rowid",
                     songId);
    }

    QStringList tagsOf(std::int64_t songId)
    {
        return texts(u"SELECT t.name FROM song_tags st JOIN tags t ON t.id = st.tag_id "
                     u"WHERE st.song_id = ? ORDER BY st.rowid",
                     songId);
    }

    std::int64_t count(QStringView sqlText) { return db().queryInt64(sqlText).value_or(-1); }

    template<typename Row> static QStringList titles(const QList<Row> &rows)
    {
        QStringList result;
        for (const Row &row : rows)
            result.append(row.title);
        return result;
    }

    TempDir dir;
    AppDatabase database { dir.filePath(QStringLiteral("mirl_chords.sqlite")) };
    SongsRepository songs { database };
    PlaylistsRepository playlists { database };
};

} // namespace mirl::test
