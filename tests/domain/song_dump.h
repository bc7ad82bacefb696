/*
 * Builds the dump from the top down. dumpSong writes the metadata, tags and other directives, then
 * each section; dumpLine handles each line of a section, and dumpFragment handles each fragment of
 * a line. The entries are joined with newlines. dump converts the result to std::string, so gtest
 * can compare two dumps and print them in full on failure.
 */
#pragma once

// A readable, complete text form of a parsed song for test comparisons and failure messages.

#include "domain/song.h"

#include <QString>
#include <QStringList>

#include <ostream>
#include <string>

// Readable gtest output for Qt strings (found by argument-dependent lookup).
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace mirl::testing {

inline QString dumpFragment(const LineFragment &fragment)
{
    QString text;
    if (fragment.chord()) {
        const Chord &chord = *fragment.chord();
        // The root and bass print as numbers from value(), with the quality between bars. A chord
        // without a bass prints as <root|quality|->.
        text += u"<" + QString::number(chord.root().value()) + u'|' + chord.quality() + u'|'
            + (chord.bass() ? QString::number(chord.bass()->value()) : QStringLiteral("-")) + u'>';
    }
    if (fragment.annotation())
        text += u"{" + *fragment.annotation() + u'}';
    return text + u'"' + fragment.text() + u'"';
}

inline QString dumpLine(const SongLine &line)
{
    // A comment line prints only its style and text; its fragments are not shown.
    if (line.comment()) {
        // Any style other than plain or italic prints as box.
        const char *style = line.style() == CommentStyle::plain ? "plain"
            : line.style() == CommentStyle::italic              ? "italic"
                                                                : "box";
        return u"  comment(" + QLatin1String(style) + u"): " + *line.comment();
    }
    QStringList parts;
    for (const LineFragment &fragment : line.fragments())
        parts << dumpFragment(fragment);
    return u"  line: " + parts.join(u' ');
}

inline QString dumpSong(const Song &song)
{
    QStringList out;
    for (const auto &[name, value] : song.metadata())
        out << u"meta " + name + u" = " + value;
    for (const QString &tag : song.tags())
        out << u"tag " + tag;
    for (const QString &directive : song.otherDirectives())
        out << u"other " + directive;
    for (const SongSection &section : song.sections()) {
        // An unlabelled section still gets a header line, so a change in where sections start or
        // end shows in the dump.
        out << (section.label() ? u"section [" + *section.label() + u']'
                                : QStringLiteral("section <none>"));
        for (const SongLine &line : section.lines())
            out << dumpLine(line);
    }
    return out.join(u'\n');
}

inline std::string dump(const Song &song)
{
    return dumpSong(song).toStdString();
}

} // namespace mirl::testing
