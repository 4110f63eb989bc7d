#pragma once
// The stop-loss and position-size calculator: its rules as plain functions,
// and the modal window (frmStopLossCalc) the trade planner opens in stop-loss
// mode or in units mode.

#include <common/DataRecords.h>

#include <QDialog>

#include <array>
#include <optional>
#include <variant>
#include <span>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace StopLossCalculator {

// ---- Rules -------------------------------------------------------------------

// A rule's message: title and text.
struct RuleMessage {
    std::string Title;
    std::string Text;
};

// The stop at a distance from the price: above it for a short trade.
std::string StopPrice(double price, double distance, bool shortTrade);

struct TwoPercentStop {
    std::string StopLoss;        // labStopLossPrice
    std::string StopPerUnit;     // labStopLossAmt
    std::string PercentOfPrice;  // labPercentageStopLoss
};
// The 2% stop-loss rule: the loss limited to a percentage of the
// investment value. A message instead when an input is not positive or the
// whole outlay is less than the loss allowed.
std::variant<TwoPercentStop, RuleMessage> TwoPercentStopLoss(double price, double investment, double percent,
                                                             double units, bool shortTrade);

// Units of the fixed dollar amount at a price, halves away from zero; empty
// when the price is not positive.
std::string FixedDollarUnits(double amount, double price);
std::variant<std::string, RuleMessage> PercentInvestmentUnits(double price, double investment, double percent);
// The 2% risk rule: the risk divided by the stop's distance, halves to the
// even neighbour.
std::variant<std::string, RuleMessage> TwoPercentRiskUnits(double investment, double percent, double price,
                                                           double stop, bool shortTrade);
// The dollar amount at risk over the risk of one unit; "0" when either is
// not positive.
std::string RiskDollarUnits(double amount, double riskPerUnit);

// The Average True Range at the last loaded bar with the given period, on a
// private matrix: the chart's indicators are not touched. 0 without bars.
float LastAverageTrueRange(std::span<const PriceBar> bars, int loadedBars, float period);

// ---- The window ----------------------------------------------------------------

struct Request {
    std::string Entry;
    std::string Units;          // stop-loss mode: the planner's units
    std::string Stop;           // units mode: the planner's stop
    bool ShortTrade = false;
    float AverageBarRange = 0;  // stop-loss mode
    float AverageTrueRange = 0; // stop-loss mode
};
struct StopLossAnswer {
    std::string Entry;
    std::string Units;
    std::string StopLoss;
};
// Shows the window modally; nullopt when it was closed without OK.
std::optional<StopLossAnswer> AskStopLoss(QWidget* parent, const Request& request);
std::optional<std::string> AskUnits(QWidget* parent, const Request& request);

} // namespace StopLossCalculator

class frmStopLossCalc : public QDialog {
public:
    // unitsMode: the units calculator; otherwise the stop-loss calculator.
    frmStopLossCalc(const StopLossCalculator::Request& request, bool unitsMode, QWidget* parent = nullptr);
    ~frmStopLossCalc() override;

    void optStopLossRule_Click(int index);
    void optCalcNumUnits_Click(int index);
    void btnCalculate_Click();
    void btnCalculateUnits_Click();
    void btnInvestFixedAmount_Click();
    void btnCalcPercInvestment_Click();
    void btnRiskDollarAmt_Click();
    void btnOK_Click();
    // The rules that run when their box loses focus.
    void FixedPercentageRule();
    void AverageRangeRule();
    void AverageTrueRangeRule();
    void NetWorth(int index);

    bool accepted() const { return m_accepted; }
    bool unitsMode() const { return m_unitsMode; }

    std::array<QRadioButton*, 4> optStopLossRule{};
    std::array<QRadioButton*, 4> optCalcNumUnits{};
    QLineEdit* txtUnitPrice = nullptr;
    QLineEdit* txtFixPercentage = nullptr;
    QLabel* labPercentResult = nullptr;
    std::array<QLineEdit*, 3> txtPortfolioValue{};
    std::array<QLineEdit*, 3> txtCash{};
    std::array<QLabel*, 3> labNetWorth{};
    QLineEdit* txtPercentage = nullptr;
    QLineEdit* txtNumUnits = nullptr;
    QLabel* labStopLossAmt = nullptr;
    QLabel* labPercentageStopLoss = nullptr;
    QLineEdit* txtAvgRangeMulti = nullptr;
    QLabel* labAvgRange = nullptr;
    QLabel* labAvgRngResult = nullptr;
    QLineEdit* txtATRMulti = nullptr;
    QLabel* labATR = nullptr;
    QLabel* labATRResult = nullptr;
    QLineEdit* txtFixedAmount = nullptr;
    QLineEdit* txtPercentageInvestment = nullptr;
    QLineEdit* txtCalcUnitRiskPerc = nullptr;
    QLabel* labCalcNumUnitsStoploss = nullptr;
    QLineEdit* txtRiskDollarAmount = nullptr;
    QLineEdit* txtCalcNumUnits = nullptr;
    QLabel* labStopLossPrice = nullptr;
    QPushButton* BtnCalculate = nullptr;
    QPushButton* btnCalculateUnits = nullptr;
    QPushButton* btnInvestFixedAmount = nullptr;
    QPushButton* btnCalcPercInvestment = nullptr;
    QPushButton* btnRiskDollarAmt = nullptr;
    QPushButton* btnOk = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void enableRuleControls(char letter);
    void showStopLossPrice();
    // A multiple of a bar range as the stop distance.
    void RangeMultipleRule(QLineEdit* multiplier, const QLabel* range, QLabel* distance);
    // A unit rule's count in the units box, or its message.
    void showUnits(const std::variant<std::string, StopLossCalculator::RuleMessage>& outcome);
    void saveSettings();
    double price() const;
    // The boxes of the window's mode that the user types figures in.
    std::vector<QLineEdit*> figureBoxes() const;
    // True, after naming the first of them the user can reach that holds
    // no number, when there is one.
    bool refuseFigures();
    // True while one of them holds a text that is no number: nothing is
    // worked out then.
    bool unreadableFigure() const;

    bool m_unitsMode = false;
    bool m_accepted = false;
    bool m_shortTrade = false;
    float m_stopDistance = 0;
    float m_riskPerUnit = 0;
    int m_stopRule = 0;
    int m_unitsRule = 1;
    bool m_saved = false;
};
