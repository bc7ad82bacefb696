/*
 * Drives ImportService against a real SQLite library in a temporary folder. It checks that each
 * source gets exactly one outcome (imported, skipped with a reason, or failed with an error) and
 * covers text decoding, format detection, titles, replacement of existing songs, song books, batch
 * commits that fail, cancel, and folder and archive imports into playlists. The fixture builds the
 * database, then the repositories and the service over it. committedSongs opens a second read-only
 * connection, so rows still inside an open transaction are not counted. FolderImportTest chains
 * walkFolder, importSources, planPlaylists and populatePlaylists in that order, as a folder import
 * does.
 */
#include "exchange/import_service.h"

#include "data/app_database.h"
#include "data/playlists_repository.h"
#include "data/songs_repository.h"
#include "data/sqlite.h"
#include "exchange/archive_unpacker.h"
#include "exchange/folder_scan.h"
#include "qt_test_printers.h"
#include "support/temp_dir.h"
#include "zip_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>

#include <atomic>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

// "name: imported" / "name: skipped: reason" / "name: failed: error".
QString describe(const ImportResult &result)
{
    if (result.isImported())
        return result.displayName() + u": imported"_s;
    if (result.isSkipped())
        return result.displayName() + u": skipped: "_s + *result.skipReason();
    // "?" marks a failed result that carries no error text.
    return result.displayName() + u": failed: "_s + result.error().value_or(u"?"_s);
}

QStringList describe(const QList<ImportResult> &results)
{
    QStringList lines;
    for (const ImportResult &result : results)
        lines.append(describe(result));
    return lines;
}

// A real library file in a temporary folder.
class ImportServiceTest : public ::testing::Test
{
protected:
    // Members are built in declaration order: the temporary folders first, then the database file,
    // then the repositories and service that take it.
    ImportServiceTest()
        : m_database(m_dataDir.filePath(u"mirl_chords.sqlite"_s)),
          m_songs(m_database),
          m_playlists(m_database),
          m_service(m_database, m_songs)
    { }

    ImportSourcePtr file(const QString &name, const QByteArray &bytes)
    {
        return std::make_shared<FileImportSource>(m_files.write(name, bytes));
    }

    QString titleOf(const ImportResult &result)
    {
        // A result without a song id is looked up as -1; when no row comes back the title reads
        // "<no song>".
        const auto row = m_songs.getById(result.songId().value_or(-1));
        return row ? row->title : u"<no song>"_s;
    }

    // Counted through a second connection, so only committed songs are seen.
    std::int64_t committedSongs()
    {
        sql::Connection reader(m_database.path(), sql::Connection::OpenMode::readOnly);
        return reader.queryInt64(u"SELECT COUNT(*) FROM songs").value_or(-1);
    }

    test::TempDir m_dataDir;
    test::TempDir m_files;
    AppDatabase m_database;
    SongsRepository m_songs;
    PlaylistsRepository m_playlists;
    ImportService m_service;
};

