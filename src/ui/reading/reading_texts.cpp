/*
 * Turns reading values into the strings and fractions that the reading controls, the pace meter
 * and the overflow menu show.
 */
#include "ui/reading/reading_texts.h"

#include "exchange/key_line.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace mirl {

QString transposeText(int semitones)
{
    // Zero also gets a plus sign: 0 gives "+0", -3 gives "-3".
    return semitones >= 0 ? u"+"_s + QString::number(semitones) : QString::number(semitones);
}

QString formatPace(double seconds)
{
    const long whole = std::lround(seconds);
    if (whole < 60)
        return QString::number(whole) + u's';
    // Rounds first, so 89.6 becomes 90 and shows as "1:30", with the seconds padded to two digits.
    return QString::number(whole / 60) + u':' + u"%1"_s.arg(whole % 60, 2, 10, QChar(u'0'));
}

double paceFraction(double seconds)
{
    // A straight line with no clamping: 300 gives 0, 90 gives 1, and 30 gives about 1.29.
    return (300.0 - seconds) / 210.0;
}

QString makeOriginalTitle(const QString &key, int transpose, bool preferFlats)
{
    const QString moved
        = shiftKey(key.trimmed(), transpose, preferFlats ? Accidental::flat : Accidental::sharp);
    if (moved.isEmpty())
        return u"Make this the original key"_s;
    return u"Make "_s + moved + u" the original key"_s;
}

} // namespace mirl
