/*
 * Turns lyric and comment text holding simple markup into plain text plus bold and italic spans. A
 * MarkupReader walks the text once, copying plain runs to the output and passing each recognised
 * tag, entity or inline directive to a helper. Tags push or pop Effect entries on a stack, and
 * each appended piece takes the union of the open effects. readMarkup and readLineMarkup skip the
 * reader when mayHoldMarkup finds no '<', '&' or '{'.
 */
#include "domain/lyric_markup.h"

#include <QRegularExpression>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// What an open tag does to the style, until its closing tag.
struct Effect
{
    // Lowercased tag name, compared with a closing tag's name to choose the entry to remove; the
    // echo entry's "{echo}" holds braces no parsed tag name can contain, so no closing tag removes
    // it.
    QString name;
    bool bold = false;
    bool italic = false;
};

// The style state of a line: the tags open so far, innermost last.
class MarkupReader
{
public:
    void read(QStringView text, QString &out, QList<MarkupSpan> &spans);

private:
    bool bold() const
    {
        // Styles add up: a piece is bold when any open entry is bold, so <b><i>x</i></b> gives
        // bold italic.
        return std::any_of(m_open.cbegin(), m_open.cend(), [](const Effect &e) { return e.bold; });
    }
    bool italic() const
    {
        return std::any_of(m_open.cbegin(), m_open.cend(),
                           [](const Effect &e) { return e.italic; });
    }
    void applyTag(QStringView tag);
    void append(QString &out, QList<MarkupSpan> &spans, QStringView piece);

    QList<Effect> m_open;
};

// The length of the tag starting at `from` ("<b>", "</span>", "<span weight='bold'>"), or 0
// when the "<" there opens none.
qsizetype tagLength(QStringView text, qsizetype from)
{
    // Example: "<b>" at 0 passes the letter test at 1 and meets '>' at 2, giving 3; "<3" and "< b"
    // fail the letter test and stay text, as does a '<' met again before any '>'.
    qsizetype k = from + 1;
    if (k < text.size() && text[k] == u'/')
        ++k;
    if (k >= text.size() || !text[k].isLetter())
        return 0;
    for (; k < text.size(); ++k) {
        if (text[k] == u'>')
            return k - from + 1;
        if (text[k] == u'<')
            return 0;
    }
    return 0;
}

// The character an entity at `from` stands for and its length, or 0 when there is none.
std::pair<QString, qsizetype> entityAt(QStringView text, qsizetype from)
{
    static const std::pair<QStringView, QStringView> named[] = {
        { u"&lt;", u"<" },    { u"&gt;", u">" },   { u"&amp;", u"&" },
        { u"&quot;", u"\"" }, { u"&apos;", u"'" },
    };
    const QStringView rest = text.sliced(from);
    for (const auto &[entity, character] : named) {
        if (rest.startsWith(entity))
            return { character.toString(), entity.size() };
    }
    if (rest.startsWith(u"&#")) {
        // The ';' must follow at least one digit and lie within ten characters of the '&', which
        // bounds the digits read; "&#65;" has it at 4, giving "A" and length 5.
        const qsizetype end = rest.indexOf(u';');
        if (end > 2 && end <= 10) {
            bool ok = false;
            const QStringView digits = rest.sliced(2, end - 2);
            const uint code = digits.startsWith(u'x') || digits.startsWith(u'X')
                ? digits.sliced(1).toUInt(&ok, 16)
                : digits.toUInt(&ok, 10);
            // Zero, values past U+10FFFF and surrogate code points are refused, so such a
            // reference stays literal text.
            if (ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF))
                return { QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1), end + 1 };
        }
    }
    return { QString(), 0 };
}

// An inline directive of the lyrics at `from`: {echo: words} gives the words in parentheses
// (drawn italic), {repeat: 2} gives "×2". Its length is 0 when there is none.
struct InlineDirective
{
    QString text;
    bool echo = false;
    qsizetype length = 0;
};

InlineDirective inlineDirectiveAt(QStringView text, qsizetype from)
{
    // The first '}' after the '{' closes the directive; with none, the '{' stays plain text.
    const qsizetype close = text.indexOf(u'}', from);
    if (close < 0)
        return {};
    const QStringView inner = text.sliced(from + 1, close - from - 1);
    const qsizetype colon = inner.indexOf(u':');
    const QStringView name = (colon < 0 ? inner : inner.first(colon)).trimmed();
    const QStringView value = colon < 0 ? QStringView() : inner.sliced(colon + 1).trimmed();
    const qsizetype length = close - from + 1;
    // An echo with no words is not a directive and stays text, while a repeat without a value
    // counts 2: "{repeat}" gives "×2" with length 8.
    if (name.compare(u"echo", Qt::CaseInsensitive) == 0 && !value.isEmpty())
        return { u'(' + value.toString() + u')', true, length };
    if (name.compare(u"repeat", Qt::CaseInsensitive) == 0)
        return { u"\u00D7"_s + (value.isEmpty() ? u"2"_s : value.toString()), false, length };
    return {};
}

bool attributeSays(QStringView tag, const QRegularExpression &pattern)
{
    return pattern.match(tag.toString()).hasMatch();
}

