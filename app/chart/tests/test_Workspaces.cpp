// Saving every chart to a workspace and opening it again; the quarterly
// history series.

#include "ChartWindowFixture.h"

#include <chart/files/ActiveCharts.h>
#include <chart/files/Workspaces.h>

#include <common/DataFileRoutines.h>
#include <common/MainWindowLink.h>

#include <platform/files.h>
#include <platform/ini.h>
#include <platform/paths.h>

#include <memory>

using namespace chart;

namespace {

// A chart window side whose display calls do nothing, over fixed 600 by 300 surfaces. It lets a
// chart load and plot with no window.
class QuietSide : public ChartWindowSide {
public:
    DisplaySurfaces& surfaces() override { return m_surfaces; }
    void UpdateDisplayAreas(int, int, int, int) override {}
    void ClearDisplayAreas() override {}
    void setCaption(const std::string&) override {}

private:
    FixedSurfaces m_surfaces{QSize(600, 300)};
};

// One chart without a window: its state and operations.
struct Chart {
    // Members are initialised in declaration order. ops, store and charts take references to the
    // members above them, so this order must be kept.
    ChartState state;
    QuietSide side;
    ChartWindowSettings settings;
    ChartOperations ops{state, side, settings};
    DrawnObjectsSide objectsSide;
    DrawnObjectStore store{state, objectsSide};
    ActiveChartHost host;
    // ActiveCharts saves and loads this chart's state through the operations and the side declared
    // above it.
    ActiveCharts charts{state, ops, side, host};
};

class WorkspaceTest : public charttest::ChartWindowFixture {
protected:
    // Both the main ini file and the workspace folder are placed in the test's own directory. The
    // folder is created because saving writes the .ACT chart files into it.
    WorkspaceTest()
    {
        programState().MainIniPath = m_dir.file("TQT.INI");
        programState().WorkspaceFolder = m_dir.file("WorkSpace");
        platform::paths::createFolders(m_dir.file("WorkSpace"));
        // Listeners another test left on the window table's signals would
        // outlive what they capture.
        QObject::disconnect(&displayScreens(), nullptr, nullptr, nullptr);
    }

    // Each chart loads 300 walk records with 200 bars requested. It then stores `lines` trend
    // lines at logical x 2000, 2100 and so on, so LineCount afterwards equals `lines`.
    // LoadTheStock returns more than 0 on success.
    std::unique_ptr<Chart> openChart(const std::string& code, int lines, float period = 1)
    {
        auto chart = std::make_unique<Chart>();
        const auto records = charttest::walkRecords(300);
        request(writeEod(code, records), code, code + " Ltd", 200, period);
        // The record count is set after request() has filled ChartRequest, so that the whole file
        // of 300 records is read.
        programState().ChartRequest.RecordCount = 300;
        EXPECT_GT(chart->ops.LoadTheStock(0, programState().ChartRequest), 0);
        for (int i = 0; i < lines; ++i)
            chart->store.StoreTheLine(0, 2, 2000 + 100 * i, 5000, 4000, 6000, 0, 0, 255, LineKind::TrendLine, 0, 1, 0,
                                      "");
        return chart;
    }

    // The geometry 150, 300, 6000, 4500 is what a normal chart writes on its line in the workspace
    // file. A chart with `normal` false writes 1,0,0,0,0 instead, as the expected text below
    // shows.
    static WorkspaceChart entry(Chart& chart, bool normal = true)
    {
        WorkspaceChart w;
        w.ActiveFileType = chart.state.ActiveFileType;
        w.LoadedSymbol = chart.state.LoadedSymbol;
        w.Period = chart.state.Header.Period;
        w.NormalState = normal;
        w.Left = 150;
        w.Top = 300;
        w.Width = 6000;
        w.Height = 4500;
        // The save captures the Chart by reference, so the Chart must outlive this entry. The name
        // is copied because SaveActiveChart takes a non-const string. Only SaveOutcome::Saved
        // counts as saved.
        w.Save = [&chart](const std::string& path) {
            std::string name = path;
            int16_t isRec = 0;
            int16_t hold = -1;
            return chart.charts.SaveActiveChart(name, "#", isRec, hold) == SaveOutcome::Saved;
        };
        return w;
    }

    // Opens the workspace, each chart into a chart of its own; whether
    // every chart was there.
    static bool openWorkspace(const std::string& path, std::vector<std::unique_ptr<Chart>>& reopened)
    {
        // For the length of this call, the main window's hook builds a fresh Chart for each file
        // the workspace names and loads it. It returns the new count as that chart's number.
        mainWindowLink().SetupActiveChart = [&](const std::string& file) {
            reopened.push_back(std::make_unique<Chart>());
            std::string name = file;
            EXPECT_EQ(reopened.back()->charts.LoadActiveChart(name), LoadOutcome::Loaded) << file;
            return int(reopened.size());
        };
        const bool opened = DataFileRoutines::OpenWorkspaceFile(path);
        // The hook is cleared before returning because it captures `reopened`, which a later test
        // could otherwise reach after it is gone.
        mainWindowLink().SetupActiveChart = nullptr;
        return opened;
    }

