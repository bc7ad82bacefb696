#pragma once

#include "data/app_database.h"
#include "data/playlists_repository.h"
#include "data/songs_repository.h"
#include "exchange/export_service.h"
#include "exchange/import_service.h"
#include "exchange/pdf_service.h"
#include "exchange/share_service.h"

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
          importer(libraryDatabase, songs),
          exporter(songs, playlists),
          sharer(exporter),
          pdf(songs)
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
        else if constexpr (std::is_same_v<Service, ImportService>)
            return importer;
        else if constexpr (std::is_same_v<Service, ExportService>)
            return exporter;
        else if constexpr (std::is_same_v<Service, ShareService>)
            return sharer;
        else {
            static_assert(std::is_same_v<Service, PdfService>, "not a library service");
            return pdf;
        }
    }

    AppDatabase &database;
    SongsRepository songs;
    PlaylistsRepository playlists;
    ImportService importer;
    ExportService exporter;
    ShareService sharer;
    PdfService pdf;
};

} // namespace mirl
