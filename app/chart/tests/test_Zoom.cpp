// Zooming a chart into a range of bars and back with its drawn lines, texts
// and arrows, the refresh of a changed chart and the scale change, on a
// chart state loaded from an end-of-day file without a window; and a zoomed
// chart as the user sees it.

#include "ChartWindowFixture.h"

#include <chart/files/ActiveCharts.h>
#include <chart/state/Zoom.h>

#include <chartdialogs/frmChangeScale.h>

#include <platform/files.h>
#include <platform/paths.h>
#include <platform/qt/qtplatform.h>


#include <map>

using namespace chart;

namespace {

// Counts ClearDisplayAreas calls. Every plot clears the panes first, so a test can tell whether a
// call replotted the chart.
class CountingSide : public ChartWindowSide {
public:
    DisplaySurfaces& surfaces() override { return m_surfaces; }
    void UpdateDisplayAreas(int, int, int, int) override {}
    void ClearDisplayAreas() override { ++clears; }
    void setCaption(const std::string&) override {}
    int clears = 0; // every plot of the chart clears the panes first

private:
    FixedSurfaces m_surfaces{QSize(600, 300)};
};

class ZoomTest : public charttest::ChartWindowFixture {
protected:
    // Each enable or disable of the zoom tools is recorded in order. The chart is then loaded with
    // 100 bars.
    ZoomTest()
    {
        m_host.EnableZoomTools = [this](bool enabled) { zoomTools.push_back(enabled); };
        load(100);
    }

    // Requests `bars` bars while reading all 300 records. The ASSERT only ends this helper; the
    // test body goes on.
    void load(int bars)
    {
        request(m_path, "ABC", "Abacus Mining", bars);
        programState().ChartRequest.RecordCount = int32_t(m_records.size());
        ASSERT_GT(m_ops.LoadTheStock(0, programState().ChartRequest), 0);
    }

    // The geometry is rebuilt from the current header on every call, so after a zoom or a refresh
    // the helpers convert with the new spacing and scale.
    PaneGeometry pane() const { return PaneGeometry(m_state.Header, m_state.PriceBars); }
    float barX(float bar) const { return pane().BarToX(int(bar)); }
    float priceY(float price) const { return pane().ConvertPriceToY(price); }
    float priceAt(float y) const { return pane().ConvertYToPrice(y, 0); }
    float barAt(float x) const { return pane().ConvertXToBar(x); }
    float close(int bar) const { return m_state.PriceBars[std::size_t(bar)].Close; }

    // Stores a line by bar and price, converted through the current view's geometry.
    void line(float b1, float p1, float b2, float p2, int16_t kind = LineKind::TrendLine, int16_t area = 0)
    {
        m_store.StoreTheLine(area, 2, barX(b1), priceY(p1), barX(b2), priceY(p2), 0, 0, 0xFF0000, kind, 0, 1, 0, "");
    }
    void arrow(float bar, float price)
    {
        // ArrowNumber is pre-incremented because arrows are stored from index 1. The arrow keeps
        // its bar's date and its price beside its position.
        ChartArrow& a = m_state.Objects.Arrows[std::size_t(++m_state.ArrowNumber)];
        a = ChartArrow{0, 0, 1, barX(bar), priceY(price), m_state.PriceBars[std::size_t(bar)].Date, price, 0xFF, 0};
        // Giving the arrow an undo entry lets it be undone like objects made through the store.
        a.UndoIndex = m_store.PushUndo(UndoKind::Arrow);
    }
    // A trend line, a level, a vertical line, a text and an arrow.
    void drawWork()
    {
        line(10, close(10), 60, close(60));
        // The level has fixed x ends at 1500 and 18000, carries its price close(50), and is not
        // placed by bar.
        m_store.StoreTheLine(0, 2, 1500, priceY(close(50)), 18000, priceY(close(50)), 1, 0, 0xFF00,
                             LineKind::SupportResistance, 0, 1, close(50), "");
        // The vertical line at bar 70 runs from y 1000 to 20000, so its y values do not depend on
        // price.
        m_store.StoreTheLine(0, 2, barX(70), 1000, barX(70), 20000, 2, 0, 0, LineKind::VerticalLine, 0, 1, 0, "");
        m_store.AddText("Breakout", barX(40), priceY(close(40)), barX(45), priceY(close(40)) - 500, 0);
        arrow(40, close(40));
    }

    // ZoomDisplay takes the range by reference and may swap or clip it. Zooming out ignores the
    // zeros passed.
    void zoomIn(int16_t start, int16_t end) { m_zoom.ZoomDisplay(true, start, end); }
    void zoomOut()
    {
        int16_t start = 0, end = 0;
        m_zoom.ZoomDisplay(false, start, end);
    }

