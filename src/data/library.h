#pragma once

#include "data/app_database.h"
#include "data/playlists_repository.h"
#include "data/songs_repository.h"

namespace mirl {

// What a closure on the library worker receives: the open library database and the
// repositories over it. It lives on the worker thread and is valid only during the call; a
// restore replaces it.
struct Library
{
    AppDatabase &database;
    SongsRepository songs { database };
    PlaylistsRepository playlists { database };
};

} // namespace mirl
