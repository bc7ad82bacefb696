/*
 * Converts a PlaylistManifest to and from JSON using nlohmann's ordered_json, so members are
 * written in the order they are inserted. encode writes the format marker, version, name, the guid
 * and colour when present, the tags, and only the entries whose stage holds something. tryParse
 * rejects input without the marker or a non-blank name; optional members that are missing or of
 * the wrong type are simply left out. Nothing here throws on bad input, because parse runs without
 * exceptions and every value's type is checked before get_ref reads it.
 */
#include "exchange/playlist_manifest.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <string>

namespace mirl {

namespace {

using Json = nlohmann::ordered_json;

std::string toUtf8(const QString &text)
{
    return text.toStdString();
}

QString fromUtf8(const std::string &text)
{
    return QString::fromStdString(text);
}

std::optional<int> wholeNumber(const Json &item, const char *key)
{
    const auto it = item.find(key);
    if (it == item.end() || !it->is_number_integer())
        return std::nullopt;
    // Clamping in 64 bits before narrowing keeps a huge value from wrapping: 5000000000 becomes
    // 1000. Fractional numbers such as 2.5, or strings, count as absent.
    return int(std::clamp<std::int64_t>(it->get<std::int64_t>(), -1000, 1000));
}

// Entries that are not objects with a file name are skipped; the values are clamped where they
// enter the library.
QList<ManifestEntry> readEntries(const Json &value)
{
    QList<ManifestEntry> entries;
    const auto it = value.find("entries");
    if (it == value.end() || !it->is_array())
        return entries;
    for (const Json &item : *it) {
        if (!item.is_object())
            continue;
        const auto file = item.find("file");
        if (file == item.end() || !file->is_string()
            || file->get_ref<const std::string &>().empty())
            continue;
        EntryStage stage { wholeNumber(item, "transpose"), wholeNumber(item, "capo"), {} };
        if (const auto note = item.find("note"); note != item.end() && note->is_string())
            stage.note = fromUtf8(note->get_ref<const std::string &>());
        entries.append({ fromUtf8(file->get_ref<const std::string &>()), stage.normalized() });
    }
    return entries;
}

} // namespace

QString PlaylistManifest::encode() const
{
    Json object = Json::object();
    object["format"] = formatMarker;
    object["version"] = formatVersion;
    object["name"] = toUtf8(m_name);
    if (m_guid)
        object["guid"] = toUtf8(*m_guid);
    if (m_color)
        object["color"] = toUtf8(*m_color);
    Json tags = Json::array();
    for (const QString &tag : m_tags)
        tags.push_back(toUtf8(tag));
    object["tags"] = std::move(tags);
    Json entries = Json::array();
    for (const ManifestEntry &entry : m_entries) {
        // An entry with nothing to store is dropped, and when none are left the whole "entries"
        // member is omitted (see below).
        if (entry.stage.isEmpty())
            continue;
        Json item = Json::object();
        item["file"] = toUtf8(entry.file);
        if (entry.stage.transpose)
            item["transpose"] = *entry.stage.transpose;
        if (entry.stage.capo)
            item["capo"] = *entry.stage.capo;
        if (entry.stage.note)
            item["note"] = toUtf8(*entry.stage.note);
        entries.push_back(std::move(item));
    }
    if (!entries.empty())
        object["entries"] = std::move(entries);
    // Replacing invalid UTF-8 cannot happen for text that came from a QString, but keeps
    // dump() from throwing whatever the content.
    return fromUtf8(object.dump(2, ' ', false, Json::error_handler_t::replace));
}

std::optional<PlaylistManifest> PlaylistManifest::tryParse(const QString &text)
{
    const Json value = Json::parse(toUtf8(text), nullptr, /*allow_exceptions=*/false);
    if (!value.is_object())
        return std::nullopt; // also the "discarded" value of a parse error

    // Only the marker decides; the "version" member is written but never read back.
    const auto format = value.find("format");
    if (format == value.end() || !format->is_string()
        || format->get_ref<const std::string &>() != formatMarker)
        return std::nullopt;

    const auto nameValue = value.find("name");
    if (nameValue == value.end() || !nameValue->is_string())
        return std::nullopt;
    // Trimming happens before the blank check, so a name of only spaces is rejected and
    // surrounding white space never reaches the stored name.
    const QString name = fromUtf8(nameValue->get_ref<const std::string &>()).trimmed();
    if (name.isEmpty())
        return std::nullopt;

    std::optional<QString> guid;
    if (const auto it = value.find("guid"); it != value.end() && it->is_string()) {
        const QString candidate = fromUtf8(it->get_ref<const std::string &>());
        // An empty guid string reads as no guid at all, whereas an empty colour string below is
        // kept as given.
        if (!candidate.isEmpty())
            guid = candidate;
    }

    std::optional<QString> color;
    if (const auto it = value.find("color"); it != value.end() && it->is_string())
        color = fromUtf8(it->get_ref<const std::string &>());

    QStringList tags;
    if (const auto it = value.find("tags"); it != value.end() && it->is_array()) {
        // Non-string tags are skipped; the rest keep their order, duplicates included.
        for (const Json &element : *it) {
            if (element.is_string())
                tags.append(fromUtf8(element.get_ref<const std::string &>()));
        }
    }

    return PlaylistManifest(name, std::move(guid), std::move(color), std::move(tags),
                            readEntries(value));
}

} // namespace mirl
