// The trading-hours time lines of index-futures minute charts and the two
// waves of the price pane: the reversal-points wave and the filtered wave.

#include "OverlaySupport.h"

#include <tools/AutoOverlays.h>
#include <tools/ToolCommands.h>

#include <chart/drawing/DrawingFunctions.h>
#include <chart/windows/frmDisplayScreen.h>

#include <common/ProgramState.h>

#include <indicators/CalculateInds.h>
#include <indicatorsettings/SettingsStore.h>

#include <platform/msgbox.h>
#include <platform/text.h>

#include <algorithm>
#include <cmath>

namespace tools {

using namespace overlays;
namespace CI = indicators::CalculateInds;
using chart::DisplayAreaId::Price;
using chart::LayerId::Texts;

namespace {

// A time of day of a date-time as the number hhmm, to the nearest second
// first as a date format reads it.
int32_t hhmmOf(double dateTime)
{
    const double fraction = dateTime - std::floor(dateTime);
    // Seconds into the day, rounded. The modulo turns a fraction that rounds up to a full day into
    // midnight.
    const auto seconds = int32_t(std::llround(fraction * 86400.0)) % 86400;
    // Example: a fraction of 0.6 gives 51840 seconds, so 14 * 100 + 1440 / 60 = 1424.
    return seconds / 3600 * 100 + seconds % 3600 / 60;
}

// The refusal both wave commands share when ten or fewer bars are loaded: a beep and a critical
// message, and nothing is changed.
void tooFewBars()
{
    platform::Beep();
    platform::MsgBox(kTenRecordsMessage, platform::MB_Critical, kPlotErrorTitle);
}

// Removes the wave shown before a new one is drawn, unless a saved chart
// is being rebuilt (its wave is drawn once).
void takeOffShownWave(frmDisplayScreen& window)
{
    ChartHeader& h = window.state().Header;
    // A size that is zero, negative or not a number leaves nothing to remove. While an active
    // chart loads, the header's saved wave is kept so the repaint that follows can draw it.
    if (!(h.WaveSize > 0) || programState().ActiveChartLoading)
        return;
    // Cleared before the repaint because the price overlays draw a wave only for a nonzero whole
    // size, so the rebuilt layer comes out without it.
    h.WaveStart = 0;
    h.WaveSize = 0;
    window.objectLayers().RepaintMiscLayer(Price, Texts, true);
}

void showNewWave(frmDisplayScreen& window)
{
    // Draws the wave held in the header into a fresh price text layer and shows the pane, then
    // records an undo entry. Unlike the quiet rebuild of the price overlays, this path can be
    // undone.
    RepaintFilteredWave(window, false, 1);
    window.UpdateDisplayAreas(Price, Price, Texts, Texts);
    window.objectStore().PushUndo(chart::UndoKind::Wave);
}

int computeWave(chart::ChartState& state, bool byPoints)
{
    const ChartHeader& h = state.Header;
    // One empty point per loaded bar, and none for a negative count. The finders fill the rows of
    // the bars where they place points, and RecordWave reads those rows back.
    state.WavePoints.assign(std::size_t(std::max<int>(h.LoadedBars, 0)), {});
    const CI::WaveRange range{h.WaveStart, h.WaveSize, state.barCount()};
    // The finder's result is passed on. Callers treat 0 as nothing found and show no wave.
    return byPoints ? CI::FindSwingPointsByPoints(barsOf(state), state.WavePoints, range, CI::WavePointsPerBar)
                    : CI::FindSwingPointsByPercent(barsOf(state), state.WavePoints, range, CI::WavePointsPerBar);
}

} // namespace

// Returns the date-times, on the day of the first visible bar, of each table time (hhmm) that lies
// between the times of day of the first and last visible bars. An invalid visible range (first
// below 1, last before first, or last past the bars) gives no lines.
std::vector<double> TradingTimeLines(const chart::ChartState& state, const std::vector<float>& times)
{
    const ChartHeader& h = state.Header;
    std::vector<double> lines;
    const int count = state.barCount();
    if (h.FirstVisibleBar < 1 || h.LastVisibleBar < h.FirstVisibleBar || h.LastVisibleBar > count)
        return lines;
    const double firstDate = state.PriceBars[std::size_t(h.FirstVisibleBar)].Date;
    const int32_t first = hhmmOf(firstDate);
    const int32_t last = hhmmOf(state.PriceBars[std::size_t(h.LastVisibleBar)].Date);
    const double day = std::floor(firstDate);
    for (float entry : times) {
        // Example: with visible bars from 0950 to 1600, an entry of 1000.0 is kept and becomes day
        // + (10 * 60 + 0) / 1440, which is 10:00 that day. An entry of 1615 is skipped.
        const auto t = int32_t(platform::roundHalfEven(entry));
        if (t < first || t > last)
            continue;
        lines.push_back(day + (double(t / 100) * 60 + double(t % 100)) / 1440.0);
    }
    return lines;
}

void DrawVertLineAtTime(frmDisplayScreen& window, double dateTime, int32_t style)
{
    chart::ChartState& s = window.state();
    // Nothing is drawn when there are no bars, or for a time before the first bar (bars count from
    // 1).
    if (s.barCount() < 1 || dateTime < s.PriceBars[1].Date)
        return;
    const float x = priceGeometry(s).ConvertTimeToX(dateTime);
    const int32_t pen = style != 0 ? chart::PenStyle::Dot : chart::PenStyle::Solid;
    const uint32_t colour = ToolColourOf(ToolColour::VerticalLines);
    // One stored line per pane; the loop relies on the pane ids running from Price to Volume.
    // Indicator and histogram panes without columns are skipped.
    for (int area = Price; area <= chart::DisplayAreaId::Volume; ++area) {
        if ((area == chart::DisplayAreaId::Indicator && s.LastIndicatorCol <= 0) ||
            (area == chart::DisplayAreaId::Histogram && s.LastHistogramCol <= 0))
            continue;
        // The line starts at kPriceTop in the price pane and at 0 elsewhere, and runs down to
        // kLogicalExtent.
        const float top = area == Price ? chart::kPriceTop : 0;
        storeNewLine(s, window.objectStore(), int16_t(area), x, top, x, chart::kLogicalExtent, pen, colour,
                     chart::LineKind::VerticalLine, 1, 0);
        // Each pane's drawn-lines layer is repainted and shown as soon as its line is stored.
        window.objectLayers().RePaintLines(area, chart::LayerId::DrawnLines, false);
        window.UpdateDisplayAreas(area, area, 0, 0);
    }
}

void PlotTimeLines(frmDisplayScreen& window, int16_t timeLineType)
{
    const chart::ChartState& s = window.state();
    // The trimmed, uppercased symbol must contain EMINI for a nonzero type, or FUT-SPI otherwise.
    // Any other chart gets an information message and no lines.
    const std::string symbol = platform::text::upper(platform::text::trim(s.Header.Symbol));
    const bool eMini = timeLineType != 0;
    if (symbol.find(eMini ? "EMINI" : "FUT-SPI") == std::string::npos) {
        std::string message = kTimeLinesMessage;
        message += "\r\n";
        message += eMini ? "eMini minute chart." : "FUT-SPI minute chart.";
        platform::MsgBox(message, platform::MB_Information, eMini ? kEMiniTimeLinesTitle : kSPITimeLinesTitle);
        return;
    }
    const auto& tables = settingsStore().Tools;
    // Each time in the matching table that falls inside the visible hours becomes a dotted
    // vertical line.
    for (double at : TradingTimeLines(s, eMini ? tables.EMiniTimeLines : tables.SPITimeLines))
        DrawVertLineAtTime(window, at, 1);
}

void PlotPointsWave(frmDisplayScreen& window, int16_t pointsVal)
{
    chart::ChartState& s = window.state();
    if (s.Header.LoadedBars <= 10) {
        tooFewBars();
        return;
    }
    // Zero from the prompt means no size was given, and the shown wave is kept.
    const int16_t points = AskReversalPoints(pointsVal);
    if (points == 0)
        return;
    takeOffShownWave(window);
    // A reversal-points wave starts at bar 1, with its size in points.
    s.Header.WaveSize = points;
    s.Header.WaveStart = 1;
    // When no swing points are found, the old wave is already gone and nothing new is shown.
    if (computeWave(s, true) == 0)
        return;
    showNewWave(window);
}

void PlotElliotWave(frmDisplayScreen& window, int16_t startBar)
{
    chart::ChartState& s = window.state();
    ChartHeader& h = s.Header;
    if (h.LoadedBars <= 10) {
        tooFewBars();
        return;
    }
    // A start past the loaded bars only beeps. A start below 1 is raised to 1.
    if (startBar > h.LoadedBars) {
        platform::Beep();
        return;
    }
    startBar = std::max<int16_t>(startBar, 1);
    takeOffShownWave(window);
    h.WaveStart = startBar;
    // The percent filter comes from the program settings.
    h.WaveSize = programState().Settings.ElliotFilter;
    if (computeWave(s, false) == 0)
        return;
    showNewWave(window);
}

int ComputeHeaderWave(chart::ChartState& state)
{
    ChartHeader& h = state.Header;
    // With no wave in the header, or fewer than two bars, nothing is computed and 0 is returned.
    if (!(h.WaveSize != 0) || h.LoadedBars < 2)
        return 0;
    // A wave from the first bar is the reversal-points wave, its size whole
    // points.
    if (h.WaveStart <= 1) {
        // A saved negative or fractional size becomes a whole positive count of points through
        // whole16, never below 1.
        h.WaveStart = 1;
        h.WaveSize = float(std::max<int16_t>(whole16(std::fabs(h.WaveSize)), 1));
        return computeWave(state, true);
    }
    return computeWave(state, false);
}

void RecordWave(chart::LayerDC& dc, const chart::ChartState& state, uint32_t colour)
{
    const ChartHeader& h = state.Header;
    const auto& table = state.WavePoints;
    const auto valid = [&](int r) {
        // Bar r has a point only when row r - 1 exists (rows count from 0, bars from 1) and holds
        // that bar's number.
        return r >= 1 && std::size_t(r) <= table.size() && table[std::size_t(r - 1)].Bar == float(r);
    };
    const chart::PaneGeometry geometry = priceGeometry(state);
    const float spacing = h.BarSpacing;
    const auto point = [&](int r) {
        // Places the first visible bar one spacing right of kPlotLeft. Example: with spacing 10,
        // first visible bar 21 and a point at bar 25, x is 250 + kPlotLeft - 200 = kPlotLeft + 50.
        return QPointF(double(table[std::size_t(r - 1)].Bar) * spacing + chart::kPlotLeft -
                           double(h.FirstVisibleBar - 1) * spacing,
                       geometry.ConvertPriceToY(table[std::size_t(r - 1)].Price));
    };
    const auto draw = [&](int from, int to) {
        int32_t width = 0;
        const QPointF a = point(from);
        const QPointF b = point(to);
        chart::DrawChartLine(dc, float(a.x()), float(a.y()), float(b.x()), float(b.y()), chart::PenStyle::Solid, width,
                             colour);
    };
    // Only the visible part at or after the wave start is scanned, capped at the table size.
    const int first = std::max<int>(int(platform::roundHalfEven(h.WaveStart)), h.FirstVisibleBar);
    const int last = std::min<int>(h.LastVisibleBar, int(table.size()));
    // Between two turning points the wave is straight: one line a leg.
    int legStart = 0;
    for (int r = first; r <= last; ++r) {
        if (!valid(r)) {
            // A gap ends the current run, which is drawn only if it spans at least two points.
            if (legStart > 0 && r - 1 > legStart)
                draw(legStart, r - 1);
            legStart = 0;
            continue;
        }
        if (legStart == 0) {
            legStart = r;
            continue;
        }
        // The last scanned point, or a point followed by a gap, closes the leg.
        if (r == last || !valid(r + 1)) {
            draw(legStart, r);
            legStart = 0;
            continue;
        }
        // Both neighbours exist here: r - 1 is in the open leg, and r + 1 was checked as valid
        // above.
        const float before = table[std::size_t(r - 1)].Price - table[std::size_t(r - 2)].Price;
        const float after = table[std::size_t(r)].Price - table[std::size_t(r - 1)].Price;
        // Any change among rising, flat and falling makes r a turning point. The leg ends there
        // and the next leg starts at that same point. Example: before +5 and after -3 draws from
        // legStart to r.
        if ((before > 0) != (after > 0) || (before < 0) != (after < 0)) {
            draw(legStart, r);
            legStart = r;
        }
    }
}

void RepaintFilteredWave(frmDisplayScreen& window, bool updateNow, int16_t /*column*/)
{
    // A null context draws nothing. The column argument is not used.
    chart::LayerDC dc = window.CreateNewMetaFile(Price, Texts);
    if (dc.isNull())
        return;
    RecordWave(dc, window.state(), ToolColourOf(Colour::WaveFilter));
    if (updateNow)
        window.UpdateDisplayAreas(Price, Price, Texts, Texts);
}

} // namespace tools
