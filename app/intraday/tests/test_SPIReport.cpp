/*
 * Tests the SPI gauge report. The report takes the SPI minute file's close at a moment and sets it
 * against the XJO index close of that day. It then shows the difference and the XJO to S&P ratio
 * in a gauge window. The fixture writes both index files with three daily bars and clears the
 * screens' last update time. Each test opens a minute file with OpenMINFile before asking for a
 * report.
 */
#include "IntradayFixture.h"
#include "eod_fixture.h"

#include <intraday/SPIReport.h>

#include <chart/windows/DisplayScreens.h>

#include <common/ProgramState.h>

#include <platform/files.h>
#include <platform/testing/shots.h>
#include <platform/testing/testing.h>

#include <QApplication>
#include <gtest/gtest.h>

using namespace intraday;

namespace {

class SPIReport : public IntradayFixture {
protected:
    SPIReport()
    {
        dataFolder = m_dir.file("Data/ASX");
        platform::paths::createFolders(dataFolder);
        programState().CurrentDataPath = dataFolder;
        chart::displayScreens().LastUpdateTime = 0;
        // XJO closes 4100 (16 Mar) and 4200 (17 Mar); the S&P 800 and 840.
        writeIndex("XJO.EOD", 4100, 4200);
        writeIndex("OS-S&P.EOD", 800, 840);
    }

    // Writes three bars dated Friday, Monday and Tuesday. Friday's close is always 3000, so
    // reading the wrong day's bar would show a different close.
    void writeIndex(const std::string& name, float first, float second)
    {
        using namespace tqmain::fixture;
        const std::vector<PriceBar> records = {makeBar(kMar16 - 3, 1, 1, 1, 3000, 1, 0),
                                               makeBar(kMar16, 1, 1, 1, first, 1, 0),
                                               makeBar(kMar16 + 1, 1, 1, 1, second, 1, 0)};
        ASSERT_TRUE(platform::writeFileAtomic(platform::paths::join(dataFolder, name),
                                              fileBytes(headerFor(records, name), records)));
    }

    void openSPI()
    {
        // The SPI file covers Monday and Tuesday with 402 minutes each, and the file is opened as
        // the current one.
        spiFile = minuteFile("FUT-SPI2009.MIN", {kMar16, kMar16 + 1});
        std::string path = spiFile;
        ASSERT_GT(OpenMINFile(path), 0);
    }

    std::string dataFolder;
    std::string spiFile;
};

TEST_F(SPIReport, ABarAfterFourIsReportedAtFourAgainstTheLastIndexClose)
{
    openSPI();
    // 16:20 is past the close, so the report is given at 16:00 against Tuesday's XJO close. 4774 −
    // 4200 = 574, and 4200 / 840 = 5.
    double t = kMar16 + 1 + (16 * 60 + 20) / 1440.0;
    CalculateSPIReport(t);
    ASSERT_TRUE(TICLib02::GaugeShown());
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "frmTICGauge")
            tqtest::keepShot(*w, "spi-gauge.png");
    EXPECT_NE(ticState().GaugeHandle, 0);
    // 16:00 is minute 371 of the second day's session: close 4001 + 402 + 371.
    EXPECT_EQ(TICLib02::GaugeText(), "SPI: 4774.0\nXJO close: 4200.0\nDifference: 574.0\nAt: 17-Mar-2009 16:00\n"
                                     "XJO / S&P: 5.0000");
}

TEST_F(SPIReport, AnEarlierMomentIsSetAgainstTheIndexOfItsOwnDay)
{
    openSPI();
    chart::displayScreens().LastUpdateTime = 16.0 / 24.0;
    // 14:00 is minute 251 of Monday's session, so the close is 4001 + 251 = 4252. Against Monday's
    // 4100 that is 152, and 4100 / 800 = 5.1250.
    SPIReportForChart("FUT-SPI2009", kMar16 + 14.0 / 24.0);
    EXPECT_EQ(TICLib02::GaugeText(), "SPI: 4252.0\nXJO close: 4100.0\nDifference: 152.0\nAt: 16-Mar-2009 14:00\n"
                                     "XJO / S&P: 5.1250");

    // A chart of any other code reports the SPI file's last record.
    double latest = 0;
    // A moment of 0 asks for the file's last record.
    CalculateSPIReport(latest);
    const std::string lastRecord = TICLib02::GaugeText();
    EXPECT_EQ(lastRecord.find("16-Mar-2009 14:00"), std::string::npos);
    SPIReportForChart("XJO", kMar16 + 14.0 / 24.0);
    EXPECT_EQ(TICLib02::GaugeText(), lastRecord);
}

