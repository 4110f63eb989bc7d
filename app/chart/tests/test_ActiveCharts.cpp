// Saving a chart as an active chart and rebuilding it, the auto-save and
// its merge, the simulated chart's save and the period changes, on a chart
// state loaded from an end-of-day file without a window.

#include "ChartWindowFixture.h"

#include <chart/files/ActiveCharts.h>
#include <chart/state/Zoom.h>

#include <common/ChartRequest.h>

#include <platform/files.h>
#include <platform/paths.h>

#include <sys/stat.h>

using namespace chart;

namespace {

// Tests ActiveCharts against a chart state loaded by ChartOperations from an end-of-day file
// written by the fixture. QuietSide gives fixed 600 × 300 surfaces, ignores display-area calls and
// keeps the caption, while the host callbacks record each added indicator and count unloads. The
// usual order is loadDaily, drawWork, save, ResettheDisplay and a fresh load. Objects are then
// compared by bar position and by the value they read in their pane, not by raw coordinates, so a
// change in scale between save and load does not fail a test.
class QuietSide : public ChartWindowSide {
public:
    DisplaySurfaces& surfaces() override { return m_surfaces; }
    void UpdateDisplayAreas(int, int, int, int) override {}
    void ClearDisplayAreas() override {}
    void setCaption(const std::string& text) override { caption = text; }
    std::string caption;

private:
    chart::FixedSurfaces m_surfaces{QSize(600, 300)};
};

class ActiveChartsTest : public charttest::ChartWindowFixture {
protected:
    ActiveChartsTest()
    {
        // The active folder is created under the temporary folder, so saves by bare name land
        // there. AddIndicator returns true, so every reapplied indicator counts as added.
        programState().CurrentActivePath = m_dir.path() + "/Active";
        platform::paths::createFolders(m_dir.path() + "/Active");
        m_host.AddIndicator = [this](int16_t id) {
            added.push_back(id);
            return true;
        };
        m_host.UnloadWindow = [this] { ++unloads; };
    }

    // The last `bars` daily bars of ABC, with a 10 % margin.
    void loadDaily(int bars, float period = 1)
    {
        request(m_path, "ABC", "Abacus Mining", bars, period);
        // The right margin is 10 % of the bars, 30 for 300, and RecordCount covers every record
        // written, so the load takes the last bars of the whole file.
        programState().ChartRequest.RightMarginBars = float(bars) * 10 / 100;
        programState().ChartRequest.RecordCount = int32_t(m_records.size());
        ASSERT_GT(m_ops.LoadTheStock(0, programState().ChartRequest), 0);
    }

    // Bar 10 at spacing s sits at x = 10s + 1500, so expected positions follow the spacing in
    // force when checked.
    float barX(float bar) const { return bar * m_state.Header.BarSpacing + 1500; }
    float priceY(float price) const { return GetValueY(m_state, price, 0); }

    // Lines, texts, arrows and three indicators, as the tools leave them.
    void drawWork()
    {
        // The three lines, the text and the arrow each push one undo entry, which gives the undo
        // list 1, 1, 1, 2, 3 that the reload test expects.
        m_store.StoreTheLine(0, 2, barX(10), priceY(7), barX(40), priceY(8), 0, 0, 0xFF, LineKind::TrendLine, 0, 1, 0,
                             "");
        m_store.StoreTheLine(0, 2, 1500, priceY(7.5f), 18000, priceY(7.5f), 1, 0, 0xFF00, LineKind::SupportResistance,
                             0, 1, 7.5f, "");
        m_store.StoreTheLine(3, 2, barX(50), 0, barX(50), 20000, 2, 0, 0, LineKind::VerticalLine, 0, 1, 0, "");
        m_store.AddText("Breakout", barX(60), priceY(8), barX(70), priceY(7.8f), 0);
        // The arrow goes straight into slot 1 with its count set by hand. It carries bar 80's date
        // so the reload can tie it to that bar.
        auto& arrow = m_state.Objects.Arrows[1];
        arrow = ChartArrow{0, 0, 2, barX(80), priceY(7.2f), m_state.PriceBars[80].Date, 7.2f, 0xFF0000, 0};
        arrow.UndoIndex = m_store.PushUndo(UndoKind::Arrow);
        m_state.ArrowNumber = 1;
        // Slots 1 to 3 get ids 3, 9 and 12, Value1 10, 20 and 30, and colours 255, 510 and 765.
        // Reloads expect AddIndicator to see 3, 9, 12 in that order.
        for (int slot : {1, 2, 3}) {
            auto& s = m_state.IndicatorSlots[std::size_t(slot - 1)];
            s.IndicatorId = int16_t(slot == 1 ? 3 : slot == 2 ? 9 : 12);
            s.GroupSlot = int16_t(slot);
            s.Value1 = float(slot * 10);
            s.Colour = 255 * slot;
        }
    }

