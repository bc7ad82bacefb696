/*
 * Turns the build's constants into the package info, the version label, the web site addresses and
 * the feedback mail address.
 */
#include "ui/settings/package_info.h"

#include "ui/settings/package_info_build.h"

#include <QSysInfo>

using namespace Qt::StringLiterals;

namespace mirl {

PackageInfo PackageInfo::current()
{
    return { QString::fromLatin1(build::version), QString::fromLatin1(build::buildNumber) };
}

QString versionLabel(const PackageInfo &info)
{
    if (info.buildNumber.isEmpty())
        return info.version;
    return info.version + u" ("_s + info.buildNumber + u')';
}

QUrl websiteUrl()
{
    return QUrl(QString::fromUtf8(build::websiteUrl));
}

QUrl websitePage(const QString &path)
{
    QUrl page = websiteUrl();
    QString base = page.path();
    // Trailing slashes are cut so the join has exactly one: a site path "/docs/" with "/privacy"
    // gives "/docs/privacy" and not "/docs//privacy".
    while (base.endsWith(u'/'))
        base.chop(1);
    page.setPath(base + path);
    return page;
}

QString supportEmail()
{
    return QString::fromUtf8(build::supportEmail);
}

QString feedbackUri(const QString &versionLabel)
{
    const QString body = u"\n\n\u2014\nMirl Chords "_s + versionLabel + u" \u00b7 "_s
        + QSysInfo::productType() + u' ' + QSysInfo::productVersion();
    // toPercentEncoding leaves only unreserved characters as they are. The "&", "=", "?" and line
    // breaks of the body become %xx escapes.
    const auto component
        = [](const QString &text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); };
    return u"mailto:"_s + supportEmail() + u"?subject="_s + component(u"Mirl Chords feedback"_s)
        + u"&body="_s + component(body);
}

} // namespace mirl
