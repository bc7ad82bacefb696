/*
 * Drives the settings bottom sheet in the fixture's window. Each test opens the sheet, acts on a
 * row or a key, and then reads the QFuture the sheet resolves when it closes. That future holds
 * the chosen SettingsAction, or std::nullopt when the sheet closes without one, as after a theme
 * pick or Escape. The last test goes through openSettings instead, with answers queued in
 * ModalAnswers beforehand, and checks what each chosen action does to the Navigator, the overlays
 * and the transient message. Tests wait until no ModalOverlay is open above the window before
 * opening the next sheet.
 */
#include "settings_test_fixture.h"
#include "ui/navigation/modal_overlay.h"
#include "ui/navigation/navigator.h"
#include "ui/settings/about_screen.h"
#include "ui/settings/settings_entry.h"
#include "ui/settings/settings_rows.h"
#include "ui/settings/settings_sheet.h"

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

class SettingsSheetTest : public test::SettingsTestFixture
{
protected:
    // Opens a fresh sheet, hands its result future back through `closed`, and returns the visible
    // overlay named bottomSheet. If none is visible it records a non-fatal failure and returns
    // nullptr, so the caller's ASSERT_NE ends the test.
    ModalOverlay *openSheet(QFuture<std::optional<SettingsAction>> &closed)
    {
        closed = showSettingsSheet(&window, state.themeVariantProvider);
        // Closed sheets linger until their deferred deletion: take the open one.
        for (ModalOverlay *sheet : window.findChildren<ModalOverlay *>(u"bottomSheet"_s)) {
            if (sheet->isVisible())
                return sheet;
        }
        ADD_FAILURE() << "no open settings sheet";
        return nullptr;
    }
};

TEST_F(SettingsSheetTest, EachEntryClosesTheSheetWithItsAction)
{
    // Each row names the entry's objectName, the title and subtitle it must show, and the action
    // the sheet must resolve with when that entry is clicked.
    const struct
    {
        QString entry;
        QString title;
        QString subtitle;
        SettingsAction action;
    } rows[] = {
        { u"backUpEntry"_s, u"Back up library"_s,
          u"Save all songs, playlists and settings to a file"_s, SettingsAction::backUp },
        { u"restoreEntry"_s, u"Restore library"_s, u"Replace this library with a backup file"_s,
          SettingsAction::restore },
        { u"pedalKeysEntry"_s, u"Pedal keys…"_s, u"Teach the keys your page-turner pedal sends"_s,
          SettingsAction::pedalKeys },
        { u"helpEntry"_s, u"Gestures & shortcuts"_s,
          u"Every swipe, pinch and key the app understands"_s, SettingsAction::help },
        { u"aboutEntry"_s, u"About Mirl Chords"_s, u"Version, contact, privacy and licenses"_s,
          SettingsAction::about },
    };
    // A new sheet is opened for each row because clicking an entry closes it. The final wait keeps
    // the next row from starting while the last sheet is still closing.
    for (const auto &row : rows) {
        QFuture<std::optional<SettingsAction>> closed;
        ModalOverlay *sheet = openSheet(closed);
        ASSERT_NE(sheet, nullptr);
        auto *entry = test::child<EntryRow>(sheet, row.entry);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->title(), row.title);
        EXPECT_EQ(entry->subtitle(), row.subtitle);
        QTest::mouseClick(entry, Qt::LeftButton);
        ASSERT_TRUE(test::waitFor(closed));
        // The entry name is streamed into the failure message, so a mismatch names the row that
        // failed.
        EXPECT_EQ(closed.result(), row.action) << row.entry.toStdString();
        EXPECT_TRUE(test::waitUntil([&] { return !ModalOverlay::isOpenAbove(&window); }));
    }
}

TEST_F(SettingsSheetTest, ChoosingAThemeSetsItAndClosesWithNothing)
{
    const struct
    {
        QString row;
        MirlThemeVariant variant;
    } rows[] = {
        { u"themeRowDark"_s, MirlThemeVariant::dark },
        { u"themeRowPaper"_s, MirlThemeVariant::paper },
        // The variant already in use: closes and changes nothing.
        { u"themeRowPaper"_s, MirlThemeVariant::paper },
        { u"themeRowLight"_s, MirlThemeVariant::light },
    };
    // Every row reopens the sheet, so its isCurrent checks see the variant the previous row chose.
    // The first pass sees the variant the fixture's state starts with.
    for (const auto &row : rows) {
        QFuture<std::optional<SettingsAction>> closed;
        ModalOverlay *sheet = openSheet(closed);
        ASSERT_NE(sheet, nullptr);
        // findChildren returns the rows in child order, which the text checks pin to Light, Paper,
        // Dark.
        const QList<ThemeRow *> themes = sheet->findChildren<ThemeRow *>();
        ASSERT_EQ(themes.size(), 3);
        EXPECT_EQ(themes.at(0)->text(), u"Light"_s);
        EXPECT_EQ(themes.at(1)->text(), u"Paper"_s);
        EXPECT_EQ(themes.at(2)->text(), u"Dark"_s);
        // A row may report itself current only when its variant equals the provider's value.
        for (ThemeRow *theme : themes)
            EXPECT_EQ(theme->isCurrent(), theme->variant() == state.themeVariantProvider.value());
        QTest::mouseClick(test::child<ThemeRow>(sheet, row.row), Qt::LeftButton);
        ASSERT_TRUE(test::waitFor(closed));
        EXPECT_EQ(closed.result(), std::nullopt);
        EXPECT_EQ(state.themeVariantProvider.value(), row.variant);
        // The pick is also persisted under ThemeVariantNotifier::preferenceKey, in the form
        // themeVariantName gives.
        EXPECT_EQ(state.preferences.text(ThemeVariantNotifier::preferenceKey),
                  themeVariantName(row.variant));
    }
}

