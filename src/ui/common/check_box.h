#pragma once

#include <QCheckBox>

namespace mirl {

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
