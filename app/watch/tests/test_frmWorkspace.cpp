#include "WatchFixture.h"

#include <watch/frmWorkspace.h>

#include <chart/files/ActiveCharts.h>

#include <common/DataFileRoutines.h>

#include <platform/files.h>
#include <platform/ini.h>
#include <platform/testing/shots.h>
#include <platform/testing/testing.h>
#include <platform/msgbox.h>

#include <QLabel>
#include <QTableWidget>
#include <QPushButton>
#include <QTest>

#include <sys/stat.h>

namespace {

using chart::WorkspaceChart;

class WorkspaceWindowTest : public WatchFixture {
protected:
    WorkspaceWindowTest() { platform::paths::createFolders(m_dir.file("WorkSpace")); }

    // A chart whose save writes a small file, or fails.
    WorkspaceChart chartOf(const std::string& symbol, float period, int16_t screen, bool saves = true)
    {
        WorkspaceChart chart;
        chart.LoadedSymbol = symbol;
        chart.Period = period;
        chart.ChartType = 3;
        chart.SourceFile = m_dir.file("Data/ASX/" + symbol + ".EOD");
        chart.ScreenNumber = screen;
        chart.Left = 120;
        chart.Top = 60;
        chart.Width = 9000;
        chart.Height = 5400;
        chart.Save = [this, saves](const std::string& path) {
            m_saved.push_back(platform::paths::fileName(path));
            return saves && platform::writeFileAtomic(path, "chart");
        };
        return chart;
    }

    std::string wsNumber() { return platform::ini::readString(programState().MainIniPath, "Files", "WS Number", "-"); }

    std::vector<std::string> m_saved;
};

TEST_F(WorkspaceWindowTest, ChosenChartsAreSavedUnderTheNextNumber)
{
    platform::ini::writeString(programState().MainIniPath, "Files", "WS Number", "1004");
    WorkspaceChart portfolio = chartOf("NAB", 1, 3);
    portfolio.ActiveFileType = chart::ActiveKind::Portfolio;
    WorkspaceChart maximised = chartOf("WBC", 21.25f, 4);
    maximised.NormalState = false;
    const std::string path = m_dir.file("WorkSpace/Mine.WSP");
    frmWorkspace window({chartOf("BHP", 1, 1), chartOf("CBA", 5, 2), portfolio, maximised}, path);
    ASSERT_EQ(window.listedCount(), 3) << "a portfolio's chart is not offered";
    EXPECT_EQ(window.cellText(1, 1), "BHP");
    EXPECT_EQ(window.cellText(2, 2), "Weekly");
    EXPECT_EQ(window.cellText(3, 2), "Monthly");
    EXPECT_EQ(window.cellText(1, 3), "CandleStick");
    EXPECT_EQ(window.cellText(3, 5), "4");
    EXPECT_TRUE(window.chosen(3));
    tqtest::keepShot(window, "save-workspace.png");

    window.grdCharts_MouseDown(1, 100, 2 * 300 + 10); // row 3: not chosen now
    EXPECT_FALSE(window.chosen(3));
    window.grdCharts_MouseDown(1, 400, 10); // outside the choice column
    EXPECT_TRUE(window.chosen(1));
    window.btnOK_Click();
    EXPECT_EQ(window.WSFileName, path);
    EXPECT_EQ(window.savedCount(), 2);
    EXPECT_EQ(bytesOf(path), "Ver 2.00\r\n0,120,60,9000,5400\r\n1005BHP_D01.ACT\r\n"
                             "0,120,60,9000,5400\r\n1005CBA_W01.ACT\r\n");
    EXPECT_EQ(wsNumber(), "1005");

    // The workspace reopens both charts from its folder, at their places.
    std::vector<std::string> opened;
    mainWindowLink().SetupActiveChart = [&opened](const std::string& file) {
        opened.push_back(file);
        return int(opened.size());
    };
    programState().WorkspaceFolder = m_dir.file("WorkSpace");
    EXPECT_TRUE(DataFileRoutines::OpenWorkspaceFile(path));
    mainWindowLink().SetupActiveChart = nullptr;
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(platform::paths::fileName(opened[0]), "1005BHP_D01.ACT");
    EXPECT_EQ(platform::paths::fileName(opened[1]), "1005CBA_W01.ACT");
}

TEST_F(WorkspaceWindowTest, NumbersAreTakenOnlyByAWorkspaceWritten)
{
    // No "WS Number" yet: the first workspace is 1001; two daily BHP charts
    // count on.
    const std::string path = m_dir.file("WorkSpace/Two.WSP");
    WorkspaceChart maximised = chartOf("BHP", 1, 2);
    maximised.NormalState = false;
    EXPECT_EQ(chart::WriteWorkspace(path, {chartOf("BHP", 1, 1), maximised}), 2);
    EXPECT_EQ(bytesOf(path), "Ver 2.00\r\n0,120,60,9000,5400\r\n1001BHP_D01.ACT\r\n1,0,0,0,0\r\n1001BHP_D02.ACT\r\n");

    // A chart that fails to save is left out: the workspace lists only the
    // charts it saved. With none saved, the user is told that no workspace
    // was written, and the number stays.
    EXPECT_EQ(chart::WriteWorkspace(path, {chartOf("CBA", 1, 1, false), chartOf("NAB", 1, 2)}), 1);
    EXPECT_EQ(bytesOf(path), "Ver 2.00\r\n0,120,60,9000,5400\r\n1002NAB_D01.ACT\r\n");
    EXPECT_EQ(wsNumber(), "1002");
    {
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDOK);
        const std::string none = m_dir.file("WorkSpace/None.WSP");
        frmWorkspace window({chartOf("CBA", 1, 1, false)}, none);
        window.show();
        QTest::mouseClick(window.btnOK, Qt::LeftButton);
        EXPECT_FALSE(platform::fileExists(none));
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].text,
                  "The workspace file " + none + " was not written: none of its charts could be saved.");
        EXPECT_EQ(box.messages()[0].title, "Save Workspace");
        EXPECT_EQ(wsNumber(), "1002");
    }

    // At most twelve charts a file.
    std::vector<WorkspaceChart> many;
    for (int i = 0; i < 14; ++i)
        many.push_back(chartOf("X" + std::to_string(i), 1, int16_t(i + 1)));
    frmWorkspace window(many, path);
    EXPECT_EQ(window.listedCount(), 12);
    EXPECT_EQ(chart::WriteWorkspace(path, many), 12);
}

