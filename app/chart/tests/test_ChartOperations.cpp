// Loading and plotting a chart without a window: the chart state and a
// stand-in for everything the window does around it.

#include "ChartWindowFixture.h"

#include <chart/state/ChartOperations.h>

#include <common/PriceBarLoaders.h>

#include <platform/testing/testing.h>

#include <map>

using namespace chart;

namespace {

// Stands in for the window and records the caption, the lights, each UpdateDisplayAreas range and
// the menu state.
class FakeSide : public ChartWindowSide {
public:
    DisplaySurfaces& surfaces() override { return m_surfaces; }
    void UpdateDisplayAreas(int startArea, int endArea, int startLayer, int endLayer) override
    {
        updates.push_back({startArea, endArea, startLayer, endLayer});
    }
    void ClearDisplayAreas() override {}
    void setCaption(const std::string& text) override { caption = text; }
    void SwitchMemoLight(bool on) override { lights["memo"] = on; }
    void SwitchAlarmLight(bool on) override { lights["alarm"] = on; }
    void SwitchDivLight(bool on) override { lights["dividend"] = on; }
    void EnableActiveChartMenus(bool enabled) override { menusEnabled = enabled; }
    // Records which code was asked about. With dividendEx at zero it reports no dividend;
    // otherwise it gives that ex date and a pay date 30 days later.
    bool GetLastDividendDates(const std::string& code, int32_t& ex, int32_t& pay) override
    {
        dividendCode = code;
        if (!dividendEx)
            return false;
        ex = dividendEx;
        pay = dividendEx + 30;
        return true;
    }

    std::string caption;
    std::map<std::string, bool> lights;
    std::vector<std::array<int, 4>> updates;
    bool menusEnabled = false;
    std::string dividendCode;
    int32_t dividendEx = 0;

private:
    FixedSurfaces m_surfaces{QSize(600, 300)};
};

class ChartOperationsTest : public charttest::ChartWindowFixture {
protected:
    // The window number is set before any load, so the tests can check that loading keeps it.
    ChartOperationsTest() { m_state.Header.ScreenNumber = 4; }

    // reload 1 keeps the user's chart choices, while 0 starts from the request and program
    // defaults.
    int32_t load(uint8_t reload = 0) { return m_ops.LoadTheStock(reload, programState().ChartRequest); }

