// A trade plan file (".TPL", the record of 32 fields) and a trade plan
// workbook file (the record and its notes), both made of the input and read
// as the planner page and the workbook read them: every field, the report
// and export texts, the plan calculated again from its boxes. A plan written
// back must read as it was read.

#include "program_state.h"

#include "TradePlan.h"
#include "TradePlanReport.h"

#include <string>
#include <vector>

TQ_FUZZ_TARGET(trade_plans)
{
    using namespace TradePlans;
    const int32_t today = 46005;
    tqfuzz::freshProgramState().TodaySerial = today;
    const std::string path = tqfuzz::writeScratch("Data/ASX/BHP.TPL", {data, size});

    const auto show = [&](const TradePlan& plan, const std::vector<std::string>& notes) {
        for (int field = 1; field <= static_cast<int>(kFieldCount); ++field) {
            tqfuzz::check(plan.raw(field).size() <= kFieldLength * 3, "a field is 32 characters");
            (void)plan.text(field);
            (void)plan.number(field);
        }
        (void)TradePlanReport::TradeTypeText(plan);
        (void)TradePlanReport::PlanDateText(plan, today);
        for (const auto& row : TradePlanReport::ValueRows())
            (void)TradePlanReport::PrintedValue(plan.text(row.Field));
        (void)TradePlanReport::ExportLines(plan, notes, today);
        PlanInputs inputs;
        const double kind = plan.number(TradeType);
        inputs.Kind = kind >= 0 && kind <= 5 ? static_cast<int>(kind) : SharesLong;
        inputs.Entry = plan.text(EntryPrice);
        inputs.Target = plan.text(TargetPrice);
        inputs.Stop = plan.text(StopLossPrice);
        inputs.Units = plan.text(Units);
        inputs.UnitsPerContract = plan.text(UnitsPerContract);
        inputs.Fees = plan.text(Fees);
        inputs.Margin = plan.text(MarginPercent);
        inputs.InterestRate = plan.text(AnnualInterestRate);
        inputs.Duration = plan.text(DurationDays);
        const PlanOutcome outcome = CalculatePlan(inputs);
        tqfuzz::check(outcome.Results.has_value() != outcome.Error.has_value(), "a plan calculates or says why not");
    };

    if (const auto plan = ReadPlanFile(path)) {
        show(*plan, {});
        tqfuzz::check(WritePlanFile(path, *plan), "a plan file is written");
        const auto again = ReadPlanFile(path);
        tqfuzz::check(again && *again == *plan, "a written plan reads as it was");
    }
    if (const auto book = ReadWorkbookFile(path)) {
        show(book->Plan, {book->Notes});
        tqfuzz::check(WriteWorkbookFile(path, *book), "a workbook file is written");
        const auto again = ReadWorkbookFile(path);
        tqfuzz::check(again && again->Plan == book->Plan && again->Notes == book->Notes,
                      "a written workbook reads as it was");
    }
    return 0;
}
