/*
 * Tests the formatting behind the alarm list and the charts built from it. RenderListRow turns a
 * record into grid cells and flags, and HeadingClickOn maps a heading column to a sort order, a
 * beep or nothing. TestingValueText gives the panel's level preview. AlarmCharts runs against the
 * fixture's database and groups listed rows into one chart per code and market, with one-based
 * marker slots.
 */
#include "WatchFixture.h"

#include <watch/AlarmList.h>

#include <common/IndustryGroups.h>

namespace {

using namespace Alarms;

TEST(AlarmListCells, PricesPercentagesRatiosAndDatesAreFormattedByKind)
{
    struct Case {
        const char* name;
        int16_t kind;
        double figure, result, lastPrice, condition;
        const char* figureCell;
        const char* currentCell;
    } cases[] = {
        {"fixed rise", 1, 1.5, 1.5, 1.2, 0, "$1.50", "$1.50"},
        {"three decimals", 2, 0.125, 2.1234, 1, 0, "$0.125", "$2.123"},
        {"% stop", 3, 5, 9.5, 10, 0, "5.00%", "$9.50"},
        {"% breakout", 4, 12.5, 11, 10, 0, "12.50%", "$11.00"},
        {"$ stop", 5, 0.5, 0, 10, 0, "$0.50", ""},
        {"PE rise", 7, 15, 15, 10, 0.8, "15.00", "12.50"},
        {"PE without EPS", 8, 15, 15, 10, 0, "15.00", ""},
        {"date", 9, 45001, 45000, 10, 0, "16-Mar-2023", "15-Mar-2023"},
        // A damaged alarm store: dates beyond the calendar hold to its ends.
        {"date beyond the calendar", 9, 1e10, -1e10, 10, 0, "31-Dec-9999", "01-Jan-0100"},
        {"watched", 0, 0, 0, 10, 0, "", ""},
        {"negative figure", 1, -1, -1, 10, 0, "", "$-1.00"},
    };
    for (const auto& c : cases) {
        AlarmRecord alarm;
        alarm.AlarmType = c.kind;
        alarm.AlarmValue1 = c.figure;
        alarm.AlarmResult1 = c.result;
        alarm.LastPrice = c.lastPrice;
        alarm.AlarmCondition1 = c.condition;
        // Column 7 is the figure and column 8 the current level.
        const ListRow row = RenderListRow(alarm, "DD-MMM-YYYY");
        EXPECT_EQ(row.cells[7], c.figureCell) << c.name;
        EXPECT_EQ(row.cells[8], c.currentCell) << c.name;
    }
}

TEST(AlarmListCells, TheRowShowsDatesCodesPricesCaptionsFlagsAndStatus)
{
    AlarmRecord alarm;
    alarm.Symbol = "BHP";
    alarm.Date = 45000;
    alarm.RefPrice = 0;
    alarm.LastPrice = 12.5;
    alarm.AlarmType = 2;
    alarm.AlarmStatus = 1;
    alarm.Alerts = 1;
    // Column 12 shows the entry trimmed; Alerts 1 gives alertsIncluded false while the unset
    // Bulletin gives bulletinIncluded true, so a set flag leaves the row out, as in the bulletin
    // request.
    alarm.AListString = " 0|BHP|12 ";
    const ListRow row = RenderListRow(alarm, "MM/DD/YYYY");
    EXPECT_EQ(row.cells[2], "03/15/2023");
    EXPECT_EQ(row.cells[3], "BHP");
    // A reference price of 0 shows as an empty cell.
    EXPECT_EQ(row.cells[4], "");
    EXPECT_EQ(row.cells[5], "$12.50");
    EXPECT_EQ(row.cells[6], "the price FALLS to or below a FIXED value of");
    EXPECT_EQ(row.cells[10], "0");
    EXPECT_EQ(row.cells[11], "1");
    EXPECT_EQ(row.cells[12], "0|BHP|12");
    EXPECT_TRUE(row.bulletinIncluded);
    EXPECT_FALSE(row.alertsIncluded);
    EXPECT_TRUE(row.met);
    EXPECT_FALSE(row.noData);

    // With no last price and status 0 the row counts as without data; the met row priced at 12.5
    // above did not.
    alarm.LastPrice = 0;
    alarm.AlarmStatus = 0;
    EXPECT_TRUE(RenderListRow(alarm, "DD-MMM-YYYY").noData);
}

TEST(AlarmListHeadings, ClicksSortByTheirColumnBeepOnTheKindColumnsAndIgnoreTheRest)
{
    using Action = HeadingClick::Action;
    struct Case {
        int column;
        Action action;
        AlarmOrder order;
    } cases[] = {
        {2, Action::Sort, AlarmOrder::Date},        {3, Action::Sort, AlarmOrder::Symbol},
        {4, Action::Sort, AlarmOrder::RefPrice},    {5, Action::Sort, AlarmOrder::LastPrice},
        {6, Action::Beep, AlarmOrder::Symbol},      {8, Action::Beep, AlarmOrder::Symbol},
        {9, Action::Sort, AlarmOrder::AlarmStatus}, {10, Action::Ignore, AlarmOrder::Symbol},
        {1, Action::Ignore, AlarmOrder::Symbol},
    };
    for (const auto& c : cases) {
        const HeadingClick click = HeadingClickOn(c.column);
        EXPECT_EQ(click.action, c.action) << "column " << c.column;
        if (c.action == Action::Sort) {
            EXPECT_EQ(click.order, c.order) << "column " << c.column;
        }
    }
}

TEST(AlarmPanelTestingValue, FollowsTheKindInSinglePrecision)
{
    // The first argument follows the kind combo's index. 2 is the percentage stop, 10 × (1 − 5%) =
    // 9.50, and 3 the percentage breakout, 10.50. 4 and 5 are the dollar stop and breakout at 10 ∓
    // 0.25, and 0 repeats the figure. 8 formats the figure's text as a date, and 9 has no testing
    // value. Only the date text lacks the trailing blank.
    EXPECT_EQ(TestingValueText(2, 10, 5, "5", 45000, "DD-MMM-YYYY"), "9.50 ");
    EXPECT_EQ(TestingValueText(3, 10, 5, "5", 45000, "DD-MMM-YYYY"), "10.50 ");
    EXPECT_EQ(TestingValueText(4, 10, 0.25f, "0.25", 45000, "DD-MMM-YYYY"), "9.75 ");
    EXPECT_EQ(TestingValueText(5, 10, 0.25f, "0.25", 45000, "DD-MMM-YYYY"), "10.25 ");
    EXPECT_EQ(TestingValueText(0, 10, 2.5f, "2.50", 45000, "DD-MMM-YYYY"), "2.50 ");
    EXPECT_EQ(TestingValueText(8, 10, 0, "45000", 45000, "DD-MMM-YYYY"), "15-Mar-2023");
    EXPECT_EQ(TestingValueText(9, 10, 1, "1", 45000, "DD-MMM-YYYY"), std::nullopt);
}

class AlarmChartsTest : public WatchFixture {};

TEST_F(AlarmChartsTest, EachInstrumentIsChartedOnceWithItsAlarmsWhereverItsRowsAreListed)
{
    programState().RightScale = true;
    const int64_t first = add(alarm("BHP", 1, 11, 11));
    add(alarm("CBA", 2, 9, 9));
    AlarmRecord stop = alarm("BHP", 3, 10, 9.5);
    stop.RefPrice = 10.2;
    stop.AlarmStatus = 1;
    add(stop);
    add(alarm("BHP", 1, 11, 11, "US"));
    // Listed by last price: the BHP rows are not adjacent.
    std::vector<AlarmRecord> listed{storedById(first), stored()[1], stored()[2], stored()[3]};

    // With false every listed row is charted, giving three charts: BHP on ASX gathers both its
    // rows although they are not next to each other, while BHP on US gets its own chart.
    auto charts = AlarmCharts(listed, false);
    ASSERT_TRUE(charts) << charts.error();
    ASSERT_EQ(charts->size(), 3u);
    const AlarmChart& bhp = (*charts)[0];
    EXPECT_EQ(bhp.DataFile, AlarmDataFile("BHP", "ASX"));
    // Slots are one-based: slot 1 holds the rise at 11, slot 2 the stop with level 9.5 and
    // reference price 10.2.
    EXPECT_EQ(bhp.Markers.AlarmCount, 2);
    EXPECT_EQ(bhp.Markers.SetKind, 1);
    EXPECT_EQ(bhp.Markers.AlarmTypes[1], 1);
    EXPECT_EQ(bhp.Markers.AlarmTypes[2], 3);
    EXPECT_FLOAT_EQ(bhp.Markers.AlarmLevels[2], 9.5f);
    EXPECT_FLOAT_EQ(bhp.Markers.RefPrices[2], 10.2f);
    EXPECT_EQ(bhp.Markers.AlarmLabels[2], IndustryGroups::GetAlarmTypeLabel(3));

    // With true only alarms with status 1 are charted, so only the stop remains.
    auto met = AlarmCharts(listed, true);
    ASSERT_TRUE(met);
    ASSERT_EQ(met->size(), 1u) << "only BHP on ASX has a met alarm";
    EXPECT_EQ((*met)[0].Markers.AlarmCount, 1);
}

TEST_F(AlarmChartsTest, AnInstrumentWithTwentyAlarmsGetsSixteenSlots)
{
    for (int i = 0; i < 20; ++i)
        add(alarm("BHP", 1, 10 + i, 10 + i));
    auto charts = AlarmCharts(stored(), false);
    ASSERT_TRUE(charts);
    ASSERT_EQ(charts->size(), 1u);
    // Of twenty alarms the first sixteen fill the slots, with levels 10 to 25, so slot 16 holds 10
    // + 15 = 25.
    EXPECT_EQ(charts->front().Markers.AlarmCount, 16);
    EXPECT_FLOAT_EQ(charts->front().Markers.AlarmLevels[16], 25);
}

} // namespace
