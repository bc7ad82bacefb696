/*
 * Turns the decoded text of one import source into the ChordPro source the library stores.
 * prepareSheet checks in turn that the source exists, its size, its text encoding, whether it is
 * empty and its extension. It then picks the format with sheetFormatOf, splits ChordPro song books
 * at bare {new_song} or {ns} lines, and converts each song with chordProOfSheet. The format rests
 * on three probes of the text: chords in brackets, directive lines and rows of plain-text chords.
 * A sheet with no title, or an empty one, is titled after the file's base name.
 */
#include "exchange/import_sheet.h"

#include "domain/chordpro_syntax.h"
#include "domain/chordpro_writer.h"
#include "domain/plain_text_chord_sheet.h"
#include "exchange/import_file_types.h"
#include "exchange/import_limits.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

QString sizeInKilobytes(std::int64_t bytes)
{
    // One decimal place: 1536 bytes gives "1.5".
    return QString::number(static_cast<double>(bytes) / 1024.0, 'f', 1);
}

bool isDirectiveLine(QStringView line)
{
    const QStringView trimmed = line.trimmed();
    // The leading-brace test skips the directive parser for ordinary lines.
    return trimmed.startsWith(u'{') && chordpro::matchDirective(trimmed).has_value();
}

// A chord written in brackets inside or above the words: "[G]Amazing [D]grace".
bool hasBracketChords(QStringView text)
{
    for (const QStringView line : text.tokenize(u'\n')) {
        // Brackets on directive, format-comment and section-label lines are not chords, so those
        // lines are passed over.
        if (isDirectiveLine(line) || chordpro::isFormatComment(line.trimmed())
            || chordpro::sectionLabelOfLine(line))
            continue;
        qsizetype open = line.indexOf(u'[');
        while (open >= 0) {
            const qsizetype close = line.indexOf(u']', open + 1);
            // An unclosed bracket ends the search on that line.
            if (close < 0)
                break;
            const QStringView content = line.mid(open + 1, close - open - 1).trimmed();
            // A bracket counts when its whole content reads as one chord or it holds at least one
            // chord name.
            if (chordpro::readsAsChordName(content)
                || !chordpro::chordNamesInBracket(content).isEmpty())
                return true;
            open = line.indexOf(u'[', close + 1);
        }
    }
    return false;
}

bool hasDirectives(QStringView text)
{
    for (const QStringView line : text.tokenize(u'\n')) {
        if (isDirectiveLine(line))
            return true;
    }
    return false;
}

bool hasChordRows(QStringView text)
{
    // Parses the whole sheet, so callers reach it only after the cheaper probes through
    // short-circuiting.
    return PlainTextChordSheetParser::parse(text).report.chordRows > 0;
}

// "{title: }" and "{t:}" hold no title: they get the file's name like a sheet without one.
QString withEmptyTitlesNamed(const QString &text, const QString &name)
{
    // Group 1 keeps the directive's own name and spacing, so "{ Title : }" becomes "{ Title :
    // Name}".
    static const QRegularExpression emptyTitle(
        u"\\{(\\s*(?:title|t)\\s*):\\s*\\}"_s,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    if (!text.contains(emptyTitle))
        return text;
    QString named = text;
    // Backslashes in the name are doubled because the replacement string treats a backslash as an
    // escape; a name holding "\" stays literal.
    return named.replace(emptyTitle, u"{\\1: "_s + QString(name).replace(u'\\', u"\\\\"_s) + u'}');
}

QString ensureTitle(const QString &text, const QString &name)
{
    static const QRegularExpression titlePattern(
        u"\\{\\s*(?:title|t)\\s*:"_s,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    // Any title directive counts here, since empty ones were already filled in by
    // withEmptyTitlesNamed.
    if (titlePattern.match(text).hasMatch())
        return text;
    return u"{title: "_s + name + u"}\n"_s + text;
}

} // namespace

SheetFormat sheetFormatOf(QStringView extension, QStringView text)
{
    if (extension == QStringView(plainTextExtension)) {
        // A ".txt" file that holds "{title: X}" and no row of chords is read as ChordPro.
        if (hasBracketChords(text) || (hasDirectives(text) && !hasChordRows(text)))
            return SheetFormat::chordPro;
        return SheetFormat::plainText;
    }
    if (!hasBracketChords(text) && hasChordRows(text))
        return SheetFormat::plainText;
    return SheetFormat::chordPro;
}

QString chordProOfSheet(SheetFormat format, const QString &text, const QString &name)
{
    const QString named = withEmptyTitlesNamed(text, name);
    if (format == SheetFormat::chordPro)
        return ensureTitle(named, name);
    // The sheet's own title directive, if any, replaces the one seeded from the name.
    const SongMetadata seed { { u"title"_s, name } };
    return ChordProWriter::write(PlainTextChordSheetParser::parse(named, seed).song);
}

QStringList splitSongs(const QString &text)
{
    QStringList songs;
    QString current;
    const auto close = [&] {
        if (!current.trimmed().isEmpty())
            songs.append(current);
        current.clear();
    };
    for (const QStringView line : QStringView(text).split(u'\n')) {
        const QStringView trimmed = line.trimmed();
        const auto directive = chordpro::matchDirective(trimmed);
        // Only a directive with no value splits the text; "{new_song: x}" stays in the song.
        if (directive && !directive->value) {
            const QString name = chordpro::canonicalDirectiveName(directive->name);
            if (name == u"new_song" || name == u"ns") {
                close();
                continue;
            }
        }
        // Every line is given back its newline, so a rebuilt single song would gain one at the
        // end.
        current += line;
        current += u'\n';
    }
    close();
    // With at most one part, the untouched text is returned instead of the rebuilt copy, which
    // would differ by that trailing newline.
    if (songs.size() <= 1)
        return { text };
    return songs;
}

PreparedSheet prepareSheet(const ImportSource &source)
{
    if (!source.exists())
        return { .error = u"file not found"_s };
    const std::int64_t size = source.length();
    // Size is checked before reading, so an oversized file is never loaded.
    if (size > import_limits::maxFileBytes)
        return { .skipReason = u"too large ("_s + sizeInKilobytes(size) + u" KB)"_s };
    DecodedText decoded;
    try {
        decoded = source.readText();
    } catch (const TextDecodeError &) {
        return { .error = u"cannot decode file as UTF-8 text"_s };
    }
    if (decoded.text.trimmed().isEmpty())
        return { .skipReason = u"empty file"_s };

    const QString name = source.displayName();
    const QString extension = fileExtension(name);
    // A file with no extension passes; only a known but unaccepted extension is skipped.
    if (!extension.isEmpty() && !isAcceptedExtension(extension))
        return { .skipReason = u"unsupported file type ("_s + extension + u')' };
    const SheetFormat format = sheetFormatOf(extension, decoded.text);
    const QString base = baseNameWithoutExtension(name);
    // A song book in one file: each {new_song} starts a song of its own, with its own key and
    // capo; one without a title takes the file's name and its number.
    const QStringList songs
        = format == SheetFormat::chordPro ? splitSongs(decoded.text) : QStringList { decoded.text };
    QStringList more;
    for (qsizetype i = 1; i < songs.size(); ++i)
        more.append(chordProOfSheet(format, songs.at(i), u"%1 (%2)"_s.arg(base).arg(i + 1)));
    return {
        .chordpro = chordProOfSheet(format, songs.front(), base),
        .moreSongs = more,
        .note = decoded.windows1252 ? std::optional(u"read as Windows-1252"_s) : std::nullopt,
    };
}

} // namespace mirl
