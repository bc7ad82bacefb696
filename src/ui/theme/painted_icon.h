#pragma once

#include "ui/theme/mirl_palette.h"

#include <QWidget>

namespace mirl {

// One icon of the icon font in a palette colour, taken when painting, so a theme switch
// recolours it. Its size is the icon's.
class PaintedIcon : public QWidget
{
    Q_OBJECT

public:
    PaintedIcon(const QString &iconName, MirlPalette::Role role, int pixelSize,
                QWidget *parent = nullptr);

    QString iconName() const { return m_iconName; }
    void setIconName(const QString &iconName);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_iconName;
    MirlPalette::Role m_role;
    int m_size;
};

} // namespace mirl
