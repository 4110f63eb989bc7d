// The chart's markers and small windows: the continuation mark, alarm
// markers and adding alarms, the dividend lamp and markers, the seasonal
// chart, the zone statistics, the candlestick and Gann pages and the
// volume read-out.

#include "ToolsFixture.h"

#include <tools/ChartMarkers.h>
#include <tools/ContinuationMarks.h>
#include <tools/SeasonalChart.h>
#include <tools/ZoneAnalysis.h>

#include <watch/AlarmStore.h>

#include <chart/overlays/OverlayChart.h>
#include <chart/windows/DisplayScreens.h>
#include <chart/windows/frmDisplayScreen.h>

#include <common/DataBaseDef.h>
#include <common/DataFiles.h>
#include <common/DatabaseSchemas.h>
#include <common/MainIni.h>
#include <common/ProgramState.h>

#include <tqdates/exports.h>

#include <platform/db/schema.h>
#include <platform/files.h>
#include <platform/paths.h>
#include <platform/testing/testing.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace toolstest;
using chart::DisplayAreaId::Price;

namespace {

// Weekday bars from `first` with the given closes, each a little range
// around its close.
std::vector<PriceBar> barsFrom(int32_t first, const std::vector<float>& closes)
{
    // Each close becomes one bar, and bars go on consecutive calendar days except those skipped by
    // the weekday check, so the count of bars always equals the count of closes.
    std::vector<PriceBar> records;
    int32_t date = first;
    for (float close : closes) {
        // Days whose Weekday value is 1 or 7 are passed over before each bar is made, so a start
        // date on one of them moves forward to the next day with another value.
        while (DateFunctions::Weekday(date) == 1 || DateFunctions::Weekday(date) == 7)
            ++date;
        // Open and close are both the given close, high and low sit 0.1 either side, and volume is
        // a constant 1000; the post-increment makes the next bar start its search on the following
        // day.
        records.push_back(tqmain::fixture::makeBar(date++, close, close + 0.1f, close - 0.1f, close, 1000, 0));
    }
    return records;
}

// The closes swing smoothly within half a point of the centre: i = 0 gives the centre itself, and
// i = 8 gives centre + 0.5 × sin(1.6), about centre + 0.4998, so the cycle spans roughly 31 bars.
std::vector<float> around(float centre, int count)
{
    std::vector<float> closes;
    for (int i = 0; i < count; ++i)
        closes.push_back(centre + 0.5f * float(std::sin(i / 5.0)));
    return closes;
}

// The fixture pins the program state to one date, an ini file and a single data folder inside the
// temporary directory, so that every chart and database the tests make lives there.
class ChartMarkersTest : public ToolsFixture {
protected:
    ChartMarkersTest()
    {
        auto& state = programState();
        // A fixed today keeps date-dependent results, such as option expiries and dividend lamps,
        // the same on every run.
        state.TodaySerial = charttest::day(2023, 3, 15);
        state.MainIniPath = m_dir.path() + "/TQ.ini";
        state.IniSection = "General";
        auto& folders = state.DataFolders;
        // Data folder rows start at 1, so a count of one refers to Rows[1].
        folders.Count = 1;
        folders.Rows[1] = {m_dir.path() + "/Data/ASX", "ASX", "Australia"};
        // The alarm and option databases the tests create go in this Common folder, so it must
        // exist before they are written.
        platform::paths::createFolders(m_dir.path() + "/Common");
    }
    // Both the alarm store and the dividend reader are global, so closing and clearing them here
    // keeps one test's alarms and callback out of the next.
    ~ChartMarkersTest() override
    {
        Alarms::CloseStore();
        tools::DividendListReader() = nullptr;
    }

