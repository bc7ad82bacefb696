/*
 * Holds the editor's fixed texts (new-song template, the two examples, placeholders) and the
 * checks the typed text goes through before it is parsed or stored. preprocess rewrites chord-site
 * markup, tryParse reads the result in the chosen format, and hasContent decides whether the
 * parsed song has anything to keep. showsExample and isBlank compare against the fixed texts
 * exactly, so any single typed character makes them false.
 */
#include "ui/editor/editor_texts.h"

#include "domain/chordpro_parser.h"
#include "domain/plain_text_chord_sheet.h"

#include <QRegularExpression>

#include <exception>

using namespace Qt::StringLiterals;

namespace mirl::editor_texts {

QString newSongTemplate()
{
    return u"{title: }\n{artist: }\n{key: }\n{tag: }\n\n"_s;
}

QString chordProExample()
{
    return u"{title: Song title}\n"
           u"{artist: Artist}\n"
           u"{key: G}\n"
           u"\n"
           u"[Intro]\n"
           u"[G] [D] [Em] [C] (x2)\n"
           u"\n"
           u"[Verse 1]\n"
           u"Put each [G]chord just before\n"
           u"the [D]syllable it falls on.\n"
           u"\n"
           u"[Chorus]\n"
           u"{c: Hints go on their own line}\n"_s;
}

QString plainTextExample()
{
    return u"{title: Song title}\n"
           u"{artist: Artist}\n"
           u"{key: G}\n"
           u"\n"
           u"{c: Intro}\n"
           u"G   D   Em   C  (x2)\n"
           u"\n"
           u"G                D\n"
           u"Chords go on the line above,\n"
           u"Em                C\n"
           u"lined up over the words.\n"_s;
}

QString exampleFor(EditorFormat format)
{
    // Any format other than chordpro gets the plain-text example.
    return format == EditorFormat::chordpro ? chordProExample() : plainTextExample();
}

bool showsExample(const QString &text)
{
    return text == chordProExample() || text == plainTextExample();
}

bool isBlank(const QString &text)
{
    // Only the untouched template counts as blank: once anything is typed after "{title: ", the
    // text is no longer blank.
    return text.trimmed().isEmpty() || text == newSongTemplate();
}

QString placeholderFor(EditorFormat format)
{
    return format == EditorFormat::chordpro ? u"{title: ...}\n{artist: ...}\n\n[C]Lyrics here"_s
                                            : u"Paste chord-over-lyric content here"_s;
}

QString preprocess(const QString &text)
{
    // The lazy ".+?" stops at the first closing tag, so "[ch]G[/ch] [ch]D[/ch]" becomes "[G] [D]"
    // rather than one chord spanning both tags.
    static const QRegularExpression chordTag(u"\\[ch\\](.+?)\\[/ch\\]"_s);
    QString result = text;
    result.replace(chordTag, u"[\\1]"_s);
    // In this order, each over the result of the one before: "&amp;lt;" ends as "<".
    static const std::pair<QString, QString> entities[] = {
        { u"&amp;"_s, u"&"_s },   { u"&lt;"_s, u"<"_s },  { u"&gt;"_s, u">"_s },
        { u"&quot;"_s, u"\""_s }, { u"&#39;"_s, u"'"_s }, { u"&apos;"_s, u"'"_s },
        { u"&nbsp;"_s, u" "_s },
    };
    for (const auto &[entity, character] : entities)
        result.replace(entity, character);
    return result;
}

std::optional<Song> tryParse(const QString &text, EditorFormat format)
{
    // Only std::exception and its subclasses become std::nullopt; any other thrown type propagates
    // to the caller.
    try {
        if (format == EditorFormat::chordpro)
            return ChordProParser::parse(text);
        // The plain-text parser returns a result wrapping the song; only the song is kept here.
        return PlainTextChordSheetParser::parse(text).song;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

bool hasContent(const Song &song)
{
    for (const SongSection &section : song.sections()) {
        for (const SongLine &line : section.lines()) {
            for (const LineFragment &fragment : line.fragments()) {
                // A fragment counts when it has a chord or non-blank words; an annotation alone or
                // whitespace-only text does not.
                if (fragment.chord() || !fragment.text().trimmed().isEmpty())
                    return true;
            }
        }
    }
    return false;
}

} // namespace mirl::editor_texts
