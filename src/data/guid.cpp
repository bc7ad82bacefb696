/*
 * Builds a 32-digit lower-case hexadecimal identifier from 16 bytes of the system generator.
 */
#include "data/guid.h"

#include <QRandomGenerator>

namespace mirl {

QString newGuid()
{
    constexpr char16_t digits[] = u"0123456789abcdef";
    QRandomGenerator *secure = QRandomGenerator::system();
    QString guid;
    guid.reserve(32);
    for (int i = 0; i < 16; ++i) {
        const quint32 byte = secure->bounded(256u);
        // Each byte gives two digits, high half first, so 171 writes "ab".
        guid.append(QChar(digits[byte >> 4]));
        guid.append(QChar(digits[byte & 0xF]));
    }
    return guid;
}

} // namespace mirl
