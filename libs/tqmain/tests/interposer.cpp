// Loaded ahead of libtqmain.so in a namespace of its own: date functions
// under TQ-Main's exported names that answer wrongly, so a library that
// called its exported names instead of its own copy would go wrong.

#include <cstdint>

extern "C" __attribute__((visibility("default"))) int32_t GetDaysBetween(int32_t, int32_t) { return 1000000; }
extern "C" __attribute__((visibility("default"))) int32_t WeekDay(int32_t) { return 0; }
extern "C" __attribute__((visibility("default"))) int32_t GetLastWeekDateOfMonth(int32_t) { return 0; }
extern "C" __attribute__((visibility("default"))) int32_t GetLastWeekDateOfQtr(int32_t) { return 0; }
extern "C" __attribute__((visibility("default"))) int32_t INCDATE(int32_t) { return 0; }

// The same for the module's C++ functions, which only stay out of reach
// while the libraries keep them hidden.
#include <tqdates/dates.h>

namespace tqdates {
__attribute__((visibility("default"))) int32_t GetDaysBetween(int32_t, int32_t) { return 1000000; }
__attribute__((visibility("default"))) int32_t GetLastWeekDateOfMonth(int32_t) { return 0; }
__attribute__((visibility("default"))) int32_t GetLastWeekDateOfQtr(int32_t) { return 0; }
} // namespace tqdates
