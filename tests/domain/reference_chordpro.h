#pragma once

// The ChordPro parser written as literally as possible, with the documented regular
// expressions: the slow reference the fast parser is compared with on generated texts.

#include "domain/chord.h"
#include "domain/song.h"

#include "pattern_reference.h"

#include <QRegularExpression>
#include <QStringList>

namespace mirl::reference {

inline SongLine parseLine(const QString &line)
{
    QList<LineFragment> fragments;
    QString buffer;
    std::optional<Chord> chord;
    std::optional<QString> annotation;
    const auto emitFragment = [&] {
        if (buffer.isEmpty() && !chord && !annotation)
            return;
        fragments.append(LineFragment(chord, annotation, buffer));
        buffer.clear();
        chord.reset();
        annotation.reset();
    };
    qsizetype i = 0;
    while (i < line.size()) {
        const QChar c = line[i];
        if (c != u'[') {
            buffer += c;
            ++i;
            continue;
        }
        const qsizetype close = line.indexOf(u']', i + 1);
        if (close < 0) {
            buffer += c;
            ++i;
            continue;
        }
        const QString content = line.mid(i + 1, close - i - 1).trimmed();
        i = close + 1;
        if (const auto parsed = Chord::tryParse(content)) {
            emitFragment();
            chord = parsed;
        } else if (content.startsWith(u'(') && content.endsWith(u')')) {
            emitFragment();
            annotation = content;
        } else if (content.startsWith(u'*') && content.size() >= 2) {
            emitFragment();
            annotation = content.mid(1);
        }
    }
    emitFragment();
    return SongLine::lyricLine(fragments);
}

inline Song parse(QString text)
{
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    const QStringList lines = text.split(u'\n');

    static const QRegularExpression meta(QStringLiteral(R"(^(\S+)\s+(.+)$)"),
                                         QRegularExpression::UseUnicodePropertiesOption);

    std::optional<QString> label;
    QList<SongLine> current;
    QList<SongSection> sections;
    SongMetadata metadata;
    QStringList other;
    QStringList tags;

    const auto flush = [&] {
        while (!current.isEmpty() && current.front().isBlank())
            current.removeFirst();
        while (!current.isEmpty() && current.back().isBlank())
            current.removeLast();
        if (!current.isEmpty() || label)
            sections.append(SongSection(label, current));
        current.clear();
        label.reset();
    };

    for (const QString &line : lines) {
        const QString trimmed = line.trimmed();
        const auto directiveMatch = directive().match(trimmed);
        if (directiveMatch.hasMatch()) {
            const QString written = directiveMatch.captured(1).trimmed().toLower();
            QString name = written;
            for (const auto &[from, to] : directiveAliases()) {
                if (written == from)
                    name = to;
            }
            const QString value = directiveMatch.captured(2).trimmed();
            if (name.startsWith(QStringLiteral("start_of_"))) {
                flush();
                if (value.isEmpty()) {
                    const QString rest = name.mid(9);
                    label = rest.isEmpty() ? QString() : rest.left(1).toUpper() + rest.mid(1);
                } else {
                    label = value;
                }
            } else if (name.startsWith(QStringLiteral("end_of_"))) {
                flush();
            } else if (name == QStringLiteral("tag")) {
                if (!value.isEmpty())
                    tags << value;
            } else if (name == QStringLiteral("comment") || name == QStringLiteral("comment_italic")
                       || name == QStringLiteral("comment_box")) {
                if (!value.isEmpty())
                    current << SongLine::commentLine(
                        value,
                        name == QStringLiteral("comment")              ? CommentStyle::plain
                            : name == QStringLiteral("comment_italic") ? CommentStyle::italic
                                                                       : CommentStyle::box);
            } else if (const auto metaMatch = meta.match(value); name == QStringLiteral("meta")
                       && metaMatch.hasMatch() && metaMatch.captured(1) == QStringLiteral("tag")) {
                tags << metaMatch.captured(2).trimmed();
            } else if (keptMetadataNames().contains(name)) {
                bool found = false;
                for (auto &entry : metadata) {
                    if (entry.first == name) {
                        entry.second = value;
                        found = true;
                    }
                }
                if (!found)
                    metadata.append({ name, value });
            } else if (written.startsWith(QStringLiteral("x_"))) {
                // dropped
            } else {
                other << trimmed;
            }
            continue;
        }
        const auto labelMatch = sectionLabel().match(line);
        if (labelMatch.hasMatch()) {
            const QString content = labelMatch.captured(1).trimmed();
            const auto chord = Chord::tryParse(content);
            if (!chord || !strictQuality().match(chord->quality()).hasMatch()) {
                flush();
                label = content;
                continue;
            }
        }
        if (trimmed.isEmpty())
            current << SongLine::blank();
        else
            current << parseLine(line);
    }
    flush();
    return Song(metadata, sections, other, tags);
}

} // namespace mirl::reference
