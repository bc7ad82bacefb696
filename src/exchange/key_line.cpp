#include "exchange/key_line.h"

#include "domain/chord_spelling.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace mirl {

QString shiftKey(const QString &key, int semitones, Accidental spelling)
{
    if (key.isEmpty() || semitones % 12 == 0)
        return key;
    const std::optional<Chord> chord = Chord::tryParse(key);
    if (!chord)
        return key;
    return chord->transpose(semitones).render(spelling);
}

namespace {

// A sounding key is named as musicians name that key (Eb major, not D# major); the reader's
// spelling decides only where the key signature does not.
Accidental soundingSpelling(const QString &written, int semitones, Accidental spelling)
{
    const std::optional<Chord> chord = Chord::tryParse(written);
    if (!chord)
        return spelling;
    return keySignatureSpelling(chord->transpose(semitones)).value_or(spelling);
}

} // namespace

QString keyLine(const std::optional<QString> &key, ReadingShift shift, int capo,
                Accidental spelling)
{
    const QString written = key.value_or(QString()).trimmed();
    const QString shown = shiftKey(written, shift.shapes, spelling);
    const QString sounding
        = shiftKey(written, shift.sounding, soundingSpelling(written, shift.sounding, spelling));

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
