/*
 * Maps theme variants to and from their stored names, and holds the current variant, read from the
 * store at construction and written back by set.
 */
#include "state/theme_variant_notifier.h"

#include "state/preference_store.h"

using namespace Qt::StringLiterals;

namespace mirl {

const QString ThemeVariantNotifier::preferenceKey = u"mirl.theme.variant"_s;

QString themeVariantName(MirlThemeVariant variant)
{
    switch (variant) {
    case MirlThemeVariant::light:
        return u"light"_s;
    case MirlThemeVariant::paper:
        return u"paper"_s;
    case MirlThemeVariant::dark:
        return u"dark"_s;
    }
    // Reached only for a value outside the three enumerators, which reads as light.
    return u"light"_s;
}

std::optional<MirlThemeVariant> themeVariantFromName(QStringView name)
{
    for (const auto variant :
         { MirlThemeVariant::light, MirlThemeVariant::paper, MirlThemeVariant::dark }) {
        if (name == themeVariantName(variant))
            return variant;
    }
    return std::nullopt;
}

ThemeVariantNotifier::ThemeVariantNotifier(PreferenceStore &store, QObject *parent)
    : ProviderBase(parent), m_store(store)
{
    // A missing or unknown stored name leaves the default, light.
    if (const auto stored = m_store.text(preferenceKey)) {
        if (const auto variant = themeVariantFromName(*stored))
            m_value = *variant;
    }
}

void ThemeVariantNotifier::set(MirlThemeVariant variant)
{
    if (variant != m_value) {
        m_value = variant;
        bumpRevision();
        emit changed();
    }
    // The variant is stored even when it is unchanged; only the notify step above waits for a real
    // change.
    m_store.setText(preferenceKey, themeVariantName(variant));
}

} // namespace mirl
