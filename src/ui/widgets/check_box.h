#pragma once

#include <QCheckBox>

class QPainter;
class QRectF;

namespace mirl {

struct MirlPalette;

// Draws the check box's square into `box` (its outer size is CheckBox::boxSize): shared by the
// widget and the list delegates that paint check boxes in their rows.
void paintCheckBox(QPainter &painter, const QRectF &box, Qt::CheckState state,
                   const MirlPalette &palette, bool enabled = true);

// The check box of list rows and dialogs: a rounded square with a 1.5-wide border in the
// strong rule colour, filled with the accent and showing a white check mark when checked.
class CheckBox : public QCheckBox
{
    Q_OBJECT

public:
    static constexpr int boxSize = 18;

    explicit CheckBox(const QString &text = {}, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
};

} // namespace mirl
