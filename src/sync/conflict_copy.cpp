#include "sync/conflict_copy.h"

#include "domain/chordpro_parser.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace mirl::sync {

namespace {

QString copyGuid(const QString &songGuid, const QString &losingHash)
{
    const QByteArray seed = (songGuid + u':' + losingHash).toUtf8();
    return QString::fromLatin1(
        QCryptographicHash::hash(seed, QCryptographicHash::Sha256).toHex().left(32));
}

// Directive lines are rewritten whole; what is inside braces cannot hold a line break.
const QRegularExpression &directiveLine(QStringView names)
{
    static const QRegularExpression title(u"^\\s*\\{\\s*(?:title|t)\\s*:.*\\}\\s*$"_s);
    static const QRegularExpression guid(u"^\\s*\\{\\s*x_guid\\s*:.*\\}\\s*$"_s);
    return names == u"title" ? title : guid;
}

} // namespace

ConflictCopy conflictCopy(const QString &songGuid, const QString &losingText,
                          const QString &losingHash, const QString &authorName)
{
    ConflictCopy copy;
    copy.guid = copyGuid(songGuid, losingHash);
    const QString original
        = ChordProParser::parse(losingText).metadataValue(u"title").value_or(u"Untitled"_s);
    const QString name = authorName.isEmpty() ? u"another device"_s : authorName;
    copy.title = original + u" (conflict, "_s + name + u")"_s;

    // The identity line goes (the copy gets its own) and the first title line is renamed;
    // every other line stays as it was.
    const QStringList lines = losingText.split(u'\n');
    QStringList rewritten;
    bool titleDone = false;
    for (const QString &line : std::as_const(lines)) {
        if (directiveLine(u"x_guid").match(line).hasMatch())
            continue;
        if (!titleDone && directiveLine(u"title").match(line).hasMatch()) {
            rewritten.append(u"{title: "_s + copy.title + u"}"_s);
            titleDone = true;
            continue;
        }
        rewritten.append(line);
    }
    QString head = u"{x_guid: "_s + copy.guid + u"}\n"_s;
    if (!titleDone)
        head += u"{title: "_s + copy.title + u"}\n"_s;
    copy.text = head + rewritten.join(u'\n');
    return copy;
}

} // namespace mirl::sync
