#include "domain/chordpro_writer.h"

#include <QStringBuilder>

namespace mirl {

namespace {

void appendFragmentHead(QString &out, const LineFragment &fragment)
{
    if (fragment.chord()) {
        out += u'[';
        out += fragment.chord()->render(Accidental::sharp);
        out += u']';
    } else if (fragment.annotation()) {
        const QString &annotation = *fragment.annotation();
        if (annotation.startsWith(u'(') && annotation.endsWith(u')')) {
            out += u'[';
            out += annotation;
            out += u']';
        } else {
            out += u"[*";
            out += annotation;
            out += u']';
        }
    }
}

} // namespace

QString ChordProWriter::commentKey(CommentStyle style)
{
    switch (style) {
    case CommentStyle::italic:
        return QStringLiteral("comment_italic");
    case CommentStyle::box:
        return QStringLiteral("comment_box");
    case CommentStyle::plain:
        break;
    }
    return QStringLiteral("comment");
}

QString ChordProWriter::write(const Song &song)
{
    QString out;
    bool header = false;
    for (const auto &[name, value] : song.metadata()) {
        out += u'{' % name % u": " % value % u"}\n";
        header = true;
    }
    for (const QString &tag : song.tags()) {
        out += u"{tag: " % tag % u"}\n";
        header = true;
    }
    for (const QString &directive : song.otherDirectives()) {
        out += directive % u'\n';
        header = true;
    }
    const QList<SongSection> &sections = song.sections();
    if (!sections.isEmpty() && header)
        out += u'\n';

    for (qsizetype s = 0; s < sections.size(); ++s) {
        const SongSection &section = sections[s];
        if (section.label())
            out += u'[' % *section.label() % u"]\n";
        for (const SongLine &line : section.lines()) {
            if (line.comment()) {
                out += u'{' % commentKey(line.style()) % u": " % *line.comment() % u"}\n";
                continue;
            }
            for (const LineFragment &fragment : line.fragments()) {
                appendFragmentHead(out, fragment);
                out += fragment.text();
            }
            out += u'\n';
        }
        if (s + 1 < sections.size())
            out += u'\n';
    }
    return out;
}

} // namespace mirl
