/*
 * Tests the calculations behind the fixed-interest and loan windows with no window at all.
 * TabulateInterest and CheckInvestment cover investments, SolveLoan solves the one blank loan
 * field, and BuildSchedule with NextRepaymentDate lays out repayments. A refusal carries a title
 * and text and is empty when the call succeeds. money() renders doubles to two places, so the
 * expected figures read as the windows show them.
 */
#include <calculators/FinancialCalculations.h>

#include <common/DateFunctions.h>
#include <common/ProgramState.h>

#include <platform/numeric.h>

#include <gtest/gtest.h>

namespace {

using namespace FinancialCalculations;

std::string money(double v)
{
    return platform::formatNumber(v, "0.00");
}

// Fails the test on any refusal, so callers get back only a table that was built.
InterestTable tabulate(double rate, double years, double amount, InterestPeriod period, bool compounding = true)
{
    InterestTable table;
    EXPECT_FALSE(TabulateInterest(rate, years, amount, period, compounding, table));
    return table;
}

TEST(FixedInterest, TheDefaultsCompoundMonthlyOverTwentyFourRows)
{
    const InterestTable t = tabulate(5, 2, 100000, InterestPeriod::Monthly);
    ASSERT_EQ(t.Rows.size(), 24u);
    EXPECT_EQ(t.PeriodCount, 24);
    EXPECT_EQ(money(t.Rows[0].Interest), "416.67");
    EXPECT_EQ(money(t.Rows[0].Accumulated), "416.67");
    EXPECT_EQ(money(t.Rows[0].Total), "100416.67");
    // Compounding adds each month's interest to the total, so the 24th row ends at 110494.13.
    EXPECT_EQ(money(t.Rows[23].Total), "110494.13");
    EXPECT_EQ(t.Rows[23].Period, 24);
}

TEST(FixedInterest, PaidOutYearlyAndOnMaturity)
{
    // Paid out, each month earns the same 416.67 on the unchanged 100000, and Accumulated adds up
    // to 24 x 416.67 = 10000.00.
    const InterestTable paid = tabulate(5, 2, 100000, InterestPeriod::Monthly, false);
    EXPECT_EQ(money(paid.Rows[23].Interest), "416.67");
    EXPECT_EQ(money(paid.Rows[23].Accumulated), "10000.00");
    EXPECT_EQ(money(paid.Rows[23].Total), "100000.00");

    // Compounded yearly, year 2 earns 5% of 1050, which is 52.50, so Accumulated is 50 + 52.50.
    const InterestTable yearly = tabulate(5, 2, 1000, InterestPeriod::Yearly);
    ASSERT_EQ(yearly.Rows.size(), 2u);
    EXPECT_EQ(money(yearly.Rows[1].Interest), "52.50");
    EXPECT_EQ(money(yearly.Rows[1].Accumulated), "102.50");
    EXPECT_EQ(money(yearly.Rows[1].Total), "1102.50");

    for (bool compounding : {true, false}) {
        // On maturity there is a single row, numbered by the years, with simple interest of 1000 x
        // 5% x 3 = 150, whether or not compounding is asked.
        const InterestTable maturity = tabulate(5, 3, 1000, InterestPeriod::OnMaturity, compounding);
        ASSERT_EQ(maturity.Rows.size(), 1u);
        EXPECT_EQ(maturity.PeriodCount, 1);
        EXPECT_EQ(maturity.Rows[0].Period, 3);
        EXPECT_EQ(money(maturity.Rows[0].Interest), "150.00");
        EXPECT_EQ(money(maturity.Rows[0].Total), "1150.00");
    }
}

TEST(FixedInterest, RefusalsOfInputAndSize)
{
    // A zero amount counts as incomplete; a negative rate with a positive amount is refused as
    // wrongly entered.
    EXPECT_EQ(CheckInvestment(5, 2, 0)->Title, "Details Incomplete");
    EXPECT_EQ(CheckInvestment(-5, 2, 1000)->Text, "Investment details have not been entered correctly.");
    EXPECT_FALSE(CheckInvestment(-5, 2, -1000)) << "a negative amount with a negative rate passes";

    // 27 years daily is 27 x 365 = 9855 rows, under the limit. 28 years would be 10220 and is
    // refused, leaving the table passed in as it was.
    EXPECT_EQ(tabulate(5, 27, 1000, InterestPeriod::Daily).Rows.size(), 9855u);
    InterestTable kept = tabulate(5, 2, 1000, InterestPeriod::Yearly);
    const auto refusal = TabulateInterest(5, 28, 1000, InterestPeriod::Daily, true, kept);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->Title, "Tessarine");
    EXPECT_EQ(kept.Rows.size(), 2u) << "the previous table stays";
    // A term of 0.4 years, shorter than one yearly period, is refused as a calculation error.
    EXPECT_EQ(TabulateInterest(5, 0.4, 1000, InterestPeriod::Yearly, true, kept)->Title, "Calculation Error");
}

