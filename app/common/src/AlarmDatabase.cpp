/*
 * Converts an older watch-list database into rows of the current alarm table, and prepares the
 * alarm row of one marker symbol for the sim chart. ConvertOldAlarmDatabase asks the user, opens
 * the old Alarm.mdb and the shared alarm database, makes sure the target table has RefPrice, then
 * passes each old row to ConvertOldRow inside one transaction. ConvertOldRow turns a row into new
 * rows, each written by AddConvertedAlarm, which fills the shared columns through
 * FillConvertedAlarmRow and then the alarm's own. After a committed conversion the shared alarm
 * database is closed and marked not open.
 */
#include "DataBaseDefInternal.h"

#include <common/ProgramState.h>

#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/text.h>

namespace DataBaseDef {

using platform::db::Database;
using platform::db::Recordset;
using platform::db::Status;
using platform::db::Transaction;
using platform::db::Value;
using namespace Internal;

namespace {

// Adds one converted alarm: the shared columns, then the alarm's own.
Status AddConvertedAlarm(Recordset& target, const std::string& symbol, const Recordset& old, int16_t type,
                         const Value& value, const Value& result)
{
    // addNew must come first so the setField calls below write into a new row; the first failing
    // step skips the rest, and update runs only if every step succeeded.
    Status status = target.addNew();
    if (status)
        status = FillConvertedAlarmRow(target, symbol, old.field("Market").toText(),
                                       old.field("CompanyName").toText(), programState().TodaySerial,
                                       static_cast<float>(old.field("LastPrice").toDouble()),
                                       static_cast<float>(old.field("RefPrice").toDouble()));
    if (status && type != 0) {
        const std::pair<const char*, Value> fields[] = {
            {"AlarmType", Value(type)}, {"AlarmValue1", value}, {"AlarmResult1", result}};
        for (const auto& [name, fieldValue] : fields)
            if (status)
                status = target.setField(name, fieldValue);
    }
    if (status && type == 9)
        status = target.setField("AlarmDate", 0);
    return status ? target.update() : status;
}

// Every alarm an old watch-list row holds, in the order of its columns; a
// row holding none stays watched with the shared columns only.
Status ConvertOldRow(Recordset& target, const Recordset& old)
{
    // The symbol is trimmed and upper-cased before the marker check, so both the match and the
    // stored symbol ignore case and surrounding spaces.
    std::string symbol = platform::text::upper(platform::text::trim(old.field("Symbol").toText()));
    // Rows whose symbol contains this text are dropped without error and add nothing.
    if (symbol.find("DEDURU") != std::string::npos)
        return Status::success();
    // Only values above zero count, so a zero or negative column gives no alarm.
    auto positive = [&old](const char* name) { return old.field(name).toDouble() > 0; };
    int32_t today = programState().TodaySerial;
    Value floatType = old.field("FloatType");
    struct Alarm {
        bool applies;
        int16_t type;
        Value value;
        Value result;
    };
    // Each applying entry becomes one row, in this order. The date alarm's value is Date minus
    // DaysToDate, e.g. 45000 and 10 give 44990, with today's serial as its result. FloatType 0
    // gives type 4 and FloatType 1 gives type 3; any other or null FloatType gives no float alarm.
    const Alarm alarms[] = {
        {positive("DaysToDate"), 9, Value(old.field("Date").toDouble() - old.field("DaysToDate").toDouble()),
         Value(today)},
        {positive("FixedOverPrice"), 1, old.field("FixedOverPrice"), old.field("FixedOverPrice")},
        {positive("FixedUnderPrice"), 2, old.field("FixedUnderPrice"), old.field("FixedUnderPrice")},
        {positive("FloatPercentage") && !floatType.isNull() && floatType.toDouble() == 0, 4,
         old.field("FloatPercentage"), old.field("FloatPrice")},
        {positive("FloatPercentage") && !floatType.isNull() && floatType.toDouble() == 1, 3,
         old.field("FloatPercentage"), old.field("FloatPrice")},
        {positive("PEOverRatio"), 7, old.field("PEOverRatio"), old.field("PEOverRatio")},
        {positive("PEUnderRatio"), 8, old.field("PEUnderRatio"), old.field("PEUnderRatio")},
    };
    bool any = false;
    for (const auto& alarm : alarms) {
        if (!alarm.applies)
            continue;
        any = true;
        // The first failing write ends this row's conversion, and its status reaches the caller,
        // which then stops with the conversion error.
        if (Status status = AddConvertedAlarm(target, symbol, old, alarm.type, alarm.value, alarm.result); !status)
            return status;
    }
    return any ? Status::success() : AddConvertedAlarm(target, symbol, old, 0, Value(), Value());
}

// The current table gains RefPrice when an older copy lacks it.
Status EnsureRefPriceColumn(Database& alarms)
{
    auto columns = alarms.columns("tblAlarm");
    if (!columns)
        return columns.status();
    // Names are compared upper-cased, so RefPrice in any case counts as present; otherwise the
    // column is added as the alarm schema defines it.
    for (const auto& column : *columns)
        if (platform::text::upper(column.name) == "REFPRICE")
            return Status::success();
    const auto& table = *AlarmSchema().table("tblAlarm");
    return platform::db::addColumn(alarms, table, *table.column("RefPrice"));
}

} // namespace

// Writes the columns every converted row shares, with Bulletin and Alerts set to 1 and both expiry
// dates 0. It stops at the first failing column and returns that status; AddConvertedAlarm calls
// it only after addNew succeeded.
Status FillConvertedAlarmRow(Recordset& target, const std::string& symbol, const std::string& market,
                             const std::string& companyName, int32_t date, float lastPrice, float refPrice)
{
    const std::pair<const char*, Value> columns[] = {
        {"Symbol", symbol},       {"Market", market},         {"CompanyName", companyName},
        {"Date", date},           {"RefPrice", refPrice},     {"LastPrice", lastPrice},
        {"Bulletin", 1},          {"BulletinExpiryDate", 0},  {"Alerts", 1},
        {"AlertsExpiryDate", 0},
    };
    for (const auto& [name, value] : columns)
        if (Status status = target.setField(name, value); !status)
            return status;
    return Status::success();
}

// Returns true only when every old row was converted and committed. Declining, a missing old file
// or an empty old table return false with no message; failing to open, read or commit shows the
// conversion error.
bool ConvertOldAlarmDatabase()
{
    auto& shared = sharedDatabases();
    std::string question =
        "This version of " + programState().ProductName + " must update your previous watch list, Continue?";
    if (platform::MsgBox(question, platform::MB_YesNo | platform::MB_Question, "Alarm Conversion") !=
        platform::IDYES)
        return false;
    std::string oldPath = DatabasePath("Common", "Alarm.mdb");
    if (!platform::fileExists(oldPath))
        return false;

    auto conversionError = [] {
        platform::MsgBox("Watch list conversion error.", platform::MB_OKOnly | platform::MB_Critical, "Alarm Error");
        return false;
    };
    auto old = Database::open(oldPath);
    if (!old || !OpenAlarmDatabase() || !EnsureRefPriceColumn(shared.AlarmDatabase))
        return conversionError();
    auto oldRows = old->openRecordset("Select * from tblAlarm");
    if (!oldRows)
        return conversionError();
    if (oldRows->recordCount() == 0)
        return false;
    auto target = shared.AlarmDatabase.openRecordset("Select * from tblAlarm");
    if (!target)
        return conversionError();
    {
        // All rows or none: a failure leaves no half-converted watch list.
        Transaction transaction(shared.AlarmDatabase);
        for (oldRows->moveFirst(); !oldRows->eof(); oldRows->moveNext())
            if (!ConvertOldRow(*target, *oldRows))
                return conversionError();
        if (!transaction.commit())
            return conversionError();
    }
    target->close();
    oldRows->close();
    old->close();
    // Clearing the flag makes the next OpenAlarmDatabase reopen the file instead of returning true
    // at once for the closed handle.
    shared.AlarmDatabase.close();
    shared.AlarmDatabaseOpen = false;
    return true;
}

// Finds the first alarm row of the marker symbol and, for types 3 and 4, rewrites AlarmResult1 to
// a very low or very high value. The answer depends only on the row's type being 1 to 4, not on
// whether that edit succeeded; no row or no database gives false.
bool PrepareSimChartAlarm()
{
    if (!OpenAlarmDatabase())
        return false;
    auto alarms = sharedDatabases().AlarmDatabase.openRecordset("Select * From tblAlarm where Symbol = ?", {"DedUru!"});
    if (!alarms || alarms->eof())
        return false;
    int64_t type = alarms->field("AlarmType").toInt();
    if (type == 3 || type == 4) {
        Status status = alarms->edit();
        if (status)
            status = alarms->setField("AlarmResult1", type == 4 ? 99999.0 : 0.001);
        if (status)
            alarms->update();
    }
    alarms->close();
    return type >= 1 && type <= 4;
}

} // namespace DataBaseDef
