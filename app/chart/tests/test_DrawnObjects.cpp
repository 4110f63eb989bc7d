// The line, text and arrow stores and the undo list of a chart window,
// filled directly as the drawing tools would.

#include <chart/state/ChartState.h>
#include <chart/state/DrawnObjects.h>

#include <platform/testing/testing.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace chart;

namespace {

// Records what the store asks of its window: line repaints as pane and layer, arrow and misc
// repaints by pane, and counts of handle and tool resets. Only panes 0 and 3 report themselves
// visible, so skipped line repaints for other panes can be seen.
class RecordingSide : public DrawnObjectsSide {
public:
    void RePaintLines(int area, int layer, bool) override { lineRepaints.push_back({area, layer}); }
    void RepaintArrows(int area, int, bool, float) override { arrowRepaints.push_back(area); }
    void RepaintMiscLayer(int area, int, bool) override { miscRepaints.push_back(area); }
    void TurnOffSelectHandles() override { ++handlesOff; }
    void ClearToolMode(bool) override { ++toolCleared; }
    bool paneVisible(int area) const override { return visible.count(area) > 0; }

    std::vector<std::pair<int, int>> lineRepaints;
    std::vector<int> arrowRepaints;
    std::vector<int> miscRepaints;
    int handlesOff = 0;
    int toolCleared = 0;
    std::set<int> visible{0, 3};
};

class DrawnObjectsTest : public ::testing::Test {
protected:
    // Each helper line runs 1000 across and 100 down from (x1, y) in the given pane, with a second
    // argument of 2, the layer later seen in line repaints. A numInSet above 1 makes the line the
    // head of a set of that many lines.
    void line(int16_t kind, float x1, int16_t area = 0, int16_t numInSet = 1, float y = 5000)
    {
        m_store.StoreTheLine(area, 2, x1, y, x1 + 1000, y + 100, 0, 4, 0xFF, kind, 0, numInSet, 0, "");
    }
    DrawnObjects& objects() { return m_state.Objects; }
    // dontRemove is passed by reference and may be rewritten, so the helper returns the value left
    // in it.
    int16_t removeHit(int16_t hit, int16_t dontRemove = 0)
    {
        objects().HitLine = hit;
        m_store.RemoveLine(false, true, dontRemove);
        return dontRemove;
    }

    ChartState m_state;
    RecordingSide m_side;
    DrawnObjectStore m_store{m_state, m_side};
};

TEST_F(DrawnObjectsTest, StoredLineTakesItsFieldsAndAnUndoEntry)
{
    m_store.StoreTheLine(3, 2, 1600, 100, 1700, 200, 1, 4, 0xABCDEF, LineKind::FibStopLoss, 9, 4, 12.5f,
                         "FSL and a note that is far too long");
    ASSERT_EQ(objects().LineCount, 1);
    const DrawnLine& l = objects().Lines[1];
    EXPECT_EQ(l.DisplayArea, 3);
    EXPECT_EQ(l.X1, 1600);
    EXPECT_EQ(l.Y2, 200);
    EXPECT_EQ(l.PenStyle, 1);
    EXPECT_EQ(l.Colour, 0xABCDEF);
    EXPECT_EQ(l.LineKind, 34);
    EXPECT_EQ(l.LineRef, 9);
    EXPECT_EQ(l.NumInSet, 4);
    EXPECT_EQ(l.EndValue, 12.5f);
    // Notes are cut to their first 20 characters, here ending in a blank. LineKind is kept as its
    // number, 34 for this kind.
    EXPECT_EQ(l.Notes, "FSL and a note that ");
    // The first entry pushed is UndoList[1]: the list is used from index 1, and each line holds
    // the index of its own entry.
    EXPECT_EQ(l.UndoIndex, 1);
    EXPECT_EQ(objects().UndoList[1], UndoKind::Line);
}

TEST_F(DrawnObjectsTest, FullStoreWarnsOnceUntilALineIsStoredAgain)
{
    tqtest::ScriptedMessageBox box;
    for (int i = 0; i < kMaxLines; ++i)
        line(LineKind::TrendLine, 2000);
    EXPECT_TRUE(box.messages().empty());
    box.answer(platform::IDOK);
    // Both extra stores are refused, but only one warning appears.
    line(LineKind::TrendLine, 2000);
    line(LineKind::TrendLine, 2000);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "There are too many lines. You will need to deleted some existing lines.");
    EXPECT_EQ(box.messages()[0].title, "Excess Lines");
    EXPECT_EQ(box.messages()[0].style, platform::MB_Critical);
    EXPECT_EQ(objects().LineCount, 256);

    removeHit(1);
    box.answer(platform::IDOK);
    // Removing one line makes room, so this store succeeds and re-arms the warning. The next store
    // past the limit then warns again.
    line(LineKind::TrendLine, 2000);
    line(LineKind::TrendLine, 2000);
    EXPECT_EQ(box.messages().size(), 2u) << "warned again after a line was stored";
}

