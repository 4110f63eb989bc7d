#pragma once
// What the automatic overlays share: the chart's bars as the engine reads
// them, the price pane's geometry, storing a line that always adds one and
// says whether it did, and the colour-table entries they draw in.

#include <tools/ToolModes.h>

#include <chart/geometry/ScalingFunctions.h>
#include <chart/state/ChartState.h>
#include <chart/state/DrawnObjects.h>

#include <indicators/IndicatorTypes.h>

#include <platform/numeric.h>

#include <cstdint>
#include <span>
#include <string>

namespace tools::overlays {

namespace Colour {
inline constexpr int CandleUp = 6;      // "CandleStick Up Day"
inline constexpr int CandleDown = 7;    // "CandleStick Down Day"
inline constexpr int DarvasBox = 24;    // "Davas Box Colour"
inline constexpr int WaveFilter = 34;   // "Elliot Wave Filter"
} // namespace Colour

inline indicators::BarView barsOf(const chart::ChartState& state)
{
    return indicators::BarView::of(std::span<const PriceBar>(state.PriceBars).subspan(1, std::size_t(state.barCount())));
}

inline chart::PaneGeometry priceGeometry(const chart::ChartState& state)
{
    return chart::PaneGeometry(state.Header, state.PriceBars);
}

// The price of a logical Y of the price pane, the inverse of
// ConvertPriceToY (no reference level taken off).
inline float PriceOfY(const ChartHeader& header, float y)
{
    return float((double(chart::kLogicalExtent) - y) * header.ScaleFactor + header.ScaleBottom) / 100.0f;
}

inline int16_t whole16(double value)
{
    // Bar numbers are whole already; only a fraction needs the rounding.
    if (value >= -32768.0 && value <= 32767.0) {
        const auto whole = static_cast<int16_t>(value);
        if (static_cast<double>(whole) == value)
            return whole;
    }
    return platform::toInt16(platform::roundHalfEven(value));
}

// Stores a line as a new one, whatever line is selected; false when the
// store refused it (full, or the zoom backup full).
inline bool storeNewLine(chart::ChartState& state, chart::DrawnObjectStore& store, int16_t area, float x1, float y1,
                         float x2, float y2, int32_t penStyle, uint32_t colour, int16_t kind, int16_t numInSet,
                         float endValue, const std::string& notes = {})
{
    chart::DrawnObjects& objects = state.Objects;
    const int16_t selected = objects.SelectedLine;
    objects.SelectedLine = 0;
    const int16_t before = objects.LineCount;
    store.StoreTheLine(area, chart::LayerId::DrawnLines, x1, y1, x2, y2, penStyle, 0, int32_t(colour), kind, 0,
                       numInSet, endValue, notes);
    objects.SelectedLine = selected;
    return objects.LineCount > before;
}

} // namespace tools::overlays
