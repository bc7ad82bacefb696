/*
 * Tests the about screen's helpers and screen: versionLabel, the feedback mailto link from
 * feedbackUri, and AboutScreen pushed onto a Navigator in the fixture's window. URL opening goes
 * through a ScopedUrlLauncher that records each URL and returns the fixture's answer, so the tests
 * can check both opened links and the messages shown when nothing could open one. The licence
 * tests go on to LicensesScreen and a licence text page, and check that Back and Escape unwind the
 * navigator.
 */
#include "settings_test_fixture.h"
#include "ui/navigation/navigator.h"
#include "ui/platform/url_launcher.h"
#include "ui/settings/about_screen.h"
#include "ui/settings/licenses_screen.h"
#include "ui/settings/settings_rows.h"

#include <QClipboard>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSysInfo>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

TEST(VersionLabelTest, AddsTheBuildNumberOnlyWhenThereIsOne)
{
    // The build number is added in parentheses. An empty build leaves the version alone.
    EXPECT_EQ(versionLabel({ u"1.2.0"_s, u"7"_s }), u"1.2.0 (7)"_s);
    EXPECT_EQ(versionLabel({ u"1.2.0"_s, QString() }), u"1.2.0"_s);
}

TEST(FeedbackUriTest, SubjectAndBodyAreEncodedComponents)
{
    const QString uri = feedbackUri(u"1.2.0 (7)"_s);
    // Spaces in the subject must be encoded as %20, not "+".
    EXPECT_TRUE(uri.startsWith(u"mailto:"_s + supportEmail()
                               + u"?subject=Mirl%20Chords%20feedback&body="_s))
        << uri.toStdString();
    // Read back as a mail program would: exactly the two fields, with the texts as written.
    const QUrl url = QUrl::fromEncoded(uri.toUtf8(), QUrl::StrictMode);
    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(url.scheme(), u"mailto"_s);
    EXPECT_EQ(url.path(), supportEmail());
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItems().size(), 2);
    EXPECT_EQ(query.queryItemValue(u"subject"_s, QUrl::FullyDecoded), u"Mirl Chords feedback"_s);
    // The body starts with two empty lines for the user's text, then a dash line, the app name,
    // the version label, a middle dot and the platform's product type and version.
    EXPECT_EQ(query.queryItemValue(u"body"_s, QUrl::FullyDecoded),
              u"\n\n\u2014\nMirl Chords 1.2.0 (7) \u00b7 "_s + QSysInfo::productType() + u' '
                  + QSysInfo::productVersion());
    // A label holding the query's own separators cannot add a field.
    EXPECT_EQ(
        QUrlQuery(QUrl::fromEncoded(feedbackUri(u"1&cc=x@y.z?"_s).toUtf8())).queryItems().size(),
        2);
}

class AboutScreenTest : public test::SettingsTestFixture
{
protected:
    void SetUp() override
    {
        SettingsTestFixture::SetUp();
        // The bare QWidget is the navigator's bottom screen. With the about screen pushed, the
        // depth is 2, and opening a licence text brings it to 4.
        navigator = new Navigator(new QWidget(), &window);
        navigator->resize(window.size());
        navigator->show();
        about = new AboutScreen({ u"1.2.0"_s, u"7"_s }, state.licenses);
        navigator->push(about);
    }

    void click(const QString &entry)
    {
        // Finds the EntryRow by its object name and clicks it.
        QTest::mouseClick(test::child<EntryRow>(about, entry), Qt::LeftButton);
    }

    Navigator *navigator = nullptr;
    AboutScreen *about = nullptr;
    QList<QUrl> launched;
    // This is the launcher's reply. False simulates a URL that nothing could open.
    bool answer = true;
    // Records every URL the screen asks to open, so tests can compare targets without opening
    // anything.
    ScopedUrlLauncher launcher { [this](const QUrl &url) {
        launched.append(url);
        return answer;
    } };
};

TEST_F(AboutScreenTest, ShowsTheVersionLabelAndOpensEachLink)
{
    EXPECT_EQ(test::child<QLabel>(about, u"versionLabel"_s)->text(), u"Version 1.2.0 (7)"_s);
    EXPECT_FALSE(test::child<QLabel>(about, u"appIcon"_s)->pixmap().isNull());

    click(u"websiteEntry"_s);
    click(u"privacyEntry"_s);
    click(u"termsEntry"_s);
    click(u"feedbackEntry"_s);
    ASSERT_EQ(launched.size(), 4);
    EXPECT_EQ(launched.at(0), websiteUrl());
    // The privacy and terms pages are the website path plus a suffix.
    EXPECT_EQ(launched.at(1).path(), websiteUrl().path() + u"/privacy"_s);
    EXPECT_EQ(launched.at(2).path(), websiteUrl().path() + u"/terms"_s);
    EXPECT_EQ(launched.at(3).toEncoded(), feedbackUri(u"1.2.0 (7)"_s).toUtf8());
    // Opening all links successfully leaves no message.
    EXPECT_EQ(message(), QString());
}