    // Must be declared before m_path, whose initialiser writes these records.
    std::vector<PriceBar> m_records = charttest::walkRecords(400);
    std::string m_path = writeEod("TQD", m_records);
    ChartState m_state;
    FakeSide m_side;
    ChartWindowSettings m_settings;
    ChartOperations m_ops{m_state, m_side, m_settings};
};

// The bars a reader gives for a request's header, for comparison.
std::vector<PriceBar> readerBars(const std::string& path, float period, int16_t bars, bool calendar)
{
    ChartHeader header;
    header.DataPath = path;
    header.Period = period;
    header.LoadedBars = bars;
    // Two spare entries beyond the requested bars give the reader room. Index 0 is left unused by
    // the convention datesOf follows.
    std::vector<PriceBar> result(static_cast<std::size_t>(bars) + 2);
    const int32_t count = calendar ? DataFileRoutines::LoadBarsByCalendarPeriods(result, header)
                                   : DataFileRoutines::LoadBarsByRecordRange(result, header);
    // Keeps entry 0 plus the bars read. A negative count from a failed read leaves only entry 0.
    result.resize(static_cast<std::size_t>(std::max(count, 0)) + 1);
    return result;
}

std::vector<double> datesOf(const std::vector<PriceBar>& bars)
{
    // Starts at 1, since entry 0 of a bar array holds no bar.
    std::vector<double> dates;
    for (std::size_t k = 1; k < bars.size(); ++k)
        dates.push_back(bars[k].Date);
    return dates;
}

TEST_F(ChartOperationsTest, TheRequestChoosesTheReader)
{
    const auto calendarWeeks = readerBars(m_path, 5, 30, true);
    const auto recordWeeks = readerBars(m_path, 5, 30, false);
    // The rows below mean something only if the two readers give different dates on this file.
    ASSERT_NE(datesOf(calendarWeeks), datesOf(recordWeeks)) << "the fixture must tell the readers apart";

    struct Row {
        const char* name;
        float period;
        int16_t mode;
        std::vector<PriceBar> expected;
    } rows[] = {
        {"weekly floating: calendar weeks", 5, 1, calendarWeeks},
        {"weekly fixed period: record range", 5, 2, recordWeeks},
        {"daily floating: record range", 1, 1, readerBars(m_path, 1, 30, false)},
    };
    // Mode 1 with a period of 5 uses calendar weeks, and mode 2 uses the record range. With a
    // period of 1, mode 1 also reads by record range. The load returns the bar count, which is the
    // expected size minus the spare entry 0.
    for (const Row& row : rows) {
        request(m_path, "TQD", "Tarnwick Quarries", 30, row.period, row.mode);
        EXPECT_EQ(load(), static_cast<int32_t>(row.expected.size() - 1)) << row.name;
        EXPECT_EQ(datesOf(m_state.PriceBars), datesOf(row.expected)) << row.name;
        EXPECT_EQ(m_state.Header.DataMode, row.mode) << row.name;
        EXPECT_EQ(m_state.ChartPeriod, row.period) << row.name;
    }
}

TEST_F(ChartOperationsTest, ALoadFillsTheHeaderArraysAndLights)
{
    // The trailing space in "TQD " is dropped from LoadedSymbol. The comment is cut at the NUL and
    // trimmed, so "  Quarry notes  " followed by junk becomes "Quarry notes".
    request(m_path, "TQD ", "Tarnwick Quarries", 120);
    ChartRequestRecord& r = programState().ChartRequest;
    r.Comments = std::string("  Quarry notes  ") + '\0' + "junk";
    r.AlarmsSet = 1;
    r.GICSSector = 15;
    m_side.dividendEx = static_cast<int32_t>(m_records.back().Date) - 10;
    ASSERT_EQ(load(), 120);

    const ChartHeader& h = m_state.Header;
    EXPECT_EQ(h.ScreenNumber, 4) << "the window keeps its number";
    EXPECT_EQ(h.LoadedBars, 120);
    EXPECT_EQ(h.LastVisibleBar, 120);
    EXPECT_EQ(h.FullViewBars, 120);
    EXPECT_EQ(h.FirstVisibleBar, 1);
    EXPECT_EQ(h.GICSSector, 15);
    // 12 free bar places for 120 loaded bars, which is the same tenth as 20 for 200 in the look
    // tests.
    EXPECT_FLOAT_EQ(h.FreeSpaceBars, 12);
    // Arrays indexed by bar carry an extra entry 0: 121 price bars and bar colours, while the
    // indicator values have 32 lines by 120 bars.
    EXPECT_EQ(m_state.PriceBars.size(), 121u);
    EXPECT_EQ(m_state.IndicatorValues.lines(), 32);
    EXPECT_EQ(m_state.IndicatorValues.bars(), 120);
    EXPECT_EQ(m_state.SignalArrows.lastRow(), 120);
    EXPECT_EQ(m_state.BarColours.size(), 121u);
    EXPECT_EQ(m_state.SymbolComments, "Quarry notes");
    EXPECT_EQ(m_state.LoadedSymbol, "TQD");
    EXPECT_EQ(m_side.caption, "4 Tarnwick Quarries - " + m_path);
    EXPECT_EQ(m_side.dividendCode, "TQD");
    EXPECT_EQ(h.DividendDate, m_side.dividendEx);
    EXPECT_EQ(h.DividendPayDate, m_side.dividendEx + 30);
    EXPECT_EQ(m_side.lights, (std::map<std::string, bool>{{"alarm", true}, {"dividend", true}, {"memo", true}}));
    EXPECT_TRUE(m_side.menusEnabled);
    EXPECT_FALSE(m_state.BlankCoverShown);

    // A last dividend before the first bar leaves the light off; a date the
    // request brought is not replaced.
    m_side.dividendEx = static_cast<int32_t>(m_records.front().Date);
    r.Comments.clear();
    r.AlarmsSet = 0;
    ASSERT_EQ(load(), 120);
    EXPECT_EQ(m_side.lights, (std::map<std::string, bool>{{"alarm", false}, {"dividend", false}, {"memo", false}}));
    // An ex date that comes with the request takes precedence over the window's look-up.
    r.DividendExDate = static_cast<int32_t>(m_records.back().Date);
    ASSERT_EQ(load(), 120);
    EXPECT_EQ(m_state.Header.DividendDate, r.DividendExDate);
}

// Each failed load shows one message and beeps once. It leaves the TQD chart, its dates and its
// caption as they were.
TEST_F(ChartOperationsTest, AFailedLoadIsReportedAndKeepsTheChartShown)
{
    request(m_path, "TQD", "Tarnwick Quarries", 100);
    ASSERT_EQ(load(), 100);
    const std::string caption = m_side.caption;
    const auto dates = datesOf(m_state.PriceBars);

    const std::string shortFile = m_dir.write("Data/ASX/BAD.EOD", std::string(100, 'x'));
    const std::string emptyFile = writeEod("NIL", {});
    struct Row {
        std::string path;
        std::string text;
    } rows[] = {
        {emptyFile, kZeroRecordsMessage + emptyFile + std::string(128 - emptyFile.size(), ' ')},
        {shortFile, kZeroRecordsMessage + shortFile + std::string(128 - shortFile.size(), ' ') +
                        "\r\nThe reported error is from line 1000"},
        {m_dir.file("Data/ASX/GONE.EOD"), kZeroRecordsMessage + m_dir.file("Data/ASX/GONE.EOD") +
                                              std::string(128 - m_dir.file("Data/ASX/GONE.EOD").size(), ' ')},
    };
    for (const Row& row : rows) {
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDOK);
        request(row.path, "BAD", "Bad Ltd", 100);
        EXPECT_EQ(load(), 0) << row.path;
        ASSERT_EQ(box.messages().size(), 1u) << row.path;
        EXPECT_EQ(box.messages()[0].text, row.text);
        EXPECT_EQ(box.messages()[0].title, kOpenFileErrorTitle);
        EXPECT_EQ(box.beeps(), 1);
        EXPECT_EQ(m_state.Header.Symbol, "TQD") << row.path;
        EXPECT_EQ(datesOf(m_state.PriceBars), dates) << row.path;
        EXPECT_EQ(m_side.caption, caption) << row.path;
    }
}

