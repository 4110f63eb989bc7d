/*
 * Tests the chart-information functions: statistics rows built from price bars and a chart header,
 * indicator rows from plot slots, fundamental figures as text and read from a database file,
 * market-report file names, and notes written into a portfolio file. The helpers build bars and a
 * matching header, and look up a row by caption. The fixture gives each database test its own temp
 * folder, config variable and reset global program state and shared databases. makeFundamentals
 * must run before a read, since it creates the database file the read opens.
 */
#include "ChartInformation.h"

#include <common/DataBaseDef.h>
#include <common/DatabaseSchemas.h>
#include <common/ProgramState.h>

#include <eod_fixture.h>

#include <platform/db/schema.h>
#include <platform/files.h>
#include <platform/paths.h>
#include <platform/testing/testing.h>

#include <gtest/gtest.h>

using namespace ChartInformation;

namespace {

// Index 0 is a default bar, so the pairs become bars 1..n. Each pair gets the next date from 45000
// and a high and low one beyond its open and close: {10, 11} gives open 10, high 12, low 9, close
// 11.
std::vector<PriceBar> barsOf(const std::vector<std::pair<float, float>>& openClose)
{
    // Keeps bars 1..n lined up with headerFor's visible range of 1 to size - 1.
    std::vector<PriceBar> bars(1);
    double date = 45000;
    for (const auto& [open, close] : openClose)
        bars.push_back(tqmain::fixture::makeBar(date++, open, std::max(open, close) + 1, std::min(open, close) - 1,
                                                close, 1000, 0));
    return bars;
}

ChartHeader headerFor(const std::vector<PriceBar>& bars)
{
    ChartHeader header;
    header.Symbol = "BHP";
    header.Period = 1;
    header.ChartType = 1;
    header.FirstVisibleBar = 1;
    // Three pairs give four bars, so bar 3 is the last visible one.
    header.LastVisibleBar = static_cast<int16_t>(bars.size() - 1);
    // Fixed values, not taken from the bars: the tests expect "9.00 to 12.50", a range of 3.50
    // (12.5 - 9.0) and an average price of 10.75 from these.
    header.HighestHigh = 12.5f;
    header.LowestLow = 9.0f;
    header.AverageMidPrice = 10.75f;
    header.AverageBarRange = 2.0f;
    header.AverageVolume = 12;
    return header;
}

std::string valueOf(const std::vector<StatisticsRow>& rows, const std::string& caption)
{
    for (const auto& row : rows)
        if (row.Caption == caption)
            return row.Value;
    // A missing caption yields a marker text rather than an empty string, so a failed EXPECT_EQ
    // names the row that was not found.
    return "<missing " + caption + ">";
}

class ChartInformationTest : public ::testing::Test {
protected:
    // m_dir is declared before m_config, so it is built first; swapping the two members would call
    // file() on an unbuilt TempDir.
    ChartInformationTest() : m_config("TQT_CONFIG_HOME", m_dir.file("config"))
    {
        programState() = ProgramState{};
        programState().ProgramFolder = m_dir.file("install");
        DataBaseDef::sharedDatabases() = DataBaseDef::SharedDatabases{};
        // makeFundamentals writes its database into this folder.
        platform::paths::createFolders(m_dir.file("install/Common"));
    }
    // The body runs before the members are destroyed, so the shared connection is reset while the
    // temp folder still exists.
    ~ChartInformationTest() override
    {
        DataBaseDef::sharedDatabases() = DataBaseDef::SharedDatabases{};
        programState() = ProgramState{};
    }

    platform::db::Database makeFundamentals()
    {
        const std::string path = platform::paths::join({programState().ProgramFolder, "Common", "Fundamental.MDB"});
        const std::string password = DataBaseDef::ReadDatabasePasswords().Fundamentals;
        auto created = platform::db::createDatabase(path, DataBaseDef::FundamentalSchema(), password);
        // EXPECT rather than ASSERT, because ASSERT can only return from a void function. On
        // failure a default Database is returned and the test goes on to fail at its own checks.
        EXPECT_TRUE(created) << created.error();
        auto opened = platform::db::Database::open(path, password);
        EXPECT_TRUE(opened) << opened.error();
        return opened ? std::move(*opened) : platform::db::Database();
    }

    tqtest::TempDir m_dir;
    tqtest::ScopedEnv m_config;
};

} // namespace

