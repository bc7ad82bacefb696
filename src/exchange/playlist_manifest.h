#pragma once

#include "data/entry_stage.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace mirl {

// How the set list plays the song of one file of the folder ("entries" in the file).
struct ManifestEntry
{
    QString file; // the file name within the playlist's folder
    EntryStage stage;

    friend bool operator==(const ManifestEntry &, const ManifestEntry &) = default;
};

// The "playlist.json" file that turns a folder of chord sheets back into a playlist: its
// name, identity, colour and tags. The colour is a colour name, held without validation.
//
// "entries" is optional and comes last: the set list's own key, capo and note of its songs,
// written only when a song has any. Readers ignore members they do not know, so an older
// reader takes the playlist without them, and a manifest without them reads as before.
class PlaylistManifest
{
public:
    static constexpr char16_t fileName[] = u"playlist.json";
    static constexpr char formatMarker[] = "mirl-chords-playlist";
    static constexpr int formatVersion = 1;

    PlaylistManifest(QString name, std::optional<QString> guid, std::optional<QString> color,
                     QStringList tags, QList<ManifestEntry> entries = {})
        : m_name(std::move(name)),
          m_guid(std::move(guid)),
          m_color(std::move(color)),
          m_tags(std::move(tags)),
          m_entries(std::move(entries))
    { }

    const QString &name() const noexcept { return m_name; }
    const std::optional<QString> &guid() const noexcept { return m_guid; }
    const std::optional<QString> &color() const noexcept { return m_color; }
    const QStringList &tags() const noexcept { return m_tags; }
    const QList<ManifestEntry> &entries() const noexcept { return m_entries; }

    // Members in a fixed order, two-space indentation, no line break after the closing brace.
    QString encode() const;

    // None for anything that is not a manifest (bad JSON, another shape, another marker, a
    // blank name); never throws.
    static std::optional<PlaylistManifest> tryParse(const QString &text);

    friend bool operator==(const PlaylistManifest &, const PlaylistManifest &) = default;

private:
    QString m_name;
    std::optional<QString> m_guid;
    std::optional<QString> m_color;
    QStringList m_tags;
    QList<ManifestEntry> m_entries;
};

} // namespace mirl
