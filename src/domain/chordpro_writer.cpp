#include "domain/chordpro_writer.h"

#include "domain/chordpro_syntax.h"

#include <QStringBuilder>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

void appendFragmentHead(QString &out, const LineFragment &fragment)
{
    if (fragment.chord()) {
        out += u'[';
        // The note names the author wrote (a plain-text sheet's Bb stays Bb); sharps only for
        // chords that were never written.
        out += fragment.chord()->display(Accidental::sharp);
        out += u']';
    } else if (fragment.annotation()) {
        const QString &annotation = *fragment.annotation();
        // Parenthesised notes and bass-only notes read back as written; a bass-only note
        // must, so that transposing the source moves it.
        if ((annotation.startsWith(u'(') && annotation.endsWith(u')'))
            || chordpro::bassOnlyNote(annotation)) {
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

bool hasHead(const LineFragment &fragment)
{
    return fragment.chord() || fragment.annotation();
}

// Appends lyric text so that it reads back as the same text: a "[" in it, and a "#" that
// opens the line, get a backslash (and the backslashes right before them are doubled), and
// so do backslashes at the end of the text when a bracket follows.
void appendLyricText(QString &out, const QString &text, bool opensLine, bool bracketFollows)
{
    // Most texts hold neither a bracket nor a backslash (fragment texts are short: one pass
    // over the characters beats two searches).
    const bool plain
        = std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c == u'[' || c == u'\\'; });
    if (plain && !(opensLine && text.startsWith(u'#'))) {
        out += text;
        return;
    }
    qsizetype backslashes = 0; // pending, not yet written
    const auto writeBackslashes = [&](qsizetype count) {
        out.resize(out.size() + count, QChar(u'\\'));
        backslashes = 0;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\') {
            ++backslashes;
            continue;
        }
        const bool special = c == u'[' || (c == u'#' && opensLine && i == backslashes);
        writeBackslashes(special ? 2 * backslashes + 1 : backslashes);
        out += c;
    }
    writeBackslashes(bracketFollows ? 2 * backslashes : backslashes);
}

void appendLyricLine(QString &out, const QList<LineFragment> &fragments)
{
    // A line that is one bracketed name ("[Chorus]", "[Am]") is written as it stands, so it
    // reads back as the section label or the chords it names.
    if (fragments.size() == 1 && !hasHead(fragments.front())
        && chordpro::matchSectionLabel(fragments.front().text())) {
        out += fragments.front().text();
        return;
    }
    for (qsizetype i = 0; i < fragments.size(); ++i) {
        const LineFragment &fragment = fragments[i];
        appendFragmentHead(out, fragment);
        const bool bracketFollows = i + 1 < fragments.size() && hasHead(fragments[i + 1]);
        appendLyricText(out, fragment.text(), i == 0 && !hasHead(fragment), bracketFollows);
    }
}

// The directive of a section that has no lines of its own: a recall or a break.
QString singleDirective(const SongSection &section)
{
    switch (section.kind()) {
    case SectionKind::chorusRecall:
        return section.label() ? u"{chorus: " % *section.label() % u'}' : u"{chorus}"_s;
    case SectionKind::pageBreak:
        return u"{new_page}"_s;
    case SectionKind::columnBreak:
        return u"{column_break}"_s;
    default:
        return {};
    }
}

// The name of a block whose lines are written as they stand, or an empty text.
QString blockName(SectionKind kind)
{
    switch (kind) {
    case SectionKind::tab:
        return u"tab"_s;
    case SectionKind::grid:
        return u"grid"_s;
    case SectionKind::abc:
        return u"abc"_s;
    case SectionKind::lilypond:
        return u"ly"_s;
    case SectionKind::svg:
        return u"svg"_s;
    case SectionKind::musicXml:
        return u"musicxml"_s;
    default:
        return {};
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
        // A recall, a tab and a grid are written as the blocks they are: as bracketed labels
        // they would read back as ordinary lyrics.
        if (const QString single = singleDirective(section); !single.isEmpty()) {
            out += single % u'\n';
            if (s + 1 < sections.size())
                out += u'\n';
            continue;
        }
        const QString block = blockName(section.kind());
        if (!block.isEmpty())
            out += u"{start_of_" % block % (section.label() ? u": " % *section.label() : QString())
                % u"}\n";
        else if (section.label())
            out += u'[' % *section.label() % u"]\n";
        for (const SongLine &line : section.lines()) {
            if (line.comment()) {
                out += u'{' % commentKey(line.style()) % u": " % *line.comment() % u"}\n";
                continue;
            }
            if (block.isEmpty()) {
                appendLyricLine(out, line.fragments());
            } else {
                // Verbatim: grid chords stand bare between their bars.
                for (const LineFragment &fragment : line.fragments())
                    out += (fragment.chord() ? fragment.chord()->render() : QString())
                        % fragment.text();
            }
            out += u'\n';
        }
        if (!block.isEmpty())
            out += u"{end_of_" % block % u"}\n";
        if (s + 1 < sections.size())
            out += u'\n';
    }
    return out;
}

} // namespace mirl
