/*
 * Collects a song as a reader feeds it: lines go into the current section, and directives open,
 * close or break sections, add tags, comment lines and metadata. closeSection is where the
 * gathered lines become a SongSection, and it resets the label, kind and selector to an unlabelled
 * plain section. build closes the last section and fills each comment's %{...} from the metadata
 * as it stands at the end of the sheet. It then moves every member into the Song, so the builder
 * is left emptied.
 */
#include "domain/song_builder.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace mirl {

SongBuilder::SongBuilder(const SongMetadata &metadata)
{
    // Going through setMetadata means a name repeated in the seed keeps a single entry, holding
    // its last value.
    for (const auto &[name, value] : metadata)
        setMetadata(name, value);
}

void SongBuilder::closeSection()
{
    qsizetype begin = 0;
    qsizetype end = m_lines.size();
    // Finds the non-blank span. For example, lines [blank, A, blank] give begin 1 and end 2, so
    // only A is kept.
    while (begin < end && m_lines[begin].isBlank())
        ++begin;
    while (end > begin && m_lines[end - 1].isBlank())
        --end;
    // Only blank lines and no label drop the section. A label, even an empty string, keeps it with
    // no lines.
    if (begin < end || m_label) {
        // When nothing was trimmed, the list is moved rather than sliced.
        QList<SongLine> lines = begin == 0 && end == m_lines.size()
            ? std::move(m_lines)
            : m_lines.sliced(begin, end - begin);
        m_sections.append(
            SongSection(std::move(m_label), std::move(lines), m_kind, std::move(m_selector)));
    }
    // Reassigned because m_lines, m_label and m_selector may have just been moved from.
    m_lines = QList<SongLine>();
    m_label.reset();
    m_kind = SectionKind::plain;
    m_selector = QString();
}

void SongBuilder::startSection(QString label, SectionKind kind, QString selector)
{
    // The lines gathered so far belong to the previous label, so they are closed before the new
    // label is set.
    closeSection();
    m_label = std::move(label);
    m_kind = kind;
    m_selector = std::move(selector);
}

void SongBuilder::setMetadata(const QString &name, QString value)
{
    // A linear search keeps names in the order they first appeared; a repeat replaces the value in
    // place.
    for (auto &[key, existing] : m_metadata) {
        if (key == name) {
            existing = std::move(value);
            return;
        }
    }
    m_metadata.append({ name, std::move(value) });
}

void SongBuilder::apply(chordpro::DirectiveMeaning directive, QStringView trimmedLine)
{
    using Kind = chordpro::DirectiveMeaning::Kind;
    switch (directive.kind) {
    case Kind::startSection:
        startSection(std::move(directive.text), directive.sectionKind,
                     std::move(directive.selector));
        break;
    case Kind::chorusRecall:
        // A section of its own with no lines: the reader shows the chorus it recalls.
        closeSection();
        // An empty text gives no label rather than an empty one, which closeSection would count as
        // a label.
        m_sections.append(SongSection(
            directive.text.isEmpty() ? std::nullopt
                                     : std::optional<QString>(std::move(directive.text)),
            {}, SectionKind::chorusRecall, std::move(directive.selector)));
        break;
    case Kind::sectionBreak: {
        // The block goes on after the break, without its label.
        const SectionKind kind = m_kind;
        QString selector = m_selector;
        closeSection();
        // The break itself is a section with no label and no lines, of the directive's kind.
        m_sections.append(SongSection(std::nullopt, {}, directive.sectionKind));
        m_kind = kind;
        m_selector = std::move(selector);
        break;
    }
    case Kind::endSection:
        closeSection();
        break;
    case Kind::tag:
        m_tags.append(std::move(directive.text));
        break;
    case Kind::comment:
        m_lines.append(SongLine::commentLine(std::move(directive.text), directive.style));
        break;
    case Kind::metadata:
        setMetadata(directive.name, std::move(directive.text));
        break;
    case Kind::dropped:
        break;
    case Kind::other:
        // Directives of no known meaning are kept as their trimmed text.
        m_otherDirectives.append(trimmedLine.toString());
        break;
    }
}