TEST_F(ImportServiceTest, EachFileGetsItsOutcome)
{
    // The 15-byte title line plus padding make exactly 1 MiB, the largest size still imported.
    // over.cho adds one byte and is skipped as "1024.0 KB".
    const QByteArray exact = "{title: Exact}\n" + QByteArray(1'048'576 - 15, 'a');
    ASSERT_EQ(exact.size(), 1'048'576);
    // The extension check ignores case, as "Song.CHO" and ".PDF" show, and a name with no
    // extension is imported here. A bare "dot." is unsupported. Whitespace-only and zero-byte
    // files are both "empty file", and both a missing path and a directory fail as "file not
    // found".
    const ImportSources sources {
        file(u"notes"_s, "{title: Notes}\n[G]Hello"),
        file(u"notes.PDF"_s, "plain text"),
        file(u"Song.CHO"_s, "[C]Upper case extension"),
        file(u"exact.cho"_s, exact),
        file(u"over.cho"_s, exact + 'b'),
        // Not UTF-8, and holding bytes no text holds: a picture named as a sheet.
        file(u"binary.cho"_s, QByteArray("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR", 16)),
        file(u"undefined.cho"_s, "{title: \x81}"),
        file(u"blank.cho"_s, " \n\t\n  "),
        file(u"zero.cho"_s, ""),
        file(u"dot."_s, "{title: Dot}"),
        std::make_shared<FileImportSource>(m_files.filePath(u"missing.cho"_s)),
        std::make_shared<FileImportSource>(m_files.path()),
    };

    QList<ImportResult> streamed;
    const QList<ImportResult> results = m_service.importSources(
        sources, [&](const ImportResult &result) { streamed.append(result); });

    // The callback gets every result as it is produced, in the same order as the returned list.
    EXPECT_EQ(streamed, results);
    EXPECT_EQ(describe(results),
              (QStringList {
                  u"notes: imported"_s,
                  u"notes.PDF: skipped: unsupported file type (.pdf)"_s,
                  u"Song.CHO: imported"_s,
                  u"exact.cho: imported"_s,
                  u"over.cho: skipped: too large (1024.0 KB)"_s,
                  u"binary.cho: failed: cannot decode file as UTF-8 text"_s,
                  u"undefined.cho: failed: cannot decode file as UTF-8 text"_s,
                  u"blank.cho: skipped: empty file"_s,
                  u"zero.cho: skipped: empty file"_s,
                  u"dot.: skipped: unsupported file type (.)"_s,
                  u"missing.cho: failed: file not found"_s,
                  QDir(m_files.path()).dirName() + u": failed: file not found"_s,
              }));
    EXPECT_EQ(titleOf(results[0]), u"Notes"_s);
    EXPECT_EQ(titleOf(results[2]), u"Song"_s);
    EXPECT_EQ(titleOf(results[3]), u"Exact"_s);
    // Only notes, Song.CHO and exact.cho were stored.
    EXPECT_EQ(committedSongs(), 3);
    // Each result holds exactly one of song id, skip reason or error, and files passed directly
    // have no sub-folder.
    for (const ImportResult &result : results) {
        const int present = int(result.songId().has_value()) + int(result.skipReason().has_value())
            + int(result.error().has_value());
        EXPECT_EQ(present, 1) << describe(result).toStdString();
        EXPECT_EQ(result.relativeSubdir(), std::nullopt);
    }
}

TEST_F(ImportServiceTest, TextThatIsNotUtf8IsReadAsWindows1252)
{
    // Bytes that are not UTF-8 but are Windows-1252: é, the euro sign, curly quotes.
    const ImportSources sources {
        file(u"latin.cho"_s, "{title: Caf\xe9 \x80 \x93 \x91ok\x92}\n[C]Cr\xe8me\n"),
        file(u"utf8.cho"_s, "{title: Caf\xc3\xa9}\n"),
        file(u"cut.cho"_s, "{title: \xe2\x82}"),
    };
    const QList<ImportResult> results = m_service.importSources(sources);
    ASSERT_EQ(results.size(), 3);
    EXPECT_EQ(titleOf(results[0]), u"Café € “ ‘ok’"_s);
    // The note records the fallback decoding; a file that is valid UTF-8 gets no note.
    EXPECT_EQ(results[0].note(), u"read as Windows-1252"_s);
    EXPECT_EQ(titleOf(results[1]), u"Café"_s);
    EXPECT_EQ(results[1].note(), std::nullopt);
    // A cut-off UTF-8 sequence is not valid UTF-8, so this file falls back to Windows-1252 as
    // well.
    EXPECT_EQ(titleOf(results[2]), u"â‚"_s);
}