    std::vector<PriceBar> m_records = charttest::walkRecords(300);
    std::string m_path = writeEod("ABC", m_records, "Abacus Mining");
    ChartState m_state;
    CountingSide m_side;
    ChartWindowSettings m_settings;
    ChartOperations m_ops{m_state, m_side, m_settings};
    ChartObjectLayers m_layers{m_state, m_ops, m_side};
    DrawnObjectStore m_store{m_state, m_layers};
    ZoomHost m_host;
    ChartZoom m_zoom{m_state, m_ops, m_layers, m_side, m_host};
    std::vector<bool> zoomTools;
};

// With 100 bars loaded, a reversed range is swapped and an end of 150 is cut to 100. A range of
// 90..95 comes back as 100..100. A start of 0 is raised to the first bar, 1.
TEST(ZoomRange, TheDraggedRangeIsSwappedAndCutToTheBars)
{
    struct Case {
        int16_t start, end, wantStart, wantEnd;
    };
    ChartHeader header;
    header.LoadedBars = 100;
    header.LastVisibleBar = 80;
    for (const Case c : {Case{30, 50, 30, 50}, Case{50, 30, 30, 50}, Case{30, 150, 30, 100}, Case{90, 95, 100, 100},
                         Case{0, 20, 1, 20}}) {
        int16_t start = c.start, end = c.end;
        ClampZoomRange(header, start, end);
        EXPECT_EQ(start, c.wantStart) << c.start << ".." << c.end;
        EXPECT_EQ(end, c.wantEnd) << c.start << ".." << c.end;
    }
}

// Only lines that reach into bars 30..50 are carried, cut to that range, and the order of their
// ends does not matter. A FibArc is never carried, even inside the range. A vertical line keeps
// its y values. A level keeps its fixed x ends and its price.
TEST_F(ZoomTest, LinesOfTheRangeAreCarriedCutToTheView)
{
    struct Case {
        int16_t kind;
        float b1, b2;
        bool carried;
        float shownFrom, shownTo; // absolute bars the carried line spans
    };
    const Case cases[] = {
        {LineKind::TrendLine, 10, 60, true, 30, 50},    {LineKind::TrendLine, 60, 10, true, 30, 50},
        {LineKind::TrendLine, 35, 45, true, 35, 45},    {LineKind::TrendLine, 5, 20, false, 0, 0},
        {LineKind::TrendLine, 55, 70, false, 0, 0},     {LineKind::FibArc, 35, 45, false, 0, 0},
        {LineKind::VerticalLine, 40, 40, true, 40, 40},
    };
    for (const Case& c : cases)
        line(c.b1, close(int(c.b1)), c.b2, close(int(c.b2)), c.kind);
    m_store.StoreTheLine(0, 2, 1500, priceY(7), 18000, priceY(7), 0, 0, 0, LineKind::SupportResistance, 0, 1, 7, "");
    // The whole array is copied, unused slots included, so the zoom-out check below covers every
    // slot.
    const std::array<DrawnLine, kMaxLines + 1> before = m_state.Objects.Lines;

    int16_t start = 50, end = 30; // dragged from right to left
    m_zoom.ZoomDisplay(true, start, end);
    EXPECT_EQ(start, 30);
    EXPECT_EQ(end, 50);
    EXPECT_EQ(m_state.Header.FirstVisibleBar, 30);
    EXPECT_EQ(m_state.Header.LastVisibleBar, 50);
    EXPECT_EQ(m_state.ZoomedDisplay, 1);
    // Of the eight lines, five are carried: 10-60, 60-10, 35-45, the vertical line and the level.
    ASSERT_EQ(m_state.Objects.LineCount, 5);

    std::map<int, const DrawnLine*> shown;
    for (int i = 1; i <= m_state.Objects.LineCount; ++i)
        shown[m_state.Objects.Lines[std::size_t(i)].BackupIndex] = &m_state.Objects.Lines[std::size_t(i)];
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(testing::Message() << "line " << c.b1 << "-" << c.b2 << " kind " << c.kind);
        const auto found = shown.find(int(k) + 1);
        ASSERT_EQ(found != shown.end(), c.carried);
        if (!c.carried)
            continue;
        const DrawnLine& l = *found->second;
        const float left = std::min(c.b1, c.b2), right = std::max(c.b1, c.b2);
        EXPECT_NEAR(l.X1, barX(c.shownFrom), 0.01);
        EXPECT_NEAR(l.X2, barX(c.shownTo), 0.01);
        if (c.kind == LineKind::VerticalLine) {
            EXPECT_EQ(l.Y1, 1000);
            EXPECT_EQ(l.Y2, 20000);
            continue;
        }
        const float p1 = close(int(left)), p2 = close(int(right));
        // A cut end lies on the original line. For the 10..60 line at bar 30, that is two fifths
        // of the way from close(10) to close(60).
        EXPECT_NEAR(priceAt(l.Y1), InterpolateAt(left, p1, right, p2, c.shownFrom), 0.005);
        EXPECT_NEAR(priceAt(l.Y2), InterpolateAt(left, p1, right, p2, c.shownTo), 0.005);
    }
    const DrawnLine& level = *shown.at(8);
    EXPECT_EQ(level.X1, 1500);
    EXPECT_EQ(level.X2, 18000);
    EXPECT_NEAR(priceAt(level.Y1), 7, 0.005);
    // Zooming in disables the zoom tools once and zooming out enables them again, so two calls are
    // recorded.
    EXPECT_EQ(zoomTools, std::vector<bool>{false});

    zoomOut();
    EXPECT_EQ(m_state.Objects.LineCount, 8);
    EXPECT_EQ(m_state.Objects.Lines, before) << "every line back as it was";
    EXPECT_EQ(m_state.Header.FirstVisibleBar, 1);
    EXPECT_EQ(m_state.Header.LastVisibleBar, 100);
    EXPECT_EQ(zoomTools, (std::vector<bool>{false, true}));
}

