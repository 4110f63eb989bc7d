/*
 * Tests the quick-view routines: reading the closes used for performance figures, filling and
 * counting rows of the quick-view table, dropping unpriced rows, sorting rows and listing files in
 * sorted order. The fixture writes a one-line folder list for the ASX market under the test
 * directory and loads it, so rows whose market is ASX find their .EOD files in Data/ASX. Prices
 * come from generated records whose close is 10.5 plus the record index.
 */
#include "DataFixture.h"

#include <common/DataFolders.h>
#include <common/QuickViews.h>

#include <algorithm>

using namespace DataFileRoutines;

namespace {

class QuickViewsTest : public DataFixture {
protected:
    // The folder list must be loaded before any row is filled, since rows are found through their
    // market's folder.
    QuickViewsTest()
    {
        m_dir.write("datadir.au", "%\\Data\\ASX,ASX,General Data\n");
        LoadDataFolders();
    }

    // The close the fixture gives the record of date.
    static float closeOn(const std::vector<PriceBar>& records, int32_t date)
    {
        // If the date is absent the expectation fails and the value returned is that of index
        // records.size().
        auto at = std::find_if(records.begin(), records.end(), [date](const PriceBar& r) { return r.Date == date; });
        EXPECT_NE(at, records.end()) << date;
        return 10.5f + static_cast<float>(at - records.begin());
    }

    // A row with only the code and market set, which is all FillQuickViewRow is given to find the
    // file.
    static QuickViewRow rowOf(const std::string& code)
    {
        QuickViewRow row;
        row.Code = code;
        row.Market = "ASX";
        return row;
    }
};

// closes[1] to closes[8] hold the last close, the previous one, the one four records back, then
// one, three, six, twelve and 36 calendar months back; a multiplier of 100 leaves them unscaled.
TEST_F(QuickViewsTest, PerformanceClosesLookBackByCalendarMonths)
{
    // Tuesday 31 May 2011: one month back is 31 April, that is Sunday 1 May,
    // whose record slot is Friday 29 April's.
    const auto records = weekdays(day(2009, 1, 2), day(2011, 5, 31));
    auto header = tqmain::fixture::headerFor(records);
    header.DisplayMultiplier = 100;
    const auto path = writeEod("Data/ASX/BHP.EOD", header, records);
    PerformanceCloses closes{};
    ReadPerformanceCloses(path, closes);
    const float last = 10.5f + static_cast<float>(records.size() - 1);
    EXPECT_EQ(closes[1], last) << "unscaled";
    EXPECT_EQ(closes[2], last - 1);
    EXPECT_EQ(closes[3], last - 4);
    EXPECT_EQ(closes[4], closeOn(records, day(2011, 4, 29)));
    EXPECT_EQ(closes[5], closeOn(records, day(2011, 3, 3))) << "31 February runs into March";
    EXPECT_EQ(closes[6], closeOn(records, day(2010, 12, 1)));
    EXPECT_EQ(closes[7], closeOn(records, day(2010, 5, 31)));
    EXPECT_EQ(closes[8], 0) << "36 months back lies before the first record";

    // Tuesday 2 August 2011: one month back is Saturday 2 July, answered by
    // Monday 4 July.
    const auto august = weekdays(day(2011, 1, 3), day(2011, 8, 2));
    ReadPerformanceCloses(writeEod("Data/ASX/ANZ.EOD", august), closes);
    EXPECT_EQ(closes[4], closeOn(august, day(2011, 7, 4)));
}

// Five files differ only in records[18], the second-last close: equal to the last makes FLAT, 40
// makes DOWN and 0 makes NOPREV, whose change cannot be divided by it.
TEST_F(QuickViewsTest, RowsCountAdvancesDeclinesAndErrors)
{
    auto records = weekdays(day(2012, 3, 5), day(2012, 3, 30));
    writeEod("Data/ASX/UP.EOD", records);
    records[18].Close = records[19].Close;
    writeEod("Data/ASX/FLAT.EOD", records);
    records[18].Close = 40;
    writeEod("Data/ASX/DOWN.EOD", records);
    records[18].Close = 0;
    writeEod("Data/ASX/NOPREV.EOD", records);
    writeEod("Data/ASX/ONE.EOD", weekdays(day(2012, 3, 5), day(2012, 3, 5)));

    // The code holds a NUL byte and junk after UP.EOD; the filled row keeps only the part before
    // the NUL.
    std::vector<QuickViewRow> rows = {rowOf(std::string("UP.EOD\0junk", 11)), rowOf("FLAT.EOD"), rowOf("DOWN.EOD"),
                                      rowOf("NOPREV.EOD"), rowOf("ONE.EOD"), rowOf("NONE.EOD")};
    int16_t up = 0;
    int16_t down = 0;
    int16_t flat = 0;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i)
        FillQuickViewRow(rows, i, up, down, flat);
    EXPECT_EQ(up, 2) << "UP, and NOPREV before its division fails";
    EXPECT_EQ(down, 1);
    EXPECT_EQ(flat, 1);