    void alarmDatabase()
    {
        // The alarm database is created empty with an empty password; tests that add or read
        // alarms call this first.
        auto created = platform::db::createDatabase(m_dir.path() + "/Common/TQAlarm.mdb", DataBaseDef::AlarmSchema(), "");
        ASSERT_TRUE(created) << created.error();
    }
    // Only symbol, market, type, first figure and first result are filled, which is all the alarm
    // tests here read back or follow.
    static Alarms::AlarmRecord alarm(const std::string& code, int16_t type, double figure, double level)
    {
        Alarms::AlarmRecord r;
        r.Symbol = code;
        r.Market = "ASX";
        r.AlarmType = type;
        r.AlarmValue1 = figure;
        r.AlarmResult1 = level;
        return r;
    }
    // The commands of a layer drawn with a pen of that style and colour.
    static std::vector<chart::Layer::Command> linesIn(const chart::Layer& layer, int32_t style, uint32_t colour)
    {
        // A command is kept only when its shape is a line and both its pen style and colour match
        // exactly, so text and arrows on the same layer are left out.
        std::vector<chart::Layer::Command> found;
        for (const auto& c : layer.commands())
            if (c.shape == chart::Layer::Shape::Line && c.pen.Style == style && c.pen.Colour == colour)
                found.push_back(c);
        return found;
    }
    // Returns on the first command whose text matches exactly, and false for a layer with no
    // commands.
    static bool holdsText(const chart::Layer& layer, const QString& text)
    {
        for (const auto& c : layer.commands())
            if (layer.text(c) == text)
                return true;
        return false;
    }
};

// ---- Continuation mark --------------------------------------------------------------

TEST(ContinuationLabels, ZonesTakeTheUnroundedValue)
{
    const PriceBar bar = tqmain::fixture::makeBar(45000, 10, 11, 9, 10, 100, 0);
    // Each value maps to a label. 69.6 and 70 both print as 70% but fall in different zones, which
    // shows the zone is picked from the raw value while only the label rounds; 95 prints as 91%,
    // −50 reads the same as 50, and 0 is a market anomaly.
    const struct {
        float value;
        const char* label;
    } cases[] = {{50, "No Bias"},           {-50, "No Bias"},         {69.6f, "70% - Bias"},
                 {70, "70% - Grey Zone"},   {72, "72% - Zone 1"},     {81, "81% - Zone 2"},
                 {90, "90% - Zone 3"},      {95, "91% - Zone 3"},     {0, "Market Anomaly"}};
    // A failing case prints its value, so the row at fault can be told apart.
    for (const auto& c : cases)
        EXPECT_EQ(tools::MarkOf(c.value, 1, bar, false).Label, c.label) << c.value;
}

TEST_F(ChartMarkersTest, AContinuationChartOfFewerThan150BarsMarksAMarketAnomaly)
{
    // Trading arrows are switched on so the continuation drawing runs the path that places its
    // mark.
    chart::displayScreens().Settings.Drawing.PlotTradingArrows = true;
    frmDisplayScreen* window = openChart(barsFrom(charttest::day(2022, 6, 1), around(10, 100)), 100);
    ASSERT_NE(window, nullptr);
    // With only 100 bars loaded, fewer than the 150 the test name gives, the redraw must write the
    // anomaly label on the data layer of the price pane.
    window->SetChartType(6);
    EXPECT_TRUE(holdsText(window->state().Layers.at(Price, chart::LayerId::Data), "Market Anomaly"));
}

// ---- Alarm markers ------------------------------------------------------------------------

TEST(FloatingLevels, StopsRiseAndBreakoutsFallWithTheCloseOnly)
{
    // The rows carry no symbol or market, since following the levels reads only type, figure and
    // level.
    auto row = [](int16_t type, double figure, double level) {
        Alarms::AlarmRecord r;
        r.AlarmType = type;
        r.AlarmValue1 = figure;
        r.AlarmResult1 = level;
        return r;
    };
    // At close 11, row 0 (type 3, figure 10) rises to 11 × 0.9 = 9.9 and row 2 (type 5, figure 1)
    // to 11 − 1 = 10. Row 1 would fall to 11 × 1.1 = 12.1, above 12, and row 3 to 11 + 1 = 12, no
    // lower, so both stay. Row 4, type 1, is not a floating level at all.
    std::vector<Alarms::AlarmRecord> rows{row(3, 10, 9), row(4, 10, 12), row(5, 1, 9), row(6, 1, 12), row(1, 5, 9)};
    // The result lists the indices of the rows whose level moved, in row order.
    EXPECT_EQ(tools::FollowFloatingLevels(rows, 11), (std::vector<std::size_t>{0, 2}));
    EXPECT_NEAR(rows[0].AlarmResult1, 9.9, 1e-9);
    EXPECT_NEAR(rows[2].AlarmResult1, 10, 1e-9);
    EXPECT_EQ(rows[1].AlarmResult1, 12) << "a close above a breakout leaves it";

    // At close 9.5 the stop would be 9.5 × 0.9 = 8.55, below its level of 9; a stop never falls,
    // so nothing is reported.
    std::vector<Alarms::AlarmRecord> stop{row(3, 10, 9)};
    EXPECT_EQ(tools::FollowFloatingLevels(stop, 9.5), std::vector<std::size_t>{});
    EXPECT_EQ(stop[0].AlarmResult1, 9);
    // At close 10 the breakout becomes 10 × 1.1 = 11, below 12, so it falls and is reported.
    std::vector<Alarms::AlarmRecord> breakout{row(4, 10, 12)};
    EXPECT_EQ(tools::FollowFloatingLevels(breakout, 10), std::vector<std::size_t>{0});
    EXPECT_NEAR(breakout[0].AlarmResult1, 11, 1e-9);

    // Prices show two decimals unless a third digit is needed, as 0.125 is.
    EXPECT_EQ(tools::MarkerPriceText(1.5f), "1.50");
    EXPECT_EQ(tools::MarkerPriceText(0.125f), "0.125");
    EXPECT_EQ(tools::MarkerPriceText(12.5f), "12.50");
}

TEST_F(ChartMarkersTest, AStopFollowsTheFilesLatestCloseAndIsDrawnAsAGreenDashedLine)
{
    // The alarm store must exist before any alarm is added.
    alarmDatabase();
    programState().RightScale = false;
    std::vector<float> closes = around(10, 60);
    // The file's latest close is 11, so the type 3 stop at 9 with figure 10 rises to 11 × 0.9 =
    // 9.9; the chart's last bar is later set to 9.5, which alone would leave it at 9.
    closes.back() = 11;
    const std::string path = writeEod("ABC", barsFrom(charttest::day(2022, 12, 1), closes));
    ASSERT_TRUE(Alarms::AddAlarm(alarm("ABC", 3, 10, 9)));
    frmDisplayScreen* window = open(path, "ABC", "Abacus", 60);
    ASSERT_NE(window, nullptr);
    // A chart whose last bar is not the file's latest still follows the file.
    window->state().PriceBars[60].Close = 9.5f;

    // The scripted box records every message instead of showing it; the test ends by requiring
    // that none appeared.
    tqtest::ScriptedMessageBox box;
    tools::LoadAlarmArrows(*window, true);
    auto stored = Alarms::AlarmsOf("ABC", "ASX");
    ASSERT_TRUE(stored && stored->size() == 1u);
    // The raised level is written back to the alarm database, not only to the chart.
    EXPECT_NEAR((*stored)[0].AlarmResult1, 9.9, 1e-5);

    const chart::ChartState& s = window->state();
    EXPECT_EQ(s.ChartAlarmSet.AlarmCount, 1);
    // Alarm levels are indexed from 1, matching the count of one.
    EXPECT_NEAR(s.ChartAlarmSet.AlarmLevels[1], 9.9f, 1e-5);
    const chart::Layer& arrows = s.Layers.at(Price, chart::LayerId::Arrows);
    const auto green = linesIn(arrows, chart::PenStyle::Dash, 0x00FF00);
    ASSERT_EQ(green.size(), 1u);
    // The dashed green line must sit within a pixel of the y that the pane's own geometry gives
    // for 9.9.
    const float y = chart::PaneGeometry(s.Header, s.PriceBars).ConvertPriceToY(9.9f);
    EXPECT_NEAR(arrows.points(green[0])[0].y(), y, 1.0);
    // The label is the marker text followed by the level formatted as MarkerPriceText does, here
    // 9.90.
    EXPECT_TRUE(holdsText(arrows, "%S\\L$9.90"));
    EXPECT_GE(s.AlarmArrowSets, 2) << "the close and the level";
    // A chart carrying at least one alarm lights its alarm lamp.
    EXPECT_TRUE(window->lampLit(window->imgAlarm));

    // Hidden and shown again by the lamp.
    window->markerHost().AlarmLampReleased(1);
    EXPECT_TRUE(linesIn(s.Layers.at(Price, chart::LayerId::Arrows), chart::PenStyle::Dash, 0x00FF00).empty());
    // The lamp toggles: the first release removed the line, and this second one must draw exactly
    // one line again.
    window->markerHost().AlarmLampReleased(1);
    EXPECT_EQ(linesIn(s.Layers.at(Price, chart::LayerId::Arrows), chart::PenStyle::Dash, 0x00FF00).size(), 1u);
    // And by the menu's "Show / Hide Alarm Lines".
    window->HideStuff(0);
    EXPECT_TRUE(linesIn(s.Layers.at(Price, chart::LayerId::Arrows), chart::PenStyle::Dash, 0x00FF00).empty());
    // The menu command toggles the same lines as the lamp and must leave exactly one after two
    // calls.
    window->HideStuff(0);
    EXPECT_EQ(linesIn(s.Layers.at(Price, chart::LayerId::Arrows), chart::PenStyle::Dash, 0x00FF00).size(), 1u);
    // Following a stop and drawing it must go through without any message box.
    EXPECT_TRUE(box.messages().empty());
    snapshot(window, "alarm-markers");
}

TEST_F(ChartMarkersTest, AddingAlarmsRefusesTheSeventeenthAndTakesAnyCode)
{
    alarmDatabase();
    // The code contains a double quote, to check that it is stored and looked up as plain data.
    const std::string code = "A\"B";
    const std::string path = writeEod(code, barsFrom(charttest::day(2023, 1, 2), around(5, 40)));
    frmDisplayScreen* window = open(path, code, "Quote Mining", 40);
    ASSERT_NE(window, nullptr);
    tqtest::ScriptedMessageBox box;
    ASSERT_TRUE(tools::AddToAlarmDB(*window));
    auto stored = Alarms::AlarmsOf(code, "ASX");
    ASSERT_TRUE(stored && stored->size() == 1u) << "the quote is part of the code";
    EXPECT_EQ((*stored)[0].AlarmType, 0);
    EXPECT_EQ((*stored)[0].AListString, "");
    // The new alarm is type 0 with no list name and records a positive last price taken from the
    // chart.
    EXPECT_GT((*stored)[0].LastPrice, 0);
    EodHeader header{};
    ASSERT_GT(ReadEODHeaderRecord(path.c_str(), &header), 0);
    // Adding an alarm also sets the alarm flag in the data file's header to −1.
    EXPECT_EQ(header.AlarmFlag, -1);

    // Together with the first add, this fills the store to 16 alarms for the one code.
    for (int i = 2; i <= 16; ++i)
        ASSERT_TRUE(tools::AddToAlarmDB(*window));
    // The seventeenth add raises a Full Buffer message, and it is answered with OK.
    box.answer(platform::IDOK);
    EXPECT_FALSE(tools::AddToAlarmDB(*window));
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, tools::kFullBufferMessage);
    EXPECT_EQ(box.messages()[0].title, "Full Buffer");
    EXPECT_EQ(Alarms::AlarmsOf(code, "ASX")->size(), 16u);