TEST_F(ImportServiceTest, ContentDecidesTheFormatWhereTheExtensionMisleads)
{
    struct Case
    {
        QString name;
        QByteArray text;
        bool readAsChordPro; // the source is stored as written (a title put in front at most)
        QString chords;
        QString lyrics;
    };
    // Each case gives the file, its bytes, whether the stored ChordPro keeps the text verbatim,
    // and the expected chords and lyrics text, where the lyrics begin with the title. Bracketed
    // chords, or directives without chord rows, keep the text as ChordPro even in a .txt file.
    // Chord rows over lyrics are converted even in a .crd file. With no chords at all, the
    // extension decides.
    const Case cases[] = {
        // .txt holding ChordPro: bracketed chords, or directives without rows of chords.
        { u"inline.txt"_s, "[Gm]Hello [C]there\n", true, u"Gm C"_s, u"inline\nHello there"_s },
        { u"directives.txt"_s, "{title: Dir}\n{comment: Slowly}\nSing along\n", true, u""_s,
          u"Dir\nSing along"_s },
        // .txt as it should be: chords over lyrics, with or without a title directive.
        { u"plain.txt"_s, "G       C\nAmazing grace\n", false, u"G C"_s,
          u"plain\nAmazing grace"_s },
        { u"titled.txt"_s, "{title: Titled}\nG       C\nAmazing grace\n", false, u"G C"_s,
          u"Titled\nAmazing grace"_s },
        // .crd written as chords over lyrics, and .crd written as ChordPro.
        { u"rows.crd"_s, "{title: Rows}\nAm      F\nStanding still\n", false, u"Am F"_s,
          u"Rows\nStanding still"_s },
        { u"chordpro.crd"_s, "{title: Cp}\n[Am]Standing [F]still\n", true, u"Am F"_s,
          u"Cp\nStanding still"_s },
        // Ambiguous, no chords at all: the extension's meaning stays.
        { u"words.crd"_s, "{title: Words}\nJust words here\n", true, u""_s,
          u"Words\nJust words here"_s },
    };
    ImportSources sources;
    for (const Case &c : cases)
        sources.append(file(c.name, c.text));
    const QList<ImportResult> results = m_service.importSources(sources);
    ASSERT_EQ(results.size(), std::ssize(cases));
    for (qsizetype i = 0; i < results.size(); ++i) {
        const Case &c = cases[i];
        const auto row = m_songs.getById(results[i].songId().value_or(-1));
        ASSERT_TRUE(row) << c.name.toStdString();
        // A converted sheet is rewritten, so its original text is not a substring; a sheet kept as
        // ChordPro contains it whole.
        EXPECT_EQ(row->chordpro.contains(QString::fromUtf8(c.text)), c.readAsChordPro)
            << c.name.toStdString();
        EXPECT_EQ(row->chordsText, c.chords) << c.name.toStdString();
        EXPECT_EQ(row->lyricsText, c.lyrics) << c.name.toStdString();
    }
}

TEST_F(ImportServiceTest, AnEmptyTitleGetsTheFileName)
{
    // An empty title, in long, short ("{ t :}") or plain-text form, falls back to the file name
    // without its extension.
    const ImportSources sources {
        file(u"Empty Title.cho"_s, "{title: }\n[C]Words\n"),
        file(u"short form.pro"_s, "{ t :}\n[C]Words\n"),
        file(u"plain empty.txt"_s, "{title:}\nG       C\nAmazing grace\n"),
    };
    const QList<ImportResult> results = m_service.importSources(sources);
    QStringList titles;
    for (const ImportResult &result : results)
        titles.append(titleOf(result));
    EXPECT_EQ(titles, (QStringList { u"Empty Title"_s, u"short form"_s, u"plain empty"_s }));
}

TEST_F(ImportServiceTest, ResultsTellNewSongsFromReplacedOnes)
{
    // old.cho has the same title and artist as this song, so its import replaces the song and
    // keeps its id; new.cho creates a song.
    const std::int64_t existing = m_songs.upsertFromChordPro(u"{title: Old}\n{artist: A}\n"_s);
    const QList<ImportResult> results = m_service.importSources({
        file(u"old.cho"_s, "{title: Old}\n{artist: A}\n[C]new words\n"),
        file(u"new.cho"_s, "{title: New}\n"),
    });
    ASSERT_EQ(results.size(), 2);
    EXPECT_EQ(results[0].songId(), existing);
    EXPECT_TRUE(results[0].replaced());
    EXPECT_FALSE(results[1].replaced());
}

