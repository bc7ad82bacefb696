/*
 * Tests ScreenShortcuts on a ListScreen that is the root of a Navigator inside an ActiveTab. A
 * table test shows that while the search field has focus, only modified keys and Escape reach the
 * bindings, and the other keys are typed into the field. Other tests check that key releases are
 * ignored and that bindings fire only while the screen is topmost in an active tab with no dialog
 * open and its ScreenShortcuts object still exists. Further tests cover the search field's clear
 * button and KeyActivator display names.
 */
#include "ui/dialogs/dialogs.h"
#include "ui/navigation/active_tab.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/screen_shortcuts.h"
#include "ui/widgets/search_field.h"
#include "ui_test_helpers.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

// A screen with a search field and the bindings of the list screens, recording what fired.
class ListScreen : public QWidget, public SearchFieldMixin
{
public:
    // The search field comes from SearchFieldMixin, and the button holds focus when not typing.
    // Each binding appends its display name to `fired`, so a test can compare what ran.
    ListScreen()
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(createSearchField(this, u"Search songs, artists, lyrics"_s));
        button = new QPushButton(u"button"_s, this);
        layout->addWidget(button);
        shortcuts = new ScreenShortcuts(
            this,
            {
                { KeyActivator::single(Qt::Key_Escape), [this] { record(u"Esc"_s); } },
                { KeyActivator::single(Qt::Key_F, Qt::ControlModifier),
                  [this] { record(u"Ctrl+F"_s); } },
                { KeyActivator::single(Qt::Key_N, Qt::ControlModifier),
                  [this] { record(u"Ctrl+N"_s); } },
                { KeyActivator::single(Qt::Key_Delete), [this] { record(u"Delete"_s); } },
                { KeyActivator::character(u"?"_s), [this] { record(u"?"_s); } },
            });
    }

    void record(const QString &name) { fired.append(name); }

    QStringList fired;
    QPushButton *button;
    // Kept so a test can delete it and show that the bindings stop firing with it.
    ScreenShortcuts *shortcuts;
};

class ShortcutsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        screen = new ListScreen();
        // The screen becomes the navigator's root, inside the tab, inside the window's layout.
        navigator = new Navigator(screen);
        tab = new ActiveTab(navigator, true, &window);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(tab);
        window.resize(400, 300);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QWidget window;
    ActiveTab *tab = nullptr;
    Navigator *navigator = nullptr;
    ListScreen *screen = nullptr;
};

TEST_F(ShortcutsTest, WhileTypingOnlyModifiedKeysAndEscapeFire)
{
    // Each row presses a key with modifiers on the button, or in the search field when typing, and
    // names the binding that must fire, empty for none. Ctrl+Shift+F fires nothing because the
    // binding asks for Ctrl alone, and plain A has no binding.
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool typing;
        QString fired; // empty: nothing fires
    } rows[] = {
        { Qt::Key_Question, Qt::ShiftModifier, false, u"?"_s },
        { Qt::Key_Delete, Qt::NoModifier, false, u"Delete"_s },
        { Qt::Key_F, Qt::ControlModifier, false, u"Ctrl+F"_s },
        { Qt::Key_Escape, Qt::NoModifier, false, u"Esc"_s },
        { Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier, false, {} },
        { Qt::Key_A, Qt::NoModifier, false, {} },
        { Qt::Key_Question, Qt::ShiftModifier, true, {} },
        { Qt::Key_Delete, Qt::NoModifier, true, {} },
        { Qt::Key_F, Qt::ControlModifier, true, u"Ctrl+F"_s },
        { Qt::Key_N, Qt::ControlModifier, true, u"Ctrl+N"_s },
        { Qt::Key_Escape, Qt::NoModifier, true, u"Esc"_s },
    };
    for (const auto &row : rows) {
        screen->fired.clear();
        QWidget *target = row.typing ? static_cast<QWidget *>(screen->searchField())
                                     : static_cast<QWidget *>(screen->button);
        target->setFocus();
        // Focus may arrive only after a pass of the event loop, so it is awaited before the key is
        // sent.
        ASSERT_TRUE(test::waitUntil([&] { return target->hasFocus(); }));
        // Key_Question is sent as the '?' character so the event carries text for the character
        // activator. Every other key is sent as a key code.
        const char ascii = row.key == Qt::Key_Question ? '?' : 0;
        if (ascii)
            QTest::keyClick(target, ascii, row.modifiers);
        else
            QTest::keyClick(target, row.key, row.modifiers);
        const QStringList expected
            = row.fired.isEmpty() ? QStringList() : QStringList { row.fired };
        EXPECT_EQ(screen->fired, expected) << "key " << row.key << " typing " << row.typing;
    }
    // What did not fire reached the field as typing.
    EXPECT_TRUE(screen->searchField()->text().contains(u'?'));
}

