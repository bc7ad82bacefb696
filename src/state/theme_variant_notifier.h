#pragma once

#include "state/provider.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace mirl {

class PreferenceStore;

// The three looks of the application. The palettes themselves belong to the user interface.
enum class MirlThemeVariant { light, paper, dark };

// "light", "paper", "dark": the stored form of a variant.
QString themeVariantName(MirlThemeVariant variant);
std::optional<MirlThemeVariant> themeVariantFromName(QStringView name);

// The chosen theme variant, remembered under "mirl.theme.variant". Starts with the stored
// variant, or light when none or an unknown name is stored.
class ThemeVariantNotifier : public ProviderBase
{
    Q_OBJECT

public:
    static const QString preferenceKey;

    explicit ThemeVariantNotifier(PreferenceStore &store, QObject *parent = nullptr);

    MirlThemeVariant value() const noexcept { return m_value; }

    // Shows the variant at once, then stores it.
    void set(MirlThemeVariant variant);

private:
    PreferenceStore &m_store;
    MirlThemeVariant m_value = MirlThemeVariant::light;
};

} // namespace mirl
