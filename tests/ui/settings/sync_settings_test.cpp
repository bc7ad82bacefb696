/*
 * Exercises the sync rows of the settings sheet. Picking a folder through the folder dialog turns
 * the sync service on. The sheet then shows a state line and the folder as the entry's subtitle,
 * the device-name field saves on Return, and the off entry turns sync off again. Folder answers
 * are queued in ModalAnswers before the click that asks for them. Each reopening goes through
 * openSettings because choosing the folder entry closes the sheet.
 */
#include "settings_test_fixture.h"
#include "ui/navigation/modal_overlay.h"
#include "ui/settings/settings_entry.h"
#include "ui/settings/settings_rows.h"
#include "ui/theme/mirl_icons.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

class SyncSettingsTest : public test::SettingsTestFixture
{
protected:
    // openSettings returns no future, so the open sheet is found by polling for a visible overlay
    // named bottomSheet; if several are visible, the last one found wins.
    ModalOverlay *openSheet()
    {
        openSettings(&window, state);
        ModalOverlay *open = nullptr;
        test::waitUntil([&] {
            for (ModalOverlay *sheet : window.findChildren<ModalOverlay *>(u"bottomSheet"_s))
                if (sheet->isVisible())
                    open = sheet;
            return open != nullptr;
        });
        EXPECT_NE(open, nullptr) << "no open settings sheet";
        return open;
    }

    void waitForSheetClosed()
    {
        EXPECT_TRUE(test::waitUntil([&] { return !ModalOverlay::isOpenAbove(&window); }));
    }

    // A folder inside the fixture's temporary directory; the test creates it with mkpath before
    // choosing it.
    const QString shared = dir.filePath(u"shared"_s);
};

TEST_F(SyncSettingsTest, PickingAFolderTurnsSyncOnAndTheStateLineFollowsIt)
{
    ASSERT_TRUE(QDir().mkpath(shared));
    // Each icon name the test expects must resolve through icons::hasIcon, and a missing one is
    // named in the failure.
    for (const QString &icon : { u"sync"_s, u"refresh"_s, u"sync_disabled"_s })
        EXPECT_TRUE(icons::hasIcon(icon)) << icon.toStdString();

    ModalOverlay *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    auto *folderRow = test::child<EntryRow>(sheet, u"syncFolderEntry"_s);
    ASSERT_NE(folderRow, nullptr);
    EXPECT_TRUE(folderRow->subtitle().startsWith(u"Off"_s));
    EXPECT_FALSE(test::child<QLabel>(sheet, u"syncStateLine"_s)->isVisible());
    // Cancelling the picker changes nothing.
    ModalAnswers::answerNext(ModalQuestion::folder, QString());
    QTest::mouseClick(folderRow, Qt::LeftButton);
    waitForSheetClosed();
    // Waiting for pending() to reach 0 shows the picker took its answer before isOn is checked.
    EXPECT_TRUE(test::waitUntil([] { return ModalAnswers::pending() == 0; }));
    EXPECT_FALSE(state.syncService.isOn());

    sheet = openSheet();
    ModalAnswers::answerNext(ModalQuestion::folder, shared);
    QTest::mouseClick(test::child<EntryRow>(sheet, u"syncFolderEntry"_s), Qt::LeftButton);
    waitForSheetClosed();
    // The service turns on asynchronously, so the test waits for it. The confirmation message
    // shows the path with native separators.
    EXPECT_TRUE(test::waitUntil([&] { return state.syncService.isOn(); }));
    EXPECT_EQ(message(), u"Syncing through "_s + QDir::toNativeSeparators(shared));

    sheet = openSheet();
    auto *stateLine = test::child<QLabel>(sheet, u"syncStateLine"_s);
    ASSERT_NE(stateLine, nullptr);
    EXPECT_TRUE(stateLine->isVisible());
    // The line's text settles only after the first sync, so it is polled, and the actual text is
    // printed on failure.
    EXPECT_TRUE(test::waitUntil([&] {
        return stateLine->text() == u"Synced just now · 1 device"_s;
    })) << stateLine->text().toStdString();
    EXPECT_EQ(test::child<EntryRow>(sheet, u"syncFolderEntry"_s)->subtitle(),
              QDir::toNativeSeparators(shared));

    // The computer's name, typed and confirmed with Return.
    auto *name = test::child<QLineEdit>(sheet, u"syncDeviceNameField"_s);
    QTest::mouseClick(name, Qt::LeftButton);
    // Ctrl+A selects the current name, so the typed text replaces it instead of being appended.
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(name, u"Band laptop"_s);
    QTest::keyClick(name, Qt::Key_Return);
    // Return sets the service's name and also stores it under mirl.sync.deviceName.
    EXPECT_EQ(state.syncService.deviceName(), u"Band laptop"_s);
    EXPECT_EQ(state.preferences.text(u"mirl.sync.deviceName"_s), u"Band laptop"_s);

    // The off entry acts in place: the same sheet stays open, hides its state line and puts Off
    // back into the subtitle.
    QTest::mouseClick(test::child<EntryRow>(sheet, u"syncOffEntry"_s), Qt::LeftButton);
    EXPECT_FALSE(state.syncService.isOn());
    EXPECT_FALSE(stateLine->isVisible());
    EXPECT_TRUE(
        test::child<EntryRow>(sheet, u"syncFolderEntry"_s)->subtitle().startsWith(u"Off"_s));
    QTest::keyClick(sheet, Qt::Key_Escape);
    waitForSheetClosed();
}

} // namespace
} // namespace mirl
