#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <utility>

namespace mirl {

// Reading a source failed: the file could not be opened or read. The message says why.
class ImportSourceError : public std::runtime_error
{
public:
    explicit ImportSourceError(const QString &message) : std::runtime_error(message.toStdString())
    { }
    QString message() const { return QString::fromStdString(what()); }
};

// The bytes of a source are not valid UTF-8 text.
class TextDecodeError : public ImportSourceError
{
public:
    using ImportSourceError::ImportSourceError;
};

// The text of a file and the encoding it was read in.
struct DecodedText
{
    QString text;
    // Not UTF-8, but every byte is a character of Windows-1252, the most common legacy encoding
    // of chord sheets.
    bool windows1252 = false;
};

// A file that can be imported. The desktop reads local files (`FileImportSource`); another
// platform adds its own kind (documents of a storage-access tree) behind this interface.
// The operations block and are called on the library worker, one source at a time.
class ImportSource
{
public:
    virtual ~ImportSource() = default;

    // The file name with its extension: it decides the type and is the fallback title.
    virtual QString displayName() const = 0;
    // The file's folder relative to the scanned root, levels joined with "/"; none for a file
    // in the root itself or one that no folder scan found.
    virtual std::optional<QString> relativeSubdir() const = 0;

    virtual bool exists() const = 0;
    // Size in bytes; throws ImportSourceError when it cannot be read.
    virtual std::int64_t length() const = 0;
    // The whole text decoded as UTF-8. Throws TextDecodeError for bytes that are not UTF-8
    // and ImportSourceError when the file cannot be read.
    virtual QString readAsString() const = 0;
    // The whole text: UTF-8 when the bytes are UTF-8, else Windows-1252 when that explains
    // them. Throws TextDecodeError for bytes no text encoding explains (binary files). A
    // source that is handed text rather than bytes gives it as it is.
    virtual DecodedText readText() const { return DecodedText { readAsString() }; }

protected:
    ImportSource() = default;
    ImportSource(const ImportSource &) = default;
    ImportSource &operator=(const ImportSource &) = default;
};

// A file of the local file system, with the root folder of the scan that found it, if any.
class FileImportSource final : public ImportSource
{
public:
    explicit FileImportSource(QString path, std::optional<QString> root = std::nullopt);

    const QString &path() const noexcept { return m_path; }
    const std::optional<QString> &root() const noexcept { return m_root; }

    QString displayName() const override { return m_displayName; }
    std::optional<QString> relativeSubdir() const override { return m_relativeSubdir; }
    // True for a regular file (a link to one counts); folders, devices and pipes are not
    // files to import.
    bool exists() const override;
    std::int64_t length() const override;
    QString readAsString() const override;
    DecodedText readText() const override;

private:
    QByteArray readBytes() const;

    QString m_path;
    std::optional<QString> m_root;
    // Worked out once: sorting a scan and every result ask for them.
    QString m_displayName;
    std::optional<QString> m_relativeSubdir;
};

// A file that could not be made available (an archive entry that could not be unpacked):
// named and placed like the file it stands for, and importing it fails with `error`.
class FailedImportSource final : public ImportSource
{
public:
    FailedImportSource(const ImportSource &placeOf, QString error)
        : m_displayName(placeOf.displayName()),
          m_relativeSubdir(placeOf.relativeSubdir()),
          m_error(std::move(error))
    { }

    QString displayName() const override { return m_displayName; }
    std::optional<QString> relativeSubdir() const override { return m_relativeSubdir; }
    bool exists() const override { return true; }
    std::int64_t length() const override { throw ImportSourceError(m_error); }
    QString readAsString() const override { throw ImportSourceError(m_error); }

private:
    QString m_displayName;
    std::optional<QString> m_relativeSubdir;
    QString m_error;
};

// Decodes UTF-8 strictly: any invalid sequence throws TextDecodeError. A leading byte-order
// mark is dropped.
QString decodeUtf8Strict(const QByteArray &bytes);

// UTF-8 when the bytes are valid UTF-8; otherwise Windows-1252 when every byte is a character
// of it and none is a control character that text files do not hold (NUL and the like), so a
// binary file is still refused with TextDecodeError.
DecodedText decodeText(const QByteArray &bytes);

} // namespace mirl