TEST_F(ImportServiceTest, TitlesComeFromTheSheetOrTheFileName)
{
    // A title directive is matched without regard to case and with spaces around the colon, and a
    // leading byte order mark is skipped. A sheet with no title takes its file name, but one whose
    // title directive does not open its line ends up "Untitled".
    const ImportSources sources {
        file(u"Amazing Grace.cho"_s, "{artist: Newton}\n[G]Amazing grace"),
        file(u"short.pro"_s, "{t: Short Form}\n"),
        file(u"spaced.crd"_s, "{ TITLE : Spaced Out}\n"),
        file(u"inline.chordpro"_s, "[C]la {title:Later}\n"),
        file(u"Plain Sheet.txt"_s, "G       C\nAmazing grace\n"),
        file(u"own.txt"_s, "{title: Own Title}\nG\nWords\n"),
        file(u"bom.cho"_s, "\xEF\xBB\xBF{title: Byte Order}\n[C]Words\n"),
        file(u"long.chopro"_s, "[C]Words\n"),
    };
    const QList<ImportResult> results = m_service.importSources(sources);
    QStringList titles;
    for (const ImportResult &result : results)
        titles.append(titleOf(result));
    EXPECT_EQ(titles,
              (QStringList { u"Amazing Grace"_s, u"Short Form"_s, u"Spaced Out"_s, u"Untitled"_s,
                             u"Plain Sheet"_s, u"Own Title"_s, u"Byte Order"_s, u"long"_s }));
    // The plain sheet is converted so that its chord row becomes bracketed chords like "[G]".
    const auto plain = m_songs.getById(*results[4].songId());
    ASSERT_TRUE(plain);
    EXPECT_THAT(plain->chordpro.toStdString(), ::testing::HasSubstr("[G]"));
}

TEST_F(ImportServiceTest, SheetsOfOneImportNeverMergeIntoOneSong)
{
    // twin1's artist differs only in case and spaces and still matches this song, so it replaces
    // it. twin2 and twin3 would match too, but each gets a new song: within one import a song is
    // not replaced twice, which leaves three songs.
    const std::int64_t existing
        = m_songs.upsertFromChordPro(u"{title: Twin}\n{artist: Duo}\nOld words\n"_s);
    const ImportSources sources {
        file(u"twin1.cho"_s, "{title: Twin}\n{artist: duo }\nFirst\n"),
        file(u"twin2.cho"_s, "{title: Twin}\n{artist: Duo}\nSecond\n"),
        file(u"twin3.cho"_s, "{title: Twin}\n{artist: DUO}\nThird\n"),
    };
    const QList<ImportResult> results = m_service.importSources(sources);
    ASSERT_EQ(results.size(), 3);
    EXPECT_EQ(results[0].songId(), existing);
    EXPECT_NE(results[1].songId(), results[0].songId());
    EXPECT_NE(results[2].songId(), results[1].songId());
    EXPECT_NE(results[2].songId(), results[0].songId());
    EXPECT_EQ(committedSongs(), 3);
}

TEST_F(ImportServiceTest, ASongBookFileBecomesOneSongPerNewSong)
{
    // "{new_song}" and its short form "{ns}" split one file into three songs. The first id is in
    // songId and the rest in moreSongIds, in file order. Key and capo do not carry over, so Two
    // has capo 0. The untitled third song is named from the file and its position: "book (3)".
    const QList<ImportResult> results
        = m_service.importSources({ file(u"book.cho"_s,
                                         "{title: One}\n{key: G}\n{capo: 2}\n[G]First\n{new_song}\n"
                                         "{title: Two}\n{key: D}\n[D]Second\n{ns}\n"
                                         "[A]Third without a title\n") });
    ASSERT_EQ(results.size(), 1);
    ASSERT_TRUE(results[0].isImported());
    ASSERT_EQ(results[0].moreSongIds().size(), 2);
    EXPECT_EQ(committedSongs(), 3);
    const auto one = m_songs.getById(*results[0].songId());
    const auto two = m_songs.getById(results[0].moreSongIds().at(0));
    const auto three = m_songs.getById(results[0].moreSongIds().at(1));
    ASSERT_TRUE(one && two && three);
    EXPECT_EQ(one->title, u"One"_s);
    EXPECT_EQ(one->songKey, u"G"_s);
    EXPECT_EQ(one->capo, 2);
    EXPECT_EQ(two->title, u"Two"_s);
    EXPECT_EQ(two->songKey, u"D"_s) << "each song keeps its own key";
    EXPECT_EQ(two->capo, 0);
    EXPECT_EQ(three->title, u"book (3)"_s);
    EXPECT_FALSE(one->chordpro.contains(u"Second"_s));
}

