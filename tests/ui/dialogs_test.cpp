/*
 * Tests the modal layers: confirmation, name prompt, bottom sheet, file pickers and the floating
 * button. Each layer is a ModalOverlay over a real, active window. close() drives one of eight
 * ways a user can close a layer, and table-driven tests open the same dialog once per row and
 * check the answer its future gives. ModalAnswers lets a test queue answers, so a question is
 * answered without showing anything. Type mismatches and unused answers are then reported through
 * takeFaults.
 */
#include "ui/dialogs/bottom_sheet.h"
#include "ui/dialogs/dialogs.h"
#include "ui/dialogs/modal_answers.h"
#include "ui/navigation/modal_overlay.h"
#include "ui/platform/file_pickers.h"
#include "ui/widgets/floating_button.h"
#include "ui_test_helpers.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

// Each way a user can close a layer, from its own buttons to Escape, Enter, a click on the scrim,
// and the back key, Alt+Left or the mouse's back button.
enum class Close {
    cancelButton,
    confirmButton,
    escape,
    enter,
    clickOutside,
    backKey,
    altLeft,
    mouseBack,
};

class DialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The window is shown and made active so that focus and key clicks reach the layers opened
        // over it.
        window.resize(600, 500);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // The open layer of that name (closed ones linger until their deferred deletion).
    ModalOverlay *overlay(const QString &name)
    {
        const auto all = window.findChildren<ModalOverlay *>(name);
        // Searching from the end returns the most recently listed visible layer, passing over
        // closed ones that have not been deleted yet.
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            if ((*it)->isVisible())
                return *it;
        }
        // The failure does not stop the test, so callers check the returned pointer before using
        // it.
        ADD_FAILURE() << "no open layer named " << name.toStdString();
        return nullptr;
    }

    void close(ModalOverlay *dialog, Close how)
    {
        switch (how) {
        case Close::cancelButton:
            QTest::mouseClick(test::child<QPushButton>(dialog, u"cancelButton"_s), Qt::LeftButton);
            break;
        case Close::confirmButton:
            QTest::mouseClick(test::child<QPushButton>(dialog, u"confirmButton"_s), Qt::LeftButton);
            break;
        case Close::escape:
            // Key closes are sent to whichever widget holds focus, which the open layer is
            // expected to hold.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            break;
        case Close::enter:
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            break;
        case Close::clickOutside:
            // Point (5, 5) of the overlay lies on the scrim outside the centred panel, so the
            // click counts as outside.
            QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
            break;
        case Close::backKey:
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Back);
            break;
        case Close::altLeft:
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::AltModifier);
            break;
        case Close::mouseBack:
            // On the panel itself, not the scrim.
            QTest::mouseClick(test::child<QLabel>(dialog, u"dialogTitle"_s), Qt::BackButton);
            break;
        }
    }

    QWidget window;
    test::ModalAnswersCheck modalAnswers;
};

TEST_F(DialogsTest, ConfirmAnswersTrueOnlyForTheConfirmButtonOrEnter)
{
    const struct
    {
        Close how;
        bool expected;
    } rows[] = {
        { Close::cancelButton, false }, { Close::confirmButton, true }, { Close::escape, false },
        { Close::clickOutside, false }, { Close::enter, true },         { Close::backKey, false },
        { Close::altLeft, false },      { Close::mouseBack, false },
    };
    // Only the confirm button and Enter answer true. The other six ways all dismiss with false.
    for (const auto &row : rows) {
        QFuture<bool> answer
            = confirmAction(&window, u"Delete this song?"_s, u"This cannot be undone."_s);
        ModalOverlay *dialog = overlay(u"confirmDialog"_s);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(test::child<QLabel>(dialog, u"dialogTitle"_s)->text(), u"Delete this song?"_s);
        EXPECT_EQ(test::child<QLabel>(dialog, u"dialogMessage"_s)->text(),
                  u"This cannot be undone."_s);
        EXPECT_EQ(test::child<QPushButton>(dialog, u"confirmButton"_s)->text(), u"Delete"_s);
        EXPECT_TRUE(ModalOverlay::isOpenAbove(&window));
        close(dialog, row.how);
        // The row's close method is streamed as a number, so a failure shows which row failed.
        ASSERT_TRUE(test::waitFor(answer)) << static_cast<int>(row.how);
        EXPECT_EQ(answer.result(), row.expected) << static_cast<int>(row.how);
        // The test waits until the layer is gone before the next row opens another.
        EXPECT_TRUE(test::waitUntil([&] { return !ModalOverlay::isOpenAbove(&window); }));
    }
}