// A 0 in a field marks it as the blank one to solve; perYear defaults to monthly.
LoanFields loan(double amount, double years, double rate, double repayment, int16_t perYear = 12)
{
    LoanFields f;
    f.Amount = amount;
    f.Years = years;
    f.Rate = rate;
    f.Repayment = repayment;
    f.PeriodsPerYear = perYear;
    return f;
}

TEST(LoanCalculator, TheWorkedExamplesSolveTheBlankField)
{
    struct Case {
        const char* name;
        LoanFields fields;
        LoanField solved;
        const char* text;
        bool schedule;
    } cases[] = {
        {"monthly repayment", loan(10000, 5, 5, 0), LoanField::Repayment, "188.71", true},
        {"weekly repayment", loan(10000, 5, 5, 0, 52), LoanField::Repayment, "43.55", true},
        {"fortnightly repayment", loan(10000, 5, 5, 0, 26), LoanField::Repayment, "87.10", true},
        {"amount", loan(0, 5, 5, 188.71), LoanField::Amount, "9999.88", true},
        {"term", loan(10000, 0, 5, 200), LoanField::Years, "4.7", true},
        {"rate", loan(10000, 5, 0, 188.71), LoanField::Rate, "05.00", false},
        {"rate of one repayment", loan(10000, 1.0 / 12, 0, 10100), LoanField::Rate, "12.00", false},
        {"rate of repayments that add up to the amount", loan(12000, 5, 0, 200), LoanField::Rate, "00.00", false},
        {"interest only is no field", loan(10000, 5, 5, 200), LoanField::None, "", true},
    };
    // 10000 repaid a month later by one 10100 is 1% a month, so 12.00 a year. 60 x 200 repays
    // exactly 12000, so 00.00. A solved rate builds no schedule.
    for (const Case& c : cases) {
        const LoanAnswer a = SolveLoan(false, c.fields);
        ASSERT_FALSE(a.Refused) << c.name;
        EXPECT_EQ(a.Solved, c.solved) << c.name;
        EXPECT_EQ(a.Text, c.text) << c.name;
        EXPECT_EQ(a.BuildSchedule, c.schedule) << c.name;
    }
}

TEST(LoanCalculator, InterestOnlyRepaysTheInterestOfAPeriod)
{
    for (auto [perYear, text] : {std::pair{12, "41.67"}, {52, "9.62"}, {26, "19.23"}}) {
        // Interest only is the amount times the yearly rate over the periods per year: 10000 x 5%
        // / 52 = 9.62.
        const LoanAnswer a = SolveLoan(true, loan(10000, 0, 5, 0, static_cast<int16_t>(perYear)));
        EXPECT_EQ(a.Text, text);
        EXPECT_FALSE(a.BuildSchedule);
    }
    // A zero rate leaves interest only with nothing to work from, so it is a field error.
    EXPECT_EQ(SolveLoan(true, loan(10000, 5, 0, 0)).Refused->Title, "Field Error");
}

TEST(LoanCalculator, RefusedLoans)
{
    // Starts from a default program state, so that no setting from an earlier test carries in.
    programState() = ProgramState{};
    const Refusal fieldError{"Can not determine what to calculate.\r\nOne field must be blank.", "Field Error", true};
    const Refusal unpaid{"With these figures the loan can not be repaid", "TQ-Tarnwick", false};
    struct Case {
        const char* name;
        LoanFields fields;
        Refusal refusal;
    } cases[] = {
        {"amount and rate blank", loan(0, 5, 0, 100), fieldError},
        {"term and repayment blank", loan(10000, 0, 5, 0), fieldError},
        {"the first month's interest is the repayment", loan(10000, 0, 12, 100), unpaid},
        {"the repayments add up to less than the amount", loan(10000, 5, 0, 150), unpaid},
        {"a rate below -100 % a month", loan(0, 5.01, -1300, 100), Refusal{"An error has occurred in the calculations.",
                                                                       "Calculation Error", true}},
    };
    // The last case's -1300% a year is about -108.3% a month, below -100%.
    for (const Case& c : cases) {
        const LoanAnswer a = SolveLoan(false, c.fields);
        ASSERT_TRUE(a.Refused) << c.name;
        EXPECT_EQ(*a.Refused, c.refusal) << c.name;
    }
}

