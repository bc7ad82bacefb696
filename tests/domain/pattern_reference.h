#pragma once

// Reference implementations built from the exact regular expressions. The production
// code uses hand-written scanners; the tests compare the two on tables and generated inputs.
// The patterns are read with Unicode semantics ("\s" is Unicode white space), the
// semantics the scanners implement; "\d" stays ASCII (the strict-quality pattern has no
// "\s" and is compiled without the Unicode option).

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <utility>

namespace mirl::reference {

inline const QRegularExpression &patternWithBass()
{
    static const QRegularExpression re(
        QStringLiteral(R"(^([A-G])([#b]?)([^/\s]*)(?:/([A-G])([#b]?))?$)"),
        QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

inline const QRegularExpression &patternNoBass()
{
    static const QRegularExpression re(QStringLiteral(R"(^([A-G])([#b]?)([^\s]*)$)"),
                                       QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

inline const QRegularExpression &strictQuality()
{
    static const QRegularExpression re(
        QStringLiteral("^(m|min|maj|M|dim|\u00B0|aug|\\+|sus[24]?)?(\\d{1,2})?(?:(?:[b#]\\d{1,2})|("
                       "?:add\\d{1,2}))*$"));
    return re;
}

// The qualities chord sheets commonly write (a plain-text row's chord test, and a chord
// alone in brackets on a ChordPro line).
inline const QRegularExpression &commonQuality()
{
    static const QRegularExpression re(
        QStringLiteral("^(?:maj|ma(?=\\d)|min|dim|aug|sus|add|omit|no|alt|\\([IVX]+\\)|m|M|"
                       "[\\d#b+\u00B0\u00F8\u0394()/\\-])*$"));
    return re;
}

// A quality written as an alteration in parentheses, "(b5)": group 1 is the quality.
inline const QRegularExpression &parenthesisedAlteration()
{
    static const QRegularExpression re(QStringLiteral(R"(^\(([#b][^()]*)\)$)"));
    return re;
}

inline const QRegularExpression &directive()
{
    static const QRegularExpression re(QStringLiteral(R"(^\{([^:}]+)(?::(.*))?\}$)"),
                                       QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

inline const QRegularExpression &sectionLabel()
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*\[([^\]]+)\]\s*$)"),
                                       QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

inline const QRegularExpression &bracket()
{
    static const QRegularExpression re(QStringLiteral(R"(\[([^\]]*)\])"));
    return re;
}

inline const QRegularExpression &keyDirective()
{
    static const QRegularExpression re(
        QStringLiteral(R"(^(\s*\{\s*key\s*:\s*)([^}]*?)(\s*\}\s*)$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

// The directive aliases and the kept metadata names, as documented for the ChordPro dialect.
inline const QList<std::pair<QString, QString>> &directiveAliases()
{
    static const QList<std::pair<QString, QString>> aliases = {
        { QStringLiteral("t"), QStringLiteral("title") },
        { QStringLiteral("st"), QStringLiteral("subtitle") },
        { QStringLiteral("c"), QStringLiteral("comment") },
        { QStringLiteral("ci"), QStringLiteral("comment_italic") },
        { QStringLiteral("cb"), QStringLiteral("comment_box") },
        { QStringLiteral("soc"), QStringLiteral("start_of_chorus") },
        { QStringLiteral("eoc"), QStringLiteral("end_of_chorus") },
        { QStringLiteral("sov"), QStringLiteral("start_of_verse") },
        { QStringLiteral("eov"), QStringLiteral("end_of_verse") },
        { QStringLiteral("sob"), QStringLiteral("start_of_bridge") },
        { QStringLiteral("eob"), QStringLiteral("end_of_bridge") },
        { QStringLiteral("sot"), QStringLiteral("start_of_tab") },
        { QStringLiteral("eot"), QStringLiteral("end_of_tab") },
        { QStringLiteral("sog"), QStringLiteral("start_of_grid") },
        { QStringLiteral("eog"), QStringLiteral("end_of_grid") },
        { QStringLiteral("np"), QStringLiteral("new_page") },
        { QStringLiteral("npp"), QStringLiteral("new_physical_page") },
        { QStringLiteral("colb"), QStringLiteral("column_break") },
    };
    return aliases;
}

inline const QStringList &keptMetadataNames()
{
    static const QStringList kept = {
        QStringLiteral("title"),     QStringLiteral("subtitle"), QStringLiteral("artist"),
        QStringLiteral("composer"),  QStringLiteral("album"),    QStringLiteral("year"),
        QStringLiteral("copyright"), QStringLiteral("key"),      QStringLiteral("capo"),
        QStringLiteral("tempo"),     QStringLiteral("time"),     QStringLiteral("x_guid"),
        QStringLiteral("lyricist"),  QStringLiteral("duration"),
    };
    return kept;
}

inline QString normaliseAccidentals(QString text)
{
    text.replace(QChar(0x266F), QChar(u'#'));
    text.replace(QChar(0x266D), QChar(u'b'));
    return text;
}

} // namespace mirl::reference