TEST_F(DialogsTest, EnterNeverConfirmsADestructiveQuestion)
{
    const struct
    {
        Close how;
        bool expected;
    } rows[] = { { Close::enter, false }, { Close::confirmButton, true } };
    for (const auto &row : rows) {
        QFuture<bool> answer = confirmAction(&window, u"Delete 3 playlists?"_s, u"Gone."_s,
                                             u"Delete"_s, Consequence::destructive);
        ModalOverlay *dialog = overlay(u"confirmDialog"_s);
        ASSERT_NE(dialog, nullptr);
        // Focus moves after the layer opens, so the test waits for it before pressing keys.
        ASSERT_TRUE(test::waitUntil([dialog] {
            return QApplication::focusWidget()
                == test::child<QPushButton>(dialog, u"cancelButton"_s);
        }));
        close(dialog, row.how);
        ASSERT_TRUE(test::waitFor(answer));
        EXPECT_EQ(answer.result(), row.expected) << static_cast<int>(row.how);
        EXPECT_TRUE(test::waitUntil([&] { return !ModalOverlay::isOpenAbove(&window); }));
    }
}

TEST_F(DialogsTest, PromptAnswersTheTrimmedTextOrNone)
{
    const struct
    {
        Close how;
        QString typed;
        std::optional<QString> expected;
    } rows[] = {
        { Close::enter, u"  Rehearsal  "_s, u"Rehearsal"_s },
        { Close::confirmButton, u"Gig"_s, u"Gig"_s },
        { Close::enter, u"   "_s, u""_s },
        { Close::cancelButton, u"Gig"_s, std::nullopt },
        { Close::escape, u"Gig"_s, std::nullopt },
        { Close::clickOutside, u"Gig"_s, std::nullopt },
        { Close::backKey, u"Gig"_s, std::nullopt },
        { Close::altLeft, u"Gig"_s, std::nullopt },
        { Close::mouseBack, u"Gig"_s, std::nullopt },
    };
    for (const auto &row : rows) {
        QFuture<std::optional<QString>> answer
            = promptForName(&window, u"New playlist"_s, u"Create"_s, u"Playlist name"_s);
        ModalOverlay *dialog = overlay(u"promptDialog"_s);
        ASSERT_NE(dialog, nullptr);
        auto *field = test::child<QLineEdit>(dialog, u"nameField"_s);
        EXPECT_EQ(field->placeholderText(), u"Playlist name"_s);
        // Typing waits until the field has focus, so no keys are lost.
        EXPECT_TRUE(test::waitUntil([&] { return field->hasFocus(); }));
        QTest::keyClicks(field, row.typed);
        close(dialog, row.how);
        ASSERT_TRUE(test::waitFor(answer));
        EXPECT_EQ(answer.result(), row.expected) << row.typed.toStdString();
    }
}

TEST_F(DialogsTest, PromptStartsWithTheInitialName)
{
    QFuture<std::optional<QString>> answer
        = promptForName(&window, u"Rename playlist"_s, u"Rename"_s, {}, u"Sunday set"_s);
    auto *field = test::child<QLineEdit>(overlay(u"promptDialog"_s), u"nameField"_s);
    EXPECT_EQ(field->text(), u"Sunday set"_s);
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(test::waitFor(answer));
    EXPECT_EQ(answer.result(), u"Sunday set"_s);
}

TEST_F(DialogsTest, KeysDoNotReachThePageUnderADialog)
{
    auto *pageField = new QLineEdit(&window);
    pageField->show();
    QFuture<bool> answer = confirmAction(&window, u"Sure?"_s, u"Really."_s, u"Yes"_s);
    // While the dialog is open, keys sent to a field of the page underneath do not change it.
    QTest::keyClicks(pageField, u"abc"_s);
    EXPECT_TRUE(pageField->text().isEmpty());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(test::waitFor(answer));
    EXPECT_FALSE(answer.result());
}

