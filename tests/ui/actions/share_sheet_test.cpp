/*
 * Tests the share sheet that shareFiles shows for a list of files under a subject. SetUp writes
 * two ChordPro files into the temporary folder, opens the sheet over the window, and keeps both
 * the sheet and the future that finishes when it closes. Each test presses one of the sheet's
 * named buttons through press(). The launcher member stands in for opening URLs: it records every
 * URL and answers with `answer`, so a test can make opening a folder fail.
 */
#include "settings/settings_test_fixture.h"
#include "ui/actions/share_sheet.h"
#include "ui/navigation/modal_overlay.h"
#include "ui/platform/url_launcher.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QMimeData>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

class ShareSheetTest : public test::SettingsTestFixture
{
protected:
    void SetUp() override
    {
        SettingsTestFixture::SetUp();
        files = { dir.write(u"share-songs-1/Amazing Grace.chordpro"_s, "{title: Amazing Grace}\n"),
                  dir.write(u"share-songs-1/River.chordpro"_s, "{title: River}\n") };
        // The sheet is open from here on. `closed` finishes only when it closes.
        closed = shareFiles(&window, files, u"2 songs"_s);
        sheet = window.findChild<ModalOverlay *>(u"shareDialog"_s);
        ASSERT_TRUE(sheet && sheet->isVisible());
    }

    void press(const QString &button)
    {
        // The click is sent with QTest to the named button inside the sheet, as a user's mouse
        // would.
        QTest::mouseClick(test::child<QPushButton>(sheet, button), Qt::LeftButton);
    }

    QStringList files;
    QFuture<void> closed;
    ModalOverlay *sheet = nullptr;
    // Declared before `launcher` so both exist before the lambda can be called, and outlive it.
    QList<QUrl> launched;
    bool answer = true;
    // Each URL the sheet asks to open is recorded, and the call reports the current value of
    // `answer` as its success.
    ScopedUrlLauncher launcher { [this](const QUrl &url) {
        launched.append(url);
        return answer;
    } };
};

TEST_F(ShareSheetTest, ListsTheFilesUnderTheSubjectAndClosesOnce)
{
    EXPECT_EQ(test::child<QLabel>(sheet, u"shareSubject"_s)->text(), u"2 songs"_s);
    const QAbstractItemModel *model = test::child<QListView>(sheet, u"sharedFiles"_s)->model();
    // The list shows file names only, in the order the files were given.
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->index(0, 0).data().toString(), u"Amazing Grace.chordpro"_s);
    EXPECT_EQ(model->index(1, 0).data().toString(), u"River.chordpro"_s);
    press(u"closeButton"_s);
    // Closing finishes the future, then the overlay goes away.
    ASSERT_TRUE(test::waitFor(closed));
    EXPECT_TRUE(test::waitUntil([&] { return !ModalOverlay::isOpenAbove(&window); }));

    // Nothing to share: nothing shows.
    const QFuture<void> none = shareFiles(&window, {}, u"Song"_s);
    EXPECT_TRUE(none.isFinished());
    EXPECT_FALSE(ModalOverlay::isOpenAbove(&window));
}

TEST_F(ShareSheetTest, CopyPutsTheFilesOnTheClipboard)
{
    press(u"copyButton"_s);
    const QMimeData *copied = QApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    // The clipboard holds the files as local file URLs, in order.
    EXPECT_EQ(copied->urls(),
              (QList<QUrl> { QUrl::fromLocalFile(files.at(0)), QUrl::fromLocalFile(files.at(1)) }));
    EXPECT_EQ(message(), u"Copied 2 files"_s);
}

TEST_F(ShareSheetTest, OpenFolderOpensTheFolderOrSaysItCouldNot)
{
    // The folder opened is the parent of the first shared file.
    const QString folder = QFileInfo(files.first()).absolutePath();
    press(u"openFolderButton"_s);
    EXPECT_EQ(launched, QList<QUrl> { QUrl::fromLocalFile(folder) });
    // A successful open shows no message.
    EXPECT_EQ(message(), QString());

    answer = false;
    press(u"openFolderButton"_s);
    // When the launcher reports failure, the message names the folder with native separators.
    EXPECT_EQ(message(), u"Could not open "_s + QDir::toNativeSeparators(folder));
}

TEST_F(ShareSheetTest, SaveToCopiesIntoTheChosenFolderAndReportsFailures)
{
    // Cancelled: nothing happens.
    ModalAnswers::answerNext(ModalQuestion::folder, QString());
    press(u"saveToButton"_s);
    // The test waits until the answer is taken and runs pending events, so a message would have
    // had time to show.
    EXPECT_TRUE(test::waitUntil([] { return ModalAnswers::pending() == 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(message(), QString());

    // An existing file of the same name is replaced.
    const QString target = dir.filePath(u"band"_s);
    // A file with old contents already sits at the target under the same name as a shared file.
    dir.write(u"band/River.chordpro"_s, "old");
    ModalAnswers::answerNext(ModalQuestion::folder, target);
    press(u"saveToButton"_s);
    // Copying finishes later, so the test waits for the message.
    ASSERT_TRUE(test::waitUntil([&] { return !message().isEmpty(); }));
    EXPECT_EQ(message(), u"Saved 2 files to "_s + QDir::toNativeSeparators(target));
    EXPECT_EQ(test::readAll(target + u"/Amazing Grace.chordpro"_s), "{title: Amazing Grace}\n");
    EXPECT_EQ(test::readAll(target + u"/River.chordpro"_s), "{title: River}\n");

    // The earlier message is cleared so the next wait waits for the new one.
    TransientMessage::of(&window)->hide();
    const QString blocker = dir.write(u"blocker"_s, "a file, not a folder");
    // A plain file chosen as the folder makes the copy fail.
    ModalAnswers::answerNext(ModalQuestion::folder, blocker);
    press(u"saveToButton"_s);
    ASSERT_TRUE(test::waitUntil([&] { return !message().isEmpty(); }));
    EXPECT_TRUE(message().startsWith(u"Save failed: "_s)) << message().toStdString();
    // The sheet stays for another try.
    EXPECT_TRUE(sheet->isVisible());
}

} // namespace
} // namespace mirl