TEST_F(DrawnObjectsTest, RewritingTheSelectedLineKeepsTheCount)
{
    for (int i = 1; i <= 10; ++i)
        line(LineKind::TrendLine, float(1500 + i));
    // With SelectedLine set, storing overwrites that slot instead of appending. The count stays
    // 10, and the line takes undo entry 11, after the ten already pushed.
    objects().SelectedLine = 5;
    line(LineKind::SupportResistance, 9999);
    EXPECT_EQ(objects().LineCount, 10);
    EXPECT_EQ(objects().Lines[5].X1, 9999);
    EXPECT_EQ(objects().Lines[5].UndoIndex, 11) << "a rewrite takes a new undo entry";
}

TEST_F(DrawnObjectsTest, ZoomedStoreRefusesWhenTheBackupIsExhausted)
{
    tqtest::ScriptedMessageBox box;
    // In a zoomed display with only one backup line free, the first store succeeds and the second
    // is refused with the message. BackupLinesFree then reads 256.
    m_state.ZoomedDisplay = 1;
    objects().BackupLinesFree = 1;
    box.answer(platform::IDOK);
    line(LineKind::TrendLine, 2000);
    line(LineKind::TrendLine, 2000);
    EXPECT_EQ(objects().LineCount, 1);
    EXPECT_EQ(objects().BackupLinesFree, 256);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "Line buffer full. Zoom out and remove some lines.");
    EXPECT_EQ(box.messages()[0].title, "Excess Lines");
}

TEST_F(DrawnObjectsTest, PushUndoOnAFullList)
{
    // All 512 entries are live, so the new entry replaces the newest one, at 512, and the others
    // stay put.
    objects().UndoList.fill(2);
    objects().UndoCount = 512;
    EXPECT_EQ(m_store.PushUndo(UndoKind::Arrow), 512);
    EXPECT_EQ(objects().UndoList[512], UndoKind::Arrow);
    EXPECT_EQ(objects().UndoList[511], 2);

    objects().UndoList.fill(1);
    // With entries 10, 200 and 300 cleared, the list closes up. The 512 - 3 = 509 live entries
    // keep their order, and the new entry lands at 510.
    objects().UndoList[10] = objects().UndoList[200] = objects().UndoList[300] = 0;
    objects().UndoCount = 512;
    EXPECT_EQ(m_store.PushUndo(UndoKind::Text), 510);
    EXPECT_EQ(objects().UndoList[509], 1);
    EXPECT_EQ(objects().UndoList[510], UndoKind::Text);
}

TEST_F(DrawnObjectsTest, RemovingASetRemovesItsMembersOnly)
{
    // line 1 a trend line, lines 2-5 a set of four, line 6 another trend line.
    line(LineKind::TrendLine, 2000);
    line(LineKind::FibStopLoss, 3000, 0, 4);
    for (int i = 0; i < 3; ++i)
        line(LineKind::FibStopLoss, 3000);
    line(LineKind::TrendLine, 5000);

    removeHit(2);
    ASSERT_EQ(objects().LineCount, 2);
    EXPECT_EQ(objects().Lines[1].X1, 2000);
    EXPECT_EQ(objects().Lines[2].X1, 5000);
    EXPECT_EQ(objects().Lines[3], DrawnLine{}) << "the entries behind are cleared";
    for (int i = 2; i <= 5; ++i)
        EXPECT_EQ(objects().UndoList[std::size_t(i)], 0);
    EXPECT_EQ(objects().UndoList[6], UndoKind::Line);
    EXPECT_EQ(objects().HitLine, 0);
    EXPECT_EQ(m_side.handlesOff, 1);
    EXPECT_EQ(m_side.lineRepaints, (std::vector<std::pair<int, int>>{{0, 2}, {3, 2}})) << "visible panes only";
}

TEST_F(DrawnObjectsTest, RemovingAMemberOrABrokenSet)
{
    line(LineKind::FibStopLoss, 3000, 0, 4);
    line(LineKind::FibStopLoss, 3000);
    line(LineKind::TrendLine, 3000); // the set's third line has another kind
    line(LineKind::FibStopLoss, 3000);
    removeHit(2);
    EXPECT_EQ(objects().LineCount, 3) << "a member alone";
    removeHit(1);
    ASSERT_EQ(objects().LineCount, 2) << "the head stops at the line of another kind";
    EXPECT_EQ(objects().Lines[1].LineKind, LineKind::TrendLine);
}

TEST_F(DrawnObjectsTest, TimeLinesGoFromEveryPaneUnlessKept)
{
    line(LineKind::VerticalLine, 4000.6f, 0);
    line(LineKind::VerticalLine, 4000.2f, 3);
    line(LineKind::TrendLine, 4000.9f, 0);
    line(LineKind::TrendLine, 4100, 0);
    EXPECT_EQ(removeHit(1, -1), -1);
    EXPECT_EQ(objects().LineCount, 3) << "-1 keeps the others";

    // The hit is now the pane-3 vertical line at 4000.2. With 5 passed, the trend line at 4000.9
    // goes with it and only the one at 4100 is left, and the variable comes back as 0.
    EXPECT_EQ(removeHit(1, 5), 0) << "any other value is set to 0";
    ASSERT_EQ(objects().LineCount, 1);
    EXPECT_EQ(objects().Lines[1].X1, 4100);
}

