#pragma once

#include <QPointer>
#include <QScrollBar>

class QAbstractScrollArea;

namespace mirl {

// A vertical scroll bar drawn over the right edge of a scroll area's viewport instead of beside
// it, shown only while there is something to scroll. The area's own bar is turned off but keeps
// doing the scrolling; this one mirrors it. The viewport's width thus never changes with the
// content's height: a page whose height follows its width (fitting a song) cannot make its bar
// come and go, and with it the width it was fitted for.
class OverlayScrollBar : public QScrollBar
{
    Q_OBJECT

public:
    explicit OverlayScrollBar(QAbstractScrollArea *area);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();
    void place();

    QAbstractScrollArea *m_area;
    // Watched on its own: while the area is destroyed its viewport may still send events.
    QPointer<QWidget> m_viewport;
};

} // namespace mirl
