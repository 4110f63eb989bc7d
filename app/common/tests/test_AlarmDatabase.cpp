/*
 * Tests the watch list conversion and the reset of alarms for simulated charts. Each conversion
 * test writes an old Alarm.mdb through makeOldWatchList and answers the conversion's questions in
 * advance with a ScriptedMessageBox. It reads the result back from TQAlarm.mdb in Id order through
 * alarms(), so the expected lists also fix the order in which alarms are written. The fixture's
 * fixed today and reset shared handles let results compare exactly.
 */
#include "DatabaseTestSupport.h"

using namespace DataBaseDef;
namespace db = platform::db;
using db::Value;

namespace {

// The old watch list: one row per instrument, one column per condition.
// RefPrice is left out, as in the oldest copies.
const db::SchemaDef& OldWatchListSchema()
{
    using enum db::ColumnType;
    // Built once on first use and shared by every test.
    static const db::SchemaDef schema{
        "Watch list",
        {db::TableDef{"tblAlarm", 1,
                      {{"Symbol", Text, 20}, {"Market", Text, 20}, {"CompanyName", Text, 60}, {"LastPrice", Single},
                       {"Date", Long}, {"DaysToDate", Long}, {"FixedOverPrice", Single}, {"FixedUnderPrice", Single},
                       {"FloatPercentage", Single}, {"FloatType", Integer}, {"FloatPrice", Single},
                       {"PEOverRatio", Single}, {"PEUnderRatio", Single}}}}};
    return schema;
}

// Fields follow the old columns so a row reads in brace order: symbol, fixed over and under, float
// percentage, float type and price, PE over and under, then date and days before it. A float type
// left out is null.
struct OldRow {
    const char* symbol;
    double fixedOver = 0, fixedUnder = 0, floatPercentage = 0;
    Value floatType = Value();
    double floatPrice = 0, peOver = 0, peUnder = 0;
    int32_t date = 0, daysToDate = 0;
};

// The four fields the tests check in a converted alarm; the defaulted == lets whole lists compare.
struct Alarm {
    std::string symbol;
    int64_t type;
    double value;
    double result;
    bool operator==(const Alarm&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Alarm& a)
{
    return out << a.symbol << " type " << a.type << " " << a.value << "/" << a.result;
}

class AlarmDbTest : public DataBaseDefTest {
protected:
    void makeOldWatchList(const std::vector<OldRow>& rows)
    {
        auto old = make(common("Alarm.mdb"), OldWatchListSchema(), "");
        // An ASSERT in this void helper stops it at the first failed insert.
        for (const auto& row : rows)
            ASSERT_TRUE(old.execute("INSERT INTO tblAlarm (Symbol, Market, CompanyName, LastPrice, Date, DaysToDate, "
                                    "FixedOverPrice, FixedUnderPrice, FloatPercentage, FloatType, FloatPrice, "
                                    "PEOverRatio, PEUnderRatio) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                                    {row.symbol, "ASX", "Company", 2.53, row.date, row.daysToDate, row.fixedOver,
                                     row.fixedUnder, row.floatPercentage, row.floatType, row.floatPrice, row.peOver,
                                     row.peUnder}));
    }

    std::vector<Alarm> alarms()
    {
        auto current = open(common("TQAlarm.mdb"));
        auto rows = current.openRecordset("Select * From tblAlarm Order By Id");
        std::vector<Alarm> list;
        // A failed query leaves the list empty.
        for (; rows && !rows->eof(); rows->moveNext())
            list.push_back({rows->field("Symbol").toText(), rows->field("AlarmType").toInt(),
                            rows->field("AlarmValue1").toDouble(), rows->field("AlarmResult1").toDouble()});
        return list;
    }
};

} // namespace

TEST_F(AlarmDbTest, EachOldConditionBecomesAnAlarmOfItsOwn)
{
    // The current alarm database exists and is empty before conversion.
    make(common("TQAlarm.mdb"), AlarmSchema(), "").close();
    // The expected list below traces these rows. bhp loses its trailing space and its case. A
    // fixed over price gives type 1, a float percentage with float type 1 gives type 3 and with 0
    // type 4, and a fixed under price gives type 2. PE over and under give types 7 and 8, and a
    // date with days before it gives type 9 at 44000 - 10 = 43990. A row with no condition gives
    // one type-0 alarm. WBC's percentage with a null float type gives none, and the third row
    // gives no alarm at all.
    makeOldWatchList({
        {"bhp ", 2.5, 0, 10, Value(1), 2.25},
        {"NAB"},
        {"xdeduru!"},
        {"CBA", 0, 1.5, 20, Value(0), 3.0, 0, 0, 44000, 10},
        {"WBC", 0, 0, 5, Value(), 0, 15, 8},
    });
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDYES);
    ASSERT_TRUE(ConvertOldAlarmDatabase());
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "This version of TQ-Tarnwick must update your previous watch list, Continue?");
    EXPECT_EQ(box.messages()[0].title, "Alarm Conversion");
    EXPECT_EQ(box.messages()[0].style, platform::MB_YesNo | platform::MB_Question);
    EXPECT_EQ(box.beeps(), 0);
    // The conversion leaves the shared alarm handle closed.
    EXPECT_FALSE(sharedDatabases().AlarmDatabaseOpen);
    EXPECT_FALSE(sharedDatabases().AlarmDatabase.isOpen());

    // Single columns keep float precision, so expected values pass through float.
    const double f = static_cast<double>(2.25f);
    EXPECT_EQ(alarms(), (std::vector<Alarm>{
                            {"BHP", 1, 2.5, 2.5},
                            {"BHP", 3, 10, f},
                            {"NAB", 0, 0, 0},
                            {"CBA", 9, 43990, kToday},
                            {"CBA", 2, 1.5, 1.5},
                            {"CBA", 4, 20, 3.0},
                            {"WBC", 7, 15, 15},
                            {"WBC", 8, 8, 8},
                        }));
    auto current = open(common("TQAlarm.mdb"));
    auto first = current.openRecordset("Select * From tblAlarm Order By Id");
    EXPECT_EQ(first->field("Market").toText(), "ASX");
    EXPECT_EQ(first->field("CompanyName").toText(), "Company");
    // The converted alarm is dated today, not with the old row's Date.
    EXPECT_EQ(first->field("Date").toInt(), kToday);
    EXPECT_EQ(first->field("LastPrice").toDouble(), static_cast<double>(2.53f));
    EXPECT_EQ(first->field("RefPrice").toDouble(), 0.0) << "the old list had no reference price";
    EXPECT_EQ(first->field("Bulletin").toInt(), 1);
    EXPECT_EQ(first->field("Alerts").toInt(), 1);
    EXPECT_EQ(first->field("BulletinExpiryDate").toInt(), 0);
    EXPECT_EQ(first->field("AlertsExpiryDate").toInt(), 0);
}