TEST_F(DrawnObjectsTest, ClearAllKeepsTextAndArrowUndoEntries)
{
    line(LineKind::TrendLine, 2000);
    ASSERT_TRUE(m_store.AddText("note", 2000, 3000, 2500, 3500, 0));
    m_store.PushUndo(UndoKind::Arrow);
    m_state.Header.NoiseHugFactor = 3;
    int16_t keep = 0;
    // Clearing everything wipes the lines and only their undo entries, and resets NoiseHugFactor.
    // Its four repaints are not held to the visible panes 0 and 3, unlike a single removal, and
    // the tool mode is cleared once.
    m_store.RemoveLine(true, true, keep);
    EXPECT_EQ(objects().LineCount, 0);
    EXPECT_EQ(objects().UndoList[1], 0);
    EXPECT_EQ(objects().UndoList[2], UndoKind::Text);
    EXPECT_EQ(objects().UndoList[3], UndoKind::Arrow);
    EXPECT_EQ(m_state.Header.NoiseHugFactor, 0);
    EXPECT_EQ(m_side.lineRepaints.size(), 4u) << "layer 2 of every pane";
    EXPECT_EQ(m_side.toolCleared, 1);
}

TEST_F(DrawnObjectsTest, CopyTimeLinesAddsFullHeightCopies)
{
    line(LineKind::VerticalLine, 4000, 0);
    line(LineKind::VerticalLine, 4000, 3);
    line(LineKind::TrendLine, 2000, 0);
    line(LineKind::TimePosts, 6000, 3); // time posts only from the price pane
    line(LineKind::SpanAnalysis, 7000, 3);
    // Copying to pane 1 takes the vertical lines of panes 0 and 3 and the pane-3 SpanAnalysis
    // line. It skips the pane-3 TimePosts line and the trend line. The copies follow the five
    // originals and run the full height, Y 0 to 20000.
    m_store.CopyTimeLinesToPane(1);
    ASSERT_EQ(objects().LineCount, 8);
    for (int i = 6; i <= 8; ++i) {
        EXPECT_EQ(objects().Lines[std::size_t(i)].DisplayArea, 1);
        EXPECT_EQ(objects().Lines[std::size_t(i)].Y1, 0);
        EXPECT_EQ(objects().Lines[std::size_t(i)].Y2, 20000);
    }
    EXPECT_EQ(objects().Lines[8].LineKind, LineKind::SpanAnalysis);
    EXPECT_EQ(m_side.lineRepaints.back(), (std::pair<int, int>{1, 2}));
}

TEST_F(DrawnObjectsTest, ArrowsAreRemovedOneOrAll)
{
    // Arrows are written straight into the table, each with its own undo entry 1 to 3, and
    // ArrowNumber is set by hand.
    for (int i = 1; i <= 3; ++i) {
        auto& a = objects().Arrows[std::size_t(i)];
        a.X = float(i * 1000);
        a.DisplayArea = i == 2 ? 3 : 0;
        a.UndoIndex = m_store.PushUndo(UndoKind::Arrow);
    }
    m_state.ArrowNumber = 3;
    objects().HitArrow = 2;
    // Removing the hit arrow 2 moves arrow 3 down into its slot and clears slot 3 and undo entry
    // 2. Only the removed arrow's pane, 3, is repainted.
    m_store.RemoveArrows(false);
    EXPECT_EQ(m_state.ArrowNumber, 2);
    EXPECT_EQ(objects().Arrows[2].X, 3000);
    EXPECT_EQ(objects().Arrows[3].X, 0);
    EXPECT_EQ(objects().UndoList[2], 0);
    EXPECT_EQ(m_side.arrowRepaints, std::vector<int>{3});
    // Removing all arrows clears every remaining undo entry, including entry 3 of the arrow that
    // moved to slot 2.
    m_store.RemoveArrows(true);
    EXPECT_EQ(m_state.ArrowNumber, 0);
    EXPECT_EQ(objects().UndoList[1], 0);
    EXPECT_EQ(objects().UndoList[3], 0);
}

TEST_F(DrawnObjectsTest, TextsAreCutRemovedInOrderAndLimited)
{
    // Texts are cut at 128 characters, and the stored Layer is 3 for this call.
    ASSERT_TRUE(m_store.AddText(std::string(129, 'x'), 2000, 3000, 2500, 3500, 1));
    EXPECT_EQ(objects().Texts[1].Text, std::string(128, 'x'));
    EXPECT_EQ(objects().Texts[1].Layer, 3);
    // An empty text is refused.
    EXPECT_FALSE(m_store.AddText("", 1, 1, 1, 1, 0));
    m_store.AddText("second", 2000, 3000, 2500, 3500, 0);
    m_store.AddText("third", 2000, 3000, 2500, 3500, 0);
    objects().Texts[2].Selected = -1;
    // The selected text 2 goes, and "third" moves into its slot with Selected reading 0. Undo
    // entry 2 is cleared, and the misc layer is repainted in all four panes, visible or not.
    m_store.RemoveText(false, true);
    ASSERT_EQ(objects().TextCount, 2);
    EXPECT_EQ(objects().Texts[2].Text.substr(0, 5), "third");
    EXPECT_EQ(objects().Texts[2].Selected, 0);
    EXPECT_EQ(objects().UndoList[2], 0);
    EXPECT_EQ(m_side.miscRepaints, (std::vector<int>{0, 1, 2, 3}));

    tqtest::ScriptedMessageBox box;
    // Setting TextCount to kMaxTexts is enough to make AddText refuse with the limit message.
    objects().TextCount = kMaxTexts;
    box.answer(platform::IDOK);
    EXPECT_FALSE(m_store.AddText("one more", 0, 0, 0, 0, 0));
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "The maximum number of text messages has been reached.");
    EXPECT_EQ(box.messages()[0].title, "Text Limit");
}

} // namespace

