#pragma once

#include <QFrame>

class QHBoxLayout;
class QScrollArea;

namespace mirl {

class ControlButton;
class PaintedText;
class SongDetailScreen;

// The row of reading controls: transposition, capo, sharps or flats, size with fitting, and
// columns. Standalone it is a bar under the app bar that scrolls sideways when too narrow;
// inline it sits inside the app bar with each value's label above it.
class ReadingStrip : public QFrame
{
    Q_OBJECT

public:
    enum class Form { standalone, inlined };

    ReadingStrip(SongDetailScreen &screen, Form form, QWidget *parent = nullptr);

    void sync();

private:
    QWidget *valueBlock(const QString &label, PaintedText *value, int width, QWidget *parent);

    SongDetailScreen &m_screen;
    Form m_form;
    ControlButton *m_transposeDown;
    ControlButton *m_transposeUp;
    PaintedText *m_transposeValue;
    ControlButton *m_capoDown;
    ControlButton *m_capoUp;
    PaintedText *m_capoValue;
    ControlButton *m_setListOnly;
    ControlButton *m_sharps;
    ControlButton *m_flats;
    ControlButton *m_smaller;
    ControlButton *m_larger;
    PaintedText *m_sizeValue;
    ControlButton *m_fit;
    ControlButton *m_columns[3];
};

} // namespace mirl
