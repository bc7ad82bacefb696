#include "domain/chordpro_parser.h"

#include "domain/chordpro_syntax.h"
#include "domain/pattern_text.h"

#include <QStringBuilder>

namespace mirl {

namespace {

// Qt's startsWith says a null text starts with nothing but a null text; here a plain prefix
// comparison is wanted.
bool hasPrefix(QStringView text, QStringView prefix) noexcept
{
    return text.size() >= prefix.size() && text.first(prefix.size()) == prefix;
}

// The canonical (shared) spelling of a kept name, or a null pointer.
const QString *keptName(QStringView name)
{
    for (const QString &kept : ChordProParser::keptMetadataNames()) {
        if (kept == name)
            return &kept;
    }
    return nullptr;
}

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

class SongBuilder
{
public:
    void flush()
    {
        qsizetype begin = 0;
        qsizetype end = m_lines.size();
        while (begin < end && m_lines[begin].isBlank())
            ++begin;
        while (end > begin && m_lines[end - 1].isBlank())
            --end;
        if (begin < end || m_label) {
            QList<SongLine> lines = (begin == 0 && end == m_lines.size())
                ? std::move(m_lines)
                : m_lines.mid(begin, end - begin);
            m_sections.append(SongSection(std::move(m_label), std::move(lines)));
        }
        m_lines = QList<SongLine>();
        m_label.reset();
    }

    void startSection(QString label)
    {
        flush();
        m_label = std::move(label);
    }

    void addLine(SongLine line) { m_lines.append(std::move(line)); }

    void setMetadata(const QString &name, QString value)
    {
        for (auto &entry : m_metadata) {
            if (entry.first == name) {
                entry.second = std::move(value);
                return;
            }
        }
        m_metadata.append({ name, std::move(value) });
    }

    void addTag(QString tag) { m_tags.append(std::move(tag)); }
    void addOtherDirective(QString line) { m_otherDirectives.append(std::move(line)); }

    Song build()
    {
        flush();
        return Song(std::move(m_metadata), std::move(m_sections), std::move(m_otherDirectives),
                    std::move(m_tags));
    }

private:
    std::optional<QString> m_label;
    QList<SongLine> m_lines;
    QList<SongSection> m_sections;
    SongMetadata m_metadata;
    QStringList m_otherDirectives;
    QStringList m_tags;
};

void readDirective(SongBuilder &song, QStringView trimmedLine,
                   const chordpro::DirectiveParts &parts)
{
    const QString name = chordpro::canonicalDirectiveName(parts.name);
    const QStringView value = parts.value ? parts.value->trimmed() : QStringView();

    if (hasPrefix(name, u"start_of_")) {
        if (!value.isEmpty()) {
            song.startSection(value.toString());
        } else {
            const QStringView rest = QStringView(name).sliced(9);
            song.startSection(rest.isEmpty() ? QString()
                                             : rest.first(1).toString().toUpper() % rest.sliced(1));
        }
        return;
    }
    if (hasPrefix(name, u"end_of_")) {
        song.flush();
        return;
    }
    if (name == u"tag") {
        if (!value.isEmpty())
            song.addTag(value.toString());
        return;
    }
    if (name == u"comment" || name == u"comment_italic" || name == u"comment_box") {
        if (!value.isEmpty()) {
            const CommentStyle style = name == u"comment" ? CommentStyle::plain
                : name == u"comment_italic"               ? CommentStyle::italic
                                                          : CommentStyle::box;
            song.addLine(SongLine::commentLine(value.toString(), style));
        }
        return;
    }
    if (name == u"meta") {
        if (const auto tag = metaTagValue(value)) {
            song.addTag(tag->trimmed().toString());
            return;
        }
    }
    if (const QString *kept = keptName(name)) {
        song.setMetadata(*kept, value.toString());
        return;
    }
    // The aliases never start with "x_", so the aliased name tells as well as the written one.
    if (hasPrefix(name, u"x_"))
        return;
    song.addOtherDirective(trimmedLine.toString());
}

} // namespace

const QStringList &ChordProParser::keptMetadataNames()
{
    static const QStringList names = {
        QStringLiteral("title"),     QStringLiteral("subtitle"), QStringLiteral("artist"),
        QStringLiteral("composer"),  QStringLiteral("album"),    QStringLiteral("year"),
        QStringLiteral("copyright"), QStringLiteral("key"),      QStringLiteral("capo"),
        QStringLiteral("tempo"),     QStringLiteral("time"),     QStringLiteral("x_guid"),
    };
    return names;
}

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
    fragments.reserve(line.count(u'[') + 1);
    // A "[" after the last "]" is an ordinary character.
    const qsizetype lastClose = line.lastIndexOf(u']');
    qsizetype runStart = 0; // start of the run of ordinary characters not yet in the buffer
    qsizetype i = 0;
    while (i < n) {
        const qsizetype open = line.indexOf(u'[', i);
        if (open < 0 || open > lastClose)
            break;
        const qsizetype close = line.indexOf(u']', open + 1);
        buffer.append(line.sliced(runStart, open - runStart));
        const QStringView content = line.sliced(open + 1, close - open - 1).trimmed();
        i = close + 1;
        runStart = i;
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
            readDirective(song, trimmed, *directive);
        } else if (const auto label = chordpro::sectionLabelOfLine(line)) {
            song.startSection(label->toString());
        } else if (trimmed.isEmpty()) {
            song.addLine(SongLine::blank());
        } else {
            song.addLine(parseLine(line));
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
