#pragma once
// The plot slots of a chart window and the steps every indicator set-up
// routine shares: clearing slots, finding a free drawing layer in a display
// area, widening the chart's pane layout, and filling the slots of an
// indicator's group from its settings records. Plain code over the slots, a
// few chart-header fields and a look at the layer table, so the chart window
// calls it and tests run it without a window.

#include <indicatorsettings/IndicatorSetting.h>

#include <indicators/IndicatorTypes.h>

#include <cstdint>
#include <functional>
#include <span>

namespace IndicatorSettings {

inline constexpr int kChartSlotCount = 32;
inline constexpr int kDisplayAreaCount = 6;   // 0 price, 1 indicator window, 2 histogram window, 3 volume, 4 time axis, 5 side panel
inline constexpr int kLayersPerArea = 22;
inline constexpr int kFirstIndicatorLayer = 5;
inline constexpr int kLastIndicatorLayer = 20;

// The windows a chart shows besides its price pane, as AddDisplayAreaToLayout
// adds them.
inline constexpr uint8_t kPaneVolume = 2;
inline constexpr uint8_t kPaneIndicatorWindow = 3;
inline constexpr uint8_t kPaneHistogramWindow = 4;

// A read-only look at the chart window's layer table: true when the layer
// (0 to 21) of the display area (0 to 5) holds a drawing.
using LayerInUse = std::function<bool(int area, int layer)>;

// The chart-header fields a set-up routine reads, as drawn when the
// indicator is added, and the pane layout it may widen (1 price pane only,
// 2 volume, 3 indicator window, 4 histogram window, 5 volume and indicator,
// 6 all three, 7 indicator and histogram, 8 volume and histogram).
struct SetupHeader {
    uint8_t PaneLayout = 1;
    int16_t BarCount = 0;        // bars loaded
    int16_t FirstVisibleBar = 0;
    int16_t LastVisibleBar = 0;
    float BarSpacing = 0;        // logical X units per bar
    float ScaleBottom = 0;       // price pane, prices x 100
    float ScaleTop = 0;
    float ScaleFactor = 0;       // prices x 100 per logical Y unit
    float VolumeTop = 0;
    float VolumeBottom = 0;
    float VolumeRange = 0;
};

// What a set-up routine works on: the settings array it reads (and may
// repair), the chart window's 32 slots (slots[0] is slot 1), the head slot
// its SetupIndicator chose (IndColumn), its header and its layer table.
struct SetupContext {
    IndicatorSettingsArray& settings;
    std::span<indicators::IndicatorSlot> plotSlots;
    int16_t indColumn;
    SetupHeader& header;
    const LayerInUse& layerInUse;
};

enum class SetupResult {
    Placed,
    // The display area has no free layer among 5 to 20. Nothing changed.
    NoFreeLayer,
    // The settings name no display area a set-up can draw in, or the group
    // does not fit in the slots from IndColumn on. Nothing changed.
    Unusable,
    // The user's answer to the set-up's question was refused; the routine
    // has said why. Nothing changed.
    Refused,
};

inline constexpr const char* kIndicatorErrorTitle = "Indicator Error";
// The message for a failed set-up, by its reason.
const char* SetupFailureMessage(SetupResult result);

// Clears count slots from slot first (one slot when count is 0 or less):
// numbers 0, flags False, a blank label, ScaleFactor 1.0. Slots outside the
// array are left alone.
void ClearPlotSlots(std::span<indicators::IndicatorSlot> plotSlots, int first, int count);

// The first free layer 5 to 20 of the display area; -1 when all sixteen are
// taken or the area is not one of the chart's.
int FindFreeIndicatorLayer(const LayerInUse& layerInUse, int32_t area);

// Adds a window (kind 2 volume pane, 3 indicator window, 4 histogram window)
// to the pane layout and returns the layout it held before. A layout that
// already shows the window, an unknown layout and an unknown kind stay.
uint8_t AddDisplayAreaToLayout(uint8_t& paneLayout, uint8_t kind);

// The window a display area needs in the pane layout: the indicator window
// for area 1, the histogram window for 2, the volume pane for 3; 0 (none)
// for the price pane.
uint8_t PaneKindForArea(int32_t area);

// Whether a group of `lines` slots from IndColumn can be placed in the
// display area: Placed when a layer is free there. Changes nothing.
SetupResult GroupFits(const SetupContext& chart, int32_t area, int lines);

// The first steps of every set-up routine: finds a free layer of the display
// area, adds the window kind (0 for none) to the pane layout, and clears the
// group's lines slots from IndColumn. The layout changes only when a layer
// was found. Sets layer on success.
SetupResult PlaceGroup(SetupContext& chart, int32_t area, uint8_t kind, int lines, int16_t& layer);

// Fills line `line` (1 is the head slot) of the group placed from IndColumn:
// the id, the colour of the line's own record, the group's slot, area and
// layer, and the header's bar counts and spacing. The head slot also takes
// the governing record's values, levels, line count, and InPane when it is
// drawn in a window of its own; the other lines keep them cleared.
indicators::IndicatorSlot& FillGroupLine(SetupContext& chart, int line, int16_t id, const IndicatorSetting& governing,
                                         const IndicatorSetting& own, int16_t layer);

} // namespace IndicatorSettings