    std::string savePath(const std::string& name) { return m_dir.path() + "/Active/" + name; }

    // SaveActiveChart rewrites the name it is given with the full path and extension, which is why
    // tests check m_saved after the call.
    SaveOutcome save(std::string name, int16_t hold = 0, const std::string& comments = {})
    {
        int16_t isRec = 0;
        m_saved = std::move(name);
        return m_charts.SaveActiveChart(m_saved, comments, isRec, hold);
    }

    // Member order matters: m_records must exist before writeEod uses it for m_path, and m_state,
    // m_side and m_settings must exist before the objects that take them.
    std::vector<PriceBar> m_records = charttest::walkRecords(600);
    std::string m_path = writeEod("ABC", m_records, "Abacus Mining");
    ChartState m_state;
    QuietSide m_side;
    ChartWindowSettings m_settings;
    ChartOperations m_ops{m_state, m_side, m_settings};
    DrawnObjectsSide m_objectsSide;
    DrawnObjectStore m_store{m_state, m_objectsSide};
    ActiveChartHost m_host;
    ActiveCharts m_charts{m_state, m_ops, m_side, m_host};
    std::vector<int16_t> added;
    int unloads = 0;
    std::string m_saved;
};

TEST_F(ActiveChartsTest, SavedChartReopensWithItsObjectsAtTheSameBarsAndValues)
{
    loadDaily(300);
    drawWork();
    const DrawnObjects before = m_state.Objects;
    const float spacing = m_state.Header.BarSpacing;
    ASSERT_EQ(save("Mine"), SaveOutcome::Saved);
    EXPECT_EQ(m_saved, savePath("Mine.ACT"));
    // 84210 bytes is the version-8 size in the layout table, so the save wrote that layout.
    EXPECT_EQ(platform::fileSize(m_saved), 84210);

    m_charts.ResettheDisplay();
    // Asked for in another case, the chart and its data file are still
    // named as they are on disk.
    std::string name = platform::text::upper(m_saved);
    ASSERT_EQ(m_charts.LoadActiveChart(name), LoadOutcome::Loaded);
    EXPECT_EQ(m_state.LoadedFile, m_path);
    EXPECT_EQ(m_state.Header.BarSpacing, spacing);
    EXPECT_EQ(added, (std::vector<int16_t>{3, 9, 12}));
    const DrawnObjects& after = m_state.Objects;
    ASSERT_EQ(after.LineCount, 3);
    for (int i = 1; i <= 3; ++i) {
        const DrawnLine& a = before.Lines[std::size_t(i)];
        const DrawnLine& b = after.Lines[std::size_t(i)];
        SCOPED_TRACE(i);
        EXPECT_NEAR(b.X1, a.X1, 0.01);
        EXPECT_NEAR(b.X2, a.X2, 0.01);
        // Y is compared as the value it reads in its pane, so a different vertical scale after the
        // reload does not fail the check.
        EXPECT_NEAR(GetYValue(m_state, b.Y1, b.DisplayArea), GetYValue(m_state, a.Y1, a.DisplayArea), 0.001);
        EXPECT_EQ(b.LineKind, a.LineKind);
        EXPECT_EQ(b.Colour, a.Colour);
        EXPECT_EQ(b.UndoIndex, a.UndoIndex);
    }
    ASSERT_EQ(after.TextCount, 1);
    EXPECT_NEAR(after.Texts[1].X, before.Texts[1].X, 0.01);
    EXPECT_NEAR(GetYValue(m_state, after.Texts[1].Y, 0), 8.0, 0.001);
    ASSERT_EQ(m_state.ArrowNumber, 1);
    EXPECT_NEAR(after.Arrows[1].X, barX(80), 0.01);
    EXPECT_NEAR(GetYValue(m_state, after.Arrows[1].Y, 0), 7.2, 0.001);
    EXPECT_EQ(after.Arrows[1].Date, m_state.PriceBars[80].Date);
    // Five undo entries: the three lines, the text and the arrow, of kinds 1, 1, 1, 2 and 3.
    EXPECT_EQ(after.UndoCount, 5);
    EXPECT_EQ(std::vector<int16_t>(after.UndoList.begin() + 1, after.UndoList.begin() + 6),
              (std::vector<int16_t>{1, 1, 1, 2, 3}));
    EXPECT_EQ(m_state.SourceFile, m_saved);
    // The caption gains " - " followed by the saved path.
    EXPECT_NE(m_side.caption.find(" - " + m_saved), std::string::npos);
}

TEST_F(ActiveChartsTest, ALongLoadWindowDropsTheBarsBeforeItsLast1500)
{
    m_records = charttest::walkRecords(1700);
    m_path = writeEod("ABC", m_records, "Abacus Mining");
    loadDaily(1500);
    // A file whose first bar lies 100 bars before the last 1500.
    ActiveChartFile file = m_charts.BuildActiveChartFile("#");
    file.Header.FirstBarDate = int32_t(m_records[m_records.size() - 1600].Date);
    // X values in the file are bar numbers counted from FirstBarDate. That date lies 100 bars
    // before the loaded window, so X 150 lands on bar 50, while the line starting at 50 would
    // begin before the window and is dropped.
    file.Lines[1] = DrawnLine{0, 150, 7, 160, 8, LineKind::TrendLine, 0, 1, 0, 1, 0, 0, 2, 1, std::string(20, ' ')};
    file.Lines[2] = DrawnLine{0, 50, 7, 160, 8, LineKind::TrendLine, 0, 2, 0, 1, 0, 0, 2, 2, std::string(20, ' ')};
    // Lines[3] has the same X as Lines[1] but sets the field that puts it on another pane, so it
    // is dropped along with the early line.
    file.Lines[3] = DrawnLine{0, 150, 30, 160, 40, LineKind::TrendLine, 0, 3, 0, 1, 0, 1, 2, 3, std::string(20, ' ')};
    // A support/resistance level stored with X 0 comes back with X1 at 1500.
    file.Lines[4] = DrawnLine{0, 0, 7.5f, 0, 7.5f, LineKind::SupportResistance, 0, 4, 0, 1, 7.5f, 0, 2, 4,
                              std::string(20, ' ')};
    ASSERT_TRUE(WriteActiveChartFile(savePath("Long.ACT"), file));
    m_charts.ResettheDisplay();
    std::string name = savePath("Long.ACT");
    ASSERT_EQ(m_charts.LoadActiveChart(name), LoadOutcome::Loaded);
    EXPECT_EQ(m_state.Header.LoadedBars, 1500);
    ASSERT_EQ(m_state.Objects.LineCount, 2) << "the early line and the indicator-pane line are dropped";
    EXPECT_NEAR(m_state.Objects.Lines[1].X1, barX(50), 0.05);
    EXPECT_EQ(m_state.Objects.Lines[2].LineKind, LineKind::SupportResistance);
    EXPECT_EQ(m_state.Objects.Lines[2].X1, 1500) << "a level across the pane stays across it";
}

TEST_F(ActiveChartsTest, LoadRefusals)
{
    loadDaily(100);
    tqtest::ScriptedMessageBox box;
    // Versions 1 and 9 are refused with the wrong-version message, and each refusal also unloads
    // the window, hence two unloads.
    for (float version : {1.0f, 9.0f}) {
        ActiveChartFile file = m_charts.BuildActiveChartFile("#");
        auto bytes = EncodeActiveChart(file);
        platform::putF32(bytes.data(), version);
        const std::string path = savePath("v.ACT");
        ASSERT_TRUE(platform::writeFileAtomic(path, bytes));
        box.answer(platform::IDOK);
        std::string name = path;
        EXPECT_EQ(m_charts.LoadActiveChart(name), LoadOutcome::Refused);
    }
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[0].text, kWrongVersionMessage);
    EXPECT_EQ(box.messages()[0].title, "File Error");
    EXPECT_EQ(unloads, 2);

