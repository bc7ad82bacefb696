/*
 * Rewrites a song's ChordPro text so that its identity lines agree with a record's guid. The text
 * is cut into lines with their ends kept, every line the directive matcher reads as x_guid is
 * dropped, and one line naming the guid is put on top. The parser then checks that the result
 * reads back as that guid.
 */
#include "sync/song_identity.h"

#include "domain/chordpro_parser.h"
#include "domain/chordpro_syntax.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace mirl::sync {

namespace {

const QString identityName = u"x_guid"_s;

bool isIdentityLine(QStringView line)
{
    const std::optional<chordpro::DirectiveParts> parts = chordpro::matchDirective(line.trimmed());
    return parts && chordpro::readDirective(*parts).name == identityName;
}

// The lines of `text` as the parser cuts them (at LF, CR LF or a lone CR), each with its end.
QStringList linesWithEnds(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\n' && text[i] != u'\r')
            continue;
        // A CR followed by LF ends one line, not two, and i jumps to the last character taken, so
        // "a\r\nb" gives "a\r\n" and "b".
        qsizetype end = i + 1;
        if (text[i] == u'\r' && end < text.size() && text[end] == u'\n')
            ++end;
        lines.append(text.mid(start, end - start));
        start = end;
        i = end - 1;
    }
    // A last line without an end is kept as it is, so no line end is added to the text.
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

bool readsAs(const QString &guid, const QString &text)
{
    const Song song = ChordProParser::parse(text);
    return song.metadataValue(identityName) == guid;
}

} // namespace

std::optional<QString> textWithIdentity(const QString &guid, const QString &text)
{
    QString body;
    int identityLines = 0;
    bool firstIsOurs = false;
    const QStringList lines = linesWithEnds(text);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (isIdentityLine(lines[i])) {
            ++identityLines;
            // Only the exact form on the very first line counts as ours, so any other spacing or
            // position leads to a rewrite.
            if (i == 0 && lines[i].trimmed() == u"{x_guid: "_s + guid + u'}')
                firstIsOurs = true;
            continue;
        }
        body += lines[i];
    }
    if (identityLines == 1 && firstIsOurs && readsAs(guid, text))
        return text;
    // The new identity line always ends in LF, whatever line ends the rest of the body uses.
    const QString rewritten = u"{x_guid: "_s + guid + u"}\n"_s + body;
    if (!readsAs(guid, rewritten))
        return std::nullopt;
    return rewritten;
}

} // namespace mirl::sync
