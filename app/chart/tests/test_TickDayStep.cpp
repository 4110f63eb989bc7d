// Stepping an intraday chart from day to day through its .MIN files.

#include "ChartTestSupport.h"

#include <chart/overlays/TickDayStep.h>

#include <platform/paths.h>
#include <platform/testing/testing.h>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

using namespace chart;
using charttest::day;

namespace {

// A tick library over three yearly files of BHP, each of whose weekdays has
// minutes except the holidays.
class FakeTicks : public TickDaySource {
public:
    std::string GetTICSymbol() const override { return m_open; }
    int32_t TestAvailableTICDates(int32_t d) override
    {
        tested.push_back(d);
        return holidays.count(d) ? 1 : 2;
    }
    bool OpenMINFile(const std::string& path) override
    {
        opened.push_back(platform::paths::fileName(path));
        std::string code = opened.back().substr(0, opened.back().size() - 4);
        if (!files.count(code))
            return false;
        m_open = code;
        return true;
    }
    int32_t FirstDay() const override { return files.at(m_open).first; }
    int32_t LastDay() const override { return files.at(m_open).second; }
    void open(const std::string& code) { m_open = code; }

    std::map<std::string, std::pair<int32_t, int32_t>> files{
        {"BHP2007", {day(2007, 1, 2), day(2007, 12, 31)}},
        {"BHP2008", {day(2008, 1, 2), day(2008, 12, 31)}},
        {"BHP2009", {day(2009, 1, 2), day(2009, 12, 31)}},
    };
    std::set<int32_t> holidays{day(2009, 1, 1), day(2009, 1, 26)};
    std::vector<int32_t> tested;
    std::vector<std::string> opened;

private:
    std::string m_open;
};

struct StepFixture {
    StepFixture()
    {
        for (const char* name : {"BHP2007.MIN", "bhp2008.min", "BHP2009.MIN", "RIO2009.MIN"})
            dir.write(name, "");
        ticks.open("BHP2009");
        header.Symbol = "BHP2009";
        header.DataPath = platform::paths::join(dir.path(), "BHP2009.MIN");
    }
    int32_t step(int32_t from, int direction, const std::string& startCode = "BHP2009")
    {
        header.TickStart = from + 0.4;
        code = startCode;
        return FindTickStepDay(ticks, dir.path(), code, direction, header);
    }

    tqtest::TempDir dir;
    FakeTicks ticks;
    ChartHeader header;
    std::string code;
    tqtest::ScriptedMessageBox messages;
};

} // namespace

TEST(DayStepChartName, CodeMinutesAndDay)
{
    EXPECT_EQ(DayStepChartName(" bhp2009 ", 5, 39827), "BHP20095_39827");
    EXPECT_EQ(platform::paths::fileName(DayStepChartPath("/tq", "BHP", 1, 39827)), "BHP1_39827.ACT");
}

TEST(FindTickStepDay, WeekendsAreNeverTestedAndHolidaysPassed)
{
    StepFixture f;
    EXPECT_EQ(f.step(day(2009, 1, 16), +1), day(2009, 1, 19)); // Friday to Monday
    EXPECT_EQ(f.ticks.tested, (std::vector<int32_t>{day(2009, 1, 19)}));
    f.ticks.tested.clear();
    EXPECT_EQ(f.step(day(2009, 1, 19), -1), day(2009, 1, 16)); // Monday back to Friday
    EXPECT_EQ(f.ticks.tested, (std::vector<int32_t>{day(2009, 1, 16)}));
    f.ticks.tested.clear();
    EXPECT_EQ(f.step(day(2009, 1, 23), +1), day(2009, 1, 27)); // Australia Day has no minutes
    EXPECT_EQ(f.ticks.tested, (std::vector<int32_t>{day(2009, 1, 26), day(2009, 1, 27)}));
    EXPECT_EQ(f.messages.beeps(), 0);
}

TEST(FindTickStepDay, PastTheOpenFilesEndTheNeighbouringFileOpens)
{
    StepFixture f;
    f.ticks.open("BHP2008");
    EXPECT_EQ(f.step(day(2008, 12, 31), +1, "BHP2008"), day(2009, 1, 2));
    EXPECT_EQ(f.code, "BHP2009");
    EXPECT_EQ(f.header.Symbol, "BHP2009");
    EXPECT_EQ(platform::paths::fileName(f.header.DataPath), "BHP2009.MIN");
    EXPECT_EQ(f.ticks.tested, (std::vector<int32_t>{day(2009, 1, 1), day(2009, 1, 2)}));

    // Back over New Year into the 2008 file, whose name is listed in lower case.
    EXPECT_EQ(f.step(day(2009, 1, 2), -1), day(2008, 12, 31));
    EXPECT_EQ(f.code, "BHP2008");
    EXPECT_EQ(platform::paths::fileName(f.header.DataPath), "BHP2008.MIN");
}

TEST(FindTickStepDay, NoNeighbourBeepsAndTheChartStays)
{
    StepFixture f;
    EXPECT_EQ(f.step(day(2009, 12, 31), +1), 0);
    EXPECT_EQ(f.messages.beeps(), 1);
    EXPECT_EQ(f.code, "BHP2009");
    EXPECT_EQ(f.header.Symbol, "BHP2009");

    // A listed file that cannot be opened is no neighbour either.
    f.ticks.files.erase("BHP2008");
    f.ticks.files["BHP2009"].first = day(2009, 1, 2);
    EXPECT_EQ(f.step(day(2009, 1, 2), -1), 0);
    EXPECT_EQ(f.messages.beeps(), 2);
}

TEST(FindTickStepDay, TheCodesOwnFileOpensFirstAndAnUnlistedCodeStartsBeforeTheList)
{
    StepFixture f;
    f.ticks.open("BHP2007");
    // The library holds 2007: the chart's own file opens before the search.
    EXPECT_EQ(f.step(day(2009, 3, 2), +1), day(2009, 3, 3));
    EXPECT_EQ(f.ticks.opened.front(), "BHP2009.MIN");

    // A code without a file of its own: back opens the first listed file,
    // forward finds none.
    std::string code = "BHPX";
    ChartHeader header;
    EXPECT_TRUE(OpenAdjacentMINFile(f.ticks, f.dir.path(), code, +1, header));
    EXPECT_EQ(code, "BHP2009");
    code = "BHPX";
    EXPECT_FALSE(OpenAdjacentMINFile(f.ticks, f.dir.path(), code, -1, header));
    EXPECT_EQ(code, "BHPX");

    // A code that would reach outside the tick-data folder opens nothing.
    f.ticks.opened.clear();
    EXPECT_EQ(f.step(day(2009, 3, 2), +1, "../BHP2009"), 0);
    EXPECT_TRUE(f.ticks.opened.empty());
    EXPECT_EQ(DayStepChartPath("/tq", "..\\BHP", 1, 39827), "");
}
