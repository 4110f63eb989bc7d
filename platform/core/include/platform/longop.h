#pragma once
// Long operations run on the user-interface thread; between items they let
// pending events run (so a Stop button can be pressed) and read a stop flag.

#include <functional>

namespace platform {

class StopFlag {
public:
    void request() { m_requested = true; }
    void clear() { m_requested = false; }
    bool requested() const { return m_requested; }

private:
    bool m_requested = false;
};

// The programs install the toolkit's event processing; without one, pending
// events are simply not run (libraries used from a command-line tool).
void setEventPump(std::function<void()> pump);

// Lets pending events run once, then answers whether the operation should
// stop (flag may be null).
bool processEventsAndCheck(const StopFlag* flag);

} // namespace platform