    // A damaged first-bar date: reported, and the user's file is kept.
    ActiveChartFile file = m_charts.BuildActiveChartFile("#");
    file.Header.FirstBarDate = 0;
    const std::string damaged = savePath("Damaged.ACT");
    ASSERT_TRUE(WriteActiveChartFile(damaged, file));
    box.clear();
    box.answer(platform::IDOK);
    std::string name = damaged;
    // A first-bar date of 0 stops the load with a Data Error but leaves the file in place.
    EXPECT_EQ(m_charts.LoadActiveChart(name), LoadOutcome::Stopped);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "An error has occurred loading " + damaged + ".");
    EXPECT_EQ(box.messages()[0].title, "Data Error");
    EXPECT_TRUE(platform::fileExists(damaged));

    // A missing data file: no message, the name is emptied for the caller.
    file.Header.FirstBarDate = 40000;
    file.Header.DataPath = m_dir.file("Data/ASX/GONE.EOD");
    ASSERT_TRUE(WriteActiveChartFile(damaged, file));
    name = damaged;
    EXPECT_EQ(m_charts.LoadActiveChart(name), LoadOutcome::NoData);
    EXPECT_TRUE(name.empty());
}

TEST_F(ActiveChartsTest, SaveRefusalsNamesAndWriteErrors)
{
    loadDaily(100);
    tqtest::ScriptedMessageBox box;

    m_state.ZoomedDisplay = 1;
    EXPECT_EQ(save("", -1), SaveOutcome::NotSaved) << "silent with HoldWarning -1";
    box.answer(platform::IDOK);
    EXPECT_EQ(save(""), SaveOutcome::NotSaved);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "A zoomed chart cannot be saved as an active chart.");
    EXPECT_EQ(box.messages()[0].title, "Save Active Chart");
    m_state.ZoomedDisplay = 0;

    // Names: the kind's extension replaces any other; a dot in a folder
    // name does not cut the path; a bare name stays in the folder.
    EXPECT_EQ(save(savePath("ABC.XYZ")), SaveOutcome::Saved);
    EXPECT_EQ(m_saved, savePath("ABC.ACT"));
    platform::paths::createFolders(m_dir.file("v1.5 charts"));
    EXPECT_EQ(save(m_dir.file("v1.5 charts/Gold")), SaveOutcome::Saved);
    EXPECT_EQ(m_saved, m_dir.file("v1.5 charts/Gold.ACT"));
    EXPECT_EQ(save(""), SaveOutcome::Saved);
    EXPECT_EQ(m_saved, savePath("ABC.ACT")) << "the code names a derived file";

    // The overwrite question, declined: the file stays as it was.
    const auto old = platform::readFile(savePath("ABC.ACT"));
    // With one new line the chart no longer matches the file. Answering No returns NotSaved, and
    // the file reads back unchanged.
    m_state.Objects.LineCount = 0;
    m_store.StoreTheLine(0, 2, 2000, 100, 3000, 200, 0, 0, 0, 1, 0, 1, 0, "");
    box.clear();
    box.answer(platform::IDNO);
    EXPECT_EQ(save(savePath("ABC.ACT")), SaveOutcome::NotSaved);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "File " + savePath("ABC.ACT") + " exists, OVERWRITE?");
    EXPECT_EQ(box.messages()[0].title, "Overwrite Warning");
    EXPECT_EQ(platform::readFile(savePath("ABC.ACT")), old);

    // A file that cannot be written is reported and not half-written.
    platform::paths::createFolders(savePath("Locked.ACT"));
    box.clear();
    box.answer(platform::IDOK);
    // HoldWarning -1 silenced the zoom refusal above, but this write error is shown anyway.
    EXPECT_EQ(save(savePath("Locked.ACT"), -1), SaveOutcome::NotSaved);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "The active chart " + savePath("Locked.ACT") +
                                          " could not be written: it is a folder, not a file.");

    // The active-chart folder gone.
    programState().CurrentActivePath = m_dir.file("Gone");
    box.clear();
    box.answer(platform::IDOK);
    EXPECT_EQ(save(""), SaveOutcome::NotSaved);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "Folder " + m_dir.file("Gone") +
                                          " is missing or has been renamed.\r\nUse the 'File - Save Active Chart As' "
                                          "menu item to save this chart.");
    EXPECT_EQ(box.messages()[0].title, "Folder Error");
}

