#pragma once

#include <QAbstractAnimation>

#include <functional>

namespace mirl {

// Calls back on every frame of the animation timer while running.
class FrameTicker : public QAbstractAnimation
{
public:
    FrameTicker(std::function<void()> onFrame, QObject *parent)
        : QAbstractAnimation(parent), m_onFrame(std::move(onFrame))
    { }
    int duration() const override { return -1; }

protected:
    void updateCurrentTime(int) override { m_onFrame(); }

private:
    std::function<void()> m_onFrame;
};

} // namespace mirl
