#pragma once
// The chart window: one per open chart, inside the main window's MDI area,
// numbered by the window table (DisplayScreens.h). It holds the chart's
// state (ChartState) and shows it in six picture boxes: the price pane, the
// indicator and histogram panes, the volume pane, the time strip and the
// information panel, with splitter bars between the panes. What it does to
// the chart lives in ChartOperations; the window lays out its controls,
// plays the layers and handles its events.
//
// Geometry is in twips, as the system's layout rules are written; controls
// hold whole pixels (15 twips each).

#include <chart/drawing/PictureBox.h>
#include <chart/files/ActiveCharts.h>
#include <chart/geometry/PaneLayout.h>
#include <chart/state/ChartOperations.h>
#include <chart/state/ChartState.h>
#include <chart/state/ObjectLayers.h>
#include <chart/state/Zoom.h>
#include <chart/windows/PaneInput.h>

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QLabel;

namespace chart {

class InformationPanel;

// A splitter bar between two panes, painted as a raised 60-twip bar. A
// press starts a drag: an outline follows the mouse and the release drops
// it where the mouse is.
class SplitterBar : public QWidget {
public:
    explicit SplitterBar(QWidget* parent);

    // Called when the mouse moves over the bar (arming a drag) and when a
    // drag ends, with the release point in screen coordinates.
    std::function<void()> MouseMove;
    std::function<void(QPoint globalPosition)> Dropped;

    bool dragging() const { return m_dragging; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_dragging = false;
    QWidget* m_outline = nullptr;
};

// What the window's lamps, alarm markers, seasonal chart and zone
// statistics ask of the drawing tools, which install them for each new
// window. An empty member does nothing.
struct MarkerHost {
    // Reads the instrument's alarms and draws their markers.
    std::function<void(int updateNow)> LoadAlarmArrows;
    // Shows the alarm markers when hidden, hides them when shown.
    std::function<void()> ToggleAlarms;
    // A mouse button (1 left, 2 right, 4 middle) released over the alarm or
    // the dividend lamp or its caption.
    std::function<void(int button)> AlarmLampReleased;
    std::function<void(int button)> DividendLampReleased;
    // Draws (turnOn) or removes the dividend markers; the number of
    // dividends drawn.
    std::function<int(bool turnOn, bool updateNow)> DisplayDividendDates;
    std::function<void()> PlotSeasonalChart;
    // The window became the active chart.
    std::function<void()> Activated;
};

} // namespace chart

class frmDisplayScreen : public QWidget, public chart::ChartWindowSide {
public:
    // The window's load: its controls, colours and initial shares. The
    // window table's CurrentScreen is its number.
    explicit frmDisplayScreen(QWidget* parent = nullptr);
    ~frmDisplayScreen() override;

    chart::ChartState& state() { return m_state; }
    const chart::ChartState& state() const { return m_state; }
    chart::ChartOperations& operations() { return m_operations; }
    int16_t screenNumber() const { return m_state.Header.ScreenNumber; }
    const chart::PaneArrangement& arrangement() const { return m_arrangement; }
    // The drawn-object stores and the active-chart operations of the window.
    chart::DrawnObjectStore& objectStore() { return m_objectStore; }
    // The drawing tools that hear the panes (WindowTools of the window
    // table); null when the program installed none.
    chart::PaneInput* tools() const { return m_tools.get(); }
    chart::ChartObjectLayers& objectLayers() { return m_objectsSide; }
    chart::ActiveCharts& activeCharts() { return m_activeCharts; }
    // What the active-chart loaders ask beyond the chart; the drawing tools
    // install the overlays it recomputes.
    chart::ActiveChartHost& activeChartHost() { return m_activeHost; }

    // Loading and plotting (ChartOperations), on programState().ChartRequest.
    int32_t LoadTheStock(uint8_t reload);
    void PlotTheStock() { m_operations.PlotTheStock(); }
    void ReplotVolume() { m_operations.ReplotVolume(); }
    // A zoomed chart shows its full view first: its objects come back from
    // the zoom backup before the prices are drawn anew.
    void ReplotChartOnly()
    {
        ZoomOut();
        m_operations.ReplotChartOnly();
    }
    uint32_t GetBarColour(int16_t bar, int16_t system) const { return m_operations.GetBarColour(bar, system); }
    void CalculateElderBarColour() { m_operations.CalculateElderBarColour(); }
    void CalculateBergBarColour() { m_operations.CalculateBergBarColour(); }

