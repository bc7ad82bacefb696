#pragma once

#include <QFrame>

#include <optional>

namespace mirl {

class ControlButton;
class PaintedText;
class SongDetailScreen;

// The reading controls in a popup panel, for windows too narrow for the strip. It keeps its
// own copy of the values, taken when it opens, so its display follows each press at once;
// every press is passed on to the screen. A click outside closes it.
class ReadingSheet : public QFrame
{
    Q_OBJECT

public:
    static constexpr int panelWidth = 260;

    ReadingSheet(SongDetailScreen &screen, QWidget *anchor);

    // Opens below `anchor` (see the placement rule in the source).
    void open();
    void sync();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void place();
    void reveal(qreal t);

    SongDetailScreen &m_screen;
    QWidget *m_anchor;
    int m_transpose;
    int m_capo;
    bool m_flats;
    std::optional<qreal> m_size;
    int m_columns;
    int m_fullHeight = 0;

    PaintedText *m_transposeValue;
    ControlButton *m_transposeDown;
    ControlButton *m_transposeUp;
    PaintedText *m_capoValue;
    ControlButton *m_capoDown;
    ControlButton *m_capoUp;
    ControlButton *m_setListOnly;
    ControlButton *m_sharps;
    ControlButton *m_flatsButton;
    ControlButton *m_smaller;
    ControlButton *m_larger;
    PaintedText *m_sizeValue;
    ControlButton *m_columnButtons[3];
};

} // namespace mirl
