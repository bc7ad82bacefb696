#include "domain/chordpro_parser.h"

#include "domain/chordpro_syntax.h"
#include "domain/pattern_text.h"
#include "domain/song_builder.h"

namespace mirl {

namespace {

// The meta pattern "^(\S+)\s+(.+)$" with group 1 exactly "tag": gives group 2.
std::optional<QStringView> metaTagValue(QStringView value)
{
    qsizetype k = 0;
    while (k < value.size() && !isPatternSpace(value[k]))
        ++k;
    if (k == 0 || value.size() - k < 2 || value.first(k) != u"tag")
        return std::nullopt;
    // \s+ then .+ : at least one space, then at least one character (no line feed).
    const QStringView rest = value.sliced(k + 1);
    if (rest.contains(u'\n'))
        return std::nullopt;
    return rest;
}

void applyDirective(SongBuilder &song, QStringView trimmedLine,
                    const chordpro::DirectiveParts &parts)
{
    chordpro::DirectiveMeaning directive = chordpro::readDirective(parts);
    // {meta: tag X} adds the tag X; any other meta directive is kept verbatim.
    if (directive.kind == chordpro::DirectiveMeaning::Kind::other && directive.name == u"meta"
        && parts.value) {
        if (const auto tag = metaTagValue(parts.value->trimmed())) {
            directive.kind = chordpro::DirectiveMeaning::Kind::tag;
            directive.text = tag->trimmed().toString();
        }
    }
    song.apply(std::move(directive), trimmedLine);
}

} // namespace

SongLine ChordProParser::parseLine(QStringView line)
{
    QList<LineFragment> fragments;
    QString buffer;
    std::optional<Chord> pendingChord;
    std::optional<QString> pendingAnnotation;

    const auto emitFragment = [&] {
        if (buffer.isEmpty() && !pendingChord && !pendingAnnotation)
            return;
        fragments.append(
            LineFragment(std::move(pendingChord), std::move(pendingAnnotation), std::move(buffer)));
        buffer = QString();
        pendingChord.reset();
        pendingAnnotation.reset();
    };

    const qsizetype n = line.size();
    qsizetype runStart = 0; // start of the run of ordinary characters not yet in the buffer
    while (runStart < n) {
        const qsizetype open = line.indexOf(u'[', runStart);
        if (open < 0)
            break;
        const qsizetype close = line.indexOf(u']', open + 1);
        if (close < 0)
            break; // this "[" and every later one have no "]" after them: ordinary characters
        buffer.append(line.sliced(runStart, open - runStart));
        const QStringView content = line.sliced(open + 1, close - open - 1).trimmed();
        runStart = close + 1;
        if (std::optional<Chord> chord = Chord::tryParse(content)) {
            emitFragment();
            pendingChord = std::move(chord);
        } else if (content.startsWith(u'(') && content.endsWith(u')')) {
            emitFragment();
            pendingAnnotation = content.toString();
        } else if (content.size() >= 2 && content.front() == u'*') {
            emitFragment();
            pendingAnnotation = content.sliced(1).toString();
        }
        // Any other bracket is dropped with its content.
    }
    if (buffer.isEmpty())
        buffer = line.sliced(runStart).toString();
    else
        buffer.append(line.sliced(runStart));
    emitFragment();
    if (fragments.isEmpty())
        return SongLine::blank();
    return SongLine::lyricLine(std::move(fragments));
}

Song ChordProParser::parse(QStringView text)
{
    if (text.startsWith(QChar(0xFEFF)))
        text = text.sliced(1);

    SongBuilder song;
    const qsizetype n = text.size();
    qsizetype start = 0;
    while (true) {
        // Lines end at LF, CR LF or a lone CR; the last line runs to the end of the text.
        qsizetype end = start;
        while (end < n && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        const QStringView line = text.sliced(start, end - start);
        const QStringView trimmed = line.trimmed();

        if (const auto directive = chordpro::matchDirective(trimmed)) {
            applyDirective(song, trimmed, *directive);
        } else if (const auto label = chordpro::sectionLabelOfLine(line)) {
            song.startSection(label->toString());
        } else if (trimmed.isEmpty()) {
            song.lines().append(SongLine::blank());
        } else {
            song.lines().append(parseLine(line));
        }

        if (end == n)
            break;
        start = end + 1;
        if (text[end] == u'\r' && start < n && text[start] == u'\n')
            ++start;
    }
    return song.build();
}

} // namespace mirl
