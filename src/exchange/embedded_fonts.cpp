/*
 * Registers the application's built-in font files from the resource system with Qt's font database
 * and reads their licence text back from the same resources. registerEmbeddedFonts checks for a
 * running GUI application before its one-time attempt, so a call made too early does not use up
 * that attempt.
 */
#include "exchange/embedded_fonts.h"

#include "domain/log_categories.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

#include <mutex>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

const QStringList &fontResources()
{
    static const QStringList files {
        u":/fonts/NotoSans-Regular.ttf"_s,     u":/fonts/NotoSans-Bold.ttf"_s,
        u":/fonts/NotoSans-Italic.ttf"_s,      u":/fonts/NotoSans-BoldItalic.ttf"_s,
        u":/fonts/NotoSansMono-Regular.ttf"_s, u":/fonts/NotoSansMono-Bold.ttf"_s,
        u":/fonts/NotoMusic-Regular.ttf"_s,
    };
    return files;
}

bool addAllFaces()
{
    bool allAdded = true;
    for (const QString &resource : fontResources()) {
        // A negative id means the face was not added. The loop still tries the remaining files, so
        // one bad file loses only its own face, but it makes the whole result false.
        if (QFontDatabase::addApplicationFont(resource) < 0) {
            qCWarning(logs::exchangeFonts) << "Embedded font" << resource << "could not be loaded";
            allAdded = false;
        }
    }
    return allAdded;
}

} // namespace

bool registerEmbeddedFonts()
{
    if (!qGuiApp)
        return false;
    // The font database is process-wide, so the faces are added once per process; the
    // result of that one attempt is what every caller gets.
    static std::once_flag once;
    static bool registered = false;
    std::call_once(once, [] { registered = addAllFaces(); });
    return registered;
}

QString embeddedFontsLicenceText()
{
    QFile file(u":/fonts/noto-copyright.txt"_s);
    // A missing or unreadable resource gives an empty string rather than an error.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace mirl
