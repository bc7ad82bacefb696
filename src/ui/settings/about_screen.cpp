#include "ui/settings/about_screen.h"

#include "ui/navigation/navigator.h"
#include "ui/navigation/screen_shortcuts.h"
#include "ui/platform/url_launcher.h"
#include "ui/settings/licenses_screen.h"
#include "ui/settings/settings_rows.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/app_bar.h"
#include "ui/widgets/app_icon.h"
#include "ui/widgets/icon_button.h"
#include "ui/widgets/page_parts.h"
#include "ui/widgets/transient_message.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

QLabel *mutedLabel(const QString &text, int size, QWidget *parent)
{
    QLabel *label = centredText(QString(), parent, size);
    label->setText(text);
    return label;
}

} // namespace

void pushPage(QWidget *context, QWidget *page)
{
    if (Navigator *navigator = Navigator::of(context)) {
        navigator->push(page);
        return;
    }
    // With no navigator, the page becomes its own 480 × 640 window over the context's window and
    // is deleted when closed.
    page->setParent(context->window(), Qt::Window);
    page->setAttribute(Qt::WA_DeleteOnClose);
    page->resize(480, 640);
    page->show();
}

AboutScreen::AboutScreen(const PackageInfo &info, const LicenseRegistry &licenses, QWidget *parent)
    : QWidget(parent), m_info(info), m_licenses(licenses)
{
    setObjectName(u"aboutScreen"_s);
    QVBoxLayout *layout = pageColumn(this);

    auto *bar = new AppBar(u"About"_s, this);
    auto *back = new IconButton(u"arrow_back"_s, bar);
    back->setObjectName(u"backButton"_s);
    // Pops only when this screen is the navigator's top. Otherwise it closes the widget, which
    // covers the About page shown as a separate window.
    const auto leave = [this] {
        if (Navigator *navigator = Navigator::of(this); navigator && navigator->top() == this)
            navigator->pop();
        else
            close();
    };
    connect(back, &IconButton::clicked, this, leave);
    back->setToolTip(withShortcut(u"Back"_s, u"Esc"_s));
    // Escape runs the same leave step as the back button.
    new ScreenShortcuts(this, { { KeyActivator::single(Qt::Key_Escape), leave } });
    bar->setLeading(back);
    layout->addWidget(bar);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The transparent viewport lets the panel's own colour show through.
    scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget(scroll);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 28, 0, 24);
    column->setSpacing(0);

    auto *icon = new QLabel(content);
    icon->setObjectName(u"appIcon"_s);
    icon->setPixmap(applicationIconPixmap(96, devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    column->addSpacing(12);

    auto *name = new QLabel(u"Mirl Chords"_s, content);
    name->setObjectName(u"appName"_s);
    name->setFont(textFont(22, 700));
    name->setAlignment(Qt::AlignCenter);
    column->addWidget(name);
    column->addSpacing(4);

    auto *version = mutedLabel(u"Version "_s + versionLabel(info), 14, content);
    version->setObjectName(u"versionLabel"_s);
    column->addWidget(version);

    // Each row's click is connected with this screen as context; the lambda reaches `content` and
    // `column` by reference while the constructor runs.
    const auto addRow = [&](const QString &iconName, const QString &title, const QString &subtitle,
                            const QString &objectName, auto onClick) {
        auto *row = new EntryRow(iconName, title, subtitle, content);
        row->setObjectName(objectName);
        connect(row, &EntryRow::clicked, this, onClick);
        column->addWidget(row);
    };
    column->addSpacing(8);
    column->addWidget(new SectionHeading(u"Contact"_s, content));
    addRow(u"mail"_s, u"Send feedback"_s, supportEmail(), u"feedbackEntry"_s,
           [this] { openEmail(); });
    addRow(u"language"_s, u"Website"_s, websiteUrl().host(), u"websiteEntry"_s,
           [this] { openLink(websiteUrl()); });
    column->addWidget(new SectionHeading(u"Legal"_s, content));
    addRow(u"privacy_tip"_s, u"Privacy policy"_s, u"Your library stays on your device"_s,
           u"privacyEntry"_s, [this] { openLink(websitePage(u"/privacy"_s)); });
    addRow(u"gavel"_s, u"Terms of use"_s, u"The rules for using Mirl Chords"_s, u"termsEntry"_s,
           [this] { openLink(websitePage(u"/terms"_s)); });
    addRow(u"description"_s, u"Open-source licenses"_s,
           u"The libraries Mirl Chords is built with"_s, u"licensesEntry"_s,
           [this] { openLicenses(); });

    column->addStretch(1);
    column->addSpacing(24);
    auto *copyright = mutedLabel(u"© 2026 The Mirl Chords authors"_s, 12, content);
    copyright->setObjectName(u"copyrightLine"_s);
    column->addWidget(copyright);

    scroll->setWidget(content);
    // setWidget fills the content with the window colour; the panel's own shows through.
    content->setAutoFillBackground(false);
    layout->addWidget(scroll, 1);
}

void AboutScreen::openLink(const QUrl &url)
{
    if (!launchUrl(url))
        TransientMessage::showMessage(this, u"Could not open "_s + url.toString());
}

void AboutScreen::openEmail()
{
    // The feedback address carries the version label; `fromEncoded` reads the string as already
    // URL-encoded.
    const QUrl mail = QUrl::fromEncoded(feedbackUri(versionLabel(m_info)).toUtf8());
    if (launchUrl(mail))
        return;
    const QString address = supportEmail();
    // The fallback message stays up with a Copy action that puts the address, held by value, on
    // the clipboard.
    TransientMessage::showPersistentMessage(
        this, u"No email app found. Write to "_s + address,
        { u"Copy"_s, [address] { QApplication::clipboard()->setText(address); } });
}

void AboutScreen::openLicenses()
{
    // The licences screen is made without a parent; `pushPage` hands it to the navigator or makes
    // it a window.
    pushPage(this, new LicensesScreen(m_info, m_licenses));
}

} // namespace mirl