TEST_F(ZoomTest, TextsAndArrowsLandOnTheirBarInTheirOwnPane)
{
    const float price = close(40);
    const int32_t volume = m_state.PriceBars[40].Volume;
    m_store.AddText("price", barX(40), priceY(price), barX(44), priceY(price) + 400, 0);
    m_store.AddText("volume", barX(40), pane().ConvertVolumeToY(volume), barX(44), 9000, 3);
    m_store.AddText("indicator", barX(40), 6000, barX(44), 6400, 1);
    m_store.AddText("early", barX(20), priceY(price), barX(24), priceY(price), 0);
    arrow(40, price);
    arrow(20, price);
    const auto texts = m_state.Objects.Texts;
    const auto arrows = m_state.Objects.Arrows;

    zoomIn(30, 50);
    // Bar 40 is the eleventh bar of the view 30..50, so its x is 11 bar spacings past the 1500
    // margin.
    const float eleventh = 11 * m_state.Header.BarSpacing + 1500;
    // The text and the arrow at bar 20 lie outside the view and are left out.
    ASSERT_EQ(m_state.Objects.TextCount, 3);
    ASSERT_EQ(m_state.ArrowNumber, 1);
    const auto& t = m_state.Objects.Texts;
    for (int i = 1; i <= 3; ++i)
        EXPECT_NEAR(t[std::size_t(i)].X, eleventh, 0.01) << i;
    EXPECT_NEAR(t[1].Y, priceY(price), 0.5);
    EXPECT_NEAR(t[1].Y2 - t[1].Y, 400, 0.5) << "the text's extent moves with it";
    // Texts in the volume pane (area 3) and in the indicator pane (area 1) are placed by their
    // value in that pane, not by price.
    EXPECT_NEAR(t[2].Y, pane().ConvertVolumeToY(volume), 1) << "a volume-pane text keeps its volume";
    EXPECT_NEAR(t[3].Y, 6000, 0.5) << "an indicator-pane text keeps its value";
    EXPECT_NEAR(m_state.Objects.Arrows[1].X, eleventh, 0.01);
    EXPECT_NEAR(m_state.Objects.Arrows[1].Y, priceY(price), 0.5);

    zoomOut();
    EXPECT_EQ(m_state.Objects.TextCount, 4);
    EXPECT_EQ(m_state.ArrowNumber, 2);
    EXPECT_EQ(m_state.Objects.Texts, texts);
    EXPECT_EQ(m_state.Objects.Arrows, arrows);
}

TEST_F(ZoomTest, WhatIsDrawnWhileZoomedStaysAtItsBarsAndValues)
{
    drawWork();
    const int16_t undo = m_state.Objects.UndoCount;
    zoomIn(30, 50);
    // The three lines of drawWork are held in the backup. Lines drawn while zoomed take further
    // room there, while texts do not.
    EXPECT_EQ(m_state.Objects.BackupLinesFree, kMaxLines - 3);
    const float p35 = close(35), p45 = close(45), p36 = close(36);
    line(35, p35, 45, p45);
    // A y of 500 lies above the price plot, so this line is restored by its price rather than
    // clipped to the plot.
    const float high = priceAt(500); // above the price plot, in the markers' band
    line(38, high, 42, p45);
    m_store.AddText("zoomed", barX(36), priceY(p36), barX(40), priceY(p36), 0);
    const int32_t volume = m_state.PriceBars[36].Volume;
    m_store.AddText("volume", barX(36), pane().ConvertVolumeToY(volume), barX(40), 10000, 3);
    EXPECT_EQ(m_state.Objects.BackupLinesFree, kMaxLines - 5);

    zoomOut();
    const DrawnObjects& o = m_state.Objects;
    ASSERT_EQ(o.LineCount, 5);
    ASSERT_EQ(o.TextCount, 3);
    EXPECT_EQ(o.BackupLinesFree, kMaxLines);
    const DrawnLine& drawn = o.Lines[4];
    EXPECT_EQ(barAt(drawn.X1), 35);
    EXPECT_EQ(barAt(drawn.X2), 45);
    EXPECT_NEAR(priceAt(drawn.Y1), p35, 0.005);
    EXPECT_NEAR(priceAt(drawn.Y2), p45, 0.005);
    EXPECT_NEAR(priceAt(o.Lines[5].Y1), high, 0.005) << "a line reaching above the plot moves by its price";
    EXPECT_EQ(barAt(o.Lines[5].X1), 38);
    EXPECT_EQ(barAt(o.Texts[2].X), 36);
    EXPECT_NEAR(priceAt(o.Texts[2].Y), p36, 0.005);
    EXPECT_NEAR(pane().ConvertYToVolume(o.Texts[3].Y, 0), volume, 1000) << "converted as a volume, not a price";
    // The full view can undo them: each holds an undo entry of its kind.
    EXPECT_EQ(o.UndoCount, undo + 4);
    EXPECT_EQ(o.UndoList[std::size_t(drawn.UndoIndex)], UndoKind::Line);
    EXPECT_EQ(o.UndoList[std::size_t(o.Texts[2].UndoIndex)], UndoKind::Text);
    EXPECT_EQ(o.UndoList[std::size_t(o.Texts[3].UndoIndex)], UndoKind::Text);
}

TEST_F(ZoomTest, TwoZoomInsShowNoObjectsAndOneZoomOutRestoresAll)
{
    drawWork();
    const DrawnObjects before = m_state.Objects;
    zoomIn(20, 80);
    line(30, close(30), 40, close(40));
    zoomIn(30, 50);
    // ZoomedDisplay counts zoom levels. At the second level no object of any kind is shown in any
    // pane.
    EXPECT_EQ(m_state.ZoomedDisplay, 2);
    EXPECT_EQ(m_state.Objects.LineCount, 0);
    EXPECT_EQ(m_state.Objects.TextCount, 0);
    EXPECT_EQ(m_state.ArrowNumber, 0);
    for (int area = 0; area <= 3; ++area) {
        EXPECT_TRUE(charttest::linesOf(m_state.Layers.at(area, LayerId::DrawnLines)).empty()) << area;
        EXPECT_TRUE(charttest::textsOf(m_state.Layers.at(area, LayerId::Texts)).empty()) << area;
    }
    EXPECT_EQ(m_state.Header.FirstVisibleBar, 30);

    // A single zoom-out goes straight back to the full view.
    zoomOut();
    EXPECT_EQ(m_state.ZoomedDisplay, 0);
    ASSERT_EQ(m_state.Objects.LineCount, 4);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(m_state.Objects.Lines[std::size_t(i)], before.Lines[std::size_t(i)]) << i;
    EXPECT_EQ(barAt(m_state.Objects.Lines[4].X1), 30);
    EXPECT_EQ(m_state.Objects.Texts, before.Texts);
    EXPECT_EQ(m_state.ArrowNumber, 1);
    EXPECT_GE(charttest::linesOf(m_state.Layers.at(0, LayerId::DrawnLines)).size(), 4u);
    EXPECT_EQ(charttest::textStrings(m_state.Layers.at(0, LayerId::Texts)), std::vector<QString>{"Breakout"});
}

