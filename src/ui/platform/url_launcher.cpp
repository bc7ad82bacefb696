/*
 * launchUrl calls an override function when one is set and otherwise uses QDesktopServices.
 * ScopedUrlLauncher swaps its function in and restores the previous one on destruction, which
 * makes nested launchers unwind in order.
 */
#include "ui/platform/url_launcher.h"

#include <QDesktopServices>

#include <utility>

namespace mirl {

namespace {

std::function<bool(const QUrl &)> & override()
{
    // This function-local static stays empty until a ScopedUrlLauncher fills it.
    static std::function<bool(const QUrl &)> launch;
    return launch;
}

} // namespace

bool launchUrl(const QUrl &url)
{
    if (const auto &launch = override())
        return launch(url);
    return QDesktopServices::openUrl(url);
}

ScopedUrlLauncher::ScopedUrlLauncher(std::function<bool(const QUrl &)> launch)
    : m_previous(std::exchange(override(), std::move(launch)))
{ }

ScopedUrlLauncher::~ScopedUrlLauncher()
{
    override() = std::move(m_previous);
}

} // namespace mirl
