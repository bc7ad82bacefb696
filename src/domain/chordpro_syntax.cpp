#include "domain/chordpro_syntax.h"

#include "domain/chord.h"
#include "domain/pattern_text.h"

#include <QStringBuilder>

#include <algorithm>
#include <array>
#include <tuple>
#include <utility>

namespace mirl::chordpro {

namespace {

// The shared spelling of a kept metadata name, or a null pointer.
const QString *keptName(QStringView name)
{
    static const std::array<QString, 14> names = {
        QStringLiteral("title"),     QStringLiteral("subtitle"), QStringLiteral("artist"),
        QStringLiteral("composer"),  QStringLiteral("album"),    QStringLiteral("year"),
        QStringLiteral("copyright"), QStringLiteral("key"),      QStringLiteral("capo"),
        QStringLiteral("tempo"),     QStringLiteral("time"),     QStringLiteral("x_guid"),
        QStringLiteral("lyricist"),  QStringLiteral("duration"),
    };
    for (const QString &kept : names) {
        if (kept == name)
            return &kept;
    }
    return nullptr;
}

// The value of the `label` attribute when `text` is nothing but attributes in the form
// name="value" (or 'value', or a bare value without blanks): {start_of_verse label="One"}.
// None when the text is not such a list; an empty text when it has no label attribute.
std::optional<QString> labelAttribute(QStringView text)
{
    QString label;
    const qsizetype n = text.size();
    qsizetype i = 0;
    bool any = false;
    while (true) {
        while (i < n && isPatternSpace(text[i]))
            ++i;
        if (i == n)
            break;
        const qsizetype nameStart = i;
        while (i < n && (text[i].isLetterOrNumber() || text[i] == u'_' || text[i] == u'-'))
            ++i;
        if (i == nameStart || i == n || text[i] != u'=')
            return std::nullopt;
        const QStringView name = text.sliced(nameStart, i - nameStart);
        ++i;
        QStringView value;
        if (i < n && (text[i] == u'"' || text[i] == u'\'')) {
            const qsizetype close = text.indexOf(text[i], i + 1);
            if (close < 0)
                return std::nullopt;
            value = text.sliced(i + 1, close - i - 1);
            i = close + 1;
        } else {
            const qsizetype valueStart = i;
            while (i < n && !isPatternSpace(text[i]))
                ++i;
            value = text.sliced(valueStart, i - valueStart);
        }
        if (i < n && !isPatternSpace(text[i]))
            return std::nullopt;
        if (name.compare(u"label", Qt::CaseInsensitive) == 0)
            label = value.trimmed().toString();
        any = true;
    }
    if (!any)
        return std::nullopt;
    return label;
}

// A grid's shape, "cells", "measures x beats" or either with margins ("1+4x2+4"): it says how
// the grid is drawn, and is never its label.
bool isGridShape(QStringView value)
{
    if (value.isEmpty())
        return false;
    return std::all_of(
               value.begin(), value.end(),
               [](QChar c) { return isAsciiDigit(c) || c == u'+' || c == u'x' || c == u'X'; })
        && isAsciiDigit(value.front()) && isAsciiDigit(value.back());
}

// Names that may carry an instrument selector after a hyphen ({comment-guitar: ...}).
bool takesSelector(QStringView base)
{
    static constexpr std::array<QStringView, 6> names
        = { u"comment", u"comment_italic", u"comment_box", u"chorus", u"guitar_comment", u"image" };
    return hasPrefix(base, u"start_of_") || hasPrefix(base, u"end_of_")
        || std::find(names.begin(), names.end(), base) != names.end();
}

// Splits "start_of_chorus-piano" into the aliased name and its selector.
std::pair<QString, QString> nameAndSelector(QStringView writtenName)
{
    const QString name = canonicalDirectiveName(writtenName);
    const qsizetype hyphen = name.lastIndexOf(u'-');
    if (hyphen > 0 && hyphen + 1 < name.size()) {
        const QString base = canonicalDirectiveName(QStringView(name).first(hyphen));
        if (takesSelector(base))
            return { base, name.sliced(hyphen + 1) };
    }
    return { name, QString() };
}

// The kept name and value of {meta: name value} when it names a kept directive.
std::optional<std::pair<QString, QString>> metaMetadata(const QString &name, QStringView value)
{
    if (name != u"meta")
        return std::nullopt;
    const qsizetype blank
        = std::find_if(value.begin(), value.end(), isPatternSpace) - value.begin();
    const QString *kept = keptName(value.first(blank).toString().toLower());
    if (!kept || blank == value.size())
        return std::nullopt;
    return std::pair { *kept, value.sliced(blank).trimmed().toString() };
}

// A name that sheets also write with a blank instead of the colon: {title My Song},
// {start_of_verse Verse 1}, {meta artist X}.
bool takesValueAfterBlank(const QString &name)
{
    return keptName(name) || takesSelector(name) || name == u"tag" || name == u"meta";
}

SectionKind sectionKindOf(QStringView environment)
{
    if (environment == u"chorus")
        return SectionKind::chorus;
    if (environment == u"tab")
        return SectionKind::tab;
    if (environment == u"grid")
        return SectionKind::grid;
    if (environment == u"abc")
        return SectionKind::abc;
    if (environment == u"ly")
        return SectionKind::lilypond;
    if (environment == u"svg")
        return SectionKind::svg;
    if (environment == u"musicxml")
        return SectionKind::musicXml;
    return SectionKind::plain;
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

bool readsAsChordName(QStringView name)
{
    const std::optional<Chord> chord = Chord::tryParse(name);
    return chord
        && (Chord::isStrictQuality(chord->quality()) || Chord::isCommonQuality(chord->quality()));
}

QList<QStringView> chordNamesInBracket(QStringView content)
{
    QList<QStringView> names;
    const qsizetype n = content.size();
    qsizetype i = 0;
    while (true) {
        while (i < n && isPatternSpace(content[i]))
            ++i;
        if (i == n)
            break;
        const qsizetype start = i;
        while (i < n && !isPatternSpace(content[i]))
            ++i;
        const QStringView name = content.sliced(start, i - start);
        if (!readsAsChordName(name))
            return {};
        names.append(name);
    }
    if (names.size() < 2)
        return {};
    return names;
}

std::optional<PitchClass> bassOnlyNote(QStringView content)
{
    const QStringView mark = content.trimmed();
    if (mark.size() < 2 || mark.front() != u'/')
        return std::nullopt;
    return PitchClass::tryParse(mark.sliced(1));
}

bool isBracketMark(QStringView content)
{
    const QStringView mark = content.trimmed();
    if (mark.isEmpty())
        return false;
    // N.C., N.C, NC, N/C in either case.
    static constexpr std::array<QStringView, 4> noChord = { u"N.C.", u"N.C", u"NC", u"N/C" };
    for (QStringView form : noChord) {
        if (mark.compare(form, Qt::CaseInsensitive) == 0)
            return true;
    }
    if (mark == u"x" || mark == u"X")
        return true;
    if (std::all_of(mark.begin(), mark.end(),
                    [](QChar c) { return c == u'|' || c == u'/' || c == u':' || c == u'%'; }))
        return true;
    if (bassOnlyNote(mark))
        return true;
    // A chord name in lower case: am, f#m7 (chorus, bridge and coda stay labels).
    const QChar first = mark.front();
    if (first < u'a' || first > u'g')
        return false;
    QString upper = mark.toString();
    upper[0] = first.toUpper();
    return readsAsChordName(upper);
}

std::optional<QStringView> sectionLabelOfLine(QStringView line)
{
    const std::optional<QStringView> content = matchSectionLabel(line);
    if (!content)
        return std::nullopt;
    const QStringView label = content->trimmed();
    if (readsAsChordName(label) || (label.size() >= 2 && label.front() == u'*')
        || isBracketMark(label) || !chordNamesInBracket(label).isEmpty())
        return std::nullopt;
    return label;
}

qsizetype backslashesBefore(QStringView line, qsizetype pos, qsizetype from) noexcept
{
    qsizetype k = pos;
    while (k > from && line[k - 1] == u'\\')
        --k;
    return pos - k;
}

QString canonicalDirectiveName(QStringView writtenName)
{
    struct Alias
    {
        QStringView written;
        QStringView means;
    };
    static constexpr std::array<Alias, 18> aliases = { {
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
        { u"sot", u"start_of_tab" },
        { u"eot", u"end_of_tab" },
        { u"sog", u"start_of_grid" },
        { u"eog", u"end_of_grid" },
        { u"np", u"new_page" },
        { u"npp", u"new_physical_page" },
        { u"colb", u"column_break" },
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
    DirectiveMeaning meaning { Kind::other,         QString(),          QString(),
                               CommentStyle::plain, SectionKind::plain, QString() };
    std::tie(meaning.name, meaning.selector) = nameAndSelector(parts.name);
    QStringView value = parts.value ? parts.value->trimmed() : QStringView();

    // Section directives may carry attributes after the name or as the value:
    // {start_of_verse label="Verse One"}, {sov: label="Verse One"}.
    std::optional<QString> attributeLabel;
    const QStringView writtenName = parts.name.trimmed();
    const qsizetype blank = std::find_if(writtenName.begin(), writtenName.end(), isPatternSpace)
        - writtenName.begin();
    if (blank < writtenName.size()) {
        auto [word, selector] = nameAndSelector(writtenName.first(blank));
        // The attributes, or the value written after a blank, run on past a colon.
        const QChar *end = parts.value ? parts.value->constData() + parts.value->size()
                                       : writtenName.constData() + writtenName.size();
        const QChar *begin = writtenName.constData() + blank;
        const QStringView rest(begin, end - begin);
        if (hasPrefix(word, u"start_of_") || hasPrefix(word, u"end_of_"))
            attributeLabel = labelAttribute(rest);
        if (attributeLabel || takesValueAfterBlank(word)) {
            meaning.name = std::move(word);
            meaning.selector = std::move(selector);
            value = attributeLabel ? QStringView() : rest.trimmed();
        }
    } else if (hasPrefix(meaning.name, u"start_of_")) {
        attributeLabel = labelAttribute(value);
        if (attributeLabel)
            value = QStringView();
    }
    const QString &name = meaning.name;

    if (hasPrefix(name, u"start_of_")) {
        meaning.kind = Kind::startSection;
        meaning.sectionKind = sectionKindOf(QStringView(name).sliced(9));
        if (meaning.sectionKind == SectionKind::grid && isGridShape(value))
            value = QStringView();
        if (attributeLabel && !attributeLabel->isEmpty()) {
            meaning.text = *attributeLabel;
        } else if (!value.isEmpty()) {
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
    } else if (name == u"chorus") {
        meaning.kind = Kind::chorusRecall;
        meaning.text = value.toString();
    } else if (name == u"new_page" || name == u"new_physical_page") {
        meaning.kind = Kind::sectionBreak;
        meaning.sectionKind = SectionKind::pageBreak;
    } else if (name == u"column_break") {
        meaning.kind = Kind::sectionBreak;
        meaning.sectionKind = SectionKind::columnBreak;
    } else if (name == u"tag") {
        meaning.kind = value.isEmpty() ? Kind::dropped : Kind::tag;
        meaning.text = value.toString();
    } else if (name == u"comment" || name == u"comment_italic" || name == u"comment_box"
               || name == u"guitar_comment") {
        meaning.kind = value.isEmpty() ? Kind::dropped : Kind::comment;
        meaning.style = name == u"comment" ? CommentStyle::plain
            : name == u"comment_italic"    ? CommentStyle::italic
                                           : CommentStyle::box;
        meaning.text = value.toString();
    } else if (const auto meta = metaMetadata(name, value)) {
        // {meta: artist X} says what {artist: X} says.
        meaning.kind = Kind::metadata;
        meaning.name = meta->first;
        meaning.text = meta->second;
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
