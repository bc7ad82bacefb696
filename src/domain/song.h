#pragma once

#include "domain/chord.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

namespace mirl {

enum class CommentStyle { plain, italic, box };

// A chord or an annotation with the lyric text that follows it up to the next one. Never
// both a chord and an annotation.
class LineFragment
{
public:
    LineFragment(std::optional<Chord> chord, std::optional<QString> annotation, QString text)
        : m_chord(std::move(chord)), m_annotation(std::move(annotation)), m_text(std::move(text))
    { }

    const std::optional<Chord> &chord() const noexcept { return m_chord; }
    const std::optional<QString> &annotation() const noexcept { return m_annotation; }
    const QString &text() const noexcept { return m_text; }

    LineFragment transpose(int semitones) const;

    // For diagnostics: [C#m]"text", [(x2)]"text" or "text".
    QString toString() const;

    friend bool operator==(const LineFragment &, const LineFragment &) = default;

private:
    std::optional<Chord> m_chord;
    std::optional<QString> m_annotation;
    QString m_text;
};

// The parsed song classes are immutable values that share their data: copies are cheap,
// and two copies of one object are the same object (`isSameObject`). They compare by
// identity, never by content.

// One printed line: a comment with a style, or fragments (none for a blank line).
class SongLine
{
public:
    // The one shared blank line.
    static SongLine blank();
    static SongLine commentLine(QString comment, CommentStyle style);
    // A comment that names chords in brackets ("Intro: [Am F Am F]"): the text as written and
    // the text read as a lyric line, whose chords move with the song.
    // `selector` names the instrument a comment is meant for ({comment-guitar: ...}).
    static SongLine commentLine(QString comment, CommentStyle style, QList<LineFragment> fragments,
                                QString selector = {});
    static SongLine lyricLine(QList<LineFragment> fragments);

    const std::optional<QString> &comment() const noexcept { return d->comment; }
    const QList<LineFragment> &fragments() const noexcept { return d->fragments; }
    CommentStyle style() const noexcept { return d->style; }
    const QString &selector() const noexcept { return d->selector; }

    bool isComment() const noexcept { return d->comment.has_value(); }
    bool isBlank() const noexcept { return !d->comment && d->fragments.isEmpty(); }

    // A comment line without chords comes back as the same object; any other line is rebuilt
    // with every chord shifted.
    SongLine transpose(int semitones) const;

    bool isSameObject(const SongLine &other) const noexcept { return d == other.d; }

private:
    struct Data
    {
        std::optional<QString> comment;
        QList<LineFragment> fragments;
        CommentStyle style = CommentStyle::plain;
        QString selector;
    };
    explicit SongLine(std::shared_ptr<const Data> data) : d(std::move(data)) { }

    std::shared_ptr<const Data> d;
};

// What opened a section, as far as it changes how the section reads: a chorus (drawn with a
// bar beside it and recalled by {chorus}), a tab block (kept verbatim, monospaced), a grid of
// bars and beats, music notation in one of four languages (kept verbatim, never shown as
// lyrics), or a section with no lines of its own: the recall of an earlier chorus, a new page
// or a column break. Verses, bridges, bracketed labels and the lines before any label are
// plain.
enum class SectionKind {
    plain,
    chorus,
    tab,
    grid,
    abc,
    lilypond,
    svg,
    musicXml,
    chorusRecall,
    pageBreak,
    columnBreak,
};

// Whether a section of this kind holds music notation source.
inline bool isNotation(SectionKind kind) noexcept
{
    return kind == SectionKind::abc || kind == SectionKind::lilypond || kind == SectionKind::svg
        || kind == SectionKind::musicXml;
}

class SongSection
{
public:
    // `selector` names the instrument a section is meant for ("piano" of
    // {start_of_chorus-piano}); empty for everyone.
    SongSection(std::optional<QString> label, QList<SongLine> lines,
                SectionKind kind = SectionKind::plain, QString selector = {});

    const std::optional<QString> &label() const noexcept { return d->label; }
    const QList<SongLine> &lines() const noexcept { return d->lines; }
    SectionKind kind() const noexcept { return d->kind; }
    const QString &selector() const noexcept { return d->selector; }

    SongSection transpose(int semitones) const;

    bool isSameObject(const SongSection &other) const noexcept { return d == other.d; }

private:
    struct Data
    {
        std::optional<QString> label;
        QList<SongLine> lines;
        SectionKind kind = SectionKind::plain;
        QString selector;
    };
    std::shared_ptr<const Data> d;
};

// Directive names in the order each first appeared, with the latest value of each.
using SongMetadata = QList<std::pair<QString, QString>>;

// A parsed song: kept metadata, sections, the directives the parser keeps verbatim, and tags.
class Song
{
public:
    Song();
    Song(SongMetadata metadata, QList<SongSection> sections, QStringList otherDirectives,
         QStringList tags);

    const SongMetadata &metadata() const noexcept { return d->metadata; }
    const QList<SongSection> &sections() const noexcept { return d->sections; }
    const QStringList &otherDirectives() const noexcept { return d->otherDirectives; }
    const QStringList &tags() const noexcept { return d->tags; }

    // The value stored under `name`, or none when the song has no such directive.
    std::optional<QString> metadataValue(QStringView name) const;

    std::optional<QString> title() const { return metadataValue(u"title"); }
    std::optional<QString> subtitle() const { return metadataValue(u"subtitle"); }
    std::optional<QString> artist() const { return metadataValue(u"artist"); }
    std::optional<QString> key() const { return metadataValue(u"key"); }
    std::optional<QString> copyright() const { return metadataValue(u"copyright"); }
    std::optional<QString> time() const { return metadataValue(u"time"); }
    // The song's length, "3:10" or "190" (seconds); none when it reads as neither.
    std::optional<int> durationSeconds() const;
    // Integer values: an optional sign and decimal digits, or 0x and hexadecimal digits.
    std::optional<int> tempo() const;
    std::optional<int> capo() const;

    // Every chord shifted; metadata (the key included), directives and tags stay as they are.
    Song transpose(int semitones) const;

    bool isSameObject(const Song &other) const noexcept { return d == other.d; }

private:
    struct Data
    {
        SongMetadata metadata;
        QList<SongSection> sections;
        QStringList otherDirectives;
        QStringList tags;
    };
    std::shared_ptr<const Data> d;
};

// Reads a directive's integer value the way `tempo` and `capo` do.
std::optional<int> parseDirectiveInteger(const QString &text);

} // namespace mirl