    // A trade plan for a long position: a stop below and a target above.
    const std::string other = writeEod("XYZ", barsFrom(charttest::day(2023, 1, 2), around(5, 40)));
    frmDisplayScreen* plan = open(other, "XYZ", "Xylo", 40);
    // The plan's figures end up as a stop of 4.5 and a target of 6 with 5 as the reference price,
    // so one call stores two alarms.
    ASSERT_TRUE(tools::AddToAlarmDB(*plan, tools::TradePlanAlarm{5, 6, 4.5, true}));
    auto planned = Alarms::AlarmsOf("XYZ", "ASX");
    ASSERT_TRUE(planned && planned->size() == 2u);
    // The stop is stored first as type 2 with its level; the target follows as type 1 with both
    // level and reference price.
    EXPECT_EQ((*planned)[0].AlarmType, 2);
    EXPECT_EQ((*planned)[0].AlarmResult1, 4.5);
    EXPECT_EQ((*planned)[1].AlarmType, 1);
    EXPECT_EQ((*planned)[1].AlarmResult1, 6);
    EXPECT_EQ((*planned)[1].RefPrice, 5);
}

TEST_F(ChartMarkersTest, SettingTheAlarmFlagWritesNothingButTheFlag)
{
    // An import may append records and commit its header while the flag is
    // set: only the flag's two bytes may be written.
    const std::string path = writeEod("ABC", barsFrom(charttest::day(2023, 1, 2), around(5, 30)));
    const auto before = platform::readFile(path);
    ASSERT_TRUE(before);
    // A positive return means the flag was written.
    EXPECT_GT(DataFileRoutines::SetDataFileAlarmFlag(path, -1), 0);
    const auto after = platform::readFile(path);
    // The file must keep its size, so nothing was appended or truncated.
    ASSERT_TRUE(after && after->size() == before->size());
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < before->size(); ++i)
        if ((*before)[i] != (*after)[i])
            changed.push_back(i);
    // Offsets 144 and 145 are the flag's two bytes; any other byte that differs fails the test.
    EXPECT_EQ(changed, (std::vector<std::size_t>{144, 145}));
    EodHeader header{};
    ASSERT_GT(ReadEODHeaderRecord(path.c_str(), &header), 0);
    EXPECT_EQ(header.AlarmFlag, -1);
}