TEST_F(ZoomTest, ALineRemovedWhileZoomedStaysRemoved)
{
    drawWork();
    line(75, close(75), 90, close(90));
    zoomIn(20, 80);
    ASSERT_EQ(m_state.Objects.LineCount, 4);
    const DrawnLine kept = m_state.Objects.ZoomBackupLines[4];
    m_state.Objects.HitLine = 1; // the trend line from bar 10 to 60
    int16_t area = 0;
    // RemoveLine acts on HitLine. The removal reaches the backup as well, so both the backup count
    // and the free count drop.
    m_store.RemoveLine(false, false, area);
    EXPECT_EQ(m_state.Objects.BackupLineCount, 3);
    EXPECT_EQ(m_state.Objects.BackupLinesFree, kMaxLines - 3);
    zoomOut();
    ASSERT_EQ(m_state.Objects.LineCount, 3);
    EXPECT_EQ(m_state.Objects.Lines[1].LineKind, LineKind::SupportResistance);
    EXPECT_EQ(m_state.Objects.Lines[3], kept);
    int lineEntries = 0;
    for (int i = 1; i <= m_state.Objects.UndoCount; ++i)
        lineEntries += m_state.Objects.UndoList[std::size_t(i)] == UndoKind::Line ? 1 : 0;
    EXPECT_EQ(lineEntries, 3) << "its undo entry went with it";

    zoomIn(20, 80);
    // With the first argument true every line goes, and the full view's lines go too.
    m_store.RemoveLine(true, false, area);
    zoomOut();
    EXPECT_EQ(m_state.Objects.LineCount, 0) << "clearing every line on a zoomed chart clears the full view's";
}

TEST_F(ZoomTest, ZoomOutInFullViewDoesNothing)
{
    drawWork();
    // In the full view, zooming out must not replot the chart or toggle the tools.
    const int clears = m_side.clears;
    zoomOut();
    EXPECT_EQ(m_side.clears, clears) << "nothing redrawn";
    EXPECT_TRUE(zoomTools.empty());
    EXPECT_EQ(m_state.Objects.LineCount, 3);
}

TEST_F(ZoomTest, TheZoomBackupNeverOverruns)
{
    // Texts: while zoomed, the backup keeps room for every new text.
    for (int i = 0; i < kMaxTexts - 1; ++i)
        m_store.AddText("t", barX(10), priceY(7), barX(12), priceY(7), 0);
    zoomIn(30, 50);
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    // Room is kept for one more text, which brings the total to kMaxTexts. The next text is
    // refused with the "Text Limit" message.
    EXPECT_TRUE(m_store.AddText("fits", barX(35), priceY(7), barX(36), priceY(7), 0));
    EXPECT_FALSE(m_store.AddText("one too many", barX(36), priceY(7), barX(37), priceY(7), 0));
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "The maximum number of text messages has been reached.");
    EXPECT_EQ(box.messages()[0].title, "Text Limit");
    zoomOut();
    EXPECT_EQ(m_state.Objects.TextCount, kMaxTexts);

    // Lines: the time lines copied into a pane while zoomed use up the
    // allowance, so a full backup refuses further lines.
    for (int i = 0; i < kMaxLines - 2; ++i)
        line(10, 7, 12, 7);
    // kMaxLines - 2 lines plus this vertical line leaves one free slot, as the next check shows.
    m_store.StoreTheLine(0, 2, barX(40), 1000, barX(40), 20000, 0, 0, 0, LineKind::VerticalLine, 0, 1, 0, "");
    zoomIn(30, 50);
    EXPECT_EQ(m_state.Objects.BackupLinesFree, 1);
    // Copying the time lines into pane 3 uses that last slot, so the next line is refused with the
    // "Line buffer full" message.
    m_store.CopyTimeLinesToPane(3);
    EXPECT_EQ(m_state.Objects.BackupLinesFree, 0);
    box.answer(platform::IDOK);
    line(35, 7, 40, 7);
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[1].text, "Line buffer full. Zoom out and remove some lines.");
    zoomOut();
    EXPECT_EQ(m_state.Objects.LineCount, kMaxLines);
    EXPECT_EQ(m_state.Objects.Lines[kMaxLines].DisplayArea, 3) << "the copied time line";

    // In the full view there is always room for an arrow. Zoomed, the backup's arrow count is
    // compared with kMaxArrows.
    EXPECT_TRUE(ZoomRoomForArrow(m_state)) << "full view";
    m_state.ZoomedDisplay = 1;
    m_state.Objects.Zoom.ArrowCount = kMaxArrows;
    EXPECT_FALSE(ZoomRoomForArrow(m_state));
}

