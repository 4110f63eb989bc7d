/*
 * Tests the Open Tic File dialog and its rule helpers. The fixture registers an ASX data folder
 * and a TIC folder and writes three minute files. The dialog lists the minute files of the chosen
 * data type and offers the weekdays of the newest one. On OK it writes a chart request into the
 * shared program state. Other tests drive its scroll-back panel, which lists and deletes saved
 * .ACT charts, and its reset panel, which cuts a minute file down to the days from a chosen
 * moment. A scripted message box answers each message and records it.
 */
#include "IntradayFixture.h"

#include <intraday/OpenTicFileRules.h>
#include <intraday/frmOpenTicFile.h>

#include <PastedText.h>

#include <common/ProgramState.h>

#include <platform/files.h>
#include <platform/testing/shots.h>
#include <platform/testing/testing.h>
#include <platform/testing/userinput.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace intraday;

namespace {

// kMar16 is a Monday, so three days back is Friday 13 March 2009.
constexpr int32_t kFri = kMar16 - 3;

// Collects each row's text in list order, so a whole list can be compared at once.
QStringList texts(const QListWidget* list)
{
    QStringList all;
    for (int i = 0; i < list->count(); ++i)
        all << list->item(i)->text();
    return all;
}

class OpenTicFile : public IntradayFixture {
protected:
    OpenTicFile()
    {
        // Rows are filled from index 1, and a Count of 2 covers rows 1 and 2; row 2 is the TIC
        // folder the dialog picks up as its TICFolder.
        auto& folders = programState().DataFolders;
        folders.Count = 2;
        folders.Rows[1] = {m_dir.file("Data/ASX"), "ASX", "Australian"};
        folders.Rows[2] = {tickFolder, "TIC", "Halverns Data"};
        platform::paths::createFolders(m_dir.file("Data/ASX"));
        // The 2008 file holds one day a year earlier. The 2009 file holds only Friday and Tuesday,
        // which leaves Monday inside its span with no minutes.
        minuteFile("FUT-SPI2008.MIN", {kFri - 365});
        spi = minuteFile("FUT-SPI2009.MIN", {kFri, kMar16 + 1});
        // The eMini file belongs to the other data type, so the SPI list leaves it out.
        minuteFile("eMini-ES2009.MIN", {kMar16}, 60, 23 * 60);
    }

    // The 2009 file's path, for tests that rewrite, read or load it.
    std::string spi;
};

TEST_F(OpenTicFile, ListsTheSPIFilesAndTheWeekdaysOfTheNewestNewestFirst)
{
    frmOpenTicFile window;
    EXPECT_EQ(window.windowTitle(), "Open Tic File");
    EXPECT_EQ(ticState().TICFolder, tickFolder);
    // Newest file first, listing SPI files only, with the count shown as 2.
    EXPECT_EQ(texts(window.lstTicFiles), QStringList({"FUT-SPI2009.MIN", "FUT-SPI2008.MIN"}));
    EXPECT_EQ(window.labNumFiles->text(), "2");
    // Friday to Tuesday: the weekend is not offered.
    EXPECT_EQ(texts(window.lstAvailabledates), QStringList({"17-Mar-2009", "16-Mar-2009", "13-Mar-2009"}));
    // Option 1 shows 09:49am, the session opening, and is the default.
    EXPECT_EQ(window.OptStartTime[1]->text(), "09:49am");
    EXPECT_TRUE(window.OptStartTime[1]->isChecked());
    EXPECT_TRUE(window.optTicInterval[0]->isChecked());
    EXPECT_EQ(window.txtNumBars->text(), "1000");
    tqtest::keepShot(window, "open-tic-file.png");
}

TEST_F(OpenTicFile, OKAsksForTheChosenDayAndInterval)
{
    frmOpenTicFile window;
    // Interval option 1 is five minutes, and row 0 is the newest day, 17 March.
    window.optTicInterval[1]->click();
    window.lstAvailabledates->setCurrentRow(0);
    window.btnOK_Click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    const ChartRequestRecord& r = programState().ChartRequest;
    EXPECT_EQ(r.Symbol, "FUT-SPI2009");
    EXPECT_EQ(r.Name, "FUT-SPI2009(5 Min TIC)");
    EXPECT_EQ(r.Market, "TIC");
    EXPECT_EQ(r.LoadMode, 3);
    EXPECT_EQ(r.TickPeriod, 5);
    EXPECT_EQ(r.BarsToLoad, 1000);
    EXPECT_EQ(r.FileListIndex, 1);
    EXPECT_EQ(r.DataPath, spi);
    // A moment is a day serial plus its minute over 1440, the minutes in a day. So kMar16 + 1 +
    // kSessionOpen / 1440 is Tuesday's opening.
    EXPECT_NEAR(r.TickStart, kMar16 + 1 + kSessionOpen / 1440.0, 1e-9);
    EXPECT_NEAR(r.TickEnd, kMar16 + 1 + kSessionClose / 1440.0, 1e-9);
}

// A bar count typed as "1,000" loaded 1 bar and "500 bars" 500; OK, or
// Enter in the box, now names the count and asks for no chart, the colour
// choice as it was.
TEST_F(OpenTicFile, ABarCountThatIsNoNumberIsRefused)
{
    // Starting at 0 lets the check below show that the colour option clicked in each pass was not
    // taken up either.
    programState().Settings.ColourEveryXBars = 0;
    for (const char* typed : {"1,000", "500 bars", "1e3"}) {
        frmOpenTicFile window;
        window.show();
        window.OptColours[1]->click();
        commontest::paste(window.txtNumBars, typed);
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDOK);
        // "500 bars" goes in by Enter in the box and the others by the OK button, so both ways of
        // accepting are covered.
        if (std::string_view(typed) == "500 bars") {
            window.txtNumBars->setFocus();
            tqtest::typeKey(window.txtNumBars, Qt::Key_Return);
        } else {
            tqtest::userinput::click(window.btnOK);
        }
        commontest::expectRefused(box, window.txtNumBars, "Number Of Bars", typed);
        EXPECT_TRUE(window.isVisible()) << typed;
        // A LoadMode of 0 means no chart was asked for; an accepted request sets 3.
        EXPECT_EQ(programState().ChartRequest.LoadMode, 0) << typed;
        EXPECT_EQ(programState().Settings.ColourEveryXBars, 0) << typed;
        if (std::string_view(typed) == "1,000")
            tqtest::keepShot(window, "open-tic-file-bars-refused.png");
    }

