#pragma once

#include "domain/song.h"

#include <QString>

namespace mirl {

// Writes a parsed song as ChordPro text: header directives, tags, the kept
// directives, then each section as a bracketed label and its lines. Chords are written with
// sharps and canonical qualities; every line ends with LF.
class ChordProWriter
{
public:
    static QString write(const Song &song);

    // `_commentKeys`: the directive name of each comment style, the inverse of the parser's
    // table (plain → comment, italic → comment_italic, box → comment_box).
    static QString commentKey(CommentStyle style);
};

} // namespace mirl
