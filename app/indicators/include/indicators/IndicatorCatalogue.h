#pragma once
// The catalogue of calculated indicators: one row per indicator id that has
// a calculation routine, saying what the indicator reads, how many lines it
// writes and where they are drawn, which settings it takes, which routine
// computes it and where its first value lands. Menus, settings windows, the
// scanner and the optimiser read this table instead of keeping lists of
// their own.

#include <indicators/CalculateInds.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace indicators {

enum class DisplayArea : int16_t { PricePane = 0, IndicatorPane = 1, HistogramPane = 2, VolumePane = 3 };

// The bar fields an indicator reads, as bit flags.
enum BarInput : unsigned {
    InputOpen = 1u << 0,
    InputHigh = 1u << 1,
    InputLow = 1u << 2,
    InputClose = 1u << 3,
    InputVolume = 1u << 4,
    InputOpenInterest = 1u << 5,
    InputDate = 1u << 6,
    InputOtherFiles = 1u << 7, // end-of-day or subscription files beyond the chart
    InputOverlay = 1u << 8,    // the stored overlay chart
};

// One setting of the head slot. Within minimum..maximum (in steps of step)
// the routine computes values on enough bars, given sensible companions
// (a price oscillator's short period no longer than its long one).
struct IndicatorParameter {
    int field;                // 1..6: Value1..Value6 of the head slot
    std::string_view name;
    float minimum;
    float maximum;
    float defaultValue;       // the factory setting
    float step;
};

// Where the first valid value of line `line` (1-based) lands for the head
// slot's settings: the FirstValidBar the routine reports, shift included.
// The routines set FirstValidBar by the same rule. Read it through
// firstValidBar(), which also copes with settings that cannot be used.
using FirstBarRule = float (*)(const IndicatorSlot& head, int line);

// Fills the settings of the further lines of a group that carry settings of
// their own (the multiple moving average's twelve periods, the second line
// of a regression crossover) from the head slot's, as the indicator's
// set-up does. `group` starts at the head slot and holds the group's lines.
using LineSettingsRule = void (*)(std::span<IndicatorSlot> group);

// A calculation that reads more than the bars: the chart's own files, its
// symbol and period, its overlay. Otherwise it has the common shape.
using SourcedRoutine = bool (*)(const ChartSources& sources, const BarView& bars, IndicatorValues& values,
                                std::span<IndicatorSlot> slots, int index);

struct CatalogueEntry {
    int16_t id;
    std::string_view name;
    DisplayArea area;
    bool histogram;                           // drawn as histogram bars
    unsigned inputs;                          // BarInput flags
    std::span<const int16_t> lineIds;         // the id each line's slot carries
    std::span<const IndicatorParameter> parameters;
    CalculateInds::Routine calculate;
    FirstBarRule firstBar;
    LineSettingsRule lineSettings = nullptr;  // null: only the head carries settings
    // The bars decide where the first value lands (the parabolic SAR starts
    // where the first trend breaks out); firstBar gives the earliest it can.
    bool firstBarFollowsBars = false;
    // Set for the rows that read more than the bars; their `calculate` then
    // runs it with no sources, which fails (or, without an overlay, says so).
    SourcedRoutine calculateWithSources = nullptr;

    int lineCount() const { return static_cast<int>(lineIds.size()); }
};

std::span<const CatalogueEntry> indicatorCatalogue();
// The row of an indicator's first id; null when the id has no calculation.
const CatalogueEntry* findIndicator(int id);
// The first valid bar of each line by the row's rule; empty when the
// settings cannot be used.
std::optional<float> firstValidBar(const CatalogueEntry& entry, const IndicatorSlot& head, int line);
// Runs the row's line-settings rule on the group whose head is slot `index`
// (1-based) of `slots`; nothing for a row without one. Precondition: the
// group's lines lie within `slots`.
void deriveLineSettings(const CatalogueEntry& entry, std::span<IndicatorSlot> slots, int index);
// Runs the row's calculation with what the chart offers.
bool calculateIndicator(const CatalogueEntry& entry, const ChartSources& sources, const BarView& bars,
                        IndicatorValues& values, std::span<IndicatorSlot> slots, int index);

} // namespace indicators