    // Reads the last workspace number from the [Files] section of the main ini file, or "-" when
    // none has been written yet.
    std::string wsNumber() { return platform::ini::readString(programState().MainIniPath, "Files", "WS Number", "-"); }
};

TEST_F(WorkspaceTest, SavesEveryChartAndReopensThem)
{
    auto one = openChart("XYZ", 2);
    auto two = openChart("XYZ", 3);
    auto three = openChart("ABC", 1, 5);
    const std::string path = m_dir.file("WorkSpace/mine.wsp");
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDYES);
    // One confirmation covers all three charts. File names are the workspace number, the code, D
    // for a period of 1 or W for 5, and a two-digit count per code and period. The two daily XYZ
    // charts become D01 and D02; the weekly ABC becomes W01.
    EXPECT_EQ(SaveAllChartsToWorkspace(path, {entry(*one), entry(*two, false), entry(*three)}), 3);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "About to save all 3 charts in this workspace. Continue?");
    EXPECT_EQ(box.messages()[0].title, "Save Workspace");
    EXPECT_EQ(*platform::readTextFile(path), "Ver 2.00\r\n"
                                             "0,150,300,6000,4500\r\n1001XYZ_D01.ACT\r\n"
                                             "1,0,0,0,0\r\n1001XYZ_D02.ACT\r\n"
                                             "0,150,300,6000,4500\r\n1001ABC_W01.ACT\r\n");
    // The number used by this save is kept in the ini file, so the next save takes 1002.
    EXPECT_EQ(wsNumber(), "1001");

    // Opening the workspace rebuilds each chart from its file.
    std::vector<std::unique_ptr<Chart>> reopened;
    EXPECT_TRUE(openWorkspace(path, reopened));
    ASSERT_EQ(reopened.size(), 3u);
    EXPECT_EQ(reopened[0]->state.Objects.LineCount, 2);
    EXPECT_EQ(reopened[1]->state.Objects.LineCount, 3);
    EXPECT_EQ(reopened[2]->state.Objects.LineCount, 1);
    EXPECT_EQ(reopened[2]->state.Header.Period, 5.0f);
    EXPECT_EQ(reopened[0]->state.SourceFile, path) << "the workspace is the source";

    // A later save takes a new number and starts again at 01.
    box.answer(platform::IDYES);
    // Only one chart this time, and under the new number its count starts again at 01.
    SaveAllChartsToWorkspace(path, {entry(*one)});
    EXPECT_TRUE(platform::fileExists(m_dir.file("WorkSpace/1002XYZ_D01.ACT")));
}

TEST_F(WorkspaceTest, CounterPassesNinetyNineAndSimulatedChartsAreLeftOut)
{
    // The files 1001XYZ_D01 to D99 already exist, so the next free count is 100 and the name grows
    // to three digits.
    for (int i = 1; i <= 99; ++i)
        m_dir.write("WorkSpace/" + WorkspaceChartFileName(1001, "XYZ", 1, i), "");
    auto one = openChart("XYZ", 1);
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDYES);
    SaveAllChartsToWorkspace(m_dir.file("WorkSpace/w.wsp"), {entry(*one)});
    EXPECT_TRUE(platform::fileExists(m_dir.file("WorkSpace/1001XYZ_D100.ACT")));

    // Neither this symbol nor a recommendation is saved. With nothing to save, no question is
    // asked and no file or number is written.
    WorkspaceChart sim = entry(*one);
    sim.LoadedSymbol = "DEDURU!";
    WorkspaceChart recommendation = entry(*one);
    recommendation.ActiveFileType = ActiveKind::Recommendation;
    EXPECT_EQ(SaveAllChartsToWorkspace(m_dir.file("WorkSpace/none.wsp"), {sim, recommendation}), 0);
    EXPECT_FALSE(platform::fileExists(m_dir.file("WorkSpace/none.wsp")));
    EXPECT_EQ(wsNumber(), "1001") << "unchanged when nothing was asked";

    // Answering No to the confirmation writes no workspace file and returns 0.
    box.answer(platform::IDNO);
    EXPECT_EQ(SaveAllChartsToWorkspace(m_dir.file("WorkSpace/no.wsp"), {entry(*one)}), 0);
    EXPECT_FALSE(platform::fileExists(m_dir.file("WorkSpace/no.wsp")));
}

