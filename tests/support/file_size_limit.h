#pragma once

#include <cstdint>

namespace mirl::test {

// While it lives, no file of this process can grow past `bytes`: writes beyond that fail as
// they would on a full disk. The previous limit comes back when it goes. Only where the
// system has such a limit (`isSupported`); elsewhere it changes nothing.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(std::uint64_t bytes);
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    ~FileSizeLimit();

    static bool isSupported();

private:
    bool m_active = false;
    std::uint64_t m_savedLimit = 0;
    void (*m_savedHandler)(int) = nullptr;
};

} // namespace mirl::test
