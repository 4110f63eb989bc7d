#pragma once
// What a chart window does to its chart without being a window: loading an
// instrument from the chart request, plotting price and volume into the
// layers, redrawing the scale layers after a resize, and the bar colours of
// the bar-colour systems. ChartOperations works on a ChartState and asks
// everything outside it (the picture boxes, the lights and images of the
// window, the main window's menus, the data services) through
// ChartWindowSide, which the chart window implements and a test fakes.

#include <chart/drawing/Layers.h>
#include <chart/settings/ChartWindowSettings.h>
#include <chart/state/ChartState.h>

#include <common/DataRecords.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace indicators {
class IndicatorFiles;
}

namespace chart {

class ChartWindowSide {
public:
    virtual ~ChartWindowSide() = default;

    // The picture boxes: their sizes and fonts for recording, replaying
    // layers into them and clearing them.
    virtual DisplaySurfaces& surfaces() = 0;
    virtual void UpdateDisplayAreas(int startArea, int endArea, int startLayer, int endLayer) = 0;
    virtual void ClearDisplayAreas() = 0;

    // The window's own controls.
    virtual void setCaption(const std::string& caption) = 0;
    virtual void hideBlankCover() {}
    virtual void showTickStepImages(bool /*show*/) {}
    virtual void SwitchMemoLight(bool /*on*/) {}
    virtual void SwitchAlarmLight(bool /*on*/) {}
    virtual void SwitchDivLight(bool /*on*/) {}
    // Opens the information panel at its smallest chart share and fills it.
    virtual void showInformationPanel() {}
    virtual void ClosePane(int /*pane*/, bool /*repaint*/) {}
    virtual void RestoreVolume() {}
    virtual void DisplayDataValues(int /*bar*/) {}
    virtual void CloseDataWindow() {}

    // The main window.
    virtual void SetPeriodButtons(int16_t /*mode*/, float /*period*/) {}
    virtual void EnableActiveChartMenus(bool /*enabled*/) {}
    virtual void EnableChartTools(bool /*enabled*/, bool /*overlayAllowed*/, bool /*overlayShown*/) {}

    // Data and tools beyond the chart window.
    // The latest ex and pay dates of a code's dividends; false when none.
    virtual bool GetLastDividendDates(const std::string& /*code*/, int32_t& /*exDate*/, int32_t& /*payDate*/)
    {
        return false;
    }
    // Reads an intraday chart's bars (at most 1500) for the header's code,
    // tick period and range: the bars read, 0 for none, minus the failing
    // stage.
    virtual int32_t LoadTICChart(std::vector<PriceBar>& /*bars*/, ChartHeader& /*header*/) { return 0; }
    virtual void DrawIntradayTimeAxis(LayerDC& /*dc*/) {}
    // Prepares the simulated instrument's alarm: true when it has one.
    virtual bool PrepareSimChartAlarm() { return false; }
    virtual void LoadAlarmArrows(int /*mode*/) {}
    // Shows the alarm markers when hidden, hides them when shown.
    virtual void ToggleAlarms() {}
    virtual void PlotSeasonalChart() {}
    // Multiplies the prices of bars 1 to count by the day's exchange rate.
    virtual bool ConvertPricesByExchangeRate(std::vector<PriceBar>& /*bars*/, int /*count*/) { return false; }