TEST_F(ChartOperationsTest, AnIntradayRequestWithoutBarsIsMissingData)
{
    // Mode 3 with a path holding no intraday bars gives the critical missing-data message, which,
    // unlike a file error, comes with no beep.
    request(m_path, "SPI", "Futures", 100, 1, 3);
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    EXPECT_EQ(load(), 0);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, kMissingDataMessage);
    EXPECT_EQ(box.messages()[0].title, kMissingDataTitle);
    EXPECT_EQ(box.messages()[0].style, platform::MB_Critical);
    EXPECT_EQ(box.beeps(), 0);
}

TEST_F(ChartOperationsTest, AReloadKeepsTheUsersChartTypeAndBarCount)
{
    programState().DefaultChartType = 2;
    request(m_path, "TQD", "Tarnwick Quarries", 100);
    ASSERT_EQ(load(), 100);
    EXPECT_EQ(m_state.Header.ChartType, 2);
    m_state.Header.ChartType = 3;
    m_state.Header.SwingType = 1;
    m_state.Header.FullViewBars = 77;

    // A reload keeps the chart type, the swing type and the full-view bar count set by the user. A
    // fresh load returns to the program's default type and the loaded bar count.
    ASSERT_EQ(load(1), 100);
    EXPECT_EQ(m_state.Header.ChartType, 3);
    EXPECT_EQ(m_state.ChartType, 3);
    EXPECT_EQ(m_state.Header.SwingType, 1);
    EXPECT_EQ(m_state.Header.FullViewBars, 77);

    ASSERT_EQ(load(0), 100);
    EXPECT_EQ(m_state.Header.ChartType, 2);
    EXPECT_EQ(m_state.Header.FullViewBars, 100);
}