// ---- Lamps and dividend markers ------------------------------------------------------------

TEST_F(ChartMarkersTest, TheDividendLampDrawsMarkersInTheVisiblePanesAndASecondClickRemovesThem)
{
    const int32_t first = charttest::day(2023, 1, 2);
    const int32_t exDate = charttest::day(2023, 2, 20);
    // The last ex-date falls inside the 80 bars that start on 2 January, and payment comes 21 days
    // later.
    chart::displayScreens().Services.GetLastDividendDates = [exDate](const std::string&, int32_t& ex, int32_t& pay) {
        ex = exDate;
        pay = exDate + 21;
        return true;
    };
    // The reader returns its count along with the list; the first dividend lies about 180 days
    // before the bars begin.
    tools::DividendListReader() = [exDate](const std::string& code, std::vector<chart::ChartDividend>& dividends) {
        EXPECT_EQ(code, "ABC");
        dividends = {{exDate - 180, exDate - 160}, {exDate, exDate + 21}};
        return 2;
    };
    frmDisplayScreen* window = openChart(barsFrom(first, around(5, 80)), 80);
    ASSERT_NE(window, nullptr);
    // The lamp lights because the last ex-date lies within the shown bars; the next test covers
    // the opposite case.
    EXPECT_TRUE(window->lampLit(window->imgDiv));
    window->SetupIndicator(1); // the first indicator pane
    // 11 is 1 + 2 + 8, one bit for each of the three visible panes.
    ASSERT_EQ(tools::DividendPaneMask(*window), 11) << "price, first indicator pane and volume";

    const chart::ChartState& s = window->state();
    auto layer = [&](int area) -> const chart::Layer& { return s.Layers.at(area, chart::LayerId::Dividends); };
    // The first release draws the markers on the layers of the panes named in the mask.
    window->markerHost().DividendLampReleased(1);
    EXPECT_TRUE(s.DividendMarkersShown);
    EXPECT_TRUE(holdsText(layer(Price), "XD"));
    EXPECT_FALSE(layer(chart::DisplayAreaId::Indicator).empty());
    // The histogram pane is not in the mask, so its layer stays empty.
    EXPECT_TRUE(layer(chart::DisplayAreaId::Histogram).empty());
    EXPECT_FALSE(layer(chart::DisplayAreaId::Volume).empty());
    snapshot(window, "dividend-markers");

    // On a short price pane the labels reach under the readout strip at the
    // pane's top: the strip shows them, not a blank band over them.
    window->resize(640, 380);
    // Hiding and showing again redraws the markers for the new, shorter pane.
    window->markerHost().DividendLampReleased(1);
    window->markerHost().DividendLampReleased(1);
    chart::PictureBox* pane = window->DisplayArea[Price];
    ASSERT_LT(pane->height(), 420);
    // The drawn image is the pane's own picture, while the grab is what the screen shows with the
    // readout strip on top of it.
    const QImage drawn = pane->image().convertToFormat(QImage::Format_RGB32);
    const QImage shown = grab(pane);
    const QRect strip = window->picDisplayValues->geometry();
    // The readout region gathers the geometry of each non-empty label, moved from the strip's
    // coordinates into the pane's.
    QRegion readout;
    for (const QLabel* label : window->picDisplayValues->findChildren<QLabel*>())
        if (!label->text().isEmpty())
            readout += label->geometry().translated(strip.topLeft());
    int inked = 0;
    int hidden = 0;
    for (int y = strip.top(); y <= strip.bottom(); ++y)
        for (int x = strip.left(); x <= strip.right(); ++x) {
            // Pixels under a visible label, or light ones with a grey above 128, are skipped, so
            // only dark ink outside the labels is counted.
            if (readout.contains(QPoint(x, y)) || qGray(drawn.pixel(x, y)) > 128)
                continue;
            ++inked;
            hidden += shown.pixel(x, y) != drawn.pixel(x, y) ? 1 : 0;
        }
    EXPECT_GT(inked, 0) << "the labels reach under the strip";
    // No counted pixel differs between screen and picture, so the strip covers nothing beyond its
    // labels.
    EXPECT_EQ(hidden, 0);
    snapshot(window, "dividend-markers-short-pane");

    // This third release after the redraw hides the markers again.
    window->markerHost().DividendLampReleased(1);
    EXPECT_FALSE(s.DividendMarkersShown);
    // The loop assumes the area ids from Price to Volume run without gaps; every layer in that
    // range must be cleared.
    for (int area = Price; area <= chart::DisplayAreaId::Volume; ++area)
        EXPECT_TRUE(layer(area).empty()) << area;
}

