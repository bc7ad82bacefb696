#pragma once

#include <QWidget>

namespace mirl {

// Covers the window while files are dragged over it, inviting the drop. It lets every pointer
// event through to the window under it.
class DropOverlay : public QWidget
{
    Q_OBJECT

public:
    static const QString message;

    explicit DropOverlay(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace mirl
