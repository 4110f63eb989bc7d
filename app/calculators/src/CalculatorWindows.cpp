/*
 * Opens each calculator window for the rest of the program. Most are shown modally on the stack
 * and return once closed. The standard calculator and the best-value window are brought forward if
 * already open, and otherwise shown without blocking. PickOption runs the best-value window as a
 * picker: it hands over the put/call letter and chart code through the shared program state's
 * exchange values, and reads the answer back from the same first slot. CurrentChartSymbol asks the
 * chart's symbol of a hook held in links().
 */
#include <calculators/CalculatorWindows.h>

#include <calculators/frmCalcFixInt.h>
#include <calculators/frmCalcLoan.h>
#include <calculators/frmCalculator.h>
#include <calculators/frmOptionBestValue.h>
#include <calculators/frmOptionCalculator.h>
#include <calculators/frmOptionTree.h>
#include <calculators/frmOptionVolatility.h>

#include <common/ProgramState.h>

#include <platform/text.h>

#include <QDialog>

namespace CalculatorWindows {

Links& links()
{
    // One Links for the whole program, made on first use; callers fill in its hooks.
    static Links l;
    return l;
}

std::string CurrentChartSymbol()
{
    const auto& source = links().CurrentChartSymbol;
    // With no hook set the symbol is empty; otherwise, for example, " bhp " becomes "BHP".
    return source ? platform::text::upper(platform::text::trim(source())) : std::string();
}

void ShowFixedInterestCalculator(QWidget* parent)
{
    frmCalcFixInt window(parent);
    window.exec();
}

void ShowLoanCalculator(QWidget* parent)
{
    frmCalcLoan window(parent);
    window.exec();
}

void ShowStandardCalculator(QWidget* parent)
{
    // An open calculator is brought forward rather than a second one being made.
    frmCalculator* window = frmCalculator::openWindow();
    if (!window)
        window = new frmCalculator(parent);
    window->show();
    window->raise();
}

void ShowOptionFairPrice(QWidget* parent)
{
    frmOptionCalculator window(parent);
    window.exec();
}

void ShowOptionVolatility(QWidget* parent)
{
    frmOptionVolatility window(parent);
    window.exec();
}

void ShowOptionTree(QWidget* parent)
{
    frmOptionTree window(parent);
    window.exec();
}

void ShowOptionBestValue(QWidget* parent)
{
    frmOptionBestValue* window = frmOptionBestValue::openWindow();
    if (!window) {
        window = new frmOptionBestValue(parent);
        // Nothing else holds this window, so it deletes itself when closed.
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->showNormal();
    window->raise();
    window->activateWindow();
}

bool PickOption(QWidget* parent, char putCall, const std::string& chartCode)
{
    // Any best-value window already open is closed, so the picker is the only one.
    if (frmOptionBestValue* open = frmOptionBestValue::openWindow())
        open->close();
    auto& state = programState();
    // The picker gets the put/call letter in slot 0 and the chart code in slot 1, with DialogMode
    // 1 set while it runs.
    state.ExchangeValues[0] = std::string(1, putCall);
    state.ExchangeValues[1] = chartCode;
    state.DialogMode = 1;
    bool answered = false;
    {
        // The inner scope destroys the picker before DialogMode goes back to 0.
        frmOptionBestValue picker(parent);
        answered = picker.exec() == QDialog::Accepted;
    }
    state.DialogMode = 0;
    // An accepted picker that leaves slot 0 blank counts as no pick.
    return answered && !platform::text::trim(state.ExchangeValues[0]).empty();
}

} // namespace CalculatorWindows