// The 60th full repayment leaves 0.16 owed: the 61st repays just that.
TEST(LoanSchedule, TheLastRepaymentIsWhatIsStillOwed)
{
    Schedule s;
    const int32_t start = DateFunctions::MakeDate(2023, 3, 15);
    ASSERT_FALSE(BuildSchedule(loan(10000, 5, 5, 188.71), start, s));
    // GridRows is the 60 scheduled repayments plus 20, while Rows holds 61.
    EXPECT_EQ(s.GridRows, 80);
    ASSERT_EQ(s.Rows.size(), 61u);
    // First month: 41.67 interest, so 188.71 - 41.67 = 147.04 comes off, leaving 9852.96.
    EXPECT_EQ(money(s.Rows[0].Interest), "41.67");
    EXPECT_EQ(money(s.Rows[0].Balance), "9852.96");
    EXPECT_EQ(s.Rows[0].Date, DateFunctions::MakeDate(2023, 4, 15));
    EXPECT_EQ(money(s.Rows[58].Balance), "188.09") << "the repayment as typed, not its single 188.7100067";
    EXPECT_EQ(money(s.Rows[59].Balance), "0.16");
    EXPECT_EQ(money(s.Rows[59].TotalPayments), "11322.60");
    EXPECT_EQ(money(s.Rows[60].Interest), "0.00");
    EXPECT_EQ(money(s.Rows[60].TotalPayments - s.Rows[59].TotalPayments), "0.16");
    EXPECT_EQ(money(s.Rows[60].TotalPayments), "11322.76");
    EXPECT_EQ(money(s.Rows[60].TotalInterest), "1322.76");
    EXPECT_EQ(s.Rows[60].Balance, 0);
    EXPECT_DOUBLE_EQ(s.Rows[60].TotalPayments, 10000 + s.Rows[60].TotalInterest) << "the loan and its interest";
}

TEST(LoanSchedule, WeeklyRepaymentsAndTheirDates)
{
    Schedule s;
    // Weekly steps of 7 days keep every repayment on the weekday of the Monday start.
    const int32_t monday = DateFunctions::MakeDate(2023, 3, 13);
    ASSERT_FALSE(BuildSchedule(loan(10000, 5, 5, 43.55, 52), monday, s));
    EXPECT_EQ(s.GridRows, 280);
    ASSERT_EQ(s.Rows.size(), 260u);
    // The last weekly repayment is just the 25.17 still owed.
    EXPECT_EQ(money(s.Rows.back().TotalPayments - s.Rows[258].TotalPayments), "25.17");
    EXPECT_EQ(money(s.Rows.back().TotalPayments), "11304.62");
    EXPECT_EQ(s.Rows.back().Balance, 0);
    for (const ScheduleRow& row : s.Rows)
        ASSERT_EQ(DateFunctions::Weekday(row.Date), 2) << "repayment " << row.Number;
}

TEST(LoanSchedule, MonthEndsCarryIntoTheNextMonth)
{
    // One month from 31 January: "31 February" runs 3 days past the 28 days of 2023 and 2 days
    // past the 29 days of 2024. Fortnightly steps add 14 days.
    EXPECT_EQ(NextRepaymentDate(DateFunctions::MakeDate(2023, 1, 31), 12), DateFunctions::MakeDate(2023, 3, 3));
    EXPECT_EQ(NextRepaymentDate(DateFunctions::MakeDate(2024, 1, 31), 12), DateFunctions::MakeDate(2024, 3, 2));
    EXPECT_EQ(NextRepaymentDate(DateFunctions::MakeDate(2023, 3, 3), 12), DateFunctions::MakeDate(2023, 4, 3));
    EXPECT_EQ(NextRepaymentDate(100, 26), 114);
}

TEST(LoanSchedule, IncompleteAndUnpaidLoansAreRefused)
{
    Schedule s;
    // A blank repayment is refused, but GridRows has already been set to 80.
    auto refusal = BuildSchedule(loan(10000, 5, 5, 0), 45000, s);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->Text, "All Fields must be completed before the payout schedule can be determine.");
    EXPECT_EQ(refusal->Title, "Data Error");
    EXPECT_EQ(s.GridRows, 80);
    EXPECT_TRUE(s.Rows.empty());

    // A repayment below the interest never pays the loan off: the rows that
    // fit the grid stay.
    refusal = BuildSchedule(loan(10000, 1, 12, 50), 45000, s);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->Title, "Calculation Error");
    EXPECT_EQ(s.Rows.size(), 31u);

    // A term of a million years is refused as well.
    EXPECT_EQ(BuildSchedule(loan(10000, 1e6, 5, 50), 45000, s)->Title, "Calculation Error");
}

} // namespace
