#pragma once

#include "ui/theme/mirl_palette.h"

#include <QAbstractButton>
#include <QFont>
#include <QWidget>

namespace mirl {

// One line of text in a palette colour, elided at the right when too long. Follows the theme
// without a style sheet.
class PaintedText : public QWidget
{
    Q_OBJECT

public:
    PaintedText(const QFont &font, MirlPalette::Role role, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_text; }
    void setRole(MirlPalette::Role role);
    void setAlignment(Qt::Alignment alignment);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont m_font;
    MirlPalette::Role m_role;
    QString m_text;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

// A compact button of the reading controls: an icon of the icon font, a short text ("A+",
// "♯") or the drawing of a column count. Checked it is drawn selected: filled with `surface`
// in `ink`; otherwise in `inkSoft` (or `accent` when highlighted); disabled in `muted`.
class ControlButton : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Face { icon, text, columns };

    ControlButton(Face face, const QString &content, QWidget *parent = nullptr);
    // A button drawing `count` columns.
    static ControlButton *columnsButton(int count, QWidget *parent = nullptr);

    void setContent(const QString &content);
    void setRole(MirlPalette::Role role);
    void setIconOutlined(bool outlined);
    void setFixedSide(int side);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    // Return and Enter press the focused button too (Space belongs to the song screen).
    void keyPressEvent(QKeyEvent *event) override;

private:
    Face m_face;
    QString m_content;
    int m_columns = 1;
    MirlPalette::Role m_role = MirlPalette::Role::inkSoft;
    bool m_outlined = false;
    int m_side = 36;
};

// Lets Return and Enter press `button` when it has the focus; the song screen keeps Space for
// automatic scrolling.
void pressOnReturn(QAbstractButton *button);

// A vertical hairline between groups of controls: 1 wide, 20 high, in `rule`.
class ControlDivider : public QWidget
{
public:
    explicit ControlDivider(int spacing, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_spacing;
};

} // namespace mirl
