#pragma once

#include "domain/song.h"

#include <QString>
#include <QStringView>

namespace mirl {

// Reads the ChordPro dialect this application reads into a Song. Total: any text, however
// malformed, gives a song; nothing throws.
class ChordProParser
{
public:
    static Song parse(QStringView text);
    static Song parse(const QString &text) { return parse(QStringView(text)); }

    // The line reader (`_parseLine`): one lyric line with inline chords and annotations.
    static SongLine parseLine(QStringView line);
};

} // namespace mirl
