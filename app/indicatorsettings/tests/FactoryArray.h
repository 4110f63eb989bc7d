#pragma once
// A settings array holding the factory values, for the tests that start
// from them.

#include <indicatorsettings/FactorySettings.h>

inline IndicatorSettingsArray factoryArray()
{
    IndicatorSettingsArray settings;
    FactorySettings::DefaultIndicatorSettings(0, settings);
    return settings;
}
