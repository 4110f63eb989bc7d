#pragma once
// The arithmetic of the fixed-interest and loan calculators, without their
// windows: the interest table of a deposit, the one missing figure of a
// loan and the loan's repayment schedule. A refusal carries the message and
// title the window shows.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace FinancialCalculations {

struct Refusal {
    std::string Text;
    std::string Title;
    bool ErrorIcon = true; // else a plain box with OK alone
    bool operator==(const Refusal&) const = default;
};

// ---- Fixed interest --------------------------------------------------------

// The entries of the interest period list, by position.
enum class InterestPeriod { Daily = 0, Monthly, Quarterly, SixMonthly, Yearly, OnMaturity };

struct InterestRow {
    double Period = 0;
    double Interest = 0;    // of the period
    double Accumulated = 0; // interest so far
    double Total = 0;       // the balance after the period
};

struct InterestTable {
    double PeriodCount = 0; // years times periods a year; 1 on maturity
    std::vector<InterestRow> Rows; // row i - 1 is period i
};

// The refusal when rate x years x amount is not above 0.
std::optional<Refusal> CheckInvestment(double rate, double years, double amount);
// The table of a deposit checked by CheckInvestment. With compounding each
// period's interest earns interest from the next period on; paid out, the
// balance stays at the amount. Refused beyond 10000 periods, and when the
// periods round to no row. A period count that is not whole gives its
// rounded number of rows, of which those past the last whole period stay 0.
std::optional<Refusal> TabulateInterest(double rate, double years, double amount, InterestPeriod period,
                                        bool compounding, InterestTable& table);

// ---- Loans -----------------------------------------------------------------

// 52, 26 and 12 repayments a year for the entries "Weekly", "Fortnightly"
// and "Monthly".
int16_t PeriodsPerYear(int frequencyIndex);

// The loan's four fields as read from their boxes, each as typed (0 counts
// as blank, but for a rate of 0 that was typed: an interest-free loan).
struct LoanFields {
    double Amount = 0;
    double Years = 0;
    double Rate = 0;      // percent a year
    double Repayment = 0; // per period
    int16_t PeriodsPerYear = 12;
    bool ZeroRate = false; // the rate box holds the number 0
};

enum class LoanField { None, Amount, Years, Rate, Repayment };

struct LoanAnswer {
    std::optional<Refusal> Refused;
    LoanField Solved = LoanField::None; // the field worked out
    std::string Text;                   // its text in the field's pattern
    bool BuildSchedule = false;         // the schedule follows from the fields as they stand then
};

// Interest only: the repayment per period of a loan that repays no
// principal. Principal and interest: the one blank field worked out (the
// amount, repayment and term on monthly terms, the rate per repayment period
// by halving steps); with no field blank the schedule is built from the
// fields as they are. The refusals: not exactly one blank field ("Field
// Error"), a loan that the repayments never pay off, and figures with no
// real answer.
LoanAnswer SolveLoan(bool interestOnly, const LoanFields& fields);

// The repayment for an annual rate in percent over n repayments.
double PaymentForRate(double amount, double rate, int16_t periodsPerYear, double repayments);

struct ScheduleRow {
    int32_t Number = 0;
    int32_t Date = 0; // day serial
    double Interest = 0;
    double TotalInterest = 0;
    double TotalPayments = 0;
    double Balance = 0;
};

struct Schedule {
    int32_t GridRows = 0; // the grid's rows, its heading row included
    std::vector<ScheduleRow> Rows;
};

// The repayments from one period after startDate until the balance is paid:
// the last repayment is what is then owed, so the balance ends at 0.
// The grid is sized to years x periods + 20 rows; a loan not repaid within
// it is refused with the rows made so far, and so is a field left at 0.
std::optional<Refusal> BuildSchedule(const LoanFields& fields, int32_t startDate, Schedule& schedule);

// The date one repayment period after date: 7 or 14 days on, or the same
// day number in the next month (a day past that month's end runs on into
// the month after).
int32_t NextRepaymentDate(int32_t date, int16_t periodsPerYear);

} // namespace FinancialCalculations