    frmOpenTicFile window;
    window.show();
    // Spaces around the count are trimmed, so " 750 " loads 750 bars.
    commontest::paste(window.txtNumBars, " 750 ");
    tqtest::userinput::click(window.btnOK);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(programState().ChartRequest.BarsToLoad, 750);
}

TEST_F(OpenTicFile, WrongChoicesAreReportedAndTheWindowStaysOpen)
{
    frmOpenTicFile window;
    tqtest::ScriptedMessageBox box;
    // Two answers are queued, one for each message the two OK presses raise.
    box.answer(platform::IDOK).answer(platform::IDOK);
    // Monday lies inside the file but has no minutes.
    window.lstAvailabledates->setCurrentRow(1);
    window.btnOK_Click();
    // eMini from 3:15pm to 08:30am.
    window.optDataType[1]->click();
    window.OptStartTime[2]->click();
    window.OptEndTime[0]->click();
    window.btnOK_Click();
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[0].text,
              "There is no data available for the specified date. It may have been a public holiday");
    EXPECT_EQ(box.messages()[0].title, "Date Error");
    EXPECT_EQ(box.messages()[1].text, "Error in the selection of the start and end times.");
    EXPECT_EQ(box.messages()[1].title, "Time Error");
    // A result of 0 means neither press closed the dialog.
    EXPECT_EQ(window.result(), 0);
}