    // Indicators and panes.
    // Lays the panes out from the state's shares; shows the splitters the
    // pane layout code has.
    virtual void ArrangeDisplayAreas() {}
    virtual void showSplitters(bool /*first*/, bool /*second*/, bool /*third*/) {}
    // The restore button of a minimised pane (1 to 3) and where it sits
    // among the others (1 to 3, from the left); 0 hides it.
    virtual void showRestoreButton(int /*pane*/, int /*place*/) {}
    virtual void showOptimiserLabel(bool /*show*/) {}
    // The main window's drawing-tool mode ends.
    virtual void ClearToolMode() {}
    // The optimiser's stored values for an indicator of this chart
    // (true when found: the indicator's settings hold them until
    // RestoreIndicatorValues), when the main window's optimiser switch is on.
    virtual bool UseOptimiserValues() { return false; }
    virtual bool ApplyOptimisedValues(int16_t /*id*/, const ChartHeader& /*header*/) { return false; }
    virtual void RestoreIndicatorValues(int16_t /*id*/) {}
    // The files the indicators that read more than the chart's bars read;
    // null when none can be read.
    virtual const indicators::IndicatorFiles* indicatorFiles() { return nullptr; }
    // Draws one slot's line (the Gann swing chart's as steps) or histogram
    // bars into the recording.
    virtual void DrawIndicatorSeries(LayerDC& dc, std::span<indicators::IndicatorSlot> plotSlots,
                                     const indicators::IndicatorValues& values, int slot, bool histogram);
    // The information panel's list of displayed indicators is out of date.
    virtual void RefreshIndicatorList() {}
    // Records a pane's arrow layer again from the arrows and signal marks.
    virtual void RepaintArrowLayer(int /*area*/, bool /*updateNow*/) {}
    // Stores a wealth-accumulator arrow at a bar's date and price; false
    // when the arrow store refused it.
    virtual bool StoreWAArrow(double /*date*/, float /*price*/, int16_t /*arrowType*/, int32_t /*colour*/)
    {
        return false;
    }
};

// Texts of the indicator set-up.
inline constexpr const char* kIndicatorBufferFullMessage = "Indicator buffer full, remove some indicators and replot.";
inline constexpr const char* kCalculationFailedMessage =
    "An error has occurred whilst calculating this indicator. This may be due to insufficient data being loaded. "
    "Try loading the stock again with more data and then re-plot.";
inline constexpr const char* kOptimiserLabel = "Optimiser values will be used for selected indicators";

// The pane layout code after a pane (1 indicator, 2 histogram, 3 volume)
// leaves it or comes back; any other code stays.
uint8_t LayoutWithoutPane(uint8_t layout, int pane);
uint8_t LayoutWithPane(uint8_t layout, int pane);
// The default height shares of a layout code; nullopt outside 1 to 8.
std::optional<PaneShareArray> DefaultPaneShares(uint8_t layout);
// The descriptions of the indicators on a chart, one per group, as the
// information panel lists them; "No Indicators Displayed" when none.
std::vector<std::string> DisplayedIndicators(const ChartState& state);

// Texts of the load.
inline constexpr const char* kZeroRecordsMessage = "Loading data error, zero records were loaded for file ";
inline constexpr const char* kOpenFileErrorTitle = "Open File Error";
inline constexpr const char* kMissingDataMessage = "No data is available for the selected time period.";
inline constexpr const char* kMissingDataTitle = "Missing Data";
inline constexpr const char* kLoadStockErrorTitle = "Load Stock Error";

// The window caption of a chart: its number, a blank, the trimmed name (the
// trimmed code when the name is blank) and, unless an active chart is
// loading, " - " and the trimmed data path.
std::string ChartCaption(int16_t screen, const ChartHeader& header, bool activeChartLoading);

// The average-volume line across the volume pane at avgVolume, labelled
// with its value and notes ("Avg" prints the value without decimals); a
// plain line without label when it lies in the lowest part of the pane, and
// nothing for an average not above 0. lineType 1 dotted, 2 dashed, else
// solid.
void DrawHorizLineAvgVolume(LayerDC& dc, const ChartHeader& header, int16_t lineType, int32_t avgVolume,
                            uint32_t colour, const std::string& notes, bool labelAtLeft);

class ChartOperations {
public:
    ChartOperations(ChartState& state, ChartWindowSide& side, const ChartWindowSettings& settings)
        : m_state(state), m_side(side), m_settings(settings)
    {
    }

    // The continuation mark of a continuation chart's last bar, drawn into
    // the price layer being recorded; installed by the drawing tools. Empty:
    // no mark.
    std::function<void(LayerDC& dc, int bar)> ContinuationMark;

    // Loads the chart the request describes (reload 1: the window reloads
    // the chart it shows, keeping its chart type, swing type and unzoomed
    // bar count) and plots it. The bars loaded; 0 when the load failed,
    // after the user was told. A failed load leaves the chart the window
    // showed as it was.
    int32_t LoadTheStock(uint8_t reload, const ChartRequestRecord& request);

    // Records scales, price and volume of the loaded bars into the layers
    // and shows the panes.
    void PlotTheStock();
    // Records the price and volume data layers for the chart type into the
    // recordings the caller opened.
    void PlotChartByType(int16_t redrawTimeAxis, LayerDC& price, LayerDC& volume);
    // Records the volume pane anew.
    void ReplotVolume();
    // Converts the bars as loaded by the day's exchange rate and replots the
    // price chart; running it again converts the loaded prices again, not
    // the converted ones.
    void ReplotChartOnly();
    // Records the scale layer of pane 0 to 3 anew, 9 all four; plays
    // nothing.
    void RescaleDisplayArea(int16_t pane);
    // The dotted grid into the recordings given (null: not being recorded):
    // which 0 both directions, 1 vertical lines only, 2 horizontal only.
    void DrawPaneGridLines(LayerDC* price, LayerDC* indicator, LayerDC* histogram, LayerDC* volume,
                           int16_t which) const;

