#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace mirl {

// One licence of what the application ships besides its own code: the packages it covers and
// how to load its text, which is read only when the licence page shows it.
struct LicenseEntry
{
    QStringList packages;
    std::function<QString()> loadText;
};

// The licences the licence page lists, filled at start.
class LicenseRegistry
{
public:
    void add(LicenseEntry entry) { m_entries.append(std::move(entry)); }
    const QList<LicenseEntry> &entries() const noexcept { return m_entries; }

private:
    QList<LicenseEntry> m_entries;
};

// Registers the licence of the embedded font families "Noto Sans", "Noto Sans Mono" and
// "Noto Music".
void registerFontLicenses(LicenseRegistry &registry);

// Registers the licence of the built-in chord fingerings (the chords-db data set).
void registerChordShapeLicense(LicenseRegistry &registry);

} // namespace mirl
