// The relative performance chart.
#include "FundamentalsFixture.h"

#include <fundamentals/frmPerformance.h>

#include <common/MainWindowLink.h>

#include <platform/numeric.h>
#include <platform/testing/userinput.h>

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

namespace {

// The fixture points the program state at install/TQ-Tarnwick.INI and at the Quickview folder
// under ProgramFolder, which the Short.QCV error text in the last test shows is where writeList's
// install/Quickview files are read from.
class PerformanceTest : public FundamentalsTest {
protected:
    PerformanceTest()
    {
        auto& state = programState();
        state.MainIniPath = m_dir.file("install/TQ-Tarnwick.INI");
        state.Settings.QuickViewFolder = platform::paths::join({state.ProgramFolder, "Quickview"});
    }
    ~PerformanceTest() override
    {
        // Deletes whatever frmPerformance::openWindow still returns, so no chart window carries
        // over into the next test.
        if (frmPerformance* window = frmPerformance::openWindow())
            delete window;
        // Resetting the link drops any ShowAutoPlayPanel hook that captured a test's local
        // counter, which would dangle once that test returns.
        mainWindowLink() = MainWindowLink{};
    }

    // Weekday closes from `first` to 29 May 2026: `before` until the change
    // day, then `after`.
    void writeFile(const std::string& code, int32_t first, int32_t change, float before, float after)
    {
        std::vector<PriceBar> bars;
        for (int32_t date = first; date <= day(2026, 5, 29); ++date) {
            const int weekday = DateFunctions::Weekday(date);
            // Weekday values 1 and 7 are skipped, so only the weekday closes named above get a
            // bar.
            if (weekday == 1 || weekday == 7)
                continue;
            // The change day itself already takes `after`, so a file whose first day equals its
            // change day, as CCC below, holds only `after` closes.
            const float close = date < change ? before : after;
            // Open, high, low and close are all the same close with volume 1000, so any gain
            // depends only on which side of the change day a date falls.
            bars.push_back(tqmain::fixture::makeBar(date, close, close, close, close, 1000, 0));
        }
        // The header gives the long name as the code plus " Limited", which is the text the name
        // labels are later expected to show.
        ASSERT_TRUE(platform::writeFileAtomic(
            platform::paths::join(dataFolder(), code + ".EOD"),
            tqmain::fixture::fileBytes(tqmain::fixture::headerFor(bars, code, code + " Limited"), bars)));
    }

    void writeList(const std::string& name, const std::string& text) { m_dir.write("install/Quickview/" + name, text); }

