#include "data/fold_for_search.h"

#include <algorithm>

namespace mirl {

namespace {

// Plain letters for U+00C0 to U+00FF; 0 keeps the character (Æ, Ð, ×, Þ, ß, æ, ð, ÷, þ).
constexpr char16_t latin1Plain[64] = {
    u'A', u'A', u'A', u'A', u'A', u'A', 0,    u'C', // À Á Â Ã Ä Å Æ Ç
    u'E', u'E', u'E', u'E', u'I', u'I', u'I', u'I', // È É Ê Ë Ì Í Î Ï
    0,    u'N', u'O', u'O', u'O', u'O', u'O', 0, // Ð Ñ Ò Ó Ô Õ Ö ×
    u'O', u'U', u'U', u'U', u'U', u'Y', 0,    0, // Ø Ù Ú Û Ü Ý Þ ß
    u'a', u'a', u'a', u'a', u'a', u'a', 0,    u'c', // à á â ã ä å æ ç
    u'e', u'e', u'e', u'e', u'i', u'i', u'i', u'i', // è é ê ë ì í î ï
    0,    u'n', u'o', u'o', u'o', u'o', u'o', 0, // ð ñ ò ó ô õ ö ÷
    u'o', u'u', u'u', u'u', u'u', u'y', 0,    u'y', // ø ù ú û ü ý þ ÿ
};

char16_t greekPlain(char16_t c)
{
    switch (c) {
    case u'\u03AC':
        return u'\u03B1'; // ά
    case u'\u0386':
        return u'\u0391'; // Ά
    case u'\u03AD':
        return u'\u03B5'; // έ
    case u'\u0388':
        return u'\u0395'; // Έ
    case u'\u03AE':
        return u'\u03B7'; // ή
    case u'\u0389':
        return u'\u0397'; // Ή
    case u'\u03AF':
    case u'\u03CA':
    case u'\u0390':
        return u'\u03B9'; // ί ϊ ΐ
    case u'\u038A':
    case u'\u03AA':
        return u'\u0399'; // Ί Ϊ
    case u'\u03CC':
        return u'\u03BF'; // ό
    case u'\u038C':
        return u'\u039F'; // Ό
    case u'\u03CD':
    case u'\u03CB':
    case u'\u03B0':
        return u'\u03C5'; // ύ ϋ ΰ
    case u'\u038E':
    case u'\u03AB':
        return u'\u03A5'; // Ύ Ϋ
    case u'\u03CE':
        return u'\u03C9'; // ώ
    case u'\u038F':
        return u'\u03A9'; // Ώ
    default:
        return 0;
    }
}

char16_t plainLetter(char16_t c)
{
    if (c >= u'\u00C0' && c <= u'\u00FF')
        return latin1Plain[c - u'\u00C0'];
    if (c >= u'\u0386' && c <= u'\u03CE')
        return greekPlain(c);
    return 0;
}

// Letters written as two: people type "coeur" for "cœur" and "strasse" for "straße", and a
// typeset text holds "ﬁ" where a keyboard gives "fi". Empty for every other character.
QStringView spelledOut(char16_t c)
{
    switch (c) {
    case u'\u00C6':
        return u"AE"; // Æ
    case u'\u00DF':
        return u"ss"; // ß
    case u'\u00E6':
        return u"ae"; // æ
    case u'\u0132':
        return u"IJ"; // Ĳ
    case u'\u0133':
        return u"ij"; // ĳ
    case u'\u0152':
        return u"OE"; // Œ
    case u'\u0153':
        return u"oe"; // œ
    case u'\u1E9E':
        return u"SS"; // ẞ
    case u'\uFB00':
        return u"ff";
    case u'\uFB01':
        return u"fi";
    case u'\uFB02':
        return u"fl";
    case u'\uFB03':
        return u"ffi";
    case u'\uFB04':
        return u"ffl";
    case u'\uFB05':
    case u'\uFB06':
        return u"st";
    default:
        return {};
    }
}

bool changesWhenFolded(char16_t c)
{
    return plainLetter(c) != 0 || !spelledOut(c).isEmpty();
}

// A letter followed by combining marks is composed into one character where Unicode has one
// ("u" and U+0308 become "ü"), so a word typed with marks folds like the same word typed with
// its composed letters. Marks without a composed form stay as they are.
bool holdsCombiningMark(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x0300 && c.combiningClass() != 0)
            return true;
    }
    return false;
}

} // namespace

QString foldForSearch(QStringView text)
{
    QString composed;
    if (holdsCombiningMark(text)) {
        composed = text.toString().normalized(QString::NormalizationForm_C);
        text = composed;
    }
    // Every folded character lies in the Basic Multilingual Plane and no surrogate is ever
    // replaced, so walking code units gives the same result as walking code points.
    const auto firstChange = std::find_if(text.begin(), text.end(),
                                          [](QChar c) { return changesWhenFolded(c.unicode()); });
    if (firstChange == text.end())
        return text.toString();
    QString result;
    result.reserve(text.size() + 8);
    result.append(text.left(firstChange - text.begin()));
    for (auto it = firstChange; it != text.end(); ++it) {
        const char16_t c = it->unicode();
        if (const char16_t plain = plainLetter(c))
            result.append(QChar(plain));
        else if (const QStringView spelled = spelledOut(c); !spelled.isEmpty())
            result.append(spelled);
        else
            result.append(*it);
    }
    return result;
}

} // namespace mirl
