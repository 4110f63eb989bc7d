#pragma once
// The scan builder's vocabulary and line table, no window: the 55 criteria
// items and their tokens, the 14 comparisons, the time-point lists, which
// second references a first one offers, the English sentence and the
// formula text of one criterion line, the table of up to 63 lines with its
// New Line, Undo, Delete and Clear All, and the saving of a built scan into
// the scanner's list and the explanation file.

#include <scan/ScanList.h>

#include <indicatorsettings/IndicatorSetting.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Scan::Builder {

struct CriteriaItem {
    std::string Name;
    std::string Token; // ends in "("
};
inline constexpr int kCriteriaItems = 55;
// Items 1..55 as element 0..54; the moving averages carry the period of
// their stored settings (settings element 0 is record 1).
std::vector<CriteriaItem> MakeCriteriaItems(std::span<const IndicatorSetting> settings);

struct Comparison {
    std::string_view Caption;
    std::string_view Operator;
    std::string_view Words;
};
inline constexpr int kComparisons = 14;
std::span<const Comparison> comparisons();

// The second references a first item offers (item numbers, in order) and
// the position chosen by default.
std::vector<int> SecondReferenceItems(int firstItem, int& defaultPosition);

inline constexpr int kTimeEntries = 254;
// Entry k (from 0) of the time-point lists and of the period lists.
std::string TimePointText(int position);
std::string PeriodText(int position);

// The lower-case short name of an item for sentences ("ATR S" items as
// they are).
std::string ShortItemName(const std::string& item);

enum class SecondPart { None = -1, Reference = 0, Value = 1, PeriodOnly = 2 };

// The choices of one line as the window holds them.
struct LineChoice {
    std::string FirstName;  // the item's display text
    std::string FirstToken;
    int Time1 = 0;          // position in the time-point list
    int ComparisonIndex = 0;
    SecondPart Part = SecondPart::Reference;
    std::string SecondName;
    std::string SecondToken;
    int Time2 = 0;
    std::string Value = "0";
    int Span = 0;           // position in the span list (Been comparisons)
    int Periods = 0;        // position in the period-count list
    std::string Percentage = "0.00";
};

// The sentence of the line, without its final ".".
std::string LineSentence(const LineChoice& choice);
// The formula text of the line.
std::string LineFormula(const LineChoice& choice);

inline constexpr int kLineSlots = 64;
inline constexpr int kFormulaBuffer = 1500;

// The criterion lines of one scan being built: slots 1..64.
class CriterionLines {
public:
    CriterionLines();

    int LineCount = 1;
    bool LineOpen = true;
    bool LineEntered = false;
    int FormulaLength = 0;
    std::array<std::string, kLineSlots + 1> Formulas{};
    std::array<std::string, kLineSlots + 1> Sentences{};

    // Enter Formula with the window's choices; shows the builder's
    // messages. True when the line was entered.
    bool EnterLine(const LineChoice& choice);
    // Each false after its beep or message.
    bool StartNewLine();
    bool UndoNewLine();
    // Removes line n (from 1); the only line clears everything.
    void DeleteLine(int n);
    void ClearAll();
    // A New Line is pending: line LineCount was started and not entered.
    bool NewLinePending() const { return LineOpen && LineCount > 1; }

    // The formulas of lines 1..LineCount joined by " and ", up to the
    // first blank one; the sentences joined by CR LF "and" CR LF.
    std::string JoinedFormula() const;
    std::string ExplanationText() const;

    // Opens on a stored scan: its formula split at each "AND", its
    // explanation at each CR LF "and". False (nothing changed) when either
    // needs more lines than the builder holds.
    bool LoadForEdit(const std::string& formula, const std::string& explanation);

private:
    void recomputeLength();
};

// Writes a built scan into the list, as a new last entry (editIndex 0) or
// over entry editIndex, and its explanation into the explanation file
// (appended for a new scan, whose ID becomes the new record number; written
// over record `record` for an edit). With handBack the file is not touched.
// Returns the entry's index, or 0 after "There has been an error writing to
// the Explanation file." when the record could not be written.
struct BuiltScan {
    std::string Title;
    std::string Family;
    std::string Formula;
    std::string Explanation;
    bool Selected = true;
    int32_t Icon = 0;
};
int SaveBuiltScan(ScanList& list, const BuiltScan& scan, int editIndex, int32_t record, bool handBack,
                  const std::string& expFile);

// The title and family as saved: the title on one line and trimmed; the
// family trimmed, cut to 20, blanks as "_", "User" for "(User)".
std::string SavedTitle(const std::string& typed);
std::string SavedFamily(const std::string& typed, bool userChosen);

// Writes the explanation record: padded or cut to 2048 bytes, at record
// `record` (from 1), or appended when record is 0 or lies beyond the file's
// records. The record number
// written, 0 on failure. The file is replaced whole, never half-written.
int32_t WriteExplanationRecord(const std::string& path, int32_t record, const std::string& text);

} // namespace Scan::Builder
