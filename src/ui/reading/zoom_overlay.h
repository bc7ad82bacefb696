#pragma once

#include "ui/theme/mirl_palette.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace mirl {

// The page as it was when a pinch began, drawn scaled about the pinch's centre while the
// fingers move: nothing is laid out until they lift.
class ZoomOverlay : public QWidget
{
public:
    explicit ZoomOverlay(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

    void begin(const QPixmap &snapshot, QPointF focal)
    {
        m_snapshot = snapshot;
        m_focal = focal;
        m_zoom = 1;
        setGeometry(parentWidget()->rect());
        show();
        raise();
        update();
    }
    void setZoom(qreal zoom)
    {
        m_zoom = zoom;
        update();
    }
    void end()
    {
        hide();
        m_snapshot = QPixmap();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), MirlPalette::of(this).background);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate(m_focal);
        painter.scale(m_zoom, m_zoom);
        painter.translate(-m_focal);
        painter.drawPixmap(0, 0, m_snapshot);
    }

private:
    QPixmap m_snapshot;
    QPointF m_focal;
    qreal m_zoom = 1;
};

} // namespace mirl