// Zoomed in, the plot runs from start to the smaller of end and lastBar + hShift: 30..100 with a
// shift of -3 gives 30..97. Zoomed out, it runs from the rounded first valid bar to lastBar +
// hShift: 14.5 gives 14, 14.6 gives 15. Price-scaled slots take ScaleBottom and ScaleFactor;
// volume-pane slots take the volume bottom and range.
TEST(ZoomPlotRanges, IndicatorsPlotTheBarsShown)
{
    struct Case {
        bool zoomIn;
        int16_t start, end, hShift, lastBar;
        float firstValid;
        int16_t wantFirst, wantLast;
    };
    for (const Case c : {Case{true, 30, 50, 0, 100, 14, 30, 50}, Case{true, 30, 100, -3, 100, 14, 30, 97},
                         Case{true, 30, 60, -3, 100, 14, 30, 60}, Case{false, 0, 0, 0, 100, 14.5f, 14, 100},
                         Case{false, 0, 0, -3, 100, 14.6f, 15, 97}}) {
        ChartState state;
        state.Header.ScaleBottom = 550;
        state.Header.ScaleFactor = 0.02f;
        state.Header.VolumeBottom = 1000;
        state.Header.VolumeRange = 90000;
        state.IndColumn = 3;
        for (int n = 0; n < 3; ++n) {
            auto& slot = state.IndicatorSlots[std::size_t(n)];
            slot.GroupSlot = int16_t(n + 1);
            slot.HShift = c.hShift;
            slot.LastBar = c.lastBar;
            slot.FirstValidBar = c.firstValid;
            slot.DisplayArea = int16_t(n == 2 ? 3 : 0);
        }
        state.IndicatorSlots[0].PriceScaled = true;
        SetZoomPlotRanges(state, c.zoomIn, c.start, c.end);
        const auto& s = state.IndicatorSlots;
        EXPECT_EQ(s[0].FirstPlotBar, c.wantFirst) << c.start << ".." << c.end << " shift " << c.hShift;
        EXPECT_EQ(s[0].LastPlotBar, c.wantLast) << c.start << ".." << c.end << " shift " << c.hShift;
        EXPECT_EQ(s[0].ScaleMin, 550);
        EXPECT_EQ(s[0].ScaleUnit, 0.02f);
        EXPECT_EQ(s[1].ScaleUnit, 0) << "not on the price scale";
        EXPECT_EQ(s[2].ScaleMin, 1000);
        EXPECT_EQ(s[2].ScaleUnit, 90000);
    }
}

TEST_F(ZoomTest, IndicatorsAreRedrawnForTheRange)
{
    FactorySettings::DefaultIndicatorSettings(0);
    // Value1 of 10 is set before the setup so the indicator is built with that value.
    settingsStore().Indicators[6].Value1 = 10;
    m_ops.SetupIndicator(6);
    ASSERT_EQ(m_state.IndColumn, 1);
    zoomIn(30, 50);
    const auto& slot = m_state.IndicatorSlots[0];
    EXPECT_EQ(slot.FirstPlotBar, 30);
    EXPECT_EQ(slot.LastPlotBar, 50);
    EXPECT_EQ(slot.ScaleMin, m_state.Header.ScaleBottom);
    auto points = [&] {
        std::size_t n = 0;
        for (const auto& shape : charttest::shapesOf(m_state.Layers.at(0, slot.AreaPosition), Layer::Shape::Polyline))
            n += shape.size();
        return n;
    };
    // Bars 30..50 inclusive give 21 points.
    EXPECT_EQ(points(), 21u) << "one point a bar shown";
    EXPECT_FALSE(m_state.SuspendRedraw);
    zoomOut();
    // Zooming out restores the plot range from the slot's first valid bar to the last bar.
    EXPECT_EQ(slot.FirstPlotBar, int16_t(std::lround(slot.FirstValidBar)));
    EXPECT_EQ(slot.LastPlotBar, 100);
}

TEST_F(ZoomTest, AnOverlayIsOnlyZoomedAwayWhenTheUserAgrees)
{
    // With no overlay no question is asked. With OverlayShown -1 the user is asked: No keeps the
    // overlay and stops the zoom, Yes allows it. A beep comes with each question.
    EXPECT_TRUE(m_zoom.CheckOverlayStatus());
    m_state.Header.OverlayShown = -1;
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDNO).answer(platform::IDYES);
    EXPECT_FALSE(m_zoom.CheckOverlayStatus());
    EXPECT_TRUE(m_zoom.CheckOverlayStatus());
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[0].text, "Zooming the chart will remove the overlay. Continue?");
    EXPECT_EQ(box.messages()[0].title, "Zoom Chart");
    EXPECT_EQ(box.beeps(), 2);
}

// End-of-day charts load their bars plus the step, times the period in records: 105 bars at period
// 5 gives 525. The load is capped at 1500, and a negative step shrinks it. A tick chart keeps its
// 300 bars, reads all 4000 records from record 17, and its tick period 4.6 becomes 5. Every
// refresh clears the overlay flag.
TEST(RefreshRequest, EndOfDayChartsGrowByTheStepAndTickChartsKeepTheirBars)
{
    struct Case {
        bool tick;
        float period;
        int16_t loaded;
        int32_t step;
        float wantBars;
        int32_t wantRecords;
    };
    for (const Case c : {Case{false, 1, 100, 1, 101, 101}, Case{false, 5, 100, 5, 105, 525},
                         Case{false, 1, 1499, 5, 1500, 1500}, Case{false, 1, 100, -10, 90, 90},
                         Case{true, 1, 300, 7, 300, 4000}}) {
        ChartHeader header;
        header.Symbol = "DEDURU!";
        header.Period = c.period;
        header.LoadedBars = c.loaded;
        header.TickPeriod = 4.6f;
        header.FileRecordCount = 4000;
        header.FirstFileRecord = 17;
        header.FreeSpaceBars = 12;
        header.DataMode = c.tick ? 3 : 1;
        header.OverlayShown = -1;
        ChartRequestRecord request;
        FillRefreshRequest(request, header, c.tick, c.step);
        EXPECT_EQ(request.BarsToLoad, c.wantBars) << c.loaded << " + " << c.step;
        EXPECT_EQ(request.RecordCount, c.wantRecords) << c.loaded << " + " << c.step;
        EXPECT_EQ(request.StartRecord, c.tick ? 17 : 0);
        EXPECT_EQ(request.IntradayChart, c.tick ? 1 : 0);
        EXPECT_EQ(request.LoadMode, c.tick ? 3 : 1);
        EXPECT_EQ(request.RightMarginBars, 12);
        EXPECT_EQ(request.Symbol, "DEDURU!");
        EXPECT_EQ(request.TickPeriod, c.tick ? 5 : 0);
        EXPECT_EQ(header.OverlayShown, 0);
    }
}

