#include "exchange/import_source.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace mirl {

QString decodeUtf8Strict(const QByteArray &bytes)
{
    // Stateless: a sequence cut off at the end of the file is an error too, not a wait for
    // more bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw TextDecodeError(u"invalid UTF-8"_s);
    return text;
}

namespace {

// Windows-1252 where it differs from Latin-1: the characters of 0x80 to 0x9F; 0 marks the five
// bytes it leaves undefined.
constexpr char16_t windows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0, // 0x88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178, // 0x98
};

// Control characters a text file holds: tab, line feed, vertical tab, form feed, carriage
// return, and the end-of-file mark (0x1A) old editors left at the end.
bool isTextControl(unsigned char byte)
{
    return (byte >= 0x09 && byte <= 0x0D) || byte == 0x1A;
}

std::optional<QString> decodeWindows1252(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && !isTextControl(byte))
            return std::nullopt;
        if (byte >= 0x80 && byte <= 0x9F) {
            const char16_t mapped = windows1252High[byte - 0x80];
            if (mapped == 0)
                return std::nullopt;
            text.append(QChar(mapped));
        } else {
            text.append(QChar(char16_t { byte }));
        }
    }
    return text;
}

// The folder of `path` relative to `root`, levels joined with "/"; none for the root itself.
std::optional<QString> folderRelativeTo(const QString &path, const std::optional<QString> &root)
{
    if (!root)
        return std::nullopt;
    // QDir works with "/" on every system, so the levels come out joined by "/".
    const QString folder = QFileInfo(path).path();
    const QString relative = QDir::cleanPath(QDir(*root).relativeFilePath(folder));
    if (relative.isEmpty() || relative == u"."_s)
        return std::nullopt;
    return relative;
}

} // namespace

FileImportSource::FileImportSource(QString path, std::optional<QString> root)
    : m_path(std::move(path)),
      m_root(std::move(root)),
      m_displayName(QFileInfo(m_path).fileName()),
      m_relativeSubdir(folderRelativeTo(m_path, m_root))
{ }

bool FileImportSource::exists() const
{
    return QFileInfo(m_path).isFile();
}

std::int64_t FileImportSource::length() const
{
    const QFileInfo info(m_path);
    if (!info.exists())
        throw ImportSourceError(u"file not found"_s);
    return info.size();
}

QByteArray FileImportSource::readBytes() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        throw ImportSourceError(file.errorString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw ImportSourceError(file.errorString());
    return bytes;
}

QString FileImportSource::readAsString() const
{
    return decodeUtf8Strict(readBytes());
}

DecodedText FileImportSource::readText() const
{
    return decodeText(readBytes());
}

DecodedText decodeText(const QByteArray &bytes)
{
    try {
        return DecodedText { decodeUtf8Strict(bytes) };
    } catch (const TextDecodeError &) {
        if (std::optional<QString> text = decodeWindows1252(bytes))
            return DecodedText { std::move(*text), true };
        throw;
    }
}

} // namespace mirl