TEST_F(ActiveChartsTest, CommentsAreTheWindowsUnlessGivenOrCleared)
{
    loadDaily(50);
    m_state.SymbolComments = "window notes";
    // An empty comment takes the window's notes, "#" clears them, and any other text replaces
    // them.
    EXPECT_EQ(platform::text::trim(m_charts.BuildActiveChartFile("").Header.Comments), "window notes");
    EXPECT_EQ(platform::text::trim(m_charts.BuildActiveChartFile("#").Header.Comments), "");
    EXPECT_EQ(platform::text::trim(m_charts.BuildActiveChartFile("mine").Header.Comments), "mine");
}

TEST_F(ActiveChartsTest, ClosingWithAutoSaveWritesOneFilePerPeriodClass)
{
    programState().AutoSaveChart = true;
    struct Row {
        float period;
        const char* file;
    } rows[] = {{1, "ABC.ASD"}, {5, "ABC.ASW"}, {21.25f, "ABC.ASM"}};
    // Period 1 writes .ASD, period 5 .ASW and 21.25 .ASM into the AutoSave folder, and each close
    // leaves ActiveFileType at 0.
    for (const Row& row : rows) {
        loadDaily(40, row.period);
        m_charts.QueryUnload(0);
        EXPECT_TRUE(platform::fileExists(m_dir.file(std::string("AutoSave/") + row.file))) << row.file;
        EXPECT_EQ(m_state.ActiveFileType, 0);
    }
    // With the daily file deleted, none of the next three unloads may recreate it: code 4, a
    // zoomed chart and auto-save turned off each skip the write.
    platform::removeFile(m_dir.file("AutoSave/ABC.ASD"));
    loadDaily(40);
    m_charts.QueryUnload(4);
    m_state.ZoomedDisplay = 1;
    m_charts.QueryUnload(0);
    programState().AutoSaveChart = false;
    m_state.ZoomedDisplay = 0;
    m_charts.QueryUnload(0);
    EXPECT_FALSE(platform::fileExists(m_dir.file("AutoSave/ABC.ASD")));
}