// A non-zero trend factor goes back to the trend field as an integer, so 2.5 becomes 2, and gives
// 1. Otherwise a noise factor goes back to the noise field and gives 2. Both zero gives 0.
TEST(RefreshHugFactors, TheSavedFactorGoesBackIntoItsOwnField)
{
    struct Case {
        float trend, noise;
        int channels;
        int16_t wantTrend, wantNoise;
    };
    for (const Case c : {Case{3, 0, 1, 3, 0}, Case{2.5f, 6, 1, 2, 0}, Case{0, 6, 2, 0, 6}, Case{0, 0, 0, 0, 0}}) {
        ChartHeader header;
        ToolSnapshot snapshot;
        snapshot.TrendHugFactor = c.trend;
        snapshot.NoiseHugFactor = c.noise;
        EXPECT_EQ(RestoreHugFactors(header, snapshot), c.channels) << c.trend << "/" << c.noise;
        EXPECT_EQ(header.TrendHugFactor, c.wantTrend) << c.trend << "/" << c.noise;
        EXPECT_EQ(header.NoiseHugFactor, c.wantNoise) << c.trend << "/" << c.noise;
    }
}

TEST_F(ZoomTest, ARefreshKeepsEveryObjectAtItsBarAndValue)
{
    drawWork();
    const int32_t volume = m_state.PriceBars[30].Volume;
    // The volume text goes in pane 3 and must come back converted as a volume.
    m_store.AddText("volume", barX(30), pane().ConvertVolumeToY(volume), barX(33), 12000, 3);
    for (int slot : {1, 2}) {
        auto& s = m_state.IndicatorSlots[std::size_t(slot - 1)];
        s.IndicatorId = int16_t(slot == 1 ? 3 : 9);
        s.GroupSlot = int16_t(slot);
        s.Value1 = float(slot * 10);
        s.Colour = 0x123456;
    }
    m_state.IndColumn = 2;
    m_state.Header.NoiseHugFactor = 4;
    std::vector<int16_t> added;
    std::vector<int16_t> noiseTrends;
    // Indicators come back through the menu hook in slot order. Their values and colour are first
    // copied into the settings store under each id.
    m_host.CallIndicatorMenu = [&](int16_t id) { added.push_back(id); };
    m_host.PlotAutoNoiseTrends = [&](int16_t first) { noiseTrends.push_back(first); };
    // Only the noise factor is set, so the trend-channel hook must never be called.
    m_host.PlotAutoTrendChannels = [](int16_t) { FAIL() << "no trend channels on this chart"; };
    const float trendStart = close(10);
    const float spacing = m_state.Header.BarSpacing;

    int32_t step = 1;
    // A step of 1 loads one more bar, which changes the bar spacing. Every object must then be
    // placed again by its bar and value.
    m_zoom.RefreshEODDisplay(step);
    EXPECT_EQ(m_state.Header.LoadedBars, 101);
    EXPECT_NE(m_state.Header.BarSpacing, spacing);
    const DrawnObjects& o = m_state.Objects;
    const DrawnLine& trend = o.Lines[1];
    EXPECT_EQ(barAt(trend.X1), 10);
    EXPECT_EQ(barAt(trend.X2), 60);
    EXPECT_NEAR(priceAt(trend.Y1), trendStart, 0.01);
    EXPECT_EQ(o.Lines[2].X1, 1500);
    EXPECT_EQ(o.Lines[2].X2, 18000);
    EXPECT_EQ(barAt(o.Lines[3].X1), 70);
    EXPECT_EQ(o.Lines[3].Y1, 1000);
    EXPECT_EQ(o.Lines[3].Y2, 20000);
    EXPECT_EQ(barAt(o.Texts[1].X), 40);
    EXPECT_NEAR(pane().ConvertYToVolume(o.Texts[2].Y, 0), volume, 1000);
    EXPECT_EQ(barAt(o.Arrows[1].X), 40);
    EXPECT_NEAR(o.Arrows[1].Y, priceY(o.Arrows[1].Price), 0.5);

    EXPECT_EQ(added, (std::vector<int16_t>{3, 9}));
    EXPECT_EQ(settingsStore().Indicators[9].Value1, 20);
    EXPECT_EQ(settingsStore().Indicators[9].Colour, float(0x123456));
    EXPECT_EQ(noiseTrends, std::vector<int16_t>{1});
    EXPECT_EQ(m_state.Header.NoiseHugFactor, 4);
    EXPECT_EQ(m_state.Header.TrendHugFactor, 0) << "the noise factor stays in its own field";
    EXPECT_FALSE(m_state.SuspendRedraw);
    EXPECT_FALSE(m_state.RefreshInProgress);
}

