#pragma once

#include <QWidget>

namespace mirl {

class PageScroll;

// A thin line along the top of the song while it scrolls by itself: it fills from the left as
// the reading line travels through the song, so the reader sees at once that playing runs,
// even while the page has not started to move.
class PlayProgressLine : public QWidget
{
public:
    static constexpr int thickness = 3;

    // Lies over the top edge of `area`'s viewport.
    PlayProgressLine(PageScroll &scroll, QWidget *area);

    // How far the reading line has come, 0 to 1.
    qreal fraction() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();

    PageScroll &m_scroll;
};

} // namespace mirl