    // Layers.
    chart::LayerDC CreateNewMetaFile(int area, int layer);
    void UpdateLayer(int area, int layer);
    void UpdateDisplayAreas(int startArea, int endArea, int startLayer, int endLayer) override;
    void DeleteAllMetaFiles(int startArea, int endArea);
    void ClearDisplayAreas() override;

    // Indicators and panes (ChartOperations).
    void SetupIndicator(int16_t id) { m_operations.SetupIndicator(id); }
    void RemoveIndicator(int16_t unused = 0) { m_operations.RemoveIndicator(unused); }
    void RemoveAllIndicators(int16_t redraw, int16_t fromRemoveAll)
    {
        m_operations.RemoveAllIndicators(redraw, fromRemoveAll);
    }
    void RemoveAll(int16_t redraw) { m_operations.RemoveAll(redraw); }
    // The back-test of the chart's hand-placed arrows and signal marks
    // (tradeType 0 long, 1 short, 2 both; priceToUse 0 the close, 1 open,
    // 2 high, 3 low, 4 middle): the program's trade list rebuilt, then shown
    // in the statistics window or, with callingFromWhere 1, handed to the
    // optimiser. Nothing is shown when no trade results.
    void PopulateTradeStats(float amountPerTrade, int16_t priceToUse, int16_t tradeType, int16_t callingFromWhere,
                            int32_t displayIndex);
    void HideStuff(int16_t selector) { m_operations.HideStuff(selector); }
    void btnCloseDisplay_Click(int index) { m_operations.ClosePane(index, true); }
    void btnMinimizeDisplay_Click(int index);
    void btnMaximizeDisplay_Click(int index);
    void btnVolumeZoom_Click() { m_operations.VolumeZoom(); }

    // Zoom, refresh and scale (Zoom.h): what the main window's "Zoom In",
    // "Zoom Out", "Change Scale" and simulated-chart replay call. ZoomIn
    // shows bars firstBar..lastBar (in either order), ZoomOut the full
    // view; ZoomDisplay is both, with the range swapped and cut in place.
    void ZoomDisplay(bool zoomIn, int16_t& startZoomIn, int16_t& endZoomIn, bool resetDisplayOnly = false);
    void ZoomIn(int16_t firstBar, int16_t lastBar);
    void ZoomOut();
    // Arms the zoom tool as the main window's "Zoom In" does once the
    // overlay question allows it: the next left-button drag across a pane
    // zooms to the bars its rectangle covers (the drawing tools carry it
    // out; the release ends the tool).
    void ArmZoom();
    bool zoomArmed() const;
    bool CheckOverlayStatus() { return m_zoom.CheckOverlayStatus(); }
    void RefreshEODDisplay(int32_t& stepSize) { m_zoom.RefreshEODDisplay(stepSize); }
    void RefreshTICDisplay() { m_zoom.RefreshTICDisplay(); }
    void StoreAllDisplayedTools() { m_zoom.StoreAllDisplayedTools(); }
    void RestoreAllDisplayedTools() { m_zoom.RestoreAllDisplayedTools(); }
    void ChangeScaleSettings(bool autoScale) { m_zoom.ChangeScaleSettings(autoScale); }
    bool TakeIntoScale(std::span<const float> prices) { return m_zoom.TakeIntoScale(prices); }
    // What the zoom asks of the main window and the dialogs; a test may
    // replace its members.
    chart::ZoomHost& zoomHost() { return m_zoomHost; }
    chart::MarkerHost& markerHost() { return m_markerHost; }

    // Layout.
    void ArrangeDisplayAreas() override;
    void PlacePaneButtons();
    void RescaleDisplayArea(int16_t pane);
    // Opens the information panel with the panes taking `share` of the
    // width, limited to the smallest share .. 0.98 (written back), and lays
    // out the panel and its pages.
    void SetDAWidth(float& share);

    // ---- The information panel (display area 5) ----
    // Opens the panel at its default width and fills every grid of its
    // Chart page ("Chart Statistics....").
    void PopulateStatsForm();
    // Refills grids of the Chart page (1 statistics, 2 fundamentals, 3
    // indicators, any other value all) and opens the panel when hidden.
    void PopulateDA5(uint8_t what);
    // Opens the panel when hidden and shows page 0 Chart, 1 Notes, 2
    // Profile or 3 Planner; page 1 with isRecFile makes market reports.
    void ShowChartInfo(int16_t showWhat, bool isRecFile);
    // Closes the panel (asking first about changed notes); the panes take
    // the whole width again.
    void btnDA5Close_Click();
    bool informationPanelOpen() const;
    // The panel's pages; null when the program installed none.
    chart::InformationPanel* informationPanel() const { return m_panel.get(); }
    void RefreshIndicatorList() override;