    static std::string text(const QLabel* label) { return label->text().toStdString(); }
};

TEST(PerformanceDates, ComparisonDates)
{
    auto day = DateFunctions::MakeDate;
    struct Case {
        int32_t last;
        int period;
        int32_t expected;
    };
    // Period 0 steps back one trading day, period 1 a week, 3 three months, 5 one year and 8 five
    // years; months that lack the day roll forward, so 31 May 2026 less three months is 31
    // February, which becomes 3 March (28 days), and 2 March in leap 2024.
    const Case cases[] = {
        {day(2026, 6, 1), 0, day(2026, 5, 29)},   // Monday: the Friday before
        {day(2026, 6, 3), 1, day(2026, 5, 27)},   // Wednesday: the Wednesday before
        {day(2026, 5, 31), 3, day(2026, 3, 3)},   // no 31 February
        {day(2024, 5, 31), 3, day(2024, 3, 2)},   // leap year
        {day(2026, 2, 15), 3, day(2025, 11, 15)}, // into the year before
        {day(2024, 2, 29), 5, day(2023, 3, 1)},
        {day(2026, 5, 29), 8, day(2021, 5, 29)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frmPerformance::ComparisonDate(c.last, c.period), c.expected) << c.last << " " << c.period;
}

TEST(PerformanceBars, GainsAndLossesShareTheAxisScaledOnlyBeyondAHundredPercent)
{
    struct Case {
        std::vector<float> gains;
        std::vector<float> lengths;
        float fullWidth;
    };
    // Full width is the larger of 100 and the biggest gain size, and BarLength is gain × 100 /
    // width with its sign, so 40 over 250 gives 16 and −50 over 200 gives −25.
    const Case cases[] = {
        {{40, 250}, {16, 100}, 250},
        {{40, 80}, {40, 80}, 100},
        {{40, -50, -200}, {20, -25, -100}, 200},
    };
    for (const Case& c : cases) {
        std::vector<frmPerformance::PerformanceEntry> entries;
        for (float gain : c.gains) {
            frmPerformance::PerformanceEntry entry;
            entry.Gain = gain;
            entries.push_back(entry);
        }
        EXPECT_FLOAT_EQ(frmPerformance::ScaleBars(entries), c.fullWidth);
        for (std::size_t i = 0; i < entries.size(); ++i)
            EXPECT_FLOAT_EQ(entries[i].BarLength, c.lengths[i]) << c.gains[i];
    }
    // The ten axis labels are tenths of the full width: 10 to 100 at width 100, and 25, 50 … 250
    // at width 250.
    EXPECT_EQ(frmPerformance::AxisLabels(100)[0], "10");
    EXPECT_EQ(frmPerformance::AxisLabels(100)[9], "100");
    EXPECT_EQ(frmPerformance::AxisLabels(250)[1], "50");
}

// Historical prices three months back: 250 % fills the width, whose ticks
// then read 25 to 250; a bar ends at the tick of its percentage.
TEST_F(PerformanceTest, TheBarsEndAtTheTickOfTheirPercentage)
{
    const int32_t start = day(2023, 1, 2);
    const int32_t change = day(2026, 4, 1);
    writeFile("AAA", start, change, 10, 14); // +40 %
    writeFile("BBB", start, change, 2, 7);   // +250 %
    writeList("Two.QCV", "AAA.EOD,ASX\r\nBBB.EOD,ASX\r\n");
    frmPerformance window;
    window.show();
    // Option 1 reports the plain percentage change; option 0, the default, reports a rate per
    // period.
    tqtest::userinput::click(window.optCalcMethod[1]);
    tqtest::userinput::click(window.btnAnalyse);
    EXPECT_FLOAT_EQ(window.AxisPercent, 250);
    const QImage picture = window.grab().toImage();
    // A pixel counts as bar when it differs from the window's background colour, sampled 7 pixels
    // below the top of that row's bar widget.
    const auto barAt = [&picture, &window](int row, int x) {
        const int y = window.picHBar[static_cast<std::size_t>(row)]->y() + 7;
        return picture.pixelColor(x, y) != window.palette().color(QPalette::Window);
    };
    // 250 % to tick 10 at x 564, 40 % to 1.6 ticks (x 354).
    EXPECT_TRUE(barAt(0, 563));
    // A 4-pixel margin either side of each expected end allows for rounding.
    EXPECT_FALSE(barAt(0, 567));
    EXPECT_TRUE(barAt(1, 353));
    EXPECT_FALSE(barAt(1, 357));
    savePicture(window, "relative-performance-axis.png");
}

TEST_F(PerformanceTest, RanksSortsAndPlaysTheList)
{
    const int32_t start = day(2023, 1, 2);
    const int32_t change = day(2026, 4, 1);
    writeFile("AAA", start, change, 10, 14);    // +40 %
    writeFile("BBB", start, change, 2, 7);      // +250 %
    writeFile("CCC", change, change, 1, 5);     // starts after the comparison date
    writeFile("DDD", start, change, 20, 15);    // -25 %
    // DDD's quoted file name must still be read, ZZZ.EOD has no file, and CCC has no bar back on
    // the comparison date, so only three results remain.
    writeList("Mixed.QCV", "AAA.EOD,ASX\r\nBBB.EOD,ASX\r\nCCC.EOD,ASX\r\n\"DDD.EOD\",ASX\r\nZZZ.EOD,ASX\r\n");

    frmPerformance window;
    EXPECT_EQ(window.windowTitle().toStdString(), "Relative Performance Chart");
    EXPECT_EQ(window.Combo2->currentText().toStdString(), "3 Months Ago");
    EXPECT_TRUE(window.optCalcMethod[0]->isChecked());
    // The first analysis ran on opening, as a rate of change per month.
    ASSERT_EQ(window.ResultCount, 3);
    // The comparison date is three months before the last bar, 29 May 2026.
    EXPECT_EQ(frmPerformance::PerformanceAnalyseDate(), day(2026, 2, 29));
    EXPECT_EQ(text(window.labName[0]), "BBB Limited");
    EXPECT_EQ(window.GainSuffix, "% / month");

    window.optCalcMethod[1]->click();
    // Re-analysing with option 1 ranks by total percentage, largest gain first.
    window.btnAnalyse_Click();
    const std::pair<const char*, const char*> expected[] = {
        {"BBB Limited", "250.00%"}, {"AAA Limited", "40.00%"}, {"DDD Limited", "-25.00%"}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(text(window.labRanking[static_cast<std::size_t>(k)]), std::to_string(k + 1));
        EXPECT_EQ(text(window.labName[static_cast<std::size_t>(k)]), expected[k].first);
        EXPECT_FLOAT_EQ(window.PerformanceResults[static_cast<std::size_t>(k)].Gain,
                        static_cast<float>(platform::text::leadingNumber(expected[k].second)));
        EXPECT_EQ(window.picHBar[static_cast<std::size_t>(k)]->accessibleName().toStdString(), expected[k].second);
    }
    EXPECT_EQ(text(window.labSymbol[0]), "BBB.EOD");
    EXPECT_EQ(text(window.labLastPrice[0]), "7.00");
    // AAA's 40 % over the 250 % full width gives 40 × 100 / 250 = 16.
    EXPECT_FLOAT_EQ(window.PerformanceResults[1].BarLength, 16);
    // Each bar ends where the axis below it reads its length: tick k (of
    // 10) stands for k tenths of the bar's full width.
    window.show();
    const QImage picture = window.grab().toImage();
    for (int k = 0; k < 3; ++k) {
        const QWidget* bar = window.picHBar[static_cast<std::size_t>(k)];
        const int y = bar->y() + 1; // the top line, above the text
        // The scan starts just left of the bar widget and walks right until it meets background or
        // black.
        int end = bar->x() - 1;
        while (end + 1 < picture.width() &&
               picture.pixelColor(end + 1, y) != window.palette().color(QPalette::Window) &&
               picture.pixelColor(end + 1, y) != QColor(Qt::black))
            ++end;
        const float length = std::fabs(window.PerformanceResults[static_cast<std::size_t>(k)].BarLength);
        // A loss is measured by its size, so DDD's −25 % gives length −10 and is expected to end
        // at 314 + 25 × 10 / 10 = 339, like a +10 bar; BBB's 100 ends at 564.
        EXPECT_NEAR(end, 314 + 25 * length / 10, 2.0) << expected[k].first; // the bar starts right of the axis line
    }
    // Rows beyond the results are empty.
    EXPECT_EQ(text(window.labRanking[3]), "");
    EXPECT_EQ(window.picHBar[3]->accessibleName().toStdString(), "");
    // There are at least twenty rows, and index 19 is cleared as well.
    EXPECT_EQ(text(window.labName[19]), "");

    // Name heading: smallest first, then largest first; ranks stay.
    window.imgSort_Click(0);
    EXPECT_EQ(text(window.labName[0]), "AAA Limited");
    EXPECT_EQ(text(window.labRanking[0]), "2");
    window.imgSort_Click(0);
    EXPECT_EQ(text(window.labName[0]), "DDD Limited");

    int shown = 0;
    mainWindowLink().ShowAutoPlayPanel = [&shown] { ++shown; };
    const auto& play = programState().AutoPlay;
    // The play list takes the results in their displayed order and starts at index 1, so after the
    // descending name sort DDD comes first.
    window.btnShowCharts_Click();
    EXPECT_EQ(play.AutoPlayKind, 13);
    ASSERT_EQ(play.count(), 3);
    EXPECT_EQ(play.AutoPlayList[1], platform::paths::join(dataFolder(), "DDD.EOD"));
    // Double-clicking row 1, which now shows BBB, replaces the list with that single file and
    // opens the panel a second time.
    window.labName_DblClick(1);
    ASSERT_EQ(play.count(), 1);
    EXPECT_EQ(play.AutoPlayList[1], platform::paths::join(dataFolder(), "BBB.EOD"));
    EXPECT_EQ(shown, 2);
    tqtest::ScriptedMessageBox box;
    // Row 5 holds no result, so the double click beeps once.
    window.labName_DblClick(5);
    EXPECT_EQ(box.beeps(), 1);
    savePicture(window, "relative-performance.png");

    // The method is kept for the next opening.
    window.close();
    // A new window opens with option 1 still checked, so the calculation method is kept between
    // windows.
    frmPerformance again;
    EXPECT_TRUE(again.optCalcMethod[1]->isChecked());
}

TEST_F(PerformanceTest, RateOfChangeOverTwoYears)
{
    // EEE rises from 10 to 13, which is 30 %, between the two-year comparison date and the last
    // bar.
    writeFile("EEE", day(2023, 1, 2), day(2025, 1, 1), 10, 13);
    writeList("One.QCV", "EEE.EOD,ASX\r\n");
    frmPerformance window;
    // Index 6 of the period combo gives the two-year comparison date, 29 May 2024.
    window.Combo2->setCurrentIndex(6);
    window.btnAnalyse_Click();
    EXPECT_EQ(frmPerformance::PerformanceAnalyseDate(), day(2024, 5, 29));
    ASSERT_EQ(window.ResultCount, 1);
    // The rate is the total change divided by the years, 30 / 2 = 15, not compounded, and the
    // suffix becomes "% / year".
    EXPECT_FLOAT_EQ(window.PerformanceResults[0].Gain, 15);
    EXPECT_EQ(window.GainSuffix + "|" + platform::formatNumber(window.PerformanceResults[0].Gain, "00.00"),
              "% / year|15.00");
}

TEST_F(PerformanceTest, ReportsAShortListAndAListWithNothingToRank)
{
    // Short.QCV's only line has nothing after the file name, which produces the "View File Error"
    // message.
    writeList("Short.QCV", "X.EOD\r\n");
    writeList("Empty.QCV", "NONE.EOD,ASX\r\nNADA.EOD,ASX\r\n");
    tqtest::ScriptedMessageBox box;
    // Two OK answers are queued, one for each message box the steps below raise.
    box.answer(platform::IDOK).answer(platform::IDOK);
    frmPerformance window; // opens on Empty.QCV
    // Neither file named in Empty.QCV exists, so opening ranks nothing and raises the "Data File
    // Error" message first.
    EXPECT_EQ(window.ResultCount, 0);
    EXPECT_EQ(window.Combo1->itemText(1).toStdString(), "Short.QCV");
    window.Combo1->setCurrentIndex(1);
    window.btnAnalyse_Click();
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[0].title, "Data File Error");
    EXPECT_EQ(box.messages()[0].text, "No data files are available in " + dataFolder() + " to analyse.");
    EXPECT_EQ(box.messages()[1].title, "View File Error");
    EXPECT_EQ(box.messages()[1].text,
              "Error 0 on line \r\n reading " + platform::paths::join({programState().ProgramFolder, "Quickview", "Short.QCV"}) +
                  "\r\nThe TQ-Data CD may not have been installed completely.");
    EXPECT_EQ(box.beeps(), 1);
    window.btnShowCharts_Click();
    // With no results, showing charts leaves the play list empty.
    EXPECT_EQ(programState().AutoPlay.count(), 0);
}

} // namespace
