/*
 * Turns a scan formula's text into steps in a ScanStepTable. SplitScanFormula uppercases the text,
 * cuts it at each "AND" and expands a "REP(n)" clause into n copies. A "has been" piece becomes a
 * group that passes when any of its steps does. CompileScanFormula then reads each step in a fixed
 * order: prices, indicators, volume, constants, then the operator. Each pass blanks the tokens it
 * consumes so that later searches do not see them again. A token belongs to the left side when it
 * comes before the first comma. The result holds the step count, the furthest any token looks back
 * and the operator flag.
 */
#include <scan/ScanFormula.h>

#include <indicatorsettings/IndicatorSetting.h>

#include <platform/numeric.h>
#include <platform/text.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

namespace Scan {

namespace {

// CompileIndicatorTokens searches for each name followed by "(", so a name that is a prefix of
// another, such as I_STOF and I_STOFT, does not match the longer one.
constexpr IndicatorToken kIndicatorTokens[] = {
    {"I_RSI", 1},    {"I_STOF", 2},   {"I_STOFT", 3},  {"I_STOS", 4},   {"I_STOST", 5},  {"I_MA1", 6},
    {"I_MACD", 7},   {"I_MACDT", 8},  {"I_MACDH", 9},  {"I_BB", 10},    {"I_BBL", 11},   {"I_BBU", 12},
    {"I_TB", 13},    {"I_TBL", 14},   {"I_TBU", 15},   {"I_DMP", 16},   {"I_DMM", 17},   {"I_DX", 18},
    {"I_ADX", 19},   {"I_ADXR", 20},  {"I_PSAR", 21},  {"I_DMO", 22},   {"I_MAV", 23},   {"I_MFI", 24},
    {"I_MMA", 25},   {"I_MMAL", 26},  {"I_MOM", 27},   {"I_OBV", 28},   {"I_PO", 29},    {"I_POH", 30},
    {"I_PPV", 31},   {"I_ROC", 32},   {"I_SI", 33},    {"I_ASI", 34},   {"I_GSC", 35},   {"I_WR", 36},
    {"I_ATR", 37},   {"I_MA2", 38},   {"I_MA3", 39},   {"I_MA4", 40},   {"I_LRI", 41},   {"I_RIR", 42},
    {"I_RIF", 45},   {"I_VOT", 48},   {"I_VOTH", 49},  {"I_DBT", 59},   {"I_DBB", 60},   {"I_ROR", 61},
    {"I_AD", 55},    {"I_CCI", 50},   {"I_ATRSL", 74}, {"I_ATRSS", 75}, {"I_COP", 78},   {"I_HMA", 80},
    {"I_DBMI", 83},  {"I_DBMB", 84},  {"I_JBPT", 81},  {"I_JBVTS", 82}, {"I_SIROC", 88},
};

// ">)" and "(<" are the builder's "has been" markers: compiled as the
// inclusive comparisons; "()" is compiled but has no rule.
constexpr OperatorToken kOperatorTokens[] = {
    {",=,", OpEqual},           {",<,", OpLess},          {",<=,", OpLessEqual},     {",>,", OpGreater},
    {",>=,", OpGreaterEqual},   {",<>,", OpNotEqual},     {",^,", OpHighest},        {",!,", OpLowest},
    {",><,", OpBetween},        {",>),", OpGreaterEqual}, {",(<,", OpLessEqual},     {",(),", OpNoRule},
    {",%>,", OpAbovePercent},   {",%<,", OpBelowPercent}, {",!>,", OpNotHighest},    {",!<,", OpNotLowest},
};

// kPriceOpen plus the index gives the code, so this order must follow the price codes.
constexpr std::string_view kPriceTokens[] = {"P_O", "P_H", "P_L", "P_C", "P_M"};

// A position past the end reads 0.
double numberAfter(const std::string& text, std::size_t position)
{
    return position >= text.size() ? 0 : platform::text::leadingNumber(std::string_view(text).substr(position));
}

// A "REP(" count: more than the steps a scan may have is simply too many,
// however many more.
int repeatCount(const std::string& text, std::size_t rep)
{
    return static_cast<int>(platform::wholePart(numberAfter(text, rep + 4), 0, kMaxScanSteps + 1));
}

// The shift of a repeated step: the number after its "REP(".
int stepShift(const std::string& text)
{
    // The number in "REP(k)" is the bar shift that SplitScanFormula wrote for the k-th copy.
    const auto rep = text.find("REP");
    return rep == std::string::npos ? 0 : repeatCount(text, rep);
}

bool isLeftSide(const std::string& text, std::size_t position)
{
    const auto comma = text.find(',');
    return comma == std::string::npos || position < comma;
}

// Inclusive and clipped at the end of the text. Blanking with spaces keeps every later position,
// including the first comma, where it was.
void blank(std::string& text, std::size_t from, std::size_t to)
{
    for (std::size_t i = from; i <= to && i < text.size(); ++i)
        text[i] = ' ';
}

int16_t toPoint(double value)
{
    return static_cast<int16_t>(std::clamp(value, -32768.0, 32767.0));
}

void replaceFirst(std::string& text, std::string_view what, std::string_view with)
{
    const auto at = text.find(what);
    if (at != std::string::npos)
        text.replace(at, what.size(), with);
}

// The count grows even past kMaxScanSteps, while nothing beyond it is stored. The caller can
// therefore see the overflow.
void storeStep(ScanStepTable& table, int& count, std::string text, int16_t groupSize)
{
    ++count;
    if (count > kMaxScanSteps)
        return;
    table[count] = ScanStep{};
    table[count].Text = std::move(text);
    table[count].GroupSize = groupSize;
}

// One piece of a formula with "AND": a plain condition, or one repeated by
// its "REP(" clause.
void splitPiece(ScanStepTable& table, int& count, const std::string& piece)
{
    // A plain repeat stores the copies REP(0) to REP(n−1) with group 0, so all of them must pass.
    const auto rep = piece.find("REP");
    if (rep == std::string::npos) {
        storeStep(table, count, piece, 0);
        return;
    }
    const int n = repeatCount(piece, rep);
    const bool grouped = piece.find(">)") != std::string::npos || piece.find("(<") != std::string::npos;
    if (!grouped) {
        for (int k = 0; k < n; ++k)
            storeStep(table, count, piece.substr(0, rep) + "REP(" + std::to_string(k) + ")", 0);
        return;
    }
    // A "has been" piece is rebuilt with only its first token's time point moving.
    // "P_C(1),>),VAL(50) REP(3)" gives "P_C(1),>=,VAL(50) ", "P_C(2),…" and "P_C(3),…", as one
    // group of 3. Text between the first ")" and "VAL(" is dropped.
    const std::string op = piece.find(">)") != std::string::npos ? ">=" : "<=";
    const auto val = piece.find("VAL(");
    const std::string constant = val == std::string::npos || val > rep ? std::string() : piece.substr(val, rep - val);
    const auto open = piece.find('(');
    const auto close = piece.find(')');
    const double first = open == std::string::npos ? 0 : numberAfter(piece, open + 1);
    const std::string head = open == std::string::npos ? piece : piece.substr(0, open + 1);
    (void)close;
    for (int k = 0; k < n; ++k)
        storeStep(table, count, head + NumberText(first + k) + ")," + op + "," + constant, static_cast<int16_t>(n));
}

} // namespace

std::span<const IndicatorToken> indicatorTokens() { return kIndicatorTokens; }
std::span<const OperatorToken> operatorTokens() { return kOperatorTokens; }

// Whole values below 1e15 are written as integers, so 3.0 gives "3". Any other value gets 7
// significant digits.
std::string NumberText(double value)
{
    if (std::nearbyint(value) == value && std::fabs(value) < 1e15)
        return std::to_string(static_cast<long long>(value));
    return platform::significantNumber(value, 7);
}

// The caller's text is uppercased in place. Without "AND", a grouped repeat keeps its "REP(k)"
// shifts and has its markers rewritten as inclusive operators. With "AND", each cut skips the word
// plus one character. The returned count may exceed kMaxScanSteps.
int SplitScanFormula(ScanStepTable& table, std::string& text)
{
    text = platform::text::upper(text);
    int count = 0;
    if (text.find("AND") == std::string::npos) {
        const auto rep = text.find("REP");
        if (rep == std::string::npos) {
            storeStep(table, count, text, 0);
            return count;
        }
        const int n = repeatCount(text, rep);
        const bool grouped = text.find(">)") != std::string::npos || text.find("(<") != std::string::npos;
        for (int i = 1; i <= n; ++i) {
            std::string step = text.substr(0, rep) + "REP(" + std::to_string(i - 1) + ")";
            if (grouped) {
                replaceFirst(step, "(<", "<=");
                replaceFirst(step, ">)", ">=");
            }
            storeStep(table, count, std::move(step), grouped ? static_cast<int16_t>(n) : 0);
        }
        return count;
    }
    std::size_t start = 0;
    for (auto at = text.find("AND"); at != std::string::npos; at = text.find("AND", start)) {
        splitPiece(table, count, text.substr(start, at - start));
        start = std::min(at + 4, text.size());
    }
    splitPiece(table, count, text.substr(start));
    return count;
}

// Works only on a step with exactly three comma fields. The operator is mirrored and, with a
// constant, replaced by 100 minus it. For example, "I_WR(1),<,VAL(20)" becomes
// "I_WR(1),>,Val(80)", and a result of 0 or less becomes 20. The mixed-case "Val(" is still found,
// because CompileConstants searches without case.
void InvertWilliamsStep(std::string& text, bool withConstant)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (fields.size() < 30) {
        const auto comma = text.find(',', start);
        fields.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    if (fields.size() != 3)
        return;
    static constexpr std::pair<std::string_view, std::string_view> kMirror[] = {
        {"<", ">"}, {">", "<"}, {"<=", ">="}, {">=", "<="}, {"(<", ">)"},
        {">)", "(<"}, {"^", "!"}, {"!", "^"}, {"!>", "!<"}, {"!<", "!>"},
    };
    std::string op = platform::text::trim(fields[1]);
    for (const auto& [from, to] : kMirror) {
        if (op == from) {
            op = std::string(to);
            break;
        }
    }
    const std::string left = platform::text::trim(fields[0]);
    if (!withConstant) {
        text = left + "," + op + "," + platform::text::trim(fields[2]);
        return;
    }
    double v = 100 - numberAfter(fields[2], 4);
    if (v <= 0)
        v = 20;
    std::string rewritten = left + "," + op + ",Val(" + NumberText(v) + ")";
    const auto rep = fields[2].find("REP(");
    if (rep != std::string::npos)
        rewritten += " " + fields[2].substr(rep);
    text = std::move(rewritten);
}

// Reads "(near-far)" after the token and adds shift to both. It stores them as int16 time points
// and blanks the text from the token to ")". It returns the furthest point as whole bars. For
// example, "P_C(2-5)" with shift 1 stores 3 and 6 and returns 6. Without a dash, far stays 0,
// which sideBars reads as a single bar.
int ReadTimeGroup(std::string& text, std::size_t position, int shift, int16_t& nearPoint, int16_t& farPoint)
{
    const auto open = text.find('(', position);
    const auto close = text.find(')', position);
    if (open == std::string::npos || close == std::string::npos || close < open) {
        // A token without its time: nothing to read, and nothing left to
        // find again.
        nearPoint = farPoint = 0;
        blank(text, position, open == std::string::npos ? position + 2 : open);
        return 0;
    }
    const std::string group = text.substr(open + 1, close - open - 1);
    const double nearValue = platform::text::leadingNumber(group) + shift;
    double farValue = 0;
    const auto dash = group.find('-');
    if (dash != std::string::npos)
        farValue = numberAfter(group, dash + 1) + shift;
    nearPoint = toPoint(nearValue);
    farPoint = toPoint(farValue);
    blank(text, position, close);
    return static_cast<int>(platform::wholePart(std::max({0.0, nearValue, farValue}), 0, kMostScanBars + 1));
}

double ReadConstantGroup(const std::string& text, std::size_t position)
{
    const auto open = text.find('(', position);
    return open == std::string::npos ? 0 : numberAfter(text, open + 1);
}

namespace {

void storeSide(ScanStep& step, bool left, int32_t code, int16_t from, int16_t to)
{
    if (left) {
        step.LeftToken = code;
        step.LeftFrom = from;
        step.LeftTo = to;
    } else {
        step.RightToken = code;
        step.RightFrom = from;
        step.RightTo = to;
    }
}

} // namespace

// The loop repeats until no price token is left. Each found token is blanked, which is what ends
// the loop. A second token on the same side overwrites the first.
int CompilePriceTokens(ScanStepTable& table, std::string& text, int s)
{
    const int shift = stepShift(text);
    int largest = 0;
    for (bool found = true; found;) {
        found = false;
        for (std::size_t k = 0; k < std::size(kPriceTokens); ++k) {
            const auto at = text.find(kPriceTokens[k]);
            if (at == std::string::npos)
                continue;
            const bool left = isLeftSide(text, at);
            int16_t nearPoint = 0, farPoint = 0;
            largest = std::max(largest, ReadTimeGroup(text, at, shift, nearPoint, farPoint));
            storeSide(table[s], left, kPriceOpen + static_cast<int32_t>(k), nearPoint, farPoint);
            found = true;
            break;
        }
    }
    return largest;
}

int CompileIndicatorTokens(ScanStepTable& table, std::string& text, int s, const LookBackContext& context)
{
    const int shift = stepShift(text);
    int largest = 0;
    for (bool found = true; found;) {
        found = false;
        for (const auto& token : kIndicatorTokens) {
            const auto at = text.find(std::string(token.text) + "(");
            if (at == std::string::npos)
                continue;
            const bool left = isLeftSide(text, at);
            int16_t nearPoint = 0, farPoint = 0;
            const int group = ReadTimeGroup(text, at, shift, nearPoint, farPoint);
            // An indicator needs its own look-back plus the time point. For example, an RSI with
            // Value1 14 read at "(3)" needs 17 bars.
            largest = std::max(largest, IndicatorLookBack(token.code, context) + group);
            storeSide(table[s], left, token.code, nearPoint, farPoint);
            found = true;
            break;
        }
    }
    return largest;
}

int CompileVolumeTokens(ScanStepTable& table, std::string& text, int s)
{
    const int shift = stepShift(text);
    int largest = 0;
    // ReadTimeGroup blanks each "V_", which lets this search move on.
    for (auto at = text.find("V_"); at != std::string::npos; at = text.find("V_")) {
        const bool left = isLeftSide(text, at);
        int16_t nearPoint = 0, farPoint = 0;
        largest = std::max(largest, ReadTimeGroup(text, at, shift, nearPoint, farPoint));
        storeSide(table[s], left, kVolume, nearPoint, farPoint);
    }
    return largest;
}

void CompileConstants(ScanStepTable& table, std::string& text, int s)
{
    // The search ignores case, so the "Val(" written by InvertWilliamsStep is found. The value
    // goes straight into the side's value, and the evaluator leaves it there.
    for (auto at = platform::text::ifind(text, "VAL("); at != std::string::npos; at = platform::text::ifind(text, "VAL(")) {
        const double value = ReadConstantGroup(text, at);
        const bool left = isLeftSide(text, at);
        const auto close = text.find(')', at);
        blank(text, at, close == std::string::npos ? at + 3 : close);
        ScanStep& step = table[s];
        if (left) {
            step.LeftToken = kLeftConstant;
            step.LeftValue = value;
            step.LeftFrom = step.LeftTo = 0;
        } else {
            step.RightToken = kRightConstant;
            step.RightValue = value;
            step.RightFrom = step.RightTo = 0;
        }
    }
}

int CompileOperator(ScanStepTable& table, std::string& text, int s)
{
    // Removing spaces also removes every blanked token, leaving little but the operator between
    // its commas. Returning 4 is the flag that EvaluateScanStep requires. A percent operator also
    // reads its "PER(" number.
    std::erase(text, ' ');
    for (const auto& op : kOperatorTokens) {
        if (text.find(op.text) == std::string::npos)
            continue;
        ScanStep& step = table[s];
        step.Operator = op.code;
        if (op.code == OpAbovePercent || op.code == OpBelowPercent) {
            const auto per = text.find("PER(");
            step.Percent = per == std::string::npos ? 0.0f : static_cast<float>(numberAfter(text, per + 4));
        }
        return 4;
    }
    return 0;
}

// Returns how many bars an indicator needs, computed from its settings record. For example, MACD
// with Value2 26 and Value3 9 needs 35. A code outside the settings, a negative result or NaN
// gives 10, and results are capped at 980. For ids 49 and 83, a Value3 of 0 is replaced by 150 in
// the shared record itself.
int IndicatorLookBack(int code, const LookBackContext& context)
{
    if (code < 1 || code > static_cast<int>(context.settings.size()))
        return 10;
    IndicatorSetting& record = context.settings[static_cast<std::size_t>(code - 1)];
    double bars = 0;
    switch (code) {
    case 2:
    case 22:
        bars = record.Value1 + record.Value2 + record.Value3;
        break;
    case 4:
        bars = 2.0 * record.Value1 + record.Value2 + record.Value3;
        break;
    case 7:
    case 8:
    case 9:
        bars = record.Value2 + record.Value3;
        break;
    case 21:
    case 28:
    case 31:
    case 55:
        return 1;
    case 29:
    case 30:
        bars = record.Value3;
        break;
    case 49:
    case 83:
        if (record.Value3 == 0)
            record.Value3 = 150;
        bars = record.Value3 - context.leadIn - 11;
        break;
    case 74:
    case 75:
        bars = record.Value1 + record.Value4;
        break;
    default:
        bars = record.Value1;
        break;
    }
    const double rounded = std::nearbyint(bars);
    if (!(rounded >= 0)) // a damaged setting (NaN) as well
        return 10;
    return rounded > 980 ? 980 : static_cast<int>(rounded);
}

Compilation CompileScanFormula(ScanStepTable& table, std::string formula, const LookBackContext& context)
{
    Compilation result;
    result.count = SplitScanFormula(table, formula);
    if (result.count <= 0 || result.count > kMaxScanSteps)
        return result;
    for (int s = 1; s <= result.count; ++s) {
        // Work is done on a copy, so the stored Text keeps "I_WR" and other tokens for the
        // evaluator's percent check.
        std::string text = table[s].Text;
        if (text.find("I_WR(") != std::string::npos)
            InvertWilliamsStep(text, text.find("VAL(") != std::string::npos);
        result.bars = std::max(result.bars, CompilePriceTokens(table, text, s));
        result.bars = std::max(result.bars, CompileIndicatorTokens(table, text, s, context));
        result.bars = std::max(result.bars, CompileVolumeTokens(table, text, s));
        CompileConstants(table, text, s);
        result.operatorFlag = CompileOperator(table, text, s);
    }
    return result;
}

// Replaces each "REF" with the first three characters of the rounded value, zero-padded to three
// digits. For example, 7.6 gives "008", 1234 gives "123", -5 gives "-05", and a non-finite value
// gives "000".
std::string ReferencedFormula(std::string formula, float refValue)
{
    formula = platform::text::upper(formula);
    // "000": at least three digits, nearest whole number; only three are
    // written over the three letters.
    // Written from the double itself: a stored value may lie beyond every
    // integer type (its first three digits are kept all the same).
    double rounded = std::round(static_cast<double>(refValue)) + 0.0; // no "-0"
    if (!std::isfinite(rounded))
        rounded = 0;
    char digits[64];
    std::snprintf(digits, sizeof digits, "%03.0f", rounded);
    // The search resumes after the inserted digits.
    for (auto at = formula.find("REF"); at != std::string::npos; at = formula.find("REF", at + 3))
        formula.replace(at, 3, std::string(digits).substr(0, 3));
    return formula;
}

// The first formula is stored trimmed. Each later one is added after " AND " and keeps its own
// spacing, so "A" followed by "B" gives "A AND B".
void AppendFormula(std::string& joined, const std::string& formula)
{
    if (joined.empty())
        joined = platform::text::trim(formula);
    else
        joined = platform::text::trim(joined) + " AND " + formula;
}

} // namespace Scan