    // Splitter and panel-width drags.
    void DragBar_MouseMove(int index);
    void DragBar_Drop(int index, QPoint globalPosition);
    void HandleDisplayAreaDrop(int16_t index, double x, double y);
    void MoveSplitter(int16_t pane, double y);

    // Events.
    void Form_Activate();
    void Form_Resize();
    // Auto-saves the chart as it closes (unloadMode 4: the program closes
    // and saves every chart itself).
    void Form_QueryUnload(int unloadMode);
    void Form_Unload();

    // ChartWindowSide.
    chart::DisplaySurfaces& surfaces() override { return m_areas; }
    void setCaption(const std::string& caption) override;
    void hideBlankCover() override;
    void showTickStepImages(bool show) override;
    void SwitchMemoLight(bool on) override;
    void SwitchAlarmLight(bool on) override;
    void SwitchDivLight(bool on) override;
    void showInformationPanel() override;
    void SetPeriodButtons(int16_t mode, float period) override;
    void EnableActiveChartMenus(bool enabled) override;
    void EnableChartTools(bool enabled, bool overlayAllowed, bool overlayShown) override;
    bool GetLastDividendDates(const std::string& code, int32_t& exDate, int32_t& payDate) override;
    int32_t LoadTICChart(std::vector<PriceBar>& bars, ChartHeader& header) override;
    void DrawIntradayTimeAxis(chart::LayerDC& dc) override;
    bool PrepareSimChartAlarm() override;
    void LoadAlarmArrows(int mode) override;
    void ToggleAlarms() override;
    void PlotSeasonalChart() override;
    void ClosePane(int pane, bool repaint) override { m_operations.ClosePane(pane, repaint); }
    void RestoreVolume() override { m_operations.RestoreVolume(); }
    void showSplitters(bool first, bool second, bool third) override;
    void showRestoreButton(int pane, int place) override;
    void showOptimiserLabel(bool show) override;
    void ClearToolMode() override;
    bool UseOptimiserValues() override;
    bool ApplyOptimisedValues(int16_t id, const ChartHeader& header) override;
    void RestoreIndicatorValues(int16_t id) override;
    const indicators::IndicatorFiles* indicatorFiles() override;
    void RepaintArrowLayer(int area, bool updateNow) override;
    bool StoreWAArrow(double date, float price, int16_t arrowType, int32_t colour) override
    {
        return m_objectStore.StoreWAArrow(date, price, arrowType, colour);
    }

    // ---- Chart types, overlays and swing charts ----
    // Redraws the chart as type 1 bar .. 8 swing chart; a point-and-figure
    // chart asks for its box size and reversal first.
    void SetChartType(int16_t chartType);
    // Stores this chart as the program's overlay (clearArray while one is
    // stored: forgets it). The caption of the chart menu's overlay item,
    // empty when the overlay was forgotten.
    std::string StoreOverlay(bool clearArray);
    void PlotOverlay(bool useOverlayScale = true);
    void RemoveOverlay();
    void PlotEMiniOverlay();
    void PlotXJOOverlay();
    // 1 the eMini overlay, 2 the XJO overlay.
    void DeleteTHOverlays(int32_t deleteWhat);
    // Asks for the swing period and variant and shows a swing chart.
    void SetSwingType();
    void SetKMSwingType(int16_t kmType);
    void DrawLinearSwingChartDA5();

