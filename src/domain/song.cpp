/*
 * Implements the immutable song model and its queries. Each value holds a shared_ptr to const
 * Data, so copies share storage and every change builds a new object. Transposition walks from
 * Song down through each SongSection and SongLine to each LineFragment, rebuilding every level
 * around its shifted children. Metadata lookups scan the stored pairs by name; duration, tempo and
 * capo then parse the text, giving none for anything that does not read cleanly.
 */
#include "domain/song.h"

#include "domain/chordpro_syntax.h"

#include <QStringBuilder>

#include <algorithm>
#include <cctype>
#include <limits>

namespace mirl {

LineFragment LineFragment::transpose(int semitones) const
{
    // Shifts of 12 or -24 leave a bass-only note where it is, so the fragment comes back
    // unchanged.
    if (!m_chord) {
        // A bass-only note ("/C") moves like a bass, spelled as it was written.
        const std::optional<PitchClass> bass = m_annotation && semitones % 12 != 0
            ? chordpro::bassOnlyNote(*m_annotation)
            : std::nullopt;
        if (!bass)
            return *this;
        // A 'b' in the annotation, or QChar 0x266D, picks flat spelling for the moved bass;
        // anything else is spelled with sharps.
        const bool flat = m_annotation->contains(u'b') || m_annotation->contains(QChar(0x266D));
        return LineFragment(
            std::nullopt,
            u'/' % bass->shift(semitones).name(flat ? Accidental::flat : Accidental::sharp),
            m_text);
    }
    // The annotation and text are kept; only the chord moves, through Chord's own transpose.
    return LineFragment(m_chord->transpose(semitones), m_annotation, m_text);
}

QString LineFragment::toString() const
{
    QString head;
    // A chord wins over an annotation; with neither, only the quoted text is shown.
    if (m_chord)
        head = u'[' % m_chord->render() % u']';
    else if (m_annotation)
        head = u'[' % *m_annotation % u']';
    return head % u'"' % m_text % u'"';
}

SongLine SongLine::blank()
{
    // Function-local static: every call returns one object, so all blank() results pass
    // isSameObject.
    static const SongLine shared(std::make_shared<const Data>());
    return shared;
}

SongLine SongLine::commentLine(QString comment, CommentStyle style)
{
    return SongLine(std::make_shared<const Data>(Data { std::move(comment), {}, style, {} }));
}

SongLine SongLine::commentLine(QString comment, CommentStyle style, QList<LineFragment> fragments,
                               QString selector)
{
    return SongLine(std::make_shared<const Data>(
        Data { std::move(comment), std::move(fragments), style, std::move(selector) }));
}

SongLine SongLine::lyricLine(QList<LineFragment> fragments)
{
    return SongLine(std::make_shared<const Data>(
        Data { std::nullopt, std::move(fragments), CommentStyle::plain, {} }));
}

SongLine SongLine::transpose(int semitones) const
{
    // Any other line gets new Data even at 0 semitones, so it is no longer the same object.
    if (isComment() && d->fragments.isEmpty())
        return *this;
    QList<LineFragment> shifted;
    shifted.reserve(d->fragments.size());
    for (const LineFragment &fragment : d->fragments)
        shifted.append(fragment.transpose(semitones));
    // Comment text, style and selector stay; only the fragments move.
    if (isComment())
        return commentLine(*d->comment, d->style, std::move(shifted), d->selector);
    return lyricLine(std::move(shifted));
}

SongSection::SongSection(std::optional<QString> label, QList<SongLine> lines, SectionKind kind,
                         QString selector)
    : d(std::make_shared<const Data>(
        Data { std::move(label), std::move(lines), kind, std::move(selector) }))
{ }

SongSection SongSection::transpose(int semitones) const
{
    QList<SongLine> shifted;
    shifted.reserve(d->lines.size());
    for (const SongLine &line : d->lines)
        shifted.append(line.transpose(semitones));
    return SongSection(d->label, std::move(shifted), d->kind, d->selector);
}

// Default-constructed songs hold empty Data rather than a null pointer, so every accessor has
// something to read.
Song::Song() : d(std::make_shared<const Data>()) { }

Song::Song(SongMetadata metadata, QList<SongSection> sections, QStringList otherDirectives,
           QStringList tags)
    : d(std::make_shared<const Data>(Data { std::move(metadata), std::move(sections),
                                            std::move(otherDirectives), std::move(tags) }))
{ }

std::optional<QString> Song::metadataValue(QStringView name) const
{
    for (const auto &[key, value] : d->metadata) {
        // The first pair with this name wins.
        if (key == name)
            return value;
    }
    return std::nullopt;
}

std::optional<int> Song::tempo() const
{
    const auto text = metadataValue(u"tempo");
    return text ? parseDirectiveInteger(*text) : std::nullopt;
}

std::optional<int> Song::durationSeconds() const
{
    // A missing duration becomes an empty string, which part() rejects.
    const QString text = metadataValue(u"duration").value_or(QString()).trimmed();
    const qsizetype colon = text.indexOf(u':');
    const auto part = [](QStringView digits) -> std::optional<int> {
        // One to five ASCII digits and no sign, so toInt cannot overflow.
        if (digits.isEmpty() || digits.size() > 5
            || !std::all_of(digits.begin(), digits.end(),
                            [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return std::nullopt;
        return digits.toInt();
    };
    // No colon means plain seconds: "190" gives 190.
    if (colon < 0)
        return part(text);
    const auto minutes = part(QStringView(text).first(colon));
    const auto seconds = part(QStringView(text).sliced(colon + 1));
    // "3:10" gives 190; "3:75" and "3:" give none.
    if (!minutes || !seconds || *seconds >= 60)
        return std::nullopt;
    return *minutes * 60 + *seconds;
}

std::optional<int> Song::capo() const
{
    const auto text = metadataValue(u"capo");
    return text ? parseDirectiveInteger(*text) : std::nullopt;
}

Song Song::transpose(int semitones) const
{
    QList<SongSection> shifted;
    shifted.reserve(d->sections.size());
    for (const SongSection &section : d->sections)
        shifted.append(section.transpose(semitones));
    return Song(d->metadata, std::move(shifted), d->otherDirectives, d->tags);
}

std::optional<int> parseDirectiveInteger(const QString &text)
{
    QStringView digits = QStringView(text).trimmed();
    bool negative = false;
    // One sign at most, taken before any hex prefix: "-0x1F" gives -31.
    if (digits.startsWith(u'+') || digits.startsWith(u'-')) {
        negative = digits.front() == u'-';
        digits = digits.mid(1);
    }
    int base = 10;
    if (digits.startsWith(u"0x") || digits.startsWith(u"0X")) {
        base = 16;
        digits = digits.mid(2);
    }
    if (digits.isEmpty())
        return std::nullopt;
    // toLongLong would accept its own prefixes and signs; only plain digits are wanted here.
    for (QChar c : digits) {
        // Code units of 128 and above are rejected first, because isDigit also accepts digits from
        // other scripts.
        const bool ok = base == 10 ? c.isDigit() && c.unicode() < 128
                                   : (c.unicode() < 128 && std::isxdigit(c.unicode()));
        if (!ok)
            return std::nullopt;
    }
    bool ok = false;
    const qlonglong value = digits.toLongLong(&ok, base);
    // Fails when the digits overflow a qlonglong.
    if (!ok)
        return std::nullopt;
    const qlonglong signedValue = negative ? -value : value;
    // "0x80000000" is too big for int and gives none; "-0x80000000" fits and gives the int
    // minimum.
    if (signedValue < std::numeric_limits<int>::min()
        || signedValue > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(signedValue);
}

} // namespace mirl
