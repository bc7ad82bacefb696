#include "domain/chordpro_syntax.h"

#include "domain/chord.h"
#include "domain/pattern_text.h"

#include <array>

namespace mirl::chordpro {

std::optional<DirectiveParts> matchDirective(QStringView line) noexcept
{
    const qsizetype n = line.size();
    if (n < 3 || line[0] != u'{' || line[n - 1] != u'}')
        return std::nullopt;
    // Group 1 runs to the first colon or closing brace and holds at least one character.
    qsizetype i = 1;
    while (line[i] != u':' && line[i] != u'}')
        ++i; // stops at the final "}" at the latest
    if (i == 1)
        return std::nullopt;
    const QStringView name = line.sliced(1, i - 1);
    if (line[i] == u'}') {
        // No colon: the brace must be the last character.
        if (i != n - 1)
            return std::nullopt;
        return DirectiveParts { name, std::nullopt };
    }
    // After the colon, "(.*)" runs to the final "}"; "." matches anything but a line feed.
    const QStringView value = line.sliced(i + 1, n - i - 2);
    if (value.contains(u'\n'))
        return std::nullopt;
    return DirectiveParts { name, value };
}

std::optional<QStringView> matchSectionLabel(QStringView line) noexcept
{
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (i < n && isPatternSpace(line[i]))
        ++i;
    if (i == n || line[i] != u'[')
        return std::nullopt;
    const qsizetype open = i;
    const qsizetype close = line.indexOf(u']', open + 1);
    if (close < 0 || close == open + 1)
        return std::nullopt;
    for (qsizetype k = close + 1; k < n; ++k) {
        if (!isPatternSpace(line[k]))
            return std::nullopt;
    }
    return line.sliced(open + 1, close - open - 1);
}

bool isStrictChordName(QStringView label)
{
    const std::optional<Chord> chord = Chord::tryParse(label);
    return chord && Chord::isStrictQuality(chord->quality());
}

std::optional<QStringView> sectionLabelOfLine(QStringView line)
{
    const std::optional<QStringView> content = matchSectionLabel(line);
    if (!content)
        return std::nullopt;
    const QStringView label = content->trimmed();
    if (isStrictChordName(label))
        return std::nullopt;
    return label;
}

QString canonicalDirectiveName(QStringView writtenName)
{
    struct Alias
    {
        QStringView written;
        QStringView means;
    };
    static constexpr std::array<Alias, 11> aliases = { {
        { u"t", u"title" },
        { u"st", u"subtitle" },
        { u"c", u"comment" },
        { u"ci", u"comment_italic" },
        { u"cb", u"comment_box" },
        { u"soc", u"start_of_chorus" },
        { u"eoc", u"end_of_chorus" },
        { u"sov", u"start_of_verse" },
        { u"eov", u"end_of_verse" },
        { u"sob", u"start_of_bridge" },
        { u"eob", u"end_of_bridge" },
    } };
    QString name = writtenName.trimmed().toString().toLower();
    for (const Alias &alias : aliases) {
        if (name == alias.written)
            return alias.means.toString();
    }
    return name;
}

} // namespace mirl::chordpro