TEST_F(AlarmDbTest, NothingIsConvertedWithoutConsentOrWatchList)
{
    make(common("TQAlarm.mdb"), AlarmSchema(), "").close();
    {
        makeOldWatchList({{"BHP", 2.5}});
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDNO);
        // Declining converts nothing.
        EXPECT_FALSE(ConvertOldAlarmDatabase());
    }
    EXPECT_TRUE(alarms().empty());
    platform::removeFile(common("Alarm.mdb"));
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDYES);
    // Without an old watch list the answer is false, and only one message is shown, with no error
    // box.
    EXPECT_FALSE(ConvertOldAlarmDatabase());
    EXPECT_EQ(box.messages().size(), 1u) << "a missing watch list is no error";
}

TEST_F(AlarmDbTest, AFailedConversionLeavesNoHalfConvertedRows)
{
    auto current = make(common("TQAlarm.mdb"), AlarmSchema(), "");
    // The trigger lets GOOD be inserted and then aborts on BAD, so an empty table afterwards shows
    // the conversion undoes rows it had already written.
    ASSERT_TRUE(current.execute("CREATE TRIGGER refuse BEFORE INSERT ON tblAlarm WHEN NEW.Symbol = 'BAD' "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    current.close();
    makeOldWatchList({{"GOOD", 2.5, 1.5}, {"BAD", 3.0}});
    tqtest::ScriptedMessageBox box;
    // Yes to the question, OK to the error.
    box.answer(platform::IDYES).answer(platform::IDOK);
    EXPECT_FALSE(ConvertOldAlarmDatabase());
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[1].text, "Watch list conversion error.");
    EXPECT_EQ(box.messages()[1].title, "Alarm Error");
    EXPECT_EQ(box.messages()[1].style, kCritical);
    EXPECT_EQ(box.beeps(), 0);
    EXPECT_TRUE(alarms().empty());
}

TEST_F(AlarmDbTest, ACurrentTableWithoutReferencePriceGainsIt)
{
    auto current = make(common("TQAlarm.mdb"), AlarmSchema(), "");
    // A current table without RefPrice, as older copies had.
    ASSERT_TRUE(current.execute("ALTER TABLE tblAlarm DROP COLUMN RefPrice"));
    current.close();
    makeOldWatchList({{"BHP", 2.5}});
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDYES);
    ASSERT_TRUE(ConvertOldAlarmDatabase());
    auto reopened = open(common("TQAlarm.mdb"));
    // The column is added at the end of the table.
    EXPECT_EQ(columnNames(reopened, "tblAlarm").back(), "RefPrice");
    EXPECT_EQ(alarms(), (std::vector<Alarm>{{"BHP", 1, 2.5, 2.5}}));
}

TEST_F(AlarmDbTest, TheSimulatedChartsPercentageAlarmsRestart)
{
    struct Case {
        int type;
        bool answer;
        double resultAfter;
    };
    // Type 4 restarts at 99999 and type 3 at 0.001; type 1 keeps its result yet answers true, and
    // type 9 answers false.
    const Case cases[] = {{4, true, 99999}, {3, true, 0.001}, {1, true, 5}, {9, false, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // The handles and the file are remade for each case so one case's alarm cannot carry into
        // the next.
        sharedDatabases() = SharedDatabases{};
        platform::removeFile(common("TQAlarm.mdb"));
        auto current = make(common("TQAlarm.mdb"), AlarmSchema(), "");
        ASSERT_TRUE(current.execute("INSERT INTO tblAlarm (Symbol, AlarmType, AlarmResult1) VALUES (?, ?, ?)",
                                    {"dEDuRU!", c.type, 5.0}));
        current.close();
        EXPECT_EQ(PrepareSimChartAlarm(), c.answer);
        auto reopened = open(common("TQAlarm.mdb"));
        auto row = reopened.openRecordset("Select AlarmResult1 From tblAlarm");
        EXPECT_EQ(row->field("AlarmResult1").toDouble(), c.resultAfter);
    }
    sharedDatabases() = SharedDatabases{};
    platform::removeFile(common("TQAlarm.mdb"));
    make(common("TQAlarm.mdb"), AlarmSchema(), "").close();
    // With no alarms at all the answer is false.
    EXPECT_FALSE(PrepareSimChartAlarm());
}