TEST_F(SPIReport, MomentsAreShownToTheMinuteWithTradingClosingAtFour)
{
    // One second as a fraction of a day.
    const double seconds = 1.0 / 86400.0;
    std::vector<tqmain::MinuteRecord> records(3);
    records[0].DateTime = kMar16 - 3 + (10 * 60 + 59) / 1440.0 + 1 * seconds;
    records[1].DateTime = kMar16 + (15 * 60 + 59) / 1440.0 + 30 * seconds;
    records[2].DateTime = kMar16 + 1 + 16.0 / 24.0 + 30 * seconds;
    for (auto& r : records)
        r.Close = 4000;
    const std::string path = platform::paths::join(tickFolder, "FUT-SPI2009.MIN");
    ASSERT_TRUE(tqtest::writeMinuteFile(path, records));
    std::string open = path;
    ASSERT_GT(OpenMINFile(open), 0);
    // 10:59:01 shows as 11:00 and 15:59:30 as 16:00, while 16:00:30, past the close, is held at
    // 16:00.
    const std::pair<double, const char*> cases[] = {{records[2].DateTime, "At: 17-Mar-2009 16:00"},
                                                     {records[1].DateTime, "At: 16-Mar-2009 16:00"},
                                                     {records[0].DateTime, "At: 13-Mar-2009 11:00"}};
    for (auto [moment, shown] : cases) {
        double t = moment;
        CalculateSPIReport(t);
        EXPECT_NE(TICLib02::GaugeText().find(shown), std::string::npos) << shown << "\n" << TICLib02::GaugeText();
    }
}

TEST_F(SPIReport, AReportFromAnotherChartPutsItsMinuteFileBack)
{
    const std::string eMini = minuteFile("eMini-ES2009.MIN", {kMar16});
    std::string path = eMini;
    // With an eMini file open the report finds no SPI data, and the open file stays eMini.
    ASSERT_GT(OpenMINFile(path), 0);
    {
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDOK);
        double t = 0;
        CalculateSPIReport(t);
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].text, "No SPI data loaded or SPI data is invalid");
        EXPECT_EQ(box.messages()[0].title, "SPI Data Error");
        EXPECT_EQ(TICLib02::GetTICSymbol(), "eMini-ES2009");
    }
    // The SPI file of the year the program started in, whatever the
    // computer's clock says.
    programState().TodaySerial = kMar16 + 2;
    minuteFile("FUT-SPI2009.MIN", {kMar16, kMar16 + 1});
    // Reporting for the eMini chart reads the SPI file and shows the gauge, yet leaves the eMini
    // file as the open one.
    SPIReportForChart("eMini-ES2009", kMar16 + 0.5);
    EXPECT_TRUE(TICLib02::GaugeShown());
    EXPECT_EQ(TICLib02::GetTICSymbol(), "eMini-ES2009");
}

TEST_F(SPIReport, MissingIndexFilesAreReported)
{
    openSPI();
    // Without the S&P file the report still shows, with the ratio taken as 1.
    platform::removeFile(platform::paths::join(dataFolder, "OS-S&P.EOD"));
    {
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDOK);
        double t = 0;
        CalculateSPIReport(t);
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].title, "File Error");
        EXPECT_NE(box.messages()[0].text.find("OS-S&P.EOD does not exist or is corrupt."), std::string::npos);
        EXPECT_NE(TICLib02::GaugeText().find("XJO / S&P: 1.0000"), std::string::npos);
    }
    // The gauge is released so the next check can see that none is shown.
    TICLib02::ReleaseGauge();
    platform::removeFile(platform::paths::join(dataFolder, "XJO.EOD"));
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    double t = 0;
    CalculateSPIReport(t);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text,
              "File " + platform::paths::join(dataFolder, "XJO.EOD") +
                  " does not exist or is corrupt.\r\nTry loading the XJO chart directly. Then, re-select the SPI "
                  "chart using\r\nthe TAB at the bottom of the screen and clicking the report button again.");
    // Without XJO the report shows nothing.
    EXPECT_FALSE(TICLib02::GaugeShown());
}

} // namespace