TEST_F(ChartOperationsTest, TheSimulatedChartOpensAsBarsInTheASXMarket)
{
    // Default chart type 5 is overridden to bars for this symbol. The request's market "SIM" ends
    // up in DedUruSymbol, the header's market becomes ASX, and the chart menus stay disabled.
    programState().DefaultChartType = 5;
    request(m_path, "DedUru!", "", 60);
    programState().ChartRequest.Market = "SIM";
    ASSERT_EQ(load(), 60);
    EXPECT_EQ(m_state.Header.ChartType, ChartTypeId::Bar);
    EXPECT_EQ(m_state.Header.Market, "ASX");
    EXPECT_EQ(m_state.DedUruSymbol, "SIM");
    EXPECT_FALSE(m_side.menusEnabled);
    EXPECT_EQ(m_side.caption, "4 DedUru! - " + m_path);
}

TEST_F(ChartOperationsTest, PlottingFollowsTheSettings)
{
    request(m_path, "TQD", "Tarnwick Quarries", 100);
    ASSERT_EQ(load(), 100);
    const Layer& priceScale = m_state.Layers.at(DisplayAreaId::Price, LayerId::Scales);
    // Looks for the left axis line at x 1500 from y 1000 to 20000 in colour 0.
    auto hasLeftAxis = [&] {
        for (const auto& line : charttest::linesOf(priceScale))
            if (line.from == QPoint(1500, 1000) && line.to == QPoint(1500, 20000) && line.pen.Colour == 0)
                return true;
        return false;
    };
    // The volume data layer's texts without the "x1000" unit label. What remains is the
    // average-volume text.
    auto avgTexts = [&] {
        auto texts = charttest::textStrings(m_state.Layers.at(DisplayAreaId::Volume, LayerId::Data));
        std::erase(texts, QStringLiteral("x1000"));
        return texts;
    };
    EXPECT_TRUE(hasLeftAxis());
    EXPECT_EQ(avgTexts().size(), 1u);
    EXPECT_EQ(m_state.Header.PaneLayout, 2);
    // The last update covered areas 0 to 4 and layer 0 only.
    EXPECT_EQ(m_side.updates.back(), (std::array<int, 4>{0, 4, 0, 0}));

    // A right scale removes the left axis, turning off the average drops its text, and hiding the
    // volume pane takes the layout from 2 to 1.
    m_settings.Drawing.RightScale = true;
    m_settings.ShowAvgVolume = false;
    m_state.VolumePaneHidden = true;
    m_state.Layers.DeleteAllMetaFiles(0, 4);
    m_ops.PlotTheStock();
    EXPECT_FALSE(hasLeftAxis());
    EXPECT_TRUE(avgTexts().empty());
    EXPECT_EQ(m_state.Header.PaneLayout, 1);
}

TEST_F(ChartOperationsTest, APortfolioChartDrawsItsReferenceLevel)
{
    // The portfolio window puts the bars in place and asks for a line chart.
    auto supplied = readerBars(m_path, 1, 50, false);
    // The bars are placed in the state before the load, and the load must keep them: its dates are
    // compared with these.
    m_state.PriceBars = supplied;
    m_state.Header.ScaleTop = 900;
    m_state.Header.ScaleBottom = 300;
    // Counts horizontal lines drawn in the trend-line colour that span x 1500 to 18000, which is
    // how the reference level is drawn.
    auto trendLines = [&] {
        int n = 0;
        for (const auto& line : charttest::linesOf(m_state.Layers.at(DisplayAreaId::Price, LayerId::Data)))
            n += line.from.y() == line.to.y() && line.from.x() == 1500 && line.to.x() == 18000 &&
                         line.pen.Colour == FactoryColourTable()[ColourEntry::TrendLines - 1]
                     ? 1
                     : 0;
        return n;
    };
    for (int32_t level : {0, 7}) {
        // Mode 4 with no path is the portfolio request. A supplied value of 0 draws no level line,
        // and 7 draws exactly one.
        request("", "PFL", "Portfolio", 50, 1, 4);
        programState().ChartRequest.SuppliedValue = level;
        m_state.Layers.DeleteAllMetaFiles(0, 4);
        ASSERT_EQ(load(), 50);
        EXPECT_EQ(m_state.Header.ChartType, ChartTypeId::Line);
        EXPECT_EQ(m_state.Header.ReferenceLevel, level);
        EXPECT_EQ(datesOf(m_state.PriceBars), datesOf(supplied));
        EXPECT_EQ(trendLines(), level > 0 ? 1 : 0) << level;
    }
}

