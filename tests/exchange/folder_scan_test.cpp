/*
 * Checks how walkFolder turns a directory tree into a FolderScan: which files become import
 * sources and in what order, which playlist.json manifests count, and how the root playlist name
 * is chosen. The helpers build manifest text and flatten a scan into "subdir|name" strings, so a
 * whole scan can be compared in one assertion. The last test covers folderDisplayName and
 * isContentUri, which derive a playlist name from a local path or a document-tree URI.
 */
#include "exchange/folder_scan.h"

#include "qt_test_printers.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

// Fills a manifest template in which only the format marker and the name vary; the version is
// always 1 and the tags are always empty.
QString manifestJson(const char *format, const char *name)
{
    return u"{\"format\": \"%1\", \"version\": 1, \"name\": \"%2\", \"tags\": []}"_s.arg(
        QString::fromUtf8(format), QString::fromUtf8(name));
}

// "subdir|name" for each source, in scan order.
QStringList describe(const FolderScan &scan)
{
    QStringList lines;
    // Root-level sources report no sub-folder, which this prints as "-".
    for (const ImportSourcePtr &source : scan.sources())
        lines.append(source->relativeSubdir().value_or(u"-"_s) + u'|' + source->displayName());
    return lines;
}

TEST(FolderScanTest, ListsAcceptedFilesSortedWithManifestsAndWithoutFollowingLinks)
{
    // The tree mixes accepted extensions in any letter case with files that must be left out: a
    // name without extension and a .pdf. It also holds three manifests, and only the root one has
    // the expected marker.
    test::TempDir dir;
    const QString root = dir.filePath(u"Gig"_s);
    // A second temporary folder outside the root, so that following the Outside link would wrongly
    // add secret.cho to the scan.
    test::TempDir outside;
    outside.write(u"secret.cho"_s, "{title: Secret}");

    dir.write(u"Gig/b.cho"_s, "{title: B}");
    dir.write(u"Gig/a.TXT"_s, "A");
    dir.write(u"Gig/notes"_s, "no extension");
    dir.write(u"Gig/scan.pdf"_s, "%PDF");
    dir.write(u"Gig/.hidden.pro"_s, "{title: Hidden}");
    dir.write(u"Gig/playlist.json"_s, manifestJson("mirl-chords-playlist", " Gig Night ").toUtf8());
    dir.write(u"Gig/Live/Acoustic/z.crd"_s, "{title: Z}");
    dir.write(u"Gig/Live/y.chordpro"_s, "{title: Y}");
    dir.write(u"Gig/Live/playlist.json"_s, manifestJson("other-app-playlist", "Live").toUtf8());
    dir.write(u"Gig/Broken/playlist.json"_s, "{not json");
    dir.write(u"Gig/Broken/Song.CHO"_s, "{title: Song}");
    // A link back to the root (a loop), a link to a file and one to a folder outside.
    ASSERT_TRUE(QFile::link(root, root + u"/Live/loop"_s));
    ASSERT_TRUE(QFile::link(root + u"/b.cho"_s, root + u"/link.cho"_s));
    ASSERT_TRUE(QFile::link(outside.path(), root + u"/Outside"_s));

    // A trailing slash is passed on purpose: the name must still come from "Gig" and not from an
    // empty last segment.
    const FolderScan scan = walkFolder(root + u'/');

    EXPECT_EQ(scan.name(), u"Gig"_s);
    // Keys are sub-folder + name, compared code unit by code unit: "." < "B" < "L" < "a".
    EXPECT_EQ(describe(scan),
              (QStringList { u"-|.hidden.pro"_s, u"Broken|Song.CHO"_s, u"Live/Acoustic|z.crd"_s,
                             u"Live|y.chordpro"_s, u"-|a.TXT"_s, u"-|b.cho"_s }));
    // True here because Live, Live/Acoustic and Broken hold accepted files.
    EXPECT_TRUE(scan.hasSubfolders());
    // Only the root manifest is kept, under an empty key. Live's manifest has another format
    // marker and Broken's is not JSON, yet Broken's Song.CHO is still listed.
    ASSERT_EQ(scan.manifests().size(), 1u);
    EXPECT_EQ(scan.manifests().begin()->first, QString());
    // The manifest name " Gig Night " comes back trimmed.
    EXPECT_EQ(scan.rootPlaylistName(), u"Gig Night"_s);
    // Index 5 is b.cho, last in the sorted list; its text shows that the source reads the real
    // file.
    EXPECT_EQ(scan.sources().at(5)->readAsString(), u"{title: B}"_s);
}

TEST(FolderScanTest, RootOnlyFolderAndMissingFolder)
{
    test::TempDir dir;
    dir.write(u"Solo/one.cho"_s, "{title: One}");
    // The marker is matched with exact case, so "Mirl-Chords-Playlist" is rejected and no manifest
    // is kept.
    dir.write(u"Solo/playlist.json"_s, manifestJson("Mirl-Chords-Playlist", "Wrong").toUtf8());

    const FolderScan scan = walkFolder(dir.filePath(u"Solo"_s));
    EXPECT_FALSE(scan.hasSubfolders());
    EXPECT_TRUE(scan.manifests().empty());
    // With no manifest, the root playlist takes the folder's own name.
    EXPECT_EQ(scan.rootPlaylistName(), u"Solo"_s);
    EXPECT_EQ(describe(scan), QStringList { u"-|one.cho"_s });

    // A folder that does not exist gives an empty scan named after the last path segment, not an
    // exception.
    const FolderScan missing = walkFolder(dir.filePath(u"Nowhere"_s));
    EXPECT_EQ(missing.name(), u"Nowhere"_s);
    EXPECT_TRUE(missing.sources().isEmpty());
    EXPECT_FALSE(missing.hasSubfolders());

    // Document trees of another platform cannot be read here: an error, not an empty scan.
    EXPECT_THROW(walkFolder(u"content://com.example.documents/tree/primary%3AMusic"_s),
                 ImportSourceError);
}

TEST(FolderScanTest, DisplayNames)
{
    // Pairs of input and expected name. Local paths are normalised: trailing slash, "." and ".."
    // are resolved and spaces trimmed, and "/" or an empty path falls back to "Imported". For
    // content URIs the id after "/tree/" is percent-decoded and its last part after ":" or "/" is
    // used, so "primary%3AMusic%2FChords" gives "Chords". An id ending in ":" leaves nothing and
    // falls back.
    const std::pair<QString, QString> cases[] = {
        { u"/home/ann/Songs"_s, u"Songs"_s },
        { u"/home/ann/Songs/"_s, u"Songs"_s },
        { u"/home/ann/Songs/./Live/.."_s, u"Songs"_s },
        { u"/home/ann/ Padded "_s, u"Padded"_s },
        { u"/"_s, u"Imported"_s },
        { u""_s, u"Imported"_s },
        { u"content://com.example.documents/tree/primary%3AMusic%2FChords"_s, u"Chords"_s },
        { u"content://com.example.documents/tree/primary%3AMusic"_s, u"Music"_s },
        { u"content://com.example.documents/tree/Plain"_s, u"Plain"_s },
        { u"content://com.example.documents"_s, u"Imported"_s },
        { u"content://com.example.documents/tree/primary%3A"_s, u"Imported"_s },
    };
    for (const auto &[path, name] : cases)
        EXPECT_EQ(folderDisplayName(path), name) << path.toStdString();
    EXPECT_TRUE(isContentUri(u"content://x/tree/y"));
    // The scheme must open the string; a local path that only contains it later is not a content
    // URI.
    EXPECT_FALSE(isContentUri(u"/content://x"));
}

} // namespace
} // namespace mirl
