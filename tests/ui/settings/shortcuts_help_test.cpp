/*
 * Opens the keyboard-shortcuts overlay on the fixture's window and checks its title, its two
 * section headings in order, its 22 key and description labels paired by index, the styling of its
 * key column, and that the close button dismisses it.
 */
#include "settings_test_fixture.h"
#include "ui/navigation/modal_overlay.h"
#include "ui/settings/settings_entry.h"
#include "ui/settings/shortcuts_help.h"

#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

class ShortcutsHelpTest : public test::SettingsTestFixture
{
};

TEST_F(ShortcutsHelpTest, ListsBothSectionsRowByRowAndCloses)
{
    showShortcutsHelp(&window);
    auto *help = window.findChild<ModalOverlay *>(u"shortcutsHelp"_s);
    ASSERT_TRUE(help && help->isVisible());
    EXPECT_EQ(test::child<QLabel>(help, u"dialogTitle"_s)->text(), u"Keyboard shortcuts"_s);

    QStringList titles;
    for (QLabel *title : help->findChildren<QLabel *>(u"shortcutSectionTitle"_s))
        titles << title->text();
    EXPECT_EQ(titles, (QStringList { u"READING A SONG"_s, u"LIBRARY AND PLAYLISTS"_s }));

    const QList<QLabel *> keys = help->findChildren<QLabel *>(u"shortcutKeys"_s);
    const QList<QLabel *> descriptions = help->findChildren<QLabel *>(u"shortcutDescription"_s);
    // Keys and descriptions are paired by index, so both lists must hold 22 labels before the
    // samples index into them.
    ASSERT_EQ(keys.size(), 22);
    ASSERT_EQ(descriptions.size(), 22);
    // A sample of rows checked by index. Rows 17 and 19 both read "This help", and row 8 lists two
    // keys, so one action can have several bindings.
    const struct
    {
        int row;
        QString keys;
        QString description;
    } samples[] = {
        { 0, u"Space"_s, u"Start / stop auto-scroll"_s },
        { 1, u"↑  ↓"_s, u"Scroll a little"_s },
        { 6, u"Ctrl + =  −"_s, u"Bigger / smaller text"_s },
        { 8, u"F11  or  F"_s, u"Fullscreen"_s },
        { 11, u"Ctrl + wheel"_s, u"Bigger / smaller text"_s },
        { 12, u"Ctrl + F"_s, u"Search"_s },
        { 17, u"?"_s, u"This help"_s },
        { 18, u"Alt + ↑  ↓"_s, u"Move the playlist or song up / down (own order)"_s },
        { 19, u"F1"_s, u"This help"_s },
        { 20, u"Ctrl + Q"_s, u"Quit (the song being edited is saved first)"_s },
    };
    for (const auto &sample : samples) {
        EXPECT_EQ(keys.at(sample.row)->text(), sample.keys) << sample.row;
        EXPECT_EQ(descriptions.at(sample.row)->text(), sample.description) << sample.row;
    }
    // The smaller-text key is the minus sign, not a hyphen.
    EXPECT_TRUE(keys.at(6)->text().contains(QChar(0x2212)));
    // The first key label's width and font family are checked as a sample of the key column's
    // styling.
    EXPECT_EQ(keys.first()->width(), 170);
    EXPECT_TRUE(keys.first()->font().family().startsWith(u"Noto Sans Mono"_s));

    // Closing is awaited because the overlay may still be open right after the click.
    QTest::mouseClick(test::child<QPushButton>(help, u"closeButton"_s), Qt::LeftButton);
    EXPECT_TRUE(test::waitUntil([&] { return !ModalOverlay::isOpenAbove(&window); }));
}

} // namespace
} // namespace mirl
