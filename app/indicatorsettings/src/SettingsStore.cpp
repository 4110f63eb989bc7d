/*
 * Holds the one settings store, built on the first call and shared by every later caller.
 */
#include <indicatorsettings/SettingsStore.h>

SettingsStore& settingsStore()
{
    static SettingsStore store;
    return store;
}

namespace IndicatorSettings {

void CopyDayBarColours(const SystemColourTable& colours, DayBarColourTable& dayBars)
{
    // Day-bar entry n takes system colour kColourBarDefault + n - 1, so entry 1 gets the default
    // bar colour itself.
    for (int n = 1; n <= kDayBarColourCount; ++n)
        dayBars[n] = colours[kColourBarDefault + n - 1];
}

} // namespace IndicatorSettings
