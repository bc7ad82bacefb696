#pragma once

#include <QString>

#include <memory>
#include <optional>

class QSettings;

namespace mirl {

// The key-value store of the few preferences: an INI file beside the library file. Every write
// goes to disk at once, since nothing is saved at exit. Reads are strict: a stored value of the
// wrong form reads as absent, so a damaged file falls back to the defaults.
//
// Used on the user-interface thread only.
class PreferenceStore
{
public:
    explicit PreferenceStore(const QString &filePath);
    PreferenceStore(const PreferenceStore &) = delete;
    PreferenceStore &operator=(const PreferenceStore &) = delete;
    ~PreferenceStore();

    QString filePath() const;

    std::optional<QString> text(const QString &key) const;
    // Only a stored "true" or "false" counts.
    std::optional<bool> boolean(const QString &key) const;

    // False when the value could not be written.
    bool setText(const QString &key, const QString &value);
    bool setBoolean(const QString &key, bool value);

private:
    bool write(const QString &key, const QVariant &value);

    std::unique_ptr<QSettings> m_settings;
};

} // namespace mirl