TEST(ChartStatistics, ThreeFlatClosesAfterAnUpBarGiveAThirdUpBiasAndRatioThree)
{
    // One up bar from 10 to 11, then two flat bars at 11. First/last is 10 and 11, so the change
    // is 1.00, which is 10% of 10.
    const auto bars = barsOf({{10, 11}, {11, 11}, {11, 11}});
    const auto rows = ChartStatistics(headerFor(bars), bars, {});
    ASSERT_EQ(rows.size(), std::size_t(kStatisticsRows));
    EXPECT_EQ(rows[0].Caption, "Symbol");
    EXPECT_EQ(rows[17].Caption, "Overlay Chart");
    EXPECT_EQ(valueOf(rows, "Continuation Up Bias"), "33.3%");
    EXPECT_EQ(valueOf(rows, "Continuation Ratio"), "3.0");
    EXPECT_EQ(valueOf(rows, "Number of Records"), "3");
    EXPECT_EQ(valueOf(rows, "First / Last Price"), "10.00 and 11.00");
    EXPECT_EQ(valueOf(rows, "Change in Price"), "1.00 (10.00%)");
    EXPECT_EQ(valueOf(rows, "Min / Max Price"), "9.00 to 12.50");
    EXPECT_EQ(valueOf(rows, "Price Range"), "3.50");
    EXPECT_EQ(valueOf(rows, "Average Price"), "10.75");
    EXPECT_EQ(valueOf(rows, "Average Volume"), "12000");
    EXPECT_EQ(valueOf(rows, "Overlay Chart"), "Not Stored");
}

TEST(ChartStatistics, ContinuationCountsFollowTheRunsOfCloses)
{
    struct Case {
        const char* name;
        std::vector<std::pair<float, float>> bars;
        const char* ratio;
        const char* bias;
    };
    // Each case's name is streamed with its expectations, so a failure says which run of closes
    // went wrong.
    const Case cases[] = {
        {"one up bar", {{10, 10}}, "1.0", "100.0%"},
        {"one down bar", {{10, 9}}, "1.0", "0.0%"},
        {"rising after an up bar", {{10, 11}, {11, 12}, {12, 13}, {13, 14}}, "4.0", "100.0%"},
        {"down, up, down, up", {{10, 9}, {9, 10}, {10, 9}, {9, 10}}, "2.0", "50.0%"},
    };
    for (const Case& c : cases) {
        const auto bars = barsOf(c.bars);
        const auto rows = ChartStatistics(headerFor(bars), bars, {});
        EXPECT_EQ(valueOf(rows, "Continuation Ratio"), c.ratio) << c.name;
        EXPECT_EQ(valueOf(rows, "Continuation Up Bias"), c.bias) << c.name;
    }
}

TEST(ChartStatistics, PeriodTextAndOverlayNameAndZoomedRange)
{
    auto bars = barsOf({{10, 11}, {11, 12}, {12, 11}, {11, 13}});
    ChartHeader header = headerFor(bars);
    struct Case {
        int16_t type;
        float period;
        const char* text;
    };
    // Type 1 reads only the period; type 5 reads the box size and reversal set below; type 8 reads
    // the swing size. The expected texts are whatever the function gives for each pair.
    const Case cases[] = {{1, 1, "Daily Chart"}, {1, 5, "Weekly Chart"}, {1, 21, "Monthly Chart"},
                          {1, 2, "Monthly Chart"}, {5, 1, "Boxsize 3 - Reversals 4"}, {8, 5, "7 Period Swing Chart"}};
    header.PFBoxSize = 3;
    header.PFReversal = 4;
    header.SwingSize = 7;
    for (const Case& c : cases) {
        header.ChartType = c.type;
        header.Period = c.period;
        EXPECT_EQ(valueOf(ChartStatistics(header, bars, {}), "Period"), c.text) << c.type << "/" << c.period;
    }

    // The overlay's name is expected to be cut to its first 30 characters.
    OverlayName overlay{true, "XJO", "   "};
    EXPECT_EQ(valueOf(ChartStatistics(header, bars, overlay), "Overlay Chart"), "XJO");
    overlay.Name = "An overlay whose name is longer than thirty characters";
    EXPECT_EQ(valueOf(ChartStatistics(header, bars, overlay), "Overlay Chart"), "An overlay whose name is longe");

    // Showing bars 2 and 3 only gives 2 records: bar 2 opens at 11 and bar 3 closes at 11.
    header.FirstVisibleBar = 2;
    header.LastVisibleBar = 3;
    const auto zoomed = ChartStatistics(header, bars, {});
    EXPECT_EQ(valueOf(zoomed, "Number of Records"), "2");
    EXPECT_EQ(valueOf(zoomed, "First / Last Price"), "11.00 and 11.00");
}

