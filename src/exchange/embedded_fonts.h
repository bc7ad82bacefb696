#pragma once

#include <QString>
#include <QStringView>

namespace mirl {

// Families of the faces built into the application: Noto Sans (regular, bold, italic, bold
// italic), Noto Sans Mono (regular, bold) and Noto Music.
inline constexpr QStringView notoSansFamily = u"Noto Sans";
inline constexpr QStringView notoSansMonoFamily = u"Noto Sans Mono";
inline constexpr QStringView notoMusicFamily = u"Noto Music";

// Adds the embedded faces to the application's font database, so they are found by family
// name on every machine. Only the first successful call does the work; later calls return
// its result. Needs a QGuiApplication; without one nothing is registered and false is
// returned, so a later call (with the application up) can still succeed.
bool registerEmbeddedFonts();

// The copyright and licence text of the embedded fonts, for the about screen.
QString embeddedFontsLicenceText();

} // namespace mirl
