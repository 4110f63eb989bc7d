#pragma once
// The alarms of the demo install: a few alarms of every common kind on BHP
// and four other shares, evaluated once, so that the alarm manager and the
// charts' alarm lamps show something from the first start.

#include <cstdint>
#include <string>

namespace demodata {

// Adds the alarms to the alarm database of the install folder (made
// already). Empty on success, else why it failed.
std::string addDemoAlarms(const std::string& folder, int32_t today);

} // namespace demodata
