#pragma once

#include <QString>

#include <cstdint>

namespace mirl::test {

// A real file system of `bytes` (a tmpfs) mounted on a fresh folder while it lives, so that a
// write beyond its size fails as on a full disk, with "No space left on device". Mounting needs
// the right to mount (root on Linux); without it `isMounted` is false and tests skip.
class SmallDisk
{
public:
    explicit SmallDisk(std::uint64_t bytes);
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;
    ~SmallDisk();

    bool isMounted() const noexcept { return m_mounted; }
    // The folder the file system is mounted on.
    const QString &path() const noexcept { return m_path; }
    QString filePath(const QString &name) const;

private:
    QString m_path;
    bool m_mounted = false;
};

} // namespace mirl::test
