#pragma once

#include "exchange/import_source.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace mirl {

// The outcome of importing one source: imported (with the song that now holds it), skipped
// (with a reason) or failed (with the error). Exactly one of the three is present. An imported
// source also tells whether it replaced a song the library had before the import, and may
// carry a note on how it was read ("read as Windows-1252").
class ImportResult
{
public:
    static ImportResult imported(const ImportSource &source, std::int64_t songId,
                                 bool replaced = false, std::optional<QString> note = std::nullopt)
    {
        ImportResult result(source, songId, std::nullopt, std::nullopt);
        result.m_replaced = replaced;
        result.m_note = std::move(note);
        return result;
    }
    static ImportResult skipped(const ImportSource &source, QString reason)
    {
        return ImportResult(source, std::nullopt, std::move(reason), std::nullopt);
    }
    static ImportResult failed(const ImportSource &source, QString error)
    {
        return ImportResult(source, std::nullopt, std::nullopt, std::move(error));
    }

    const QString &displayName() const noexcept { return m_displayName; }
    const std::optional<QString> &relativeSubdir() const noexcept { return m_relativeSubdir; }
    const std::optional<std::int64_t> &songId() const noexcept { return m_songId; }
    const std::optional<QString> &skipReason() const noexcept { return m_skipReason; }
    const std::optional<QString> &error() const noexcept { return m_error; }
    bool replaced() const noexcept { return m_replaced; }
    const std::optional<QString> &note() const noexcept { return m_note; }
    // The further songs of a file that holds several ({new_song}), in the file's order.
    const QList<std::int64_t> &moreSongIds() const noexcept { return m_moreSongIds; }
    ImportResult withMoreSongs(QList<std::int64_t> ids) const
    {
        ImportResult result = *this;
        result.m_moreSongIds = std::move(ids);
        return result;
    }

    bool isImported() const noexcept { return m_songId.has_value(); }
    bool isSkipped() const noexcept { return m_skipReason.has_value(); }
    bool isFailed() const noexcept { return m_error.has_value(); }

    friend bool operator==(const ImportResult &, const ImportResult &) = default;

private:
    ImportResult(const ImportSource &source, std::optional<std::int64_t> songId,
                 std::optional<QString> skipReason, std::optional<QString> error)
        : m_displayName(source.displayName()),
          m_relativeSubdir(source.relativeSubdir()),
          m_songId(songId),
          m_skipReason(std::move(skipReason)),
          m_error(std::move(error))
    { }

    QString m_displayName;
    std::optional<QString> m_relativeSubdir;
    std::optional<std::int64_t> m_songId;
    std::optional<QString> m_skipReason;
    std::optional<QString> m_error;
    bool m_replaced = false;
    std::optional<QString> m_note;
    QList<std::int64_t> m_moreSongIds;
};

} // namespace mirl
