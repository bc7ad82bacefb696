#pragma once

#include "ui/async/coalesced_call.h"

#include <QBasicTimer>
#include <QColor>
#include <QTextEdit>

namespace mirl {

// The song's text field: plain text only, every line 1.55 times the font's size apart, and a
// caret two pixels wide in a colour of its own (the accent). The line height is a format of
// every block of the document (a plain-text edit cannot space its lines), given to text put in
// with setSongText at once and to lines made by any other edit right after it, as part of that
// edit's undo step. The caret is drawn here because the standard one inverts what lies under
// it and cannot take a colour.
//
// Return always starts a new line: the standard field takes Return on an empty line whose
// format is not the default one (as the line height makes every line) as a request to reset
// that format, so blank lines could not be made.
class SongTextEdit : public QTextEdit
{
    Q_OBJECT

public:
    static constexpr qreal lineHeightFactor = 1.55;
    static constexpr int caretWidth = 2;

    explicit SongTextEdit(QWidget *parent = nullptr);

    // Replaces the whole text and starts a fresh undo history.
    void setSongText(const QString &text);
    void setCaretColor(const QColor &color);
    QColor caretColor() const { return m_caretColor; }
    // The distance between two lines of text, in pixels.
    qreal lineHeight() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyLineHeight();
    void showCaretAndBlink();
    QRect caretRect() const;
    bool caretWanted() const;

    QBasicTimer m_blink;
    bool m_caretShown = false;
    QColor m_caretColor;
    CoalescedCall m_lineHeightFill { this, [this] { applyLineHeight(); } };
};

} // namespace mirl
