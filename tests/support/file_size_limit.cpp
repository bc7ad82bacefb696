#include "support/file_size_limit.h"

#include <QtGlobal>

#include <csignal>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace mirl::test {

#ifdef Q_OS_UNIX

FileSizeLimit::FileSizeLimit(std::uint64_t bytes)
{
    rlimit limit {};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return;
    m_savedLimit = limit.rlim_cur;
    // Past the limit the system sends a signal that ends the process; ignored, the write
    // fails with an error instead.
    m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = bytes;
    m_active = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    if (!m_active)
        std::signal(SIGXFSZ, m_savedHandler);
}

FileSizeLimit::~FileSizeLimit()
{
    if (!m_active)
        return;
    rlimit limit {};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = m_savedLimit;
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, m_savedHandler);
}

bool FileSizeLimit::isSupported()
{
    return true;
}

#else

FileSizeLimit::FileSizeLimit(std::uint64_t) { }
FileSizeLimit::~FileSizeLimit() = default;

bool FileSizeLimit::isSupported()
{
    return false;
}

#endif

} // namespace mirl::test
