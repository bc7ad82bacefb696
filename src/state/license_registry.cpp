/*
 * Adds the licence entries for the embedded fonts and the chord fingering data to a registry; each
 * entry's text is loaded only when asked for.
 */
#include "state/license_registry.h"

#include "exchange/embedded_fonts.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace mirl {

void registerFontLicenses(LicenseRegistry &registry)
{
    registry.add({ .packages = { notoSansFamily.toString(), notoSansMonoFamily.toString(),
                                 notoMusicFamily.toString() },
                   .loadText = &embeddedFontsLicenceText });
}

void registerChordShapeLicense(LicenseRegistry &registry)
{
    registry.add({ .packages = { u"chords-db (chord fingerings)"_s }, .loadText = [] {
                      // The text comes from the application's Qt resources; an unopenable file
                      // yields an empty string.
                      QFile file(u":/mirl/data/chord-shapes-LICENSE.txt"_s);
                      return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll())
                                                            : QString();
                  } });
}

} // namespace mirl
