// The eMini and index minute overlays of an intraday chart, read from the
// program folder's minute files.

#include "ChartTestSupport.h"

#include <chart/overlays/MinuteOverlay.h>

#include <platform/records.h>
#include <platform/testing/testing.h>

#include <gtest/gtest.h>

#include <vector>

using namespace chart;
using charttest::day;

namespace {

// The date serial plus the minute's share of a day, so 09:35 on 39827 is 39827 + 575 / 1440, which
// MinuteKey turns back into 935.
double at(int32_t date, int hour, int minute)
{
    return date + (hour * 60 + minute) / 1440.0;
}

// A minute file of the records given.
std::string minuteFile(const std::vector<MinuteRecord>& records, std::size_t extraBytes = 0)
{
    // Room for every record plus extraBytes zero bytes; a tail shorter than kMinuteRecordSize lets
    // a test check that a partial record at the end is not read.
    std::vector<uint8_t> bytes(records.size() * kMinuteRecordSize + extraBytes);
    // Each record is written as a double stamp, an i32 that is 7 for every record, then a float
    // price.
    platform::ByteWriter writer(bytes);
    for (const MinuteRecord& record : records)
        writer.f64(record.DateTime).i32(7).f32(record.Price);
    return std::string(bytes.begin(), bytes.end());
}

// A one-minute chart of five bars from 09:30 on Wednesday 14 January 2009,
// closing at 4000 first; bars 1000 units apart and a price scale on which
// the line's value v (hundredths) lies at Y 20000 - v / 100.
struct MinuteFixture {
    // files is built from dir.path() in the initialiser list; this only works because dir is
    // declared before files, so the folder exists first.
    MinuteFixture() : files(dir.path())
    {
        // Bars 1 to 5 hold the chart, at 09:30 to 09:34 with a close of 4000; entries 0 and 6 stay
        // default.
        bars.resize(7);
        for (int i = 1; i <= 5; ++i)
            bars[static_cast<std::size_t>(i)] = PriceBar{1, at(kDay, 9, 29 + i), 4000, 4010, 3990, 4000, 10, 0};
        header.DataMode = 3;
        header.LoadedBars = 5;
        header.FirstVisibleBar = 1;
        header.LastVisibleBar = 5;
        // The tests below expect bar i's minute at X 1000 i + 1500, so 09:30 lies at 2500 and
        // 09:34 at 6500.
        header.BarSpacing = 1000;
        header.ScaleBottom = 0;
        header.ScaleFactor = 100;
    }
    void writeFile(MinuteMarket market, int year, const std::vector<MinuteRecord>& records)
    {
        // The name comes from MinuteOverlayFileName, so writeFile(EMini, 2009, ...) makes
        // Data/TIC/FUT-TCE2009.DAT.
        dir.write("Data/TIC/" + MinuteOverlayFileName(market, year), minuteFile(records));
    }
    std::vector<QPoint> draw(MinuteMarket market)
    {
        // Cleared first so a second draw in one test only shows its own shapes; the first
        // polyline's points are returned, or none.
        layer.clear();
        LayerDC dc(layer, DrawEnv{&settings, 0, nullptr});
        if (market == MinuteMarket::EMini)
            PlotEMiniOverlayLine(dc, bars, header, files);
        else
            PlotXJOOverlayLine(dc, bars, header, files);
        const auto lines = charttest::shapesOf(layer, Layer::Shape::Polyline);
        return lines.empty() ? std::vector<QPoint>{} : lines[0];
    }

    // A date serial; the first eMini test asserts it equals day(2009, 1, 14).
    static constexpr int32_t kDay = 39827; // Wednesday 14 January 2009
    tqtest::TempDir dir;
    ProgramMinuteFiles files;
    ChartSettings settings;
    std::vector<PriceBar> bars;
    ChartHeader header;
    Layer layer;
};

} // namespace

