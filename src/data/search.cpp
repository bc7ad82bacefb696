#include "data/search.h"

#include "data/fold_for_search.h"
#include "data/lyric_probe.h"
#include "data/search_names.h"
#include "data/sqlite.h"
#include "domain/pattern_text.h"

#include <QChar>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

bool isMark(char32_t codePoint)
{
    switch (QChar::category(codePoint)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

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
// A combining mark right after a letter or digit (or after another such mark) is part of the
// word: "Mu\u0308ller" and the vowel signs of Indic scripts stay one word, which the index
// tokenizer reads as it reads the stored text. A well-formed surrogate pair is one code point;
// a lone surrogate is neither a letter nor a digit, so it becomes a space and never reaches
// SQLite.
QString keepLettersDigitsAndSpace(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    const qsizetype size = text.size();
    bool inWord = false;
    for (qsizetype i = 0; i < size; ++i) {
        const QChar unit = text.at(i);
        if (unit.isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
            const char32_t codePoint = QChar::surrogateToUcs4(unit, text.at(i + 1));
            inWord = isLetterOrDigit(codePoint) || (inWord && isMark(codePoint));
            if (inWord) {
                kept.append(unit);
                kept.append(text.at(i + 1));
            } else {
                kept.append(u' ');
            }
            ++i;
            continue;
        }
        if (unit.isSurrogate()) {
            inWord = false;
            kept.append(u' ');
            continue;
        }
        inWord = isLetterOrDigit(unit.unicode()) || (inWord && isMark(unit.unicode()));
        if (inWord || isPatternSpace(unit))
            kept.append(unit);
        else
            kept.append(u' ');
    }
    return kept;
}

// The prefix terms of the user's words, "amazing*" and "grace*", in the order typed.
QStringList ftsTerms(QStringView text)
{
    const QString lowered
        = keepLettersDigitsAndSpace(foldForSearch(text.toString())).toCaseFolded();
    QStringList terms;
    const qsizetype size = lowered.size();
    qsizetype start = 0;
    while (start < size) {
        while (start < size && isPatternSpace(lowered.at(start)))
            ++start;
        qsizetype end = start;
        while (end < size && !isPatternSpace(lowered.at(end)))
            ++end;
        if (end > start)
            terms.append(QStringView(lowered).mid(start, end - start) + u'*');
        start = end;
    }
    return terms;
}

QList<std::int64_t> matchingIds(sql::Connection &connection, QStringView sqlText,
                                const QString &ftsQuery)
{
    sql::Statement statement = connection.prepare(sqlText);
    statement.bind(1, ftsQuery);
    QList<std::int64_t> ids;
    while (statement.step())
        ids.append(statement.int64(0));
    return ids;
}

QList<std::int64_t> lyricsMatches(sql::Connection &connection, const QString &ftsQuery)
{
    return matchingIds(
        connection, u"SELECT rowid FROM songs_fts WHERE songs_fts MATCH ? ORDER BY rank", ftsQuery);
}

QSet<std::int64_t> setOf(const QList<std::int64_t> &ids)
{
    return QSet<std::int64_t>(ids.begin(), ids.end());
}

// Up to this many songs are looked up through an index of their own texts (lyric_probe.h),
// at about 40 microseconds a song; a pass over the whole index for a common word costs as much
// as a few hundred of them at 100,000 songs.
constexpr qsizetype maxProbedSongs = 256;

// The songs among `among` whose lyrics, section labels or chords hold `term`. One pass over
// the term's entries in the index, unranked: ranking is most of what a ranked query of a common
// word costs, and only membership matters here.
QSet<std::int64_t> lyricMatchesAmong(sql::Connection &connection, const QString &term,
                                     const QSet<std::int64_t> &among)
{
    sql::Statement statement
        = connection.prepare(u"SELECT rowid FROM songs_fts WHERE songs_fts MATCH ?");
    statement.bind(1, term);
    QSet<std::int64_t> found;
    while (statement.step()) {
        const std::int64_t id = statement.int64(0);
        if (among.contains(id))
            found.insert(id);
    }
    return found;
}

// The songs matched through their artists that the lyric index cannot find: every word must
// be in the song's title, artists, lyrics or chords, and at least one is only in its artists.
// `inNames` holds, per term, the songs whose title or artists hold it.
QList<std::int64_t> artistMatches(sql::Connection &connection, const QStringList &terms,
                                  const QList<QSet<std::int64_t>> &inNames,
                                  const QList<std::int64_t> &foundInLyrics)
{
    // Unranked at first: most candidates are ruled out below, and ranking them all cost more
    // than the rest of the search of a rare word.
    const QString inArtists = u"artists : ("_s + terms.join(u" OR "_s) + u')';
    QList<std::int64_t> candidates = matchingIds(
        connection, u"SELECT rowid FROM songs_names WHERE songs_names MATCH ?", inArtists);
    if (candidates.isEmpty())
        return candidates;
    // A common word finds most of the library through the lyrics and few songs through their
    // artists: the few are looked up among the many, not the other way round.
    QSet<std::int64_t> notInLyrics = setOf(candidates);
    for (const std::int64_t id : foundInLyrics) {
        if (notInLyrics.remove(id) && notInLyrics.isEmpty())
            return {};
    }
    candidates.removeIf([&](std::int64_t id) { return !notInLyrics.contains(id); });
    // Each word that a candidate's names lack must be in its lyrics. The word that the most
    // candidates lack is looked up first: a rare word rules out nearly all of them in one short
    // pass over the index. Once few candidates are left, their own texts answer for the words
    // still open, so a common word costs no pass over the whole index for a handful of songs.
    QList<bool> open(terms.size(), true);
    const auto lacks = [&](qsizetype term, std::int64_t id) {
        return open.at(term) && !inNames.at(term).contains(id);
    };
    const auto keepWhere = [&](qsizetype term, const QSet<std::int64_t> &inLyrics) {
        candidates.removeIf(
            [&](std::int64_t id) { return lacks(term, id) && !inLyrics.contains(id); });
        open[term] = false;
    };
    while (!candidates.isEmpty()) {
        qsizetype next = -1;
        qsizetype mostLacking = 0;
        QSet<std::int64_t> lackingAny;
        for (qsizetype term = 0; term < terms.size(); ++term) {
            qsizetype lacking = 0;
            for (const std::int64_t id : std::as_const(candidates)) {
                if (lacks(term, id)) {
                    ++lacking;
                    lackingAny.insert(id);
                }
            }
            if (lacking > mostLacking) {
                mostLacking = lacking;
                next = term;
            }
        }
        if (next < 0)
            break;
        if (lackingAny.size() <= maxProbedSongs) {
            QList<qsizetype> openTerms;
            QStringList openQueries;
            for (qsizetype term = 0; term < terms.size(); ++term) {
                if (open.at(term)) {
                    openTerms.append(term);
                    openQueries.append(terms.at(term));
                }
            }
            const QList<QSet<std::int64_t>> inLyrics = lyricMatchesOfFew(
                connection, QList<std::int64_t>(lackingAny.cbegin(), lackingAny.cend()),
                openQueries);
            for (qsizetype i = 0; i < openTerms.size(); ++i)
                keepWhere(openTerms.at(i), inLyrics.at(i));
            break;
        }
        keepWhere(next, lyricMatchesAmong(connection, terms.at(next), lackingAny));
    }
    if (candidates.size() < 2)
        return candidates;
    const QSet<std::int64_t> found = setOf(candidates);
    QList<std::int64_t> ranked = matchingIds(
        connection,
        u"SELECT rowid FROM songs_names WHERE songs_names MATCH ? ORDER BY bm25(songs_names)",
        inArtists);
    ranked.removeIf([&](std::int64_t id) { return !found.contains(id); });
    return ranked;
}

// Songs whose title and artists hold more of the words come first; the order within each
// count is kept. A stable partition by count, in one pass over the ids.
QList<std::int64_t> rankByNamedTerms(const QList<std::int64_t> &ids,
                                     const QList<QSet<std::int64_t>> &inNames)
{
    std::vector<QList<std::int64_t>> byCount(static_cast<std::size_t>(inNames.size()) + 1);
    for (const std::int64_t id : ids) {
        const auto named
            = std::count_if(inNames.cbegin(), inNames.cend(),
                            [id](const QSet<std::int64_t> &set) { return set.contains(id); });
        byCount[static_cast<std::size_t>(named)].append(id);
    }
    QList<std::int64_t> ranked;
    ranked.reserve(ids.size());
    for (auto count = byCount.crbegin(); count != byCount.crend(); ++count)
        ranked.append(*count);
    return ranked;
}

} // namespace

QString buildFtsQuery(QStringView text)
{
    return ftsTerms(text).join(u' ');
}

QList<std::int64_t> searchSongIds(sql::Connection &connection, QStringView query)
{
    const QStringList terms = ftsTerms(query);
    if (terms.isEmpty())
        return {};
    const QString ftsQuery = terms.join(u' ');
    QList<std::int64_t> ids = lyricsMatches(connection, ftsQuery);
    indexNotedNamesBeforeReading(connection);
    if (!hasSearchNames(connection))
        return ids;

    QList<QSet<std::int64_t>> inNames;
    for (const QString &term : terms) {
        inNames.append(setOf(matchingIds(
            connection, u"SELECT rowid FROM songs_names WHERE songs_names MATCH ?", term)));
    }
    // The songs found through their lyrics keep their order of relevance, those found through
    // their artists follow; then the names decide.
    ids.append(artistMatches(connection, terms, inNames, ids));
    return rankByNamedTerms(ids, inNames);
}

} // namespace mirl