// For the simulated-chart symbol, in either case, drawing stops at the last visible bar: 50 times
// 300 plus the 1500 margin gives 16500. Other symbols get 0.
TEST(RefreshDrawingLimit, ASimulatedChartDrawsNothingRightOfItsLastBar)
{
    ChartHeader header;
    header.FirstVisibleBar = 1;
    header.LastVisibleBar = 50;
    header.BarSpacing = 300;
    header.Symbol = "ABC";
    EXPECT_EQ(RestoreDrawingLimit(header), 0);
    header.Symbol = "deduru!";
    EXPECT_EQ(RestoreDrawingLimit(header), 50 * 300 + 1500);
}

TEST(ScaleChange, TheDialogsAnswerIsAppliedOnlyWhenItChangesSomething)
{
    ChartHeader header;
    header.ScaleTop = 1200;
    header.ScaleBottom = 800;
    header.VolumeTop = 5000;
    header.VolumeBottom = 0;
    header.LoadedBars = 200;
    header.FreeSpaceBars = 20;
    ChartScaleRequest request;
    // The request's free space is half the header's FreeSpaceBars: 20 gives 10.
    FillScaleRequest(request, header);
    EXPECT_EQ(request.MaxPrice, 1200);
    EXPECT_EQ(request.FreeSpace, 10);
    EXPECT_TRUE(ScaleUnchanged(request, header, false));
    // An automatic change compares a free space of 0, so the request's 10 counts as a change.
    EXPECT_FALSE(ScaleUnchanged(request, header, true)) << "an automatic change compares a free space of 0";

    ChartScaleRequest cancelled = request;
    cancelled.MaxPrice = -1;
    // A MaxPrice of -1 means the dialog was cancelled, which counts as unchanged.
    EXPECT_TRUE(ScaleUnchanged(cancelled, header, false));

    request.MaxPrice = 1500;
    request.FreeSpace = 5;
    EXPECT_FALSE(ScaleUnchanged(request, header, false));
    // Applying doubles the free space back (5 gives 10), marks the scale fixed with -1, and sets
    // UseMaxScale.
    ApplyScaleRequest(request, header);
    EXPECT_EQ(header.ScaleTop, 1500);
    EXPECT_EQ(header.FreeSpaceBars, 10);
    EXPECT_EQ(header.FixedScale, -1);
    EXPECT_TRUE(request.UseMaxScale);

    request.MaxPrice = 0; // "Reset Scale"
    ApplyScaleRequest(request, header);
    EXPECT_EQ(header.FixedScale, 0);
    EXPECT_FALSE(request.UseMaxScale);
}

// Prices are compared at a hundred times their value, so 12 sits on the 1200 edge. When a price
// falls outside, the scale widens to take it in plus 5 percent of the new range. For 13, the range
// is 1300 - 800 = 500, plus 25 on top, giving 1325. For 0.1 the room would fall below 0, so it
// stops at 0.
TEST(ScaleChange, AScaleThatLeavesAPriceOutWidensToTakeItIn)
{
    ChartHeader header;
    header.ScaleTop = 1200;
    header.ScaleBottom = 800;
    const struct {
        std::vector<float> prices;
        std::optional<std::pair<float, float>> scale;
    } rows[] = {
        {{10, 12, 8}, std::nullopt},            // all on the scale, its edges too
        {{10, 0, -3}, std::nullopt},            // an empty or negative price counts for nothing
        {{10, 13}, std::pair{1325.0f, 800.0f}}, // above: 500 of range, 25 to spare on top
        {{7, 11}, std::pair{1200.0f, 675.0f}},  // below
        {{14, 6}, std::pair{1440.0f, 560.0f}},  // both sides widen
        {{0.1f, 12}, std::pair{1200.0f, 0.0f}}, // the room never takes the scale below 0
    };
    for (const auto& row : rows)
        EXPECT_EQ(ScaleTakingIn(header, row.prices), row.scale) << row.prices.front() << ", " << row.prices.back();
}

TEST_F(ZoomTest, TheScaleChangesOnlyInFullViewAndKeepsTheObjects)
{
    drawWork();
    int dialogs = 0;
    float newTop = 0;
    m_host.ShowScaleDialog = [&](ChartScaleRequest& request) {
        ++dialogs;
        if (newTop != 0)
            request.MaxPrice = newTop;
    };
    int clears = m_side.clears;
    // The dialog returns unchanged, so nothing is replotted.
    m_zoom.ChangeScaleSettings(false);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(m_side.clears, clears) << "closed without changes: nothing replotted";

    newTop = m_state.Header.ScaleTop + 200;
    // A higher top fixes the scale and replots once, and the trend line keeps its bar and price.
    m_zoom.ChangeScaleSettings(false);
    EXPECT_EQ(m_state.Header.FixedScale, -1);
    EXPECT_EQ(m_side.clears, clears + 1);
    EXPECT_EQ(barAt(m_state.Objects.Lines[1].X1), 10);
    EXPECT_NEAR(priceAt(m_state.Objects.Lines[1].Y1), close(10), 0.01);

    zoomIn(30, 50);
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    // On a zoomed chart the error is shown and the dialog is not opened, so the dialog count stays
    // at 2.
    m_zoom.ChangeScaleSettings(false);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "You can not change scale on a zoomed chart.");
    EXPECT_EQ(box.messages()[0].title, "Scale Error");
    EXPECT_EQ(dialogs, 2);
}

