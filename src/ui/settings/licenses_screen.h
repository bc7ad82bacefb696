#pragma once

#include "ui/settings/package_info.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QListView;

namespace mirl {

class LicenseRegistry;

// One third-party component the application ships or links, with its licence text.
struct LicensedComponent
{
    QString name;
    std::function<QString()> loadText;
};

// The components built into the user interface library: Qt, SQLite, libzip, zlib,
// nlohmann-json and the icon font, each with the Debian copyright file it was built from.
QList<LicensedComponent> bundledLicenses();

// Everything the licence page lists: the bundled components, then what was registered at start
// (the Noto fonts).
QList<LicensedComponent> allLicenses(const LicenseRegistry &registry);

// The licence page: the application's icon, name and version, then every component; choosing
// one shows its licence text on a page of its own.
class LicensesScreen : public QWidget
{
    Q_OBJECT

public:
    LicensesScreen(const PackageInfo &info, const LicenseRegistry &registry,
                   QWidget *parent = nullptr);

    const QList<LicensedComponent> &components() const { return m_components; }
    void openComponent(int index);

private:
    QList<LicensedComponent> m_components;
    QListView *m_list;
};

// The licence text of one component.
class LicenseTextScreen : public QWidget
{
    Q_OBJECT

public:
    LicenseTextScreen(const QString &name, const QString &text, QWidget *parent = nullptr);
};

} // namespace mirl
