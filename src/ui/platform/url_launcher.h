#pragma once

#include <QUrl>

#include <functional>

namespace mirl {

// Asks the desktop to open `url` (a web page, a mail address, a folder in the file manager).
// False when nothing takes it.
bool launchUrl(const QUrl &url);

// A test seam: while one lives, launchUrl hands every address to `launch` instead of the
// desktop. They nest; the newest wins. UI thread only, like launchUrl.
class ScopedUrlLauncher
{
public:
    explicit ScopedUrlLauncher(std::function<bool(const QUrl &)> launch);
    ~ScopedUrlLauncher();
    ScopedUrlLauncher(const ScopedUrlLauncher &) = delete;
    ScopedUrlLauncher &operator=(const ScopedUrlLauncher &) = delete;

private:
    std::function<bool(const QUrl &)> m_previous;
};

} // namespace mirl
