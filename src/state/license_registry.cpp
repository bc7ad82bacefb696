#include "state/license_registry.h"

#include "exchange/embedded_fonts.h"

namespace mirl {

void registerFontLicenses(LicenseRegistry &registry)
{
    registry.add({ .packages = { notoSansFamily.toString(), notoSansMonoFamily.toString(),
                                 notoMusicFamily.toString() },
                   .loadText = &embeddedFontsLicenceText });
}

} // namespace mirl