TEST_F(SettingsSheetTest, EscapeClosesWithNothingAndEnterPicksTheFocusedEntry)
{
    QFuture<std::optional<SettingsAction>> closed;
    ASSERT_NE(openSheet(closed), nullptr);
    // Escape goes to whatever widget took focus when the sheet opened. The second openSheet call
    // then reassigns the same `closed` variable.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(test::waitFor(closed));
    EXPECT_EQ(closed.result(), std::nullopt);
    EXPECT_TRUE(test::waitUntil([&] { return !ModalOverlay::isOpenAbove(&window); }));

    ModalOverlay *sheet = openSheet(closed);
    ASSERT_NE(sheet, nullptr);
    auto *about = test::child<EntryRow>(sheet, u"aboutEntry"_s);
    // Focus is set explicitly so that Return activates About rather than whichever row had focus
    // first.
    about->setFocus();
    QTest::keyClick(about, Qt::Key_Return);
    ASSERT_TRUE(test::waitFor(closed));
    EXPECT_EQ(closed.result(), SettingsAction::about);
}

TEST_F(SettingsSheetTest, TheSettingsEntryRunsTheChosenAction)
{
    // root is the Navigator's first screen, so depth 1 means nothing was pushed, and About's
    // AboutScreen makes it 2.
    auto *root = new QWidget();
    auto *navigator = new Navigator(root, &window);
    navigator->resize(window.size());
    navigator->show();

    // answerNext queues the result the next sheet question returns, so openSettings gets About
    // without a click. TearDown's expectModalAnswersUsed then checks that every queued answer was
    // taken.
    ModalAnswers::answerNext(ModalQuestion::sheet, static_cast<int>(SettingsAction::about));
    openSettings(root, state);
    ASSERT_TRUE(test::waitUntil([&] { return navigator->depth() == 2; }));
    EXPECT_NE(qobject_cast<AboutScreen *>(navigator->top()), nullptr);
    // Popping returns to depth 1, so the next action starts again from the root.
    navigator->pop();

    ModalAnswers::answerNext(ModalQuestion::sheet, static_cast<int>(SettingsAction::help));
    openSettings(root, state);
    ASSERT_TRUE(test::waitUntil([&] {
        auto *help = window.findChild<ModalOverlay *>(u"shortcutsHelp"_s);
        return help && help->isVisible();
    }));
    // Escape on the focused widget closes the help overlay.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(test::waitUntil([&] { return !ModalOverlay::isOpenAbove(&window); }));

    // Back up: the save dialog's answer names the file.
    const QString file = dir.filePath(u"settings.mirlbackup"_s);
    // Back up asks two questions in turn, first the sheet and then the save-file dialog, so the
    // answers are queued in that order.
    ModalAnswers::answerNext(ModalQuestion::sheet, static_cast<int>(SettingsAction::backUp));
    ModalAnswers::answerNext(ModalQuestion::saveFile, file);
    openSettings(root, state);
    ASSERT_TRUE(test::waitUntil([&] { return message() == u"Library backed up"_s; }));
    // The backup file must begin with SQLite's header string, which shows a database was written.
    EXPECT_TRUE(test::readAll(file).startsWith("SQLite format 3"));

    // Dismissed: nothing happens.
    TransientMessage::of(&window)->hide();
    // With no value queued, the sheet question is answered as dismissed.
    ModalAnswers::answerNext(ModalQuestion::sheet);
    openSettings(root, state);
    // One pass of the event loop lets any work queued by the dismissal run before the checks.
    QCoreApplication::processEvents();
    EXPECT_EQ(navigator->depth(), 1);
    EXPECT_FALSE(ModalOverlay::isOpenAbove(&window));
    EXPECT_EQ(message(), QString());
}

} // namespace
} // namespace mirl
