#include "ui/editor/format_conversion.h"

#include "domain/chordpro_parser.h"
#include "domain/chordpro_syntax.h"
#include "domain/chordpro_writer.h"
#include "domain/plain_text_chord_sheet.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace mirl::format_conversion {

namespace {

QString collapsedBlanks(const QString &text)
{
    return text.simplified();
}

// A line as a reader takes it: chords in brackets at their places in the words, white space
// collapsed. "[G]Good  morn[D]ing " and "[G]Good morn[D]ing" read alike.
QString lineReading(const SongLine &line)
{
    if (line.isComment())
        return u"{c%1:"_s.arg(static_cast<int>(line.style())) + *line.comment() + u'}';
    QString text;
    for (const LineFragment &fragment : line.fragments()) {
        // Marked with control characters, which no lyric holds: a literal "[G]" in the words
        // is not a chord.
        if (fragment.chord())
            text += QChar(1) + fragment.chord()->render() + QChar(2);
        else if (fragment.annotation())
            text += QChar(3) + *fragment.annotation() + QChar(2);
        text += fragment.text();
    }
    return collapsedBlanks(text);
}

// The chord as the line writes it: its flat spelling when the source has that, else sharps.
QString writtenChord(const Chord &chord, QStringView sourceLine)
{
    const QString flat = chord.render(Accidental::flat);
    if (sourceLine.contains(QString(u'[' + flat + u']')))
        return flat;
    return chord.render(Accidental::sharp);
}

// Bars, slashes and repeat marks, which a row of chords holds as well as the words do.
bool isMarkText(const QString &text)
{
    static const QRegularExpression repeat(uR"(^\(?(?:[xX×]\d+|\d+[xX×])\)?$)"_s);
    const QStringList tokens = text.split(u' ', Qt::SkipEmptyParts);
    for (const QString &token : tokens) {
        const bool bars = !token.isEmpty() && std::all_of(token.begin(), token.end(), [](QChar c) {
            return c == u'|' || c == u'/' || c == u':';
        });
        if (!bars && !repeat.match(token).hasMatch())
            return false;
    }
    return true;
}

bool isSingleCharacterRow(const QString &row)
{
    const QStringList tokens = row.split(u' ', Qt::SkipEmptyParts);
    for (const QString &token : tokens) {
        if (token.size() > 1)
            return false;
    }
    return true;
}

// A row of single-letter chords reads as chords only when it is mostly blank ("A G D" is a
// lyric): blanks at its end make it so without moving a chord.
QString spreadOut(QString row)
{
    if (!isSingleCharacterRow(row))
        return row;
    const qsizetype filled = row.size() - row.count(u' ');
    while (filled * 2 >= row.size())
        row += u' ';
    return row;
}

// One ChordPro line with chords as a chord row over its words; a line of chords alone (an
// intro, bars, repeat marks) as one row.
QStringList chordRowAndLyric(const SongLine &line, QStringView sourceLine)
{
    bool onlyMarks = true;
    for (const LineFragment &fragment : line.fragments()) {
        if (!isMarkText(fragment.text()))
            onlyMarks = false;
    }
    if (onlyMarks) {
        // Only chords and marks: they share one row, spread out as players write them.
        QString row;
        for (const LineFragment &fragment : line.fragments()) {
            if (!row.isEmpty())
                row += u"   "_s;
            if (fragment.chord())
                row += writtenChord(*fragment.chord(), sourceLine);
            else if (fragment.annotation())
                row += *fragment.annotation();
            const QString text = fragment.text().simplified();
            if (!text.isEmpty())
                row += (row.isEmpty() ? u""_s : u"  "_s) + text;
        }
        return { spreadOut(row) };
    }
    QString chords;
    QString lyric;
    for (const LineFragment &fragment : line.fragments()) {
        QString name;
        if (fragment.chord())
            name = writtenChord(*fragment.chord(), sourceLine);
        else if (fragment.annotation())
            name = *fragment.annotation();
        if (!name.isEmpty()) {
            // A chord needs a blank after the one before it: the words make room where they
            // part anyway, and a chord that would sit inside a word is checked afterwards.
            const qsizetype wanted = chords.isEmpty() ? 0 : chords.size() + 1;
            if (lyric.size() < wanted)
                lyric += QString(wanted - lyric.size(), u' ');
            chords += QString(lyric.size() - chords.size(), u' ') + name;
        }
        lyric += fragment.text();
    }
    return { spreadOut(chords), lyric };
}

} // namespace

bool readAlike(const Song &a, const Song &b)
{
    if (a.metadata() != b.metadata() || a.tags() != b.tags()
        || a.otherDirectives() != b.otherDirectives() || a.sections().size() != b.sections().size())
        return false;
    for (qsizetype s = 0; s < a.sections().size(); ++s) {
        const SongSection &one = a.sections().at(s);
        const SongSection &other = b.sections().at(s);
        if (one.label() != other.label() || one.lines().size() != other.lines().size())
            return false;
        for (qsizetype l = 0; l < one.lines().size(); ++l) {
            if (lineReading(one.lines().at(l)) != lineReading(other.lines().at(l)))
                return false;
        }
    }
    return true;
}

std::optional<QString> toChordsOverLyrics(const QString &chordPro)
{
    QStringList out;
    const QStringList lines = QString(chordPro).replace(u"\r\n"_s, u"\n"_s).split(u'\n');
    for (const QString &line : lines) {
        const QStringView trimmed = QStringView(line).trimmed();
        if (trimmed.isEmpty() || chordpro::matchDirective(trimmed)) {
            out.append(line);
            continue;
        }
        if (const std::optional<QStringView> label = chordpro::sectionLabelOfLine(line)) {
            out.append(u"{start_of_section: "_s + label->toString() + u'}');
            continue;
        }
        const SongLine parsed = ChordProParser::parseLine(line);
        bool hasChords = false;
        for (const LineFragment &fragment : parsed.fragments()) {
            if (fragment.chord() || fragment.annotation())
                hasChords = true;
        }
        if (hasChords)
            out.append(chordRowAndLyric(parsed, line));
        else
            out.append(line);
    }
    const QString converted = out.join(u'\n');
    if (!readAlike(ChordProParser::parse(chordPro),
                   PlainTextChordSheetParser::parse(converted).song))
        return std::nullopt;
    return converted;
}

std::optional<QString> toChordPro(const QString &chordsOverLyrics)
{
    const Song song = PlainTextChordSheetParser::parse(chordsOverLyrics).song;
    const QString written = ChordProWriter::write(song);
    if (!readAlike(song, ChordProParser::parse(written)))
        return std::nullopt;
    return written;
}

} // namespace mirl::format_conversion
