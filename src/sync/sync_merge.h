#pragma once

// The merge rules of sync as pure functions over values: given a record that arrived from
// another device, what this device knew of it (its sync state) and whether the library holds
// it, they say what to store, what to do to the library and which text becomes a conflict
// copy. Nothing here reads or writes anything; the engine carries the decision out.

#include "sync/library_state.h"
#include "sync/sync_records.h"

#include <optional>

namespace mirl::sync {

// Takes every field of `incoming` that wins over the one in `fields`; returns the ones taken.
Values mergeFields(Fields &fields, const Fields &incoming);
Values valuesOf(const Fields &fields);

// A deletion is decided like a text: it wins over the texts it was made from, loses to texts
// made after it, and against a text edited apart from it the branches decide. So the order in
// which a device meets an edit and a deletion does not change where it ends.
bool revives(const SongRecord &text, const SongRecord &deletion);

// Of two versions neither of which knows the other, whether `a` stays the song (decided alike
// on every device from the two records alone).
bool textWins(const SongRecord &a, const SongRecord &b);

struct SongMerge
{
    enum class Effect {
        ignore, // not a record this device can use: nothing is stored
        keep, // the library's song stays as it is (its small fields may change)
        create, // the song is added with the incoming text
        replaceText, // the song takes the incoming text
        remove, // the song is deleted
    };
    enum class Copy {
        none,
        ofIncoming, // the incoming text lost: it becomes a conflict copy
        ofLocal, // the library's text lost: it becomes a conflict copy
    };

    Effect effect = Effect::ignore;
    Copy copy = Copy::none;
    // The losing text's hash and author, which name its conflict copy.
    QString copyHash;
    QString copyAuthor;
    SongRecord record; // the sync state to store (its text left empty)
    // The small fields the library's song should have: every field after create and
    // replaceText (storing a text derives some of them again), else the ones that won.
    Values values;
};

// `local` is the hash of the library's text when the library holds the song. `ownName` names
// this device, the author of a text it holds but never sent.
SongMerge mergeSong(const SongRecord &incoming, const std::optional<SongRecord> &known,
                    const std::optional<QString> &local, const QString &ownName);

struct PlaylistMerge
{
    enum class Effect {
        ignore,
        keep, // stored only: the library's playlist (or its absence) stays
        remove, // the playlist is deleted
        write, // the playlist is made when missing and takes the record's values
    };
    Effect effect = Effect::ignore;
    PlaylistRecord record;
};

PlaylistMerge mergePlaylist(const PlaylistRecord &incoming,
                            const std::optional<PlaylistRecord> &known, bool local);

} // namespace mirl::sync
