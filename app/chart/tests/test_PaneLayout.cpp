// The pane geometry of a chart window in twips: the layout from the height
// shares and the splitter drops.

#include <chart/geometry/PaneLayout.h>

#include <gtest/gtest.h>

#include <ostream>

using namespace chart;

namespace chart {
// gtest calls PrintTo to show a TwipsRect in failure messages as {Left, Top, Width, Height}. It is
// declared in namespace chart so that argument-dependent lookup finds it.
inline void PrintTo(const TwipsRect& r, std::ostream* os)
{
    *os << "{" << r.Left << ", " << r.Top << ", " << r.Width << ", " << r.Height << "}";
}
} // namespace chart

namespace {

constexpr double kWidth = 9000;
constexpr double kHeight = 6480; // 6000 twips above the time strip

// Shares of 0.8 and 0.2 of the 6000 twips give 4800 and 1200. A pane with a splitter under it
// loses 60 twips to that splitter, so the price pane is 4740 high and the volume pane starts at
// 4800. Hidden panes stay as 1-twip rectangles at that top. Splitters reach a full width past each
// side: Left -9000, Width 27000.
TEST(PaneLayout, SharesStackThePanesAboveTheTimeStrip)
{
    const PaneArrangement a = ArrangePanes(kWidth, kHeight, {0.8f, 0, 0, 0.2f}, 1.0f, false);
    EXPECT_EQ(a.TimeStrip, (TwipsRect{0, 6000, 9000, 480}));
    EXPECT_EQ(a.Panes[0], (TwipsRect{0, 0, 9000, 4740}));
    EXPECT_EQ(a.Panes[1], (TwipsRect{0, 4800, 9000, 1}));
    EXPECT_EQ(a.Panes[2], (TwipsRect{0, 4800, 9000, 1}));
    EXPECT_EQ(a.Panes[3], (TwipsRect{0, 4800, 9000, 1200}));
    EXPECT_EQ(a.PaneShown, (std::array<bool, 4>{true, false, false, true}));
    EXPECT_EQ(a.Splitters[0], (TwipsRect{-9000, 4740, 27000, 60}));
    EXPECT_EQ(a.Splitters[1].Top, 4740) << "a hidden pane's splitter sits in the gap of the shown ones";
    // The display-values box starts 450 in, 5% of 9000, and takes the rest of the width.
    EXPECT_EQ(a.DisplayValues, (TwipsRect{450, 0, 8550, 195})) << "200 twips held in whole pixels";
    // With the last argument true, its height is 240 instead of 195.
    EXPECT_EQ(ArrangePanes(kWidth, kHeight, {0.8f, 0, 0, 0.2f}, 1.0f, true).DisplayValues.Height, 240);

    // Layout 6 shares: every pane shown, the last one ends at the strip.
    const PaneArrangement all = ArrangePanes(kWidth, kHeight, {0.5f, 0.2f, 0.15f, 0.15f}, 1.0f, false);
    EXPECT_EQ(all.Panes[0].Height, 2940);
    EXPECT_EQ(all.Panes[1], (TwipsRect{0, 3000, 9000, 1140}));
    EXPECT_EQ(all.Panes[2], (TwipsRect{0, 4200, 9000, 840}));
    EXPECT_EQ(all.Panes[3], (TwipsRect{0, 5100, 9000, 900}));
    EXPECT_EQ(all.Splitters[2].Top, 5040);
}

TEST(PaneLayout, EdgesOfTheShares)
{
    // A single 0.005 share gives 30 twips, and the pane keeps that full height rather than 30 less
    // the 60-twip gap. Width shares of 0 or below mean the whole width, and 0.75 leaves 6750 of
    // 9000.
    struct Row {
        const char* name;
        PaneShareArray shares;
        float widthShare;
        TwipsRect price;
    } rows[] = {
        {"price alone fills the height", {1, 0, 0, 0}, 1.0f, {0, 0, 9000, 6000}},
        {"no share: the price pane still fills it", {0, 0, 0, 0}, 1.0f, {0, 0, 9000, 6000}},
        {"a share too small for its gap is not negative", {0.005f, 0, 0, 1}, 1.0f, {0, 0, 9000, 30}},
        {"a width share of 0 is the whole width", {1, 0, 0, 0}, 0.0f, {0, 0, 9000, 6000}},
        {"a negative width share too", {1, 0, 0, 0}, -0.5f, {0, 0, 9000, 6000}},
        {"the panel takes the rest of the width", {1, 0, 0, 0}, 0.75f, {0, 0, 6750, 6000}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ArrangePanes(kWidth, kHeight, row.shares, row.widthShare, false).Panes[0], row.price) << row.name;
}

TEST(PaneLayout, AWindowShorterThanTheStripMovesOnlyTheStrip)
{
    // At 300 twips the 480-twip strip's top goes to 300 - 480 = -180. Passing the earlier
    // arrangement keeps its panes and splitters as they were.
    const PaneArrangement before = ArrangePanes(kWidth, kHeight, {0.8f, 0, 0, 0.2f}, 1.0f, false);
    const PaneArrangement after = ArrangePanes(kWidth, 300, {0.8f, 0, 0, 0.2f}, 1.0f, false, before);
    EXPECT_EQ(after.TimeStrip.Top, -180);
    EXPECT_EQ(after.Panes, before.Panes);
    EXPECT_EQ(after.Splitters, before.Splitters);
}

TEST(PaneLayout, SmallestChartShareFollowsTheScreenWidth)
{
    // The rows sit on both sides of each step. The share changes at 14000, 16000 and 18000, each
    // edge belonging to the higher share, and 0.79 holds from 20000 up to at least 28800.
    const std::pair<double, float> rows[] = {{13999, 0.63f}, {14000, 0.72f}, {15999, 0.72f}, {16000, 0.75f},
                                             {17999, 0.75f}, {18000, 0.77f}, {20000, 0.79f}, {28800, 0.79f}};
    for (const auto& [width, share] : rows)
        EXPECT_FLOAT_EQ(MinChartWidthShareFor(width), share) << width;
}

TEST(PaneLayout, ASplitterMovesOnlyOnThePanesItSeparates)
{
    // Each row names a splitter, a layout, and the only two panes on which a drop of that splitter
    // is accepted. Panes 4 and 5, past the four panes, are checked too and refused.
    struct Row {
        int splitter;
        int layout;
        int acceptedA;
        int acceptedB;
    } rows[] = {{0, 2, 0, 3}, {0, 4, 0, 2}, {0, 8, 0, 2}, {0, 3, 0, 1}, {0, 5, 0, 1}, {0, 6, 0, 1},
                {0, 7, 0, 1}, {1, 5, 1, 3}, {1, 6, 1, 2}, {1, 7, 1, 2}, {2, 6, 2, 3}, {2, 8, 2, 3}};
    for (const Row& row : rows)
        for (int pane = 0; pane <= 5; ++pane)
            EXPECT_EQ(SplitterDropAccepted(row.splitter, row.layout, pane),
                      pane == row.acceptedA || pane == row.acceptedB)
                << "splitter " << row.splitter << " layout " << row.layout << " pane " << pane;
    // A splitter the layout hides moves wherever it is dropped.
    for (int pane = 0; pane <= 5; ++pane) {
        EXPECT_TRUE(SplitterDropAccepted(1, 2, pane));
        EXPECT_TRUE(SplitterDropAccepted(2, 3, pane));
        EXPECT_TRUE(SplitterDropAccepted(0, 1, pane));
    }
}

TEST(PaneLayout, DroppedSplittersGiveNewHeightsAndShares)
{
    // Splitter 0 is dropped at 3000 on the price pane, so the price pane becomes 3000 high. The
    // volume pane starts after the 60-twip gap at 3060 and keeps the rest, 2940. The new shares
    // are 3060 / 6000 = 0.51 and 2940 / 6000 = 0.49.
    PaneArrangement a = ArrangePanes(kWidth, kHeight, {0.8f, 0, 0, 0.2f}, 1.0f, false);
    PaneShareArray shares{0.8f, 0, 0, 0.2f};
    ASSERT_TRUE(MoveSplitter(a, shares, 0, 2, 0, 3000, kHeight));
    EXPECT_EQ(a.Panes[0], (TwipsRect{0, 0, 9000, 3000}));
    EXPECT_EQ(a.Panes[3], (TwipsRect{0, 3060, 9000, 2940}));
    EXPECT_EQ(shares, (PaneShareArray{0.51f, 0, 0, 0.49f}));

    // Dropped on the volume pane 30 twips above its bottom: the pane would
    // start below the strip; its height and share become 0, and the next
    // layout hides it.
    ASSERT_TRUE(MoveSplitter(a, shares, 0, 2, 3, 2940 - 30, kHeight));
    // The drop point is 3060 + 2910 = 5970. With the 60-twip gap the volume pane would begin at
    // 6030, past the strip's top at 6000.
    EXPECT_EQ(a.Panes[3].Height, 0);
    EXPECT_EQ(shares[3], 0);
    EXPECT_FALSE(ArrangePanes(kWidth, kHeight, shares, 1.0f, false, a).PaneShown[3]);

    // Layout 6: splitter 1 dropped on the histogram pane moves the
    // indicator pane's bottom; splitter 0 dropped there is ignored.
    PaneShareArray six{0.5f, 0.2f, 0.15f, 0.15f};
    PaneArrangement b = ArrangePanes(kWidth, kHeight, six, 1.0f, false);
    const PaneArrangement unchanged = b;
    // Layout 6 accepts splitter 0 only on panes 0 and 1, so this drop returns false and changes
    // neither the panes nor the shares.
    EXPECT_FALSE(MoveSplitter(b, six, 0, 6, 2, 300, kHeight));
    EXPECT_EQ(b.Panes, unchanged.Panes);
    EXPECT_EQ(six, (PaneShareArray{0.5f, 0.2f, 0.15f, 0.15f}));
    // Pane 2 starts at 4200, so the drop lands at 4500. The indicator pane becomes 4500 - 3000 =
    // 1500 high. Pane 2 starts after the gap at 4560 and ends at splitter 2's top, 5040, so it is
    // 480 high. Pane 3 keeps its place, but its share now reads 960 / 6000, not the 900 / 6000 of
    // its height alone.
    ASSERT_TRUE(MoveSplitter(b, six, 1, 6, 2, 300, kHeight));
    EXPECT_EQ(b.Panes[1], (TwipsRect{0, 3000, 9000, 1500}));
    EXPECT_EQ(b.Panes[2], (TwipsRect{0, 4560, 9000, 480}));
    EXPECT_EQ(b.Panes[3], (TwipsRect{0, 5100, 9000, 900}));
    EXPECT_FLOAT_EQ(six[1], 1560.0f / 6000);
    EXPECT_FLOAT_EQ(six[2], 540.0f / 6000);
    EXPECT_FLOAT_EQ(six[3], 960.0f / 6000);

    // Layout 8: the histogram pane under splitter 0 counts splitter 2's gap.
    PaneShareArray eight{0.5f, 0, 0.25f, 0.25f};
    PaneArrangement c = ArrangePanes(kWidth, kHeight, eight, 1.0f, false);
    // With shares of 0.5, 0, 0.25 and 0.25, pane 3 starts at 4500, so a drop 600 into it is at
    // 5100. Pane 2 grows to 5100 - 3000 = 2100, and pane 3 starts at 5160 with 840 left.
    ASSERT_TRUE(MoveSplitter(c, eight, 2, 8, 3, 600, kHeight));
    EXPECT_EQ(c.Panes[2], (TwipsRect{0, 3000, 9000, 2100}));
    EXPECT_EQ(c.Panes[3], (TwipsRect{0, 5160, 9000, 840}));
    EXPECT_FLOAT_EQ(eight[2], 2160.0f / 6000);
    EXPECT_FLOAT_EQ(eight[3], 900.0f / 6000);
}

} // namespace
