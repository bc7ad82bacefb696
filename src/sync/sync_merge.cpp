#include "sync/sync_merge.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace mirl::sync {

namespace {

bool isGuid(const QString &text)
{
    static const QRegularExpression pattern(u"^[0-9a-f]{32}$"_s);
    return pattern.match(text).hasMatch();
}

// The incoming record as this device's state, without its text (the library holds that).
SongRecord withoutText(SongRecord record)
{
    record.text.clear();
    return record;
}

void copyOfLocal(SongMerge &merge, const SongRecord &known)
{
    merge.copy = SongMerge::Copy::ofLocal;
    merge.copyHash = known.hash;
    merge.copyAuthor = known.author;
}

void copyOfIncoming(SongMerge &merge, const SongRecord &incoming)
{
    merge.copy = SongMerge::Copy::ofIncoming;
    merge.copyHash = incoming.hash;
    merge.copyAuthor = incoming.author;
}

SongMerge deletion(const SongRecord &incoming, const std::optional<SongRecord> &known, bool local)
{
    SongMerge merge;
    merge.effect = SongMerge::Effect::keep;
    if (!known) {
        merge.record = incoming;
        return merge;
    }
    if (local) {
        if (revives(*known, incoming)) {
            // Edited here after (or apart from) the text the other device deleted: the edit
            // stays, and the other device gets the song back from its record.
            merge.record = *known;
            merge.record.absorb(incoming, true);
            return merge;
        }
        if (!incoming.knowsText(known->hash))
            copyOfLocal(merge, *known);
        merge.effect = SongMerge::Effect::remove;
    } else if (known->deleted) {
        // Two deletions: the later one (or the winning branch) stands for both.
        const bool knownStands = incoming.knowsText(known->hash)
            ? false
            : known->knowsText(incoming.hash) || textWins(*known, incoming);
        if (knownStands) {
            merge.record = *known;
            merge.record.absorb(incoming, true);
            return merge;
        }
    }
    merge.record = withoutText(incoming);
    merge.record.fields = known->fields;
    merge.record.absorb(*known, !incoming.knowsText(known->hash));
    return merge;
}

SongMerge update(const SongRecord &incoming, const SongRecord &known)
{
    SongMerge merge;
    merge.effect = SongMerge::Effect::keep;
    merge.record = known;
    const auto take = [&](bool localLost) {
        SongRecord taken = withoutText(incoming);
        taken.fields = merge.record.fields;
        taken.absorb(merge.record, localLost);
        merge.record = taken;
        merge.effect = SongMerge::Effect::replaceText;
    };
    if (incoming.hash == known.hash || known.knowsText(incoming.hash)) {
        merge.record.absorb(incoming, false); // the same text, or one this device is past
    } else if (incoming.knowsText(known.hash)) {
        take(false); // made after this device's text: it is simply newer
    } else if (textWins(incoming, known)) {
        // Edited apart on two devices: one text stays the song, the other becomes a conflict
        // copy, decided alike on every device, never by clocks.
        copyOfLocal(merge, known);
        take(true);
    } else {
        copyOfIncoming(merge, incoming);
        merge.record.absorb(incoming, true);
    }
    merge.values = mergeFields(merge.record.fields, incoming.fields);
    if (merge.effect == SongMerge::Effect::replaceText)
        merge.values = valuesOf(merge.record.fields);
    return merge;
}

} // namespace

Values valuesOf(const Fields &fields)
{
    Values values;
    for (auto it = fields.begin(); it != fields.end(); ++it)
        values.insert(it.key(), it->value);
    return values;
}

Values mergeFields(Fields &fields, const Fields &incoming)
{
    Values taken;
    for (auto it = incoming.begin(); it != incoming.end(); ++it) {
        const auto known = fields.constFind(it.key());
        if (known == fields.cend() || it->winsOver(*known)) {
            fields.insert(it.key(), *it);
            taken.insert(it.key(), it->value);
        }
    }
    return taken;
}

bool textWins(const SongRecord &a, const SongRecord &b)
{
    return branchWins(a, b);
}

bool revives(const SongRecord &text, const SongRecord &deletion)
{
    if (deletion.knowsText(text.hash))
        return false;
    if (text.knowsText(deletion.hash))
        return true;
    return textWins(text, deletion);
}

SongMerge mergeSong(const SongRecord &incoming, const std::optional<SongRecord> &storedState,
                    const std::optional<QString> &local, const QString &ownName)
{
    if (!isGuid(incoming.guid) || incoming.hash.isEmpty())
        return {};
    std::optional<SongRecord> known = storedState;
    if (local && (!known || known->deleted)) {
        // A song this device holds but never sent (it came back by an import meanwhile): its
        // text counts as an edit of its own.
        SongRecord own = known.value_or(SongRecord::withGuid(incoming.guid));
        if (known)
            own.history = mergedHistory(known->history, { known->hash });
        own.deleted = false;
        own.hash = *local;
        own.author = ownName;
        known = own;
    }

    if (incoming.deleted)
        return deletion(incoming, known, local.has_value());
    if (local)
        return update(incoming, *known);

    SongMerge merge;
    if (known && known->deleted && !revives(incoming, *known)) {
        // Its small fields are still merged: whichever device brings it back, every device
        // must end with the same values.
        merge.effect = SongMerge::Effect::keep;
        if (!known->knowsText(incoming.hash))
            copyOfIncoming(merge, incoming);
        merge.record = *known;
        merge.record.absorb(incoming, true);
        mergeFields(merge.record.fields, incoming.fields);
        return merge;
    }
    merge.effect = SongMerge::Effect::create;
    merge.record = withoutText(incoming);
    if (known) {
        merge.record.fields = known->fields;
        mergeFields(merge.record.fields, incoming.fields);
        merge.record.absorb(*known, !incoming.knowsText(known->hash));
    }
    merge.values = valuesOf(merge.record.fields);
    return merge;
}

PlaylistMerge mergePlaylist(const PlaylistRecord &incoming,
                            const std::optional<PlaylistRecord> &storedState, bool local)
{
    if (!isGuid(incoming.guid))
        return {};
    std::optional<PlaylistRecord> known = storedState;
    if (local && (!known || known->deletedAt))
        known = PlaylistRecord::withGuid(incoming.guid);

    PlaylistMerge merge;
    merge.effect = PlaylistMerge::Effect::keep;
    merge.record = known.value_or(PlaylistRecord::withGuid(incoming.guid));
    mergeFields(merge.record.fields, incoming.fields);

    if (incoming.deletedAt) {
        // A change made here after the deletion keeps the playlist.
        if (local && merge.record.lastFieldStamp() > *incoming.deletedAt)
            return merge;
        if (local)
            merge.effect = PlaylistMerge::Effect::remove;
        merge.record.deletedAt = std::max(merge.record.deletedAt.value_or(0), *incoming.deletedAt);
        return merge;
    }
    if (merge.record.deletedAt && *merge.record.deletedAt >= merge.record.lastFieldStamp())
        return merge; // deleted after this change
    merge.record.deletedAt.reset();
    merge.effect = PlaylistMerge::Effect::write;
    return merge;
}

} // namespace mirl::sync
