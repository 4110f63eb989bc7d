#pragma once
// The factory values of every settings table, one routine per table. Start-up
// calls them when a settings file is missing or unusable; the commands that
// restore the factory state call them too. Each works on the program's store
// unless it is given another.

#include <indicatorsettings/SettingsStore.h>

#include <cstdint>
#include <span>

namespace FactorySettings {

// Id 0: every record becomes zero, then every indicator gets its factory
// values. The first id of an indicator: the factory values of that
// indicator's records only, every field the factory table does not name
// left as it was. Any other id (a further line, an unused id) changes
// nothing.
void DefaultIndicatorSettings(int id, IndicatorSettingsArray& settings = settingsStore().Indicators);

// The first ids that DefaultIndicatorSettings acts on, ascending.
std::span<const int16_t> FactoryIndicatorIds();
// The number of lines (and records) of the indicator whose first id is id;
// 0 for any other id.
int FactoryLineCount(int id);
// The first id of the indicator that record id belongs to; 0 for a record
// that belongs to none.
int FactoryFirstId(int id);

// Entries 1 to 46 of the colour table (47 to 50 keep their values), then the
// weekday bar colours from entries 8 to 14.
void DefaultColourSettings(SettingsStore& store = settingsStore());

void DefaultMeasuredMoveLevels(ToolTables& tables = settingsStore().Tools);
void DefaultTimeSpanLevels(ToolTables& tables = settingsStore().Tools);
void DefaultRetracementLevels(ToolTables& tables = settingsStore().Tools);
void DefaultAutoFibonacciLevels(ToolTables& tables = settingsStore().Tools);
void DefaultSPITimeLines(ToolTables& tables = settingsStore().Tools);
void DefaultEMiniTimeLines(ToolTables& tables = settingsStore().Tools);
void DefaultElderBarSettings(ToolTables& tables = settingsStore().Tools);
void DefaultBergBarSettings(ToolTables& tables = settingsStore().Tools);

// The portfolio price format "0.00#" and the GST rate's preset.
void DefaultPortfolioFormats(SettingsStore& store = settingsStore());
// Arial, 10 points, neither bold nor italic.
void DefaultReportFont(SettingsStore& store = settingsStore());

} // namespace FactorySettings