TEST_F(ZoomTest, AZoomedChartsPeriodChangeSaysItsWorkIsLost)
{
    programState().CurrentActivePath = m_dir.path() + "/Active";
    ActiveChartHost activeHost;
    ActiveCharts charts{m_state, m_ops, m_side, activeHost};
    drawWork();
    zoomIn(30, 50);
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDNO).answer(platform::IDYES);
    // The answers are queued as No then Yes. The first call keeps the zoomed daily chart; the
    // second switches it to weekly.
    charts.ChangeChartPeriod(1);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, kZoomedPeriodQuestion);
    EXPECT_EQ(box.messages()[0].title, "Change Period");
    EXPECT_EQ(m_state.ZoomedDisplay, 1) << "No keeps the zoomed daily chart";
    EXPECT_EQ(m_state.Header.Period, 1.0f);

    charts.ChangeChartPeriod(1);
    // Accepting drops the zoom and every zoom backup, and no temporary chart file is written.
    EXPECT_EQ(m_state.Header.Period, 5.0f);
    EXPECT_EQ(m_state.ZoomedDisplay, 0);
    EXPECT_EQ(m_state.Objects.BackupLineCount, 0);
    EXPECT_EQ(m_state.Objects.Zoom.TextCount, 0);
    EXPECT_FALSE(platform::fileExists(charts.TemporaryChartPath(0))) << "a zoomed chart is not saved";
}

// What the user sees: a trend line from bar 10 to bar 60 crosses the whole
// view once the chart is zoomed to bars 30..50.
TEST_F(ZoomTest, AZoomedTrendLineCrossesTheWindow)
{
    frmDisplayScreen* window = open(m_path, "ABC", "Abacus Mining", 100);
    ASSERT_NE(window, nullptr);
    DrawnObjectStore& store = window->objectStore();
    const ChartState& s = window->state();
    const PaneGeometry full(s.Header, s.PriceBars);
    const uint32_t blue = 0xFF0000;
    store.StoreTheLine(0, 2, full.BarToX(10), full.ConvertPriceToY(close(10)), full.BarToX(60),
                       full.ConvertPriceToY(close(60)), 0, 0, int32_t(blue), LineKind::TrendLine, 0, 1, 0, "");
    window->objectLayers().RePaintLines(DisplayAreaId::Price, LayerId::DrawnLines, true);
    // Returns the leftmost and rightmost columns holding exactly the line's colour, or (width, -1)
    // when none does.
    auto span = [&](const QImage& image) {
        int left = image.width(), right = -1;
        const QColor colour = platform::qt::colourFromRgb(blue);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == colour) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return std::pair{left, right};
    };
    QImage before = window->DisplayArea[DisplayAreaId::Price]->image();
    snapshot(window->parentWidget(), "zoom-before");
    const auto [fromBefore, toBefore] = span(before);
    ASSERT_GE(toBefore, 0) << "the trend line is drawn";

    // The range is passed reversed on purpose, and the window swaps it to 30..50.
    window->ZoomIn(50, 30);
    snapshot(window->parentWidget(), "zoom-after");
    EXPECT_EQ(s.Header.FirstVisibleBar, 30);
    QImage after = window->DisplayArea[DisplayAreaId::Price]->image();
    const auto [from, to] = span(after);
    const int width = after.width();
    ASSERT_GE(to, 0);
    EXPECT_GT(to - from, (toBefore - fromBefore) * 3 / 2) << "the line now crosses most of the pane";
    const PaneGeometry zoomed(s.Header, s.PriceBars, QSize(width, after.height()));
    // Each end of the line must lie within 2 pixels of where bars 30 and 50 fall in the zoomed
    // pane.
    EXPECT_NEAR(from, zoomed.LogicalToPixels(zoomed.BarToX(30), 0).x(), 2);
    EXPECT_NEAR(to, zoomed.LogicalToPixels(zoomed.BarToX(50), 0).x(), 2);

    window->ZoomOut();
    // After zooming out, the line covers exactly the same pixel columns as before.
    EXPECT_EQ(span(window->DisplayArea[DisplayAreaId::Price]->image()), std::pair(fromBefore, toBefore));
}

} // namespace

namespace {

// An active chart saved with a fixed scale reopens on that scale, its line
// at the same price.
TEST_F(ZoomTest, AnActiveChartReopensOnItsFixedScale)
{
    programState().CurrentActivePath = m_dir.file("Active");
    platform::paths::createFolders(m_dir.file("Active"));
    frmDisplayScreen* window = open(m_path, "ABC", "Abacus Mining", 100);
    ASSERT_NE(window, nullptr);
    const ChartState& s = window->state();
    const float top = s.Header.ScaleTop + 300;
    // The dialog hook raises the top by 300, which makes the scale fixed.
    window->zoomHost().ShowScaleDialog = [top](ChartScaleRequest& request) { request.MaxPrice = top; };
    window->ChangeScaleSettings(false);
    ASSERT_EQ(s.Header.FixedScale, -1);
    const float price = close(50);
    const float y = GetValueY(s, price, 0);
    // A level line from bar 20 to bar 60 at the price close(50). After reopening, its y must still
    // convert to that price on the restored scale.
    window->objectStore().StoreTheLine(0, 2, 1500 + 20 * s.Header.BarSpacing, y, 1500 + 60 * s.Header.BarSpacing, y,
                                       0, 0, 0xFF, LineKind::TrendLine, 0, 1, 0, "");
    std::string saved = m_dir.file("Active/Fixed");
    int16_t isRec = 0;
    int16_t hold = -1;
    ASSERT_EQ(window->activeCharts().SaveActiveChart(saved, "", isRec, hold), SaveOutcome::Saved);
    displayScreens().closeScreen(window->screenNumber());

    frmDisplayScreen* reopened = displayScreens().OpenActiveChart(saved);
    ASSERT_NE(reopened, nullptr);
    const ChartState& r = reopened->state();
    EXPECT_EQ(r.Header.FixedScale, -1);
    EXPECT_EQ(r.Header.ScaleTop, top);
    ASSERT_EQ(r.Objects.LineCount, 1);
    EXPECT_NEAR(GetYValue(r, r.Objects.Lines[1].Y1, 0), price, 0.01);
}

} // namespace
