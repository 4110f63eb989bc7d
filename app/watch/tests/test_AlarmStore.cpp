/*
 * Tests the alarm store against the fixture's database. It covers the kind tables behind list
 * entries and captions, adding, editing, deleting and listing rows, and the SMS flag and result
 * setters. It checks that deleting a code's last alarm clears the AlarmFlag in its own market's
 * price file. It also checks that odd codes are stored as data, that a missing database file fails
 * each call, and how a code and market map to a data file.
 */
#include "WatchFixture.h"

#include <platform/db/database.h>

namespace {

using namespace Alarms;

class AlarmStoreTest : public WatchFixture {};

TEST(AlarmKinds, ListEntriesCarryTheKindsCodeSymbolAndFigure)
{
    struct Case {
        int kind;
        double figure;
        const char* entry;
    } cases[] = {
        {1, 2.5, "1|ABC|2.5"}, {2, 12, "0|ABC|12"}, {3, 10, "4|ABC|10"}, {4, 0.25, "5|ABC|0.25"},
        {5, 1, "6|ABC|1"},     {6, 1.125, "7|ABC|1.125"}, {7, 15, ""}, {8, 15, ""}, {9, 45000, ""}, {0, 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BulletinListEntry(c.kind, "ABC", c.figure), c.entry) << "kind " << c.kind;
    EXPECT_EQ(KindCaption(3), "a FLOATING percentage STOPLOSS of");
    EXPECT_EQ(KindUnitText(6), "Dollars is triggered.");
    EXPECT_EQ(KindCaption(0), "");
}

TEST_F(AlarmStoreTest, AddedRowsReadBackWithEveryField)
{
    AlarmRecord record = alarm("BHP", 1, 2.5, 2.5);
    record.RefPrice = 2.1;
    record.AlarmCondition1 = 0.4;
    record.Bulletin = 1;
    const int64_t id = add(record);
    ASSERT_GT(id, 0);
    record.Id = id;
    // Setting Id first makes the comparison cover every field, the generated key included.
    EXPECT_EQ(storedById(id), record);
    EXPECT_EQ(storedById(id).AListString, "1|BHP|2.5");
}

TEST_F(AlarmStoreTest, AnEditRewritesThePanelFieldsAndKeepsStatusAndSmsFlags)
{
    AlarmRecord record = alarm("BHP", 7, 15);
    record.AlarmCondition1 = 0.8;
    record.AlarmStatus = 1;
    record.Bulletin = 1;
    record.Alerts = 1;
    record.Id = add(record);

    // The edit brings kind 2 with status 0 and EPS 9, while the stored status, both SMS flags and
    // EPS 0.8 are expected to survive.
    AlarmRecord edited = alarm("BHP", 2, 12, 12);
    edited.Id = record.Id;
    edited.AlarmStatus = 0;
    edited.AlarmCondition1 = 9;
    auto updated = UpdateAlarm(edited);
    ASSERT_TRUE(updated && *updated);

    const AlarmRecord now = storedById(record.Id);
    EXPECT_EQ(now.AlarmType, 2);
    EXPECT_EQ(now.AlarmValue1, 12);
    EXPECT_EQ(now.AListString, "0|BHP|12");
    EXPECT_EQ(now.AlarmStatus, 1);
    EXPECT_EQ(now.Bulletin, 1);
    EXPECT_EQ(now.Alerts, 1);
    EXPECT_EQ(now.AlarmCondition1, 0.8) << "a kind that left the price-earnings kinds keeps its EPS";

    // Once the edit is itself of a price-earnings kind (8), its EPS of 9 is written.
    edited.AlarmType = 8;
    ASSERT_TRUE(UpdateAlarm(edited));
    EXPECT_EQ(storedById(record.Id).AlarmCondition1, 9);

    // An id with no row gives a successful call whose value is false.
    edited.Id = 9999;
    auto missing = UpdateAlarm(edited);
    ASSERT_TRUE(missing);
    EXPECT_FALSE(*missing);
}

TEST_F(AlarmStoreTest, CodesAndMarketsAreBoundAndMatchedTogether)
{
    // The quotes and semicolon reach the database as data: all three rows are stored, and only the
    // odd code's ASX row matches.
    const std::string odd = "A\"B'; DROP";
    add(alarm(odd, 1, 1));
    add(alarm(odd, 2, 1, 0, "NZX"));
    add(alarm("ABC", 1, 1));
    auto ofAsx = AlarmsOf(odd, "ASX");
    ASSERT_TRUE(ofAsx) << ofAsx.error();
    ASSERT_EQ(ofAsx->size(), 1u);
    EXPECT_EQ(ofAsx->front().AlarmType, 1);
    EXPECT_EQ(stored().size(), 3u);
}

TEST_F(AlarmStoreTest, DeletingTheLastAlarmOfACodeClearsTheFlagInItsMarketsFolder)
{
    const std::string asxFile = priceFile("BHP", 10, "ASX", -1);
    const std::string usFile = priceFile("BHP", 10, "US", -1);
    // The current data folder is another one: its file must not be touched.
    programState().CurrentDataPath = m_dir.file("Data/US");
    const int64_t first = add(alarm("BHP", 1, 11));
    const int64_t second = add(alarm("BHP", 2, 9));
    add(alarm("BHP", 2, 9, 0, "US"));

    // Deleting one of two BHP alarms on ASX leaves the ASX file flagged; the second delete clears
    // it, while the US file keeps -1 for its own alarm.
    auto deleted = DeleteAlarm(first);
    ASSERT_TRUE(deleted && *deleted);
    EXPECT_EQ(alarmFlagOf(asxFile), -1) << "one alarm of BHP on ASX remains";

    ASSERT_TRUE(DeleteAlarm(second));
    EXPECT_EQ(alarmFlagOf(asxFile), 0);
    EXPECT_EQ(alarmFlagOf(usFile), -1) << "BHP on US still has its alarm";
    EXPECT_EQ(stored().size(), 1u);

    // Deleting the same id again succeeds with false, as nothing is left to delete.
    auto gone = DeleteAlarm(first);
    ASSERT_TRUE(gone);
    EXPECT_FALSE(*gone);
}

TEST_F(AlarmStoreTest, DeletingAllAlarmsClearsEveryFilesFlag)
{
    const std::string bhp = priceFile("BHP", 10, "ASX", -1);
    const std::string cba = priceFile("CBA", 10, "ASX", -1);
    const std::string msft = priceFile("MSFT_NQ", 10, "US", -1);
    add(alarm("BHP", 1, 11));
    add(alarm("BHP", 3, 10));
    // The lower-case code and market still reach CBA's file in the ASX folder, and its flag is
    // cleared with the rest.
    add(alarm("cba", 2, 9, 0, "asx"));
    add(alarm("MSFT_NQ", 1, 9, 0, "US"));
    auto deleted = DeleteAllAlarms();
    ASSERT_TRUE(deleted) << deleted.error();
    EXPECT_EQ(*deleted, 4);
    EXPECT_TRUE(stored().empty());
    for (const auto& file : {bhp, cba, msft})
        EXPECT_EQ(alarmFlagOf(file), 0) << file;
}

TEST_F(AlarmStoreTest, SmsFlagsAndResultsAreStoredByIdAndAMissingRowIsLeftAlone)
{
    const int64_t id = add(alarm("BHP", 3, 10, 9));
    // The first argument picks the field: the read-back shows 0 is Bulletin and 1 is Alerts, and 7
    // writes neither.
    ASSERT_TRUE(SetSmsFlag(0, id, 1));
    ASSERT_TRUE(SetSmsFlag(1, id, 1));
    ASSERT_TRUE(SetSmsFlag(0, id, 0));
    ASSERT_TRUE(SetAlarmResult(id, 9.5));
    EXPECT_TRUE(SetSmsFlag(0, id + 50, 1)) << "nothing to write, no failure";
    EXPECT_TRUE(SetSmsFlag(7, id, 1)) << "no such flag";
    const AlarmRecord now = storedById(id);
    EXPECT_EQ(now.Bulletin, 0);
    EXPECT_EQ(now.Alerts, 1);
    EXPECT_EQ(now.AlarmResult1, 9.5);
}

TEST_F(AlarmStoreTest, ListsFollowTheOrderAskedAndNullFieldsReadAsZero)
{
    add(alarm("CBA", 1, 1));
    add(alarm("ANZ", 1, 1));
    add(alarm("BHP", 1, 1));
    // A row inserted with only a code and market leaves the other columns null; they read back as
    // 0 and an empty entry.
    ASSERT_TRUE(DataBaseDef::sharedDatabases().AlarmDatabase.execute(
        "Insert Into tblAlarm (Symbol, Market) Values ('NAB', 'ASX')"));
    // False asks for descending order by symbol.
    auto descending = ListAlarms(AlarmOrder::Symbol, false);
    ASSERT_TRUE(descending);
    std::vector<std::string> codes;
    for (const auto& r : *descending)
        codes.push_back(r.Symbol);
    EXPECT_EQ(codes, (std::vector<std::string>{"NAB", "CBA", "BHP", "ANZ"}));
    const AlarmRecord bare = descending->front();
    EXPECT_EQ(bare.Bulletin, 0);
    EXPECT_EQ(bare.AlarmValue1, 0);
    EXPECT_EQ(bare.AListString, "");
}

TEST_F(AlarmStoreTest, WithoutTheDatabaseFileEveryCallFailsAndAListenerHearsOfAdds)
{
    int heard = 0;
    // The listener fires on AddAlarm, and setting an empty function stops later adds from reaching
    // it.
    SetAlarmsAddedListener([&heard] { ++heard; });
    add(alarm("BHP", 1, 1));
    EXPECT_EQ(heard, 1);
    SetAlarmsAddedListener({});

    // The store is closed first so its file can be removed; after that OpenStore and each call
    // fail.
    CloseStore();
    ASSERT_TRUE(platform::removeFile(m_dir.file("Common/TQAlarm.mdb")));
    EXPECT_FALSE(OpenStore());
    EXPECT_FALSE(ListAlarms());
    EXPECT_FALSE(AddAlarm(alarm("BHP", 1, 1)));
    EXPECT_FALSE(DeleteAllAlarms());
}

TEST_F(AlarmStoreTest, DataFilesComeFromTheAlarmsOwnMarketAndNeverLeaveIt)
{
    EXPECT_EQ(AlarmDataFile("BHP", "ASX"), platform::paths::join(m_dir.file("Data/ASX"), "BHP.EOD"));
    // A code that is a reserved device name on Windows gets a ! appended (CON gives CON!.EOD), and
    // codes with a parent step or a separator give an empty path.
    EXPECT_EQ(AlarmDataFile("CON", "US"), platform::paths::join(m_dir.file("Data/US"), "CON!.EOD"));
    EXPECT_EQ(AlarmDataFile("../x", "ASX"), "");
    EXPECT_EQ(AlarmDataFile("a/b", "ASX"), "");
    // A code ending in _NQ or _NY is evaluated in US whatever its stored market; otherwise the
    // market is trimmed and upper-cased.
    EXPECT_EQ(EvaluationMarket("msft_nq", "asx"), "US");
    EXPECT_EQ(EvaluationMarket("IBM_NY", ""), "US");
    EXPECT_EQ(EvaluationMarket("BHP", " asx "), "ASX");
}

} // namespace