    EXPECT_EQ(rows[0].Code, "UP.EOD");
    EXPECT_EQ(rows[0].Name, "BHP Billiton Ltd");
    EXPECT_FLOAT_EQ(rows[0].LastClose, 29.5f);
    EXPECT_FLOAT_EQ(rows[0].Change, 1);
    // Change is last minus previous close, 29.5 − 28.5 = 1, and the ratio divides it by the
    // previous close.
    EXPECT_FLOAT_EQ(rows[0].ChangeRatio, 1 / 28.5f);
    // CloseWeekAgo is records[15]'s close, four records before the last.
    EXPECT_FLOAT_EQ(rows[0].CloseWeekAgo, 25.5f);
    EXPECT_FLOAT_EQ(rows[2].Change, 29.5f - 40);
    EXPECT_EQ(rows[4].Name, "ONE.EOD              Error");
    // Each failed row's name is its code padded to 20 characters followed by " Error", and both
    // closes stay 0.
    for (std::size_t i : {3u, 4u, 5u}) {
        EXPECT_EQ(rows[i].Name, rows[i].Code + std::string(20 - rows[i].Code.size(), ' ') + " Error") << rows[i].Code;
        EXPECT_EQ(rows[i].LastClose, 0) << rows[i].Code;
        EXPECT_EQ(rows[i].PreviousClose, 0) << rows[i].Code;
    }
}

// The second argument and the result are the index of the last row: rows with a LastClose of 0 are
// removed with the order kept, and when none is priced one row remains and 0 comes back.
TEST_F(QuickViewsTest, DropUnpricedRowsKeepsThePricedOnesAscending)
{
    std::vector<QuickViewRow> rows = {rowOf("A"), rowOf("B"), rowOf("C")};
    rows[0].LastClose = 1.5f;
    rows[1].LastClose = 0;
    rows[2].LastClose = 2.0f;
    EXPECT_EQ(DropUnpricedQuickViewRows(rows, 2), 1);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Code, "A");
    EXPECT_EQ(rows[1].Code, "C");

    std::vector<QuickViewRow> unpriced = {rowOf("A"), rowOf("B")};
    EXPECT_EQ(DropUnpricedQuickViewRows(unpriced, 1), 0);
    EXPECT_EQ(unpriced.size(), 1u);
    EXPECT_EQ(DropUnpricedQuickViewRows(unpriced, 0), 0);
}

// Each call flips direction before sorting rows 0 to 2, so starting at 1 the first sort is
// ascending and the next descending; codes and names compare without case.
TEST_F(QuickViewsTest, SortingTogglesTheDirection)
{
    std::vector<QuickViewRow> rows = {rowOf("bhp"), rowOf("ANZ"), rowOf("Cba")};
    rows[0].Name = "Zeta";
    rows[1].Name = "alpha";
    rows[2].Name = "Mid";
    int32_t direction = 1;
    int16_t byCode = -1;
    auto order = [&rows] { return rows[0].Code + " " + rows[1].Code + " " + rows[2].Code; };
    SortQuickViewRows(rows, 0, 2, direction, byCode);
    EXPECT_EQ(direction, 0);
    EXPECT_EQ(order(), "ANZ bhp Cba");
    SortQuickViewRows(rows, 0, 2, direction, byCode);
    EXPECT_EQ(order(), "Cba bhp ANZ");

    // Setting byCode to 1 gives a sort by name and leaves byCode at 0.
    byCode = 1;
    direction = 1;
    SortQuickViewRows(rows, 0, 2, direction, byCode);
    EXPECT_EQ(byCode, 0);
    EXPECT_EQ(order(), "ANZ Cba bhp") << "by name: alpha, Mid, Zeta";

    SortQuickViewRows(rows, 0, 0, direction, byCode);
    EXPECT_EQ(direction, 1) << "toggled even when there is nothing to sort";
}

// Results start at index 1 with entry 0 left empty; a third argument of 1 reverses the order, a
// "%" path and the plain directory path find the same files, and the .txt file is not matched.
TEST_F(QuickViewsTest, SortedFileListComparesNamesWithoutCase)
{
    for (const char* name : {"b.ACT", "A.act", "c.ACT", "d.txt"})
        m_dir.write(std::string("Active/") + name, "");
    std::vector<std::string> names;
    EXPECT_EQ(GetSortedFileList(names, "%\\Active\\*.ACT", 0), 3);
    EXPECT_EQ(names, (std::vector<std::string>{"", "A.act", "b.ACT", "c.ACT"}));
    EXPECT_EQ(GetSortedFileList(names, m_dir.file("Active") + "/*.ACT", 1), 3);
    EXPECT_EQ(names, (std::vector<std::string>{"", "c.ACT", "b.ACT", "A.act"}));
    // With no match the count is 0 and the list keeps its earlier contents.
    EXPECT_EQ(GetSortedFileList(names, "%\\Active\\*.Sty", 0), 0);
    EXPECT_EQ(names.size(), 4u) << "left as it was";
}

} // namespace
