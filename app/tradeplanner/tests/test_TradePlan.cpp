/*
 * Tests the trade plan record and its files, and checks the plan calculation against worked
 * figures. A `TradePlan` is a 1024-byte record of 32-byte text fields. A plan file holds one
 * record, and a workbook file is 2048 bytes, with notes behind the record. `CalculatePlan` takes
 * its inputs as text and returns either `Results` or an `Error`, and it may also carry the risk
 * reward ratio already worked out. The `inputs` helper defaults margin to 100.00 and interest to
 * 0.00, so only cases that pass both show margin and interest effects.
 */
#include "TradePlan.h"

#include <platform/files.h>
#include <platform/testing/testing.h>

#include <gtest/gtest.h>

using namespace TradePlans;

namespace {

// The arguments follow the order of the planner's boxes: entry, target, stop, units, units per
// contract, fees and duration in days.
PlanInputs inputs(int kind, const char* e, const char* t, const char* s, const char* n, const char* c, const char* f,
                  const char* d, const char* m = "100.00", const char* r = "0.00")
{
    PlanInputs in;
    in.Kind = kind;
    in.Entry = e;
    in.Target = t;
    in.Stop = s;
    in.Units = n;
    in.UnitsPerContract = c;
    in.Fees = f;
    in.Duration = d;
    in.Margin = m;
    in.InterestRate = r;
    return in;
}

} // namespace

TEST(TradePlanRecord, EveryFieldHasItsOffsetAndTheRecordIs1024Bytes)
{
    EXPECT_EQ(kRecordLength, 1024u);
    EXPECT_EQ(kWorkbookLength, 2048u);
    const struct {
        Field field;
        std::size_t offset;
    } offsets[] = {{TradeType, 0},          {Symbol, 32},           {OptionInfo, 64},          {LastPrice, 96},
                   {EntryPrice, 128},       {TargetPrice, 160},     {StopLossPrice, 192},      {RiskRewardRatio, 224},
                   {Units, 256},            {UnitsPerContract, 288}, {Fees, 320},              {MarginPercent, 352},
                   {TotalOutlay, 384},      {BreakEvenPrice, 416},  {AnnualInterestRate, 448}, {AccumDailyInterest, 480},
                   {TotalInterestPaid, 512}, {TotalDailyInterest, 544}, {DurationDays, 576},    {ExpectedProfit, 608},
                   {ReturnOnOutlay, 640},   {AnnualisedReturn, 672}, {PotentialLoss, 704},     {PlanDate, 736}};
    TradePlan plan;
    for (const auto& o : offsets) {
        EXPECT_EQ(FieldOffset(o.field), o.offset) << o.field;
        // "F" plus the index is shorter than 32 characters, so the check below can see that the
        // rest of the field is padded with spaces.
        plan.set(o.field, "F" + std::to_string(o.field));
    }
    const auto& bytes = plan.bytes();
    for (const auto& o : offsets) {
        const std::string expected = "F" + std::to_string(o.field);
        EXPECT_EQ(std::string(bytes.data() + o.offset, expected.size()), expected) << o.field;
        EXPECT_EQ(bytes[o.offset + 31], ' ') << o.field;
    }
    // Fields 25 to 32 of a new record stay zero characters.
    for (std::size_t i = 768; i < 1024; ++i)
        ASSERT_EQ(bytes[i], '\0') << i;

    // Text longer than a field is cut to its 32 bytes.
    plan.set(Symbol, "AN OPTION CODE LONGER THAN THIRTY-TWO CHARACTERS");
    EXPECT_EQ(plan.text(Symbol), "AN OPTION CODE LONGER THAN THIRT");
    plan.set(EntryPrice, "  1.25abc");
    // `number` skips leading spaces and stops at the first character that is not part of a number.
    EXPECT_DOUBLE_EQ(plan.number(EntryPrice), 1.25);
    EXPECT_EQ(TradePlan().text(Symbol), "");
}