// A record dated beyond the days the system uses (2^53 no longer steps by
// a day) neither hangs OK nor opens a day that is not there.
TEST_F(OpenTicFile, DamagedMinuteFilesNeitherHangNorListWildDays)
{
    constexpr double kFar = 9007199254740992.0;
    auto fridayEndsDamaged = tqtest::minuteSessions({kFri, kMar16 + 1}, kSessionOpen, kSessionClose);
    // Each day holds 402 records, numbered 0 to 401, so index 401 is Friday's last minute.
    fridayEndsDamaged[401].DateTime = kFar;
    // A file of that damaged record alone leaves no day to list.
    std::vector<tqmain::MinuteRecord> lone(1, fridayEndsDamaged[401]);
    struct Row {
        const char* name;
        std::vector<tqmain::MinuteRecord> records;
        QStringList days;
        std::string message; // empty: the chosen day opens
    } rows[] = {
        {"Friday's last minute of day 2^53", fridayEndsDamaged, {"17-Mar-2009", "16-Mar-2009", "13-Mar-2009"}, ""},
        {"a lone record of day 2^53", lone, {}, "A date has not been selected."},
    };
    for (const auto& row : rows) {
        ASSERT_TRUE(tqtest::writeMinuteFile(spi, row.records)) << row.name;
        const auto before = platform::readFile(spi);
        // The request is cleared so that only an accepted OK can fill it.
        programState().ChartRequest = {};
        frmOpenTicFile window;
        window.show();
        EXPECT_EQ(texts(window.lstAvailabledates), row.days) << row.name;
        tqtest::ScriptedMessageBox box;
        if (!row.message.empty())
            box.answer(platform::IDOK);
        // OK is pressed on the day the dialog chose itself, which in the first row is Tuesday.
        window.btnOK->click();
        if (row.message.empty()) {
            EXPECT_EQ(window.result(), QDialog::Accepted) << row.name;
            EXPECT_TRUE(box.messages().empty()) << row.name;
            // Tuesday's minutes, the damaged record passed over.
            ChartHeader header;
            header.Symbol = programState().ChartRequest.Symbol;
            header.DataPath = programState().ChartRequest.DataPath;
            header.TickStart = programState().ChartRequest.TickStart;
            header.TickEnd = programState().ChartRequest.TickEnd;
            header.TickPeriod = 1;
            std::vector<PriceBar> bars;
            // 402 records is one full session, so the damaged record was not counted in.
            EXPECT_EQ(LoadTICChart(bars, header), 402) << row.name;
        } else {
            ASSERT_EQ(box.messages().size(), 1u) << row.name;
            EXPECT_EQ(box.messages()[0].text, row.message) << row.name;
            EXPECT_EQ(box.messages()[0].title, "Date Error") << row.name;
            EXPECT_NE(window.result(), QDialog::Accepted) << row.name;
        }
        // Listing and OK leave the file's bytes as they were.
        EXPECT_EQ(platform::readFile(spi), before) << row.name;
    }
}

TEST_F(OpenTicFile, ReopensOnTheRememberedDataTypeButAtOneMinute)
{
    // Set before the first dialog, so the second one can show 35 in cmbXbars.
    programState().Settings.ColourEveryXBars = 35;
    {
        // The first dialog is destroyed at the end of the block, before the second opens, so the
        // second sees what the first chose.
        frmOpenTicFile first;
        first.optDataType[1]->click();
        first.OptEndTime[2]->click();
        first.optTicInterval[2]->click();
    }
    frmOpenTicFile window;
    EXPECT_TRUE(window.optDataType[1]->isChecked());
    EXPECT_TRUE(window.OptEndTime[2]->isChecked());
    EXPECT_EQ(window.OptEndTime[2]->text(), "11:59pm");
    // The eMini file is listed in upper case.
    EXPECT_EQ(texts(window.lstTicFiles), QStringList({"EMINI-ES2009.MIN"}));
    // The interval is not kept: it returns to one minute.
    EXPECT_TRUE(window.optTicInterval[0]->isChecked());
    EXPECT_EQ(window.cmbXbars->currentText(), "35");
    EXPECT_TRUE(window.cmbColour->isEnabled());
}

TEST_F(OpenTicFile, TheScrollBackPanelListsAndDeletesTheTypesCharts)
{
    const std::string folder = m_dir.file("TICAutoScroll");
    platform::paths::createFolders(folder);
    // Each name is a code, a year, a period, an underscore and a day serial. As the list lines
    // show, 39888 is 16 March and 39889 is 17 March.
    for (const char* name : {"FUT-SPI20095_39888.ACT", "FUT-SPI20091_39889.ACT", "EMINI-ES20091_39888.ACT"})
        ASSERT_TRUE(platform::writeFileAtomic(platform::paths::join(folder, name), std::string("x")));
    frmOpenTicFile window;
    // This button opens the scroll-back panel rather than deleting anything. The panel lists only
    // the SPI charts, newest day first.
    window.btnDeleteAutoScrollfiles_Click();
    EXPECT_FALSE(window.Picture1->isHidden());
    EXPECT_EQ(window.Label1_0->text(), "Listed are the SPI scroll back files");
    EXPECT_EQ(texts(window.List1), QStringList({"1 minute chart for 17-Mar-2009", "5 minute chart for 16-Mar-2009"}));
    // Row 1 is the five-minute chart of 16 March; the labels show its file and the minute file it
    // came from.
    window.List1->setCurrentRow(1);
    window.List1_Click();
    EXPECT_EQ(window.labActiveChart->text(), "FUT-SPI20095_39888.ACT");
    EXPECT_EQ(window.labDataFile->text(), "FUT-SPI2009.MIN");
    tqtest::keepShot(window, "open-tic-file-scroll-back.png");

    tqtest::ScriptedMessageBox box;
    // Answering Yes deletes only the selected file, leaving one row.
    box.answer(platform::IDYES);
    window.btnDeleteFile_Click();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "About to permanently delete \r\n" + platform::paths::join(folder, "FUT-SPI20095_39888.ACT") +
                                          "\r\nDo you wish to continue?");
    EXPECT_EQ(box.messages()[0].title, "Delete Scrolling Files");
    EXPECT_FALSE(platform::fileExists(platform::paths::join(folder, "FUT-SPI20095_39888.ACT")));
    EXPECT_EQ(window.List1->count(), 1);

    box.answer(platform::IDYES);
    // Delete All removes the SPI charts only; the eMini chart stays.
    window.btnDeleteAll_Click();
    EXPECT_FALSE(platform::fileExists(platform::paths::join(folder, "FUT-SPI20091_39889.ACT")));
    EXPECT_TRUE(platform::fileExists(platform::paths::join(folder, "EMINI-ES20091_39888.ACT")));
}