// RescaleDisplayArea leaves the data layer alone, even the extra polyline added here. Layer 0 is
// drawn again with only the scale, so its command count can only stay the same or fall.
TEST_F(ChartOperationsTest, RescalingRedrawsOnlyTheScaleLayers)
{
    request(m_path, "TQD", "Tarnwick Quarries", 100);
    ASSERT_EQ(load(), 100);
    Layer& data = m_state.Layers.at(DisplayAreaId::Price, LayerId::Data);
    data.append({}, std::vector<QPoint>{{1, 1}, {2, 2}});
    const auto dataCommands = data.commandCount();
    const auto scaleCommands = m_state.Layers.at(DisplayAreaId::Price, LayerId::Scales).commandCount();
    m_ops.RescaleDisplayArea(9);
    EXPECT_EQ(data.commandCount(), dataCommands);
    // Layer 0 held the axis line of the plot as well; the scale alone is back.
    EXPECT_GT(m_state.Layers.at(DisplayAreaId::Price, LayerId::Scales).commandCount(), 0u);
    EXPECT_LE(m_state.Layers.at(DisplayAreaId::Price, LayerId::Scales).commandCount(), scaleCommands);
}

TEST_F(ChartOperationsTest, TheExchangeRateReplotConvertsTheLoadedPricesOnce)
{
    // Every close in the rate file is 0.5, so a converted price is exactly half the loaded one.
    std::vector<PriceBar> rates = m_records;
    for (PriceBar& r : rates)
        r.Close = 0.5f;
    writeEod("AUD-USD", rates, "Dollar");
    request(m_path, "TQD", "Tarnwick Quarries", 100);
    ASSERT_EQ(load(), 100);
    const float loaded = m_state.PriceBars[100].Close;
    m_state.ArrowNumber = 3;

    // The first replot converts. The second sees that the prices are already converted and leaves
    // them, and the user's arrow number survives both.
    m_ops.ReplotChartOnly();
    EXPECT_FLOAT_EQ(m_state.PriceBars[100].Close, loaded * 0.5f);
    m_ops.ReplotChartOnly();
    EXPECT_FLOAT_EQ(m_state.PriceBars[100].Close, loaded * 0.5f) << "not converted twice";
    EXPECT_EQ(m_state.ArrowNumber, 3) << "the user's arrows stay";
    EXPECT_FALSE(m_state.Layers.at(DisplayAreaId::Price, LayerId::Data).empty());

    // A new load starts from its own prices.
    ASSERT_EQ(load(), 100);
    EXPECT_FLOAT_EQ(m_state.PriceBars[100].Close, loaded);
    m_ops.ReplotChartOnly();
    EXPECT_FLOAT_EQ(m_state.PriceBars[100].Close, loaded * 0.5f);
}

