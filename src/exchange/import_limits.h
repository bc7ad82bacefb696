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
// Sources stored in one database transaction. Each commit waits for the disk several times,
// so larger batches import faster (10,000 files: 3.45 s with 100, 2.8 s with 500); the import
// service also closes a batch after 200 ms, so results still arrive steadily.
inline constexpr int batchSize = 500;

} // namespace mirl::import_limits