TEST_F(ImportServiceTest, FailedStoreIsUndoneAloneAndTheRestGoesOn)
{
    // A temporary trigger aborts inserting author links for the song titled Boom, so that store
    // fails after its songs row was already written.
    m_database.connection().execute(
        "CREATE TEMP TRIGGER refuse_boom BEFORE INSERT ON song_authors "
        "WHEN (SELECT title FROM songs WHERE id = NEW.song_id) = 'Boom' "
        "BEGIN SELECT RAISE(ABORT, 'boom refused'); END;");
    const ImportSources sources {
        file(u"a.cho"_s, "{title: A}\n{artist: Ann}\n"),
        file(u"boom.cho"_s, "{title: Boom}\n{artist: Bob}\n{tag: loud}\n"),
        file(u"c.cho"_s, "{title: C}\n{artist: Cid}\n"),
    };
    const QList<ImportResult> results = m_service.importSources(sources);
    EXPECT_EQ(describe(results),
              (QStringList { u"a.cho: imported"_s, u"boom.cho: failed: boom refused"_s,
                             u"c.cho: imported"_s }));
    // Boom's row and its tag are both undone while A and C stay, so a failed song is rolled back
    // on its own and the batch goes on.
    EXPECT_EQ(committedSongs(), 2);
    EXPECT_EQ(m_database.connection()
                  .queryInt64(u"SELECT COUNT(*) FROM songs WHERE title = 'Boom'")
                  .value_or(-1),
              0);
    EXPECT_EQ(m_database.connection()
                  .queryInt64(u"SELECT COUNT(*) FROM tags WHERE name = 'loud'")
                  .value_or(-1),
              0);
}

TEST_F(ImportServiceTest, BatchThatCannotBeCommittedReportsItsSongsAsFailed)
{
    // A deferred constraint is checked only at commit: the song titled Late breaks it.
    m_database.connection().execute(
        "CREATE TEMP TABLE gate(id INTEGER PRIMARY KEY);"
        "CREATE TEMP TABLE late(gate_id INTEGER REFERENCES gate(id) DEFERRABLE INITIALLY "
        "DEFERRED);"
        "CREATE TEMP TRIGGER late_song AFTER INSERT ON songs WHEN NEW.title = 'Late' "
        "BEGIN INSERT INTO late VALUES (1); END;");
    // skip.pdf is skipped before anything is stored, so its result stays skipped, while A and Late
    // share the batch whose commit is refused and both fail.
    const ImportSources sources {
        file(u"a.cho"_s, "{title: A}\n"),
        file(u"late.cho"_s, "{title: Late}\n"),
        file(u"skip.pdf"_s, "not a sheet"),
    };
    const QList<ImportResult> results = m_service.importSources(sources);
    ASSERT_EQ(results.size(), 3);
    EXPECT_TRUE(results[0].isFailed());
    EXPECT_TRUE(results[1].isFailed());
    // The error carries SQLite's own FOREIGN KEY message.
    EXPECT_THAT(results[0].error().value_or(QString()).toStdString(),
                ::testing::HasSubstr("FOREIGN KEY"));
    EXPECT_EQ(describe(results[2]), u"skip.pdf: skipped: unsupported file type (.pdf)"_s);
    // The refused commit must not leave a transaction open on the shared connection.
    EXPECT_FALSE(m_database.connection().inTransaction());
    EXPECT_EQ(committedSongs(), 0);
}

TEST_F(ImportServiceTest, FullDiskFailuresNameTheFullDisk)
{
    // Room for a few pages more: the batch fills the file partway through.
    m_songs.upsertFromChordPro(u"{title: First}\n"_s);
    // Caps the file at 8 pages beyond its current size, so the 12 sheets of 300 lines each run out
    // of room partway through.
    const auto pages = m_database.connection().queryInt64(u"PRAGMA page_count").value_or(0);
    m_database.connection().execute(
        ("PRAGMA max_page_count = " + std::to_string(pages + 8)).c_str());
    ImportSources sources;
    for (int i = 0; i < 12; ++i) {
        const QByteArray verse = "[G]" + QByteArray::number(i) + " la la la la la la la\n";
        sources.append(file(u"song%1.cho"_s.arg(i),
                            "{title: Song " + QByteArray::number(i) + "}\n" + verse.repeated(300)));
    }
    const QList<ImportResult> results = m_service.importSources(sources);

    ASSERT_EQ(results.size(), sources.size());
    qsizetype failed = 0;
    for (const ImportResult &result : results) {
        if (!result.isFailed())
            continue;
        ++failed;
        EXPECT_EQ(result.error(), u"database or disk is full"_s) << describe(result).toStdString();
    }
    EXPECT_GT(failed, 0);
    // Committed songs are the first one plus each result that did not fail, so a full-disk failure
    // takes back only its own songs.
    EXPECT_EQ(committedSongs(), 1 + results.size() - failed);
}

