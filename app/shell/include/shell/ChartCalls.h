#pragma once
// What the main window's commands ask of the current chart window beyond
// what the chart window offers as its own methods: the printing, capture,
// chart-type, zoom, overlay, data-window, alarm, information-panel and
// portfolio hand-offs. Each is filled where the chart window's side of it
// is built; a command whose call is empty stays disabled.

#include <functional>

class frmDisplayScreen;

struct ChartCalls {
    using Call = std::function<void(frmDisplayScreen&)>;

    Call PrintChart;
    Call FormCapture; // the chart with its caption line to the clipboard
    // Sets chart type 1 to 8 (the chart window reports its own refusals).
    std::function<void(frmDisplayScreen&, int chartType)> SetChartType;
    // Before zooming in: false when the user keeps the overlay shown.
    std::function<bool(frmDisplayScreen&)> CheckOverlayStatus;
    Call ZoomOut; // back to the whole loaded range
    Call ArmZoom; // the next drag across the price pane zooms in
    Call PlotOverlay;
    Call RemoveOverlay;
    // The scale dialog of the chart (it refuses a zoomed chart itself).
    Call ChangeScale;
    Call ExtendLine;
    Call AdjustFile;
    Call AddToAlarmDB;
    // The chart-information panel at page 0 (statistics), 1 (memo) or 3
    // (trade planner); all pages filled.
    std::function<void(frmDisplayScreen&, int page)> ShowChartInfo;
    Call PopulateStatsForm;
    // The data window and its crosshair; the readout back at the default
    // bar.
    Call DisplayDataInWindow;
    Call DisplayDataValues;
    Call PopulatePortfolioArray;
};

// The calls the chart window offers now.
ChartCalls ChartWindowCalls();
