#pragma once
// The alarm store: the user's alarms in tblAlarm of Common\TQAlarm.mdb, one
// row per alarm on one instrument, over the program's one shared alarm
// connection (DataBaseDef::OpenAlarmDatabase). No window: the alarm manager,
// the chart's alarm markers, the trade planner and the simulated chart all
// read and write alarms through these calls.
//
// Every call opens the shared connection when it is closed (a chart window
// closes it after adding alarms) and answers a failure when the database
// file is missing or the statement fails; the caller shows its own message.
// Codes and markets are always bound values, never part of the SQL text.
//
// The data file of an alarm is the instrument's end-of-day file in the data
// folder of the alarm's own market. Its header's AlarmFlag says whether the
// instrument has alarms; the calls that add and delete alarms keep it true.

#include <platform/db/database.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Alarms {

// tblAlarm.AlarmType.
enum class AlarmKind : int16_t {
    WatchOnly = 0, // an instrument watched without an alarm
    FixedRise = 1,
    FixedFall = 2,
    FloatingPercentStopLoss = 3,
    FloatingPercentBreakout = 4,
    FloatingPriceStopLoss = 5,
    FloatingPriceBreakout = 6,
    PERise = 7,
    PEFall = 8,
    DateReached = 9,
};
inline constexpr int kKindCount = 9;

// The caption of kind 1 to 9 in the alarm manager's kind list ("the price
// RISES to or above a FIXED value of"); empty for any other kind.
std::string KindCaption(int kind);
// The unit text the editing panel shows beside the figure ("Dollars.",
// "% is triggered.", "Dollars is triggered.", "Points."); empty for the date
// and any other kind.
std::string KindUnitText(int kind);
// The SMS alert entry of an alarm (AListString): for kinds 1 to 6 the kind's
// list code ("1", "0", "4", "5", "6", "7"), "|", the symbol, "|" and the
// figure as a general number ("1|ABC|2.5"); empty for every other kind.
std::string BulletinListEntry(int kind, const std::string& symbol, double figure);

// One row of tblAlarm. A Null field reads as 0 (or empty).
struct AlarmRecord {
    int64_t Id = 0; // 0 for a row not yet stored
    std::string Symbol;
    std::string Market;
    std::string CompanyName;
    int32_t Date = 0; // the day the alarm was set
    double RefPrice = 0;
    double LastPrice = 0; // the latest close found by the last evaluation
    int16_t AlarmType = 0;
    double AlarmValue1 = 0;     // the figure the kind tests
    double AlarmResult1 = 0;    // the current alarm value (level, copy, day)
    double AlarmCondition1 = 0; // the EPS of the price-earnings kinds
    int16_t AlarmStatus = 0;    // 1 met at the last evaluation
    int16_t Bulletin = 0;       // 1 leaves the row out of the SMS bulletin
    int16_t Alerts = 0;         // 1 leaves the row out of the SMS alerts
    std::string AListString;

    AlarmKind kind() const { return static_cast<AlarmKind>(AlarmType); }
    bool operator==(const AlarmRecord&) const = default;
};

// The orders the alarm list offers.
enum class AlarmOrder { Symbol, CompanyName, Date, RefPrice, LastPrice, AlarmStatus };

template <class T>
using Result = platform::db::Result<T>;
using platform::db::Status;

// The shared connection: opens it when closed (false when the file is
// missing or cannot be opened), and closes it.
bool OpenStore();
void CloseStore();

// Every alarm in the order asked, rows of equal keys by Id.
Result<std::vector<AlarmRecord>> ListAlarms(AlarmOrder order = AlarmOrder::Symbol, bool ascending = true);
// The same into a list the caller keeps (emptied first), with only the
// fields the evaluation reads and writes (Id, Symbol, Market, LastPrice,
// AlarmType, AlarmValue1, AlarmResult1, AlarmCondition1, AlarmStatus); the
// others are left empty.
Status ListAlarmsForEvaluation(AlarmOrder order, bool ascending, std::vector<AlarmRecord>& into);
// The alarm of that Id; nullopt when it no longer exists.
Result<std::optional<AlarmRecord>> LoadAlarm(int64_t id);
// The alarms of one instrument (code and market), in the order they were
// added.
Result<std::vector<AlarmRecord>> AlarmsOf(const std::string& symbol, const std::string& market);

// Adds the record as a new row with every field it holds and answers its
// Id. Listeners of AlarmsAdded hear of it.
Result<int64_t> AddAlarm(const AlarmRecord& record);
// Rewrites an existing row from the editing panel: the instrument, dates,
// prices, kind, figure, current value and AListString; AlarmCondition1 only
// for the price-earnings kinds; AlarmStatus, Bulletin and Alerts stay as
// they are. False (nothing written) when the row no longer exists.
Result<bool> UpdateAlarm(const AlarmRecord& record);
// Writes the evaluation's outcome of one row: LastPrice, Market,
// AlarmStatus, AlarmResult1 and AlarmCondition1.
Status WriteEvaluation(const AlarmRecord& record);
// Moves one alarm's current value (a floating level the chart followed).
Status SetAlarmResult(int64_t id, double value);
// Stores the SMS flag of a row: which 0 Bulletin, 1 Alerts; value 0 or 1.
// A row that no longer exists is left alone.
Status SetSmsFlag(int which, int64_t id, int16_t value);

// Deletes one alarm; when no alarm of its code and market remains, clears
// the AlarmFlag of its data file. Answers whether a row was deleted.
Result<bool> DeleteAlarm(int64_t id);
// Deletes every alarm, in one transaction, and clears the AlarmFlag of every
// instrument's data file that had one. The number of rows deleted.
Result<int64_t> DeleteAllAlarms();

// Why an alarm for the instrument of file was not added: its data file
// could not take the alarm flag. With the error of a refused write
// ("Error adding F to the watch list: the file is read-only."), else
// "Error adding F to the watch list."; titled kPriceErrorTitle.
inline constexpr const char* kPriceErrorTitle = "Price Error in File";
std::string WatchListAddError(const std::string& file, int writeError);

// The data file of an instrument: its market's data folder, the code's file
// name and ".EOD"; empty for a code that cannot name a file.
std::string AlarmDataFile(const std::string& symbol, const std::string& market);
// The same in a data folder already looked up (with its trailing separator).
std::string AlarmDataFileIn(const std::string& folder, const std::string& symbol);
// The market the evaluation files an alarm under: the stored market trimmed
// in capitals, "US" for the codes of the US markets ("_NQ", "_NY").
std::string EvaluationMarket(const std::string& symbol, const std::string& market);

// Called after every AddAlarm (the alarm manager refreshes its list when it
// is next activated). One listener; an empty function removes it.
void SetAlarmsAddedListener(std::function<void()> listener);

} // namespace Alarms