TEST(MinuteOverlay, FileNamesAndMinuteKeys)
{
    EXPECT_EQ(MinuteOverlayFileName(MinuteMarket::EMini, 2005), "FUT-TCE2005.DAT");
    EXPECT_EQ(MinuteOverlayFileName(MinuteMarket::XJO, 2009), "FUT-XJO2009.DAT");
    EXPECT_EQ(MinuteKey(at(39827, 9, 35)), 935);
    EXPECT_EQ(MinuteKey(at(39827, 23, 59)), 2359);
    // A whole date has no minutes past midnight, so its key is 0.
    EXPECT_EQ(MinuteKey(39827), 0);
}

TEST(PlotEMiniOverlayLine, ScalesTheMinutesToTheChartsFirstClose)
{
    MinuteFixture f;
    ASSERT_EQ(day(2009, 1, 14), MinuteFixture::kDay);
    // The day before is passed over; 09:32 is missing; 09:31 comes twice and
    // the later record counts.
    f.writeFile(MinuteMarket::EMini, 2009,
                {{at(MinuteFixture::kDay - 1, 15, 0), 990},
                 {at(MinuteFixture::kDay, 9, 30), 1000},
                 {at(MinuteFixture::kDay, 9, 31), 1001},
                 {at(MinuteFixture::kDay, 9, 31), 1002},
                 {at(MinuteFixture::kDay, 9, 33), 1003},
                 {at(MinuteFixture::kDay, 9, 34), 1004},
                 {at(MinuteFixture::kDay + 1, 9, 30), 2000}});
    tqtest::ScriptedMessageBox messages;
    const auto points = f.draw(MinuteMarket::EMini);
    // Ratio 4000 / 1000: a price p lies at Y 20000 - 4 p.
    EXPECT_EQ(points, (std::vector<QPoint>{{2500, 16000}, {3500, 15992}, {5500, 15988}, {6500, 15984}}));
    // The eMini line takes the settings' line-chart colour, where the XJO line uses a fixed
    // magenta.
    EXPECT_EQ(charttest::commandsOf(f.layer, Layer::Shape::Polyline)[0]->pen.Colour,
              f.settings.colour(ColourEntry::LineChart));
}

TEST(PlotEMiniOverlayLine, AFirstMinuteWithoutAPriceScalesByFour)
{
    MinuteFixture f;
    f.bars[1].Close = 9999; // not used when the first price is 0
    f.writeFile(MinuteMarket::EMini, 2009, {{at(MinuteFixture::kDay, 9, 30), 0}, {at(MinuteFixture::kDay, 9, 31), 1000}});
    const auto points = f.draw(MinuteMarket::EMini);
    EXPECT_EQ(points, (std::vector<QPoint>{{3500, 16000}})); // 4 x 1000
}

TEST(PlotEMiniOverlayLine, AMidnightStampEndsTheReading)
{
    MinuteFixture f;
    f.writeFile(MinuteMarket::EMini, 2009,
                {{at(MinuteFixture::kDay, 9, 30), 1000},
                 {at(MinuteFixture::kDay, 9, 31), 1000},
                 {at(MinuteFixture::kDay, 0, 0) + 1, 1000}, // the next day's midnight
                 {at(MinuteFixture::kDay + 1, 9, 33), 1000}});
    // Bar 5 moves to the next morning so the 09:33 record falls inside the chart's range; only two
    // points come back because the midnight record before it stops the reading.
    f.bars[5].Date = at(MinuteFixture::kDay + 1, 9, 33); // the chart reaches past midnight
    EXPECT_EQ(f.draw(MinuteMarket::EMini).size(), 2u);
}