TEST(DisplayedIndicators, OneRowPerIndicatorAndOnePerSlotOfIndicator76)
{
    std::array<indicators::IndicatorSlot, 32> plotSlots{};
    // Slots are given 1-based and stored at slot - 1.
    auto set = [&plotSlots](int slot, int16_t id, int16_t group, int16_t lines, int32_t colour) {
        auto& s = plotSlots[static_cast<std::size_t>(slot - 1)];
        s.IndicatorId = id;
        s.GroupSlot = group;
        s.LineCount = lines;
        s.Colour = colour;
    };
    set(1, 7, 1, 3, 255);  // three lines, one row
    set(2, 7, 1, 0, 255);
    set(3, 7, 1, 0, 255);
    set(4, 76, 4, 2, 0);   // each slot of 76 listed, black shows as 1
    set(5, 76, 4, 0, 65280);
    set(6, 1, 6, 1, 16711680);
    // A count of 0 gives no rows even though the slots are filled.
    EXPECT_TRUE(DisplayedIndicators(plotSlots, 0).empty());
    const auto rows = DisplayedIndicators(plotSlots, 6);
    // Slots 1 to 3 of indicator 7 become one row, each of the two slots of 76 gets its own row,
    // and indicator 1 gets one row: 4 in all.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].IndicatorId, 7);
    EXPECT_EQ(rows[1].IndicatorId, 76);
    // Slot 4's colour 0 is expected to show as marker colour 1.
    EXPECT_EQ(rows[1].MarkerColour, 1);
    EXPECT_EQ(rows[2].IndicatorId, 76);
    EXPECT_EQ(rows[2].MarkerColour, 65280);
    EXPECT_EQ(rows[3].IndicatorId, 1);
    EXPECT_FALSE(rows[3].Description.empty());
}

TEST(FundamentalSummary, NullAndZeroFieldsShowTheirTexts)
{
    FundamentalFigures figures;
    figures.SharesOnIssue = 1234567;
    figures.EPS = 0;
    figures.DivTotal = std::nullopt;
    auto summary = SummariseFundamentals(figures, 2.0f);
    EXPECT_EQ(summary.Values[0], "1,234,567");
    // At a price of 2, 1,234,567 shares give 2,469,134.
    EXPECT_EQ(summary.Values[1], "2,469,134");
    EXPECT_EQ(summary.Values[2], "0.00");
    EXPECT_EQ(summary.Values[3], "0.0");
    // An EPS of 0 gives "N/A" at index 4, while a null dividend gives "0.0" at index 5.
    EXPECT_EQ(summary.Values[4], "N/A");
    EXPECT_EQ(summary.Values[5], "0.0");
    EXPECT_EQ(summary.Profile, "Not Available");

    figures.EPS = -0.5;
    figures.DivTotal = 0.1;
    summary = SummariseFundamentals(figures, 2.0f);
    EXPECT_EQ(summary.Values[4], "0.00");
    // A dividend of 0.1 at a price of 2 is 5.00%.
    EXPECT_EQ(summary.Values[5], "5.00%");

    figures.EPS = std::nullopt;
    figures.SharesOnIssue = std::nullopt;
    summary = SummariseFundamentals(figures, 2.0f);
    // Null shares and null EPS give "0", and index 4 becomes empty.
    EXPECT_EQ(summary.Values[0], "0");
    EXPECT_EQ(summary.Values[2], "0");
    EXPECT_EQ(summary.Values[4], "");
}

TEST_F(ChartInformationTest, FundamentalsComeFromTheirOwnConnectionByCodeAndMarket)
{
    {
        auto database = makeFundamentals();
        // The block ends before the shared connection opens, so the Database that wrote these rows
        // is destroyed first.
        ASSERT_TRUE(database.execute(
            "INSERT INTO tblFundamental (Symbol, Market, SharesOnIssue, EPS, DivTotal, CompanyProfile) "
            "VALUES (?, ?, ?, ?, ?, ?), (?, ?, ?, ?, ?, ?)",
            {"BHP", "ASX", 1000, 0.5, 0.25, "Miner", "CSL", "NZX", 10, 1.0, 0.1, "Elsewhere"}));
    }
    // A window's shared connection stays open through the read.
    auto shared = DataBaseDef::OpenFundamentalConnection();
    ASSERT_TRUE(shared);
    // ReadFundamentalSummary is expected to use this shared connection and leave it open.
    DataBaseDef::sharedDatabases().FundamentalDatabase = std::move(*shared);

    std::string failure;
    auto summary = ReadFundamentalSummary("BHP", "ASX", 10.0f, failure);
    ASSERT_TRUE(summary);
    EXPECT_TRUE(summary->Found);
    // A price of 10 over an EPS of 0.5 gives 20.00; a dividend of 0.25 over 10 gives 2.50%.
    EXPECT_EQ(summary->Values[4], "20.00");
    EXPECT_EQ(summary->Values[5], "2.50%");
    EXPECT_EQ(summary->Profile, "Miner");
    EXPECT_TRUE(DataBaseDef::sharedDatabases().FundamentalDatabase.isOpen());

    // CSL is stored under NZX, so looking it up under ASX must not find it: both the code and the
    // market have to match.
    summary = ReadFundamentalSummary("CSL", "ASX", 10.0f, failure);
    ASSERT_TRUE(summary);
    EXPECT_FALSE(summary->Found);
    // A code is a bound value, never part of the query.
    summary = ReadFundamentalSummary("X\" or \"1\"=\"1", "ASX", 10.0f, failure);
    ASSERT_TRUE(summary);
    EXPECT_FALSE(summary->Found);
}

