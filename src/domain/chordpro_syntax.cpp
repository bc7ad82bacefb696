#include "domain/chordpro_syntax.h"

#include "domain/chord.h"
#include "domain/pattern_text.h"

#include <QStringBuilder>

#include <array>

namespace mirl::chordpro {

namespace {

// The shared spelling of a kept metadata name, or a null pointer.
const QString *keptName(QStringView name)
{
    static const std::array<QString, 12> names = {
        QStringLiteral("title"),     QStringLiteral("subtitle"), QStringLiteral("artist"),
        QStringLiteral("composer"),  QStringLiteral("album"),    QStringLiteral("year"),
        QStringLiteral("copyright"), QStringLiteral("key"),      QStringLiteral("capo"),
        QStringLiteral("tempo"),     QStringLiteral("time"),     QStringLiteral("x_guid"),
    };
    for (const QString &kept : names) {
        if (kept == name)
            return &kept;
    }
    return nullptr;
}

} // namespace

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

DirectiveMeaning readDirective(const DirectiveParts &parts)
{
    using Kind = DirectiveMeaning::Kind;
    DirectiveMeaning meaning { Kind::other, canonicalDirectiveName(parts.name), QString(),
                               CommentStyle::plain };
    const QString &name = meaning.name;
    const QStringView value = parts.value ? parts.value->trimmed() : QStringView();

    if (hasPrefix(name, u"start_of_")) {
        meaning.kind = Kind::startSection;
        if (!value.isEmpty()) {
            meaning.text = value.toString();
        } else {
            // The rest of the name with its first character upper-cased; a bare "start_of_"
            // gives an empty label.
            const QStringView rest = QStringView(name).sliced(9);
            if (!rest.isEmpty())
                meaning.text = rest.first(1).toString().toUpper() % rest.sliced(1);
        }
    } else if (hasPrefix(name, u"end_of_")) {
        meaning.kind = Kind::endSection;
    } else if (name == u"tag") {
        meaning.kind = value.isEmpty() ? Kind::dropped : Kind::tag;
        meaning.text = value.toString();
    } else if (name == u"comment" || name == u"comment_italic" || name == u"comment_box") {
        meaning.kind = value.isEmpty() ? Kind::dropped : Kind::comment;
        meaning.style = name == u"comment" ? CommentStyle::plain
            : name == u"comment_italic"    ? CommentStyle::italic
                                           : CommentStyle::box;
        meaning.text = value.toString();
    } else if (const QString *kept = keptName(name)) {
        meaning.kind = Kind::metadata;
        meaning.name = *kept;
        meaning.text = value.toString();
    } else if (hasPrefix(name, u"x_")) {
        // The aliases never start with "x_", so the aliased name tells as well as the
        // written one. Only x_guid, a kept name, survives.
        meaning.kind = Kind::dropped;
    }
    return meaning;
}

} // namespace mirl::chordpro
