/*
 * Drives the import flow end to end on a shown widget: loose files, archives, folders with a
 * playlist manifest, files opened from outside, cancelling, and the progress bar. Each test writes
 * sheets to disk and starts an ImportFlow on the fixture's app state. It then answers the dialogs
 * that appear, found by object name among the visible ModalOverlay children of `home`, and reads
 * the summary labels. Finally it waits for the returned future and checks the library through
 * titles, songCount and playlists. HeldSheet blocks the reading of one source until the test
 * releases it, and PaintedValues records what a progress bar drew.
 */
#include "../../exchange/zip_fixture.h"
#include "../app_state_fixture.h"
#include "exchange/folder_scan.h"
#include "exchange/import_source.h"
#include "exchange/playlist_manifest.h"
#include "ui/importing/import_flow.h"
#include "ui/importing/import_progress_dialog.h"
#include "ui/importing/import_questions.h"
#include "ui/navigation/modal_overlay.h"
#include "ui/widgets/transient_message.h"

#include <gmock/gmock.h>

#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <condition_variable>
#include <memory>
#include <mutex>

using namespace Qt::StringLiterals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace mirl {
namespace {

// Builds a minimal sheet whose title directive and lyric line both carry the title, so the song is
// stored under that title; sheet("Alpha") gives "{title: Alpha}\n[G]Words of [C]Alpha\n" as UTF-8.
QByteArray sheet(const QString &title)
{
    return (u"{title: "_s + title + u"}\n[G]Words of [C]"_s + title + u"\n"_s).toUtf8();
}

// The values a progress bar showed when it was painted.
struct PaintedValues : QObject
{
    // The filter is installed on the bar itself, so each paint event of that bar passes through
    // eventFilter before the bar draws.
    explicit PaintedValues(QProgressBar *watched) : bar(watched) { bar->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            values.append(bar->value());
        // Returning false lets the paint go on; the filter only records the value and never
        // swallows the event.
        return false;
    }
    QProgressBar *bar;
    QList<int> values;
};

// A sheet whose reading waits until the test releases it: it holds the import at a known file.
class HeldSheet final : public ImportSource
{
public:
    explicit HeldSheet(QByteArray text) : m_text(std::move(text)) { }

    // Polled from the test thread; it turns true once readAsString has started, that is, once the
    // import has reached this file.
    bool isReached() const
    {
        const std::lock_guard lock(m_mutex);
        return m_reached;
    }
    // Safe to call more than once; notify_all wakes the blocked read, which then finds m_released
    // set and returns.
    void release()
    {
        const std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

    QString displayName() const override { return u"held.cho"_s; }
    std::optional<QString> relativeSubdir() const override { return std::nullopt; }
    bool exists() const override { return true; }
    std::int64_t length() const override { return m_text.size(); }
    // Marks the file as reached, then blocks until release(); because the UI thread must stay free
    // to show the progress dialog and take the Cancel click, this read is expected on another
    // thread, hence the mutex.
    QString readAsString() const override
    {
        std::unique_lock lock(m_mutex);
        m_reached = true;
        m_changed.wait(lock, [this] { return m_released; });
        return QString::fromUtf8(m_text);
    }

private:
    QByteArray m_text;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    // Mutable because the const readAsString sets it; m_released is only changed by the non-const
    // release().
    mutable bool m_reached = false;
    bool m_released = false;
};

class ImportFlowTest : public test::AppStateFixture
{
protected:
    // The widget is sized and shown so that overlays parented to it become visible, which dialog()
    // relies on through isVisible().
    ImportFlowTest()
    {
        // Unpacked archives go into a folder of the test, which must be empty at the end.
        m_oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", temporary.path().toUtf8());
        home.resize(900, 700);
        home.show();
    }
    ~ImportFlowTest() override
    {
        // qgetenv gives a null array when TMPDIR was unset, so the variable is removed again
        // rather than set to an empty value.
        if (m_oldTmp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_oldTmp);
    }

    // Returns a new flow on `home`; each test deletes it itself at its end.
    ImportFlow *flow() { return new ImportFlow(&home, *state); }

    // The open dialog named `name` once it shows.
    ModalOverlay *dialog(const QString &name)
    {
        // Polls until a visible overlay with that name exists, keeping the last visible match; on
        // timeout it records a failure and returns nullptr, which labelText and click tolerate.
        ModalOverlay *found = nullptr;
        EXPECT_TRUE(test::waitUntil([&] {
            for (auto *overlay : home.findChildren<ModalOverlay *>(name)) {
                if (overlay->isVisible())
                    found = overlay;
            }
            return found != nullptr;
        })) << "no dialog "
            << name.toStdString();
        return found;
    }

    QString labelText(QWidget *in, const QString &name)
    {
        // A null widget or missing label yields an empty string, so a missing dialog shows up as a
        // mismatched expectation instead of a crash.
        auto *label = in ? in->findChild<QLabel *>(name) : nullptr;
        return label ? label->text() : QString();
    }

    void click(QWidget *in, const QString &buttonName)
    {
        auto *button = in ? in->findChild<QPushButton *>(buttonName) : nullptr;
        // ASSERT inside a void helper only leaves the helper; the calling test goes on but is
        // marked failed.
        ASSERT_NE(button, nullptr) << buttonName.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Reads the summary that shows, closes it and returns its imported line.
    QString closeSummary(QString *skipped = nullptr, QString *failed = nullptr)
    {
        // Returns an empty string when no summary appears, and the out-parameters are then left
        // untouched.
        ModalOverlay *summary = dialog(u"importSummaryDialog"_s);
        if (!summary)
            return {};
        const QString imported = labelText(summary, u"importedCount"_s);
        if (skipped)
            *skipped = labelText(summary, u"skippedLines"_s);
        if (failed)
            *failed = labelText(summary, u"failedLines"_s);
        click(summary, u"closeButton"_s);
        return imported;
    }

    QList<std::pair<QString, int>> playlists()
    {
        // Runs on the repository provider and waits for the result: one pair per playlist, sorted
        // by name, holding its name and its song count.
        return await(state->playlistsRepositoryProvider.run([](PlaylistsRepository &repository) {
            QList<std::pair<QString, int>> result;
            for (const Playlist &playlist : repository.listPlaylists(PlaylistSort::name))
                result.append(
                    { playlist.name,
                      static_cast<int>(repository.getPlaylistSongs(playlist.id).size()) });
            return result;
        }));
    }

    bool temporaryIsEmpty() const
    {
        // Used after archive imports to check that the unpacked copy under the redirected TMPDIR
        // was removed.
        return QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty();
    }

    test::TempDir files;
    test::TempDir temporary;
    QWidget home;

private:
    QByteArray m_oldTmp;
};

TEST(ImportQuestionsTest, ConfirmationNamesFiveFilesAndWhatIsReplaced)
{
    // Six paths, so the message lists five names and sums up the rest; the second argument is the
    // number of replaced songs: 0 adds no sentence, 1 the singular one, 2 the plural.
    const QStringList six { u"/a/1.cho"_s, u"/a/2.cho"_s, u"/a/3.cho"_s,
                            u"/a/4.cho"_s, u"/a/5.cho"_s, u"/a/6.cho"_s };
    EXPECT_EQ(confirmOpenedTitle(1), u"Import this file?"_s);
    EXPECT_EQ(confirmOpenedTitle(6), u"Import 6 files?"_s);
    EXPECT_EQ(confirmOpenedMessage(six, 0), u"1.cho\n2.cho\n3.cho\n4.cho\n5.cho\n…and 1 more"_s);
    EXPECT_EQ(confirmOpenedMessage({ u"/a/x.cho"_s }, 1),
              u"x.cho\n\nIt replaces a song you already have."_s);
    EXPECT_EQ(confirmOpenedMessage({ u"/a/x.cho"_s, u"/b/y.txt"_s }, 2),
              u"x.cho\ny.txt\n\nThey replace 2 songs you already have."_s);
}

TEST_F(ImportFlowTest, LooseFilesThenAnArchiveEachWithItsOwnSummary)
{
    QStringList paths;
    for (const QString &title : { u"Alpha"_s, u"Beta"_s, u"Gamma"_s })
        paths.append(files.write(title + u".cho"_s, sheet(title)));
    const QString zip = files.filePath(u"Box.zip"_s);
    test::writeZip(
        zip, { { u"Delta.cho"_s, sheet(u"Delta"_s) }, { u"Epsilon.cho"_s, sheet(u"Epsilon"_s) } });
    // The archive goes in second place, yet the three loose files are summed up first ("3
    // imported") and the archive's two afterwards, after its folder question.
    paths.insert(1, zip);

    ImportFlow *importer = flow();
    const QFuture<void> done = importer->importPaths(paths);
    EXPECT_EQ(closeSummary(), u"3 imported"_s);

    // The archive's files sit in a folder named after it: the folder question.
    ModalOverlay *question = dialog(u"folderQuestionDialog"_s);
    EXPECT_EQ(labelText(question, u"dialogTitle"_s), u"Folders → playlists?"_s);
    click(question, u"songsOnlyButton"_s);
    EXPECT_EQ(closeSummary(), u"2 imported"_s);
    ASSERT_TRUE(test::waitFor(done));

    // All five songs end up in the library in title order, and no playlist is made because
    // songsOnly was chosen.
    EXPECT_THAT(titles(), ElementsAre(u"Alpha"_s, u"Beta"_s, u"Delta"_s, u"Epsilon"_s, u"Gamma"_s));
    EXPECT_TRUE(playlists().isEmpty());
    EXPECT_TRUE(temporaryIsEmpty()) << "the unpacked archive is removed";
    delete importer;
}

TEST_F(ImportFlowTest, SummaryTellsWhatTheLibraryHolds)
{
    // Seven inputs, of which only good, legacy and plain are expected to import; huge.cho is
    // 1'048'577 bytes, one more than 1024 × 1024, and together with broken, picture and missing it
    // must appear among the skipped or failed lines.
    const QStringList paths {
        files.write(u"good.cho"_s, sheet(u"Good"_s)),
        files.write(u"broken.cho"_s, QByteArray("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR", 16)),
        files.write(u"legacy.cho"_s, QByteArray("{title: Caf\xe9}\n[C]cr\xe8me\n")),
        files.write(u"huge.cho"_s, QByteArray(1'048'577, 'a')),
        files.write(u"picture.png"_s, QByteArray("png")),
        files.write(u"plain.txt"_s, QByteArray("G      C\nSome words here\n")),
        files.filePath(u"missing.cho"_s),
    };
    ImportFlow *importer = flow();
    const QFuture<void> done = importer->importPaths(paths);
    QString skipped;
    QString failed;
    ModalOverlay *summary = dialog(u"importSummaryDialog"_s);
    EXPECT_EQ(labelText(summary, u"notedHeading"_s), u"1 read as Windows-1252"_s);
    EXPECT_EQ(labelText(summary, u"notedLines"_s), u"legacy.cho"_s);
    const QString imported = closeSummary(&skipped, &failed);
    ASSERT_TRUE(test::waitFor(done));

    // The imported line must match the library count, 3 here, with legacy.cho decoded as
    // Windows-1252 into the title "Café" and plain.txt titled from its file name.
    EXPECT_EQ(imported, u"%1 imported"_s.arg(songCount()));
    EXPECT_EQ(songCount(), 3);
    EXPECT_THAT(titles(), ElementsAre(u"Café"_s, u"Good"_s, u"plain"_s));
    // Skipped and failed lines are searched together, since the test does not fix which list each
    // problem lands in.
    const QString problems = skipped + u'\n' + failed;
    for (const QString &name :
         { u"broken.cho — "_s, u"huge.cho — "_s, u"picture.png — "_s, u"missing.cho — "_s })
        EXPECT_THAT(problems.toStdString(), HasSubstr(name.toStdString()));
    delete importer;
}

TEST_F(ImportFlowTest, ArchiveSummarySaysWhatWasNewAndWhatReplacedAndEnterClosesIt)
{
    // Delta and Epsilon already exist, so of the archive's three sheets one is new and two
    // replace, leaving three songs in total.
    addSong(u"{title: Delta}\n"_s);
    addSong(u"{title: Epsilon}\n"_s);
    const QString zip = files.filePath(u"Box.zip"_s);
    test::writeZip(zip,
                   { { u"Delta.cho"_s, sheet(u"Delta"_s) },
                     { u"Epsilon.cho"_s, sheet(u"Epsilon"_s) },
                     { u"Zeta.cho"_s, sheet(u"Zeta"_s) } });
    ImportFlow *importer = flow();
    const QFuture<void> done = importer->importPaths({ zip });
    click(dialog(u"folderQuestionDialog"_s), u"songsOnlyButton"_s);
    ModalOverlay *summary = dialog(u"importSummaryDialog"_s);
    EXPECT_EQ(labelText(summary, u"importedCount"_s), u"3 imported"_s);
    EXPECT_EQ(labelText(summary, u"replacedCount"_s), u"1 new, 2 replaced"_s);
    // Return on the focused widget closes the summary, checked below through its visibility.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(test::waitFor(done));
    EXPECT_FALSE(summary && summary->isVisible());
    EXPECT_EQ(songCount(), 3);
    delete importer;
}

TEST_F(ImportFlowTest, ProgressBarFollowsTheCount)
{
    QStringList paths;
    // 600 files keep the import running long enough for the progress dialog to be seen and
    // cancelled mid-way.
    for (int i = 0; i < 600; ++i)
        paths.append(files.write(u"song%1.cho"_s.arg(i), sheet(u"Song %1"_s.arg(i))));
    ImportFlow *importer = flow();
    const QFuture<void> done = importer->importPaths(paths);
    ModalOverlay *progress = dialog(u"importProgressDialog"_s);
    ASSERT_NE(progress, nullptr);
    auto *panel = progress->findChild<ImportProgressDialog *>();
    auto *bar = progress->findChild<QProgressBar *>(u"importProgressBar"_s);
    PaintedValues painted(bar);
    // Waits up to 20 s for the first results to reach the panel; from then on the bar's maximum is
    // the file count and its value the number of results so far.
    ASSERT_TRUE(test::waitUntil([&] { return !panel->results().isEmpty(); }, 20000));
    EXPECT_EQ(bar->maximum(), 600);
    EXPECT_EQ(bar->value(), panel->results().size());
    // Cancelled before the end: the bar was drawn part full, not only its counter.
    QTest::mouseClick(progress->findChild<QPushButton *>(u"importCancelButton"_s), Qt::LeftButton);
    closeSummary();
    // At least one paint strictly between 0 and 600 proves the bar itself was redrawn part full,
    // not only its label.
    EXPECT_TRUE(std::any_of(painted.values.cbegin(), painted.values.cend(),
                            [](int value) { return value > 0 && value < 600; }))
        << painted.values.size() << " paints";
    ASSERT_TRUE(test::waitFor(done));
    delete importer;
}

TEST_F(ImportFlowTest, FolderWithAManifestBecomesThePlaylistOnRequest)
{
    const QString folder = files.filePath(u"Sunday"_s);
    files.write(u"Sunday/1 Hymn.cho"_s, sheet(u"Hymn"_s));
    files.write(u"Sunday/2 Psalm.cho"_s, sheet(u"Psalm"_s));
    // The manifest names the playlist "Sunday Set"; it is not counted as an imported song, so the
    // summary says 2.
    files.write(
        u"Sunday/playlist.json"_s,
        PlaylistManifest(u"Sunday Set"_s, std::nullopt, std::nullopt, {}).encode().toUtf8());

    ImportFlow *importer = flow();
    const QFuture<void> done = importer->importFolder(folder);
    ModalOverlay *question = dialog(u"folderQuestionDialog"_s);
    EXPECT_EQ(labelText(question, u"dialogTitle"_s), u"Import as a playlist?"_s);
    EXPECT_THAT(labelText(question, u"dialogMessage"_s).toStdString(),
                HasSubstr("Create the playlist \"Sunday Set\" from this folder's songs?"));
    click(question, u"asPlaylistsButton"_s);
    EXPECT_EQ(closeSummary(), u"2 imported"_s);
    ASSERT_TRUE(test::waitFor(done));
    EXPECT_THAT(playlists(), ElementsAre(std::pair(u"Sunday Set"_s, 2)));
    delete importer;
}

TEST_F(ImportFlowTest, ArchiveWithAManifestIsImportedAsItsPlaylistWithoutAQuestion)
{
    const QString zip = files.filePath(u"Set.zip"_s);
    // The archive's manifest sits in its Gig folder, so the playlist is made without asking and no
    // folder question dialog is ever created.
    test::writeZip(
        zip,
        { { u"Gig/01 Opener.cho"_s, sheet(u"Opener"_s) },
          { u"Gig/02 Closer.cho"_s, sheet(u"Closer"_s) },
          { u"Gig/playlist.json"_s,
            PlaylistManifest(u"Gig"_s, std::nullopt, std::nullopt, {}).encode().toUtf8() } });
    ImportFlow *importer = flow();
    const QFuture<void> done = importer->importPaths({ zip });
    EXPECT_EQ(closeSummary(), u"2 imported"_s);
    ASSERT_TRUE(test::waitFor(done));
    EXPECT_TRUE(home.findChildren<ModalOverlay *>(u"folderQuestionDialog"_s).isEmpty());
    EXPECT_THAT(playlists(), ElementsAre(std::pair(u"Gig"_s, 2)));
    EXPECT_TRUE(temporaryIsEmpty());
    delete importer;
}

TEST_F(ImportFlowTest, CancelKeepsWhatWasStoredAndTheSummarySaysSo)
{
    // The import waits inside the 551st file until Cancel was pressed, so Cancel always lands
    // mid-import, after the first batch reached the dialog.
    auto held = std::make_shared<HeldSheet>(sheet(u"Held"_s));
    // Releases the held read even when an ASSERT ends the test early, so the reading thread is not
    // left blocked while the flow is deleted.
    const auto releaseAtEnd = qScopeGuard([held] { held->release(); });
    ImportSources sources;
    for (int i = 0; i < 600; ++i) {
        // Index 550 is the 551st source, so 550 plain sheets come before the held one.
        sources.append(i == 550 ? ImportSourcePtr(held)
                                : std::make_shared<FileImportSource>(files.write(
                                    u"song%1.cho"_s.arg(i), sheet(u"Song %1"_s.arg(i)))));
    }
    ImportFlow *importer = flow();
    // A scan named "Set" is treated like a folder, so the folder question comes first and is
    // answered with songs only.
    const QFuture<void> done = importer->importScan(FolderScan(u"Set"_s, sources, {}));
    click(dialog(u"folderQuestionDialog"_s), u"songsOnlyButton"_s);
    ModalOverlay *progress = dialog(u"importProgressDialog"_s);
    ASSERT_NE(progress, nullptr);
    auto *panel = progress->findChild<ImportProgressDialog *>();
    // Both conditions are needed: the held file must be in progress and a first batch of results
    // must already be shown.
    ASSERT_TRUE(
        test::waitUntil([&] { return held->isReached() && !panel->results().isEmpty(); }, 20000));

    // Neither Escape nor a click outside closes it.
    QTest::keyClick(progress, Qt::Key_Escape);
    // A click at (2, 2) of the overlay falls outside the panel.
    QTest::mouseClick(progress, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(progress->isVisible());

    auto *cancel = progress->findChild<QPushButton *>(u"importCancelButton"_s);
    QTest::mouseClick(cancel, Qt::LeftButton);
    // The button changes and disables at once, before the held read is released, so Cancel is
    // acknowledged while the import is still busy.
    EXPECT_EQ(cancel->text(), u"Cancelling…"_s);
    EXPECT_FALSE(cancel->isEnabled());
    held->release();

    // The file in hand when Cancel came is finished; nothing after it is started.
    EXPECT_EQ(closeSummary(), u"551 imported"_s);
    ASSERT_TRUE(test::waitFor(done));
    EXPECT_EQ(songCount(), 551);
    delete importer;
}

TEST_F(ImportFlowTest, OpenedFilesAskFirstAndCountWhatTheyReplace)
{
    // The library song shares its x_guid with again.cho, so that file replaces it and the message
    // uses the singular sentence.
    addSong(u"{x_guid: 0123456789abcdef0123456789abcdef}\n{title: Old}\n"_s);
    const QStringList paths {
        files.write(u"again.cho"_s,
                    "{x_guid: 0123456789abcdef0123456789abcdef}\n{title: New words}\n"),
        files.write(u"fresh.cho"_s, sheet(u"Fresh"_s)),
    };
    ImportFlow *importer = flow();
    QFuture<void> done = importer->importOpened(paths);
    ModalOverlay *confirm = dialog(u"confirmDialog"_s);
    EXPECT_EQ(labelText(confirm, u"dialogTitle"_s), u"Import 2 files?"_s);
    EXPECT_EQ(labelText(confirm, u"dialogMessage"_s),
              u"again.cho\nfresh.cho\n\nIt replaces a song you already have."_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(closeSummary(), u"2 imported"_s);
    ASSERT_TRUE(test::waitFor(done));
    // "Old" is gone: it was replaced by "New words", next to the new "Fresh".
    EXPECT_THAT(titles(), ElementsAre(u"Fresh"_s, u"New words"_s));

    // Declining imports nothing; a folder alone is not asked about.
    done = importer->importOpened({ files.write(u"later.cho"_s, sheet(u"Later"_s)) });
    // Cancel on the confirmation ends the future without importing, so the count stays 2.
    click(dialog(u"confirmDialog"_s), u"cancelButton"_s);
    ASSERT_TRUE(test::waitFor(done));
    EXPECT_EQ(songCount(), 2);

    // An empty sheet is skipped by the import, so it replaces nothing, even with an untitled song
    // in the library.
    addSong(u"[C]no title\n"_s);
    // The message for an empty sheet has no replacement sentence even though an untitled song is
    // in the library.
    done = importer->importOpened({ files.write(u"empty.cho"_s, "") });
    confirm = dialog(u"confirmDialog"_s);
    EXPECT_EQ(labelText(confirm, u"dialogMessage"_s), u"empty.cho"_s);
    click(confirm, u"cancelButton"_s);
    ASSERT_TRUE(test::waitFor(done));

    QDir(files.path()).mkpath(u"empty"_s);
    // An empty folder gets no confirmation; the future still finishes and a transient message
    // reports that nothing was found.
    done = importer->importOpened({ files.filePath(u"empty"_s) });
    ASSERT_TRUE(test::waitFor(done));
    EXPECT_EQ(TransientMessage::of(&home)->text(), u"No chord sheets found in folder"_s);
    delete importer;
}

} // namespace
} // namespace mirl