#include "ChartTestSupport.h"

#include <chart/drawing/ArrowDrawing.h>
#include <chart/geometry/ScalingFunctions.h>
#include <chart/state/ObjectLayers.h>

namespace {

// settings and surfaces precede env, so their addresses are valid when env is built. The layer
// records what RecordLineLayer and RecordTextLayer draw.
struct Recording {
    Recording() : env{&settings, 0, &surfaces} {}
    LayerDC dc() { return LayerDC(layer, env); }
    ChartSettings settings;
    FixedSurfaces surfaces{QSize(800, 400)};
    DrawEnv env;
    Layer layer;
};

// The line runs from X 2000 to 9000 between the given Y ends, and its Notes are padded to the
// 20-character field.
DrawnLine storedLine(int16_t kind, float y1, float y2, float endValue = 0, int16_t area = 0)
{
    DrawnLine line;
    line.LineKind = kind;
    line.X1 = 2000;
    line.X2 = 9000;
    line.Y1 = y1;
    line.Y2 = y2;
    line.EndValue = endValue;
    line.DisplayArea = area;
    line.Notes = PadField("", 20);
    return line;
}

TEST(ObjectLayers, LinesLeavingThePaneAreCutAtItsEdgeAndOnlyLabelledKindsShowValues)
{
    ChartState state;
    DrawnObjects& objects = state.Objects;
    objects.Lines[1] = storedLine(LineKind::TrendLine, 19000, 20000.5f);
    objects.Lines[2] = storedLine(LineKind::TrendLine, 19000, 21000); // leaves through the bottom
    objects.Lines[3] = storedLine(LineKind::SupportResistance, 5000, 5000, 0);
    objects.Lines[4] = storedLine(LineKind::TrendLine, 6000, 6000, 5);
    objects.Lines[5] = storedLine(LineKind::SupportResistance, 7000, 7000, 12.5f);
    objects.Lines[6] = storedLine(LineKind::TrendLine, 8000, 8000, 0, 3); // another pane
    objects.Lines[7] = storedLine(LineKind::AutoTrendNoise, -1000, 1000); // leaves through the top
    objects.Lines[8] = storedLine(LineKind::AutoTrendNoise, -1000, -500); // wholly above the pane
    objects.Lines[9] = storedLine(LineKind::AutoTrendNoise, 20500, 21000); // wholly below it
    objects.LineCount = 9;
    Recording r;
    auto dc = r.dc();
    RecordLineLayer(dc, state, 0, true);
    const auto lines = charttest::linesOf(r.layer);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].to, QPoint(9000, 20000));
    EXPECT_EQ(lines[1].from, QPoint(2000, 19000));
    EXPECT_EQ(lines[1].to, QPoint(5500, 20000));
    EXPECT_EQ(lines[5].from, QPoint(5500, 0));
    EXPECT_EQ(lines[5].to, QPoint(9000, 1000));
    const auto texts = charttest::textStrings(r.layer);
    ASSERT_EQ(texts.size(), 1u) << "only the labelled line with a value";
    EXPECT_TRUE(texts[0].contains(QStringLiteral("12.5")));
}

