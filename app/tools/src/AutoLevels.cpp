// Automatic support and resistance levels and the Darvas boxes.

#include "OverlaySupport.h"

#include <tools/AutoOverlays.h>

#include <chart/drawing/DrawingFunctions.h>
#include <chart/windows/DisplayScreens.h>
#include <chart/windows/frmDisplayScreen.h>

#include <indicators/CalculateInds.h>

#include <platform/msgbox.h>
#include <platform/text.h>

#include <algorithm>
#include <cmath>

namespace tools {

using namespace overlays;
namespace CI = indicators::CalculateInds;
using chart::DisplayAreaId::Price;

namespace {

constexpr float kLevelSpacing = 500; // logical units between two levels

// The value a level's line is labelled with: its price to three places
// below 0.5, else to two.
float levelLabel(float price)
{
    // Formatting and reading the text back rounds the price: 1.2345 gives 1.23 and 0.12345 gives
    // 0.123.
    return float(platform::text::leadingNumber(platform::formatNumber(price, price < 0.5f ? "0.000" : "0.00")));
}

// A support line of the price pane already standing at this level (from an
// earlier run, or drawn there by hand).
bool levelStands(const chart::DrawnObjects& objects, float y, float label)
{
    for (int i = 1; i <= std::min<int>(objects.LineCount, chart::kMaxLines); ++i) {
        const chart::DrawnLine& line = objects.Lines[std::size_t(i)];
        // A match needs the exact label and both ends within 1 logical unit of the level.
        if (line.LineKind == chart::LineKind::SupportResistance && line.DisplayArea == Price &&
            line.EndValue == label && std::fabs(line.Y1 - y) < 1 && std::fabs(line.Y2 - y) < 1)
            return true;
    }
    return false;
}

bool fullView(const ChartHeader& h)
{
    return h.FirstVisibleBar == 1 && h.LastVisibleBar == h.LoadedBars;
}

} // namespace

// Example: 200 full-view bars give a block size of 7, which StoreAutoSRLevels passes negated.
int16_t AutoSRBlockSize(int16_t fullViewBars)
{
    if (fullViewBars <= 30)
        return 2;
    if (fullViewBars <= 150)
        return 5;
    if (fullViewBars <= 350)
        return 7;
    if (fullViewBars <= 500)
        return 9;
    return 15;
}

// Returns indexes from 2 up to the shorter size minus 1. A kept index has a price within the scale
// and a y at least 500 units from every earlier index, kept or not. Example: ys of 1000, 1300 and
// 2000 at indexes 2, 3 and 4 keep 2 and 4, while 3 is 300 from 2.
std::vector<int> PickAutoSRLevels(const std::vector<float>& prices, const std::vector<float>& ys, float scaleBottom,
                                  float scaleTop)
{
    std::vector<int> picked;
    const int count = int(std::min(prices.size(), ys.size())) - 1;
    for (int i = 2; i <= count; ++i) {
        bool crowded = false;
        for (int c = 2; c < i && !crowded; ++c)
            crowded = std::fabs(ys[std::size_t(c)] - ys[std::size_t(i)]) < kLevelSpacing;
        const float price = prices[std::size_t(i)];
        if (!crowded && price >= scaleBottom && price <= scaleTop)
            picked.push_back(i);
    }
    return picked;
}

int StoreAutoSRLevels(chart::ChartState& state, chart::DrawnObjectStore& store)
{
    const ChartHeader& h = state.Header;
    const int bars = state.barCount();
    if (bars < 1)
        return 0;
    // The table holds at least 500 entries, and more for longer charts.
    indicators::IndicatorValues table(1, std::max(500, bars + 1));
    const int count = CI::FindSwingLevels(barsOf(state), table, {}, -AutoSRBlockSize(h.FullViewBars), bars,
                                          h.LogScale != 0);
    if (count <= 0)
        return 0;
    const chart::PaneGeometry geometry = priceGeometry(state);
    std::vector<float> prices(std::size_t(count) + 1);
    std::vector<float> y(std::size_t(count) + 1);
    // Reading starts at entry 2, so entries 0 and 1 stay zero, and the picker never looks below 2.
    for (int d = 2; d <= count; ++d) {
        prices[std::size_t(d)] = table(1, d);
        y[std::size_t(d)] = geometry.ConvertPriceToY(prices[std::size_t(d)]);
    }
    int stored = 0;
    for (int i : PickAutoSRLevels(prices, y, h.ScaleBottom / 100, h.ScaleTop / 100)) {
        const float label = levelLabel(prices[std::size_t(i)]);
        const float level = y[std::size_t(i)];
        if (levelStands(state.Objects, level, label))
            continue;
        // Each level runs from the plot's left edge to x 18000 and carries its label as its end
        // value, which levelStands matches on a later run.
        if (storeNewLine(state, store, Price, chart::kPlotLeft, level, 18000, level, chart::PenStyle::Solid,
                         ToolColourOf(ToolColour::SupportResistance), chart::LineKind::SupportResistance, 1, label))
            ++stored;
    }
    return stored;
}

void SetAutoSRLevels(frmDisplayScreen& window)
{
    if (StoreAutoSRLevels(window.state(), window.objectStore()) > 0)
        window.objectLayers().RePaintLines(Price, chart::LayerId::DrawnLines, true);
}

// Draws only when all loaded bars are in view. Boxes in state 1 or 2 get the box colour; any other
// box is white on a black or navy background and black otherwise.
bool RecordDarvasBoxes(chart::LayerDC& dc, const chart::ChartState& state, uint32_t boxColour,
                       uint32_t backgroundColour)
{
    const ChartHeader& h = state.Header;
    if (!fullView(h))
        return false;
    std::vector<CI::DarvasBox> boxes;
    const int n = CI::CalculateDarvasBoxes(barsOf(state), boxes, state.barCount());
    const chart::PaneGeometry geometry = priceGeometry(state);
    const bool dark = backgroundColour == chart::Rgb::Black || backgroundColour == chart::Rgb::Navy;
    const auto whole = [](double v) { return int32_t(platform::roundHalfEven(v)); };
    for (int i = 0; i < n; ++i) {
        const CI::DarvasBox& box = boxes[std::size_t(i)];
        const bool ended = box.State == 1 || box.State == 2;
        const uint32_t colour = ended ? boxColour : dark ? chart::Rgb::White : chart::Rgb::Black;
        chart::DrawBoxOutline(dc, whole(double(box.FirstBar) * h.BarSpacing + chart::kPlotLeft),
                              whole(geometry.ConvertPriceToY(box.Top)),
                              whole(double(box.EndBar) * h.BarSpacing + chart::kPlotLeft),
                              whole(geometry.ConvertPriceToY(box.Bottom)), chart::PenStyle::Dot, 1, colour);
    }
    return true;
}

void DavasBoxes(frmDisplayScreen& window, bool updateNow)
{
    chart::ChartState& s = window.state();
    if (!fullView(s.Header)) {
        platform::Beep();
        platform::MsgBox(kDarvasZoomedMessage, platform::MB_Critical, kDarvasTitle);
        return;
    }
    // The boxes are recorded into the price area's texts layer. The header flag and an undo entry
    // then record them as shown.
    chart::LayerDC dc = window.CreateNewMetaFile(Price, chart::LayerId::Texts);
    RecordDarvasBoxes(dc, s, ToolColourOf(Colour::DarvasBox),
                      chart::displayScreens().Settings.Drawing.BackgroundColour & 0xFFFFFF);
    if (updateNow)
        window.UpdateDisplayAreas(Price, Price, 0, 0);
    s.Header.DarvasBoxesShown = -1;
    window.objectStore().PushUndo(chart::UndoKind::DarvasBoxes);
}

// Clears the shown flag and repaints the price area's texts layer.
void RemoveDavasBoxes(frmDisplayScreen& window)
{
    window.state().Header.DarvasBoxesShown = 0;
    window.objectLayers().RepaintMiscLayer(Price, chart::LayerId::Texts, true);
}

} // namespace tools
