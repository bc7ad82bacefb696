#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace mirl {

// The extension of a file name, dot included and lower-cased: "Song.CHO" gives ".cho",
// "notes" and ".hidden" give "", "a." gives ".".
QString fileExtension(QStringView fileName);

// The file name without its extension: "Song.CHO" gives "Song", ".hidden" stays ".hidden".
QString baseNameWithoutExtension(QStringView fileName);

// The ChordPro extensions followed by the plain-text one.
const QStringList &acceptedExtensions();
const QStringList &chordProExtensions();
inline constexpr char16_t plainTextExtension[] = u".txt";

bool isAcceptedExtension(QStringView extension);
bool isChordProExtension(QStringView extension);

} // namespace mirl
