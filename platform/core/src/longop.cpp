/*
 * Holds one optional event pump in a function-local static; long operations call
 * processEventsAndCheck to run it and then poll their stop flag.
 */
#include <platform/longop.h>

#include <utility>

namespace platform {

namespace {
std::function<void()>& pump()
{
    static std::function<void()> instance;
    return instance;
}
} // namespace

void setEventPump(std::function<void()> eventPump) { pump() = std::move(eventPump); }

bool processEventsAndCheck(const StopFlag* flag)
{
    if (pump())
        pump()();
    return flag && flag->requested();
}

} // namespace platform
