#pragma once
// The scan formula language and its compiler. A scan is a text of
// conditions joined by "AND"; each condition compares a left and a right
// operand (a price field, the volume, an indicator line or a constant, at one
// bar or over a range of bars back from the latest) with one operator. The
// compiler finds known tokens in the text rather than parsing it left to
// right: each recognised piece is written into the step and overwritten with
// blanks, and which side a piece belongs to is decided by where it stands
// against the step's first comma.
//
// Grammar as accepted (case does not matter; the splitter upper-cases):
//   formula   := condition { "AND" condition }
//   condition := operand "," operator "," operand [" PER(" p ")"] [" REP(" n ")"]
//   operand   := token "(" time ")" | "VAL(" number ")"
//   time      := a | a "-" b            (bars back, 1 the latest; near end first)
// REP(n) repeats a condition for n consecutive time points; with the
// "has been" markers ">)" and "(<" the repeats form one any-of group.

#include <common/DataRecords.h>
#include <indicatorsettings/IndicatorSetting.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Scan {

// Operand codes.
inline constexpr int32_t kPriceOpen = 1024;
inline constexpr int32_t kPriceHigh = 1025;
inline constexpr int32_t kPriceLow = 1026;
inline constexpr int32_t kPriceClose = 1027;
inline constexpr int32_t kPriceMid = 1028;
inline constexpr int32_t kVolume = 2048;
inline constexpr int32_t kLeftConstant = 5120;
inline constexpr int32_t kRightConstant = 5121;

// Operator codes.
enum ScanOperator : int32_t {
    OpEqual = 4096,
    OpLess = 4097,
    OpLessEqual = 4098,
    OpGreater = 4099,
    OpGreaterEqual = 4100,
    OpNotEqual = 4101,
    OpHighest = 4102,
    OpLowest = 4103,
    OpBetween = 4104,
    OpNoRule = 4107,
    OpAbovePercent = 4108,
    OpBelowPercent = 4109,
    OpNotHighest = 4110,
    OpNotLowest = 4111,
};

// One compiled condition.
struct ScanStep {
    std::string Text;
    int32_t LeftToken = 0;
    double LeftValue = 0;
    double LeftHigh = 0;
    int16_t LeftFrom = 0;
    int16_t LeftTo = 0;
    int32_t Operator = 0;
    int32_t RightToken = 0;
    double RightValue = 0;
    double RightHigh = 0;
    int16_t RightFrom = 0;
    int16_t RightTo = 0;
    bool Result = false;
    int16_t GroupSize = 0; // members of one any-of group; 0 stands alone
    float Percent = 0;
};

inline constexpr int kMaxScanSteps = 128;
// The most bars a scan loads for one instrument (its look-back, lead-in
// and margin together): what a chart holds.
inline constexpr int kMostScanBars = kMaxChartBars;

// Steps 1 to 128 (element 0 unused).
struct ScanStepTable {
    ScanStep steps[kMaxScanSteps + 1];
    ScanStep& operator[](int s) { return steps[s]; }
    const ScanStep& operator[](int s) const { return steps[s]; }
};

// One indicator token of the language and the indicator line it reads.
struct IndicatorToken {
    std::string_view text; // without its "("
    int16_t code;
};
// In the order the compiler searches them.
std::span<const IndicatorToken> indicatorTokens();
struct OperatorToken {
    std::string_view text; // with its two commas
    int32_t code;
};
std::span<const OperatorToken> operatorTokens();

// What the look-back of an indicator reads: the shared settings (record n
// for id n) and the scanner's lead-in period. The look-back of ids 49 and
// 83 writes 150 into a Value3 of 0, as their set-up does.
struct LookBackContext {
    std::span<IndicatorSetting> settings; // element 0 is record 1
    int leadIn = 60;
};

// Upper-cases `text` and splits it into steps 1..count of `table`, each
// reset before its Text and GroupSize are written (no field of an earlier
// compilation survives). Returns the number of steps the formula needs; one
// above 128 stores only the first 128 (and a "REP(" count above 129 counts
// as 129: too many either way).
int SplitScanFormula(ScanStepTable& table, std::string& text);

// Rewrites a Williams %R condition for the scanner's mirrored scale: the
// operator mirrored and a constant v written as 100 - v (20 when that is
// not above 0). Only a text of exactly three comma fields changes.
void InvertWilliamsStep(std::string& text, bool withConstant);

// The compile stages of step s, in this order, on a copy of its Text. The
// token stages return the bars their operands need; CompileOperator returns
// 4 when it found an operator, else 0.
int CompilePriceTokens(ScanStepTable& table, std::string& text, int s);
int CompileIndicatorTokens(ScanStepTable& table, std::string& text, int s, const LookBackContext& context);
int CompileVolumeTokens(ScanStepTable& table, std::string& text, int s);
void CompileConstants(ScanStepTable& table, std::string& text, int s);
int CompileOperator(ScanStepTable& table, std::string& text, int s);

// Bars an indicator token needs: rounded, a negative result becomes 10, one
// above 980 becomes 980.
int IndicatorLookBack(int code, const LookBackContext& context);

// The time group after the token at `position`: near and far time points
// (far 0 for a single bar), shifted by `shift`; blanks the token and group.
// Returns the largest of 0, near and far; at most kMostScanBars + 1, a
// look-back no scan loads.
int ReadTimeGroup(std::string& text, std::size_t position, int shift, int16_t& nearPoint, int16_t& farPoint);
// The number inside the "VAL(" constant at `position`.
double ReadConstantGroup(const std::string& text, std::size_t position);

// A whole compilation as the scan run does it: split, then every stage for
// each step. `bars` is the largest look-back of the token stages;
// `operatorFlag` CompileOperator's answer for the last step.
struct Compilation {
    int count = 0;
    int bars = 0;
    int operatorFlag = 0;
};
Compilation CompileScanFormula(ScanStepTable& table, std::string formula, const LookBackContext& context);

// The joined formula of the ticked scans: each formula upper-cased, every
// "REF" overwritten with the reference value in three digits, joined with
// " AND ".
std::string ReferencedFormula(std::string formula, float refValue);
void AppendFormula(std::string& joined, const std::string& formula);

// Number text as the scan texts carry it: whole numbers without a point.
std::string NumberText(double value);

} // namespace Scan