void MarkupReader::applyTag(QStringView tag)
{
    // tag is the whole "<...>".
    const bool closing = tag.size() > 1 && tag[1] == u'/';
    // Strips "<" and ">" (or "</" and ">"): "</b>" leaves "b".
    QStringView inner = tag.sliced(closing ? 2 : 1, tag.size() - (closing ? 3 : 2)).trimmed();
    const bool selfClosing = inner.endsWith(u'/');
    qsizetype nameEnd = 0;
    while (nameEnd < inner.size() && (inner[nameEnd].isLetterOrNumber() || inner[nameEnd] == u'_'))
        ++nameEnd;
    const QString name = inner.first(nameEnd).toString().toLower();
    if (closing) {
        // Searches from the innermost entry, so a closing tag removes the latest matching open
        // tag; one with no open match changes nothing.
        for (qsizetype i = m_open.size() - 1; i >= 0; --i) {
            if (m_open.at(i).name == name) {
                m_open.remove(i);
                break;
            }
        }
        return;
    }
    // A self-closing tag encloses no text, so nothing is pushed.
    if (selfClosing)
        return;
    static const QRegularExpression boldWeight(
        u"(?:weight|font_weight)\\s*=\\s*[\"']?(?:bold|heavy|ultrabold|semibold|[6-9]00)"_s,
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression italicStyle(
        u"(?:style|font_style)\\s*=\\s*[\"']?(?:italic|oblique)"_s,
        QRegularExpression::CaseInsensitiveOption);
    Effect effect { name, false, false };
    if (name == u"b" || name == u"strong")
        effect.bold = true;
    else if (name == u"i" || name == u"em")
        effect.italic = true;
    else if (name == u"span") {
        // Example: "<span weight='bold'>" gives name "span" and a bold effect; a span matching
        // neither pattern is still pushed, unstyled, so its "</span>" pairs.
        effect.bold = attributeSays(inner, boldWeight);
        effect.italic = attributeSays(inner, italicStyle);
    }
    // Unknown tags are dropped but still pair with their closing tag.
    m_open.append(effect);
}

void MarkupReader::append(QString &out, QList<MarkupSpan> &spans, QStringView piece)
{
    if (piece.isEmpty())
        return;
    const bool b = bold();
    const bool i = italic();
    if (b || i) {
        // A piece extends the last span only when it has the same style and starts where that span
        // ends, so "<b>a</b><b>c</b>" yields one span {0, 2, bold}.
        if (!spans.isEmpty() && spans.last().bold == b && spans.last().italic == i
            && spans.last().start + spans.last().length == out.size())
            spans.last().length += piece.size();
        else
            spans.append(MarkupSpan { out.size(), piece.size(), b, i });
    }
    out.append(piece);
}

void MarkupReader::read(QStringView text, QString &out, QList<MarkupSpan> &spans)
{
    // run marks where pending plain text starts; each recognised construct first flushes text from
    // run, so output keeps input order.
    qsizetype run = 0;
    for (qsizetype k = 0; k < text.size();) {
        const QChar c = text[k];
        if (c == u'<') {
            if (const qsizetype length = tagLength(text, k); length > 0) {
                append(out, spans, text.sliced(run, k - run));
                applyTag(text.sliced(k, length));
                k += length;
                run = k;
                continue;
            }
        } else if (c == u'{') {
            if (const InlineDirective directive = inlineDirectiveAt(text, k);
                directive.length > 0) {
                append(out, spans, text.sliced(run, k - run));
                if (directive.echo)
                    m_open.append(Effect { u"{echo}"_s, false, true });
                append(out, spans, directive.text);
                if (directive.echo)
                    m_open.removeLast();
                k += directive.length;
                run = k;
                continue;
            }
        } else if (c == u'&') {
            if (const auto [character, length] = entityAt(text, k); length > 0) {
                append(out, spans, text.sliced(run, k - run));
                append(out, spans, character);
                k += length;
                run = k;
                continue;
            }
        }
        // A '<', '{' or '&' that opens nothing stays in the plain run.
        ++k;
    }
    append(out, spans, text.sliced(run));
}

} // namespace

bool mayHoldMarkup(QStringView text) noexcept
{
    return text.contains(u'<') || text.contains(u'&') || text.contains(u'{');
}

MarkedText readMarkup(QStringView text)
{
    MarkedText marked;
    // Text without any markup character is copied as is and gets no spans.
    if (!mayHoldMarkup(text)) {
        marked.text = text.toString();
        return marked;
    }
    MarkupReader reader;
    reader.read(text, marked.text, marked.spans);
    return marked;
}

MarkedLine readLineMarkup(const QList<LineFragment> &fragments)
{
    MarkedLine marked;
    const bool any = std::any_of(fragments.cbegin(), fragments.cend(),
                                 [](const LineFragment &f) { return mayHoldMarkup(f.text()); });
    if (!any) {
        marked.fragments = fragments;
        return marked;
    }
    // One reader serves the whole line, so tags open in one fragment carry into the next, and
    // every span offset counts from the start of the line string, not of the fragment.
    MarkupReader reader;
    QString line;
    for (const LineFragment &fragment : fragments) {
        const qsizetype start = line.size();
        reader.read(fragment.text(), line, marked.spans);
        // A fragment that yields no text and carries no chord or annotation is dropped; one with a
        // chord stays even with empty text.
        if (line.size() == start && !fragment.chord() && !fragment.annotation())
            continue; // only tags
        marked.fragments.append(
            LineFragment(fragment.chord(), fragment.annotation(), line.sliced(start)));
    }
    return marked;
}

} // namespace mirl
