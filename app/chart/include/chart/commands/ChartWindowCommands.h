#pragma once
// The chart window's commands that change the chart type, carry the overlay
// and the swing charts, and hand the loaded data over to other parts of the
// program: the decisions they take as plain functions, and the dialogs and
// other windows they reach through ChartWindowHandOffs, which the program
// fills with the real ones and a test with stand-ins.

#include <common/DataRecords.h>

#include <signals/frmGetSWPFValues.h>
#include <signals/frmTradeStats.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <QSize>

class QPainter;
class QWidget;

namespace chart {

class TickDaySource;

// ---- Chart types ----

// What a change of chart type redoes besides the data layers: leaving a
// point-and-figure or linear swing chart for a type other than 5 and 8
// clears the chart of indicators and drawn objects; the time axis and the
// volume pane are redone then, and when the new type is a swing chart over
// the prices (swing type 0).
struct ChartTypeChange {
    bool ClearChart = false;
    bool RedoTimeAxisAndVolume = false;
};
ChartTypeChange PlanChartTypeChange(int16_t oldType, int16_t swingType, int16_t newType);

// The swing period and variant as the swing-values dialog gave them: a
// period not above 0 or above 9 becomes 1, a variant outside 0..1 becomes 0.
struct SwingChoice {
    float SwingSize = 1;
    int16_t SwingType = 0;
};
SwingChoice NormaliseSwingChoice(float swingSize, float swingType);

// Texts of the chart-type commands.
inline constexpr const char* kSwingZoomedMessage = "A swing chart cannot be displayed on zoomed data.";
inline constexpr const char* kSwingTitle = "Swing Chart";
inline constexpr const char* kPointFigureZoomedMessage = "A Point and Figure chart cannot be displayed on zoomed data.";
inline constexpr const char* kPointFigureTitle = "Point & Figure Chart";

// The values the point-and-figure dialog returns: box size and reversal;
// a first value of 0 means cancelled.
struct PointFigureValues {
    float BoxSize = 0;
    float Reversal = 0;
};
// The swing-values dialog's answer: period, variant and a third value, -99
// when cancelled and above 0 when the values become the program's defaults.
using TradingSignals::SwingValues;

// The add-holding window's values taken from a chart.
struct PortfolioHoldingValues {
    std::string Code;   // 20 characters
    std::string Name;   // the first 30 characters
    std::string Market;
    int32_t ExpiryDate = 0;
    int16_t SecurityType = 0;
    int16_t SecuritySubType = 0;
};
PortfolioHoldingValues PortfolioHoldingOf(const ChartHeader& header);

// The window's dialogs and what it hands over to other parts of the
// program. The program's own are installed at start; an empty member
// leaves its step out.
struct ChartWindowHandOffs {
    std::function<PointFigureValues(const PointFigureValues& offered)> AskPointFigureValues;
    std::function<SwingValues(const SwingValues& offered)> AskSwingValues;
    // Starts the data manager with one argument.
    std::function<void(std::string& parameter)> RunDataManager;
    std::function<void(const PortfolioHoldingValues& values)> AddToPortfolio;
    // The back-testing statistics window over the program's trade list;
    // the new list it asks for when a direction button closed it.
    std::function<std::optional<TradingSignals::TradeListRequest>(const TradingSignals::TradeStatsShown& shown)>
        ShowTradeStats;
    // The optimiser window for a chart (the chart window itself), and a run
    // of its test over it.
    std::function<void(const ChartHeader& header, QWidget* chart)> ShowOptimiser;
    std::function<void(int16_t screen)> RunOptimisation;
    // Shows the chart printing window with the chart, which `draw` paints
    // into a picture of the window's size, its title and the "Last:-"
    // values line.
    using PaintChart = std::function<void(QPainter& painter, QSize size)>;
    std::function<void(const PaintChart& draw, const std::string& title, const std::string& values)> ShowPrintForm;
    // The tick library's view of the minute data; null when it is not
    // installed (the step images then only beep).
    std::function<TickDaySource*()> TickDays;
    // The tick-data folder.
    std::function<std::string()> TickDataFolder;

    // The dialogs and windows of this program.
    static ChartWindowHandOffs programHandOffs();
};
ChartWindowHandOffs& chartHandOffs();

} // namespace chart
