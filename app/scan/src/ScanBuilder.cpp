/*
 * Builds technical scan formulas line by line and saves finished scans. Item and comparison tables
 * supply display names, formula tokens and sentence words. LineFormula and LineSentence turn one
 * LineChoice into a formula fragment and its English explanation. CriterionLines keeps those lines
 * in slots numbered from 1, with flags for whether the current line is open and entered, so a line
 * must be entered before StartNewLine adds another. JoinedFormula and ExplanationText join the
 * lines with 'and' for saving, and LoadForEdit splits a saved pair back into slots; SaveBuiltScan
 * writes the explanation to a fixed-record file and stores the definition in a ScanList.
 */
#include <scan/ScanBuilder.h>

#include <scan/ScanDatabase.h>

#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/text.h>

#include <algorithm>
#include <cmath>

namespace Scan::Builder {

namespace text = platform::text;

namespace {

struct ItemRow {
    const char* name;
    const char* token;
    int maSetting; // indicator id whose period the name carries, 0 none
};

// MakeCriteriaItems keeps this order. maSetting indexes settings from 1, so 6 reads settings[5].
constexpr ItemRow kItems[kCriteriaItems] = {
    {"Open Price", "P_O(", 0},
    {"High Price", "P_H(", 0},
    {"Low Price", "P_L(", 0},
    {"Close Price", "P_C(", 0},
    {"Median Price", "P_M(", 0},
    {"Volume", "V_(", 0},
    {"Volume Moving Avg", "I_MAV(", 0},
    {"Moving Average One", "I_MA1(", 6},
    {"Moving Average Two", "I_MA2(", 38},
    {"Moving Average Three", "I_MA3(", 39},
    {"Moving Average Four", "I_MA4(", 40},
    {"Price Oscillator", "I_PO(", 0},
    {"MACD", "I_MACD(", 0},
    {"MACD Trigger Line", "I_MACDT(", 0},
    {"Relative Strength Index", "I_RSI(", 0},
    {"Stochastic - Fast", "I_STOF(", 0},
    {"Stochastic Fast Trigger", "I_STOFT(", 0},
    {"Linear Regression Indicator", "I_LRI(", 0},
    {"Parabolic Stop & Reverse", "I_PSAR(", 0},
    {"Volume of Transactions", "I_VOT(", 0},
    {"Average True Range", "I_ATR(", 0},
    {"On Balance Volume", "I_OBV(", 0},
    {"Darvas Box Top", "I_DBT(", 0},
    {"Darvas Box Bottom", "I_DBB(", 0},
    {"Rate of Return", "I_ROR(", 0},
    {"Rate of Change", "I_ROC(", 0},
    {"Accum/Distribution", "I_AD(", 0},
    {"Commodity Channel Index", "I_CCI(", 0},
    {"Diverg Momentium Oscilator", "I_DMO(", 0},
    {"Money Flow Index", "I_MFI(", 0},
    {"Momentium Index", "I_MOM(", 0},
    {"Percentage Price Volume", "I_PPV(", 0},
    {"Swing Index", "I_SI(", 0},
    {"Williams %R", "I_WR(", 0},
    {"Avg Directional Inx Rating", "I_ADXR(", 0},
    {"Avg Directional Index", "I_ADX(", 0},
    {"Directional Index", "I_DX(", 0},
    {"Directional Movement Plus", "I_DMP(", 0},
    {"Directional Movement Minus", "I_DMM(", 0},
    {"ATR Stop - Long", "I_ATRSL(", 0},
    {"ATR Stop - Short", "I_ATRSS(", 0},
    {"Coppock Oscillator", "I_COP(", 0},
    {"Stochastic - Slow", "I_STOS(", 0},
    {"Stochastic Slow Trigger", "I_STOST(", 0},
    {"Hull Moving Average", "I_HMA(", 0},
    {"Bollinger Upper Band", "I_BBU(", 0},
    {"Bollinger Lower Band", "I_BBL(", 0},
    {"Trading Upper Band", "I_TBU(", 0},
    {"Trading Lower Band", "I_TBL(", 0},
    {"Average Trade Histogram", "I_VOTH(", 0},
    {"Dunmore Big Money Index", "I_DBMI(", 0},
    {"Dunmore Big Money Barometer", "I_DBMB(", 0},
    {"Jim Berg Profit Taker", "I_JBPT(", 0},
    {"Jim Berg Volatility Trailing Stop ", "I_JBVTS(", 0},
    {"SIROC Indicator ", "I_SIROC(", 0},
};

// A row's position here is its ComparisonIndex, so 8 and 9 are the percent tests and 10 and 11 the
// 'been' tests. Operators carry commas because LineFormula places them between operands, as in
// P_C(1),>,I_MA1(2).
constexpr Comparison kComparisonRows[kComparisons] = {
    {"Equal To", ",=,", "equal to"},
    {"Less Than", ",<,", "less than"},
    {"Less Than or Equal To", ",<=,", "less than or equal to"},
    {"Greater Than", ",>,", "greater than"},
    {"Greater Than or Equal To", ",>=,", "greater than or equal to"},
    {"Not Equal To", ",<>,", "not equal to"},
    {"Highest", ",^,", "the highest it has been"},
    {"Lowest", ",!,", "the lowest it has been"},
    {"(%) Greater Than", ",%>,", "greater than"},
    {"(%) Less Than", ",%<,", "less than"},
    {"Been Greater Than", ",>),", "has been greater than"},
    {"Been Less Than", ",(<,", "has been less than"},
    {"Not Highest", ",!>,", "not the highest it has been"},
    {"Not Lowest", ",!<,", "not the lowest it has been"},
};

bool isPercent(int comparison) { return comparison == 8 || comparison == 9; }
bool isBeen(int comparison) { return comparison == 10 || comparison == 11; }

// Time positions count from 0 but the token's day argument counts from 1, so position 0 closes a
// token as '1)'.
std::string suffix(int position) { return std::to_string(position + 1) + ")"; }

void errorMessage(const char* message, const char* title, int icon = platform::MB_Critical)
{
    platform::Beep();
    platform::MsgBox(message, icon, title);
}

// Whole values print with no decimals, so 20 gives '20'. Other values print to six places with
// trailing zeros cut, so 2.5 gives '2.5'.
std::string numberName(float value)
{
    // A stored setting may be whole yet beyond every integer type.
    if (std::nearbyint(value) == value && std::fabs(value) < 1e15f)
        return std::to_string(static_cast<long long>(value));
    std::string text = platform::fixedNumber(value, 6);
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    return text;
}

} // namespace

std::vector<CriteriaItem> MakeCriteriaItems(std::span<const IndicatorSetting> settings)
{
    std::vector<CriteriaItem> items;
    for (const ItemRow& row : kItems) {
        std::string name = row.name;
        // A settings list too short for the index shows period 0, as in 'Moving Average One(0)'.
        if (row.maSetting > 0) {
            const float period = row.maSetting <= static_cast<int>(settings.size())
                                     ? settings[static_cast<std::size_t>(row.maSetting - 1)].Value1
                                     : 0.0f;
            name += "(" + numberName(period) + ")";
        }
        items.push_back({name, row.token});
    }
    return items;
}

std::span<const Comparison> comparisons() { return kComparisonRows; }

// Lists the item numbers allowed as the second reference for item first, and sets defaultPosition
// to 3 for the listed groups or 0 otherwise. A number with no case may only be compared with
// itself.
std::vector<int> SecondReferenceItems(int first, int& defaultPosition)
{
    defaultPosition = 0;
    if (first >= 1 && first <= 5) {
        defaultPosition = 3;
        return {1, 2, 3, 4, 5, 8, 9, 10, 11, 18, 19, 23, 24, 40, 41, 46, 47, 48, 49, 53, 54};
    }
    switch (first) {
    case 6:
    case 7: return {6, 7};
    case 8:
    case 9:
    case 10:
    case 11:
    case 18: defaultPosition = 3; return {1, 2, 3, 4, 5, 8, 9, 10, 11, 18};
    case 13:
    case 14: return {13, 14};
    case 16:
    case 17: return {16, 17};
    case 19: return {1, 2, 3, 4, 5, 19};
    case 23:
    case 24: defaultPosition = 3; return {1, 2, 3, 4, 5, 23, 24};
    case 38:
    case 39: return {38, 39};
    case 43:
    case 44: return {43, 44};
    case 40:
    case 41:
    case 46:
    case 47:
    case 48:
    case 49:
    case 53:
    case 54: defaultPosition = 3; return {1, 2, 3, 4, 5, first};
    default: return {first};
    }
}

// Above 1, the text is position plus one, so 2 gives '3 Days Ago', matching the day number that
// suffix writes.
std::string TimePointText(int position)
{
    if (position == 0)
        return "Today";
    if (position == 1)
        return "Yesterday";
    return std::to_string(position + 1) + " Days Ago";
}

std::string PeriodText(int position)
{
    // 0 gives '1 Period', 3 gives '4 Periods'.
    return position == 0 ? "1 Period" : std::to_string(position + 1) + " Periods";
}

// Drops any bracketed period and lowercases, so 'Moving Average One(20)' becomes 'moving average
// one'. Names containing 'ATR S' are returned unchanged.
std::string ShortItemName(const std::string& item)
{
    if (item.find("ATR S") != std::string::npos)
        return item;
    const auto open = item.find('(');
    return text::lower(text::trim(open == std::string::npos ? item : item.substr(0, open)));
}

// The comparison row is read through a clamped index, while the percent and been tests use the raw
// index. For example, Close Price today, Greater Than, reference Moving Average One(20) yesterday
// gives 'The close price of today is greater than the moving average one of yesterday'.
std::string LineSentence(const LineChoice& c)
{
    const Comparison& comparison = kComparisonRows[std::clamp(c.ComparisonIndex, 0, kComparisons - 1)];
    std::string sentence = "The " + ShortItemName(c.FirstName);
    // Been comparisons omit the time point and, when a value follows, name the span instead.
    if (isBeen(c.ComparisonIndex))
        sentence += " " + text::lower(comparison.Words);
    else
        sentence += " of " + text::lower(TimePointText(c.Time1)) + " is " + text::lower(comparison.Words);
    switch (c.Part) {
    case SecondPart::Reference:
        sentence += " the " + ShortItemName(c.SecondName) + " of " + text::lower(TimePointText(c.Time2));
        break;
    case SecondPart::Value:
        sentence += " " + text::lower(c.Value);
        if (isBeen(c.ComparisonIndex))
            sentence += " in the last " + text::lower(PeriodText(c.Span));
        break;
    case SecondPart::PeriodOnly:
        sentence += " in the previous " + std::to_string(c.Periods + 1) + " periods";
        break;
    case SecondPart::None:
        break;
    }
    if (isPercent(c.ComparisonIndex))
        sentence += " by " + c.Percentage + "%";
    return sentence;
}

// The LineSentence example becomes P_C(1),>,I_MA1(2). A value gives Val(5), a been test adds
// Rep(span+1), and a percent test adds Per(n).
std::string LineFormula(const LineChoice& c)
{
    const Comparison& comparison = kComparisonRows[std::clamp(c.ComparisonIndex, 0, kComparisons - 1)];
    const std::string first = c.FirstToken + suffix(c.Time1);
    std::string formula = first + std::string(comparison.Operator);
    switch (c.Part) {
    case SecondPart::Reference:
        formula += c.SecondToken + suffix(c.Time2);
        break;
    case SecondPart::Value:
        formula += "Val(" + c.Value + ")";
        if (isBeen(c.ComparisonIndex))
            formula += " Rep(" + std::to_string(c.Span + 1) + ")";
        break;
    // Reuses the first token up to its bracket, with a range starting the day after the first time
    // point: Close Price today with Periods 4 gives P_C(2-5).
    case SecondPart::PeriodOnly: {
        const auto open = first.find('(');
        formula += first.substr(0, open == std::string::npos ? first.size() : open + 1) + std::to_string(c.Time1 + 2)
                   + "-" + std::to_string(c.Periods + 1) + ")";
        break;
    }
    case SecondPart::None:
        break;
    }
    if (isPercent(c.ComparisonIndex))
        formula += " Per(" + c.Percentage + ")";
    return formula;
}

CriterionLines::CriterionLines() = default;

// Each line counts its trimmed length plus 5, the width of the ' and ' joiner.
void CriterionLines::recomputeLength()
{
    FormulaLength = 0;
    for (int n = 1; n <= LineCount && n <= kLineSlots; ++n)
        FormulaLength += static_cast<int>(text::trim(Formulas[static_cast<std::size_t>(n)]).size()) + 5;
}

bool CriterionLines::EnterLine(const LineChoice& choice)
{
    if (isPercent(choice.ComparisonIndex) && text::leadingNumber(choice.Percentage) <= 0) {
        errorMessage("The percentage value must be greater than a value of zero (0).", "Data Error");
        return false;
    }
    // A line can only be entered while open, that is, after ClearAll or StartNewLine.
    if (!LineOpen) {
        platform::Beep();
        return false;
    }
    const std::string sentence = LineSentence(choice);
    // Capacity is checked before writing. A line that then pushes past kFormulaBuffer is still
    // kept, with a warning.
    if (LineCount >= kLineSlots || FormulaLength > kFormulaBuffer) {
        errorMessage("The formula buffer is full. Run this formula and then re-test the results.",
                     "Formula Buffer Full");
        return false;
    }
    LineEntered = true;
    LineOpen = false;
    Formulas[static_cast<std::size_t>(LineCount)] = LineFormula(choice);
    recomputeLength();
    if (FormulaLength > kFormulaBuffer)
        errorMessage("This criteria has filled the formula buffer.", "Full buffer");
    Sentences[static_cast<std::size_t>(LineCount)] = sentence + ".";
    return true;
}

// Needs the current line entered and a free slot. The new slot is cleared because UndoNewLine
// leaves its slot's old text in place.
bool CriterionLines::StartNewLine()
{
    if (!LineEntered || LineCount >= kLineSlots) {
        platform::Beep();
        return false;
    }
    LineEntered = false;
    ++LineCount;
    Formulas[static_cast<std::size_t>(LineCount)].clear();
    Sentences[static_cast<std::size_t>(LineCount)].clear();
    LineOpen = true;
    return true;
}

// Steps back to the previous line and treats it as entered; the abandoned slot is cleared by the
// next StartNewLine.
bool CriterionLines::UndoNewLine()
{
    if (!NewLinePending()) {
        errorMessage("No new line to undo. To delete a formula select the formula and click the 'Delete Formula' tab.",
                     "Undo New Line", platform::MB_Information);
        return false;
    }
    --LineCount;
    LineOpen = false;
    LineEntered = true;
    return true;
}

// n is a slot number from 1. Deleting the only line resets everything; otherwise later lines shift
// down one slot and the builder returns to the entered state.
void CriterionLines::DeleteLine(int n)
{
    if (n < 1 || n > LineCount)
        return;
    if (LineCount <= 1) {
        ClearAll();
        return;
    }
    for (int k = n; k < LineCount; ++k) {
        Formulas[static_cast<std::size_t>(k)] = Formulas[static_cast<std::size_t>(k + 1)];
        Sentences[static_cast<std::size_t>(k)] = Sentences[static_cast<std::size_t>(k + 1)];
    }
    Formulas[static_cast<std::size_t>(LineCount)].clear();
    Sentences[static_cast<std::size_t>(LineCount)].clear();
    --LineCount;
    LineOpen = false;
    LineEntered = true;
    recomputeLength();
}

// Resets to one empty, open line.
void CriterionLines::ClearAll()
{
    Formulas.fill({});
    Sentences.fill({});
    LineEntered = false;
    LineCount = 1;
    LineOpen = true;
    FormulaLength = 0;
}

// Joins lines with ' and ' and stops at the first blank slot.
std::string CriterionLines::JoinedFormula() const
{
    std::string joined;
    for (int n = 1; n <= LineCount && n <= kLineSlots; ++n) {
        const std::string& formula = Formulas[static_cast<std::size_t>(n)];
        if (text::trim(formula).empty())
            break;
        joined += (n == 1 ? "" : " and ") + formula;
    }
    return joined;
}

// Joins sentences with CR LF, 'and', CR LF. A blank first sentence is kept, but a later blank one
// ends the text.
std::string CriterionLines::ExplanationText() const
{
    std::string joined;
    for (int n = 1; n <= LineCount && n <= kLineSlots; ++n) {
        const std::string sentence = text::trim(Sentences[static_cast<std::size_t>(n)]);
        if (sentence.empty() && n > 1)
            break;
        joined += (n == 1 ? "" : "\r\nand\r\n") + sentence;
    }
    return joined;
}

// Rebuilds the slots from a saved formula and explanation. Nothing changes if either one splits
// into kLineSlots or more parts.
bool CriterionLines::LoadForEdit(const std::string& formula, const std::string& explanation)
{
    std::vector<std::string> sentences;
    const std::string trimmedExplanation = text::trim(explanation);
    if (!trimmedExplanation.empty()) {
        std::size_t start = 0;
        // Splits on a case-insensitive CR LF 'and', then skips 7 characters, the full CR LF 'and'
        // CR LF joiner that ExplanationText writes.
        for (auto at = text::ifind(trimmedExplanation, "\r\nand"); at != std::string::npos;
             at = text::ifind(trimmedExplanation, "\r\nand", start)) {
            sentences.push_back(text::trim(trimmedExplanation.substr(start, at - start)));
            start = std::min(at + 7, trimmedExplanation.size());
        }
        sentences.push_back(text::trim(trimmedExplanation.substr(start)));
    }
    std::vector<std::string> pieces;
    int length = 0;
    const std::string upper = text::upper(text::trim(formula));
    if (!upper.empty()) {
        std::size_t start = 0;
        // The formula is uppercased and split at every AND. length counts the untrimmed pieces but
        // not the ANDs, and pieces are stored uppercase.
        for (auto at = upper.find("AND"); at != std::string::npos; at = upper.find("AND", start)) {
            const std::string piece = upper.substr(start, at - start);
            length += static_cast<int>(piece.size());
            pieces.push_back(text::trim(piece));
            start = at + 3;
        }
        const std::string piece = upper.substr(start);
        length += static_cast<int>(piece.size());
        pieces.push_back(text::trim(piece));
    }
    if (pieces.size() >= kLineSlots || sentences.size() >= kLineSlots)
        return false;
    ClearAll();
    for (std::size_t i = 0; i < sentences.size(); ++i)
        Sentences[i + 1] = sentences[i];
    for (std::size_t i = 0; i < pieces.size(); ++i)
        Formulas[i + 1] = pieces[i];
    FormulaLength = length;
    // An empty formula still leaves one line.
    LineCount = std::max<int>(1, static_cast<int>(pieces.size()));
    LineEntered = true;
    LineOpen = false;
    return true;
}

// Line breaks in a title become spaces.
std::string SavedTitle(const std::string& typed)
{
    std::string title = text::trim(typed);
    std::replace(title.begin(), title.end(), '\r', ' ');
    std::replace(title.begin(), title.end(), '\n', ' ');
    return text::trim(title);
}

// A user-chosen family is saved as User. Otherwise the name is trimmed, cut to kFamilyWidth and
// has its spaces turned to underscores, so 'My Scans' becomes 'My_Scans'.
std::string SavedFamily(const std::string& typed, bool userChosen)
{
    if (userChosen)
        return "User";
    std::string family = text::trim(typed).substr(0, kFamilyWidth);
    std::replace(family.begin(), family.end(), ' ', '_');
    return family;
}

// Stores the explanation as a fixed-width record numbered from 1. Returns the record number used,
// or 0 on a read or write failure. A missing file starts empty.
int32_t WriteExplanationRecord(const std::string& path, int32_t record, const std::string& explanation)
{
    std::string bytes;
    if (platform::fileExists(path)) {
        const auto existing = platform::readFile(path);
        if (!existing)
            return 0;
        bytes.assign(existing->begin(), existing->end());
    }
    // Only whole records count; a trailing partial record is overwritten and padded. For example,
    // a file of three records given record 5 writes record 4.
    const auto whole = static_cast<int32_t>(bytes.size() / kExplanationRecordSize);
    // A record beyond the file's end (a damaged list's number) is added at
    // the end rather than growing the file up to it.
    const int32_t number = record > 0 && record <= whole ? record : whole + 1;
    // Converted to CP1252, then padded with spaces or cut to exactly one record.
    std::string padded = text::toCp1252(explanation);
    padded.resize(kExplanationRecordSize, ' ');
    const std::size_t offset = static_cast<std::size_t>(number - 1) * kExplanationRecordSize;
    if (bytes.size() < offset + kExplanationRecordSize)
        bytes.resize(offset + kExplanationRecordSize, ' ');
    bytes.replace(offset, kExplanationRecordSize, padded);
    // The whole file is rewritten atomically.
    return platform::writeFileAtomic(path, bytes) ? number : 0;
}

// An editIndex above 0 replaces that entry and returns editIndex. Otherwise a new entry is
// appended and the new count returned. 0 means an out-of-range index or a failed explanation
// write.
int SaveBuiltScan(ScanList& list, const BuiltScan& scan, int editIndex, int32_t record, bool handBack,
                  const std::string& expFile)
{
    const bool editing = editIndex > 0;
    if (editing && editIndex > list.count())
        return 0;
    // An edit starts from the existing entry, so fields not set here keep their values; FamilyKey
    // and RefValue are reset to 0.
    ScanDefinition entry = editing ? list[editIndex] : ScanDefinition{};
    entry.FormulaString = FieldText(scan.Formula, kFormulaWidth);
    entry.FamilyName = FieldText(scan.Family, kFamilyWidth);
    entry.Selected = scan.Selected;
    entry.FamilyKey = 0;
    entry.Title = FieldText(scan.Title, kTitleWidth);
    entry.RefValue = 0;
    entry.Icon = scan.Icon;
    // With handBack the explanation file is not touched and the ID stays as it was.
    if (!handBack) {
        const int32_t written = WriteExplanationRecord(expFile, editing ? record : 0, scan.Explanation);
        if (written == 0) {
            errorMessage("There has been an error writing to the Explanation file.", "Filter Error");
            return 0;
        }
        // An edit keeps its ID unless its record had to move to the end.
        if (!editing || written != record)
            entry.ID = written;
    }
    if (editing) {
        list[editIndex] = entry;
        return editIndex;
    }
    list.Entries.push_back(entry);
    return list.count();
}

} // namespace Scan::Builder
