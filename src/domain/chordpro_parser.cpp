#include "domain/chordpro_parser.h"

#include "domain/chordpro_syntax.h"
#include "domain/grid_line.h"
#include "domain/pattern_text.h"
#include "domain/song_builder.h"

#include <algorithm>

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

// A line as the sheet asks it to be played: {transpose: N} moves what follows by N.
SongLine shifted(const SongLine &line, int semitones)
{
    return semitones % 12 == 0 ? line : line.transpose(semitones);
}

void applyDirective(SongBuilder &song, QStringView trimmedLine,
                    const chordpro::DirectiveParts &parts, int shift)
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
    if (directive.kind == chordpro::DirectiveMeaning::Kind::comment
        && (directive.text.contains(u'[') || !directive.selector.isEmpty())) {
        // "Intro: [Am F Am F]": the chords of a comment move with the song like any others.
        QList<LineFragment> fragments = directive.text.contains(u'[')
            ? ChordProParser::parseLine(directive.text).fragments()
            : QList<LineFragment>();
        if (!std::any_of(fragments.cbegin(), fragments.cend(),
                         [](const LineFragment &f) { return f.chord().has_value(); }))
            fragments.clear();
        song.lines().append(
            shifted(SongLine::commentLine(std::move(directive.text), directive.style,
                                          std::move(fragments), std::move(directive.selector)),
                    shift));
        return;
    }
    if (directive.kind == chordpro::DirectiveMeaning::Kind::other
        && (directive.name == u"echo" || directive.name == u"repeat")) {
        // Written alone on a line, an echo or a repeat mark is still part of the lyrics.
        song.lines().append(shifted(ChordProParser::parseLine(trimmedLine), shift));
        return;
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
    // Takes the ordinary characters [from, to) into the buffer.
    const auto take = [&](QStringView run) {
        if (buffer.isEmpty())
            buffer = run.toString();
        else
            buffer.append(run);
    };
    // Takes [from, pos) into the buffer with the backslashes right before `pos` halved, and
    // tells whether an odd one was left over (the character at `pos` is then ordinary).
    const auto takeBeforeEscapable = [&](qsizetype from, qsizetype pos) {
        const qsizetype backslashes = chordpro::backslashesBefore(line, pos, from);
        take(line.sliced(from, pos - from - backslashes + backslashes / 2));
        return backslashes % 2 == 1;
    };

    const qsizetype n = line.size();
    qsizetype runStart = 0; // start of the run of ordinary characters not yet in the buffer
    // "\#" opening the line is an escaped "#" (a "#" there starts a comment of the format).
    if (n > 0 && line.front() == u'\\') {
        qsizetype hash = 0;
        while (hash < n && line[hash] == u'\\')
            ++hash;
        if (hash < n && line[hash] == u'#') {
            takeBeforeEscapable(0, hash);
            runStart = hash;
        }
    }
    bool closable = true; // once a "[" has no "]" after it, no later one has either
    qsizetype from = runStart;
    while (from < n) {
        const qsizetype open = line.indexOf(u'[', from);
        if (open < 0)
            break;
        const bool escaped = takeBeforeEscapable(runStart, open);
        const qsizetype close = escaped || !closable ? -1 : line.indexOf(u']', open + 1);
        if (close < 0) {
            if (!escaped)
                closable = false;
            take(line.sliced(open, 1));
            runStart = from = open + 1;
            continue;
        }
        const QStringView content = line.sliced(open + 1, close - open - 1).trimmed();
        runStart = from = close + 1;
        if (content.isEmpty())
            continue; // an empty bracket shows nothing
        if (std::optional<Chord> chord = Chord::tryParse(content)) {
            emitFragment();
            pendingChord = std::move(chord);
        } else if (content.startsWith(u'(') && content.endsWith(u')')) {
            emitFragment();
            pendingAnnotation = content.toString();
        } else if (content.size() >= 2 && content.front() == u'*') {
            emitFragment();
            pendingAnnotation = content.sliced(1).toString();
        } else if (const QList<QStringView> names = chordpro::chordNamesInBracket(content);
                   !names.isEmpty()) {
            // A row of chords in one bracket: each chord in turn, the last one over the text
            // that follows.
            for (QStringView name : names) {
                emitFragment();
                pendingChord = Chord::tryParse(name);
            }
        } else {
            // Anything else the author bracketed (N.C., x, |, /C, am, a word) stays visible
            // above the text as an annotation.
            emitFragment();
            pendingAnnotation = content.toString();
        }
    }
    take(line.sliced(runStart));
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
    int shift = 0; // of {transpose: N}, relative to the song
    const qsizetype n = text.size();
    qsizetype start = 0;
    while (true) {
        // Lines end at LF, CR LF or a lone CR; the last line runs to the end of the text.
        qsizetype end = start;
        while (end < n && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        const QStringView line = text.sliced(start, end - start);
        const QStringView trimmed = line.trimmed();

        const SectionKind block = song.currentKind();
        if (chordpro::isFormatComment(line)) {
            // Not part of the song.
        } else if (const auto directive = chordpro::matchDirective(trimmed)) {
            if (chordpro::canonicalDirectiveName(directive->name) == u"transpose")
                shift = directive->value
                    ? parseDirectiveInteger(directive->value->trimmed().toString()).value_or(0) % 12
                    : 0;
            applyDirective(song, trimmed, *directive, shift);
        } else if (block == SectionKind::tab || isNotation(block)) {
            // A tab block is kept as written, spaces and brackets included, so its columns
            // line up in a monospaced font; so is music notation, which is no lyrics.
            song.lines().append(trimmed.isEmpty()
                                    ? SongLine::blank()
                                    : SongLine::lyricLine({ LineFragment(std::nullopt, std::nullopt,
                                                                         line.toString()) }));
        } else if (block == SectionKind::grid) {
            song.lines().append(shifted(readGridLine(line), shift));
        } else if (const auto label = chordpro::sectionLabelOfLine(line)) {
            song.startSection(label->toString());
        } else if (trimmed.isEmpty()) {
            song.lines().append(SongLine::blank());
        } else {
            song.lines().append(shifted(parseLine(line), shift));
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
