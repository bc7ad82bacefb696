#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace mirl {

// The "playlist.json" file that turns a folder of chord sheets back into a playlist: its
// name, identity, colour and tags. The colour is a colour name, held without validation.
class PlaylistManifest
{
public:
    static constexpr char16_t fileName[] = u"playlist.json";
    static constexpr char formatMarker[] = "mirl-chords-playlist";
    static constexpr int formatVersion = 1;

    PlaylistManifest(QString name, std::optional<QString> guid, std::optional<QString> color,
                     QStringList tags)
        : m_name(std::move(name)),
          m_guid(std::move(guid)),
          m_color(std::move(color)),
          m_tags(std::move(tags))
    { }

    const QString &name() const noexcept { return m_name; }
    const std::optional<QString> &guid() const noexcept { return m_guid; }
    const std::optional<QString> &color() const noexcept { return m_color; }
    const QStringList &tags() const noexcept { return m_tags; }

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
};

} // namespace mirl
