#pragma once

#include <QString>

namespace mirl {

// Packs everything under `folder` (files and sub-folders, not the folder itself) into a new
// ZIP archive at `archivePath`, with paths relative to `folder` and forward slashes, folder
// entries ending in "/", and each entry carrying its file's Unix mode and modification time.
// Entries are added in path order. Links are not followed. The archive is written under a
// temporary name and renamed into place; an empty folder gives a valid empty archive.
// Throws ExportError on failure.
void zipFolder(const QString &folder, const QString &archivePath);

} // namespace mirl