TEST_F(ChartMarkersTest, ADividendBeforeTheFirstShownBarLeavesTheLampDarkAndDisabled)
{
    // The ex-date falls months before the first bar of 2 January 2023, so no marker could be
    // shown.
    chart::displayScreens().Services.GetLastDividendDates = [](const std::string&, int32_t& ex, int32_t& pay) {
        ex = charttest::day(2022, 6, 1);
        pay = ex + 20;
        return true;
    };
    frmDisplayScreen* window = openChart(barsFrom(charttest::day(2023, 1, 2), around(5, 40)), 40);
    ASSERT_NE(window, nullptr);
    // Both the lamp image and its label are disabled, not just left dark.
    EXPECT_FALSE(window->lampLit(window->imgDiv));
    EXPECT_FALSE(window->imgDiv->isEnabled());
    EXPECT_FALSE(window->labDiv->isEnabled());
}

// ---- Seasonal chart ---------------------------------------------------------------------------

TEST_F(ChartMarkersTest, TheSeasonalChartShowsThisYearsBarsOverLastYears)
{
    // From the first weekday of 2022 to Friday 10 March 2023.
    const int32_t first = charttest::day(2022, 1, 3);
    const int32_t last = charttest::day(2023, 3, 10);
    // barsFrom makes one bar per close, and the assert proves that GetDaysBetween counts the
    // weekdays the bars occupy, so the last bar lands exactly on 10 March.
    const std::vector<PriceBar> records = barsFrom(first, around(5, GetDaysBetween(first, last)));
    ASSERT_EQ(records.back().Date, last);
    frmDisplayScreen* window = openChart(records, int(records.size()));
    ASSERT_NE(window, nullptr);
    // The stored overlay is set beforehand to show that plotting the seasonal chart clears both
    // its flag and its bars.
    chart::storedOverlay().OverlayStored = true; // stored before: gone afterwards

    ASSERT_TRUE(tools::PlotSeasonalChart(*window));
    const chart::ChartState& s = window->state();
    // The count of bars in 2023 alone, the part the seasonal chart keeps.
    const int thisYear = GetDaysBetween(charttest::day(2023, 1, 2), last); // 2 January is the first weekday
    EXPECT_EQ(s.Header.LoadedBars, thisYear);
    EXPECT_EQ(s.Header.LastVisibleBar, thisYear);
    // Price bars are indexed from 1, so bar 1 is this year's first weekday and bar thisYear is the
    // file's last.
    EXPECT_EQ(s.PriceBars[1].Date, charttest::day(2023, 1, 2));
    EXPECT_EQ(s.PriceBars[std::size_t(thisYear)].Date, last);
    EXPECT_FALSE(chart::storedOverlay().OverlayStored);
    EXPECT_TRUE(chart::storedOverlay().OverlayBars.empty());
    EXPECT_FALSE(s.Layers.at(Price, chart::LayerId::Data).empty());
    snapshot(window, "seasonal-chart");
}

