/*
 * Turns a stored trade plan into a report, written either as CSV export lines or as a printed
 * page. Both forms use the same title, trade type line, optional option line and the value rows in
 * the fixed order of ValueRows, followed by the notes. The plan's date falls back to the caller's
 * today when the plan holds none. PrintPlan switches the printer's font for the page and restores
 * it before ending the document.
 */
#include "TradePlanReport.h"

#include <common/CsvText.h>
#include <common/frmCalendar.h>

#include <print/Printer.h>

#include <platform/numeric.h>
#include <platform/text.h>

#include <cmath>

namespace TradePlanReport {

using namespace TradePlans;

std::string TradeTypeText(const TradePlan& plan)
{
    static const char* const types[] = {"Share Trade - Long", "Share Trade - Short", "Option Trade - Call",
                                        "Option Trade - Put", "CFD Trade - Long",    "CFD Trade - Short"};
    // A blank field reads as 0, so a plan with no stored type shows "Share Trade - Long".
    const double kind = plan.number(TradeType);
    // Only whole numbers 0 to 5 index the table: "2" gives the call text, "2.5" or "7" gives "Not
    // Specified".
    const bool known = kind >= 0 && kind <= 5 && kind == std::floor(kind);
    return std::string("Trade Type: ") + (known ? types[static_cast<int>(kind)] : "Not Specified");
}

std::string PlanDateText(const TradePlan& plan, int32_t today)
{
    return CalendarFunctions::FormatDateWithPattern(TradePlans::PlanDay(plan).value_or(today), "DD-MMM-YYYY");
}

const std::vector<ValueRow>& ValueRows()
{
    // Built once; the order here is the order of both the printout and the export.
    static const std::vector<ValueRow> rows = {
        {"Last Price:", "Last Price", LastPrice},
        {"Entry Price:", "Entry Price", EntryPrice},
        {"Target Price:", "Target Price", TargetPrice},
        {"Stop Loss Price:", "Stop Loss Price", StopLossPrice},
        {"Number Of Units:", "Number Of Units", Units},
        {"Units Per Contract:", "Units Per Contract", UnitsPerContract},
        {"Total Fees:", "Total Fees", Fees},
        {"Margin Percentage (%): ", "Margin Percentage (%)", MarginPercent},
        {"Annual Interest Rate (%):", "Annual Interest Rate (%)", AnnualInterestRate},
        {"Trade Duration (Days):", "Trade Duration (Days)", DurationDays},
        {"Total Outlay:", "Total Outlay", TotalOutlay},
        {"Break Even Price:", "Break Even Price", BreakEvenPrice},
        {"Total Daily Interest:", "Total Daily Interest", TotalDailyInterest},
        {"Total Interest Paid:", "Total Interest Paid", TotalInterestPaid},
        {"Expected Profit:", "Expected Profit", ExpectedProfit},
        {"Potential Loss:", "Potential Loss", PotentialLoss},
        {"Return on Investment (%):", "Return on Investment (%)", ReturnOnOutlay},
        {"Annualised Return (%):", "Annualised Return (%)", AnnualisedReturn},
        {"Risk Reward Ratio:", "Risk Reward Ratio", RiskRewardRatio},
    };
    return rows;
}

std::string PrintedValue(const std::string& value)
{
    // "12.50" becomes seven blanks then "12.50"; a 15-character value keeps only its first 12.
    if (value.size() >= 12)
        return value.substr(0, 12);
    return std::string(12 - value.size(), ' ') + value;
}

std::vector<std::string> ExportLines(const TradePlan& plan, const std::vector<std::string>& notesLines, int32_t today)
{
    std::vector<std::string> lines;
    lines.push_back(CsvText::Field("Trade Plan for " + plan.text(Symbol) + " as at " + PlanDateText(plan, today)));
    lines.push_back(CsvText::Field(TradeTypeText(plan)));
    if (!plan.text(OptionInfo).empty())
        lines.push_back("Strike Price / Expiry Date: ," + CsvText::Field(plan.text(OptionInfo)));
    for (const ValueRow& row : ValueRows())
        lines.push_back(std::string(row.Exported) + "," + CsvText::Field(plan.text(row.Field)));
    // An empty line separates the values from the notes heading.
    lines.emplace_back();
    lines.emplace_back("Trading Notes:");
    for (const std::string& line : notesLines)
        lines.push_back(CsvText::Field(line));
    return lines;
}

bool PrintPlan(const TradePlan& plan, const std::vector<std::string>& notesLines, int32_t today)
{
    print::PrinterObject& p = print::printer();
    const std::string savedName = p.Font().Name;
    const double savedSize = p.Font().Size;
    p.SetFontName("Courier New");
    p.SetFontSize(12);
    // The page is laid out in twips; the printer counts 300 to the inch.
    const double perTwip = 300.0 / 1440.0;
    const double labels = 300 * perTwip;
    // The values column starts at the width of that text plus 600 twips, rounded, whatever the row
    // labels' widths.
    const double values = std::round(p.TextWidth("Daily Interest per Share:") + 600 * perTwip);
    p.CurrentY = 300 * perTwip;
    auto line = [&](const std::string& text) {
        p.CurrentX = labels;
        p.Print(text);
    };
    line("Trade Plan for " + plan.text(Symbol) + " as at " + PlanDateText(plan, today));
    line("");
    line(TradeTypeText(plan));
    if (!plan.text(OptionInfo).empty())
        line("Strike Price / Expiry Date: " + plan.text(OptionInfo));
    for (const ValueRow& row : ValueRows()) {
        p.CurrentX = labels;
        p.Print(row.Printed, false);
        // The value is placed on the label's row, in the shared values column.
        p.CurrentX = values;
        p.Print(PrintedValue(plan.text(row.Field)));
    }
    line("");
    line("Trading Notes:");
    for (const std::string& notes : notesLines)
        line(notes.substr(0, 128));
    // The font is restored before the document ends, so later printing uses the caller's font
    // again.
    p.SetFontName(savedName);
    p.SetFontSize(savedSize);
    return p.EndDoc();
}

} // namespace TradePlanReport