namespace {

// The value a "%{...}" of a comment stands for: %{title}, %{key}, ... give the song's value;
// %{name|shown|otherwise} gives "shown" (its own %{} standing for the value) when the song has
// a value, else "otherwise". A name the song has no value for gives nothing.
QString substitution(QStringView inner, const SongMetadata &metadata)
{
    const QList<QStringView> parts = inner.split(u'|');
    // The name is trimmed and lowercased, then compared with the stored names as they are.
    const QString name = parts.front().trimmed().toString().toLower();
    QString value;
    for (const auto &[key, stored] : metadata) {
        if (key == name)
            value = stored.trimmed();
    }
    if (parts.size() == 1)
        return value;
    // For example, "%{capo|capo %{}|no capo}" gives "capo 2" when capo is 2, and "no capo" without
    // it. Without a third part, a missing value gives an empty string.
    if (value.isEmpty())
        return parts.size() > 2 ? parts.at(2).toString() : QString();
    return parts.at(1).toString().replace(u"%{}"_s, value);
}

QString substituteMetadata(const QString &text, const SongMetadata &metadata)
{
    QString out;
    qsizetype from = 0;
    while (true) {
        const qsizetype open = text.indexOf(u"%{"_s, from);
        if (open < 0)
            break;
        // The closing brace that pairs with this one: "%{tempo|%{} bpm}" holds a "%{}".
        qsizetype close = -1;
        int depth = 1;
        for (qsizetype k = open + 2; k < text.size() && close < 0; ++k) {
            // For example, in "%{tempo|%{} bpm}" the inner "%{" raises the depth to 2, its "}"
            // lowers it to 1, and the last "}" closes.
            if (text.at(k) == u'%' && k + 1 < text.size() && text.at(k + 1) == u'{') {
                ++depth;
                // Skips the '{' so it is not read again.
                ++k;
            } else if (text.at(k) == u'}' && --depth == 0) {
                close = k;
            }
        }
        // An unclosed "%{" ends the scan; the rest of the text is copied unchanged.
        if (close < 0)
            break;
        out += QStringView(text).sliced(from, open - from);
        out += substitution(QStringView(text).sliced(open + 2, close - open - 2), metadata);
        from = close + 1;
    }
    out += QStringView(text).sliced(from);
    return out;
}

} // namespace

Song SongBuilder::build(bool atLeastOneSection)
{
    // Lines still pending become the last section before substitution runs.
    closeSection();
    // Comments show the song's values for their %{...}, as known once the whole sheet is read.
    for (SongSection &section : m_sections) {
        // Sections whose comments hold no "%{" are left as they are.
        const bool substitutes = std::any_of(
            section.lines().cbegin(), section.lines().cend(), [](const SongLine &line) {
                return line.comment() && line.comment()->contains(u"%{"_s);
            });
        if (!substitutes)
            continue;
        QList<SongLine> lines;
        for (const SongLine &line : section.lines()) {
            if (line.comment() && line.comment()->contains(u"%{"_s))
                lines.append(SongLine::commentLine(substituteMetadata(*line.comment(), m_metadata),
                                                   line.style(), line.fragments(),
                                                   line.selector()));
            else
                lines.append(line);
        }
        // The section is rebuilt with the substituted lines and keeps its label, kind and
        // selector.
        section
            = SongSection(section.label(), std::move(lines), section.kind(), section.selector());
    }
    if (atLeastOneSection && m_sections.isEmpty())
        m_sections.append(SongSection(std::nullopt, {}));
    return Song(std::move(m_metadata), std::move(m_sections), std::move(m_otherDirectives),
                std::move(m_tags));
}

} // namespace mirl
