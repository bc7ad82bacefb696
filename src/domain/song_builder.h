#pragma once

// Gathers a parsed song line by line, for the ChordPro parser and the plain-text converter:
// the current section's label and lines, the sections closed so far, the metadata in the
// order each name first appeared, tags and the directives kept verbatim.

#include "domain/chordpro_syntax.h"
#include "domain/song.h"

namespace mirl {

class SongBuilder
{
public:
    SongBuilder() = default;
    // Seeds the metadata (a later directive of the same name replaces the value).
    explicit SongBuilder(const SongMetadata &metadata);

    // The current section's lines; readers append to them.
    QList<SongLine> &lines() noexcept { return m_lines; }

    // Drops blank lines from both ends of the current lines, then appends a section when lines
    // remain or a label is set (an empty label counts); starts a new unlabelled section.
    void closeSection();
    // Closes the section and sets the label of the next one.
    void startSection(QString label, SectionKind kind = SectionKind::plain, QString selector = {});
    // The kind of the section being gathered: a tab or grid block reads its lines its own way.
    SectionKind currentKind() const noexcept { return m_kind; }

    // Does what a directive asks (`trimmedLine` is the directive line as the song keeps it
    // among its other directives).
    void apply(chordpro::DirectiveMeaning directive, QStringView trimmedLine);

    // Closes the section once more and hands over the song. With `atLeastOneSection`, a song
    // without any section gets one with no label and no lines.
    Song build(bool atLeastOneSection = false);

private:
    void setMetadata(const QString &name, QString value);

    std::optional<QString> m_label;
    SectionKind m_kind = SectionKind::plain;
    QString m_selector;
    QList<SongLine> m_lines;
    QList<SongSection> m_sections;
    SongMetadata m_metadata;
    QStringList m_otherDirectives;
    QStringList m_tags;
};

} // namespace mirl