// ---- Zone statistics ---------------------------------------------------------------------------

TEST_F(ChartMarkersTest, ZoneAnalysisDrawsTheEarliestCallStrikesAndItsWindowFollowsTheActiveChart)
{
    const std::string file = m_dir.path() + "/Common/OptTree.mdb";
    const std::string password = DataBaseDef::ReadDatabasePasswords().OptionTree;
    const auto made = platform::db::createDatabase(file, DataBaseDef::OptionTreeSchema(), password);
    ASSERT_TRUE(made) << made.error();
    auto created = platform::db::Database::open(file, password);
    ASSERT_TRUE(created) << created.error();
    // The near expiry is 30 March, after the fixed today of 15 March.
    const int32_t near = charttest::day(2023, 3, 30);
    auto add = [&](const char* putCall, int32_t expiry, double strike) {
        ASSERT_TRUE(created->execute("INSERT INTO OptionTree (ParentCode, PutCall, ExpiryDate, StrikePrice) "
                                     "VALUES (?, ?, ?, ?)",
                                     {"ABC", putCall, expiry, strike}));
    };
    // The rows hold the near expiry's 5.0 call twice and its 5.25 call once, a later call at 5.5
    // and a put at 4.75; only near-expiry calls count, and each strike is taken once.
    add("C", near, 5.0);
    add("C", near, 5.0);
    add("C", near, 5.25);
    add("C", near + 30, 5.5);
    add("P", near, 4.75);
    // Category 2, Zap_12 0.456, Zap_36 0, Move_12 1.25 and ATR_12 0.125 are the values the window
    // shows below.
    ASSERT_TRUE(created->execute("INSERT INTO tblZAP (Symbol, Category, Zap_12, Zap_36, Move_12, Move_36, ATR_3, "
                                 "ATR_12, ATR_36) VALUES ('ABC', 2, 0.456, 0, 1.25, 2, 0.1, 0.125, 0.3)"));
    created->close();

    // The earliest expiry's calls give 5.0 and 5.25; the later 5.5 call and the put are left out.
    EXPECT_EQ(tools::EarliestCallStrikes("ABC", 0), (std::vector<float>{5.0f, 5.25f}));
    // A code carrying quotes and an or-clause matches no row, so the code is compared as a value.
    EXPECT_EQ(tools::EarliestCallStrikes("AB\" or 1=1 or \"", 0), std::vector<float>{});

    frmDisplayScreen* window = openChart(barsFrom(charttest::day(2023, 1, 2), around(5, 50)), 50);
    ASSERT_NE(window, nullptr);
    tqtest::ScriptedMessageBox box;
    tools::AutoZoneAnalysis(*window);
    const chart::DrawnObjects& o = window->state().Objects;
    std::vector<float> strikes;
    // Drawn lines are indexed from 1 to LineCount, and each strike zone line holds its strike in
    // EndValue.
    for (int i = 1; i <= o.LineCount; ++i)
        if (o.Lines[std::size_t(i)].LineKind == chart::LineKind::StrikeZoneLine)
            strikes.push_back(o.Lines[std::size_t(i)].EndValue);
    EXPECT_EQ(strikes, (std::vector<float>{5.0f, 5.25f}));
    tools::frmZAP* zap = tools::frmZAP::openWindow();
    ASSERT_NE(zap, nullptr);
    EXPECT_TRUE(zap->isVisible());
    EXPECT_EQ(zap->labCategory->text(), "2 for ABC");
    // 0.456 shows as a whole percentage, 46%; a zero Zap_36 shows as n/a; Move_12 1.25 rounds to
    // 1.3; and ATR_12 0.125 rounds to 0.13 in label 5.
    EXPECT_EQ(zap->LabResult[0]->text(), "46%");
    EXPECT_EQ(zap->LabResult[1]->text(), "n/a");
    EXPECT_EQ(zap->LabResult[2]->text(), "1.3");
    EXPECT_EQ(zap->LabResult[5]->text(), "0.13");
    snapshot(zap, "zone-statistics");

    // Another chart without the analysis becomes active: the window hides.
    frmDisplayScreen* other = openChart(barsFrom(charttest::day(2023, 1, 2), around(6, 50)), 50, "XYZ");
    ASSERT_NE(other, nullptr);
    // Activating a chart that has no zone analysis hides the window, and activating the analysed
    // chart shows it again.
    other->Form_Activate();
    EXPECT_FALSE(zap->isVisible());
    window->Form_Activate();
    EXPECT_TRUE(zap->isVisible());
    tools::frmZAP::unload();
}

