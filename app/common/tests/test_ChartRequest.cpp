/*
 * Checks the two resets of chart state against fixed program defaults. ResetChartRequest clears
 * the shared chart request. ResetChartSettings rewrites a chart header from the defaults, and some
 * of its results depend on whether a chart load is active. Both act on the shared program state,
 * so the values the fixture sets in its constructor are what every expectation below is compared
 * with.
 */
#include "CommonFixture.h"

#include <common/ChartRequest.h>

using namespace DataFileRoutines;

namespace {

class ChartRequestTest : public CommonFixture {
protected:
    // Each default has its own value so an expectation shows where a field came from: period 5,
    // free space 12, box size 3, reversal 4, swing period 2 and swing type 1 all reappear in the
    // header checks.
    ChartRequestTest()
    {
        auto& state = programState();
        state.DefaultChartType = 3.4f;
        state.DefaultPeriod = 5;
        state.FreeSpacePercent = 12;
        state.DefaultPFBoxSize = 3;
        state.DefaultPFReversal = 4;
        state.DefaultSwingPeriod = 2;
        state.DefaultSwingType = 1;
    }
};

// Every field set here is cleared except the right margin. The reset sets the margin to 10 rather
// than zero, so the old 3 must not survive.
TEST_F(ChartRequestTest, ResetLeavesOnlyTheRightMarginSet)
{
    auto& request = programState().ChartRequest;
    request.Symbol = "BHP";
    request.BarsToLoad = 254;
    request.LoadMode = 2;
    request.RangeStart = 40000;
    request.RightMarginBars = 3;
    request.Comments = "note";
    ResetChartRequest();
    EXPECT_EQ(request.RightMarginBars, 10);
    EXPECT_TRUE(request.Symbol.empty() && request.Comments.empty() && request.DataPath.empty());
    EXPECT_EQ(request.BarsToLoad, 0);
    EXPECT_EQ(request.LoadMode, 0);
    EXPECT_EQ(request.RangeStart, 0);
}

TEST_F(ChartRequestTest, ResetChartSettingsAppliesTheChartDefaults)
{
    // Each row gives the active-load flag, the chart type before and the type expected after, and
    // the expected box size and swing size. The expected reversal and swing type are worked out
    // from those columns.
    struct Row {
        const char* name;
        bool activeLoad;
        int16_t typeBefore;
        int16_t type;
        float boxSize;
        float swingSize;
    } rows[] = {
        {"new chart of type 5", false, 5, 3, 0, 2},
        {"active load keeps a valid type", true, 2, 2, 0, 7},
        {"active load of a type 9", true, 9, 3, 0, 7},
        {"active point-and-figure load", true, 5, 5, 3, 7},
    };
    // Traced: a new chart of type 5 takes the default type 3, swing period 2 and swing type 1. An
    // active load keeps a valid type 2 but turns a type 9 into 3. Only the point-and-figure row
    // (type 5 under an active load) gets box size 3 and reversal 4. Under an active load the
    // header keeps its own swing size 7 and swing type 0.
    for (const auto& row : rows) {
        programState().ActiveChartLoading = row.activeLoad;
        ChartHeader header;
        header.ChartType = row.typeBefore;
        header.Symbol = "BHP";
        header.LoadedBars = 200;
        header.ScaleTop = 12;
        header.IntradayChart = 1;
        header.SwingSize = 7;
        header.SwingType = 0;
        ResetChartSettings(header);
        EXPECT_EQ(header.ChartType, row.type) << row.name;
        EXPECT_EQ(header.PFBoxSize, row.boxSize) << row.name;
        EXPECT_EQ(header.PFReversal, row.boxSize > 0 ? 4 : 0) << row.name;
        EXPECT_EQ(header.SwingSize, row.swingSize) << row.name;
        EXPECT_EQ(header.SwingType, row.activeLoad ? 0 : 1) << row.name;
        EXPECT_EQ(header.Period, 5) << row.name;
        EXPECT_EQ(header.FreeSpaceBars, 12) << row.name;
        // The volume pane value -1 and data mode 1 come from the reset itself, not from the
        // fixture defaults, while the intraday flag set on the header survives.
        EXPECT_EQ(header.VolumePaneVisible, -1) << row.name;
        EXPECT_EQ(header.DataMode, 1) << row.name;
        EXPECT_EQ(header.IntradayChart, 1) << row.name;
        EXPECT_TRUE(header.Symbol.empty()) << row.name;
        EXPECT_EQ(header.LoadedBars, 0) << row.name;
        EXPECT_EQ(header.ScaleTop, 0) << row.name;
    }
}

} // namespace
