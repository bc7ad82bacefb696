#include "ui/editor/chordpro_editing_controller.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <climits>

namespace mirl {

namespace {

constexpr int kindProperty = QTextFormat::UserProperty + 1;

bool isNoteLetter(QChar c)
{
    return c >= u'A' && c <= u'G';
}

bool isAccidental(QChar c)
{
    return c == u'#' || c == u'b' || c == u'\u266F' || c == u'\u266D';
}

// "[0-9]?(/[A-G][#b♯♭]?)?" up to the end of `rest`.
bool isDigitAndBassRest(QStringView rest)
{
    qsizetype i = 0;
    if (i < rest.size() && rest[i] >= u'0' && rest[i] <= u'9')
        ++i;
    if (i == rest.size())
        return true;
    if (rest[i] != u'/' || i + 1 >= rest.size() || !isNoteLetter(rest[i + 1]))
        return false;
    i += 2;
    if (i < rest.size() && isAccidental(rest[i]))
        ++i;
    return i == rest.size();
}

QTextCharFormat spanFormat(ChordProEditingController::SpanKind kind, const QColor &color,
                           int weight)
{
    QTextCharFormat format;
    format.setForeground(color);
    format.setFontWeight(weight);
    format.setProperty(kindProperty, static_cast<int>(kind));
    return format;
}

} // namespace

ChordProEditingController::ChordProEditingController(QTextDocument *document,
                                                     const MirlPalette &palette)
    : QSyntaxHighlighter(static_cast<QObject *>(nullptr)), m_palette(palette)
{
    setParent(document);
    // The last closers must be known before the highlighter recolours the edited lines, and the
    // earlier lines are recoloured after it: one connection on each side of setDocument.
    m_beforeColouring = connect(document, &QTextDocument::contentsChange, this,
                                [this](int position, int removed, int added) {
                                    m_changeStart = position;
                                    m_previousBrace = m_lastBrace;
                                    m_previousBracket = m_lastBracket;
                                    updateLastCloser(m_lastBrace, u'}', position, removed, added);
                                    updateLastCloser(m_lastBracket, u']', position, removed, added);
                                });
    m_lastBrace = lastPositionOf(document, u'}', 0, document->characterCount());
    m_lastBracket = lastPositionOf(document, u']', 0, document->characterCount());
    setPalette(palette);
    setDocument(document);
    m_afterColouring = connect(document, &QTextDocument::contentsChange, this,
                               [this] { recolourOpenersBefore(m_changeStart); });
}

ChordProEditingController::~ChordProEditingController()
{
    // The base class clears the colours on its way out, which the document reports as a change.
    disconnect(m_beforeColouring);
    disconnect(m_afterColouring);
}

void ChordProEditingController::setPalette(const MirlPalette &palette)
{
    m_palette = palette;
    m_plainFormat = spanFormat(SpanKind::plain, palette.ink, 400);
    m_directiveFormat = spanFormat(SpanKind::directive, palette.muted, 500);
    m_directiveFormat.setFontItalic(true);
    m_chordFormat = spanFormat(SpanKind::chord, palette.accent, 700);
    m_bracketFormat = spanFormat(SpanKind::bracket, palette.inkSoft, 700);
    m_bracketFormat.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    m_bracketFormat.setFontLetterSpacing(0.6);
    if (document())
        rehighlight();
}

ChordProEditingController::SpanKind ChordProEditingController::kindAt(int position) const
{
    const QTextBlock block = document()->findBlock(position);
    if (!block.isValid())
        return SpanKind::plain;
    const int inBlock = position - block.position();
    for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
        if (inBlock >= range.start && inBlock < range.start + range.length)
            return static_cast<SpanKind>(range.format.property(kindProperty).toInt());
    }
    return SpanKind::plain;
}

bool ChordProEditingController::isColouringChord(QStringView content)
{
    if (content.isEmpty() || !isNoteLetter(content[0]))
        return false;
    qsizetype i = 1;
    if (i < content.size() && isAccidental(content[i]))
        ++i;
    const QStringView rest = content.sliced(i);
    if (isDigitAndBassRest(rest))
        return true;
    static constexpr QStringView qualities[]
        = { u"maj", u"min", u"m", u"dim", u"aug", u"sus", u"add" };
    return std::any_of(std::begin(qualities), std::end(qualities), [rest](QStringView quality) {
        return rest.startsWith(quality) && isDigitAndBassRest(rest.sliced(quality.size()));
    });
}

