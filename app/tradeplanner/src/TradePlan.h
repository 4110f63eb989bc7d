#pragma once
// The trade plan: one fixed record of 32 texts of 32 characters as the
// planner shows them, its planner and workbook files, and the planner's
// calculation of a plan's figures from its inputs.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace TradePlans {

inline constexpr std::size_t kFieldLength = 32;
inline constexpr std::size_t kFieldCount = 32;
inline constexpr std::size_t kRecordLength = kFieldLength * kFieldCount; // 1024
inline constexpr std::size_t kNotesLength = 1024;
inline constexpr std::size_t kWorkbookLength = kRecordLength + kNotesLength;

// Field numbers 1 to 24 (25 to 32 are never assigned).
enum Field : int {
    TradeType = 1,
    Symbol,
    OptionInfo,
    LastPrice,
    EntryPrice,
    TargetPrice,
    StopLossPrice,
    RiskRewardRatio,
    Units,
    UnitsPerContract,
    Fees,
    MarginPercent,
    TotalOutlay,
    BreakEvenPrice,
    AnnualInterestRate,
    AccumDailyInterest,
    TotalInterestPaid,
    TotalDailyInterest,
    DurationDays,
    ExpectedProfit,
    ReturnOnOutlay,
    AnnualisedReturn,
    PotentialLoss,
    PlanDate,
};

// The byte offset of field n (1 to 32) in a plan file.
constexpr std::size_t FieldOffset(int field) { return static_cast<std::size_t>(field - 1) * kFieldLength; }

// The record as its bytes (Windows-1252). A new record holds the character
// with code 0 in every position.
class TradePlan {
public:
    TradePlan() { m_bytes.fill('\0'); }

    // Left-aligns the text in the field, blank-filled or cut after 32
    // characters.
    void set(int field, std::string_view utf8);
    // The field as stored (untrimmed, UTF-8), and trimmed as readers show it.
    std::string raw(int field) const;
    std::string text(int field) const;
    // The leading number of the field (0 for none).
    double number(int field) const;
    void clear() { m_bytes.fill('\0'); }

    const std::array<char, kRecordLength>& bytes() const { return m_bytes; }
    static TradePlan fromBytes(std::string_view bytes); // the first 1024 bytes, zeros beyond the data
    bool operator==(const TradePlan&) const = default;

private:
    std::array<char, kRecordLength> m_bytes{};
};

// The plan's date: the stored field when it reads as a day of the
// platform's calendar other than 0; nothing when it is blank, 0 or no day at
// all (a damaged file), which the planner and its report show as today.
std::optional<int32_t> PlanDay(const TradePlan& plan);

// The planner file of a code in a data folder: MakeDataFileName of its first
// three characters with "TPL"; empty when the code gives no file name.
std::string PlannerFilePath(const std::string& dataFolder, const std::string& code);
// Reads the record from the first 1024 bytes of a plan file of either form;
// nullopt when the file is missing or shorter.
std::optional<TradePlan> ReadPlanFile(const std::string& path);
// Writes the record over the first 1024 bytes of the file, keeping anything
// behind it, by replacing the whole file. False when it could not be written.
bool WritePlanFile(const std::string& path, const TradePlan& plan);

// A workbook file: the record, then the notes as exactly 1024 characters.
struct WorkbookPlan {
    TradePlan Plan;
    std::string Notes; // trimmed of trailing blanks
};
std::optional<WorkbookPlan> ReadWorkbookFile(const std::string& path);
bool WriteWorkbookFile(const std::string& path, const WorkbookPlan& plan);
std::string EncodeWorkbook(const WorkbookPlan& plan);

// ---- The calculation --------------------------------------------------------

// Trade kinds, the index of the planner's kind buttons.
enum Kind : int { SharesLong = 0, SharesShort, OptionCall, OptionPut, CfdLong, CfdShort };
// Short for the stop-loss calculator and for the alarms alike. A bought put
// is planned in its premium, which the plan wants to rise like a call's: a
// long trade, its stop below the entry.
bool IsShortTrade(int kind);

// The texts of the planner's boxes the calculation reads.
struct PlanInputs {
    int Kind = SharesLong;
    std::string Entry, Target, Stop;             // txtPrice(0..2)
    std::string Units, UnitsPerContract, Fees;   // txtTrade(0..2)
    std::string Margin, InterestRate, Duration;  // txtTrade(3), (5), (6)
};

// What the calculation shows, as the labels show it.
struct PlanResults {
    std::string Outlay;            // txtTrade(4)
    std::string BreakEven;         // labBreakEven
    std::string BreakEvenCaption;  // Label5(8); empty: unchanged
    std::string RiskReward;        // labRRR
    std::string DailyInterestPerUnit, TotalDailyInterest, TotalInterest;
    std::string Profit, Loss, ReturnOnOutlay, Annualised;
    std::string Duration;          // txtTrade(6) as the calculation leaves it
};

// A failed calculation: the message's title and text.
struct PlanError {
    std::string Title;
    std::string Text;
};

struct PlanOutcome {
    std::optional<PlanResults> Results;
    std::optional<PlanError> Error;
    // The ratio is shown before a later check can fail.
    std::string RiskReward;
};
PlanOutcome CalculatePlan(const PlanInputs& inputs);

} // namespace TradePlans