// ---- The settings pages and the read-out -------------------------------------------------------

TEST_F(ChartMarkersTest, TheGannPageWritesOneBitARatioAndTellsEightToOneFromFourToOne)
{
    std::vector<bool> opened;
    // The script runs while the page is open; it records the boxes' initial states, then changes
    // them and plots.
    tools::GetValuesScript() = [&](tools::frmGetValues& page) {
        opened.clear();
        for (QCheckBox* box : page.chkGannRatio)
            opened.push_back(box->isChecked());
        // The default boxes 0, 1, 2 and 6 make 1 + 2 + 4 + 64 = 71; ticking boxes 3 and 4 adds 8 +
        // 16, giving 95.
        page.chkGannRatio[3]->setChecked(true); // 1:8
        page.chkGannRatio[4]->setChecked(true); // 2:1
        snapshot(&page, "gann-page");
        page.btnPlot_Click();
    };
    ASSERT_TRUE(tools::ShowGetValues(tools::GetValuesPage::GannRatios));
    EXPECT_EQ(opened, (std::vector<bool>{true, true, true, false, false, false, true, false}));
    // The index is stored as the decimal text of the bit mask.
    EXPECT_EQ(MainIni::ReadINI("Gann Fan Index", ""), "95");

    tools::GetValuesScript() = [&](tools::frmGetValues& page) {
        opened.clear();
        for (QCheckBox* box : page.chkGannRatio)
            opened.push_back(box->isChecked());
        // Clearing box 6 and ticking box 7 turns 95 into 95 − 64 + 128 = 159.
        page.chkGannRatio[6]->setChecked(false);
        page.chkGannRatio[7]->setChecked(true); // 8:1 alone of the two
        page.btnPlot_Click();
    };
    ASSERT_TRUE(tools::ShowGetValues(tools::GetValuesPage::GannRatios));
    // The expected value is built from the bit values, so it checks that box 7 maps to bit 128.
    EXPECT_EQ(MainIni::ReadINI("Gann Fan Index", ""), std::to_string(95 - 64 + 128));
    // Reopening reads 159 back: box 7 opens ticked and box 6 clear.
    ASSERT_TRUE(tools::ShowGetValues(tools::GetValuesPage::GannRatios));
    EXPECT_TRUE(opened[7]);
    EXPECT_FALSE(opened[6]);

    // An unreadable key opens as the default, and Close writes nothing.
    MainIni::WriteINI("Gann Fan Index", "300");
    // 300 does not fit in the eight boxes' bits; the page opens with the default set.
    tools::GetValuesScript() = [&](tools::frmGetValues& page) {
        opened.clear();
        for (QCheckBox* box : page.chkGannRatio)
            opened.push_back(box->isChecked());
        page.btnClose_Click();
    };
    // Close makes ShowGetValues return false and leaves the stored 300 as it was.
    EXPECT_FALSE(tools::ShowGetValues(tools::GetValuesPage::GannRatios));
    EXPECT_EQ(opened, (std::vector<bool>{true, true, true, false, false, false, true, false}));
    EXPECT_EQ(MainIni::ReadINI("Gann Fan Index", ""), "300");
}