TEST_F(ActiveChartsTest, TheMergeShiftsTheAutoSavedObjectsToTheNewFirstBar)
{
    programState().AutoSaveChart = true;
    loadDaily(300);
    drawWork();
    m_charts.QueryUnload(0);

    // Two trading days later the chart starts two bars on.
    m_records.resize(m_records.size() - 0);
    // Loading 298 bars moves the first bar on by two, so each saved object comes back two bars
    // earlier: the line at 10 to 8, the vertical line at 50 to 48, the text at 60 to 58 and the
    // arrow at 80 to 78.
    loadDaily(298);
    m_charts.ResettheDisplay();
    added.clear();
    m_charts.GetAutoSaveChart("");
    EXPECT_EQ(added, (std::vector<int16_t>{3, 9, 12}));
    ASSERT_EQ(m_state.Objects.LineCount, 3);
    EXPECT_NEAR(m_state.Objects.Lines[1].X1, barX(8), 0.05);
    EXPECT_NEAR(m_state.Objects.Lines[3].X1, barX(48), 0.05);
    EXPECT_NEAR(m_state.Objects.Texts[1].X, barX(58), 0.05);
    EXPECT_NEAR(m_state.Objects.Arrows[1].X, barX(78), 0.05);

    // Never into an active chart's load.
    m_charts.ResettheDisplay();
    programState().ActiveChartLoading = true;
    m_charts.GetAutoSaveChart("");
    EXPECT_EQ(m_state.Objects.LineCount, 0);
}

TEST(ActiveChartShift, BarsBetweenFirstBarsByPeriod)
{
    const int32_t monday = DateFunctions::MakeDate(2026, 3, 2);
    struct Row {
        int32_t saved, now;
        float period;
        int32_t bars;
    } rows[] = {
        {monday, monday + 2, 1, 2},        // two weekdays on
        {monday, monday + 7, 1, 5},        // a week of weekdays
        {monday, monday + 14, 5, 2},       // two weekly bars, not ten records
        {monday, monday + 61, 21.25f, 2},  // March to May
        {monday + 9, monday, 1, 0},        // the new chart starts earlier
    };
    // The count is in bars of the given period, never negative: a new first bar nine days before
    // the saved one gives 0.
    for (const Row& row : rows)
        EXPECT_EQ(BarsBetween(row.saved, row.now, row.period), row.bars) << row.period << " " << row.now - row.saved;
}