TEST_F(AboutScreenTest, ALinkNothingOpensIsReportedWithItsAddress)
{
    answer = false;
    click(u"termsEntry"_s);
    // A failed open reports the full page address.
    EXPECT_EQ(message(), u"Could not open "_s + websitePage(u"/terms"_s).toString());
}

TEST_F(AboutScreenTest, WithoutAMailProgramThePersistentMessageCopiesTheAddress)
{
    answer = false;
    QApplication::clipboard()->clear();
    click(u"feedbackEntry"_s);
    // For the mail link, failure gives a message naming the support address, with a Copy action.
    EXPECT_EQ(message(), u"No email app found. Write to "_s + supportEmail());
    TransientMessage *shown = TransientMessage::of(&window);
    auto *copy = test::child<QPushButton>(shown, u"transientMessageAction"_s);
    EXPECT_EQ(copy->text(), u"Copy"_s);
    QTest::mouseClick(copy, Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), supportEmail());
    // Pressing Copy puts the address on the clipboard and closes the message.
    EXPECT_FALSE(shown->isShowing());
}

TEST_F(AboutScreenTest, LicencePageListsEveryComponentWithItsText)
{
    // Registers the font licences, which appear after the others, as the check on the last name
    // shows.
    registerFontLicenses(state.licenses);
    click(u"licensesEntry"_s);
    auto *licenses = qobject_cast<LicensesScreen *>(navigator->top());
    ASSERT_NE(licenses, nullptr);
    EXPECT_EQ(test::child<QLabel>(licenses, u"versionLabel"_s)->text(), u"1.2.0 (7)"_s);

    QStringList names;
    for (const LicensedComponent &component : licenses->components()) {
        if (component.name == u"Qt"_s) {
            EXPECT_TRUE(component.loadText().contains(u"GNU LESSER GENERAL PUBLIC LICENSE"_s));
        }
        names << component.name;
        // Every component must load a real licence text longer than 500 characters.
        EXPECT_GT(component.loadText().size(), 500) << component.name.toStdString();
    }
    for (const QString &expected : { u"Qt"_s, u"SQLite"_s, u"libzip"_s, u"nlohmann-json"_s,
                                     u"Material Design icons (icon font)"_s }) {
        EXPECT_TRUE(names.contains(expected)) << expected.toStdString();
    }
    EXPECT_TRUE(names.last().contains(u"Noto Sans"_s)) << names.last().toStdString();

    // Choosing a component shows its text; back returns to the list.
    auto *list = test::child<QListView>(licenses, u"licenseList"_s);
    list->setFocus();
    // Row 1 is expected to be the SQLite entry, since its page must mention sqlite.
    list->setCurrentIndex(list->model()->index(1, 0));
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_NE(navigator->top(), licenses);
    EXPECT_TRUE(test::child<QPlainTextEdit>(navigator->top(), u"licenseText"_s)
                    ->toPlainText()
                    .contains(u"sqlite"_s, Qt::CaseInsensitive));
    QTest::mouseClick(test::child<QWidget>(navigator->top(), u"backButton"_s), Qt::LeftButton);
    EXPECT_EQ(navigator->top(), licenses);
}

TEST_F(AboutScreenTest, EscapeLeavesTheLicenceTextTheLicencesAndTheAboutScreen)
{
    click(u"licensesEntry"_s);
    auto *list = test::child<QListView>(navigator->top(), u"licenseList"_s);
    list->setFocus();
    list->setCurrentIndex(list->model()->index(0, 0));
    QTest::keyClick(list, Qt::Key_Return);
    // Depth 4 is the root, the about screen, the licence list and the licence text.
    ASSERT_EQ(navigator->depth(), 4);
    for (int depth = 3; depth >= 1; --depth) {
        // Each Escape pops one screen until only the root remains.
        QTest::keyClick(navigator->top(), Qt::Key_Escape);
        EXPECT_EQ(navigator->depth(), depth);
    }
}

} // namespace
} // namespace mirl
