/*
 * Computes the columns a song row stores from a parsed Song: the title and its sort key, lyric and
 * chord texts folded for search, key, capo and whether to spell flats. deriveSongColumns builds
 * the row by calling storedTitle, deriveLyricsText and deriveChordsText. The other functions split
 * artist texts, drop repeated tags and write the identity line. Each pattern below is compiled
 * once, on first use, as a function-local static.
 */
#include "data/song_derivation.h"

#include "data/fold_for_search.h"
#include "domain/chord.h"
#include "domain/chord_spelling.h"

#include <QRegularExpression>
#include <QSet>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

const QRegularExpression &authorSeparator()
{
    // Spaces are part of " και " and " and ", so a name such as "Sandy" is never split; "feat" and
    // "ft" take an optional dot, and the surrounding whitespace goes with the separator. "A and B
    // & C feat. D" gives "A", "B", "C" and "D".
    static const QRegularExpression pattern(u"\\s*(?:,|&| και | and | feat\\.?| ft\\.?)\\s*"_s,
                                            QRegularExpression::CaseInsensitiveOption
                                                | QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

// Used with trailingNonAlphanumerics to turn a piece like "(Live)" into "Live".
const QRegularExpression &leadingNonAlphanumerics()
{
    static const QRegularExpression pattern(u"^[^\\p{L}\\p{N}]+"_s,
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

const QRegularExpression &trailingNonAlphanumerics()
{
    static const QRegularExpression pattern(u"[^\\p{L}\\p{N}]+$"_s,
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

// Only the fragments' texts are joined, with no chords, so the words read as they are sung.
QString lyricText(const SongLine &line)
{
    QString text;
    for (const LineFragment &fragment : line.fragments())
        text.append(fragment.text());
    return text;
}

} // namespace

QString storedTitle(const Song &song)
{
    return song.title().value_or(u"Untitled"_s);
}

DerivedSongColumns deriveSongColumns(const Song &song)
{
    DerivedSongColumns columns;
    columns.title = storedTitle(song);
    // Case folding after the search folding means letter case never changes the order.
    columns.titleSort = foldForSearch(columns.title).toCaseFolded();
    columns.subtitle = song.subtitle();
    columns.lyricsText = deriveLyricsText(song);
    columns.chordsText = deriveChordsText(song);
    columns.songKey = song.key();
    // A song without a capo directive stores 0.
    columns.capo = song.capo().value_or(0);
    columns.tempo = song.tempo();
    columns.timeSig = song.time();
    columns.copyright = song.copyright();
    // The key's own accidental decides, as `shouldPreferFlats` reads it; a key that has none
    // (or no key) goes by how the sheet writes its chords, so a sheet of Bb, Eb and F chords
    // without a key spells flats when moved.
    columns.preferFlats = songSpelling(song) == Accidental::flat;
    return columns;
}

QString deriveLyricsText(const Song &song)
{
    // Empty items are skipped, so the joined text never holds blank lines.
    QStringList items;
    const auto addIfNotEmpty = [&items](const std::optional<QString> &text) {
        if (text && !text->isEmpty())
            items.append(*text);
    };
    addIfNotEmpty(song.title());
    addIfNotEmpty(song.subtitle());
    // Who wrote the song is searched for like the artist.
    addIfNotEmpty(song.metadataValue(u"composer"));
    addIfNotEmpty(song.metadataValue(u"lyricist"));
    for (const SongSection &section : song.sections()) {
        addIfNotEmpty(section.label());
        for (const SongLine &line : section.lines()) {
            // Comment lines are not searched.
            if (!line.isComment())
                addIfNotEmpty(lyricText(line));
        }
    }
    return foldForSearch(items.join(u'\n'));
}

QString deriveChordsText(const Song &song)
{
    QStringList chords;
    for (const SongSection &section : song.sections()) {
        for (const SongLine &line : section.lines()) {
            for (const LineFragment &fragment : line.fragments()) {
                if (fragment.chord())
                    chords.append(fragment.chord()->render(Accidental::sharp));
            }
        }
    }
    return foldForSearch(chords.join(u' '));
}

bool shouldPreferFlats(const std::optional<QString> &key)
{
    return keyPrefersFlats(key);
}

QStringList splitArtistNames(const std::optional<QString> &artist)
{
    const QString trimmed = artist.value_or(QString()).trimmed();
    if (trimmed.isEmpty())
        return {};
    QStringList names;
    const QStringList pieces = trimmed.split(authorSeparator());
    for (QString piece : pieces) {
        piece.remove(leadingNonAlphanumerics());
        piece.remove(trailingNonAlphanumerics());
        piece = piece.trimmed();
        // The duplicate check is case-sensitive: "Anna, anna" keeps both.
        if (!piece.isEmpty() && !names.contains(piece))
            names.append(piece);
    }
    return names;
}

QStringList distinctTagNames(const QStringList &tags)
{
    QStringList kept;
    QSet<QString> seen;
    for (const QString &tag : tags) {
        const QString trimmed = tag.trimmed();
        if (trimmed.isEmpty())
            continue;
        // Case folding finds duplicates, but the trimmed first spelling is what is kept: "Rock"
        // and then " rock" keep only "Rock".
        const QString lowered = trimmed.toCaseFolded();
        if (seen.contains(lowered))
            continue;
        seen.insert(lowered);
        kept.append(trimmed);
    }
    return kept;
}

QString identityLine(QStringView guid)
{
    // "abc" gives "{x_guid: abc}" followed by a newline.
    return u"{x_guid: "_s + guid + u"}\n"_s;
}

} // namespace mirl