TEST_F(ActiveChartsTest, SimulatedChartSaveAsksForCodeAndName)
{
    loadDaily(60);
    programState().CurrentDataPath = "%\\Data\\ASX";
    tqtest::ScriptedMessageBox box;
    // The code prompt comes first and the name second. Cancelling either returns false and leaves
    // the active folder empty.
    box.answerInput(std::nullopt);
    EXPECT_FALSE(m_charts.ForceSimSave()) << "a cancelled code saves nothing";
    box.answerInput("XYZ").answerInput(std::nullopt);
    EXPECT_FALSE(m_charts.ForceSimSave()) << "a cancelled name saves nothing";
    EXPECT_TRUE(platform::paths::list(m_dir.file("Active"), "*").empty());

    // The typed name loses its folder parts and is saved in the active folder. The header name
    // becomes Was a Sim Chart, and the data path is CurrentDataPath, the code and .EOD.
    box.answerInput("XYZ").answerInput("../../Escape.ACT").answer(platform::IDOK);
    EXPECT_TRUE(m_charts.ForceSimSave());
    EXPECT_TRUE(platform::fileExists(savePath("Escape.ACT"))) << "the typed name stays in the active-chart folder";
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "Sim Chart saved as " + savePath("Escape.ACT"));
    EXPECT_EQ(box.messages()[0].title, "File Saved");
    const auto read = ReadActiveChartFile(savePath("Escape.ACT"), false);
    EXPECT_EQ(platform::text::trim(read.File.Header.Name), "Was a Sim Chart");
    EXPECT_EQ(platform::text::trim(read.File.Header.DataPath), "%\\Data\\ASX\\XYZ.EOD");

    // Declining the overwrite: no confirmation.
    box.answerInput("XYZ").answerInput("Escape").answer(platform::IDNO);
    EXPECT_FALSE(m_charts.ForceSimSave());
    // The two messages are the earlier confirmation and the overwrite question; declining adds no
    // new confirmation.
    EXPECT_EQ(box.messages().size(), 2u);
}

TEST_F(ActiveChartsTest, DailyToWeeklyToDailyRestoresTheDailyChart)
{
    loadDaily(300);
    m_state.Header.ScreenNumber = 2;
    drawWork();
    const int16_t lines = m_state.Objects.LineCount;
    // Going to weekly writes the daily chart to a temporary file named by code, screen number and
    // index, then starts a fresh weekly chart. Going back restores the daily bars, lines and
    // indicators and leaves a second temporary file at index 1.
    m_charts.ChangeChartPeriod(1);
    EXPECT_EQ(m_state.Header.Period, 5.0f);
    EXPECT_EQ(m_state.Objects.LineCount, 0) << "a fresh weekly chart";
    EXPECT_TRUE(platform::fileExists(m_charts.TemporaryChartPath(0)));
    EXPECT_NE(m_charts.TemporaryChartPath(0).find("ABC_2_0.TMP"), std::string::npos) << "one per window";

    added.clear();
    m_charts.ChangeChartPeriod(0);
    EXPECT_EQ(m_state.Header.Period, 1.0f);
    EXPECT_EQ(m_state.Header.LoadedBars, 300);
    EXPECT_EQ(m_state.Objects.LineCount, lines);
    EXPECT_EQ(added, (std::vector<int16_t>{3, 9, 12}));
    EXPECT_TRUE(platform::fileExists(m_charts.TemporaryChartPath(1)));
    EXPECT_EQ(m_state.ActiveFileType, 0);

    // A set date range makes this a range chart, which refuses the period change and stays at
    // period 1.
    m_state.Header.RangeStart = 40000;
    m_state.Header.RangeEnd = 40100;
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    m_charts.ChangeChartPeriod(1);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "You can not change period on a set range chart.");
    EXPECT_EQ(box.messages()[0].title, "Range Chart");
    EXPECT_EQ(m_state.Header.Period, 1.0f);
}

} // namespace