    // ---- Read-outs, the data window, export and hand-offs ----
    // The read-out line of a bar (0: the last visible bar).
    void DisplayDataValues(int bar) override;
    // Lays the read-outs out along the strip after their texts changed:
    // each at its own place unless the one before it reaches there, the
    // read-out line after them or, where it does not fit, on a row of its
    // own right of the price scale's labels.
    void PlaceReadouts();
    // The data window for a bar (0 the last visible one, -1 the one it
    // showed last; recNumber takes the bar shown) and the pointer's price.
    void DisplayDataInWindow(int16_t& recNumber, float pointerPrice);
    void CloseDataWindow() override;
    // The open data window follows the chart the user is on: activating
    // this window shows its last visible bar there, and unloading it
    // empties the data window when it showed this chart.
    void DataWindowFollowsActivation();
    void DataWindowForgetsChart();
    // Writes the loaded bars to a comma-separated file the user names; the
    // file written, empty when none.
    std::string ExportData();
    void FormCapture();
    void PrintChart();
    // Starts the data manager's adjustment of the loaded file from the date
    // the data window showed last.
    void AdjustFile();
    void PopulatePortfolioArray();
    void SetupChartArray(int16_t& arraySize);
    void PopulateChartArray(int16_t& arrayPos, double& dt, float& closeP, float& openP, float& highP, float& lowP,
                            int32_t& vol);
    void Optimise();
    void DoTheOptimation();
    // The long date of the record the data window showed last; empty
    // before any.
    std::string SelectedDateText;

    // ---- Tick-chart day stepping ----
    // 0 steps back a day, 1 forward.
    void imgTICChartStep_Click(int index);

    // Controls, by their system names.
    std::array<chart::PictureBox*, chart::kDisplayAreas> DisplayArea{};
    std::array<chart::SplitterBar*, chart::kSplitterCount> DragBar{};
    QWidget* VertDisplayArea = nullptr;
    QWidget* DragBarVert = nullptr; // the panel's width bar
    QWidget* PicBlankScreen = nullptr;
    QWidget* picDisplayValues = nullptr;
    QLabel* labXValue = nullptr;
    QLabel* labYValue = nullptr;
    QLabel* labRecordNumber = nullptr;
    QLabel* labChartValues = nullptr;
    QLabel* labTimeStamp = nullptr;
    std::array<QLabel*, 4> btnCloseDisplay{};    // 1 to 3
    std::array<QLabel*, 4> btnMinimizeDisplay{}; // 1 to 3
    std::array<QLabel*, 4> btnMaximizeDisplay{}; // 1 to 3, in the price pane
    QLabel* btnVolumeZoom = nullptr;
    QLabel* labOptimisation = nullptr;
    QLabel* imgDiv = nullptr;
    QLabel* labDiv = nullptr;
    QLabel* imgAlarm = nullptr;
    QLabel* labAlarm = nullptr;
    QLabel* imgMemo = nullptr;
    QLabel* LabMemo = nullptr;
    std::array<QLabel*, 2> imgTICChartStep{};
    QWidget* picFloatMsg = nullptr;

    // Whether a lamp of the time strip is lit.
    bool lampLit(const QLabel* lamp) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void applyArrangement();
    // Whether a pane is part of the chart as laid out, shown or not: a
    // minimised window hides every pane with itself, yet prints and copies
    // the chart as it is when restored.
    bool paneShown(int area) const;
    // Shows the read-out line from firstLeft on the first row, or on a row
    // below, broken after a comma onto more lines where even that is too
    // narrow.
    void fitReadout(int firstLeft);
    void setLamp(QLabel* lamp, QLabel* label, bool on);
    // Hides the indicator and histogram panes when either is shown, leaving
    // the panes of layout (1 the price pane, 2 price and volume).
    void hideStudyPanes(uint8_t layout);
    chart::RedrawState redrawState() const;
    void connectTools();

    chart::ChartState m_state;
    chart::ChartOperations m_operations;
    chart::ChartObjectLayers m_objectsSide{m_state, m_operations, *this};
    chart::DrawnObjectStore m_objectStore{m_state, m_objectsSide};
    chart::ActiveChartHost m_activeHost;
    chart::ActiveCharts m_activeCharts{m_state, m_operations, *this, m_activeHost};
    chart::ZoomHost m_zoomHost;
    chart::MarkerHost m_markerHost;
    chart::ChartZoom m_zoom{m_state, m_operations, m_objectsSide, *this, m_zoomHost};
    chart::DisplayAreas m_areas;
    chart::PaneArrangement m_arrangement;
    chart::ChartSettings m_recordSettings;
    std::unique_ptr<indicators::IndicatorFiles> m_indicatorFiles;
    std::unique_ptr<chart::PaneInput> m_tools;
    std::unique_ptr<chart::InformationPanel> m_panel;
    bool m_resizeSuspended = false;
    bool m_unloaded = false;
    std::string m_readoutLine; // the read-out as one line
};
