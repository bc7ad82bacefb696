/*
 * Normalises a song's set-list stage and turns it into row text. normalized clamps transpose and
 * capo and drops blank notes. noteFirstLine gives the note's first line. stageSummary joins
 * playedKeyText's key label with the capo label.
 */
#include "data/entry_stage.h"

#include "domain/chord.h"
#include "domain/chord_spelling.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace mirl {

EntryStage EntryStage::normalized() const
{
    EntryStage result;
    // A transpose of 14 becomes 11 and a capo of -1 becomes 0; values that are unset stay unset.
    if (transpose)
        result.transpose = std::clamp(*transpose, minTranspose, maxTranspose);
    if (capo)
        result.capo = std::clamp(*capo, minCapo, maxCapo);
    if (note && !note->trimmed().isEmpty())
        result.note = note->trimmed();
    return result;
}

QString EntryStage::noteFirstLine() const
{
    if (!note)
        return {};
    const QString trimmed = note->trimmed();
    const qsizetype end = trimmed.indexOf(u'\n');
    // Trimming again removes spaces before the line break: "Chorus  \nthen" gives "Chorus".
    return (end < 0 ? trimmed : trimmed.left(end)).trimmed();
}

QString playedKeyText(const std::optional<QString> &songKey, const EntryStage &stage)
{
    const int semitones = stage.transpose.value_or(0);
    if (semitones == 0)
        return {};
    const std::optional<Chord> key = songKey ? Chord::tryParse(songKey->trimmed()) : std::nullopt;
    // Without a key that parses, only the signed shift shows: 2 gives "+2" and -3 gives "-3".
    if (!key)
        return semitones > 0 ? u"+"_s + QString::number(semitones) : QString::number(semitones);
    const Chord moved = key->transpose(semitones);
    // The new key's signature picks sharps or flats, else the written key's signature, else
    // sharps.
    const Accidental spelling = keySignatureSpelling(moved).value_or(
        keySignatureSpelling(*key).value_or(Accidental::sharp));
    return songKey->trimmed() + u" → "_s + moved.render(spelling);
}

QString stageSummary(const std::optional<QString> &songKey, const EntryStage &stage)
{
    QStringList parts;
    if (const QString key = playedKeyText(songKey, stage); !key.isEmpty())
        parts.append(key);
    if (stage.capo)
        parts.append(*stage.capo > 0 ? u"capo "_s + QString::number(*stage.capo) : u"no capo"_s);
    return parts.join(u" · "_s);
}

} // namespace mirl
