#pragma once

#include <QObject>

#include <functional>

namespace mirl {

// Runs `call` once on a later turn of the event loop however often it is asked for before that
// turn: a screen's provider watches and events then meet in a single sync(). The call never runs
// after `context` is gone. Keep it as a member of the context it names.
class CoalescedCall
{
public:
    CoalescedCall(QObject *context, std::function<void()> call);
    CoalescedCall(const CoalescedCall &) = delete;
    CoalescedCall &operator=(const CoalescedCall &) = delete;

    void schedule();
    bool isScheduled() const { return m_scheduled; }

private:
    QObject *m_context;
    std::function<void()> m_call;
    bool m_scheduled = false;
};

} // namespace mirl
