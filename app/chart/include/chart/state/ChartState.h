#pragma once
// What one chart window holds, as a plain object: the chart header, the
// price bars and the per-bar arrays, the indicator value matrix and plot
// slots, the layers, the grid positions, the pane shares and the window's
// public members and shared flags. The window owns one; loading, plotting,
// layout and slot logic work on it and are tested without a window.
//
// Arrays numbered from 1 keep that numbering: bar k of PriceBars is
// PriceBars[k] (element 0 unused), as the bar loaders and the drawing read
// it.

#include <chart/drawing/Layers.h>
#include <chart/drawing/PointFigure.h>
#include <chart/drawing/ScaleDrawing.h>
#include <chart/geometry/PaneLayout.h>
#include <chart/state/DrawnObjects.h>

#include <common/ChartLists.h>
#include <common/DataRecords.h>

#include <indicators/CalculateInds.h>
#include <indicators/IndicatorTypes.h>

#include <signals/SignalArrows.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace chart {

inline constexpr int kChartSlots = 32;
inline constexpr int kSignalColumns = TradingSignals::kSignalColumns;
inline constexpr const char* kSimulatedSymbol = "DEDURU!";

// The trading-signal table: columns 1 to 32 by rows 0 to n; row 0 of a
// column holds the indicator id that owns it (0 free).
using TradingSignals::SignalArrowTable;

struct ChartState {
    ChartHeader Header;
    std::vector<PriceBar> PriceBars{1};
    // The bars as loaded while PriceBars holds them converted by exchange
    // rates; empty otherwise.
    std::optional<std::vector<PriceBar>> BarsAsLoaded;
    indicators::IndicatorValues IndicatorValues;      // slots 1 to 32 by bars 1 to LoadedBars
    std::array<indicators::IndicatorSlot, kChartSlots> IndicatorSlots{}; // [0] is slot 1
    SignalArrowTable SignalArrows;
    std::vector<uint8_t> BarColours{0};               // colour code of bar k at [k]
    // The shown wave, one entry per bar: entry b - 1 holds bar b and the
    // wave's price there from the wave's first bar on.
    std::vector<indicators::CalculateInds::WavePoint> WavePoints;
    ChartLayers Layers;
    GridPositions Grid;                               // PaneY: the volume pane's Y positions
    GridList IndicatorY{16};
    GridList HistogramY{16};
    DrawnObjects Objects;                             // lines, texts, arrows and the undo list
    PFColumnTable PFColumns{};                        // rebuilt at every plot of a point-and-figure chart
    int16_t NumPFCols = 0;

    // Public members other windows and modules read and write.
    int16_t IndColumn = 0;
    int16_t LastIndicatorCol = 0;
    int16_t LastHistogramCol = 0;
    int16_t TextFoundAt = 0;
    std::string LoadedSymbol;   // the trimmed Symbol; "DEDURU!" marks the simulated chart
    std::string DedUruSymbol;   // the instrument code of a simulated chart
    std::string LoadedFile;     // the trimmed DataPath
    std::string SourceFile;     // the trimmed DataPath of a chart opened from a data file
    int16_t LoadedRecs = 0;
    std::string SymbolComments; // up to 1024 characters
    int16_t ArrowNumber = 0;
    int16_t TradingArrows = 0;
    int16_t AlarmArrowSets = 0;
    AlarmArrowSet ChartAlarmSet; // the alarm markers the window draws
    int16_t TradingColumn = 0;
    int16_t IndicationArrow = 0;
    float ChartPeriod = 0;
    int16_t ZoomedDisplay = 0;
    float RegressionDeviation = 0; // the spread of the last automatic regression line
    uint8_t ActiveFileType = 0;
    int16_t ChartType = 0;
    bool eMiniOverlayDisplayed = false;
    bool XJOOverlayDisplayed = false;

    // State the chart window's operations share.
    float ChartWidthShare = 1.0f;       // 1.0 while the information panel is closed
    bool VolumePaneHidden = false;
    bool CloseVolumeOnLoad = false;
    bool BlankCoverShown = true;        // from the window's load until the first plot
    bool SuspendRedraw = false;
    bool StyleSheetLoading = false;
    int16_t SimAlarmChecked = 0;
    bool ShowAlarmArrows = false;
    double TickStartTime = 0;
    double TickEndTime = 0;
    int16_t ZoneAnalysisShown = 0;
    bool DividendMarkersShown = false;
    bool PriceBarsHidden = false;
    bool TradeArrowsShown = true;
    bool AddToRecentFiles = false;      // the open command asks for a recent-file entry
    PaneShareArray PaneShares{};
    uint8_t DraggedSplitter = 0;
    bool PanelWidthDragging = false;
    bool RefreshInProgress = false;     // a refresh re-creates the indicators it shows
    int16_t IndicatorFailed = 0;        // 1 after the last set-up's calculation failed
    uint8_t MinimisedPaneCount = 0;     // restore buttons shown, 0 to 3
    std::array<bool, kPaneCount> PaneMinimised{}; // [1..3]: the pane's restore button shows
    uint8_t VolumeZoomSteps = 0;
    std::optional<Layer> HiddenPriceLayer; // the price bars while they are hidden
    bool SavedArrowsShown = false;

    // Bars actually held: LoadedBars, limited to the array.
    int barCount() const;
};

// The window's ChartType member and header type of a point-and-figure and
// a swing chart.
namespace ChartTypeId {
inline constexpr int16_t Bar = 1;
inline constexpr int16_t Line = 2;
inline constexpr int16_t PointAndFigure = 5;
inline constexpr int16_t Swing = 8;
} // namespace ChartTypeId

// Whether a code names the simulated instrument ("DEDURU!" in any case,
// blanks around it ignored).
bool IsSimulatedSymbol(const std::string& symbol);

// Resizes a value matrix to lines x bars keeping the values of the cells
// both sizes hold.
void ResizeKeeping(indicators::IndicatorValues& values, int lines, int bars);

} // namespace chart
