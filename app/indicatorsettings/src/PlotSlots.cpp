/*
 * Places an indicator's group of plot lines on a chart. It checks the display area, checks that
 * the run of plot slots starting at the chart's indicator column fits and is free, and checks that
 * the area has a free layer. It then updates the pane layout, clears the run and hands back the
 * layer. FillGroupLine writes each line's slot, copying the head record's parameters into the
 * first line only. Slots are numbered from 1 while the span is indexed from 0, and SetupContext
 * carries the slot span, layer lookup and chart header that these steps read or change.
 */
#include <indicatorsettings/PlotSlots.h>

#include <platform/numeric.h>

#include <algorithm>
#include <array>

namespace IndicatorSettings {
namespace {

// The layout after adding each window kind (2, 3, 4) to layouts 1 to 8.
constexpr std::array<std::array<uint8_t, 3>, 8> layoutAfterAdding{{
    {2, 3, 4},
    {2, 5, 8},
    {5, 3, 7},
    {8, 7, 4},
    {5, 5, 6},
    {6, 6, 6},
    {6, 7, 7},
    {8, 6, 8},
}};

// The group's lines fit from slot first on, and the lines after the head
// hold no other indicator: a record whose line count was repaired asks for
// more slots than the caller found free.
bool slotRunFits(std::span<const indicators::IndicatorSlot> plotSlots, int first, int count)
{
    // A run that starts before slot 1 or runs past the span is refused. With 10 slots, first 9 and
    // count 3, the run needs slot 11 (9 - 1 + 3 = 11 > 10) and fails.
    if (first < 1 || count < 1 || std::size_t(first - 1 + count) > plotSlots.size())
        return false;
    // Only the slots after the head are checked; the head slot itself may hold any GroupSlot.
    for (int slot = first + 1; slot < first + count; ++slot)
        if (plotSlots[std::size_t(slot - 1)].GroupSlot != 0)
            return false;
    return true;
}

} // namespace

const char* SetupFailureMessage(SetupResult result)
{
    // Every other result, Placed included, gives the calculation error text.
    if (result == SetupResult::NoFreeLayer)
        return "There is no room for another indicator in this window. Remove an indicator from the window and "
               "re-plot.";
    return "An error has occurred whilst calculating this indicator. This may be due to insufficient data being "
           "loaded. Try loading the stock again with more data and then re-plot.";
}

void ClearPlotSlots(std::span<indicators::IndicatorSlot> plotSlots, int first, int count)
{
    // A count below 1 still clears the single slot at first. With first 3 and count 0, last is 3
    // and only slot 3 is cleared. Slots outside 1 to the span size are skipped.
    const int last = first + std::max(count, 1) - 1;
    for (int slot = std::max(first, 1); slot <= last && std::size_t(slot) <= plotSlots.size(); ++slot)
        plotSlots[std::size_t(slot - 1)] = indicators::IndicatorSlot{};
}

int FindFreeIndicatorLayer(const LayerInUse& layerInUse, int32_t area)
{
    // -1 means no layer. It is returned both for an area outside the display areas and for an area
    // whose indicator layers are all in use.
    if (area < 0 || area >= kDisplayAreaCount)
        return -1;
    for (int layer = kFirstIndicatorLayer; layer <= kLastIndicatorLayer; ++layer)
        if (!layerInUse(area, layer))
            return layer;
    return -1;
}

uint8_t AddDisplayAreaToLayout(uint8_t& paneLayout, uint8_t kind)
{
    const uint8_t before = paneLayout;
    // A layout or kind out of range leaves the layout untouched. The return value is the layout as
    // it was before the call, whether or not it changed.
    if (paneLayout >= 1 && paneLayout <= 8 && kind >= kPaneVolume && kind <= kPaneHistogramWindow)
        paneLayout = layoutAfterAdding[paneLayout - 1][kind - kPaneVolume];
    return before;
}

// The price pane and any unknown area give 0, which PlaceGroup takes as no layout change.
uint8_t PaneKindForArea(int32_t area)
{
    switch (area) {
    case kAreaIndicatorWindow: return kPaneIndicatorWindow;
    case kAreaHistogramWindow: return kPaneHistogramWindow;
    case kAreaVolumePane: return kPaneVolume;
    default: return 0;
    }
}

SetupResult GroupFits(const SetupContext& chart, int32_t area, int lines)
{
    // Unusable covers both a bad area and a slot run that does not fit; the layer check runs only
    // once those pass.
    if (area < kAreaPricePane || area > kAreaVolumePane || !slotRunFits(chart.plotSlots, chart.indColumn, lines))
        return SetupResult::Unusable;
    return FindFreeIndicatorLayer(chart.layerInUse, area) < 0 ? SetupResult::NoFreeLayer : SetupResult::Placed;
}

SetupResult PlaceGroup(SetupContext& chart, int32_t area, uint8_t kind, int lines, int16_t& layer)
{
    const SetupResult fits = GroupFits(chart, area, lines);
    if (fits != SetupResult::Placed)
        return fits;
    // GroupFits has shown that a free layer exists; this call picks which one.
    const int found = FindFreeIndicatorLayer(chart.layerInUse, area);
    if (kind != 0)
        AddDisplayAreaToLayout(chart.header.PaneLayout, kind);
    // The whole run is cleared, so no earlier group's data remains in slots that FillGroupLine
    // does not rewrite.
    ClearPlotSlots(chart.plotSlots, chart.indColumn, lines);
    layer = static_cast<int16_t>(found);
    return SetupResult::Placed;
}

indicators::IndicatorSlot& FillGroupLine(SetupContext& chart, int line, int16_t id, const IndicatorSetting& governing,
                                         const IndicatorSetting& own, int16_t layer)
{
    indicators::IndicatorSlot& slot = chart.plotSlots[std::size_t(chart.indColumn - 1 + line - 1)];
    slot.IndicatorId = id;
    slot.Colour = platform::toInt32(own.Colour);
    // Every line records the head slot's number, and slotRunFits treats any nonzero GroupSlot as
    // taken.
    slot.GroupSlot = chart.indColumn;
    // The area comes from the governing record, while the colour comes from the line's own record.
    slot.DisplayArea = static_cast<int16_t>(governing.DisplayArea);
    slot.AreaPosition = layer;
    slot.LastBar = chart.header.BarCount;
    slot.LastPlotBar = chart.header.LastVisibleBar;
    slot.BarSpacing = chart.header.BarSpacing;
    slot.IsHistogram = false;
    slot.PlotAsDots = false;
    slot.CalcOnly = false;
    // Only the head line carries the parameters, levels and line count; later lines keep the empty
    // values ClearPlotSlots left.
    if (line == 1) {
        slot.Value1 = governing.Value1;
        slot.Value2 = governing.Value2;
        slot.Value3 = governing.Value3;
        slot.Value4 = governing.Value4;
        slot.Value5 = governing.Value5;
        slot.Value6 = governing.Value6;
        slot.Level1 = governing.Level1;
        slot.Level2 = governing.Level2;
        slot.Level3 = governing.Level3;
        slot.Level4 = governing.Level4;
        slot.LineCount = governing.LineCount;
        slot.InPane = governing.DisplayArea != kAreaPricePane;
    }
    return slot;
}

} // namespace IndicatorSettings
