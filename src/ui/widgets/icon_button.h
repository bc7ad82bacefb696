#pragma once

#include "ui/theme/mirl_icons.h"
#include "ui/theme/mirl_palette.h"

#include <QToolButton>

namespace mirl {

// "Label (Key)": the tooltip of a control that has a keyboard shortcut.
QString withShortcut(const QString &label, const QString &key);

// A flat round button showing one icon of the icon font, coloured from the palette of the
// window it is in and redrawn when the theme changes. Disabled it shows the muted colour at
// alpha 120.
class IconButton : public QToolButton
{
    Q_OBJECT

public:
    explicit IconButton(const QString &iconName, QWidget *parent = nullptr);

    QString iconName() const { return m_iconName; }
    void setIconName(const QString &name, icons::IconStyle style = icons::IconStyle::filled);
    void setColorRole(MirlPalette::Role role);
    MirlPalette::Role colorRole() const { return m_role; }
    void setIconPixelSize(int size);

protected:
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void refreshIcon();

    QString m_iconName;
    icons::IconStyle m_style = icons::IconStyle::filled;
    MirlPalette::Role m_role = MirlPalette::Role::inkSoft;
    int m_size = 22;
};

} // namespace mirl
