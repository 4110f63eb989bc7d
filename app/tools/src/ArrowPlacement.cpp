/*
 * Places a trading arrow or marker at a date and price the user enters, and toggles whether trade
 * arrows are shown. PlaceArrowsAtPrice shows the get-values page and checks the price against the
 * chart scale and the date against the visible bars. It then maps the chosen index through a
 * six-entry table to an arrow kind and colour, and stores the arrow in the window's object store.
 * Only a stored arrow repaints the arrow layer.
 */
#include <tools/ArrowPlacement.h>

#include <tools/ToolModes.h>
#include <tools/frmGetValues.h>

#include <chart/state/ObjectLayers.h>
#include <chart/windows/frmDisplayScreen.h>

#include <platform/msgbox.h>
#include <platform/numeric.h>

#include <algorithm>
#include <array>

namespace tools {

namespace {

struct ArrowChoice {
    int16_t Kind;
    int ColourEntry;
};

// The dialog's choices 0 to 5: enter and exit long, enter and exit short,
// marker up and down.
constexpr std::array<ArrowChoice, 6> kChoices = {{{chart::ArrowKind::EnterLong, ToolColour::ArrowEnterLong},
                                                  {chart::ArrowKind::ExitLong, ToolColour::ArrowExitLong},
                                                  {chart::ArrowKind::EnterShort, ToolColour::ArrowEnterShort},
                                                  {chart::ArrowKind::ExitShort, ToolColour::ArrowExitShort},
                                                  {chart::ArrowKind::MarkerUp, ToolColour::ArrowUp},
                                                  {chart::ArrowKind::MarkerDown, ToolColour::ArrowDown}}};

} // namespace

void PlaceArrowsAtPrice(frmDisplayScreen& window)
{
    DialogValueList& v = DialogValues();
    // Zeroing first makes a dialog closed without entries leave date or price at 0, which the next
    // test treats as cancelled.
    v[0] = v[1] = v[2] = 0;
    ShowGetValues(GetValuesPage::ArrowAtPrice);
    if (v[0] == 0 || v[1] == 0)
        return;
    const int32_t date = platform::toInt32(v[0]);
    const float price = float(v[1]);
    const chart::ChartState& s = window.state();
    const ChartHeader& h = s.Header;
    // The scale edges are divided by 100 before the comparison: a ScaleBottom of 12345 admits
    // prices from 123.45.
    if (price < h.ScaleBottom / 100 || price > h.ScaleTop / 100) {
        platform::Beep();
        platform::MsgBox(kArrowPriceMessage, platform::MB_Information, kArrowPriceTitle);
        return;
    }
    // A bar outside 1..size-1 gives date 0, so an out-of-range FirstVisibleBar makes the lower
    // bound 0.
    auto barDate = [&](int bar) {
        return bar >= 1 && std::size_t(bar) < s.PriceBars.size() ? s.PriceBars[std::size_t(bar)].Date : 0.0;
    };
    if (date < barDate(h.FirstVisibleBar) || date > barDate(h.LastVisibleBar)) {
        platform::Beep();
        platform::MsgBox(kArrowDateMessage, platform::MB_Information, kArrowDateTitle);
        return;
    }
    // Rounded half to even, then clamped: 2.5 picks entry 2 and 7 picks entry 5.
    const int choice = std::clamp(int(platform::roundHalfEven(v[2])), 0, 5);
    const ArrowChoice& arrow = kChoices[std::size_t(choice)];
    if (window.objectStore().StoreWAArrow(date, price, arrow.Kind, int32_t(ToolColourOf(arrow.ColourEntry))))
        window.objectLayers().RepaintArrows(0, chart::LayerId::Arrows, true, 0);
}

int16_t DisplayArrowLayer(frmDisplayScreen& window)
{
    chart::ChartState& s = window.state();
    // Only a chart holding trading arrows flips the flag; 0 is returned either way.
    if (s.TradingArrows > 0) {
        s.TradeArrowsShown = !s.TradeArrowsShown;
        window.objectLayers().RepaintArrows(0, chart::LayerId::Arrows, true, 0);
    }
    return 0;
}

} // namespace tools
