#include "DatabaseTestSupport.h"

#include <fundamentals/DividendInfo.h>

namespace {

class DividendInfoTest : public DataBaseDefTest {};

TEST_F(DividendInfoTest, LastDividendDatesAreThoseOfTheLatestExDate)
{
    auto database = make(common("TQDividend.MDB"), DataBaseDef::DividendSchema(), "quendrax");
    ASSERT_TRUE(database.execute("INSERT INTO tblDividends (Symbol, Market, DivAmount, DivEXDate, DivPayDate) "
                                 "VALUES (?, ?, ?, ?, ?), (?, ?, ?, ?, ?), (?, ?, ?, ?, ?)",
                                 {"BHP", "ASX", 50, 45100, 45130, "BHP", "ASX", 40, 44900, 44930, "ANZ", "ASX", 80,
                                  45200, 45230}));
    database.close();

    int32_t exDate = 7;
    int32_t payDate = 8;
    EXPECT_TRUE(DividendInfo::GetLastDividendDates("BHP", exDate, payDate));
    EXPECT_EQ(exDate, 45100);
    EXPECT_EQ(payDate, 45130);
    EXPECT_FALSE(DataBaseDef::sharedDatabases().DividendRecordsReady) << "closed again by the call that opened it";

    exDate = 7;
    payDate = 8;
    EXPECT_FALSE(DividendInfo::GetLastDividendDates("CBA", exDate, payDate));
    EXPECT_EQ(exDate, 7);
    EXPECT_EQ(payDate, 8);

    // A code that reads like SQL is only a code.
    EXPECT_FALSE(DividendInfo::GetLastDividendDates("X\" OR \"1\"=\"1", exDate, payDate));
}

TEST_F(DividendInfoTest, ADatabaseThatDoesNotOpenGivesNoDates)
{
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    int32_t exDate = 7;
    int32_t payDate = 8;
    EXPECT_FALSE(DividendInfo::GetLastDividendDates("BHP", exDate, payDate));
    EXPECT_EQ(box.messages().size(), 1u) << "the opener's own message";
    EXPECT_EQ(exDate, 7);
}

} // namespace