// A local file that raises the cancel flag while it is being read, as a user pressing Cancel
// while that file is imported.
class CancellingSource final : public ImportSource
{
public:
    // Wraps a FileImportSource and forwards every call to it, adding only the cancel flag raised
    // in readAsString.
    CancellingSource(QString path, std::atomic_bool &cancel) : m_file(path), m_cancel(cancel) { }
    QString displayName() const override { return m_file.displayName(); }
    std::optional<QString> relativeSubdir() const override { return std::nullopt; }
    bool exists() const override { return m_file.exists(); }
    std::int64_t length() const override { return m_file.length(); }
    QString readAsString() const override
    {
        // The flag goes up before the read returns, so this file is still imported and the service
        // must stop before the next one.
        m_cancel = true;
        return m_file.readAsString();
    }

private:
    FileImportSource m_file;
    // A reference: the atomic flag must outlive this source.
    std::atomic_bool &m_cancel;
};

TEST_F(ImportServiceTest, CancelStopsAfterTheFileInProgressAndKeepsWhatWasImported)
{
    std::atomic_bool cancel = false;
    ImportSources sources { file(u"1.cho"_s, "{title: One}"),
                            std::make_shared<CancellingSource>(
                                m_files.write(u"2.cho"_s, "{title: Two}"), cancel),
                            file(u"3.cho"_s, "{title: Three}"), file(u"4.cho"_s, "{title: Four}") };
    QList<ImportResult> streamed;
    const QList<ImportResult> results = m_service.importSources(
        sources,
        [&](const ImportResult &result) {
            // Whatever is reported is already in the file.
            EXPECT_FALSE(m_database.connection().inTransaction());
            streamed.append(result);
        },
        &cancel);
    // 3.cho and 4.cho get no result at all, not even a skipped one.
    EXPECT_EQ(describe(results), (QStringList { u"1.cho: imported"_s, u"2.cho: imported"_s }));
    EXPECT_EQ(streamed, results);
    EXPECT_EQ(committedSongs(), 2);
}

TEST_F(ImportServiceTest, ManyFilesAreReportedInOrderAcrossBatches)
{
    ImportSources sources;
    // 250 sources, more than one batch as the test name says; the callback compares each name with
    // a running counter, so any reordering fails.
    for (int i = 0; i < 250; ++i)
        sources.append(file(u"s%1.cho"_s.arg(i), u"{title: Song %1}\n"_s.arg(i).toUtf8()));
    int reported = 0;
    const QList<ImportResult> results
        = m_service.importSources(sources, [&](const ImportResult &result) {
              EXPECT_EQ(result.displayName(), u"s%1.cho"_s.arg(reported));
              ++reported;
          });
    EXPECT_EQ(reported, 250);
    EXPECT_EQ(committedSongs(), 250);
}

// walkFolder + importSources + planPlaylists + populatePlaylists, as the import of a folder
// chosen "as playlists" runs them.
class FolderImportTest : public ImportServiceTest
{
protected:
    QList<PlaylistPlan> importFolder(const QString &path)
    {
        const FolderScan scan = walkFolder(path);
        const QList<ImportResult> results = m_service.importSources(scan.sources());
        // planPlaylists is static and works only from the scan and the results, so the results
        // must be in scan order.
        const QList<PlaylistPlan> plans = ImportService::planPlaylists(scan, results);
        m_service.populatePlaylists(m_playlists, plans);
        return plans;
    }

    // "name: title, title" for every playlist in the manual order.
    QStringList playlistContents()
    {
        QStringList lines;
        // The custom sort gives the manual order, which follows the order in which
        // populatePlaylists created the playlists.
        for (const Playlist &playlist : m_playlists.listPlaylists(PlaylistSort::custom)) {
            QStringList titles;
            for (const SongRow &song : m_playlists.getPlaylistSongs(playlist.id))
                titles.append(song.title);
            lines.append(playlist.name + u": "_s + titles.join(u", "_s));
        }
        return lines;
    }
};

