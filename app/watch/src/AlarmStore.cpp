/*
 * Keeps alarms in the tblAlarm table of the shared alarm database and supplies the texts of the
 * alarm kinds. Every read goes through readInto, which opens the store, maps column names to
 * record fields once per query and fills records row by row. Writes go through run or a record
 * set, each opening the store first. Deletions keep the alarm flag of an instrument's data file in
 * step, clearing it once that instrument has no alarm left. A single process-wide listener is
 * called after each successful AddAlarm.
 */
#include <watch/AlarmStore.h>

#include <common/DataBaseDef.h>
#include <common/DataFiles.h>
#include <common/DataFolders.h>

#include <platform/files.h>
#include <platform/numeric.h>
#include <platform/text.h>

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <utility>

namespace Alarms {

namespace {

namespace db = platform::db;
using db::Value;

// A null listCode marks a kind that has no bulletin entry.
struct KindText {
    const char* caption;
    const char* unit;
    const char* listCode;
};
// Kinds 1 to 9 in code order.
constexpr std::array<KindText, kKindCount> kKinds{{
    {"the price RISES to or above a FIXED value of", "Dollars.", "1"},
    {"the price FALLS to or below a FIXED value of", "Dollars.", "0"},
    {"a FLOATING percentage STOPLOSS of", "% is triggered.", "4"},
    {"a FLOATING percentage BREAKOUT of", "% is triggered.", "5"},
    {"a FLOATING fixed price STOPLOSS of", "Dollars is triggered.", "6"},
    {"a FLOATING fixed price BREAKOUT of", "Dollars is triggered.", "7"},
    {"PE ratio RISES to or above", "Points.", nullptr},
    {"PE ratio FALLS to or below", "Points.", nullptr},
    {"this DATE is reached", "", nullptr},
}};

// Kinds outside 1 to kKindCount give null, which the public text functions turn into an empty
// string.
const KindText* kindText(int kind)
{
    return kind >= 1 && kind <= kKindCount ? &kKinds[static_cast<std::size_t>(kind - 1)] : nullptr;
}

// The listener is a function-local static, so there is one for the process. It is empty until
// SetAlarmsAddedListener sets it, and each later set replaces it.
std::function<void()>& addedListener()
{
    static std::function<void()> listener;
    return listener;
}

db::Database& store()
{
    return DataBaseDef::sharedDatabases().AlarmDatabase;
}

Status notOpen()
{
    return Status::failure("The alarm database can not be opened.");
}

int16_t smallInt(const Value& value)
{
    return static_cast<int16_t>(value.toInt());
}

// The fields of a row, in the order readRecord takes them.
constexpr std::array<const char*, 15> kFields{"Id",          "Symbol",       "Market",          "CompanyName",
                                              "Date",        "RefPrice",     "LastPrice",       "AlarmType",
                                              "AlarmValue1", "AlarmResult1", "AlarmCondition1", "AlarmStatus",
                                              "Bulletin",    "Alerts",       "AListString"};
using FieldColumns = std::array<std::optional<std::size_t>, kFields.size()>;

// Field positions follow kFields. A column missing from the query reads from one shared null
// Value. That is how the narrower evaluation query fills only the fields it selects.
void readRecord(const db::RowView& row, const FieldColumns& columns, AlarmRecord& r)
{
    static const Value null;
    auto at = [&](std::size_t field) -> const Value& {
        return columns[field] ? row.field(*columns[field]) : null;
    };
    r.Id = at(0).toInt();
    r.Symbol = at(1).toText();
    r.Market = at(2).toText();
    r.CompanyName = at(3).toText();
    r.Date = static_cast<int32_t>(at(4).toInt());
    r.RefPrice = at(5).toDouble();
    r.LastPrice = at(6).toDouble();
    r.AlarmType = smallInt(at(7));
    r.AlarmValue1 = at(8).toDouble();
    r.AlarmResult1 = at(9).toDouble();
    r.AlarmCondition1 = at(10).toDouble();
    r.AlarmStatus = smallInt(at(11));
    r.Bulletin = smallInt(at(12));
    r.Alerts = smallInt(at(13));
    r.AListString = at(14).toText();
}

// Reads the rows one by one into records (emptied first): a watch list of
// thousands is neither held twice nor moved as it grows.
Status readInto(std::string_view sql, const db::Params& params, std::vector<AlarmRecord>& records,
                std::size_t expected = 0)
{
    // The records are cleared before the store is opened, so a failed open leaves the caller an
    // empty vector.
    records.clear();
    if (!OpenStore())
        return notOpen();
    // An expected count of 0 reserves nothing. Otherwise the reserve spares the vector its moves
    // as it grows.
    records.reserve(expected);
    FieldColumns columns;
    bool mapped = false;
    return store().forEachRow(sql, params, [&](const db::RowView& row) {
        // Names are looked up on the first row only, so the lookup runs once per query. A name
        // missing from the result maps to nullopt and reads as null.
        if (!mapped) {
            for (std::size_t field = 0; field < kFields.size(); ++field)
                columns[field] = row.index(kFields[field]);
            mapped = true;
        }
        readRecord(row, columns, records.emplace_back());
        // Returning true keeps the rows coming. Callers that need one row return false instead.
        return true;
    });
}

Result<std::vector<AlarmRecord>> readAll(std::string_view sql, const db::Params& params, std::size_t expected = 0)
{
    std::vector<AlarmRecord> records;
    if (Status status = readInto(sql, params, records, expected); !status)
        return status;
    return records;
}

// The returned count is what UpdateAlarm reads as the number of changed rows.
Result<int64_t> run(std::string_view sql, const db::Params& params)
{
    if (!OpenStore())
        return notOpen();
    return store().execute(sql, params);
}

// Clears the flag of the instrument's data file when it has no alarm left.
Status clearFlagWhenNoneLeft(const std::string& symbol, const std::string& market)
{
    bool any = false;
    // The callback stops at the first row, so at most one row is read just to learn whether any
    // remain.
    Status status = store().forEachRow("Select Id From tblAlarm Where Symbol = ? And Market = ?", {symbol, market},
                                       [&any](const db::RowView&) {
                                           any = true;
                                           return false;
                                       });
    if (!status)
        return status;
    if (!any) {
        const std::string file = AlarmDataFile(symbol, market);
        // An empty data file name means no file to flag, and nothing is changed.
        if (!file.empty())
            DataFileRoutines::SetDataFileAlarmFlag(file, 0);
    }
    return Status::success();
}

} // namespace

// KindCaption(3) gives "a FLOATING percentage STOPLOSS of". KindCaption(0) gives "".
std::string KindCaption(int kind)
{
    const KindText* text = kindText(kind);
    return text ? text->caption : "";
}

std::string KindUnitText(int kind)
{
    const KindText* text = kindText(kind);
    return text ? text->unit : "";
}

// Kind 1 with "BHP" gives "1|BHP|" followed by the general-number text of the figure. Kind 2 uses
// code "0". The PE, date and out-of-range kinds give an empty string.
std::string BulletinListEntry(int kind, const std::string& symbol, double figure)
{
    const KindText* text = kindText(kind);
    if (!text || !text->listCode)
        return {};
    return std::string(text->listCode) + "|" + symbol + "|" + platform::generalNumber(figure);
}

bool OpenStore()
{
    return DataBaseDef::OpenAlarmDatabase();
}

void CloseStore()
{
    auto& shared = DataBaseDef::sharedDatabases();
    // Clearing the shared flag as well as closing keeps the shared state from reporting the
    // database open.
    shared.AlarmDatabase.close();
    shared.AlarmDatabaseOpen = false;
}

namespace {

// The order by clause of an order; the column comes from this table alone,
// never from a caller's text.
std::string orderClause(AlarmOrder order, bool ascending)
{
    static const std::pair<AlarmOrder, const char*> kColumns[] = {
        {AlarmOrder::Symbol, "Symbol"},       {AlarmOrder::CompanyName, "CompanyName"},
        {AlarmOrder::Date, "Date"},           {AlarmOrder::RefPrice, "RefPrice"},
        {AlarmOrder::LastPrice, "LastPrice"}, {AlarmOrder::AlarmStatus, "AlarmStatus"},
    };
    const char* column = "Symbol";
    for (const auto& [key, name] : kColumns)
        if (key == order)
            column = name;
    return std::string(" Order By ") + column + (ascending ? " Asc" : " Desc") + ", Id Asc";
}

// The number of alarms, 0 when it cannot be counted.
std::size_t alarmCount()
{
    // A store that cannot be opened or queried leaves the count at 0, and a negative count is
    // clamped to 0. The count is only a reserve hint, so being wrong costs no rows.
    std::size_t count = 0;
    if (OpenStore())
        store().forEachRow("Select Count(*) From tblAlarm", {}, [&count](const db::RowView& row) {
            count = static_cast<std::size_t>(std::max<int64_t>(0, row.field(std::size_t{0}).toInt()));
            return false;
        });
    return count;
}

} // namespace

Result<std::vector<AlarmRecord>> ListAlarms(AlarmOrder order, bool ascending)
{
    return readAll("Select * From tblAlarm" + orderClause(order, ascending), {}, alarmCount());
}

Status ListAlarmsForEvaluation(AlarmOrder order, bool ascending, std::vector<AlarmRecord>& into)
{
    // Only the columns evaluation uses are selected; the others read as null. A vector that
    // already has capacity skips the count query, and clear keeps that capacity for reuse between
    // evaluations.
    return readInto("Select Id, Symbol, Market, LastPrice, AlarmType, AlarmValue1, AlarmResult1, AlarmCondition1, "
                    "AlarmStatus From tblAlarm" +
                        orderClause(order, ascending),
                    {}, into, into.capacity() > 0 ? 0 : alarmCount());
}

// There are three outcomes: a failed status, an empty optional when no row has the Id, or the
// first matching row.
Result<std::optional<AlarmRecord>> LoadAlarm(int64_t id)
{
    auto rows = readAll("Select * From tblAlarm Where Id = ?", {Value(static_cast<long long>(id))});
    if (!rows)
        return rows.status();
    if (rows->empty())
        return std::optional<AlarmRecord>();
    return std::optional<AlarmRecord>(rows->front());
}

Result<std::vector<AlarmRecord>> AlarmsOf(const std::string& symbol, const std::string& market)
{
    return readAll("Select * From tblAlarm Where Symbol = ? And Market = ? Order By Id", {symbol, market});
}

Result<int64_t> AddAlarm(const AlarmRecord& r)
{
    if (!OpenStore())
        return notOpen();
    // An empty record set of the table takes the new row.
    auto rows = store().openRecordset("Select * From tblAlarm Where Id = ?", {Value(-1)});
    if (!rows)
        return rows.status();
    // Id is not set here. The row gets its Id from the database, and it is read back after the
    // update.
    const std::pair<const char*, Value> fields[] = {
        {"Symbol", r.Symbol},
        {"Market", r.Market},
        {"CompanyName", r.CompanyName},
        {"Date", Value(r.Date)},
        {"RefPrice", r.RefPrice},
        {"LastPrice", r.LastPrice},
        {"AlarmType", Value(r.AlarmType)},
        {"AlarmValue1", r.AlarmValue1},
        {"AlarmResult1", r.AlarmResult1},
        {"AlarmCondition1", r.AlarmCondition1},
        {"AlarmStatus", Value(r.AlarmStatus)},
        {"Bulletin", Value(r.Bulletin)},
        {"Alerts", Value(r.Alerts)},
        {"AListString", r.AListString},
    };
    Status status = rows->addNew();
    // Field writes stop at the first failure, and any failure cancels the pending row so nothing
    // half-written is kept.
    for (const auto& [name, value] : fields)
        if (status)
            status = rows->setField(name, value);
    if (status)
        status = rows->update();
    if (!status) {
        rows->cancelUpdate();
        return status;
    }
    // Moving to the last modified row is what makes the new Id readable.
    rows->moveToLastModified();
    const int64_t id = rows->field("Id").toInt();
    // The listener runs only after a successful add, and only when one is set.
    if (addedListener())
        addedListener()();
    return id;
}

Result<bool> UpdateAlarm(const AlarmRecord& r)
{
    // AlarmCondition1 is written only for PE kinds; other kinds keep their stored value. Status,
    // Bulletin and Alerts are never touched here. The parameters must follow the placeholder
    // order, AlarmType before LastPrice included.
    const bool priceEarnings = r.kind() == AlarmKind::PERise || r.kind() == AlarmKind::PEFall;
    std::string sql = "Update tblAlarm Set Symbol = ?, Market = ?, CompanyName = ?, Date = ?, RefPrice = ?, "
                      "AlarmType = ?, LastPrice = ?, AlarmValue1 = ?, AlarmResult1 = ?, AListString = ?";
    db::Params params{r.Symbol,        r.Market,      r.CompanyName,  Value(r.Date),
                      r.RefPrice,      Value(r.AlarmType), r.LastPrice, r.AlarmValue1,
                      r.AlarmResult1,  r.AListString};
    if (priceEarnings) {
        sql += ", AlarmCondition1 = ?";
        params.push_back(r.AlarmCondition1);
    }
    sql += " Where Id = ?";
    params.push_back(Value(static_cast<long long>(r.Id)));
    auto changed = run(sql, params);
    if (!changed)
        return changed.status();
    // False means no row had this Id.
    return *changed > 0;
}

Status WriteEvaluation(const AlarmRecord& r)
{
    // The changed-row count is not checked, so an Id with no row still reports success.
    auto changed = run("Update tblAlarm Set LastPrice = ?, Market = ?, AlarmStatus = ?, AlarmResult1 = ?, "
                       "AlarmCondition1 = ? Where Id = ?",
                       {r.LastPrice, r.Market, Value(r.AlarmStatus), r.AlarmResult1, r.AlarmCondition1,
                        Value(static_cast<long long>(r.Id))});
    return changed ? Status::success() : changed.status();
}

Status SetAlarmResult(int64_t id, double value)
{
    auto changed = run("Update tblAlarm Set AlarmResult1 = ? Where Id = ?", {value, Value(static_cast<long long>(id))});
    return changed ? Status::success() : changed.status();
}

Status SetSmsFlag(int which, int64_t id, int16_t value)
{
    // Which 0 sets Bulletin and 1 sets Alerts. Any other value changes nothing and reports
    // success.
    const char* sql = which == 0 ? "Update tblAlarm Set Bulletin = ? Where Id = ?"
        : which == 1             ? "Update tblAlarm Set Alerts = ? Where Id = ?"
                                 : nullptr;
    if (!sql)
        return Status::success();
    auto changed = run(sql, {Value(value), Value(static_cast<long long>(id))});
    return changed ? Status::success() : changed.status();
}

Result<bool> DeleteAlarm(int64_t id)
{
    // The alarm is loaded first because its symbol and market are needed once the row is gone.
    auto found = LoadAlarm(id);
    if (!found)
        return found.status();
    if (!*found)
        return false;
    auto deleted = run("Delete From tblAlarm Where Id = ?", {Value(static_cast<long long>(id))});
    if (!deleted)
        return deleted.status();
    if (Status status = clearFlagWhenNoneLeft((*found)->Symbol, (*found)->Market); !status)
        return status;
    return true;
}

Result<int64_t> DeleteAllAlarms()
{
    // Instruments are collected before the delete, while their rows still exist. They are
    // upper-cased so case variants clear one flag.
    auto rows = readAll("Select Symbol, Market From tblAlarm", {});
    if (!rows)
        return rows.status();
    std::set<std::pair<std::string, std::string>> instruments;
    for (const auto& row : *rows)
        instruments.insert({platform::text::upper(row.Symbol), platform::text::upper(row.Market)});
    int64_t deleted = 0;
    {
        db::Transaction transaction(store());
        // The delete runs inside the transaction, and flags are cleared only once the commit
        // succeeds.
        auto removed = store().execute("Delete From tblAlarm");
        if (!removed)
            return removed.status();
        if (Status status = transaction.commit(); !status)
            return status;
        deleted = *removed;
    }
    for (const auto& [symbol, market] : instruments) {
        const std::string file = AlarmDataFile(symbol, market);
        if (!file.empty())
            DataFileRoutines::SetDataFileAlarmFlag(file, 0);
    }
    return deleted;
}

std::string WatchListAddError(const std::string& file, int writeError)
{
    // A write error of 0 gives the message without detail.
    if (writeError == 0)
        return "Error adding " + file + " to the watch list.";
    return "Error adding " + file + " to the watch list: " + platform::writeErrorText(file, writeError) + ".";
}

std::string AlarmDataFile(const std::string& symbol, const std::string& market)
{
    return AlarmDataFileIn(DataFileRoutines::GetDataFolderPath(market), symbol);
}

// The folder is joined without a separator, so it must end with its own. An empty name or stem
// from MakeDataFileName gives an empty path, which callers treat as no file.
std::string AlarmDataFileIn(const std::string& folder, const std::string& symbol)
{
    std::string stem = symbol;
    std::string extension = "EOD";
    const std::string name = DataFileRoutines::MakeDataFileName(stem, extension);
    if (name.empty() || stem.empty())
        return {};
    return folder + name;
}

// The symbol test ignores case. "aapl_nq" gives "US" whatever the market, and "BHP" with " asx "
// gives "ASX".
std::string EvaluationMarket(const std::string& symbol, const std::string& market)
{
    const std::string code = platform::text::upper(symbol);
    if (code.find("_NQ") != std::string::npos || code.find("_NY") != std::string::npos)
        return "US";
    return platform::text::upper(platform::text::trim(market));
}

void SetAlarmsAddedListener(std::function<void()> listener)
{
    addedListener() = std::move(listener);
}

} // namespace Alarms