namespace {

TEST_F(ActiveChartsTest, StyleSheetAddsItsIndicatorsExceptOnPointAndFigure)
{
    loadDaily(100);
    drawWork();
    platform::paths::createFolders(m_dir.file("StyleSheets"));
    // SaveStyleSheet returns -1 when saved and LoadStyleSheet returns 0 when refused. A
    // point-and-figure chart adds nothing, and a bar chart adds the three saved indicators in slot
    // order.
    ASSERT_EQ(m_charts.SaveStyleSheet(m_dir.file("StyleSheets/Three.Sty")), -1);
    m_state.Header.ChartType = ChartTypeId::PointAndFigure;
    EXPECT_EQ(m_charts.LoadStyleSheet(" Three.Sty "), 0);
    EXPECT_TRUE(added.empty());
    m_state.Header.ChartType = ChartTypeId::Bar;
    m_charts.LoadStyleSheet(" Three.Sty ");
    EXPECT_EQ(added, (std::vector<int16_t>{3, 9, 12}));
    EXPECT_FALSE(m_state.StyleSheetLoading);
    EXPECT_EQ(m_state.Header.ChartType, ChartTypeId::Bar) << "the sheet's chart type is not applied";
}

} // namespace

namespace {

TEST(PaneValues, ValueConversionsByPane)
{
    ChartState state;
    state.PriceBars = charttest::weekdayBars(charttest::day(2026, 1, 5), 40);
    state.Header = charttest::scaledHeader(state.PriceBars, 1, 40);
    // Pane 0 round-trips a price; pane 4, and an indicator pane with no indicator, give 0 both
    // ways.
    EXPECT_NEAR(GetYValue(state, GetValueY(state, 10.5f, 0), 0), 10.5, 0.001);
    EXPECT_EQ(GetYValue(state, 5000, 4), 0);
    EXPECT_EQ(GetValueY(state, 5, 4), 0);
    EXPECT_EQ(GetValueY(state, 5, 1), 0) << "no indicator plotted";

    auto& slot = state.IndicatorSlots[0];
    slot.IndicatorId = 50;
    slot.ScaleMin = 0;
    slot.ScaleMax = 200;
    slot.ScaleUnit = 0.01f;
    slot.ValueOffset = 5;
    state.LastIndicatorCol = 1;
    // For indicator 50, the value 0.5 is taken a hundredfold and offset: 0.5 × 100 + 5 = 55, the
    // indicator value whose y it must match.
    EXPECT_EQ(GetValueY(state, 0.5f, 1), ConvertIndValueToY(state.IndicatorSlots, 55, 1)) << "50 plus the offset";
}

// A line drawn on an indicator pane is stored by the value the pane reads at
// its height; the active-chart reader and the zoom must put it back at that
// height whatever the indicator keeps as its offset or hundredfold.
TEST(PaneValues, AStoredIndicatorValueComesBackAtTheHeightItWasDrawn)
{
    struct Case {
        int16_t id;
        float offset;
    };
    const Case cases[] = {
        {3, 0},      // an ordinary line
        {7, 40},     // offset put back by name before
        {12, 250},   // an offset only the stored value knew of
        {35, 0},     // drawn a hundredfold: average true range
        {37, 300},   // a hundredfold and an offset
        {50, 0},
        {61, 125},
    };
    // Each case fixes the pane's scale at −500 to 1500 in units of 0.1 and varies only the id and
    // the offset.
    for (const Case& c : cases) {
        ChartState state;
        state.PriceBars = charttest::weekdayBars(charttest::day(2026, 1, 5), 40);
        state.Header = charttest::scaledHeader(state.PriceBars, 1, 40);
        auto& slot = state.IndicatorSlots[0];
        slot.IndicatorId = c.id;
        slot.ScaleMin = -500;
        slot.ScaleMax = 1500;
        slot.ScaleUnit = 0.1f;
        slot.ValueOffset = c.offset;
        state.LastIndicatorCol = 1;
        const PaneValues pane(state.Header, state);
        // Three heights go to a stored value and back, once through GetYValue and GetValueY and
        // once through PaneValues as the zoom uses it, each within half a unit.
        for (const float y : {2500.0f, 10000.0f, 17500.0f}) {
            const float stored = GetYValue(state, y, 1);
            EXPECT_NEAR(GetValueY(state, stored, 1), y, 0.5) << "indicator " << c.id << " at " << y;
            EXPECT_NEAR(pane.y(1, pane.value(1, y)), y, 0.5) << "zoom, indicator " << c.id << " at " << y;
        }
    }
}

} // namespace