// A value label in an indicator or histogram pane reads as the pane's axis
// does, the slot's value times its scale factor (DX and ADX are kept a
// hundredfold, the CCI is stored already scaled down, Williams %R is drawn
// upside down); the price pane shows the value the line stores.
TEST(ObjectLayers, ValueLabelsReadThePaneOnItsAxisScale)
{
    // ScaleUnit spreads the slot's range over the pane's 20000 units. The oscillator's unit is
    // then set to 2 by hand.
    auto slotOf = [](int16_t id, float scaleMin, float scaleMax, float scaleFactor) {
        indicators::IndicatorSlot slot;
        slot.IndicatorId = id;
        slot.ScaleMin = scaleMin;
        slot.ScaleMax = scaleMax;
        slot.ScaleUnit = (scaleMax - scaleMin) / 20000;
        slot.ScaleFactor = scaleFactor;
        return slot;
    };
    indicators::IndicatorSlot oscillator = slotOf(30, -2, 2, 100); // the price oscillator histogram
    oscillator.ScaleUnit = 2;
    const struct {
        const char* name;
        int16_t kind;
        int area;
        indicators::IndicatorSlot slot;
        float value; // where the line lies, in the slot's units
        float stored;
        const char* notes;
        const char* shows;
    } rows[] = {
        {"support line on DX", LineKind::SupportResistance, DisplayAreaId::Indicator, slotOf(18, 0, 8000, 0.01f),
         7200, 7200, "", "72.00"},
        {"Fibonacci stop loss on ADX", LineKind::FibStopLoss, DisplayAreaId::Indicator, slotOf(19, 0, 8000, 0.01f),
         4650, 4650, "FSL", "46.50 FSL"},
        {"measured move on the CCI", LineKind::MeasuredMove, DisplayAreaId::Indicator,
         slotOf(50, -40000, 40000, 0.01f), 15000, 150, "", "150.00"},
        {"support line on Williams %R", LineKind::SupportResistance, DisplayAreaId::Indicator,
         slotOf(36, 0, 100, 1), 20, 20, "", "80.00"},
        {"support line on the RSI", LineKind::SupportResistance, DisplayAreaId::Indicator, slotOf(1, 0, 100, 1), 55,
         55, "", "55.00"},
        {"support line on the price oscillator", LineKind::SupportResistance, DisplayAreaId::Histogram, oscillator,
         0.5f, 0.5f, "", "50.00"},
        {"support line in the price pane", LineKind::SupportResistance, DisplayAreaId::Price, {}, 0, 1.234f, "",
         "1.234"},
    };
    for (const auto& row : rows) {
        ChartState state;
        state.IndicatorSlots[0] = row.slot;
        state.LastIndicatorCol = 1;
        state.LastHistogramCol = 1;
        // The line sits at the Y that the axis conversion gives for row.value, so the label is
        // read back from where the line lies. The CCI row stores 150 yet shows 15000 x 0.01, DX
        // shows 7200 x 0.01 = 72.00, id 36 shows 100 - 20 = 80.00 and the histogram 0.5 x 100 =
        // 50.00. The price pane shows the stored 1.234.
        const float y = row.area == DisplayAreaId::Indicator   ? ConvertIndValueToY(state.IndicatorSlots, row.value, 1)
                        : row.area == DisplayAreaId::Histogram ? ConvertHistValueToY(state.IndicatorSlots, row.value, 1)
                                                               : 5000;
        state.Objects.Lines[1] = storedLine(row.kind, y, y, row.stored, int16_t(row.area));
        state.Objects.Lines[1].Notes = PadField(row.notes, 20);
        state.Objects.LineCount = 1;
        Recording r;
        auto dc = r.dc();
        RecordLineLayer(dc, state, row.area, true);
        const auto texts = charttest::textStrings(r.layer);
        ASSERT_EQ(texts.size(), 1u) << row.name;
        EXPECT_EQ(texts[0].trimmed().toStdString(), row.shows) << row.name;
    }
}

TEST(ObjectLayers, ArcsShowTheirBaseLineOnlyWithArcTrends)
{
    ChartState state;
    DrawnObjects& objects = state.Objects;
    objects.Lines[1] = storedLine(LineKind::FibArc, 5000, 8000);
    objects.Lines[2] = storedLine(LineKind::CircleBox, 5000, 8000);
    objects.LineCount = 2;
    Recording off;
    auto dcOff = off.dc();
    // With the last argument false, neither kind draws a straight line and one Arc command is
    // recorded. With true, one base line is added.
    RecordLineLayer(dcOff, state, 0, false);
    EXPECT_TRUE(charttest::linesOf(off.layer).empty());
    EXPECT_EQ(charttest::commandsOf(off.layer, Layer::Shape::Arc).size(), 1u);
    Recording on;
    auto dcOn = on.dc();
    RecordLineLayer(dcOn, state, 0, true);
    EXPECT_EQ(charttest::linesOf(on.layer).size(), 1u);
}

TEST(ObjectLayers, TextsOfThePaneUpToMaxX)
{
    DrawnObjects objects;
    objects.Texts[1].Text = PadField("  near  ", 128);
    objects.Texts[1].X = 3000;
    objects.Texts[2].Text = PadField("far", 128);
    objects.Texts[2].X = 9000;
    objects.Texts[3].Text = PadField("other pane", 128);
    objects.Texts[3].DisplayArea = 1;
    objects.TextCount = 3;
    Recording r;
    auto dc = r.dc();
    // Only pane-0 texts within the 5000 limit are drawn, trimmed. "far" at 9000 lies beyond the
    // limit, and the third text is in pane 1.
    RecordTextLayer(dc, objects, 0, 5000);
    EXPECT_EQ(charttest::textStrings(r.layer), std::vector<QString>{QStringLiteral("near")});
}

TEST(ObjectLayers, HandArrowsByStoredPlaceOrByDate)
{
    ChartState state;
    state.PriceBars = charttest::weekdayBars(charttest::day(2026, 1, 5), 60);
    state.Header = charttest::scaledHeader(state.PriceBars, 1, 60);
    ChartArrow arrow;
    arrow.X = 4321;
    arrow.Y = 1234;
    arrow.Date = state.PriceBars[3].Date;
    arrow.Price = 10;
    // While FirstVisibleBar is 1, the stored X and Y come back. Given a limit of 4000, an arrow at
    // X 4321 gives no place.
    EXPECT_EQ(HandArrowPlace(state, arrow, 0), QPointF(4321, 1234)) << "unzoomed: where it was put";
    EXPECT_FALSE(HandArrowPlace(state, arrow, 4000)) << "beyond MaxXPos";

    // Once FirstVisibleBar is 10 the arrow's date decides, and bar 3's date lies before it.
    state.Header.FirstVisibleBar = 10;
    EXPECT_FALSE(HandArrowPlace(state, arrow, 0)) << "dated before the first visible bar";
    state.Header.Period = 5;
    arrow.Date = state.PriceBars[21].Date; // 12 weekdays from bar 10, both included
    const auto place = HandArrowPlace(state, arrow, 0);
    ASSERT_TRUE(place);
    EXPECT_FLOAT_EQ(float(place->x()), 3 * state.Header.BarSpacing + 1500);
}

