/*
 * Keeps a trade plan as one 1024-byte Windows-1252 record of 32 fields, each 32 bytes, and moves
 * it to and from planner files and workbook files (the record plus 1024 bytes of notes). set
 * converts UTF-8 text and pads or cuts it into its field. text and number read a field back,
 * trimmed, with zero bytes dropped. CalculatePlan reads the planner's box texts and checks the
 * price, units and duration first. It then works out the risk reward ratio, outlay, break even,
 * interest, profit, loss and returns, stopping at the first error.
 */
#include "TradePlan.h"

#include <common/DataFiles.h>
#include <common/DateFunctions.h>

#include <platform/files.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <cmath>
#include <limits>

namespace TradePlans {

namespace {

double valueOf(const std::string& text)
{
    return platform::text::leadingNumber(text);
}

std::string format(double value, const char* pattern)
{
    return platform::formatNumber(value, pattern);
}

PlanError overflow()
{
    return {"Trade Planner Error", "Error Overflow in calculations."};
}

} // namespace

// Field numbers outside 1 to 32 are ignored; the resize pads with blanks or cuts at 32 bytes, so a
// long text never spills into the next field.
void TradePlan::set(int field, std::string_view utf8)
{
    if (field < 1 || field > static_cast<int>(kFieldCount))
        return;
    std::string bytes = platform::text::toCp1252(utf8);
    bytes.resize(kFieldLength, ' ');
    std::copy(bytes.begin(), bytes.end(), m_bytes.begin() + static_cast<std::ptrdiff_t>(FieldOffset(field)));
}

// Out-of-range fields read as empty rather than touching the array.
std::string TradePlan::raw(int field) const
{
    if (field < 1 || field > static_cast<int>(kFieldCount))
        return {};
    return platform::text::fromCp1252(std::string_view(m_bytes.data() + FieldOffset(field), kFieldLength));
}

std::string TradePlan::text(int field) const
{
    std::string value = raw(field);
    // A field never assigned holds zero characters: it reads as empty.
    value.erase(std::remove(value.begin(), value.end(), '\0'), value.end());
    return platform::text::trim(value);
}

double TradePlan::number(int field) const
{
    return valueOf(text(field));
}

std::optional<int32_t> PlanDay(const TradePlan& plan)
{
    // A blank or non-numeric field also reads as 0 here, so it too gives nullopt.
    const double date = plan.number(PlanDate);
    return date == 0 ? std::nullopt : DateFunctions::StoredDay(date);
}

TradePlan TradePlan::fromBytes(std::string_view bytes)
{
    TradePlan plan;
    // At most 1024 bytes are copied; a shorter input leaves the zeros the constructor put in the
    // rest.
    std::copy_n(bytes.begin(), std::min(bytes.size(), kRecordLength), plan.m_bytes.begin());
    return plan;
}

std::string PlannerFilePath(const std::string& dataFolder, const std::string& code)
{
    // Only the first three characters of the trimmed code name the file, so "ABCD" and "ABC" share
    // one planner file.
    const std::string stem = platform::text::leftChars(platform::text::trim(code), 3);
    const std::string name = DataFileRoutines::MakeDataFileName(stem, "TPL");
    if (name.empty() || stem.empty())
        return {};
    return platform::paths::join(dataFolder, name);
}

std::optional<TradePlan> ReadPlanFile(const std::string& path)
{
    const auto bytes = platform::readFile(path);
    // Files shorter than one record are refused; longer ones, such as workbooks, give their first
    // 1024 bytes.
    if (!bytes || bytes->size() < kRecordLength)
        return std::nullopt;
    return TradePlan::fromBytes(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

bool WritePlanFile(const std::string& path, const TradePlan& plan)
{
    std::string content(plan.bytes().begin(), plan.bytes().end());
    // Bytes past the record, such as a workbook's notes, are appended again, so writing a plan
    // into a workbook file keeps its notes.
    if (const auto existing = platform::readFile(path); existing && existing->size() > kRecordLength)
        content.append(reinterpret_cast<const char*>(existing->data()) + kRecordLength,
                       existing->size() - kRecordLength);
    return platform::writeFileAtomic(path, content);
}

std::string EncodeWorkbook(const WorkbookPlan& plan)
{
    std::string content(plan.Plan.bytes().begin(), plan.Plan.bytes().end());
    std::string notes = platform::text::toCp1252(plan.Notes);
    // The notes are padded or cut to 1024 bytes, making every encoded workbook 2048 bytes.
    notes.resize(kNotesLength, ' ');
    return content + notes;
}

std::optional<WorkbookPlan> ReadWorkbookFile(const std::string& path)
{
    const auto bytes = platform::readFile(path);
    if (!bytes || bytes->size() < kRecordLength)
        return std::nullopt;
    const std::string_view all(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    WorkbookPlan plan;
    plan.Plan = TradePlan::fromBytes(all);
    // A file of exactly one record gives empty notes; longer notes past 1024 bytes are ignored.
    if (all.size() > kRecordLength)
        plan.Notes = platform::text::trimRight(
            platform::text::fromCp1252(all.substr(kRecordLength, std::min(all.size() - kRecordLength, kNotesLength))));
    return plan;
}

bool WriteWorkbookFile(const std::string& path, const WorkbookPlan& plan)
{
    return platform::writeFileAtomic(path, EncodeWorkbook(plan));
}

bool IsShortTrade(int kind)
{
    return kind == SharesShort || kind == CfdShort;
}

PlanOutcome CalculatePlan(const PlanInputs& in)
{
    // Money is worked out in double precision from the figures as typed: a
    // price or fee held as a single would show its rounding error in the
    // third decimal of a loss of a few thousand dollars.
    PlanOutcome outcome;
    const double E = valueOf(in.Entry);
    const double T = valueOf(in.Target);
    const double S = valueOf(in.Stop);
    const double units = valueOf(in.Units);
    const double F = valueOf(in.Fees);
    const double M = valueOf(in.Margin);
    const double R = valueOf(in.InterestRate);
    const double duration = valueOf(in.Duration);

    // Written as a negation so a price that reads as NaN is refused too.
    if (!(E > 0)) {
        outcome.Error = PlanError{"Price Error", "An Enter Price must be provided."};
        return outcome;
    }
    // Out-of-range counts are caught before the conversion to 32 bits.
    if (std::fabs(units) > std::numeric_limits<int32_t>::max()) {
        outcome.Error = overflow();
        return outcome;
    }
    const int32_t N = platform::toInt32(units);
    if (N < 1) {
        outcome.Error = PlanError{"Unit Error", "The number of units must be provided."};
        return outcome;
    }
    if (std::fabs(duration) > std::numeric_limits<int16_t>::max()) {
        outcome.Error = overflow();
        return outcome;
    }
    PlanResults r;
    int16_t D = platform::toInt16(duration);
    r.Duration = in.Duration;
    // Durations outside 1 to 1500 days become 1 and are shown as "1": "0" or "2000" both plan one
    // day.
    if (D < 1 || D > 1500) {
        D = 1;
        r.Duration = "1";
    }

    // A target equal to the stop shows "Error" without failing. Otherwise E=10, T=13, S=9 gives
    // 3/1, shown as "1 : 3.0".
    if (T - S != 0) {
        if (E - S == 0) {
            outcome.Error = PlanError{"Trade Planner Error",
                                      "The Enter Price and the Stop Loss Price must differ to give a risk reward "
                                      "ratio."};
            return outcome;
        }
        r.RiskReward = "1 : " + format((T - E) / (E - S), "0.0");
    } else {
        r.RiskReward = "Error";
    }
    // Copied before the later checks, so the ratio is shown even when the contract check fails.
    outcome.RiskReward = r.RiskReward;

    const double C = valueOf(in.UnitsPerContract);
    const int kind = in.Kind;
    double outlay = 0;
    double breakEven = 0;
    // These defaults stand for shares, options, and CFDs without an interest rate.
    r.TotalInterest = r.TotalDailyInterest = r.DailyInterestPerUnit = "0.00";
    if (kind == SharesLong || kind == SharesShort) {
        // Fees are counted once in the outlay and twice in the break even, for the exit too.
        // N=100, C=1, E=10, F=20 gives outlay 1020 and break even 1040/100 = 10.40.
        const double K = N * C * E;
        if (kind == SharesLong) {
            outlay = K + F;
            breakEven = (K + F + F) / N;
        } else {
            outlay = K - F;
            breakEven = (K - F - F) / N;
        }
        r.BreakEven = format(breakEven, "0.00");
    } else if (kind == CfdLong || kind == CfdShort) {
        const double V = N * C * E;
        // Only the margin share of the value is paid out: M=10 on V=1000 gives A=100, plus fees.
        const double A = M / 100.0 * V;
        if (kind == CfdLong) {
            outlay = A + F;
            breakEven = (F + V + F) / N;
        } else {
            outlay = A - F;
            breakEven = (V - F - F) / N;
        }
        r.BreakEven = format(breakEven, "0.00");
        if (R > 0) {
            // Daily interest on the whole value: 1000 at 7.305% gives 0.20 a day.
            const double I = N * C * E * (R / 100) / 365.25;
            r.DailyInterestPerUnit = format(I / N, "0.000#");
            r.TotalDailyInterest = format(I, "0.00");
            r.TotalInterest = format(D * I, "0.00");
            if (kind == CfdLong) {
                r.BreakEvenCaption = "Day " + std::to_string(D) + " Break Even";
                // A long CFD's break even includes D days of interest per unit; below 10 it keeps
                // a third decimal.
                r.BreakEven = format(breakEven + D * I / N, breakEven > 10 ? "0.00" : "0.00#");
            } else {
                r.BreakEven = "N/A";
            }
        } else {
            // With a rate, a short CFD leaves the caption empty, which keeps it unchanged.
            r.BreakEvenCaption = "Break Even Price";
        }
    } else {
        if (C == 0) {
            outcome.Error = PlanError{"Contract Error", "Units Per Contract must be greater than zero(0)"};
            return outcome;
        }
        const double Q = N * C * E;
        outlay = F + Q;
        breakEven = (F + Q + F) / (N * C);
        r.BreakEven = format(breakEven, "0.00#");
    }
    r.Outlay = format(outlay, "0.00");

    // Profit and returns work from the outlay as rounded to two decimals and shown, not from the
    // exact figure.
    const double box = valueOf(r.Outlay);
    const double X = R > 0 ? valueOf(r.TotalInterest) : 0.0;
    const double NC = N * C;
    double P = 0;
    double L = 0;
    double O = 0;
    // Only the long kinds set O; both short kinds leave it 0, so their returns show "0.00".
    switch (kind) {
    case SharesShort:
        P = box - (T * NC + F);
        L = (S - E) * NC + 2.0 * F;
        break;
    case CfdLong:
        P = (T * NC - F) - (E * NC + F) - X;
        L = (E - S) * N + 2.0 * F + X;
        O = box;
        break;
    case CfdShort:
        P = (E * NC - F) - (T * NC + F) + X;
        L = (S - E) * N + 2.0 * F + X;
        break;
    default: // shares long and both option kinds
        P = (T * NC - F) - box;
        L = (E - S) * NC + 2.0 * F;
        O = box;
        break;
    }
    r.Profit = format(P, "0.00#");
    r.Loss = format(L, "0.00#");
    if (O != 0) {
        const double days = std::max<int>(D, 1);
        r.ReturnOnOutlay = format(P / O * 100, "0.00");
        // P=100 over D=30 on O=1000 gives a return of 10.00 and 100/30*365/1000*100 = 121.67
        // annualised.
        r.Annualised = format(P / days * 365 / O * 100, "0.00");
    } else {
        r.ReturnOnOutlay = r.Annualised = "0.00";
    }
    outcome.Results = r;
    return outcome;
}

} // namespace TradePlans