TEST_F(WorkspaceTest, ACodeThatMakesNoPlainFileNameIsLeftOut)
{
    // '/', ':' and '\' become '_' and letters are uppercased. The period of 5 gives W and the
    // count 2 gives 02.
    EXPECT_EQ(WorkspaceChartFileName(1001, "a/b:c\\d", 5, 2), "1001A_B_C_D_W02.ACT");
    // The two-argument string constructor keeps the embedded NUL, which a plain literal would cut
    // off. A NUL or a tab in the code yields an empty name.
    for (const std::string& code : {std::string("BH\0P", 4), std::string("BHP\0", 4), std::string("BH\tP")})
        EXPECT_EQ(WorkspaceChartFileName(1001, code, 1, 1), "") << testing::PrintToString(code);

    auto one = openChart("XYZ", 1);
    WorkspaceChart held = entry(*one);
    held.LoadedSymbol = std::string("XY\0Z", 4);
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDYES);
    const std::string path = m_dir.file("WorkSpace/held.wsp");
    // The unnamable entry is skipped without a file, so the next chart still takes 01 and only one
    // chart is counted.
    EXPECT_EQ(SaveAllChartsToWorkspace(path, {held, entry(*one)}), 1);
    EXPECT_EQ(*platform::readTextFile(path), "Ver 2.00\r\n0,150,300,6000,4500\r\n1001XYZ_D01.ACT\r\n");
    EXPECT_EQ(platform::paths::list(m_dir.file("WorkSpace"), "*.ACT"), std::vector<std::string>{"1001XYZ_D01.ACT"});
}

// A zoomed chart cannot be saved: the user hears which, and the workspace
// lists only the charts it saved, so it opens whole. A workspace of zoomed
// charts alone is not written, and the user is told so.
TEST_F(WorkspaceTest, AZoomedChartIsNamedAndLeftOut)
{
    auto one = openChart("XYZ", 1);
    auto two = openChart("XYZ", 2);
    auto three = openChart("ABC", 1, 5);
    WorkspaceChart zoomed = entry(*one);
    zoomed.Zoomed = true;
    WorkspaceChart zoomedWeekly = entry(*three);
    zoomedWeekly.Zoomed = true;
    const std::string path = m_dir.file("WorkSpace/zoomed.wsp");
    tqtest::ScriptedMessageBox box;
    // The answers are queued in order: Yes to the confirmation, then OK to the notice naming the
    // zoomed charts.
    box.answer(platform::IDYES).answer(platform::IDOK);
    // Only the unzoomed chart is saved, and as the first saved XYZ daily chart it takes 01. The
    // notice names each skipped chart by code and period and says "them" for more than one.
    EXPECT_EQ(SaveAllChartsToWorkspace(path, {zoomed, entry(*two), zoomedWeekly}), 1);
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[1].text, "A zoomed chart cannot be saved as an active chart.\r\n"
                                      "Not saved in this workspace: XYZ (Daily), ABC (Weekly). Zoom out and save "
                                      "the workspace again to keep them.");
    EXPECT_EQ(box.messages()[1].title, "Save Active Chart");
    EXPECT_EQ(*platform::readTextFile(path), "Ver 2.00\r\n0,150,300,6000,4500\r\n1001XYZ_D01.ACT\r\n");
    EXPECT_EQ(platform::paths::list(m_dir.file("WorkSpace"), "*.ACT"), std::vector<std::string>{"1001XYZ_D01.ACT"});

    std::vector<std::unique_ptr<Chart>> reopened;
    box.clear();
    // The workspace lists only the saved chart, so opening it raises no message and rebuilds the
    // chart with its two lines.
    EXPECT_TRUE(openWorkspace(path, reopened));
    ASSERT_EQ(reopened.size(), 1u);
    EXPECT_EQ(reopened[0]->state.Objects.LineCount, 2);
    EXPECT_TRUE(box.messages().empty());

    box.clear();
    // Three answers this time: the confirmation, the zoomed notice (which says "it" for one
    // chart), and the notice that no file was written.
    box.answer(platform::IDYES).answer(platform::IDOK).answer(platform::IDOK);
    const std::string none = m_dir.file("WorkSpace/none.wsp");
    EXPECT_EQ(SaveAllChartsToWorkspace(none, {zoomed}), 0);
    ASSERT_EQ(box.messages().size(), 3u);
    EXPECT_EQ(box.messages()[1].text, "A zoomed chart cannot be saved as an active chart.\r\n"
                                      "Not saved in this workspace: XYZ (Daily). Zoom out and save the workspace "
                                      "again to keep it.");
    EXPECT_EQ(box.messages()[2].text,
              "The workspace file " + none + " was not written: none of its charts could be saved.");
    EXPECT_EQ(box.messages()[2].title, "Save Workspace");
    EXPECT_FALSE(platform::fileExists(none));
    EXPECT_EQ(wsNumber(), "1001") << "no number taken by a workspace not written";
}

