// Where the automatic overlays join the program: the routines of the tool
// tables, and each chart window's misc-layer rebuild, line-layer rebuild,
// zoom, refresh and active-chart loads.

#include "OverlaySupport.h"

#include <tools/AutoOverlays.h>
#include <tools/ToolCommands.h>
#include <tools/WindowTools.h>

#include <chart/windows/DisplayScreens.h>
#include <chart/windows/frmDisplayScreen.h>

namespace tools {

namespace {

// What the price pane's misc layer holds beside its texts, drawn quietly:
// no message (the boxes are left out on a zoomed chart) and no undo entry.
void drawPriceOverlays(frmDisplayScreen& window)
{
    const chart::ChartState& s = window.state();
    const ChartHeader& h = s.Header;
    if (h.DarvasBoxesShown != 0) {
        chart::LayerDC dc = window.CreateNewMetaFile(chart::DisplayAreaId::Price, chart::LayerId::Texts);
        if (!dc.isNull())
            RecordDarvasBoxes(dc, s, ToolColourOf(overlays::Colour::DarvasBox),
                              chart::displayScreens().Settings.Drawing.BackgroundColour & 0xFFFFFF);
    }
    if (overlays::whole16(h.WaveSize) != 0)
        RepaintFilteredWave(window, false, 1);
}

} // namespace

void InstallAutoOverlays()
{
    ToolRoutines& tools = toolRoutines();
    tools.DrawLinearRegLine = [](WindowTools& t, int area, int16_t startBar, int16_t endBar, bool /*plotPrice*/,
                                 bool updateNow) {
        DrawLinearRegLine(t.window(), int16_t(area), startBar, endBar, 4, updateNow, false);
    };
    tools.DrawFibonacciArcs = [](WindowTools& t, chart::LayerDC& dc, int16_t line, bool updateNow) {
        DrawFibonacciArcs(t.window(), dc, line, updateNow);
    };
    tools.PlotChannelLines = [](WindowTools& t, int area, float x, float y) {
        PlotChannelLines(t.state(), t.store(), int16_t(area), x, y);
    };
    tools.PlotElliotWave = [](WindowTools& t, int16_t bar) { PlotElliotWave(t.window(), bar); };

    ChartToolRoutines& chart = chartToolRoutines();
    chart.DrawAutoFibonacci = DrawAutoFibonacci;
    chart.PlotAutoTrendChannels = PlotAutoTrendChannels;
    chart.PlotAutoNoiseTrends = PlotAutoNoiseTrends;
    chart.SetAutoSRLevels = SetAutoSRLevels;
    chart.DavasBoxes = DavasBoxes;
    chart.RemoveDavasBoxes = RemoveDavasBoxes;
    chart.PlotTimeLines = PlotTimeLines;
    chart.PlotPointsWave = PlotPointsWave;
    chart.ContinuationBackTest = ContinuationBackTest;
    chart.DrawVertLineAtTime = DrawVertLineAtTime;
}

void ConnectAutoOverlays(frmDisplayScreen& window)
{
    chart::ChartObjectLayers& layers = window.objectLayers();
    layers.PriceOverlays = [&window] { drawPriceOverlays(window); };
    layers.FibonacciArcs = [&window](chart::LayerDC& dc, int16_t line) { DrawFibonacciArcs(window, dc, line, false); };

    // A reload (refresh, scale change) computes the wave again on the new
    // bars and draws the channels again with the factor they were drawn with.
    chart::ZoomHost& zoom = window.zoomHost();
    zoom.ComputeWave = [&window] { ComputeHeaderWave(window.state()); };
    zoom.PlotAutoTrendChannels = [&window](int16_t) { RedrawHeaderChannels(window); };
    zoom.PlotAutoNoiseTrends = [&window](int16_t) { RedrawHeaderChannels(window); };

    // A reopened active chart or auto-save: its header holds the wave and
    // the channels; the repaint that follows draws them.
    window.activeChartHost().RestoreTools = [&window](const chart::ActiveChartHeader&, bool) {
        ComputeHeaderWave(window.state());
        RedrawHeaderChannels(window);
    };
}

} // namespace tools