// A workspace file that cannot be written says so with the reason, and
// takes the chart files it saved with it: nothing would name them.
TEST_F(WorkspaceWindowTest, AWorkspaceFileNotWrittenSaysWhyAndKeepsNoChartFiles)
{
    const std::string path = m_dir.write("WorkSpace/Fixed.WSP", "Ver 2.00\r\n");
    ::chmod(path.c_str(), 0444);
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    EXPECT_EQ(chart::WriteWorkspace(path, {chartOf("BHP", 1, 1), chartOf("CBA", 5, 2)}), 0);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "The workspace file " + path + " was not written: the file is read-only.");
    EXPECT_EQ(box.messages()[0].title, "Save Workspace");
    EXPECT_EQ(box.messages()[0].style, platform::MB_Critical);
    EXPECT_EQ(m_saved, (std::vector<std::string>{"1001BHP_D01.ACT", "1001CBA_W01.ACT"}));
    EXPECT_EQ(platform::paths::list(m_dir.file("WorkSpace"), "*.ACT"), std::vector<std::string>{});
    EXPECT_EQ(bytesOf(path), "Ver 2.00\r\n");
    EXPECT_EQ(wsNumber(), "-");
}

// A workspace saved over an older one takes away the chart files that the
// older one listed and the new one does not: never a file another workspace
// lists (a copy of the workspace file), nor one of another form than the
// workspace's own naming.
TEST_F(WorkspaceWindowTest, SavingOverAWorkspaceRemovesTheChartFilesOnlyItListed)
{
    platform::ini::writeString(programState().MainIniPath, "Files", "WS Number", "1003");
    const std::string listing = "Ver 2.00\r\n0,0,0,3000,3000\r\n1003BHP_D01.ACT\r\n0,0,0,3000,3000\r\n1003CBA_D01.ACT\r\n"
                                "0,0,0,3000,3000\r\nMine.ACT\r\n";
    const std::string path = m_dir.write("WorkSpace/tuesday.WSP", listing);
    m_dir.write("WorkSpace/copy of tuesday.WSP", "Ver 2.00\r\n0,0,0,3000,3000\r\n1003CBA_D01.ACT\r\n");
    for (const char* name : {"1003BHP_D01.ACT", "1003CBA_D01.ACT", "Mine.ACT", "1002NAB_D01.ACT"})
        m_dir.write(std::string("WorkSpace/") + name, "chart");
    EXPECT_EQ(chart::WriteWorkspace(path, {chartOf("BHP", 1, 1)}), 1);
    EXPECT_EQ(bytesOf(path), "Ver 2.00\r\n0,120,60,9000,5400\r\n1004BHP_D01.ACT\r\n");
    EXPECT_EQ(platform::paths::list(m_dir.file("WorkSpace"), "*.ACT"),
              (std::vector<std::string>{"1002NAB_D01.ACT", "1003CBA_D01.ACT", "1004BHP_D01.ACT", "Mine.ACT"}));
}

} // namespace