TEST_F(DialogsTest, ClosingTheWindowAnswersTheDismissResult)
{
    auto *page = new QWidget(&window);
    // The layer is opened from a child page and then deleted directly. The answer must finish at
    // once with the dismiss result, false.
    QFuture<bool> answer = confirmAction(page, u"Sure?"_s, u"Really."_s);
    delete overlay(u"confirmDialog"_s);
    ASSERT_TRUE(answer.isFinished());
    EXPECT_FALSE(answer.result());
}

TEST_F(DialogsTest, ALayerOpenedUntilClosedFinishesHoweverItCloses)
{
    // Only a minimum size is set on the panel, so the centred panel leaves room around it for the
    // outside click.
    auto *panel = new QWidget();
    panel->setMinimumSize(200, 100);
    auto *dismissed = new ModalOverlay(&window, panel, ModalOverlay::Placement::centre);
    dismissed->setObjectName(u"plainLayer"_s);
    const QFuture<void> dismissal = dismissed->openUntilClosed();
    EXPECT_FALSE(dismissal.isFinished());
    close(overlay(u"plainLayer"_s), Close::clickOutside);
    // The dismissal is finished right after the click, with no wait.
    EXPECT_TRUE(dismissal.isFinished());

    // Deleted with its window, it finishes too.
    auto *layer = new ModalOverlay(&window, new QWidget(), ModalOverlay::Placement::bottom);
    const QFuture<void> closed = layer->openUntilClosed();
    // Deleting the layer outright also finishes its future.
    delete layer;
    EXPECT_TRUE(closed.isFinished());
}

TEST_F(DialogsTest, QueuedAnswersAreTakenWithoutShowingAnything)
{
    // Queued answers are taken in call order: true for the confirmation, the trimmed "Set list"
    // for the first prompt, nothing for the second prompt (read as cancelled), and 42 for the
    // sheet. All results are ready at once and no layer shows.
    ModalAnswers::answerNext(ModalQuestion::confirmation, true);
    ModalAnswers::answerNext(ModalQuestion::name, u"  Set list "_s);
    ModalAnswers::answerNext(ModalQuestion::name);
    ModalAnswers::answerNext(ModalQuestion::sheet, 42);
    const QFuture<bool> confirmed = confirmAction(&window, u"Sure?"_s, u"Really."_s);
    const auto named = promptForName(&window, u"New playlist"_s, u"Create"_s);
    const auto cancelled = promptForName(&window, u"New playlist"_s, u"Create"_s);
    const QFuture<QVariant> sheet = showBottomSheet(&window, new QLabel(u"content"_s));
    EXPECT_FALSE(ModalOverlay::isOpenAbove(&window));
    EXPECT_TRUE(confirmed.result());
    EXPECT_EQ(named.result(), u"Set list"_s);
    EXPECT_EQ(cancelled.result(), std::nullopt);
    EXPECT_EQ(sheet.result().toInt(), 42);
    EXPECT_EQ(ModalAnswers::pending(), 0);
}

TEST_F(DialogsTest, AnswersOfTheWrongTypeForAnotherQuestionOrLeftUnusedAreFaults)
{
    // Meant for a confirmation, met by a name prompt: the prompt is shown and the answer stays.
    ModalAnswers::answerNext(ModalQuestion::confirmation, true);
    const auto named = promptForName(&window, u"New playlist"_s, u"Create"_s);
    ModalOverlay *prompt = overlay(u"promptDialog"_s);
    ASSERT_NE(prompt, nullptr);
    prompt->dismiss();
    ASSERT_TRUE(test::waitFor(named));
    EXPECT_EQ(ModalAnswers::pending(), 1);
    EXPECT_TRUE(confirmAction(&window, u"Sure?"_s, u"Really."_s).result());

    // A QString answer for a confirmation is the wrong type. The folder answer is never asked for.
    ModalAnswers::answerNext(ModalQuestion::confirmation, u"yes"_s);
    ModalAnswers::answerNext(ModalQuestion::folder, u"/songs"_s);
    EXPECT_TRUE(confirmAction(&window, u"Sure?"_s, u"Really."_s).isFinished());
    // The three faults come back in the order they occurred. After takeFaults nothing is pending,
    // and a second call finds no faults.
    EXPECT_EQ(ModalAnswers::takeFaults(),
              (QStringList {
                  u"the name question met the answer meant for the confirmation question"_s,
                  u"the confirmation question cannot take yes (QString)"_s,
                  u"no question took the answer /songs (QString) meant for the folder question"_s,
              }));
    EXPECT_EQ(ModalAnswers::pending(), 0);
    EXPECT_TRUE(ModalAnswers::takeFaults().isEmpty());
}