TEST_F(FolderImportTest, SubfoldersBecomePlaylistsAndRootFilesOnlyWithARootManifest)
{
    // Without a root manifest root.cho is imported but joins no playlist. Nested folders are named
    // with " / " between parts, and Band's skipped and empty files are left out. Band's manifest
    // has another format marker, so it is ignored and the folder name stays.
    m_files.write(u"Gig/root.cho"_s, "{title: Root}");
    m_files.write(u"Gig/Live/Acoustic/b.cho"_s, "{title: B}");
    m_files.write(u"Gig/Live/Acoustic/a.cho"_s, "{title: A}");
    m_files.write(u"Gig/Band/z.cho"_s, "{title: Z}");
    m_files.write(u"Gig/Band/skip.pdf"_s, "not a sheet");
    m_files.write(u"Gig/Band/empty.cho"_s, "");
    m_files.write(u"Gig/Band/playlist.json"_s,
                  R"({"format": "other-app-playlist", "name": "Imposter"})");

    const QList<PlaylistPlan> plans = importFolder(m_files.filePath(u"Gig"_s));
    ASSERT_EQ(plans.size(), 2);
    EXPECT_EQ(plans[0].name, u"Band"_s);
    EXPECT_EQ(plans[0].manifest, std::nullopt);
    EXPECT_EQ(plans[1].name, u"Live / Acoustic"_s);
    // Songs in a playlist follow file-name order, A before B, not the order the files were
    // written.
    EXPECT_EQ(playlistContents(), (QStringList { u"Band: Z"_s, u"Live / Acoustic: A, B"_s }));

    // With a root manifest the root files form a playlist too, named and decorated by it;
    // importing again replaces contents instead of adding songs or playlists.
    m_files.write(
        u"Gig/playlist.json"_s,
        PlaylistManifest(u"Gig Night"_s, u"feedc0de"_s, u"teal"_s, { u"live"_s, u"2024"_s })
            .encode()
            .toUtf8());
    importFolder(m_files.filePath(u"Gig"_s));
    EXPECT_EQ(playlistContents(),
              (QStringList { u"Band: Z"_s, u"Live / Acoustic: A, B"_s, u"Gig Night: Root"_s }));
    // The second run replaced the three songs it imported before, so only Root was added.
    EXPECT_EQ(committedSongs(), 4);
    const QList<Playlist> all = m_playlists.listPlaylists(PlaylistSort::custom);
    EXPECT_EQ(all[2].guid, u"feedc0de"_s);
    EXPECT_EQ(all[2].color, u"teal"_s);
    // The tags come back in a different order from the manifest's.
    EXPECT_EQ(m_playlists.tagsByPlaylist().value(all[2].id),
              (QStringList { u"2024"_s, u"live"_s }));
}

TEST_F(FolderImportTest, RootOnlyFolderIsOnePlaylistNamedAfterTheFolder)
{
    m_files.write(u"Sunday/1.cho"_s, "{title: First}");
    m_files.write(u"Sunday/2.txt"_s, "C\nSecond words\n");
    // "mirl-chords-playlists" is not the exact marker, so the manifest is ignored and the folder
    // name is used.
    m_files.write(u"Sunday/playlist.json"_s,
                  R"({"format": "mirl-chords-playlists", "name": "Wrong Marker"})");
    const QList<PlaylistPlan> plans = importFolder(m_files.filePath(u"Sunday"_s));
    ASSERT_EQ(plans.size(), 1);
    // The plain sheet 2.txt has no title and takes its file name.
    EXPECT_EQ(playlistContents(), QStringList { u"Sunday: First, 2"_s });
}

