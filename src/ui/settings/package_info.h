#pragma once

#include <QString>
#include <QUrl>

namespace mirl {

// The application package: its version and build number, set by the build.
struct PackageInfo
{
    QString version;
    QString buildNumber;

    static PackageInfo current();
};

// "1.2.0 (7)", or "1.2.0" when the build number is empty.
QString versionLabel(const PackageInfo &info);

// The project's web site and support address, settings of the build.
QUrl websiteUrl();
// The web site's page at `path` ("/privacy").
QUrl websitePage(const QString &path);
QString supportEmail();

// The feedback mail: "mailto:", the support address, then the subject "Mirl Chords feedback"
// and a body ending in the version label and the operating system, each percent-encoded as one
// URI component, so no character of them can add or change a field of the address.
QString feedbackUri(const QString &versionLabel);

} // namespace mirl
