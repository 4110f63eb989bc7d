/*
 * Does the arithmetic behind the fixed interest and loan calculators. TabulateInterest builds a
 * period-by-period table of interest earned. SolveLoan works out whichever one of amount, term,
 * rate or repayment was left at zero from the other three, giving formatted text or a Refusal that
 * holds a message and a box title. When all four are given it only asks for a schedule, which
 * BuildSchedule lays out repayment by repayment, dating each one through NextRepaymentDate.
 * PaymentForRate is the annuity formula that the rate search leans on.
 */
#include <calculators/FinancialCalculations.h>

#include <common/DateFunctions.h>
#include <common/ProgramState.h>

#include <platform/numeric.h>

#include <cmath>
#include <limits>

namespace FinancialCalculations {

namespace {

// Each Refusal pairs the message text with the title of its box.
const Refusal kNotEntered{"Investment details have not been entered correctly.", "Details Incomplete"};
const Refusal kTooManyPayments{
    "With these settings there are more than 10000 payments. Please change settings before proceeding.", "Tessarine"};
const Refusal kInterestFailure{"An Error has occurred in the calculations.", "Calculation Error"};
const Refusal kLoanFailure{"An error has occurred in the calculations.", "Calculation Error"};
const Refusal kFieldError{"Can not determine what to calculate.\r\nOne field must be blank.", "Field Error"};
const Refusal kIncomplete{"All Fields must be completed before the payout schedule can be determine.", "Data Error"};

Refusal cannotRepay()
{
    // The box carries the program's title rather than one of its own.
    return {"With these figures the loan can not be repaid", programState().ProductName, false};
}

// How many times a year interest is added; Yearly and any other value give 1, and On Maturity is
// handled before this is called.
double periodsOf(InterestPeriod period)
{
    switch (period) {
    case InterestPeriod::Daily: return 365;
    case InterestPeriod::Monthly: return 12;
    case InterestPeriod::Quarterly: return 4;
    case InterestPeriod::SixMonthly: return 2;
    default: return 1;
    }
}

LoanAnswer refused(Refusal refusal)
{
    LoanAnswer answer;
    answer.Refused = std::move(refusal);
    return answer;
}

// A non-finite answer, such as one from dividing by zero months, becomes the calculation error
// instead of shown text.
LoanAnswer solved(LoanField field, double value, const char* pattern, bool schedule)
{
    if (!std::isfinite(value))
        return refused(kLoanFailure);
    LoanAnswer answer;
    answer.Solved = field;
    answer.Text = platform::formatNumber(value, pattern);
    answer.BuildSchedule = schedule;
    return answer;
}

// The value rounded to single precision; a value past a single's range
// stays as it is.
double single(double value)
{
    return std::fabs(value) <= std::numeric_limits<float>::max() ? static_cast<float>(value) : value;
}

LoanAnswer solveRate(const LoanFields& f)
{
    const double amount = f.Amount;
    const double repayment = f.Repayment;
    // The count is taken to single precision, so that one year of twelfths
    // is exactly one repayment.
    const double n = single(f.PeriodsPerYear * f.Years);
    // The search starts from a rate of 0.
    double rate = 0;
    if (n == 1.0) {
        // With a single repayment the rate follows directly: 1000 borrowed, 1050 repaid, 12 a year
        // gives (1.05 - 1) * 12 * 100 = 60.
        rate = (repayment / amount - 1.0) * f.PeriodsPerYear * 100.0;
    } else {
        // If all the repayments together fall short of the amount, no rate of 0 or more can repay
        // it.
        if (single(amount) > single(repayment * n))
            return refused(cannotRepay());
        // The step starts at 100 and halves each pass, moving the rate up when the payment at the
        // current rate is below the repayment and down otherwise; it stops on an exact match or
        // after 24 halvings, once the step drops below 0.00001, so the rate stays under 200.
        double step = 100;
        for (;;) {
            const double payment = PaymentForRate(amount, rate, f.PeriodsPerYear, n);
            if (payment == repayment)
                break;
            rate += repayment > payment ? step : -step;
            step /= 2;
            if (step < 0.00001)
                break;
        }
    }
    if (!std::isfinite(rate))
        return refused(kLoanFailure);
    // Rounded to two places: 6.456 gives floor(645.6 + 0.5) * 0.01 = 6.46.
    return solved(LoanField::Rate, std::floor(rate * 100 + 0.5) * 0.01, "00.00", false);
}

} // namespace

std::optional<Refusal> CheckInvestment(double rate, double years, double amount)
{
    // The product must be positive; a zero in any field refuses, and a NaN fails the test as well.
    if (!(rate * years * amount > 0))
        return kNotEntered;
    return std::nullopt;
}

std::optional<Refusal> TabulateInterest(double rate, double years, double amount, InterestPeriod period,
                                        bool compounding, InterestTable& table)
{
    // Simple interest over the whole term in one row: 100000 at 5 for 2 years gives 10000 interest
    // and 110000 in total.
    if (period == InterestPeriod::OnMaturity) {
        const double interest = years * (amount * rate / 100);
        table.PeriodCount = 1;
        table.Rows = {{years, interest, interest, amount + interest}};
        return std::nullopt;
    }
    const double perYear = periodsOf(period);
    const double periodRate = rate / perYear;
    // For example 2 years of monthly interest gives 24 periods.
    const double periods = years * perYear;
    if (periods > 10000)
        return kTooManyPayments;
    // The row count is the period count rounded half to even; the loop below also stops at the
    // last whole period.
    const int64_t rows = platform::roundHalfEven(periods);
    if (rows < 1 || !std::isfinite(periodRate * periods))
        return kInterestFailure;
    InterestTable made;
    made.PeriodCount = periods;
    made.Rows.assign(static_cast<std::size_t>(rows), InterestRow{});
    double balance = amount;
    double accumulated = 0;
    for (int64_t i = 1; i <= rows && static_cast<double>(i) <= periods; ++i) {
        // Interest is the period's rate on the balance; with compounding the balance grows, and
        // when paid out it stays at the amount, so every row earns the same, e.g. 416.67 a month
        // on 100000 at 5.
        const double interest = (balance + balance * periodRate / 100) - balance;
        if (compounding)
            balance += interest;
        accumulated += interest;
        made.Rows[static_cast<std::size_t>(i - 1)] = {static_cast<double>(i), interest, accumulated, balance};
    }
    // The caller's table is replaced only on success.
    table = std::move(made);
    return std::nullopt;
}

// Index 0 gives 52 periods a year, index 1 gives 26, and any other index gives 12.
int16_t PeriodsPerYear(int frequencyIndex)
{
    switch (frequencyIndex) {
    case 0: return 52;
    case 1: return 26;
    default: return 12;
    }
}

double PaymentForRate(double amount, double rate, int16_t periodsPerYear, double repayments)
{
    // The rate per repayment as a fraction: 6 with 12 a year gives 0.005.
    const double i = rate / (periodsPerYear * 100.0);
    const double n = repayments;
    // Beyond a growth factor of 10^75 the repayment is the interest alone.
    if (n * std::log10(1 + i) > 75)
        return amount * i;
    // A rate of zero or below spreads the amount evenly over the repayments.
    if (1 + i <= 1)
        return amount / n;
    const double growth = std::pow(1 + i, n);
    // For example, 10000 at 12 with 12 a year over 12 repayments: i = 0.01, growth = 1.01^12 ≈
    // 1.1268, payment ≈ 888.49.
    return amount * i * growth / (growth - 1);
}

LoanAnswer SolveLoan(bool interestOnly, const LoanFields& f)
{
    // A zero counts as blank, except that ZeroRate lets a 0 rate count as given.
    const bool noAmount = f.Amount == 0;
    const bool noYears = f.Years == 0;
    const bool noRate = f.Rate == 0 && !f.ZeroRate;
    const bool noRepayment = f.Repayment == 0;
    // Interest only: 100000 at 6 repaid monthly gives 6 * 100000 / 100 / 12 = 500.
    if (interestOnly) {
        if (noAmount || noRate)
            return refused(kFieldError);
        return solved(LoanField::Repayment, f.Rate * f.Amount / 100 / f.PeriodsPerYear, "###0.00", false);
    }
    // Refused unless at most one of the four fields is blank.
    if ((noAmount && (noYears || noRate || noRepayment)) || (noYears && (noRate || noRepayment))
        || (noRate && noRepayment))
        return refused(kFieldError);
    // With all four given there is nothing to solve, only a schedule to build.
    if (!noAmount && !noYears && !noRate && !noRepayment) {
        LoanAnswer answer;
        answer.BuildSchedule = true;
        return answer;
    }

    // The amount, repayment and term are worked out month by month, on the
    // monthly equivalent of the repayment.
    const double r = f.Rate * 0.01 / 12;
    const double months = 12.0 * f.Years;
    // For example 500 a fortnight gives 26 * 500 / 12 ≈ 1083.33 a month.
    const double monthly = f.PeriodsPerYear * f.Repayment / 12;
    // Without interest the annuity is the amount spread evenly.
    const bool interestFree = r == 0;
    if (noAmount)
        return solved(LoanField::Amount, interestFree ? monthly * months : monthly * (1 - std::pow(1 + r, -months)) / r,
                      "######0.00", true);
    if (noRepayment) {
        const double payment = interestFree ? f.Amount / months : f.Amount * r / (1 - std::pow(1 + r, -months));
        // The monthly payment is turned back into one per repayment period.
        return solved(LoanField::Repayment, payment * 12 / f.PeriodsPerYear, "###0.00", true);
    }
    if (noYears) {
        // If a month's interest on the amount meets the monthly repayment, the balance never
        // falls.
        if (f.Rate * f.Amount / 100 / 12 >= monthly)
            return refused(cannotRepay());
        // Months = -log(1 - r * amount / monthly) / log(1 + r), then divided by 12 for years.
        const double count = interestFree ? f.Amount / monthly : -std::log10(1 - r * f.Amount / monthly) / std::log10(1 + r);
        return solved(LoanField::Years, count / 12, "#0.0", true);
    }
    // Only the rate is left blank here.
    return solveRate(f);
}

int32_t NextRepaymentDate(int32_t date, int16_t periodsPerYear)
{
    switch (periodsPerYear) {
    // 52 and 26 a year step by 7 and 14 days; any other count passes month + 1 to MakeDate, even
    // past month 12.
    case 52: return date + 7;
    case 26: return date + 14;
    default: {
        const DateFunctions::CalendarDate d = DateFunctions::SplitDate(date);
        return DateFunctions::MakeDate(d.year, d.month + 1, d.day);
    }
    }
}

std::optional<Refusal> BuildSchedule(const LoanFields& f, int32_t startDate, Schedule& schedule)
{
    schedule = Schedule{};
    // The expected repayments plus 20 spare rows: 25 years monthly gives 320 grid rows.
    const double limit = f.Years * f.PeriodsPerYear + 20;
    // The repayment numbers are 16-bit: a longer schedule cannot be shown.
    if (!std::isfinite(limit) || limit > INT16_MAX)
        return kLoanFailure;
    schedule.GridRows = static_cast<int32_t>(std::max<int64_t>(1, platform::roundHalfEven(limit)));
    // GridRows is already set when this refuses, so the caller can size the grid either way.
    if (f.Years * f.Repayment * (f.ZeroRate ? 1.0 : f.Rate) * f.Amount == 0)
        return kIncomplete;

    const double periodRate = f.Rate / f.PeriodsPerYear;
    double balance = f.Amount;
    double totalInterest = 0;
    double totalPayments = 0;
    int32_t date = startDate;
    // At most GridRows - 1 rows are made, so a loan not paid off by then is refused, with the rows
    // so far left in the schedule.
    for (int32_t k = 1; k <= schedule.GridRows; ++k) {
        // The grid holds one row fewer than its row count: the heading.
        if (k >= schedule.GridRows)
            return kLoanFailure;
        const double interest = periodRate * balance / 100;
        const double owed = balance + interest;
        // The last repayment is what is still owed: the loan ends at 0, not
        // overpaid by the rest of a full repayment.
        const double payment = f.Repayment < owed ? f.Repayment : owed;
        balance = owed - payment;
        totalInterest += interest;
        totalPayments += payment;
        // The date moves on before the row is added, so the first repayment falls one period after
        // the start date.
        date = NextRepaymentDate(date, f.PeriodsPerYear);
        if (!std::isfinite(balance))
            return kLoanFailure;
        schedule.Rows.push_back({k, date, interest, totalInterest, totalPayments, balance});
        // The loop stops once the balance reaches zero or less.
        if (!(balance > 0))
            break;
    }
    return std::nullopt;
}

} // namespace FinancialCalculations