TEST_F(WorkspaceTest, QuarterlySeriesRunsFromMarchOfTheFirstYear)
{
    // From 15 May 2024 to 30 June 2025.
    std::vector<PriceBar> records;
    // Weekday values 1 and 7 are skipped, so only five days a week get a record. Each close is the
    // date modulo 97, so a close shows which date's record was taken.
    for (int32_t date = charttest::day(2024, 5, 15); date <= charttest::day(2025, 6, 30); ++date)
        if (DateFunctions::Weekday(date) != 1 && DateFunctions::Weekday(date) != 7)
            records.push_back(tqmain::fixture::makeBar(date, 1, 2, 0.5f, float(date % 97), 100, 0));
    const std::string path = writeEod("QTR", records);
    // The last three characters of the path are replaced with "eod" and the whole path is
    // lowercased before the series is read.
    const auto series = QuarterlyHistorySeries(platform::text::lower(path.substr(0, path.size() - 3)) + "eod");
    ASSERT_TRUE(series);
    // The quarters run from March 2024, even though the data start in May, through June 2024,
    // September, December, March 2025 and June 2025, giving six entries.
    ASSERT_EQ(series->size(), 6u) << "March 2024 to June 2025, June 30 being the last date";
    EXPECT_EQ((*series)[0].Date, charttest::day(2024, 3, 30));
    EXPECT_EQ((*series)[5].Date, charttest::day(2025, 6, 30));
    EXPECT_EQ((*series)[5].Close, double(charttest::day(2025, 6, 30) % 97));
    // 30 March 2025 is a Sunday: the record the date lookup gives.
    EXPECT_EQ((*series)[4].Close, double(charttest::day(2025, 3, 28) % 97));

    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    // A .MIN file is refused with an "Invalid Chart" message, and no series is returned.
    EXPECT_FALSE(QuarterlyHistorySeries(m_dir.file("Data/ASX/QTR.MIN")));
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "Only EOD files can displayed quarter by quarter charts.");
    EXPECT_EQ(box.messages()[0].title, "Invalid Chart");
}

} // namespace

namespace {

TEST_F(WorkspaceTest, ChartWindowAutoSavesAsItClosesAndReopensAnActiveChart)
{
    // With auto-save on, closing the window writes the chart's drawn objects to
    // AutoSave/<code>.ASD. The last part of this test depends on that.
    programState().AutoSaveChart = true;
    programState().CurrentActivePath = m_dir.file("Active");
    platform::paths::createFolders(m_dir.file("Active"));
    const auto records = charttest::walkRecords(400);
    const std::string path = writeEod("ABC", records, "Abacus Mining");
    frmDisplayScreen* window = open(path, "ABC", "Abacus Mining", 200);
    ASSERT_TRUE(window);
    const float spacing = window->state().Header.BarSpacing;
    const float y = GetValueY(window->state(), records[300].Close, 0);
    // A logical x is 1500 plus the bar times the bar spacing, so this line runs from bar 20 to bar
    // 150.
    window->objectStore().StoreTheLine(0, 2, 1500 + 20 * spacing, y, 1500 + 150 * spacing, y - 3000, 0, 0, 0xFF,
                                       LineKind::TrendLine, 0, 1, 0, "");
    std::string saved = m_dir.file("Active/Abacus");
    int16_t isRec = 0;
    int16_t hold = -1;
    ASSERT_EQ(window->activeCharts().SaveActiveChart(saved, "", isRec, hold), SaveOutcome::Saved);
    displayScreens().closeScreen(window->screenNumber());
    EXPECT_TRUE(platform::fileExists(m_dir.file("AutoSave/ABC.ASD")));

    // An active chart opened from its saved file must bring back its line at the same x and
    // repaint the line layer.
    frmDisplayScreen* reopened = displayScreens().OpenActiveChart(saved);
    ASSERT_TRUE(reopened);
    ASSERT_EQ(reopened->state().Objects.LineCount, 1);
    EXPECT_NEAR(reopened->state().Objects.Lines[1].X1, 1500 + 20 * spacing, 0.05);
    EXPECT_FALSE(reopened->state().Layers.at(0, LayerId::DrawnLines).empty()) << "the line layer is repainted";
    snapshot(reopened, "reopened-active-chart");

    // The same code opened from its data file takes its auto-saved line.
    displayScreens().closeScreen(reopened->screenNumber());
    // Opening the same code from its data file, not from the active chart, still picks up the
    // auto-saved line.
    frmDisplayScreen* fresh = open(path, "ABC", "Abacus Mining", 200);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->state().Objects.LineCount, 1);
}

} // namespace
