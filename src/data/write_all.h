#pragma once

#include <QByteArrayView>

class QIODevice;

namespace mirl {

// Writes every byte of `bytes` to `device`; false when that fails, with the reason in the
// device's errorString(). QFile reports a write cut short by a full disk only as a short
// count, without an error; writing the rest is what brings the system's own reason ("No
// space left on device").
bool writeAll(QIODevice &device, QByteArrayView bytes);

} // namespace mirl
