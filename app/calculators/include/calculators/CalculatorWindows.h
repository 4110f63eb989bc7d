#pragma once
// How the main window opens the calculator and option windows, and what
// those windows ask of the rest of the program.

#include <QWidget>

#include <functional>
#include <string>

namespace CalculatorWindows {

struct Links {
    // The code loaded in the current chart window; empty when none.
    std::function<std::string()> CurrentChartSymbol;
};
// Filled by the main window; a test fills it with stand-ins.
Links& links();
// The current chart's code, trimmed and in capitals ("" without a link).
std::string CurrentChartSymbol();

// The three calculators: the two modal ones, and the one pocket
// calculator, shown again when it is open.
void ShowFixedInterestCalculator(QWidget* parent);
void ShowLoanCalculator(QWidget* parent);
void ShowStandardCalculator(QWidget* parent);

// The option windows: the fair-price window, the volatility table and the
// option tree editor modally; the best-value window modeless, restored and
// shown again when it is open.
void ShowOptionFairPrice(QWidget* parent);
void ShowOptionVolatility(QWidget* parent);
void ShowOptionTree(QWidget* parent);
void ShowOptionBestValue(QWidget* parent);

// The best-value window as the trade planner's option picker: a call ('C')
// or put ('P') of the chart's code. True when the user chose a series;
// programState().ExchangeValues 0 to 3 then hold its code, expiry date,
// strike and last sale as the grid shows them (four empty texts for an
// empty row).
bool PickOption(QWidget* parent, char putCall, const std::string& chartCode);

} // namespace CalculatorWindows
