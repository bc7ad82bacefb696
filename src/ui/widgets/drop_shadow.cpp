/*
 * `addDropShadow` attaches a drop shadow effect to a widget. The effect reads the palette's shadow
 * colour again at every draw, so the shadow follows theme switches without needing to be notified
 * of them.
 */
#include "ui/widgets/drop_shadow.h"

#include "ui/theme/mirl_palette.h"

#include <QGraphicsDropShadowEffect>
#include <QPointer>
#include <QWidget>

namespace mirl {

namespace {

class ThemedDropShadow : public QGraphicsDropShadowEffect
{
public:
    explicit ThemedDropShadow(QWidget *widget) : QGraphicsDropShadowEffect(widget), m_widget(widget)
    {
        setColor(MirlPalette::of(widget).shadow);
    }

protected:
    void draw(QPainter *painter) override
    {
        // Only a change of colour asks for another paint, so this settles at once.
        if (const QColor shadow = MirlPalette::of(m_widget).shadow; shadow != color())
            setColor(shadow);
        QGraphicsDropShadowEffect::draw(painter);
    }

private:
    // The pointer becomes null if the widget is destroyed before its effect.
    QPointer<QWidget> m_widget;
};

} // namespace

void addDropShadow(QWidget *widget, qreal blurRadius, qreal offsetY)
{
    auto *shadow = new ThemedDropShadow(widget);
    shadow->setBlurRadius(blurRadius);
    shadow->setOffset(0, offsetY);
    // The widget takes ownership of the effect, as Qt's `setGraphicsEffect` does.
    widget->setGraphicsEffect(shadow);
}

} // namespace mirl
