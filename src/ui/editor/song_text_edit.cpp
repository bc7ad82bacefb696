#include "ui/editor/song_text_edit.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QList>
#include <QPainter>
#include <QStyleHints>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace mirl {

SongTextEdit::SongTextEdit(QWidget *parent) : QTextEdit(parent)
{
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::WidgetWidth);
    // The standard caret stays invisible; paintEvent draws this field's own.
    setCursorWidth(0);
    connect(this, &QTextEdit::cursorPositionChanged, this, &SongTextEdit::showCaretAndBlink);
    connect(this, &QTextEdit::selectionChanged, this, [this] { viewport()->update(); });
    // A line added at the end of the text does not take the format of the line it came from;
    // the height is filled in once the edit is done (the document is not to be changed while
    // it reports a change).
    connect(document(), &QTextDocument::contentsChange, this,
            [this] { m_lineHeightFill.schedule(); });
    applyLineHeight();
}

void SongTextEdit::setSongText(const QString &text)
{
    setPlainText(text);
    applyLineHeight();
    // Setting the text begins a new history.
    document()->clearUndoRedoStacks();
}

qreal SongTextEdit::lineHeight() const
{
    return lineHeightFactor * QFontInfo(font()).pixelSize();
}

void SongTextEdit::applyLineHeight()
{
    const qreal height = lineHeight();
    QList<QTextBlock> missing;
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        if (format.lineHeightType() != QTextBlockFormat::FixedHeight
            || !qFuzzyCompare(format.lineHeight(), height))
            missing.append(block);
    }
    if (missing.isEmpty())
        return;
    QTextBlockFormat format;
    format.setLineHeight(height, QTextBlockFormat::FixedHeight);
    // The line height is no step of its own to undo: it joins the edit that made the lines, or
    // leaves no history where there was none.
    const bool hadHistory = document()->isUndoAvailable() || document()->isRedoAvailable();
    QTextCursor edit(document());
    edit.joinPreviousEditBlock();
    for (const QTextBlock &block : missing) {
        edit.setPosition(block.position());
        edit.mergeBlockFormat(format);
    }
    edit.endEditBlock();
    if (!hadHistory)
        document()->clearUndoRedoStacks();
}

void SongTextEdit::setCaretColor(const QColor &color)
{
    m_caretColor = color;
    viewport()->update(caretRect());
}

bool SongTextEdit::caretWanted() const
{
    return hasFocus() && !isReadOnly();
}

QRect SongTextEdit::caretRect() const
{
    const QRect line = cursorRect();
    return { line.x(), line.y(), caretWidth, line.height() };
}

void SongTextEdit::showCaretAndBlink()
{
    const QRect before = caretRect();
    m_caretShown = caretWanted();
    const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    if (m_caretShown && flashTime > 0)
        m_blink.start(flashTime / 2, this);
    else
        m_blink.stop();
    viewport()->update(before);
    viewport()->update(caretRect());
}

void SongTextEdit::keyPressEvent(QKeyEvent *event)
{
    if (!isReadOnly() && event->matches(QKeySequence::InsertParagraphSeparator)) {
        QTextCursor cursor = textCursor();
        cursor.insertBlock();
        setTextCursor(cursor);
        ensureCursorVisible();
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void SongTextEdit::paintEvent(QPaintEvent *event)
{
    QTextEdit::paintEvent(event);
    if (!m_caretShown || !caretWanted() || !m_caretColor.isValid())
        return;
    QPainter painter(viewport());
    painter.fillRect(caretRect(), m_caretColor);
}

void SongTextEdit::focusInEvent(QFocusEvent *event)
{
    QTextEdit::focusInEvent(event);
    showCaretAndBlink();
}

void SongTextEdit::focusOutEvent(QFocusEvent *event)
{
    QTextEdit::focusOutEvent(event);
    showCaretAndBlink();
}

void SongTextEdit::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_blink.timerId()) {
        QTextEdit::timerEvent(event);
        return;
    }
    m_caretShown = !m_caretShown && caretWanted();
    viewport()->update(caretRect());
}

void SongTextEdit::changeEvent(QEvent *event)
{
    QTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        m_lineHeightFill.schedule();
    else if (event->type() == QEvent::ReadOnlyChange)
        showCaretAndBlink();
}

} // namespace mirl
