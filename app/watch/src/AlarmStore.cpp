#include <watch/AlarmStore.h>

#include <common/DataBaseDef.h>
#include <common/DataFiles.h>
#include <common/DataFolders.h>

#include <platform/numeric.h>
#include <platform/text.h>

#include <array>
#include <set>
#include <utility>

namespace Alarms {

namespace {

namespace db = platform::db;
using db::Value;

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

const KindText* kindText(int kind)
{
    return kind >= 1 && kind <= kKindCount ? &kKinds[static_cast<std::size_t>(kind - 1)] : nullptr;
}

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

AlarmRecord readRecord(const db::Recordset& rows)
{
    AlarmRecord r;
    r.Id = rows.field("Id").toInt();
    r.Symbol = rows.field("Symbol").toText();
    r.Market = rows.field("Market").toText();
    r.CompanyName = rows.field("CompanyName").toText();
    r.Date = static_cast<int32_t>(rows.field("Date").toInt());
    r.RefPrice = rows.field("RefPrice").toDouble();
    r.LastPrice = rows.field("LastPrice").toDouble();
    r.AlarmType = smallInt(rows.field("AlarmType"));
    r.AlarmValue1 = rows.field("AlarmValue1").toDouble();
    r.AlarmResult1 = rows.field("AlarmResult1").toDouble();
    r.AlarmCondition1 = rows.field("AlarmCondition1").toDouble();
    r.AlarmStatus = smallInt(rows.field("AlarmStatus"));
    r.Bulletin = smallInt(rows.field("Bulletin"));
    r.Alerts = smallInt(rows.field("Alerts"));
    r.AListString = rows.field("AListString").toText();
    return r;
}

Result<std::vector<AlarmRecord>> readAll(std::string_view sql, const db::Params& params)
{
    if (!OpenStore())
        return notOpen();
    auto rows = store().openRecordset(sql, params);
    if (!rows)
        return rows.status();
    std::vector<AlarmRecord> records;
    records.reserve(static_cast<std::size_t>(rows->recordCount()));
    for (; !rows->eof(); rows->moveNext())
        records.push_back(readRecord(*rows));
    return records;
}

Result<int64_t> run(std::string_view sql, const db::Params& params)
{
    if (!OpenStore())
        return notOpen();
    return store().execute(sql, params);
}

// Clears the flag of the instrument's data file when it has no alarm left.
Status clearFlagWhenNoneLeft(const std::string& symbol, const std::string& market)
{
    auto left = store().openRecordset("Select Id From tblAlarm Where Symbol = ? And Market = ?", {symbol, market});
    if (!left)
        return left.status();
    if (left->recordCount() == 0) {
        const std::string file = AlarmDataFile(symbol, market);
        if (!file.empty())
            DataFileRoutines::SetDataFileAlarmFlag(file, 0);
    }
    return Status::success();
}

} // namespace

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
    shared.AlarmDatabase.close();
    shared.AlarmDatabaseOpen = false;
}

Result<std::vector<AlarmRecord>> ListAlarms(AlarmOrder order, bool ascending)
{
    // The column comes from this table alone, never from a caller's text.
    static const std::pair<AlarmOrder, const char*> kColumns[] = {
        {AlarmOrder::Symbol, "Symbol"},       {AlarmOrder::CompanyName, "CompanyName"},
        {AlarmOrder::Date, "Date"},           {AlarmOrder::RefPrice, "RefPrice"},
        {AlarmOrder::LastPrice, "LastPrice"}, {AlarmOrder::AlarmStatus, "AlarmStatus"},
    };
    const char* column = "Symbol";
    for (const auto& [key, name] : kColumns)
        if (key == order)
            column = name;
    const std::string sql = std::string("Select * From tblAlarm Order By ") + column + (ascending ? " Asc" : " Desc") +
        ", Id Asc";
    return readAll(sql, {});
}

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
    for (const auto& [name, value] : fields)
        if (status)
            status = rows->setField(name, value);
    if (status)
        status = rows->update();
    if (!status) {
        rows->cancelUpdate();
        return status;
    }
    rows->moveToLastModified();
    const int64_t id = rows->field("Id").toInt();
    if (addedListener())
        addedListener()();
    return id;
}

Result<bool> UpdateAlarm(const AlarmRecord& r)
{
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
    return *changed > 0;
}

Status WriteEvaluation(const AlarmRecord& r)
{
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
    auto rows = readAll("Select Symbol, Market From tblAlarm", {});
    if (!rows)
        return rows.status();
    std::set<std::pair<std::string, std::string>> instruments;
    for (const auto& row : *rows)
        instruments.insert({platform::text::upper(row.Symbol), platform::text::upper(row.Market)});
    int64_t deleted = 0;
    {
        db::Transaction transaction(store());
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

std::string AlarmDataFile(const std::string& symbol, const std::string& market)
{
    std::string stem = symbol;
    std::string extension = "EOD";
    const std::string name = DataFileRoutines::MakeDataFileName(stem, extension);
    if (name.empty() || stem.empty())
        return {};
    return DataFileRoutines::GetDataFolderPath(market) + name;
}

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
