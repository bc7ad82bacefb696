#pragma once

#include "ui/editor/editor_texts.h"

#include <QRect>
#include <QWidget>

namespace mirl {

// The pill with the two segments "ChordPro" and "Plain text": the chosen one raised on the
// surface colour, the other flat and muted. A click on a segment, or Left and Right while it
// has the focus, asks for that format; the screen decides and calls `setFormat`.
class FormatSelector : public QWidget
{
    Q_OBJECT

public:
    explicit FormatSelector(QWidget *parent = nullptr);

    void setFormat(EditorFormat format);
    EditorFormat format() const { return m_format; }
    QRect segmentRect(EditorFormat format) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void formatRequested(EditorFormat format);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    EditorFormat m_format = EditorFormat::chordpro;
};

} // namespace mirl
