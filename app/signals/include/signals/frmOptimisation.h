#pragma once
// The indicator optimiser's window: the user picks one of fourteen
// indicators, the range to test and its fixed values, runs the test over the
// bars of the chart the window was opened for and works with the results:
// sorts them, plots one on the chart, keeps its values for the instrument,
// looks at its trades, prints or exports them. The window reaches the chart
// through optimiserChartLink(), which the main window fills; the window
// stays tied to its chart until it is opened for another one.

#include <signals/OptimisationRun.h>
#include <signals/OptimisationStore.h>
#include <signals/TradeLists.h>

#include <common/DataRecords.h>

#include <platform/longop.h>

#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace TradingSignals {

// What the optimiser needs of a chart window (the QWidget is the chart
// window the optimiser was opened for).
struct OptimiserChartLink {
    // The chart's bars (element 0 unused) and header.
    std::function<std::span<const PriceBar>(QWidget* chart)> Bars;
    std::function<ChartHeader(QWidget* chart)> Header;
    // The ids of the indicators the chart shows.
    std::function<std::vector<int16_t>(QWidget* chart)> IndicatorIds;
    // Removes the chart's indicators and adds indicator `id` with the
    // values of its settings record.
    std::function<void(QWidget* chart, int16_t id)> PlotIndicator;
    // The number of bars the chart's signals mark.
    std::function<int16_t(QWidget* chart)> TradingArrows;
    // Rebuilds the program's trade list from the chart's signals for the
    // optimiser (0 long, 1 short), one unit per trade at the close; the
    // count and the last bar go to optimiserBackTest().
    std::function<void(QWidget* chart, int16_t tradeType)> PopulateTrades;
};
OptimiserChartLink& optimiserChartLink();

inline constexpr const char* kOptimisationErrorTitle = "Optimisation Error";
inline constexpr const char* kStartNotPositiveMessage = "Start value must always be greater that zero.";
inline constexpr const char* kEndBeforeStartMessage = "The end value must be equal to or greater than the start value.";
inline constexpr const char* kFixedValueMessage = "Indicator values can not be less than zero or equal to zero.";
inline constexpr const char* kNoTradesTitle = "No Trades";
inline constexpr const char* kNoTradesMessage = "No trading positions can be displayed with this optimisation value.";
inline constexpr const char* kPlotQuestionTitle = "Plot Optimised Value";
inline constexpr const char* kPlotQuestion =
    "Plotting this value removes every indicator shown on the chart. Continue?";

// The window's entries checked before a run; the message of the first
// failure, empty when the run may start.
std::string CheckOptimisationEntries(const OptimisationSettings& settings);

// One row of the trade view and the trades behind it.
struct OptimisedTradeRow {
    std::array<std::string, 11> Cells;
    bool Loss = false;
    int32_t TradeIndex = 0;
};
struct OptimisedTradeView {
    std::vector<OptimisedTradeRow> Rows; // in order of entry date
    // The five totals (losing, profitable, overall profit, total, total
    // percentage); empty when there is no trade, so the captions stay.
    std::vector<std::string> Totals;
};
struct TradeViewContext {
    int32_t NumTrades = 0;
    double LastDate = 0;  // the chart's last bar
    float LastPrice = 0;
    double Today = 0;
    std::string DateFormat;
    bool CloseLastTrade = false;
};
// The rows of trades 1 to NumTrades of the list; an open latest trade is
// closed at the chart's last bar when CloseLastTrade is set, else left
// open with its days counted to today (both written into the list).
OptimisedTradeView BuildOptimisedTradeView(std::vector<TradeRecord>& list, const TradeViewContext& context);

} // namespace TradingSignals

class frmOptimisation : public QWidget {
public:
    // The one window, or null while it is not open.
    static frmOptimisation* instance();
    // Opens the window (or retargets the open one) for a chart window.
    static frmOptimisation* ShowOptimiser(const ChartHeader& header, QWidget* chart);

    explicit frmOptimisation(QWidget* parent = nullptr);
    ~frmOptimisation() override;

    std::string Symbol;
    std::string Market;
    float Period = 1;
    int32_t MaxRows = 0;
    int32_t NumTrades = 0;
    double LastDate = 0;
    float LastPrice = 0;

    // The chart the window works on; null once it has closed.
    QWidget* chartWindow() const { return m_chart; }
    void setChart(QWidget* chart);
    bool running() const { return m_running; }

    void cmbIndType_Click();
    void cmbTradeType_Click();
    void cmbCloseLastTrade_Click();
    // The optimise button: starts a run, or stops the one running.
    void imgOptimise_Click();
    void StartOptimisation();
    void DoGridHeadings();
    void grdOptResults_DblClick();
    // A heading click: sorts on that column (column 0 sorts on the hidden
    // test-order key), ascending first, then reversing on every click.
    void grdOptResults_HeadingClick(int column);
    // The button bar's button 1 to 5 with the left or right mouse button.
    void PicButtonBar_MouseDown(int button, Qt::MouseButton mouse);
    void SetControlsEnabled(bool enabled);
    void ShowOptimisedTrades();
    void SaveOptimisedValue();
    void ListSavedValues();
    void btnDelete_Click();
    void btnClose_Click();
    void btnCloseTradeResults_Click();
    void PrintOptimiserReport();
    void ExportOptimiserCSV();

    // The result rows in the grid's present order.
    const std::vector<TradingSignals::ResultRow>& resultRows() const { return m_rows; }

    QComboBox* cmbIndType = nullptr;
    QComboBox* cmbMAType = nullptr;
    std::array<QLineEdit*, 4> txtIndVal{};
    QComboBox* cmbTradeType = nullptr;
    QComboBox* cmbCloseLastTrade = nullptr;
    QComboBox* cmbScaleFactor = nullptr;
    QPushButton* imgOptimise = nullptr;
    QPushButton* btnExit = nullptr;
    QTableWidget* grdOptResults = nullptr;
    QLabel* PicButtonBar = nullptr;
    QLabel* picMouseOver = nullptr;
    QLabel* PicSelected = nullptr;
    QLabel* labChart = nullptr;
    QFrame* picTrades = nullptr;
    QLabel* Picture3 = nullptr;
    QLabel* labTradesTitle = nullptr;
    QTableWidget* grdTradingStats = nullptr;
    std::array<QLabel*, 5> labTradeDetails{};
    QPushButton* btnCloseTradeResults = nullptr;
    QFrame* PicEdit = nullptr;
    QTableWidget* grdEdit = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnClose = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    TradingSignals::OptimisationSettings entries() const;
    int16_t indicatorType() const;
    void showResults(const std::vector<TradingSignals::OptimiserResult>& results);
    void fillResultGrid();
    // Plots the selected result row on the chart; false when nothing was
    // plotted (no row, no chart, or the user kept the chart's indicators).
    bool plotSelectedRow();
    void SetTradeGridHeadings();
    void FillTradeGrid();
    void updateChartState();
    QWidget* panelOf(QObject* watched) const;

    QPointer<QWidget> m_chart;
    // The indicator this window plotted last and the chart it went on.
    QPointer<QWidget> m_plottedChart;
    int16_t m_plottedId = 0;
    std::vector<TradingSignals::ResultRow> m_rows;
    int16_t m_sortOrder = 0;
    float m_highlightX = -1;
    bool m_loading = true;
    bool m_running = false;
    bool m_closeAfterRun = false;
    platform::StopFlag m_stop;
    // A panel being dragged and where the drag started.
    QWidget* m_dragged = nullptr;
    QPoint m_dragStart;
};
