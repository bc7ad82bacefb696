#include "domain/song_builder.h"

namespace mirl {

SongBuilder::SongBuilder(const SongMetadata &metadata)
{
    for (const auto &[name, value] : metadata)
        setMetadata(name, value);
}

void SongBuilder::closeSection()
{
    qsizetype begin = 0;
    qsizetype end = m_lines.size();
    while (begin < end && m_lines[begin].isBlank())
        ++begin;
    while (end > begin && m_lines[end - 1].isBlank())
        --end;
    if (begin < end || m_label) {
        QList<SongLine> lines = begin == 0 && end == m_lines.size()
            ? std::move(m_lines)
            : m_lines.sliced(begin, end - begin);
        m_sections.append(SongSection(std::move(m_label), std::move(lines)));
    }
    m_lines = QList<SongLine>();
    m_label.reset();
}

void SongBuilder::startSection(QString label)
{
    closeSection();
    m_label = std::move(label);
}

void SongBuilder::setMetadata(const QString &name, QString value)
{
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
        startSection(std::move(directive.text));
        break;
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
        m_otherDirectives.append(trimmedLine.toString());
        break;
    }
}

Song SongBuilder::build(bool atLeastOneSection)
{
    closeSection();
    if (atLeastOneSection && m_sections.isEmpty())
        m_sections.append(SongSection(std::nullopt, {}));
    return Song(std::move(m_metadata), std::move(m_sections), std::move(m_otherDirectives),
                std::move(m_tags));
}

} // namespace mirl