    // ---- Indicators on the chart ----
    // Places indicator `id` on the chart from its settings record: free
    // slots, its set-up and calculation, the drawing. An indicator already
    // on the chart with the same settings is not added again. A set-up or
    // calculation that fails tells the user and leaves the chart as it was.
    void SetupIndicator(int16_t id);
    // The first of a run of free slots as long as the indicator's line
    // count; 0 after telling the user none is free.
    int16_t FindFreeIndicatorSlots(int16_t id);
    // The first signal column whose id row is free; 32 when all are taken
    // (the caller must not write over it, see SignalColumnFree).
    int16_t FindFreeSignalColumn() const;
    bool SignalColumnFree(int16_t column) const;
    // Draws the indicator of slot IndColumn: as lines, or as histogram
    // bars. With redrawAll the shares go back to the layout's defaults and
    // every pane is shown again.
    void PlotTheIndicator(int16_t redrawAll);
    void PlotTheHistogram(int16_t redrawAll);
    // With "Plot Trading Arrows" on, runs the signal generator of the
    // indicator of slot IndColumn on a fresh column and shows its arrows.
    void MarkTradingSignals();

    // ---- Removing indicators ----
    void RemoveIndicator(int16_t unused = 0);
    void RemoveAllIndicators(int16_t redraw, int16_t fromRemoveAll);
    void RemoveAll(int16_t redraw);
    // Frees the indicators of the indicator pane (-3) or histogram pane (-2)
    // and packs the slots.
    int16_t DeleteIndicator(int16_t pane);
    void CompactIndicatorSlots();
    void MoveIndicatorValues(int16_t target, int16_t source);

    // ---- Panes ----
    void SetDefaultPaneShares();
    void RemovePaneFromLayout(int pane, bool closing);
    void RestorePane(int pane);
    void ClosePane(int pane, bool repaint);
    void ClearPaneContents(int pane);
    void RestoreVolume();
    // The volume-zoom button: the scale's top halves five times, then goes
    // back to the largest volume.
    void VolumeZoom();
    // 1 hides or shows the price bars; 0 the alarm arrows.
    void HideStuff(int16_t selector);

    // The colour of a bar under bar-colour system 0 Elder impulse, 1 blue
    // bar, 2 power wave; 0 for any other system.
    uint32_t GetBarColour(int16_t bar, int16_t system) const;
    void CalculateElderBarColour();
    void CalculateBergBarColour();

    // The drawing settings and the recording environment of an area.
    ChartSettings drawingSettings() const { return CurrentChartSettings(m_settings); }
    DrawEnv env(const ChartSettings& settings, int area) const;

private:
    int32_t load(uint8_t reload, const ChartRequestRecord& request, std::string& marker);
    bool calculate(int16_t id, int16_t first);
    void plotGroup(int16_t redrawAll, bool histogram);
    void recountLastColumns();
    // Frees a signal column and marks the bars again from the columns left.
    void releaseSignalColumn(int column);
    void calculateBarColours();
    bool paneShown(int pane) const;
    // Clears the chart for a point-and-figure or linear swing display.
    void prepareColumnChart();

    ChartState& m_state;
    ChartWindowSide& m_side;
    const ChartWindowSettings& m_settings;
};

// The parameter lists of the bar-colour systems, from their settings: the
// Elder impulse system (bar count, average period, 1, MACD fast, slow and
// signal periods) and the blue bar system (bar count, ATR period, multiple,
// look-back).
std::vector<float> ElderBarParameters(int count, const std::array<int32_t, 16>& elder);
std::vector<float> BergBarParameters(int count, const std::array<float, 8>& berg);

// What the first chart of a session would otherwise wait for, done ahead:
// the fundamentals' records its company name is looked up in, the chart
// font with the glyphs its scales draw, and the painter's set-up for each
// kind of shape a chart plays. Start-up calls it once the main window is
// up; it says nothing, whatever it finds.
void PrepareForFirstChart();

} // namespace chart
