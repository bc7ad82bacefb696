#pragma once

#include "ui/theme/mirl_palette.h"

#include <QFont>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

class QTextDocument;

namespace mirl {

// Colours ChordPro in the editor's document as the user types: directives in braces muted and
// italic, chords in brackets in the accent colour, other bracketed text (labels, annotations)
// bold in the soft ink. Nothing depends on the format the text is read in.
//
// A brace or bracket opens a span only when a closing one follows somewhere after it, so a span
// may run over several lines, and whether an opener counts depends on text far below it. Each
// block's state says which span is still open at its end; edits that move the last closer of
// the document recolour the earlier lines whose opener changed meaning.
class ChordProEditingController : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    enum class SpanKind { plain, directive, chord, bracket };

    explicit ChordProEditingController(QTextDocument *document, const MirlPalette &palette);
    ~ChordProEditingController() override;

    // A theme change recolours the whole text.
    void setPalette(const MirlPalette &palette);
    const MirlPalette &palette() const { return m_palette; }

    // The style of the character at `position` of the document, as last coloured.
    SpanKind kindAt(int position) const;

    // True when a bracket's content is coloured as a chord: a note, an optional accidental, at
    // most one quality word and one digit, and an optional slash bass. Narrower than the chord
    // grammar on purpose; it serves only for colouring.
    static bool isColouringChord(QStringView content);

protected:
    void highlightBlock(const QString &text) override;

private:
    enum BlockState { noSpanOpen = 0, directiveOpen = 1, bracketOpen = 2 };

    void setSpan(int start, int length, SpanKind kind);
    void updateLastCloser(int &last, QChar closer, int position, int removed, int added);
    void recolourOpenersBefore(int position);
    // The position of the last `closer` in [from, to), or -1.
    static int lastPositionOf(const QTextDocument *document, QChar closer, int from, int to);

    MirlPalette m_palette;
    QTextCharFormat m_plainFormat;
    QTextCharFormat m_directiveFormat;
    QTextCharFormat m_chordFormat;
    QTextCharFormat m_bracketFormat;
    // Document positions of the last "}" and "]", or -1: an opener counts when one of them
    // lies after it.
    int m_lastBrace = -1;
    int m_lastBracket = -1;
    // The same before the edit being handled, and where that edit starts.
    int m_previousBrace = -1;
    int m_previousBracket = -1;
    int m_changeStart = 0;
    QMetaObject::Connection m_beforeColouring;
    QMetaObject::Connection m_afterColouring;
};

} // namespace mirl
