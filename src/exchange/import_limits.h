#pragma once

#include <cstdint>

namespace mirl::import_limits {

// Outside files are untrusted: every size is capped before anything is read or unpacked.
inline constexpr std::int64_t maxFileBytes = 1'048'576;
inline constexpr std::int64_t maxArchiveBytes = 52'428'800;
inline constexpr std::int64_t maxArchiveEntryBytes = 1'048'576;
inline constexpr int maxArchiveEntries = 5'000;
inline constexpr std::int64_t maxArchiveDeclaredBytes = 104'857'600;
inline constexpr std::int64_t maxArchiveWrittenBytes = 104'857'600;
inline constexpr int maxArchiveEntryComponents = 8;
// Sources handled together: one platform call per batch for documents read through a
// channel, and one database transaction per batch.
inline constexpr int batchSize = 100;

} // namespace mirl::import_limits
