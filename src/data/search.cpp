#include "data/search.h"

#include "data/fold_for_search.h"
#include "data/sqlite.h"
#include "domain/pattern_text.h"

#include <QChar>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

bool isLetterOrDigit(char32_t codePoint)
{
    switch (QChar::category(codePoint)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

// Keeps letters, digits and white space and turns every other code point into one space.
// A well-formed surrogate pair is one code point; a lone surrogate is neither a letter nor
// a digit, so it becomes a space and never reaches SQLite.
QString keepLettersDigitsAndSpace(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar unit = text.at(i);
        if (unit.isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
            const char32_t codePoint = QChar::surrogateToUcs4(unit, text.at(i + 1));
            if (isLetterOrDigit(codePoint)) {
                kept.append(unit);
                kept.append(text.at(i + 1));
            } else {
                kept.append(u' ');
            }
            ++i;
            continue;
        }
        if (unit.isSurrogate())
            kept.append(u' ');
        else if (isPatternSpace(unit) || isLetterOrDigit(unit.unicode()))
            kept.append(unit);
        else
            kept.append(u' ');
    }
    return kept;
}

} // namespace

QString buildFtsQuery(QStringView text)
{
    const QString lowered
        = keepLettersDigitsAndSpace(foldForSearch(text.toString())).toCaseFolded();

    QString query;
    const qsizetype size = lowered.size();
    qsizetype start = 0;
    while (start < size) {
        while (start < size && isPatternSpace(lowered.at(start)))
            ++start;
        qsizetype end = start;
        while (end < size && !isPatternSpace(lowered.at(end)))
            ++end;
        if (end > start) {
            if (!query.isEmpty())
                query.append(u' ');
            query.append(QStringView(lowered).mid(start, end - start));
            query.append(u'*');
        }
        start = end;
    }
    return query;
}

QList<std::int64_t> searchSongIds(sql::Connection &connection, QStringView query)
{
    const QString ftsQuery = buildFtsQuery(query);
    if (ftsQuery.isEmpty())
        return {};
    sql::Statement statement
        = connection.prepare(u"SELECT rowid FROM songs_fts WHERE songs_fts MATCH ? ORDER BY rank");
    statement.bind(1, ftsQuery);
    QList<std::int64_t> ids;
    while (statement.step())
        ids.append(statement.int64(0));
    return ids;
}

} // namespace mirl