void ChordProEditingController::highlightBlock(const QString &text)
{
    const int blockStart = currentBlock().position();
    const int length = static_cast<int>(text.size());
    int i = 0;
    // Plain text in the field's colour of this palette, also while the field's own style
    // sheet is being replaced after a theme change.
    setFormat(0, length, m_plainFormat);

    // A span left open by an earlier line runs to its first closer here, or over the line.
    const int carried = std::max(previousBlockState(), 0);
    if (carried != noSpanOpen) {
        const QChar closer = carried == directiveOpen ? u'}' : u']';
        const SpanKind kind = carried == directiveOpen ? SpanKind::directive : SpanKind::bracket;
        const int close = static_cast<int>(text.indexOf(closer));
        if (close < 0) {
            setSpan(0, length, kind);
            setCurrentBlockState(carried);
            return;
        }
        setSpan(0, close + 1, kind);
        i = close + 1;
    }

    int state = noSpanOpen;
    while (i < length) {
        const QChar c = text[i];
        if (c == u'{' || c == u'[') {
            const bool brace = c == u'{';
            const int close = static_cast<int>(text.indexOf(brace ? u'}' : u']', i));
            if (close >= 0) {
                const SpanKind kind = brace ? SpanKind::directive
                    : isColouringChord(QStringView(text).sliced(i + 1, close - i - 1))
                    ? SpanKind::chord
                    : SpanKind::bracket;
                setSpan(i, close - i + 1, kind);
                i = close + 1;
                continue;
            }
            // A content spanning lines holds a line end, so it is never a chord.
            if (blockStart + i < (brace ? m_lastBrace : m_lastBracket)) {
                setSpan(i, length - i, brace ? SpanKind::directive : SpanKind::bracket);
                state = brace ? directiveOpen : bracketOpen;
                break;
            }
        }
        ++i;
    }
    setCurrentBlockState(state);
}

void ChordProEditingController::setSpan(int start, int length, SpanKind kind)
{
    if (length <= 0)
        return;
    switch (kind) {
    case SpanKind::directive:
        setFormat(start, length, m_directiveFormat);
        break;
    case SpanKind::chord:
        setFormat(start, length, m_chordFormat);
        break;
    case SpanKind::bracket:
        setFormat(start, length, m_bracketFormat);
        break;
    case SpanKind::plain:
        setFormat(start, length, m_plainFormat);
        break;
    }
}

void ChordProEditingController::updateLastCloser(int &last, QChar closer, int position, int removed,
                                                 int added)
{
    const int editEnd = position + added;
    if (last >= position + removed) {
        // The last closer lay after the edit: it is still the last one, moved along.
        last += added - removed;
    } else if (last < position) {
        // It lay before the edit, and nothing after the edit had one: only the new text can
        // hold a later closer.
        last = std::max(last, lastPositionOf(document(), closer, position, editEnd));
    } else {
        // It was removed: look again from the end of the new text down.
        last = lastPositionOf(document(), closer, 0, editEnd);
    }
}

void ChordProEditingController::recolourOpenersBefore(int position)
{
    // Openers before the edit count when the last closer lies after them. Where that closer
    // moved across some of them, those openers changed meaning: recolour from the first one.
    const auto counted = [position](int last) { return last >= position ? INT_MAX : last; };
    const auto firstChanged = [&counted](int now, int before) {
        return counted(now) == counted(before) ? INT_MAX : std::min(counted(now), counted(before));
    };
    const int from = std::min(firstChanged(m_lastBrace, m_previousBrace),
                              firstChanged(m_lastBracket, m_previousBracket));
    if (from == INT_MAX)
        return;
    for (QTextBlock block = document()->findBlock(std::max(from, 0));
         block.isValid() && block.position() < position; block = block.next())
        rehighlightBlock(block);
}

int ChordProEditingController::lastPositionOf(const QTextDocument *document, QChar closer, int from,
                                              int to)
{
    QTextBlock block = document->findBlock(std::max(to - 1, 0));
    if (!block.isValid())
        block = document->lastBlock();
    for (; block.isValid() && block.position() + block.length() > from; block = block.previous()) {
        const QString text = block.text();
        const qsizetype limit = std::min<qsizetype>(to - block.position(), text.size());
        if (limit <= 0)
            continue;
        const qsizetype at = QStringView(text).first(limit).lastIndexOf(closer);
        if (at >= 0 && block.position() + at >= from)
            return block.position() + static_cast<int>(at);
        if (at >= 0)
            return -1;
    }
    return -1;
}

} // namespace mirl
