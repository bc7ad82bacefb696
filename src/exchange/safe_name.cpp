/*
 * Turns titles into file-system-safe names and picks names not yet used within one export.
 * safeName applies its steps in a fixed order, and each step relies on the one before it.
 * uniqueFilename compares names in lower case against the set the caller keeps.
 */
#include "exchange/safe_name.h"

#include <QDateTime>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

constexpr qsizetype maxNameLength = 80;
constexpr int maxCollisionCounter = 9999;

const QRegularExpression &forbiddenCharacters()
{
    static const QRegularExpression pattern(uR"([\\/:*?"<>|\x{00}-\x{1F}])"_s);
    return pattern;
}

const QRegularExpression &whiteSpaceRun()
{
    static const QRegularExpression pattern(uR"(\s+)"_s,
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

const QRegularExpression &trailingDotsAndBlanks()
{
    static const QRegularExpression pattern(uR"([. ]+$)"_s);
    return pattern;
}

const QRegularExpression &reservedDeviceName()
{
    static const QRegularExpression pattern(uR"(^(con|prn|aux|nul|com\d|lpt\d)(\..*)?$)"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

} // namespace

QString safeName(const QString &name)
{
    QString result = name;
    result.replace(forbiddenCharacters(), u" "_s);
    // Trimming here removes blanks left by replaced characters at the ends, so "/Song" becomes "
    // Song" and then "Song".
    result = result.trimmed();
    result.replace(whiteSpaceRun(), u" "_s);
    if (result.size() > maxNameLength) {
        // A cut between the halves of a surrogate pair (an emoji, say) would leave half a
        // character, which no file system can store as written: the whole pair goes.
        const bool splitsPair = result.at(maxNameLength - 1).isHighSurrogate();
        result = result.left(splitsPair ? maxNameLength - 1 : maxNameLength).trimmed();
    }
    // This runs after the cut because the cut can leave a dot or blank at the end, as in "Intro."
    // becoming "Intro".
    result.remove(trailingDotsAndBlanks());
    if (result.isEmpty())
        return u"untitled"_s;
    // The match ignores case, so "CON" and "con.txt" match (giving "_con.txt"), and "com1" matches
    // through \d.
    if (reservedDeviceName().match(result).hasMatch())
        result.prepend(u'_');
    return result;
}

QString uniqueFilename(const QString &title, const QSet<QString> &used)
{
    const QString base = safeName(title);
    // With used holding {"song", "song (2)"}, the title "Song" gets "Song (3)".
    if (!used.contains(base.toLower()))
        return base;
    for (int counter = 2; counter <= maxCollisionCounter; ++counter) {
        const QString candidate = base + u" ("_s + QString::number(counter) + u')';
        if (!used.contains(candidate.toLower()))
            return candidate;
    }
    return base + u' ' + QString::number(QDateTime::currentMSecsSinceEpoch());
}

} // namespace mirl
