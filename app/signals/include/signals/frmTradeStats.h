#pragma once
// The back-testing statistics window: the trades of the program's trade list
// for one trade type at a time (the hand-placed trades or one indicator's),
// each with its profit after brokerage, and the summary figures. The user
// sizes the trades, sets the brokerage, completes or re-opens the open
// trades at the chart's last bar, and exports or prints the figures. The
// chart window fills the trade list and the public members, calls
// PopulateTradeTypes and shows it modally; the direction buttons ask the
// chart for a new list through rebuildRequest().

#include <signals/TradeStatistics.h>

#include <QDialog>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace TradingSignals {

inline constexpr const char* kRecalculateErrorMessage = "Error while calculating report.";
inline constexpr const char* kRecalculateErrorTitle = "Report Error";
inline constexpr const char* kExportSavedMessage = "The file has been saved.";
inline constexpr const char* kExportTitle = "Save File";
inline constexpr const char* kClientTradesName = "Client Initiated Trades";

// What a direction button asks of the chart: a new trade list in that
// direction (0 long, 1 short, 2 both) sized by the amount, shown with the
// trade type at the same place in the list.
struct TradeListRequest {
    float AmountPerTrade = 0;
    int16_t Direction = 0;
    int32_t DisplayIndex = 0;
};

// What the chart hands the window besides the trade list.
struct TradeStatsShown {
    int32_t NumTrades = 0;
    int32_t LastCompletedTrade = 0;
    double LastDate = 0;    // the chart's last loaded bar, with its time
    float LastPrice = 0;    // and its close
    int16_t CallingFrom = 0;// 6 for an intraday chart
    int32_t DisplayIndex = 0;
    std::string Symbol;
};

// Shows the statistics window modally over the program's trade list; the
// new list a direction button asked for, if any.
std::optional<TradeListRequest> ShowTradeStatistics(const TradeStatsShown& shown);

} // namespace TradingSignals

class frmTradeStats : public QDialog {
public:
    // symbol: the active chart's code, shown as the company name.
    explicit frmTradeStats(const std::string& symbol, QWidget* parent = nullptr);
    ~frmTradeStats() override;

    // Fills the trade-type list from the trade list and selects entry
    // DisplayIndex (entry 0 when out of range), which shows its trades.
    void PopulateTradeTypes();

    // Set by the chart before PopulateTradeTypes.
    int32_t NumTrades = 0;
    int32_t LastCompletedTrade = 0;
    double LastDate = 0;
    float LastPrice = 0;
    int16_t CallingFrom = 0; // 6: an intraday chart, times in minutes
    int32_t DisplayIndex = 0;

    // Set when a direction button closed the window for a new list.
    const std::optional<TradingSignals::TradeListRequest>& rebuildRequest() const { return m_rebuild; }
    // Rows listed for the selected trade type.
    int32_t listedTrades() const { return m_listed; }

    void cmbTradeType_Click();
    void BtnTradeType_Click(int index);
    void BtnReCal_Click();
    void btnSave_Click();
    // Left button: the printed report; right button: the export.
    void btnPrint_MouseDown(Qt::MouseButton button);
    void btnCancel_Click();
    void txtBrokerageAmt_LostFocus();
    void txtBrokeragePerc_LostFocus();

    QComboBox* cmbTradeType = nullptr;
    std::array<QPushButton*, 3> BtnTradeType{};
    QLineEdit* txtBrokerageAmt = nullptr;
    QLineEdit* txtBrokeragePerc = nullptr;
    QCheckBox* chkGST = nullptr;
    std::array<QRadioButton*, 2> OptTradeAmt{};
    QLineEdit* txtUnitsPerTrade = nullptr;
    QLineEdit* txtDollarsPerTrade = nullptr;
    QCheckBox* chkCompleteLast = nullptr;
    QPushButton* BtnReCal = nullptr;
    QTableWidget* grdTradingStats = nullptr;
    std::array<QLabel*, 12> labTradeDetails{};
    QLabel* labCompanyName = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetupTradeGrid();
    void CalculateTradeStats();
    void ExportTradeStats();
    void PrintTradeStats();
    void Form_Unload();
    bool clientTradesShown() const;
    // Names a brokerage box that is no number; true when one was refused.
    bool refuseBrokerage();
    void reformatBrokerage(QLineEdit* box);
    TradingSignals::StatsContext statsContext() const;
    // The listed row's cells of the columns the export and report show.
    std::vector<std::string> shownCells(int row) const;

    std::optional<TradingSignals::TradeListRequest> m_rebuild;
    int32_t m_listed = 0;
    bool m_unloaded = false;
};
