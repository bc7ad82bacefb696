/*
 * Builds the licence list page and the page that shows one licence text. The list joins the fixed
 * bundled components with those of the LicenseRegistry. Each text is a loader function, called
 * only when its component is opened. Both pages use pageBar for a back button and an Escape
 * shortcut. These pop the page from its navigator, or close it when the page is a window of its
 * own.
 */
#include "ui/settings/licenses_screen.h"

#include "state/license_registry.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/screen_shortcuts.h"
#include "ui/settings/about_screen.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/app_bar.h"
#include "ui/widgets/app_icon.h"
#include "ui/widgets/icon_button.h"

#include <QFile>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// The copyright files of the component, one after another.
std::function<QString()> resourceText(QStringList files)
{
    // Files that cannot be opened are skipped without notice. The texts that load are joined by a
    // blank line, so two files give "A\n\nB", and none gives an empty string.
    return [files] {
        QStringList texts;
        for (const QString &file : files) {
            QFile resource(u":/mirl/licences/"_s + file);
            if (resource.open(QIODevice::ReadOnly))
                texts.append(QString::fromUtf8(resource.readAll()));
        }
        return texts.join(u"\n\n"_s);
    };
}

AppBar *pageBar(const QString &title, QWidget *page)
{
    auto *bar = new AppBar(title, page);
    auto *back = new IconButton(u"arrow_back"_s, bar);
    back->setObjectName(u"backButton"_s);
    // The page is popped only when it is the top of its navigator. Otherwise it is closed, which
    // is the case when pushPage opened it as a separate window. The back button and Escape share
    // this lambda.
    const auto leave = [page] {
        if (Navigator *navigator = Navigator::of(page); navigator && navigator->top() == page)
            navigator->pop();
        else
            page->close();
    };
    QObject::connect(back, &IconButton::clicked, page, leave);
    back->setToolTip(withShortcut(u"Back"_s, u"Esc"_s));
    new ScreenShortcuts(page, { { KeyActivator::single(Qt::Key_Escape), leave } });
    bar->setLeading(back);
    return bar;
}

QWidget *makePage(QWidget *page, const QString &objectName)
{
    page->setObjectName(objectName);
    page->setProperty(roles::property, QString::fromLatin1(roles::page));
    // The role property selects the page style. WA_StyledBackground makes a plain QWidget paint
    // the stylesheet background.
    page->setAttribute(Qt::WA_StyledBackground);
    return page;
}

} // namespace

QList<LicensedComponent> bundledLicenses()
{
    return {
        // Qt is used under the LGPL version 3, which builds on the GPL version 3.
        { u"Qt"_s,
          resourceText({ u"qt.txt"_s, u"qt-svg.txt"_s, u"lgpl-3.txt"_s, u"gpl-3.txt"_s }) },
        { u"SQLite"_s, resourceText({ u"sqlite.txt"_s }) },
        { u"libzip"_s, resourceText({ u"libzip.txt"_s }) },
        { u"zlib"_s, resourceText({ u"zlib.txt"_s }) },
        { u"nlohmann-json"_s, resourceText({ u"nlohmann-json.txt"_s }) },
        { u"Material Design icons (icon font)"_s,
          resourceText({ u"material-icons.txt"_s, u"apache-2.0.txt"_s }) },
    };
}

QList<LicensedComponent> allLicenses(const LicenseRegistry &registry)
{
    QList<LicensedComponent> components = bundledLicenses();
    // Registered components follow the bundled ones, named by their packages joined with ", ":
    // ["a", "b"] becomes "a, b".
    for (const LicenseEntry &entry : registry.entries())
        components.append({ entry.packages.join(u", "_s), entry.loadText });
    return components;
}

LicensesScreen::LicensesScreen(const PackageInfo &info, const LicenseRegistry &registry,
                               QWidget *parent)
    : QWidget(parent), m_components(allLicenses(registry)), m_list(new QListView(this))
{
    makePage(this, u"licensesScreen"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pageBar(u"Licenses"_s, this));

    auto *header = new QVBoxLayout();
    header->setContentsMargins(16, 20, 16, 12);
    header->setSpacing(4);
    auto *icon = new QLabel(this);
    icon->setObjectName(u"appIcon"_s);
    icon->setPixmap(applicationIconPixmap(64, devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    icon->setContentsMargins(0, 8, 0, 8);
    header->addWidget(icon);
    auto *name = new QLabel(u"Mirl Chords"_s, this);
    name->setFont(textFont(18, 700));
    name->setAlignment(Qt::AlignCenter);
    header->addWidget(name);
    auto *version = new QLabel(versionLabel(info), this);
    version->setObjectName(u"versionLabel"_s);
    version->setFont(textFont(13));
    version->setProperty(roles::property, QString::fromLatin1(roles::emptyStateText));
    version->setAlignment(Qt::AlignCenter);
    header->addWidget(version);
    layout->addLayout(header);

    auto *model = new QStandardItemModel(this);
    // Rows are appended in the order of m_components, so a row number is directly the index that
    // openComponent takes.
    for (const LicensedComponent &component : m_components) {
        auto *item = new QStandardItem(component.name);
        item->setEditable(false);
        model->appendRow(item);
    }
    m_list->setObjectName(u"licenseList"_s);
    m_list->setModel(model);
    m_list->setFont(textFont(15));
    m_list->setSpacing(6);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setCursor(Qt::PointingHandCursor);
    connect(m_list, &QListView::activated, this,
            [this](const QModelIndex &index) { openComponent(index.row()); });
    // Enter activates an item everywhere, a single click only where the style says so.
    if (!m_list->style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, nullptr,
                                    m_list)) {
        connect(m_list, &QListView::clicked, this,
                [this](const QModelIndex &index) { openComponent(index.row()); });
    }
    auto *listArea = new QVBoxLayout();
    listArea->setContentsMargins(12, 0, 12, 8);
    listArea->addWidget(m_list);
    layout->addLayout(listArea, 1);
}

void LicensesScreen::openComponent(int index)
{
    // An index outside the list is ignored.
    if (index < 0 || index >= m_components.size())
        return;
    const LicensedComponent &component = m_components.at(index);
    // The licence text is loaded now, on the calling thread, when the component is opened. A
    // component with no loader shows an empty page.
    pushPage(this,
             new LicenseTextScreen(component.name,
                                   component.loadText ? component.loadText() : QString()));
}

LicenseTextScreen::LicenseTextScreen(const QString &name, const QString &text, QWidget *parent)
    : QWidget(parent)
{
    makePage(this, u"licenseTextScreen"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pageBar(name, this));
    auto *body = new QPlainTextEdit(this);
    body->setObjectName(u"licenseText"_s);
    body->setReadOnly(true);
    body->setFont(monoFont(12));
    body->setPlainText(text);
    body->setFrameShape(QFrame::NoFrame);
    body->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(body, 1);
}

} // namespace mirl
