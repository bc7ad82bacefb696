/*
 * Derives chord shifts from a sheet's capo and the reader's settings.
 */
#include "domain/reading_shift.h"

#include "domain/song.h"

namespace mirl {

int sheetCapo(const Song &song)
{
    const int capo = song.capo().value_or(0);
    return capo >= 1 && capo <= 11 ? capo : 0;
}

ReadingShift readingShift(int sheetCapo, int transpose, int capo)
{
    // Sheet capo 2, transpose 1, capo 3: shapes 0, sounding 3.
    return ReadingShift { transpose + sheetCapo - capo, transpose + sheetCapo };
}

} // namespace mirl