TEST_F(ChartMarkersTest, TheCandlestickPageStoresTheStyleAtTheClick)
{
    // Style 5 is set beforehand to show that opening the page overwrites it.
    programState().CandleChartStyle = 5;
    QString card;
    tools::GetValuesScript() = [&](tools::frmGetValues& page) {
        EXPECT_TRUE(page.optCandlestick[0]->isChecked());
        // Opening the page stores the selected style, 0, before Plot is clicked.
        EXPECT_EQ(programState().CandleChartStyle, 0) << "stored before OK";
        EXPECT_FALSE(page.btnClose->isVisibleTo(&page));
        // Clicking option 2 swaps the description card, which is captured to check its opening
        // line.
        page.optCandlestick[2]->click();
        card = page.Label4->text();
        snapshot(&page, "candlestick-page");
        page.btnPlot_Click();
    };
    ASSERT_TRUE(tools::ShowGetValues(tools::GetValuesPage::CandlestickType));
    // Plot stores the clicked style both in the program state and in the drawing settings.
    EXPECT_EQ(programState().CandleChartStyle, 2);
    EXPECT_EQ(chart::displayScreens().Settings.Drawing.CandleChartStyle, 2);
    EXPECT_TRUE(card.startsWith("This chart type is the opposite to the Standard\n"));
}

TEST_F(ChartMarkersTest, TheVolumeReadOutRoundsTotalAndAverageToWholeThousands)
{
    frmDisplayScreen* window = openChart(barsFrom(charttest::day(2023, 1, 2), around(5, 30)), 30);
    ASSERT_NE(window, nullptr);
    tools::WindowTools& t = toolsOf(window);
    // The totals are set directly on the window's tools, so the read-out is checked without
    // summing any bars.
    t.VolumeTotal = 12345.6;
    t.VolumeAverage = 1234.56;
    // 12345.6 rounds to 12346 and 1234.56 to 1235; each gets a K suffix, and the whole text is
    // padded with a single space on each side.
    EXPECT_EQ(t.volumeReadoutText(), " Vol: 12346K (Avg: 1235K) ");
}

} // namespace
