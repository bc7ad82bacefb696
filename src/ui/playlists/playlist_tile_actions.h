#pragma once

#include "data/records.h"

class QWidget;

namespace mirl {

class AppState;

// The tile menu's dialogs. Each waits with `screen` as its context, so nothing runs after the
// screen is gone; a store that fails shows its error as a transient message and the lists
// query again, so they show what the library really holds.

// "Rename playlist": stores a new, non-empty name that differs from the current one.
void renamePlaylist(QWidget *screen, AppState &state, const Playlist &playlist);
// "Playlist colour": stores a colour that differs from the current one.
void recolorPlaylist(QWidget *screen, AppState &state, const Playlist &playlist);
// "Playlist tags": reads all tag names first, then stores the tags the dialog answers.
void editTagsOfPlaylist(QWidget *screen, AppState &state, const Playlist &playlist,
                        const QStringList &currentTags);

} // namespace mirl