TEST_F(DialogsTest, BottomSheetClosesWithItsContentsResultOrDismissal)
{
    auto *content = new QPushButton(u"Back up"_s);
    // The content closes its own sheet through closeSheet, and the sheet's future carries the
    // value it passes.
    QObject::connect(content, &QPushButton::clicked, content,
                     [content] { closeSheet(content, u"backUp"_s); });
    QFuture<QVariant> chosen = showBottomSheet(&window, content);
    ModalOverlay *sheet = overlay(u"bottomSheet"_s);
    ASSERT_NE(sheet, nullptr);
    // The sheet sits on the bottom edge of the window.
    EXPECT_EQ(sheet->panel()->geometry().bottom(), window.height() - 1);
    QTest::mouseClick(content, Qt::LeftButton);
    ASSERT_TRUE(test::waitFor(chosen));
    EXPECT_EQ(chosen.result().toString(), u"backUp"_s);

    QFuture<QVariant> dismissed = showBottomSheet(&window, new QLabel(u"content"_s));
    // A click on the scrim dismisses the sheet with an invalid QVariant.
    QTest::mouseClick(overlay(u"bottomSheet"_s), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(test::waitFor(dismissed));
    EXPECT_FALSE(dismissed.result().isValid());
}

TEST_F(DialogsTest, PickersAnswerWhatWasQueuedOrNothingWhenCancelled)
{
    const FileTypeGroup sheets { u"Chord sheets"_s, { u"chordpro"_s, u"cho"_s, u"zip"_s } };
    // The two queued answers are taken in order: the file list by pickFiles, then the folder by
    // pickFolder.
    ModalAnswers::answerNext(ModalQuestion::openFiles,
                             QStringList { u"/songs/a.cho"_s, u"/songs/b.zip"_s });
    ModalAnswers::answerNext(ModalQuestion::folder, u"/songs"_s);
    EXPECT_EQ(pickFiles(&window, u"Import"_s, sheets).result(),
              (QStringList { u"/songs/a.cho"_s, u"/songs/b.zip"_s }));
    EXPECT_EQ(pickFolder(&window, u"Export"_s).result(), u"/songs"_s);

    // Without a queued answer the real dialog opens, modal over the window.
    QFuture<QStringList> cancelled = pickFiles(&window, u"Import"_s, sheets);
    auto *dialog = test::child<QFileDialog>(&window, u"fileDialog"_s);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(test::waitUntil([&] { return dialog->isVisible(); }));
    // The group becomes one name filter: its label followed by each extension as a *.ext pattern.
    EXPECT_EQ(dialog->nameFilters(), QStringList { u"Chord sheets (*.chordpro *.cho *.zip)"_s });
    // Rejecting the dialog answers an empty list.
    dialog->reject();
    ASSERT_TRUE(test::waitFor(cancelled));
    EXPECT_TRUE(cancelled.result().isEmpty());
}

TEST_F(DialogsTest, TheFloatingButtonStaysInTheBottomRightCorner)
{
    auto *button = new FloatingButton(u"add"_s, &window);
    EXPECT_EQ(button->size(), QSize(56, 56));
    // QRect::bottomRight() is x + w - 1, so width - 17 leaves a 16 px margin. In the 600 × 500
    // window the corner is at (583, 483).
    EXPECT_EQ(button->geometry().bottomRight(), QPoint(window.width() - 17, window.height() - 17));
    window.resize(700, 520);
    // After resizing to 700 × 520 the corner moves to (683, 503). The button repositions after the
    // resize event, hence the wait.
    EXPECT_TRUE(
        test::waitUntil([&] { return button->geometry().bottomRight() == QPoint(683, 503); }));
}

} // namespace
} // namespace mirl