TEST_F(ChartInformationTest, AMissingFundamentalsDatabaseIsReportedNotThrown)
{
    std::string failure;
    // No database was created, so the read returns an empty result and sets the failure text
    // instead of throwing.
    EXPECT_FALSE(ReadFundamentalSummary("BHP", "ASX", 10.0f, failure));
    EXPECT_EQ(failure, "The fundamentals database could not be opened.");
}

TEST(MarketReports, ProposedNameAndTypedNamesStayInTheirFolder)
{
    // Date 45354 is expected to name folder 20240303, and the code is trimmed before ".REC" is
    // added.
    EXPECT_EQ(MarketReportFileName("/opt/tq", 45354, " BHP "), "/opt/tq/Recommendations/20240303/BHP.REC");
    // A code from a damaged or hostile data file proposes the dated folder
    // alone: never a path out of it, a hidden file or a name cut short.
    for (const std::string& code : {std::string("../../../../x"), std::string(".."), std::string("A/B"),
                                    std::string("A\0B", 3), std::string("C:x")})
        EXPECT_EQ(MarketReportFileName("/opt/tq", 45354, code), "/opt/tq/Recommendations/20240303/") << code;
    std::string folder;
    std::string name;
    // The path is split at its last separator; a backslash counts as one, as the next path shows.
    EXPECT_TRUE(SplitMarketReportPath("/opt/tq/Recommendations/20240303/BHP.REC", folder, name));
    EXPECT_EQ(folder, "/opt/tq/Recommendations/20240303");
    EXPECT_EQ(name, "BHP.REC");
    EXPECT_TRUE(SplitMarketReportPath("C:\\TQ\\Reports\\CBA", folder, name));
    EXPECT_EQ(folder, "C:\\TQ\\Reports");
    EXPECT_EQ(name, "CBA");
    // A last part of "..", an empty last part, or no separator at all is refused.
    EXPECT_FALSE(SplitMarketReportPath("/opt/tq/Recommendations/..", folder, name));
    EXPECT_FALSE(SplitMarketReportPath("/opt/tq/Recommendations/", folder, name));
    EXPECT_FALSE(SplitMarketReportPath("BHP.REC", folder, name)); // no folder at all
}

TEST(PortfolioChartNotes, ThousandCharactersAtByteFiveAndNothingElseChanges)
{
    tqtest::TempDir dir;
    // Every byte is a letter, so any shift or overwrite shows up when the file is compared
    // afterwards.
    std::string bytes(1100, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>('a' + i % 26);
    const std::string path = dir.write("Active/BHP.PAC", bytes);
    ASSERT_TRUE(SavePortfolioChartNotes(path, "  Hold for the dividend  "));
    const std::string after = dir.read("Active/BHP.PAC");
    ASSERT_EQ(after.size(), bytes.size());
    EXPECT_EQ(after.substr(0, 4), bytes.substr(0, 4));
    // The notes are trimmed and written from offset 4, filled with spaces to 1000 characters: 21
    // characters plus 979 spaces.
    EXPECT_EQ(after.substr(4, 1000), std::string("Hold for the dividend") + std::string(979, ' '));
    EXPECT_EQ(after.substr(1004), bytes.substr(1004));

    const std::string shortFile = dir.write("Active/CBA.PAC", std::string(500, 'x'));
    // A file of 500 bytes ends before offset 1004, so the save fails and the file is left
    // unchanged; a missing file fails too.
    EXPECT_FALSE(SavePortfolioChartNotes(shortFile, "text"));
    EXPECT_EQ(dir.read("Active/CBA.PAC"), std::string(500, 'x'));
    EXPECT_FALSE(SavePortfolioChartNotes(dir.file("Active/NONE.PAC"), "text"));
}
