#include "exchange/import_file_types.h"

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// The position of the dot that starts the extension, or -1. A dot at the very start belongs
// to the name (".hidden"), as does the name "..".
qsizetype extensionDot(QStringView fileName)
{
    if (fileName == u"..")
        return -1;
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot <= 0 ? -1 : dot;
}

} // namespace

QString fileExtension(QStringView fileName)
{
    const qsizetype dot = extensionDot(fileName);
    return dot < 0 ? QString() : fileName.mid(dot).toString().toLower();
}

QString baseNameWithoutExtension(QStringView fileName)
{
    const qsizetype dot = extensionDot(fileName);
    return (dot < 0 ? fileName : fileName.left(dot)).toString();
}

const QStringList &chordProExtensions()
{
    // ".chopro" too: the desktop entry offers the application for it, so it must import.
    static const QStringList extensions { u".chordpro"_s, u".cho"_s, u".chopro"_s, u".crd"_s,
                                          u".pro"_s };
    return extensions;
}

const QStringList &acceptedExtensions()
{
    static const QStringList extensions
        = chordProExtensions() + QStringList { QStringView(plainTextExtension).toString() };
    return extensions;
}

bool isChordProExtension(QStringView extension)
{
    return chordProExtensions().contains(extension);
}

bool isAcceptedExtension(QStringView extension)
{
    return acceptedExtensions().contains(extension);
}

} // namespace mirl
