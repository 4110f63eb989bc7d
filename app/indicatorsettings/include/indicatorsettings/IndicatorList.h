#pragma once
// How the windows name indicators: the long description of a plotted
// indicator that the chart's displayed-indicators panel shows, and the
// indicator list that the settings windows offer in their CmbIndicators combo
// box. The ids are those of the engine's indicator catalogue.

#include <indicators/IndicatorTypes.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class QComboBox;

namespace IndicatorSettings {

// One entry of the indicator list: its text and the first id of its
// indicator.
struct IndicatorListEntry {
    std::string_view text;
    int16_t id;
};

// The 57 entries in the order the list shows them (it is not sorted). The
// indicators without an entry cannot be chosen in the settings windows.
std::span<const IndicatorListEntry> IndicatorListEntries();

// Appends the indicator list to the combo box, each entry with its id as the
// item's data.
void FillIndicatorCombo(QComboBox& CmbIndicators);

// The long description of the indicator whose head slot is slot slotNumber
// (1 to 32) of a chart window's slots (slots[0] is slot 1), built from the
// head slot's values, for example "Relative Strength Index 14 Period" or
// "E_Moving Average 21 Period, 0 HShift". "UnKnown Indicator" for a slot
// number outside the slots; an empty text for an id without a description.
std::string GetIndicatorDescription(int16_t id, int16_t slotNumber, std::span<const indicators::IndicatorSlot> plotSlots);

} // namespace IndicatorSettings
