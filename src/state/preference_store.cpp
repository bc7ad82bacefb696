/*
 * Wraps one INI-format QSettings file with strict typed reads and writes that are flushed to disk
 * at once.
 */
#include "state/preference_store.h"

#include <QMetaType>
#include <QSettings>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace mirl {

PreferenceStore::PreferenceStore(const QString &filePath)
    : m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{ }

PreferenceStore::~PreferenceStore() = default;

QString PreferenceStore::filePath() const
{
    return m_settings->fileName();
}

std::optional<QString> PreferenceStore::text(const QString &key) const
{
    const QVariant stored = m_settings->value(key);
    // Any stored type other than text reads as absent.
    if (stored.typeId() != QMetaType::QString)
        return std::nullopt;
    return stored.toString();
}

std::optional<bool> PreferenceStore::boolean(const QString &key) const
{
    const QVariant stored = m_settings->value(key);
    // A value set through this object may come back as a bool; one read from the INI file comes
    // back as text.
    if (stored.typeId() == QMetaType::Bool)
        return stored.toBool();
    if (stored.typeId() != QMetaType::QString)
        return std::nullopt;
    // QVariant would read any other text as true; only the two written forms count.
    const QString storedText = stored.toString();
    if (storedText == u"true"_s)
        return true;
    if (storedText == u"false"_s)
        return false;
    return std::nullopt;
}

bool PreferenceStore::setText(const QString &key, const QString &value)
{
    return write(key, value);
}

bool PreferenceStore::setBoolean(const QString &key, bool value)
{
    return write(key, value);
}

bool PreferenceStore::write(const QString &key, const QVariant &value)
{
    m_settings->setValue(key, value);
    // Without the sync, `status()` would not reflect whether this value reached the file.
    m_settings->sync();
    // Reports a write or format failure of the sync.
    return m_settings->status() == QSettings::NoError;
}

} // namespace mirl
