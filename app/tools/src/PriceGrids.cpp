// Horizontal lines at fixed price levels: the strike-zone ladder with its
// close counts, the support line at a typed price, and the SPI master grid.

#include <tools/AnalysisTools.h>

#include "LineSets.h"

#include <tools/ToolModes.h>

#include <chart/geometry/ScalingFunctions.h>
#include <chart/state/ChartState.h>

#include <platform/msgbox.h>
#include <platform/text.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace tools {

namespace {

constexpr int kSupportColour = 4; // "Support and Resistance"
// Every zone counts the closes of this many price units above its start.
constexpr float kZoneCountWidth = 7;

// Strips blanks and NUL characters from both ends and upper-cases ASCII letters, so "  ab1 "
// becomes "AB1".
std::string upperTrimmed(std::string text)
{
    const auto notBlank = [](unsigned char c) { return !std::isspace(c) && c != '\0'; };
    text.erase(text.begin(), std::find_if(text.begin(), text.end(), notBlank));
    text.erase(std::find_if(text.rbegin(), text.rend(), notBlank).base(), text.end());
    std::transform(text.begin(), text.end(), text.begin(), platform::text::upperAscii);
    return text;
}

} // namespace

// This is a function-local static, so every caller sees one table, built on first use;
// drawStrikeZone clears and refills it on each run.
StrikeZones& StrikeZoneTable()
{
    static StrikeZones table{};
    return table;
}

// Draws in colour 0; only the SPI grid passes its teal.
void DrawStrikeZone(WindowTools& tools, float strikePrice, float strikeInc, int16_t& numZones)
{
    internal::drawStrikeZone(tools, strikePrice, strikeInc, numZones, false);
}

void DrawFixedSRLine(WindowTools& tools, float atPrice)
{
    const ChartHeader& h = tools.state().Header;
    // Prices are typed in units while the scale holds hundredths, so 12.34 becomes 1234 and is
    // compared with ScaleBottom and ScaleTop; a price off the scale draws nothing.
    const float hundredths = atPrice * 100;
    if (hundredths < h.ScaleBottom || hundredths > h.ScaleTop)
        return;
    DrawHorizLineGivenPrice(tools, chart::LineKind::SupportResistance, atPrice, int32_t(ToolColourOf(kSupportColour)),
                            chart::PenStyle::Solid, {});
    tools.UpdateDisplayAreas(chart::DisplayAreaId::Price, chart::DisplayAreaId::Price, 0, 0);
}

void PlotSPIMasterGrid(WindowTools& tools)
{
    const ChartHeader& h = tools.state().Header;
    const std::string symbol = upperTrimmed(h.Symbol);
    // The symbol qualifies when any of kSPIGridCodes appears anywhere in it.
    const bool indexFutures = std::any_of(std::begin(kSPIGridCodes), std::end(kSPIGridCodes),
                                          [&](const char* code) { return symbol.find(code) != std::string::npos; });
    if (!indexFutures) {
        platform::MsgBox(kSPIMasterMessage, platform::MB_Information, kSPIMasterTitle);
        return;
    }
    if (h.Period > 5) {
        platform::Beep();
        platform::MsgBox(kSPIPeriodMessage, platform::MB_Information, kSPIPeriodTitle);
        return;
    }
    // DataMode 3 steps the grid every 7 price units, and every other mode every 70.
    const bool intraday = h.DataMode == 3;
    const double step = intraday ? 7 : 70;
    // End-of-day grids stand over the moon lines, drawn in the grid's colour.
    if (!intraday && !internal::displayMoondates(tools, true))
        return;
    // The grid starts one step above a multiple of the step. ScaleBottom 523400 gives 5234,
    // truncated to 5180 with a step of 70, so the first line is at 5250. strikeInc goes in
    // hundredths because drawStrikeZone divides it by 100.
    double bottom = std::round(h.ScaleBottom / 100.0);
    if (std::fmod(bottom, step) > 0)
        bottom = std::trunc(bottom / step) * step;
    int16_t zones = kStrikeZoneEntries;
    internal::drawStrikeZone(tools, float(bottom + step), float(step * 100), zones, true);
}

namespace internal {

// Returns false only for a non-positive or NaN price or step, since the !(x > 0) tests refuse NaN
// as well as zero and negatives.
bool drawStrikeZone(WindowTools& tools, float strikePrice, float strikeInc, int16_t& numZones, bool spiGrid)
{
    // A step that does not climb would lay lines until the table overflows.
    if (!(strikePrice > 0) || !(strikeInc > 0)) {
        platform::Beep();
        platform::MsgBox(kStrikeZoneValuesMessage, platform::MB_Critical, kStrikeZoneTitle);
        return false;
    }
    StrikeZones& table = StrikeZoneTable();
    table.fill({});
    const uint32_t colour = spiGrid ? internal::kSPIGridColour : 0;
    // A zone count of 0 or less means no count limit, but the table's size still caps the ladder.
    if (numZones <= 0)
        numZones = 9999;
    const chart::ChartState& s = tools.state();
    const float top = s.Header.ScaleTop / 100;
    float price = strikePrice;
    int n = 0;
    // This is a do-while, so the first line is drawn even when strikePrice is at or above the top
    // of the scale. Once the table is full, the message shows only if another line was due.
    do {
        if (n == kStrikeZoneEntries) {
            platform::MsgBox(kTooManyZonesMessage, platform::MB_Information, kStrikeZoneTitle);
            break;
        }
        ++n;
        table[std::size_t(n - 1)].ZonePrice = price;
        DrawHorizLineGivenPrice(tools, chart::LineKind::StrikeZoneLine, price, int32_t(colour), chart::PenStyle::Solid,
                                {});
        price += strikeInc / 100;
    } while (price < top && n != numZones);
    tools.RePaintLines(chart::DisplayAreaId::Price, chart::LayerId::DrawnLines, true);

    const int zones = std::min(n, kStrikeZoneEntries);
    const int loaded = std::min<int>(s.Header.LoadedBars, s.barCount());
    for (int b = 1; b <= loaded; ++b) {
        // Each close falls in zone ceil((close - strikePrice) / 7). With strike 100, close 110
        // gives 1.43, rounded up to zone 2, and close 107 gives exactly 1. Closes at or below the
        // strike give no zone.
        auto v = float((s.PriceBars[std::size_t(b)].Close - strikePrice) / kZoneCountWidth);
        if (v - std::trunc(v) > 0)
            v += 1;
        const auto zone = int(std::trunc(v));
        if (zone >= 1 && zone <= zones)
            table[std::size_t(zone - 1)].Hits += 1;
    }
    return true;
}

} // namespace internal

} // namespace tools
