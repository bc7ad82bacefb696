#pragma once

#include <QChar>
#include <QStringView>

namespace mirl {

// The white space of the line patterns ("\s"), read with Unicode semantics as
// QRegularExpression::UseUnicodePropertiesOption reads it: the characters QString::trimmed()
// removes, plus U+180E (Mongolian vowel separator), which PCRE2 still counts as horizontal
// space. Hand-written scanners use it so they agree with the regular expressions they replace;
// tests hold them to that over the whole Basic Multilingual Plane.
inline bool isPatternSpace(QChar c) noexcept
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u == u' ' || (u >= u'\t' && u <= u'\r');
    return c.isSpace() || u == 0x180E;
}

// ASCII decimal digit, as "\d" of the line patterns.
inline bool isAsciiDigit(QChar c) noexcept
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// "♯" (U+266F) reads as "#" and "♭" (U+266D) as "b"; nothing else changes.
inline QChar normaliseAccidental(QChar c) noexcept
{
    if (c.unicode() == 0x266F)
        return QChar(u'#');
    if (c.unicode() == 0x266D)
        return QChar(u'b');
    return c;
}

// Whether `text` begins with `prefix`. (Qt's startsWith says a null text starts with nothing
// but a null text; the patterns want plain prefix comparison.)
inline bool hasPrefix(QStringView text, QStringView prefix) noexcept
{
    return text.size() >= prefix.size() && text.first(prefix.size()) == prefix;
}

} // namespace mirl
