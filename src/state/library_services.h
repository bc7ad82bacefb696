#pragma once

#include "data/app_database.h"
#include "data/playlists_repository.h"
#include "data/songs_repository.h"
#include "exchange/import_service.h"

#include <type_traits>

namespace mirl {

// The repositories and services over one database, made on the worker thread for one closure.
// They hold nothing but references, so making them per call is cheap, and after a restore the
// next closure gets them over the new database.
struct LibraryServices
{
    explicit LibraryServices(AppDatabase &libraryDatabase)
        : database(libraryDatabase),
          songs(libraryDatabase),
          playlists(libraryDatabase),
          importer(libraryDatabase, songs)
    { }

    LibraryServices(const LibraryServices &) = delete;
    LibraryServices &operator=(const LibraryServices &) = delete;

    template<typename Service> Service &get()
    {
        if constexpr (std::is_same_v<Service, AppDatabase>)
            return database;
        else if constexpr (std::is_same_v<Service, SongsRepository>)
            return songs;
        else if constexpr (std::is_same_v<Service, PlaylistsRepository>)
            return playlists;
        else {
            static_assert(std::is_same_v<Service, ImportService>, "not a library service");
            return importer;
        }
    }

    AppDatabase &database;
    SongsRepository songs;
    PlaylistsRepository playlists;
    ImportService importer;
};

} // namespace mirl