TEST_F(OpenTicFile, ResettingAFileAsksFirstAndSaysWhatItKept)
{
    frmOpenTicFile window;
    // The reset panel shows the file's first and last days and its last minute. That minute is
    // 09:49 + 401 = 04:30pm.
    window.btnReset_Click();
    EXPECT_FALSE(window.picCutFile->isHidden());
    EXPECT_EQ(window.labStartDate->text(), "13-Mar-2009");
    EXPECT_EQ(window.labEndDate->text(), "17-Mar-2009");
    EXPECT_EQ(window.Label4[1]->text(), "at 04:30pm");
    tqtest::keepShot(window, "open-tic-file-reset.png");
    // Keeping from Monday's opening drops Friday. Monday has no minutes, so only Tuesday's 402
    // records remain.
    window.KeepFromDate = kMar16 + kSessionOpen / 1440.0;

    tqtest::ScriptedMessageBox box;
    // Answering No leaves the file whole: two days of 402 records at 32 bytes each.
    box.answer(platform::IDNO);
    window.btnCutDataFile_Click();
    EXPECT_EQ(platform::fileSize(spi), 2 * 402 * 32);
    // Yes to the question, then OK to the report. The No question from before counts as message 0.
    box.answer(platform::IDYES).answer(platform::IDOK);
    window.btnCutDataFile_Click();
    ASSERT_EQ(box.messages().size(), 3u);
    EXPECT_EQ(box.messages()[1].text, "Are you sure you wish to reset the dates in this file?");
    EXPECT_EQ(box.messages()[1].title, "Reset Data File");
    EXPECT_EQ(box.messages()[2].text, "The file " + spi + " now holds 402 records from 16-Mar-2009 to 17-Mar-2009.");
    EXPECT_EQ(platform::fileSize(spi), 402 * 32);
    // No .BAK copy is left beside the file.
    EXPECT_FALSE(platform::fileExists(spi + ".BAK"));
    EXPECT_TRUE(window.picCutFile->isHidden());
    EXPECT_EQ(texts(window.lstAvailabledates), QStringList({"17-Mar-2009"}));
}

TEST(OpenTicFileRules, ScrollBackNamesAndTheTickFolder)
{
    // The digits between the four-digit year and the underscore are the period in minutes: 5 here
    // and 15 for eMini.
    const auto spi = ScrollBackLine("FUT-SPI20095_39888.ACT", TickDataType::SPI);
    ASSERT_TRUE(spi);
    EXPECT_EQ(spi->line, "5 minute chart for 16-Mar-2009");
    EXPECT_EQ(spi->dataFile, "FUT-SPI2009.MIN");
    const auto eMini = ScrollBackLine("EMINI-ES200915_39888.ACT", TickDataType::EMini);
    ASSERT_TRUE(eMini);
    EXPECT_EQ(eMini->line, "15 minute chart for 16-Mar-2009");
    // A name without year and period, or with a letter among those digits, gives no line.
    EXPECT_FALSE(ScrollBackLine("FUT-SPI.ACT", TickDataType::SPI));
    EXPECT_FALSE(ScrollBackLine("FUT-SPI2009x_1.ACT", TickDataType::SPI));
    // With no folder given, the TIC folder is the data path's sibling named TIC.
    EXPECT_EQ(TickFolderFor("", "/x/Data/ASX"), "/x/Data/TIC");
}

} // namespace