TEST_F(ShortcutsTest, KeyReleasesAreLeftAlone)
{
    screen->button->setFocus();
    // A lone release with no press must not trigger the Delete binding.
    QTest::keyRelease(screen->button, Qt::Key_Delete);
    EXPECT_TRUE(screen->fired.isEmpty());
}

TEST_F(ShortcutsTest, NothingFiresUnlessTheScreenIsTopMostInTheVisibleTab)
{
    screen->button->setFocus();
    // Sends Delete to the focused widget, or to the window when nothing has focus, and reports
    // whether any binding fired.
    auto press = [&] {
        screen->fired.clear();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window,
                        Qt::Key_Delete);
        return !screen->fired.isEmpty();
    };
    EXPECT_TRUE(press());

    // With the tab inactive, the screen's bindings stay silent.
    tab->setActive(false);
    EXPECT_FALSE(press());
    tab->setActive(true);

    // A pushed screen covers the list screen, so its Delete binding must not fire even though the
    // pushed button has focus.
    auto *detail = new QPushButton(u"detail"_s);
    navigator->push(detail);
    detail->setFocus();
    EXPECT_FALSE(press());
    navigator->pop();
    screen->button->setFocus();
    EXPECT_TRUE(press());

    // While the confirmation is open, Delete fires nothing. The Escape that follows answers the
    // dialog without reaching the screen's own Escape binding.
    QFuture<bool> answer = confirmAction(screen, u"Delete this song?"_s, u"Sure?"_s);
    EXPECT_FALSE(press());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(test::waitFor(answer));
    EXPECT_TRUE(screen->fired.isEmpty()); // the Escape closed the dialog only
    screen->button->setFocus();
    EXPECT_TRUE(press());

    // Deleting the ScreenShortcuts object takes every binding with it.
    delete screen->shortcuts;
    EXPECT_FALSE(press());
}

TEST_F(ShortcutsTest, TheSearchFieldsClearButtonShowsOnlyWithText)
{
    SearchField *field = screen->searchField();
    EXPECT_EQ(field->objectName(), u"searchField"_s);
    // The clear action is hidden while the field is empty and appears with the first typed text.
    // Clicking it empties the field, emits cleared once and hides the action again.
    EXPECT_FALSE(field->clearAction()->isVisible());
    QTest::keyClicks(field, u"blue"_s);
    EXPECT_TRUE(field->clearAction()->isVisible());
    QSignalSpy cleared(field, &SearchField::cleared);
    auto *clearButton = test::child<QWidget>(field, u"searchClearButton"_s);
    ASSERT_NE(clearButton, nullptr);
    QTest::mouseClick(clearButton, Qt::LeftButton);
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(cleared.count(), 1);
    EXPECT_FALSE(field->clearAction()->isVisible());

    QTest::keyClicks(field, u"x"_s);
    // unfocusSearch keeps the text. focusSearch restores focus, which is awaited because it may
    // land after an event pass.
    screen->unfocusSearch();
    EXPECT_FALSE(screen->searchHasFocus());
    EXPECT_EQ(screen->searchText(), u"x"_s);
    screen->focusSearch();
    EXPECT_TRUE(test::waitUntil([&] { return screen->searchHasFocus(); }));
}

// Names use the tooltip form: Esc for Escape, a modifier and key joined by '+', and the character
// itself for a character activator.
TEST(KeyActivator, DisplayNamesFollowTheTooltipForm)
{
    EXPECT_EQ(KeyActivator::single(Qt::Key_Escape).displayName(), u"Esc"_s);
    EXPECT_EQ(KeyActivator::single(Qt::Key_A, Qt::ControlModifier).displayName(), u"Ctrl+A"_s);
    EXPECT_EQ(KeyActivator::single(Qt::Key_Delete).displayName(), u"Delete"_s);
    EXPECT_EQ(KeyActivator::character(u"?"_s).displayName(), u"?"_s);
}

} // namespace
} // namespace mirl
