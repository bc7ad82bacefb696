#pragma once

#include "ui/settings/package_info.h"

#include <QUrl>
#include <QWidget>

namespace mirl {

class LicenseRegistry;

// The about page: the icon, the name and version, the contact and legal links and the
// copyright line. Links open through the desktop (launchUrl); when nothing takes one the page
// says so.
class AboutScreen : public QWidget
{
    Q_OBJECT

public:
    AboutScreen(const PackageInfo &info, const LicenseRegistry &licenses,
                QWidget *parent = nullptr);

    void openLink(const QUrl &url);
    void openEmail();
    void openLicenses();

private:
    PackageInfo m_info;
    const LicenseRegistry &m_licenses;
};

// Pushes a page onto the route stack `context` lives in; without one it opens as a window of
// its own over the window of `context`.
void pushPage(QWidget *context, QWidget *page);

} // namespace mirl