TEST(PlotEMiniOverlayLine, NoMinutesInTheChartsRangeIsSaid)
{
    MinuteFixture f;
    f.writeFile(MinuteMarket::EMini, 2009, {{at(MinuteFixture::kDay + 2, 9, 30), 1000}});
    // The XJO file's only record is at midnight of the chart's day, before its 09:30 start, so
    // both markets find nothing.
    f.writeFile(MinuteMarket::XJO, 2009, {{at(MinuteFixture::kDay, 0, 0), 1000}});
    tqtest::ScriptedMessageBox messages;
    // One answer is queued for each of the two messages that follow.
    messages.answer(platform::IDOK).answer(platform::IDOK);
    EXPECT_TRUE(f.draw(MinuteMarket::EMini).empty());
    EXPECT_TRUE(f.draw(MinuteMarket::XJO).empty());
    ASSERT_EQ(messages.messages().size(), 2u);
    EXPECT_EQ(messages.messages()[0].text, "No eMini overlay data available for this date range.");
    EXPECT_EQ(messages.messages()[0].title, "No Available Data");
    EXPECT_EQ(messages.messages()[0].style, platform::MB_Critical);
    EXPECT_EQ(messages.messages()[1].text, "No XJO overlay TIC data available for this date range.");
    EXPECT_EQ(messages.messages()[1].title, "No Available Data");
    EXPECT_TRUE(f.layer.empty());
}

TEST(PlotEMiniOverlayLine, OnlyTheFileOfTheChartsYearIsRead)
{
    MinuteFixture f;
    // Minutes of the chart's day, but in the file of another year: no file
    // for the chart's year, nothing drawn and nothing said.
    f.writeFile(MinuteMarket::EMini, 2008, {{at(MinuteFixture::kDay, 9, 30), 1000}});
    tqtest::ScriptedMessageBox messages;
    EXPECT_TRUE(f.draw(MinuteMarket::EMini).empty());
    EXPECT_TRUE(f.layer.empty());
}

TEST(PlotXJOOverlayLine, SharesTheChartsPriceLevelInMagenta)
{
    MinuteFixture f;
    // Prices 3000 and 3010 land at Y 17000 and 16990, that is 20000 - p, with no ratio to the
    // chart's first close even though an eMini file is present.
    f.writeFile(MinuteMarket::XJO, 2009, {{at(MinuteFixture::kDay, 9, 30), 3000}, {at(MinuteFixture::kDay, 9, 31), 3010}});
    f.writeFile(MinuteMarket::EMini, 2009, {{at(MinuteFixture::kDay, 9, 30), 1}});
    const auto points = f.draw(MinuteMarket::XJO);
    EXPECT_EQ(points, (std::vector<QPoint>{{2500, 17000}, {3500, 16990}}));
    EXPECT_EQ(charttest::commandsOf(f.layer, Layer::Shape::Polyline)[0]->pen.Colour, 0xFF00FFu);
}

TEST(ProgramMinuteFiles, ReadsFromTheFirstRecordOfTheRangeAndIgnoresAShortTail)
{
    tqtest::TempDir dir;
    std::vector<MinuteRecord> records;
    // Records lie a thousandth of a day apart from 39000, so record 9989 is at 39009.989, just
    // before the start 39009.9895, and record 9990 is the first read; ten records reach the end.
    for (int k = 0; k < 10000; ++k)
        records.push_back({39000 + k / 1000.0, static_cast<float>(k)});
    // Lowercase folder and file names with nine trailing bytes; reading still succeeds and the
    // short tail adds no record.
    dir.write("data/tic/fut-tce2007.dat", minuteFile(records, 9));
    ProgramMinuteFiles files(dir.path());
    std::vector<float> seen;
    EXPECT_TRUE(files.read(MinuteMarket::EMini, 2007, 39009.9895, [&](const MinuteRecord& r) {
        seen.push_back(r.Price);
        return true;
    }));
    ASSERT_EQ(seen.size(), 10u);
    EXPECT_EQ(seen.front(), 9990);
    EXPECT_EQ(seen.back(), 9999);
    // No XJO file exists for 2007, so read reports false.
    EXPECT_FALSE(files.read(MinuteMarket::XJO, 2007, 0, [](const MinuteRecord&) { return true; }));
}