TEST_F(FolderImportTest, PlaylistsThatCannotAllBeStoredLeaveEveryPlaylistAsItWas)
{
    // An existing playlist Band holds Kept. The trigger refuses Live's manifest tag, so the whole
    // populatePlaylists call throws and is rolled back: Band still holds Kept, and no Live
    // playlist is left.
    const std::int64_t song = m_songs.upsertFromChordPro(u"{title: Kept}"_s);
    const std::int64_t existing = m_playlists.createPlaylist(u"Band"_s);
    m_playlists.replacePlaylistContents(existing, { song });
    m_database.connection().execute(
        "CREATE TEMP TRIGGER refuse_tag BEFORE INSERT ON tags WHEN NEW.name = 'refused' "
        "BEGIN SELECT RAISE(ABORT, 'tag refused'); END;");
    m_files.write(u"Gig/Band/a.cho"_s, "{title: A}");
    m_files.write(u"Gig/Live/b.cho"_s, "{title: B}");
    m_files.write(
        u"Gig/Live/playlist.json"_s,
        PlaylistManifest(u"Live"_s, std::nullopt, u"teal"_s, { u"refused"_s }).encode().toUtf8());

    EXPECT_THROW(importFolder(m_files.filePath(u"Gig"_s)), sql::DatabaseError);
    EXPECT_FALSE(m_database.connection().inTransaction());
    EXPECT_EQ(playlistContents(), QStringList { u"Band: Kept"_s });
}

TEST_F(FolderImportTest, UnpackedArchiveImportsOnlyItsSafeEntries)
{
    test::TempDir archives;
    const QString zip = archives.filePath(u"Set List.zip"_s);
    // Of these entries only one.cho and two.cho reach the import. The one with "..", the one nine
    // folders deep and the 2 MiB one do not appear even as skipped results.
    test::writeZip(zip,
                   {
                       { u"one.cho"_s, "{title: One}" },
                       { u"../evil.cho"_s, "{title: Evil}" },
                       { u"a/b/c/d/e/f/g/h/nine.cho"_s, "{title: Nine}" },
                       { u"big.cho"_s, QByteArray(2 * 1024 * 1024, 'x') },
                       { u"two.cho"_s, "{title: Two}" },
                   });
    test::TempDir temporary;
    const QString folder = unpackArchives({ zip }, temporary.path()).folder;
    const FolderScan scan = walkFolder(folder);
    // The archive unpacks into a sub-folder named after it, so the scan has sub-folders and the
    // playlist is named "Set List".
    EXPECT_TRUE(scan.hasSubfolders());
    const QList<ImportResult> results = m_service.importSources(scan.sources());
    EXPECT_EQ(describe(results), (QStringList { u"one.cho: imported"_s, u"two.cho: imported"_s }));
    m_service.populatePlaylists(m_playlists, ImportService::planPlaylists(scan, results));
    EXPECT_EQ(playlistContents(), QStringList { u"Set List: One, Two"_s });
    QDir(folder).removeRecursively();
}

TEST_F(FolderImportTest, ArchiveEntriesLostToAFullDiskAreFailedResults)
{
    test::TempDir archives;
    const QString zip = archives.filePath(u"Big Set.zip"_s);
    QList<test::ZipEntry> entries;
    for (int i = 0; i < 30; ++i)
        entries.append({ u"song%1.cho"_s.arg(i, 2, 10, QChar(u'0')),
                         "{title: Song " + QByteArray::number(i) + "}\n" });
    test::writeZip(zip, entries);
    test::TempDir temporary;
    // The writer stores the first 10 entries through writeEntryFile and reports each later one as
    // a disk-full error.
    int room = 10;
    const UnpackedArchives unpacked = unpackArchives(
        { zip }, temporary.path(), [&](const QString &path, const QByteArray &bytes) {
            return room-- > 0 ? writeEntryFile(path, bytes)
                              : std::optional(u"No space left on device"_s);
        });
    const FolderScan scan = walkFolder(unpacked.folder);
    const QList<ImportResult> results
        = m_service.importSources(scan.sources() + unpacked.unwritten);

    ASSERT_EQ(results.size(), 30);
    QStringList failed;
    for (const ImportResult &result : results) {
        if (result.isFailed())
            failed.append(describe(result));
    }
    EXPECT_EQ(failed.size(), 20);
    EXPECT_EQ(failed.value(0),
              u"song10.cho: failed: could not be unpacked: No space left on device"_s);
    EXPECT_EQ(committedSongs(), 10);
    // The lost songs still belong to the archive's playlist folder.
    EXPECT_EQ(results.last().relativeSubdir(), u"Big Set"_s);
    QDir(unpacked.folder).removeRecursively();
}

} // namespace
} // namespace mirl
