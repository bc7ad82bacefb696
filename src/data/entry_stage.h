#pragma once

// How one song is played in one set list: the band's own transposition and capo for it, and a
// short note ("start with the chorus"). None keeps the song's own value; the song itself is
// never changed by them.

#include <QString>

#include <optional>

namespace mirl {

struct EntryStage
{
    static constexpr int minTranspose = -11;
    static constexpr int maxTranspose = 11;
    static constexpr int minCapo = 0;
    static constexpr int maxCapo = 11;

    std::optional<int> transpose;
    std::optional<int> capo;
    std::optional<QString> note;

    bool isEmpty() const { return !transpose && !capo && !note; }
    // Values clamped to what a reader can set, and a blank note as none.
    EntryStage normalized() const;
    // The note's first line, trimmed; empty without a note.
    QString noteFirstLine() const;

    friend bool operator==(const EntryStage &, const EntryStage &) = default;
};

// The key the set list plays a song in, from the song's written key: "G → A" when the stage
// moves it, "+2" when it moves a song without a known key; empty when it does not move it.
QString playedKeyText(const std::optional<QString> &songKey, const EntryStage &stage);
// What a set-list row says of the stage: the played key and "capo 2" (or "no capo" when the
// set list takes the song's capo off), joined by " · ".
QString stageSummary(const std::optional<QString> &songKey, const EntryStage &stage);

} // namespace mirl