TEST(SelectHandles, HandlesOfAPaneAndTheirEdges)
{
    SelectHandles handles{};
    handles[0].Width = handles[0].Height = 90;
    handles[1] = {100, 100, 90, 90, true};
    // The handle size, 90, comes from handles[0]. Pane 3's pair is handles 7 and 8, each centred
    // on one end: Left is 1000 - 45 = 955 and Top is 2010 - 45 = 1965.
    PlaceSelectHandles(handles, 3, 1000, 2000, 1030, 2010);
    EXPECT_EQ(handles[7].Left, 955);
    EXPECT_EQ(handles[8].Top, 1965);
    EXPECT_TRUE(handles[8].Visible);
    EXPECT_EQ(handles[1].Left, 100) << "the price pane's handles stay";
    // GetSelectHandle numbers a pane's handles from 1. Handle 7 spans X 955 to 1045 and handle 8
    // spans X 985 to 1075. So X 1000 lies in both, X 1070 only in the second, and X 1075, the
    // second's right edge, in neither. Pane 4 has no handles placed.
    EXPECT_EQ(GetSelectHandle(handles, 3, 1000, 2000), 1) << "inside both: the first";
    EXPECT_EQ(GetSelectHandle(handles, 3, 1070, 2000), 2);
    EXPECT_EQ(GetSelectHandle(handles, 3, 955 + 90 + 30, 2000), 0) << "right edge of the second is outside";
    EXPECT_EQ(GetSelectHandle(handles, 4, 1000, 2000), 0);
}

} // namespace

#include <chart/state/ChartOperations.h>

namespace {

// Gives a fixed 800 by 400 surface and counts UpdateDisplayAreas calls in plays.
class TextSide : public ChartWindowSide {
public:
    DisplaySurfaces& surfaces() override { return m_surfaces; }
    void UpdateDisplayAreas(int, int, int, int) override { ++plays; }
    void ClearDisplayAreas() override {}
    void setCaption(const std::string&) override {}
    int plays = 0;

private:
    FixedSurfaces m_surfaces{QSize(800, 400)};
};

// Members are built in declaration order, and each is handed ones built before it. m_ops takes the
// state, side and settings, m_layers takes m_ops, and m_store takes m_layers as its side.
// Reordering them would pass objects not yet built.
class PlaceTextTest : public ::testing::Test {
protected:
    ChartState m_state;
    TextSide m_side;
    ChartWindowSettings m_settings;
    ChartOperations m_ops{m_state, m_side, m_settings};
    ChartObjectLayers m_layers{m_state, m_ops, m_side};
    DrawnObjectStore m_store{m_state, m_layers};
    tqtest::ScriptedMessageBox m_box;
};

TEST_F(PlaceTextTest, NewTextIsCutMeasuredDrawnAndStored)
{
    // The input box answers with 129 characters, and the text keeps 128. The text goes to pane 1,
    // the last argument, and is measured so its far corner lies beyond (3000, 4000).
    m_box.answerInput(std::string(129, 'w'));
    ASSERT_TRUE(m_layers.StoreAndPlaceText(m_store, 3000, 4000, 0, 1));
    ASSERT_EQ(m_box.inputs().size(), 1u);
    EXPECT_EQ(m_box.inputs()[0].title, "Add Text");
    const ChartText& text = m_state.Objects.Texts[1];
    EXPECT_EQ(text.Text, std::string(128, 'w'));
    EXPECT_EQ(text.DisplayArea, 1);
    EXPECT_GT(text.X2, 3000);
    EXPECT_GT(text.Y2, 4000);
    // The text is also drawn into pane 1's Texts layer at once.
    EXPECT_EQ(charttest::textStrings(m_state.Layers.at(1, LayerId::Texts)).size(), 1u);

    m_box.answerInput("ab");
    m_layers.StoreAndPlaceText(m_store, 3000, 4000, 0, 1);
    EXPECT_LT(m_state.Objects.Texts[2].X2, text.X2) << "a shorter text is narrower";
    EXPECT_EQ(m_state.Objects.Texts[2].Y2, text.Y2) << "one line height in the pane";

    // Cancelling the input stores nothing and returns false.
    m_box.answerInput(std::nullopt);
    EXPECT_FALSE(m_layers.StoreAndPlaceText(m_store, 3000, 4000, 0, 1));
    EXPECT_EQ(m_state.Objects.TextCount, 2);
}

TEST_F(PlaceTextTest, EditingACancelledTextStoresItAgainEvenInAFullStore)
{
    for (int i = 1; i <= kMaxTexts; ++i)
        m_store.AddText("text " + std::to_string(i), float(2000 + i), 3000, 2500, 3500, 0);
    // Text 5 is marked Selected -1 and 5 is passed as the third argument, so the dialog opens as
    // "Edit Text". Cancelling still succeeds: text 5 is taken out, later texts move down one, and
    // it is stored again as the newest at its old X 2005, keeping the count.
    m_state.Objects.Texts[5].Selected = -1;
    m_box.answerInput(std::nullopt);
    ASSERT_TRUE(m_layers.StoreAndPlaceText(m_store, 0, 0, 5, 0));
    EXPECT_EQ(m_box.inputs()[0].title, "Edit Text");
    EXPECT_EQ(m_state.Objects.TextCount, kMaxTexts);
    const ChartText& last = m_state.Objects.Texts[kMaxTexts];
    EXPECT_EQ(last.Text.substr(0, 6), "text 5");
    EXPECT_EQ(last.X, 2005) << "at the same place, as the newest text";
    EXPECT_EQ(m_state.Objects.Texts[5].Text.substr(0, 6), "text 6");
}

// The arrow layer is rebuilt from the pane's placed arrows: the old picture
// goes, each arrow is a triangle with its tip on its place, and removing the
// last arrow leaves the layer empty.
TEST_F(PlaceTextTest, ArrowLayerIsRebuiltFromThePanesPlacedArrows)
{
    m_state.PriceBars = charttest::weekdayBars(charttest::day(2026, 1, 5), 60);
    m_state.Header = charttest::scaledHeader(m_state.PriceBars, 1, 60);
    auto place = [&](int i, int32_t area, float x, float y, int32_t colour) {
        ChartArrow& arrow = m_state.Objects.Arrows[std::size_t(i)];
        arrow.DisplayArea = area;
        arrow.ArrowType = ArrowKind::Up;
        arrow.X = x;
        arrow.Y = y;
        arrow.Colour = colour;
    };
    // Arrow 1 is pane 0's placed arrow. Arrow 2 is in pane 3 and arrow 3 has X 0, so only one
    // triangle is expected.
    place(1, 0, 4000, 8000, 0x0000FF);
    place(2, 3, 5000, 9000, 0x00FF00);
    place(3, 0, 0, 7000, 0x00FF00); // never placed
    m_state.ArrowNumber = 3;
    Layer& layer = m_state.Layers.at(0, LayerId::Arrows);
    {
        // A line drawn into the layer beforehand stands for an old picture. The block ends its
        // recorder before the repaint.
        LayerDC stale = m_state.Layers.CreateNewMetaFile(0, LayerId::Arrows, DrawEnv{});
        stale.line(QPoint(0, 0), QPoint(100, 100), Pen{});
    }

    m_layers.RepaintArrows(0, LayerId::Arrows, true, 0);
    EXPECT_TRUE(charttest::commandsOf(layer, Layer::Shape::Line).empty()) << "the old picture is gone";
    const auto triangles = charttest::commandsOf(layer, Layer::Shape::Polygon);
    ASSERT_EQ(triangles.size(), 1u);
    EXPECT_EQ(triangles[0]->brush.Colour, 0x0000FFu);
    const auto points = layer.points(*triangles[0]);
    EXPECT_NE(std::find(points.begin(), points.end(), QPoint(4000, 8000)), points.end()) << "tip on its place";
    // The rebuild refreshes the display once.
    EXPECT_EQ(m_side.plays, 1);

    // Removing every arrow leaves pane 0's arrow layer with no commands.
    m_store.RemoveArrows(true);
    EXPECT_TRUE(layer.empty());
}

} // namespace