TEST(TradePlanFiles, PlannerFileNamesAndAtomicWritesKeepWhatLiesBehind)
{
    tqtest::TempDir dir;
    EXPECT_EQ(PlannerFilePath(dir.path(), " BHP "), dir.path() + "/BHP.TPL");
    // CONX becomes CON!; a short name is kept, a dot ends the name, and an empty symbol gives an
    // empty path.
    EXPECT_EQ(PlannerFilePath(dir.path(), "CONX"), dir.path() + "/CON!.TPL");
    EXPECT_EQ(PlannerFilePath(dir.path(), "AB"), dir.path() + "/AB.TPL");
    EXPECT_EQ(PlannerFilePath(dir.path(), "A.BC"), dir.path() + "/A.TPL");
    EXPECT_EQ(PlannerFilePath(dir.path(), ""), "");

    TradePlan plan;
    plan.set(TradeType, "0");
    plan.set(Symbol, "BHP");
    const std::string path = dir.file("BHP.TPL");
    ASSERT_TRUE(WritePlanFile(path, plan));
    EXPECT_EQ(platform::fileSize(path), 1024);
    ASSERT_TRUE(ReadPlanFile(path));
    EXPECT_EQ(*ReadPlanFile(path), plan);

    // A workbook file read as a plan, then written as one, keeps its notes.
    WorkbookPlan book{plan, "Wait for the breakout"};
    ASSERT_TRUE(WriteWorkbookFile(path, book));
    EXPECT_EQ(platform::fileSize(path), 2048);
    plan.set(Symbol, "RIO");
    // Writing a plan over a workbook file replaces only the first 1024 bytes, so the notes behind
    // them survive.
    ASSERT_TRUE(WritePlanFile(path, plan));
    const auto back = ReadWorkbookFile(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Plan.text(Symbol), "RIO");
    EXPECT_EQ(back->Notes, "Wait for the breakout");

    // A file shorter than a record and a missing file both read as no plan.
    dir.write("SHORT.TPL", std::string(100, 'x'));
    EXPECT_FALSE(ReadPlanFile(dir.file("SHORT.TPL")));
    EXPECT_FALSE(ReadPlanFile(dir.file("NONE.TPL")));
}

TEST(TradePlanCalculation, TheThreeWorkedExamplesToTheDigit)
{
    const auto shares = CalculatePlan(inputs(SharesLong, "1.00", "1.20", "0.90", "500", "1", "10", "30"));
    ASSERT_TRUE(shares.Results);
    const PlanResults& a = *shares.Results;
    // 500 × 1.00 + 10 fee = 510.00; break even is (510 + 10) / 500 = 1.04; profit is 100 − 20 fees
    // = 80; loss is 50 + 20 = 70.
    EXPECT_EQ(a.Outlay, "510.00");
    EXPECT_EQ(a.BreakEven, "1.04");
    EXPECT_EQ(a.RiskReward, "1 : 2.0");
    EXPECT_EQ(a.Profit, "80.00");
    EXPECT_EQ(a.Loss, "70.00");
    // 80 / 510 = 15.69%, and 15.686 × 365 / 30 = 190.85.
    EXPECT_EQ(a.ReturnOnOutlay, "15.69");
    EXPECT_EQ(a.Annualised, "190.85");

    const auto call = CalculatePlan(inputs(OptionCall, "0.25", "0.40", "0.15", "2", "1000", "15", "30"));
    ASSERT_TRUE(call.Results);
    const PlanResults& b = *call.Results;
    // 2 contracts of 1000 units give 2000 units: 500 + 15 = 515.00; break even is 530 / 2000 =
    // 0.265; profit is 300 − 30 = 270; loss is 200 + 30 = 230.
    EXPECT_EQ(b.Outlay, "515.00");
    EXPECT_EQ(b.BreakEven, "0.265");
    EXPECT_EQ(b.RiskReward, "1 : 1.5");
    EXPECT_EQ(b.Profit, "270.00");
    EXPECT_EQ(b.Loss, "230.00");
    EXPECT_EQ(b.ReturnOnOutlay, "52.43");
    EXPECT_EQ(b.Annualised, "637.86");

    const auto cfd = CalculatePlan(inputs(CfdLong, "1.00", "1.20", "0.90", "500", "1", "10", "100", "10", "7.3"));
    ASSERT_TRUE(cfd.Results);
    const PlanResults& c = *cfd.Results;
    // 10% margin on 500 is 50, plus the 10 fee; the 9.99 of interest comes off the profit (100 −
    // 20 − 9.99 = 70.01) and adds to the loss (50 + 20 + 9.99 = 79.99).
    EXPECT_EQ(c.Outlay, "60.00");
    EXPECT_EQ(c.BreakEven, "1.06");
    EXPECT_EQ(c.BreakEvenCaption, "Day 100 Break Even");
    EXPECT_EQ(c.RiskReward, "1 : 2.0");
    EXPECT_EQ(c.Profit, "70.01");
    EXPECT_EQ(c.Loss, "79.99");
    // 70.01 / 60 = 116.68%, and 116.68 × 365 / 100 = 425.89.
    EXPECT_EQ(c.ReturnOnOutlay, "116.68");
    EXPECT_EQ(c.Annualised, "425.89");
    EXPECT_EQ(c.DailyInterestPerUnit, "0.0002");
    EXPECT_EQ(c.TotalDailyInterest, "0.10");
    EXPECT_EQ(c.TotalInterest, "9.99");
}

