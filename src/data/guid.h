#pragma once

#include <QString>

namespace mirl {

// A fresh identifier for a song or playlist: 16 bytes from the platform's cryptographically
// secure generator as 32 lower-case hexadecimal digits, the shape SQLite's
// lower(hex(randomblob(16))) gives.
QString newGuid();

} // namespace mirl