// Undo takes back the newest object still on the chart, a set of lines as a
// whole, and its entries always name their objects.
namespace {

TEST_F(DrawnObjectsTest, OneUndoTakesAWholeSetAndTheNextWhatCameBefore)
{
    // Entry 1 is the trend line and entries 2 to 11 are the ten-line set. The first undo takes
    // entries 11 down to 2 as one set and the second takes the trend line. The third finds only
    // cleared entries and brings UndoCount to 0.
    line(LineKind::TrendLine, 2000);
    line(LineKind::FibRetracement, 3000, 0, 10);
    for (int i = 0; i < 9; ++i)
        line(LineKind::FibRetracement, 3000);
    ASSERT_EQ(objects().UndoCount, 11);
    m_store.UnDoLastThing();
    ASSERT_EQ(objects().LineCount, 1) << "ten entries, one undo";
    EXPECT_EQ(objects().Lines[1].LineKind, LineKind::TrendLine);
    m_store.UnDoLastThing();
    EXPECT_EQ(objects().LineCount, 0);
    m_store.UnDoLastThing(); // only cleared entries are left: nothing changes
    EXPECT_EQ(objects().UndoCount, 0);
}

TEST_F(DrawnObjectsTest, UndoWalksPastObjectsRemovedByHand)
{
    ChartArrow arrow;
    arrow.X = 4000;
    // The entries are 1 for the arrow, 2 for the text and 3 for the line. Removing the text by
    // hand clears entry 2, so the second undo passes it and takes the arrow.
    ASSERT_TRUE(m_store.AddArrow(arrow));
    ASSERT_TRUE(m_store.AddText("note", 2000, 3000, 2500, 3500, 0));
    line(LineKind::TrendLine, 2000);
    objects().Texts[1].Selected = -1;
    m_store.RemoveText(false, false);
    m_store.UnDoLastThing();
    EXPECT_EQ(objects().LineCount, 0);
    EXPECT_EQ(m_state.ArrowNumber, 1);
    m_store.UnDoLastThing();
    EXPECT_EQ(m_state.ArrowNumber, 0);

    // The Darvas boxes already off: the entry goes and nothing else.
    line(LineKind::TrendLine, 2000);
    m_store.PushUndo(UndoKind::DarvasBoxes);
    m_store.UnDoLastThing();
    EXPECT_EQ(objects().LineCount, 1);
    // Shown boxes go, with every older entry of theirs.
    m_store.PushUndo(UndoKind::DarvasBoxes);
    line(LineKind::TrendLine, 2000);
    m_store.PushUndo(UndoKind::DarvasBoxes);
    m_state.Header.DarvasBoxesShown = 1;
    // Three entries follow: an older boxes entry, the new line and the newer boxes entry. Undoing
    // the shown boxes hides them, repaints pane 0's misc layer and clears the older boxes entry as
    // well. The next undo takes the new line, and the one after reaches the first line.
    m_store.UnDoLastThing();
    EXPECT_EQ(m_state.Header.DarvasBoxesShown, 0);
    EXPECT_EQ(m_side.miscRepaints, std::vector<int>{0});
    m_store.UnDoLastThing();
    m_store.UnDoLastThing();
    EXPECT_EQ(objects().LineCount, 0) << "the older boxes' entry was cleared with them";
}

TEST_F(DrawnObjectsTest, TheFullListClosesUpAndEntriesFollowTheirObjects)
{
    // 512 live entries: the 513th replaces the newest, whose line can no
    // longer be undone, and the list stays at 512.
    for (int i = 0; i < 256; ++i)
        line(LineKind::TrendLine, float(2000 + i));
    for (int i = 0; i < 256; ++i)
        ASSERT_TRUE(m_store.AddText("t", 2000, 3000, 2500, 3500, 0));
    ASSERT_EQ(objects().UndoCount, 512);
    // 256 lines and 256 texts fill entries 1 to 512. The wave's entry takes 512, and text 256 is
    // left with UndoIndex 0.
    EXPECT_EQ(m_store.PushUndo(UndoKind::Wave), 512);
    EXPECT_EQ(objects().UndoCount, 512);
    EXPECT_EQ(objects().Texts[256].UndoIndex, 0);
    EXPECT_EQ(objects().UndoList[512], UndoKind::Wave);

    // With some entries cleared the list closes up and every object keeps
    // pointing at its own entry.
    objects().HitLine = 1;
    int16_t keep = 0;
    m_store.RemoveLine(false, false, keep); // clears entry 1
    objects().Texts[1].Selected = -1;
    m_store.RemoveText(false, false); // clears entry 257
    const int16_t added = m_store.PushUndo(UndoKind::Arrow);
    // Entries 1 and 257 are cleared, so closing up leaves 510 live entries and the arrow lands at
    // 511. The remaining lines, once at entries 2 to 256, now hold 1 to 255. The first text, once
    // at entry 258, now holds 256.
    EXPECT_EQ(added, 511);
    for (int i = 1; i <= objects().LineCount; ++i)
        ASSERT_EQ(objects().Lines[std::size_t(i)].UndoIndex, i) << i;
    EXPECT_EQ(objects().Texts[1].UndoIndex, 256);
    EXPECT_EQ(objects().UndoList[256], UndoKind::Text);
    // Undo goes on from the newest entry without sticking: the arrow's
    // entry has no arrow and is passed over, the wave is off.
    m_state.Header.WaveSize = 0;
    m_store.UnDoLastThing();
    m_store.UnDoLastThing();
    // The first undo passes the empty arrow entry and drops the wave's entry. The second removes
    // the newest text that still has an entry, so TextCount falls from 255 to 254.
    EXPECT_EQ(objects().TextCount, 254) << "the newest text that can still be undone";
}

TEST_F(DrawnObjectsTest, ArrowsAtAPointAndAtADateTakeTheChartsTerms)
{
    m_state.PriceBars = charttest::weekdayBars(charttest::day(2020, 3, 2), 60);
    m_state.Header = charttest::scaledHeader(m_state.PriceBars, 1, 60);
    const PaneGeometry g(m_state.Header, m_state.PriceBars);
    // The arrow keeps pane 3 and Y 5000 as given and takes the date of the bar at that X. Its
    // Price is what Y 5000 means in the price pane.
    ASSERT_TRUE(m_store.StoreArrowAtPoint(3, g.BarToX(10), 5000, ArrowKind::ExitLong, 0xFF));
    const ChartArrow& a = objects().Arrows[1];
    EXPECT_EQ(a.DisplayArea, 3);
    EXPECT_EQ(a.Y, 5000) << "the pane's own Y";
    EXPECT_EQ(a.Date, m_state.PriceBars[10].Date);
    EXPECT_NEAR(a.Price, g.ConvertYToPrice(5000, 0), 1e-4) << "the price pane's value of that Y";
    EXPECT_EQ(a.UndoIndex, 1);
    // A date 0.6 into a day keeps its fraction in Date, but X comes from the nearer whole day, the
    // next one. Y comes from the price 10.5 in pane 0.
    ASSERT_TRUE(m_store.StoreWAArrow(m_state.PriceBars[20].Date + 0.6, 10.5f, ArrowKind::EnterLong, 0xFF0000));
    const ChartArrow& b = objects().Arrows[2];
    EXPECT_EQ(b.Date, m_state.PriceBars[20].Date + 0.6);
    EXPECT_EQ(b.X, g.ConvertDateToX(int32_t(m_state.PriceBars[20].Date) + 1)) << "the nearest whole day";
    EXPECT_EQ(b.Y, g.ConvertPriceToY(10.5f));
    EXPECT_EQ(b.DisplayArea, 0);
}

} // namespace