TEST(TradePlanCalculation, ChecksAndEdgeCases)
{
    struct Case {
        const char* name;
        PlanInputs in;
        const char* title;
        const char* text;
    };
    const Case failures[] = {
        {"no entry, no units", inputs(SharesLong, "0", "1", "1", "0", "1", "0", "1"), "Price Error",
         "An Enter Price must be provided."},
        {"0.4 units", inputs(SharesLong, "1", "1.2", "0.9", "0.4", "1", "0", "1"), "Unit Error",
         "The number of units must be provided."},
        {"entry equal to stop", inputs(SharesLong, "1", "1.2", "1", "10", "1", "0", "1"), "Trade Planner Error",
         "The Enter Price and the Stop Loss Price must differ to give a risk reward ratio."},
        {"no units per contract", inputs(OptionPut, "1", "1.2", "0.9", "10", "0", "0", "1"), "Contract Error",
         "Units Per Contract must be greater than zero(0)"},
        {"duration beyond 16 bits", inputs(SharesLong, "1", "1.2", "0.9", "10", "1", "0", "40000"),
         "Trade Planner Error", "Error Overflow in calculations."},
    };
    for (const Case& c : failures) {
        const auto outcome = CalculatePlan(c.in);
        ASSERT_TRUE(outcome.Error) << c.name;
        EXPECT_EQ(outcome.Error->Title, c.title) << c.name;
        EXPECT_EQ(outcome.Error->Text, c.text) << c.name;
    }
    // The ratio is already shown when the contract check fails.
    EXPECT_EQ(CalculatePlan(failures[3].in).RiskReward, "1 : 2.0");

    const auto sixTenths = CalculatePlan(inputs(SharesLong, "1", "1.2", "0.9", "0.6", "1", "0", "1501"));
    ASSERT_TRUE(sixTenths.Results);
    // 0.6 units counts as one unit, while 0.4 units counts as none; with no fees the outlay is 1 ×
    // 1.00.
    EXPECT_EQ(sixTenths.Results->Outlay, "1.00");
    EXPECT_EQ(sixTenths.Results->Duration, "1");

    const auto flat = CalculatePlan(inputs(SharesLong, "1", "0.9", "0.9", "10", "1", "0", "5"));
    ASSERT_TRUE(flat.Results);
    // A target that does not differ usefully from the stop shows "Error" as the ratio but still
    // yields results.
    EXPECT_EQ(flat.Results->RiskReward, "Error");

    const auto shortShares = CalculatePlan(inputs(SharesShort, "1", "0.8", "1.1", "100", "1", "5", "10"));
    ASSERT_TRUE(shortShares.Results);
    // For a short trade the fee comes off: 100 × 1 − 5 = 95.00, and both returns show 0.00.
    EXPECT_EQ(shortShares.Results->Outlay, "95.00");
    EXPECT_EQ(shortShares.Results->ReturnOnOutlay, "0.00");
    EXPECT_EQ(shortShares.Results->Annualised, "0.00");

    const auto cfdShort = CalculatePlan(inputs(CfdShort, "1", "0.8", "1.1", "100", "1", "5", "10", "10", "5"));
    ASSERT_TRUE(cfdShort.Results);
    EXPECT_EQ(cfdShort.Results->BreakEven, "N/A");
    const auto cfdShortFree = CalculatePlan(inputs(CfdShort, "1", "0.8", "1.1", "100", "1", "5", "10", "10", "0"));
    ASSERT_TRUE(cfdShortFree.Results);
    // Without interest, a short CFD breaks even at (100 − 2 × 5) / 100 = 0.90 under the plain
    // caption; with interest it shows N/A.
    EXPECT_EQ(cfdShortFree.Results->BreakEven, "0.90");
    EXPECT_EQ(cfdShortFree.Results->BreakEvenCaption, "Break Even Price");

    // Three decimals at a break-even of ten or less, two above.
    const auto ten = CalculatePlan(inputs(CfdLong, "10", "12", "9", "1000", "1", "0", "1", "10", "10"));
    ASSERT_TRUE(ten.Results);
    EXPECT_EQ(ten.Results->BreakEven, "10.003");
    const auto eleven = CalculatePlan(inputs(CfdLong, "11", "12", "9", "1000", "1", "0", "10", "10", "10"));
    ASSERT_TRUE(eleven.Results);
    EXPECT_EQ(eleven.Results->BreakEven, "11.03");
}

TEST(TradePlanCalculation, APutIsALongTradeInItsPremiumForTheCalculatorAndTheAlarmsAlike)
{
    EXPECT_FALSE(IsShortTrade(SharesLong));
    EXPECT_TRUE(IsShortTrade(SharesShort));
    EXPECT_FALSE(IsShortTrade(OptionCall));
    EXPECT_FALSE(IsShortTrade(OptionPut));
    EXPECT_FALSE(IsShortTrade(CfdLong));
    EXPECT_TRUE(IsShortTrade(CfdShort));
}
