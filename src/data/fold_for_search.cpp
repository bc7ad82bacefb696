#include "data/fold_for_search.h"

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

} // namespace

QString foldForSearch(QStringView text)
{
    // Every folded character lies in the Basic Multilingual Plane and no surrogate is ever
    // replaced, so walking code units gives the same result as walking code points.
    QString result = text.toString();
    for (QChar &c : result) {
        if (const char16_t plain = plainLetter(c.unicode()))
            c = QChar(plain);
    }
    return result;
}

} // namespace mirl
