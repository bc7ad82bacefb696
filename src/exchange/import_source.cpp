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

QString FileImportSource::readAsString() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        throw ImportSourceError(file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw ImportSourceError(file.errorString());
    return decodeUtf8Strict(bytes);
}

} // namespace mirl