TEST_F(ChartOperationsTest, BarColourSystems)
{
    // The bar count comes first. The Elder defaults follow as 13, 1, 12, 26, 9, and user settings
    // 0 to 3 fill positions 1, 3, 4 and 5 around the fixed 1.
    EXPECT_EQ(ElderBarParameters(100, {}), (std::vector<float>{100, 13, 1, 12, 26, 9}));
    std::array<int32_t, 16> elder{};
    elder[0] = 21;
    elder[1] = 8;
    elder[2] = 17;
    elder[3] = 5;
    EXPECT_EQ(ElderBarParameters(100, elder), (std::vector<float>{100, 21, 1, 8, 17, 5}));
    EXPECT_EQ(BergBarParameters(100, {}), (std::vector<float>{100, 10, 2, 20}));
    // Berg settings {15, 7, 3} are reordered to 7, 3, 15 after the bar count, while empty settings
    // give 10, 2, 20.
    EXPECT_EQ(BergBarParameters(100, {15, 7, 3}), (std::vector<float>{100, 7, 3, 15}));

    // Colours by code and system, with the user's colours or the systems' own.
    m_state.BarColours = {0, 1, 2, 3, 0};
    auto& tools = settingsStore().Tools;
    // Zeroed user colours make each system fall back to its own colours, as the rows expect.
    tools.ElderBarSettings[4] = tools.ElderBarSettings[5] = tools.ElderBarSettings[6] = 0;
    tools.BergBarSettings[3] = tools.BergBarSettings[4] = 0;
    const uint32_t barDefault = FactoryColourTable()[ColourEntry::BarDefault - 1];
    struct Row {
        int16_t bar;
        int16_t system;
        uint32_t colour;
    } rows[] = {{1, 0, 0x00FF00}, {2, 0, 0x0000FF}, {3, 0, 0xFF0000}, {4, 0, barDefault},
                {1, 1, 0xFF0000}, {2, 1, 0x0000FF}, {3, 1, barDefault}, {1, 2, 0xC0C0C0},
                {2, 2, 0x0000FF}, {3, 2, 0xFF0000}, {4, 2, 0xC0C0C0}, {1, 3, 0},
                {1, -1, 0}};
    for (const Row& row : rows)
        EXPECT_EQ(m_ops.GetBarColour(row.bar, row.system), row.colour) << row.bar << "/" << row.system;
    // A non-zero user colour replaces a system colour: Elder entry 4 for code 1, and Berg entry 4
    // for code 2.
    tools.ElderBarSettings[4] = 0x123456;
    tools.BergBarSettings[4] = 0x654321;
    EXPECT_EQ(m_ops.GetBarColour(1, 0), 0x123456u);
    EXPECT_EQ(m_ops.GetBarColour(2, 1), 0x654321u);

    // The blue bar system needs its look-back of bars.
    m_settings.Drawing.BarColour = 5;
    for (int bars : {15, 60}) {
        request(m_path, "TQD", "Tarnwick Quarries", bars);
        ASSERT_EQ(load(), bars);
        const bool coloured = std::any_of(m_state.BarColours.begin(), m_state.BarColours.end(),
                                          [](uint8_t code) { return code != 0; });
        EXPECT_EQ(coloured, bars >= 20) << bars;
    }
}

} // namespace

TEST_F(ChartOperationsTest, PointAndFigureAndSwingChartsDrawTheirOwnWay)
{
    request(m_path, "TQD", "Tarnwick Quarries", 100);
    ASSERT_EQ(load(), 100);
    ChartHeader& h = m_state.Header;
    const Layer& data = m_state.Layers.at(DisplayAreaId::Price, LayerId::Data);
    auto replot = [&] {
        m_state.Layers.DeleteAllMetaFiles(0, 4);
        m_ops.PlotTheStock();
    };

    // Each point-and-figure box is drawn either as one arc or as two lines, so the arcs plus half
    // the lines must equal the sum of the columns' box counts.
    h.ChartType = ChartTypeId::PointAndFigure;
    h.PFBoxSize = 10;
    h.PFReversal = 3;
    replot();
    EXPECT_EQ(h.ChartType, ChartTypeId::PointAndFigure);
    ASSERT_GT(m_state.NumPFCols, 1);
    int boxes = 0;
    for (int k = 1; k <= m_state.NumPFCols; ++k)
        boxes += m_state.PFColumns[static_cast<std::size_t>(k)].BoxCount;
    const auto circles = charttest::commandsOf(data, Layer::Shape::Arc).size();
    EXPECT_EQ(circles + charttest::linesOf(data).size() / 2, static_cast<std::size_t>(boxes));

    // A box too small for the table: said, and the chart is drawn as bars.
    tqtest::ScriptedMessageBox messages;
    messages.answer(platform::IDOK);
    // A 0.01 box needs more columns than the table holds. The plot reports the error, switches the
    // header to bars, sets the column count to 0 and draws no arcs.
    h.PFBoxSize = 0.01f;
    replot();
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].title, "Point & Figure Error");
    EXPECT_EQ(h.ChartType, ChartTypeId::Bar);
    EXPECT_EQ(m_state.NumPFCols, 0);
    EXPECT_TRUE(charttest::commandsOf(data, Layer::Shape::Arc).empty());

    // The stepped swing chart: one blue line in the price pane.
    h.ChartType = ChartTypeId::Swing;
    h.SwingType = 0;
    replot();
    const auto swing = charttest::commandsOf(data, Layer::Shape::Polyline);
    ASSERT_EQ(swing.size(), 1u);
    EXPECT_EQ(swing[0]->pen.Colour, Rgb::Blue);
    EXPECT_TRUE(charttest::linesOf(data).empty());
}
