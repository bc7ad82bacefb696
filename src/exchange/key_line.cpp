#include "exchange/key_line.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace mirl {

QString shiftKey(const QString &key, int semitones, Accidental spelling)
{
    if (key.isEmpty() || semitones == 0)
        return key;
    const std::optional<Chord> chord = Chord::tryParse(key);
    if (!chord)
        return key;
    return chord->transpose(semitones).render(spelling);
}

QString keyLine(const std::optional<QString> &key, int transpose, int capo, Accidental spelling)
{
    const QString written = key.value_or(QString()).trimmed();
    const QString shown = shiftKey(written, transpose - capo, spelling);
    const QString sounding = shiftKey(written, transpose, spelling);

    QStringList parts;
    if (!shown.isEmpty())
        parts << u"Key "_s + shown;
    if (capo > 0) {
        parts << u"Capo "_s + QString::number(capo);
        if (!sounding.isEmpty() && sounding != shown)
            parts << u"sounds in "_s + sounding;
    }
    return parts.join(u" · "_s);
}

} // namespace mirl
