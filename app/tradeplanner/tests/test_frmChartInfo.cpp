/*
 * Checks the chart information panel attached to a chart window: how its width is shared with the
 * chart, the statistics, fundamentals and indicator grids, the cue card drag, notes stored in a
 * price file's header, and market report and portfolio files. ChartInfoTest builds on
 * ChartWindowFixture. It fixes today and the active folder, resets the shared databases, and
 * routes the screen size through m_screen so a test can change the screen between layouts. It also
 * installs the panels, with the config home scoped to the temporary folder. The destructor removes
 * the panel hook and the screen override, so other suites get the primary screen back.
 */
#include <tradeplanner/TradePlanner.h>

#include <ChartWindowFixture.h>

#include <chart/files/ActiveCharts.h>

#include <common/DataBaseDef.h>
#include <common/DatabaseSchemas.h>
#include <common/frmCalendar.h>

#include <platform/db/schema.h>
#include <platform/paths.h>
#include <platform/testing/userinput.h>

#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QApplication>
#include <QKeyEvent>

#include <sys/stat.h>

using tradeplanner::frmChartInfo;

namespace {

// The market report folder is named from this serial in year-month-day digits.
constexpr int32_t kInfoToday = 45354; // 3 March 2024

// Types the text into the box key by key, as the user would.
void typeInto(QWidget* box, const char* text)
{
    for (const QChar c : QString::fromUtf8(text)) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
    }
}

class ChartInfoTest : public charttest::ChartWindowFixture {
protected:
    ChartInfoTest() : m_config("TQT_CONFIG_HOME", m_dir.file("config"))
    {
        programState().TodaySerial = kInfoToday;
        programState().CurrentActivePath = m_dir.file("Active");
        platform::paths::createFolders(m_dir.file("Active"));
        platform::paths::createFolders(m_dir.file("Common"));
        DataBaseDef::sharedDatabases() = DataBaseDef::SharedDatabases{};
        auto& table = chart::displayScreens();
        // Captures this, so a later assignment to m_screen takes effect at the next layout.
        table.ScreenSizeTwips = [this] { return m_screen; };
        tradeplanner::InstallInformationPanels();
        FactorySettings::DefaultIndicatorSettings(0);
    }
    ~ChartInfoTest() override
    {
        chart::displayScreens().InformationPanels = {};
        chart::displayScreens().ScreenSizeTwips = chart::PrimaryScreenTwips;
        DataBaseDef::sharedDatabases() = DataBaseDef::SharedDatabases{};
    }

    // Writes 400 walked records and opens 120 bars of them. The path is kept for tests that delete
    // the file or make it read-only.
    frmDisplayScreen* openBhp(int bars = 120)
    {
        m_path = writeEod("BHP", charttest::walkRecords(400), "BHP Group");
        frmDisplayScreen* window = open(m_path, "BHP", "BHP Group", bars);
        EXPECT_NE(window, nullptr);
        return window;
    }

    static frmChartInfo& panel(frmDisplayScreen* window)
    {
        // The panel must be the frmChartInfo that InstallInformationPanels puts on every chart
        // window.
        return *dynamic_cast<frmChartInfo*>(window->informationPanel());
    }

    static std::string cell(QTableWidget* grid, int row, int column)
    {
        const QTableWidgetItem* item = grid->item(row, column);
        // A missing cell reads as empty, so blank rows can be checked without knowing whether an
        // item was made.
        return item ? item->text().toStdString() : std::string();
    }

    // Creates the fundamentals database under Common with the password the program reads, then
    // inserts one row. A failed ASSERT here ends only this helper, as gtest's fatal assertions do
    // in a void function.
    void makeFundamentals(const std::string& insert, const platform::db::Params& values)
    {
        const std::string path = m_dir.file("Common/Fundamental.MDB");
        const std::string password = DataBaseDef::ReadDatabasePasswords().Fundamentals;
        ASSERT_TRUE(platform::db::createDatabase(path, DataBaseDef::FundamentalSchema(), password));
        auto database = platform::db::Database::open(path, password);
        ASSERT_TRUE(database);
        ASSERT_TRUE(database->execute(insert, values));
    }

    // The notes as the data file's header holds them: its last 1024 bytes.
    std::string storedComments() const
    {
        // The notes field takes bytes 280 to 1303 of the data file.
        const std::string bytes = m_dir.read("Data/ASX/BHP.EOD");
        return bytes.substr(280, 1024);
    }

    QSizeF m_screen{15360, 11520};
    tqtest::ScopedEnv m_config;
    std::string m_path;
};

} // namespace

// The default share depends on the screen width: 14000 and up gives 0.72, 13999 gives 0.63, and
// 20000 gives 0.79. The chart area's width must then be the window width times the share, to
// within a pixel.
TEST_F(ChartInfoTest, TheDefaultShareFollowsTheScreenWidthAndClosingGivesThePanesTheWidth)
{
    frmDisplayScreen* window = openBhp();
    ASSERT_NE(window, nullptr);
    const struct {
        double screen;
        float share;
    } cases[] = {{15360, 0.72f}, {14000, 0.72f}, {13999, 0.63f}, {20000, 0.79f}};
    for (const auto& c : cases) {
        m_screen = QSizeF(c.screen, 11520);
        window->ArrangeDisplayAreas(); // a layout on the new screen sets its default
        window->PopulateStatsForm();
        EXPECT_FLOAT_EQ(window->state().ChartWidthShare, c.share) << c.screen;
        EXPECT_TRUE(window->informationPanelOpen());
        EXPECT_NEAR(window->DisplayArea[0]->width(), window->width() * c.share, 1.0) << c.screen;
    }
    m_screen = QSizeF(15360, 11520);
    window->PopulateStatsForm();

    // SetDAWidth clamps the share through its reference: 0.5 is raised to 0.72 for this screen,
    // and 0.99 is lowered to 0.98.
    float share = 0.5f;
    window->SetDAWidth(share);
    EXPECT_FLOAT_EQ(share, 0.72f);
    share = 0.99f;
    window->SetDAWidth(share);
    EXPECT_FLOAT_EQ(share, 0.98f);

    // Dropping the width bar on the panel narrows it; on the chart widens it.
    window->state().PanelWidthDragging = true;
    // A drop at 40% of the window width, in the handler's units (pixels × 15), would give a share
    // below the 0.72 floor, so the share stays 0.72. A drop on area 5 sets the share to the chart
    // area's width over the window's, and the drag flag is cleared.
    window->HandleDisplayAreaDrop(0, window->width() * 15 * 0.4, 100);
    EXPECT_FLOAT_EQ(window->state().ChartWidthShare, 0.72f);
    window->state().PanelWidthDragging = true;
    window->HandleDisplayAreaDrop(5, 600, 100);
    EXPECT_NEAR(window->state().ChartWidthShare,
                (window->DisplayArea[0]->width() * 15.0 - 0) / (window->width() * 15.0), 0.1);
    EXPECT_FALSE(window->state().PanelWidthDragging);

    // The width image: left arrow the widest panel, right arrow 0.955.
    panel(window).imgDA5Width_MouseDown(300);
    EXPECT_FLOAT_EQ(window->state().ChartWidthShare, 0.955f);
    panel(window).imgDA5Width_MouseDown(50);
    EXPECT_FLOAT_EQ(window->state().ChartWidthShare, 0.72f);

    // Closing the panel gives the chart the whole width, a share of exactly 1.
    window->btnDA5Close_Click();
    EXPECT_FALSE(window->informationPanelOpen());
    EXPECT_EQ(window->state().ChartWidthShare, 1.0f);
    EXPECT_EQ(window->DisplayArea[0]->width(), window->width());
}

TEST_F(ChartInfoTest, TheChartPageFillsItsGrids)
{
    // The row has EPS 0 and no dividend. The price/earnings cell shows "N/A" and doesn't divide by
    // zero, and the missing dividend shows 0.0.
    makeFundamentals("INSERT INTO tblFundamental (Symbol, Market, SharesOnIssue, EPS, DivTotal, CompanyProfile) "
                     "VALUES (?, ?, ?, ?, ?, ?)",
                     {"BHP", "ASX", 5000000, 0, nullptr, "A miner of many things."});
    frmDisplayScreen* window = openBhp();
    ASSERT_NE(window, nullptr);
    window->PopulateStatsForm();
    frmChartInfo& info = panel(window);
    EXPECT_EQ(cell(info.grdStats, 0, 0), "Symbol");
    EXPECT_EQ(cell(info.grdStats, 0, 1), "BHP");
    // Row 6 of the statistics grid holds the number of bars shown, here the 120 the chart was
    // opened with.
    EXPECT_EQ(cell(info.grdStats, 6, 1), "120");
    EXPECT_EQ(cell(info.grdStats, 17, 0), "Overlay Chart");
    EXPECT_EQ(cell(info.grdStats, 18, 0), "");
    EXPECT_EQ(info.grdStats->item(0, 0)->background().color(), QColor(248, 245, 210));

    EXPECT_EQ(cell(info.grdFundStats, 2, 0), "Earnings Per Share");
    EXPECT_EQ(cell(info.grdFundStats, 4, 1), "N/A");
    EXPECT_EQ(cell(info.grdFundStats, 3, 1), "0.0");
    EXPECT_EQ(cell(info.grdFundStats, 5, 1), "0.0");
    EXPECT_EQ(info.txtProfile->toPlainText().toStdString(), "A miner of many things.");
    // The fundamentals database is closed again once the grid is filled.
    EXPECT_FALSE(DataBaseDef::sharedDatabases().FundamentalDatabase.isOpen());

    EXPECT_EQ(cell(info.grdIndStats, 0, 1), "No Indicators Displayed");
    // Two indicators fill rows 0 and 1, each with the "?" marker that opens its cue card, and row
    // 2 stays empty.
    window->SetupIndicator(1);
    window->SetupIndicator(7);
    EXPECT_EQ(cell(info.grdIndStats, 0, 0), "?");
    EXPECT_EQ(cell(info.grdIndStats, 1, 0), "?");
    EXPECT_EQ(cell(info.grdIndStats, 2, 0), "");
    EXPECT_FALSE(cell(info.grdIndStats, 1, 1).empty());
    m_area.resize(1280, 900);
    charttest::ChartWindowFixture::snapshot(window, "chart-info-panel");
    // Every grid ends inside the panel.
    for (const QTableWidget* grid : {info.grdStats, info.grdFundStats, info.grdIndStats})
        EXPECT_LE(grid->x() + grid->width(), info.fmeChart->width());
}

// The close is a single (38.9f is 38.900001525878906); the capitalisation
// and ratios are worked out from the price it shows.
TEST_F(ChartInfoTest, TheFundamentalFiguresComeFromThePriceAsShown)
{
    // With a close of 38.90: 1,600,000,000 × 38.90 = 62,240,000,000; 38.90 / 1.643 = 23.676; 1.149
    // / 38.90 = 2.95%. Working from the float close (38.900001525878906) would change the
    // capitalisation's last digits.
    makeFundamentals("INSERT INTO tblFundamental (Symbol, Market, SharesOnIssue, EPS, DivTotal) VALUES (?, ?, ?, ?, ?)",
                     {"BHP", "ASX", 1600000000.0, 1.643, 1.149});
    auto records = charttest::walkRecords(400);
    records.back().Close = 38.9f;
    m_path = writeEod("BHP", records, "BHP Group");
    frmDisplayScreen* window = open(m_path, "BHP", "BHP Group", 120);
    ASSERT_NE(window, nullptr);
    window->PopulateStatsForm();
    frmChartInfo& info = panel(window);
    EXPECT_EQ(cell(info.grdFundStats, 0, 1), "1,600,000,000");
    EXPECT_EQ(cell(info.grdFundStats, 1, 1), "62,240,000,000");
    EXPECT_EQ(cell(info.grdFundStats, 4, 1), "23.676") << "38.90 / 1.643";
    EXPECT_EQ(cell(info.grdFundStats, 5, 1), "2.95%");
}

TEST_F(ChartInfoTest, AMissingFundamentalsDatabaseLeavesTheChartLoadedAndSaysSo)
{
    frmDisplayScreen* window = openBhp();
    ASSERT_NE(window, nullptr);
    window->PopulateStatsForm();
    // Without the database, row 6 carries the message, the fundamental values stay blank, and the
    // chart's statistics still fill.
    EXPECT_EQ(cell(panel(window).grdFundStats, 6, 0), "The fundamentals database could not be opened.");
    EXPECT_EQ(cell(panel(window).grdFundStats, 0, 1), "");
    EXPECT_EQ(cell(panel(window).grdStats, 0, 1), "BHP");
}

TEST_F(ChartInfoTest, TheCueCardOpensOnTheMarkerAndDragsWithinItsBounds)
{
    tqtest::ScriptedMessageBox messages;
    // The OK answers the message about the missing cue-card database.
    messages.answer(platform::IDOK); // no cue-card database here
    frmDisplayScreen* window = openBhp();
    ASSERT_NE(window, nullptr);
    window->SetupIndicator(1);
    window->PopulateStatsForm();
    frmChartInfo& info = panel(window);
    // Column positions are in the grid's units: x = 400 lies in the description column, so no card
    // opens. Row 1 is empty. Only row 0 at x = 100, on the "?" marker, opens the card at (80,
    // 570).
    info.grdIndStats_MouseUp(0, 400); // the description column
    EXPECT_TRUE(info.picQCard->isHidden());
    info.grdIndStats_MouseUp(1, 100); // an empty row
    EXPECT_TRUE(info.picQCard->isHidden());
    info.grdIndStats_MouseUp(0, 100);
    EXPECT_FALSE(info.picQCard->isHidden());
    EXPECT_EQ(info.txtQCard->toPlainText().toStdString(), tradeplanner::kNoCueCardText);
    EXPECT_EQ(info.cueCardTwips(), QPointF(80, 570));

    // While dragging, each move shifts the card by the pointer's offset from the press point, then
    // holds it within the bounds these checks show: x from -3135 to 3700, y from 90 to 8200.
    // Example: from (3700, 90), a move to (150, 200) adds 50 and 100, and x is held at 3700.
    info.Picture1_MouseDown(100, 100);
    info.Picture1_MouseDown(900, 900); // a second press changes nothing
    info.Picture1_MouseMove(-9000, 100000);
    EXPECT_EQ(info.cueCardTwips(), QPointF(-3135, 8200));
    info.Picture1_MouseMove(99999, -99999);
    EXPECT_EQ(info.cueCardTwips(), QPointF(3700, 90));
    info.Picture1_MouseMove(150, 200);
    EXPECT_EQ(info.cueCardTwips(), QPointF(3700, 190));
    info.Picture1_MouseUp();
    info.Picture1_MouseMove(0, 0); // no drag: nothing moves
    EXPECT_EQ(info.cueCardTwips(), QPointF(3700, 190));
    // A press at 60% of the tab strip's width, in the same units, switches the page and hides the
    // card.
    info.picTabControl_MouseDown(info.picTabControl->width() * 15 * 0.6);
    EXPECT_TRUE(info.picQCard->isHidden());
}

TEST_F(ChartInfoTest, NotesSaveIntoTheHeaderAndSwitchTheLamp)
{
    frmDisplayScreen* window = openBhp();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->lampLit(window->imgMemo));
    window->ShowChartInfo(1, false);
    frmChartInfo& info = panel(window);
    EXPECT_EQ(info.currentPage(), 1);
    EXPECT_FALSE(info.fmeNotes->isHidden());
    // The page's heading shows whole, clear of its buttons.
    const QLabel* heading = info.Label1[3];
    // The heading must fit its text and stay clear of the Clear button.
    EXPECT_GE(heading->width(), QFontMetrics(heading->font()).horizontalAdvance(heading->text()));
    EXPECT_FALSE(heading->geometry().intersects(info.btnClear->geometry()));
    typeInto(info.txtMemo, "Watch the spread");
    EXPECT_TRUE(info.NotesChanged);
    info.btnsave_Click();
    EXPECT_FALSE(info.NotesChanged);
    // The 16 typed characters are padded with spaces to the full 1024-byte field. The window's
    // SymbolComments takes the unpadded text, and the notes lamp lights.
    EXPECT_EQ(storedComments(), "Watch the spread" + std::string(1024 - 16, ' '));
    EXPECT_EQ(window->state().SymbolComments, "Watch the spread");
    EXPECT_TRUE(window->lampLit(window->imgMemo));

    // Clear then Save stores blank notes and puts the lamp out.
    info.btnClear_Click();
    info.btnsave_Click();
    // Blank notes fill the field with spaces and put the lamp out.
    EXPECT_EQ(storedComments(), std::string(1024, ' '));
    EXPECT_FALSE(window->lampLit(window->imgMemo));
}

TEST_F(ChartInfoTest, AFailedNotesSaveIsReportedAndKeepsTheChangedMark)
{
    frmDisplayScreen* window = openBhp();
    ASSERT_NE(window, nullptr);
    window->ShowChartInfo(1, false);
    frmChartInfo& info = panel(window);
    typeInto(info.txtMemo, "x");
    // With the data file gone, the save fails. The message names the loaded file and the system's
    // reason, and NotesChanged stays set.
    ASSERT_TRUE(platform::removeFile(m_path));
    tqtest::ScriptedMessageBox messages;
    messages.answer(platform::IDOK);
    info.btnsave_Click();
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].title, "Save Chart Notes");
    EXPECT_EQ(messages.messages()[0].text,
              "The chart notes could not be saved to " + window->state().LoadedFile + ": No such file or directory.");
    EXPECT_TRUE(info.NotesChanged);
    // The unsaved notes are asked about as the chart closes.
    messages.answer(platform::IDNO);
    // Closing the chart asks again about the unsaved notes; No closes without trying.
    closeCharts();
    ASSERT_EQ(messages.messages().size(), 2u);
    EXPECT_EQ(messages.messages()[1].title, "Save Chart Notes");
    EXPECT_EQ(messages.messages()[1].text, "The chart notes have changed. Do you wish to save them now?");
}

// Save over a price file marked read-only: the message names the file and
// why, and the file keeps every byte.
TEST_F(ChartInfoTest, NotesOfAReadOnlyPriceFileAreRefused)
{
    frmDisplayScreen* window = openBhp();
    ASSERT_NE(window, nullptr);
    window->ShowChartInfo(1, false);
    frmChartInfo& info = panel(window);
    typeInto(info.txtMemo, "x");
    ::chmod(m_path.c_str(), 0444);
    const std::string before = m_dir.read("Data/ASX/BHP.EOD");
    tqtest::ScriptedMessageBox messages;
    messages.answer(platform::IDOK);
    tqtest::userinput::click(info.btnSave);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text,
              "The chart notes could not be saved to " + window->state().LoadedFile + ": the file is read-only.");
    EXPECT_EQ(messages.messages()[0].title, "Save Chart Notes");
    EXPECT_EQ(m_dir.read("Data/ASX/BHP.EOD"), before);
    EXPECT_TRUE(info.NotesChanged);
    EXPECT_FALSE(window->lampLit(window->imgMemo));
    // Yes to the question as the chart closes tries again, is refused again
    // and still keeps every byte.
    const std::string refusal = messages.messages()[0].text;
    // Yes to the closing question tries the save again and gets the same refusal, so three
    // messages in all.
    messages.answer(platform::IDYES).answer(platform::IDOK);
    closeCharts();
    ASSERT_EQ(messages.messages().size(), 3u);
    EXPECT_EQ(messages.messages()[1].text, "The chart notes have changed. Do you wish to save them now?");
    EXPECT_EQ(messages.messages()[1].title, "Save Chart Notes");
    EXPECT_EQ(messages.messages()[2].text, refusal);
    EXPECT_EQ(messages.messages()[2].title, "Save Chart Notes");
    EXPECT_EQ(m_dir.read("Data/ASX/BHP.EOD"), before);
    ::chmod(m_path.c_str(), 0644);
}

TEST_F(ChartInfoTest, ClosingWithChangedNotesAsksFirst)
{
    frmDisplayScreen* window = openBhp();
    ASSERT_NE(window, nullptr);
    window->ShowChartInfo(1, false);
    frmChartInfo& info = panel(window);
    typeInto(info.txtMemo, "Unsaved");
    tqtest::ScriptedMessageBox messages;
    // No closes the panel but keeps the text and the changed mark for the next time it opens.
    messages.answer(platform::IDNO);
    window->btnDA5Close_Click();
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].title, "Save Chart Notes");
    EXPECT_EQ(messages.messages()[0].text, "The chart notes have changed. Do you wish to save them now?");
    EXPECT_FALSE(window->informationPanelOpen());
    EXPECT_TRUE(info.NotesChanged);
    EXPECT_EQ(info.txtMemo->toPlainText().toStdString(), "Unsaved");

    // Yes saves, and the next close asks nothing.
    messages.answer(platform::IDYES);
    window->ShowChartInfo(0, false);
    window->btnDA5Close_Click();
    EXPECT_FALSE(info.NotesChanged);
    window->ShowChartInfo(0, false);
    window->btnDA5Close_Click();
    EXPECT_EQ(messages.messages().size(), 2u);
}

TEST_F(ChartInfoTest, MarketReportModeWritesTheDatedReportFile)
{
    frmDisplayScreen* window = openBhp();
    ASSERT_NE(window, nullptr);
    // The second argument opens the notes page in market report mode, which saves to a report file
    // named through an input box.
    window->ShowChartInfo(1, true);
    frmChartInfo& info = panel(window);
    EXPECT_EQ(info.Label1[3]->text().toStdString(), "Make Market Reports");
    info.txtMemo->setPlainText(QStringLiteral("Buy above 45"));
    tqtest::ScriptedMessageBox messages;
    const std::string proposed = m_dir.path() + "/Recommendations/20240303/BHP.REC";
    // The input box is answered with the proposed path; saving creates the dated folder and the
    // file.
    messages.answerInput(proposed);
    info.btnsave_Click();
    ASSERT_EQ(messages.inputs().size(), 1u);
    EXPECT_EQ(messages.inputs()[0].title, "Market Report File");
    EXPECT_TRUE(platform::fileExists(proposed));

    // A cancelled input saves nothing and clears the mark.
    typeInto(info.txtMemo, "!");
    // Cancelling the input writes nothing but still clears NotesChanged.
    messages.answerInput(std::nullopt);
    info.btnsave_Click();
    EXPECT_FALSE(info.NotesChanged);

    // A name of dots names no file.
    messages.answerInput(m_dir.path() + "/Recommendations/..");
    messages.answer(platform::IDOK);
    info.btnsave_Click();
    EXPECT_EQ(messages.messages().back().text, "The market report file name is not valid.");
}

// The code of a chart comes from its data file: one that would name a path
// out of the dated folder is not proposed, and accepting the folder alone
// saves nothing.
TEST_F(ChartInfoTest, AMarketReportIsNeverProposedOutsideItsFolder)
{
    const std::string evil = writeEod("EVIL", charttest::walkRecords(400), "Evil Group");
    // The chart's code would climb out of the dated folder, so the input proposes only the folder
    // itself. Accepting it is refused, and neither the Recommendations folder nor x.REC above the
    // temporary folder is created.
    frmDisplayScreen* window = open(evil, "../../../../x", "Evil Group", 120);
    ASSERT_NE(window, nullptr);
    window->ShowChartInfo(1, true);
    frmChartInfo& info = panel(window);
    info.txtMemo->setPlainText(QStringLiteral("Sell"));
    const std::string folder = m_dir.path() + "/Recommendations/20240303/";
    tqtest::ScriptedMessageBox messages;
    messages.answerInput(folder).answer(platform::IDOK);
    info.btnsave_Click();
    ASSERT_EQ(messages.inputs().size(), 1u);
    EXPECT_EQ(messages.inputs()[0].proposed, folder);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text, "The market report file name is not valid.");
    EXPECT_EQ(messages.messages()[0].title, "Market Report File");
    EXPECT_FALSE(platform::paths::exists(m_dir.file("Recommendations")));
    EXPECT_FALSE(platform::fileExists(platform::paths::parent(m_dir.path()) + "/x.REC"));
}

TEST_F(ChartInfoTest, NotesOfAPortfolioChartGoIntoItsFileAndAnActiveChartKeepsItsExtension)
{
    frmDisplayScreen* window = openBhp();
    ASSERT_NE(window, nullptr);
    // A 1100-byte file of 'z' stands as the portfolio file, so every byte the save rewrites shows.
    const std::string pac = m_dir.write("Portfolios/Active/BHP.PAC", std::string(1100, 'z'));
    window->state().SourceFile = pac;
    window->ShowChartInfo(1, false);
    frmChartInfo& info = panel(window);
    info.txtMemo->setPlainText(QStringLiteral("Portfolio note"));
    info.btnsave_Click();
    const std::string bytes = m_dir.read("Portfolios/Active/BHP.PAC");
    // The notes go to offset 4, padded to 1000 bytes. The 96 bytes from offset 1004 to the end
    // stay as they were, and the price file's notes stay blank.
    EXPECT_EQ(bytes.substr(4, 1000), "Portfolio note" + std::string(986, ' '));
    EXPECT_EQ(bytes.substr(1004), std::string(96, 'z'));
    EXPECT_EQ(storedComments(), std::string(1024, ' ')); // the data file is left alone

    // An active chart made a market report is still rewritten as ".ACT".
    const std::string act = m_dir.file("Active/BHP.ACT");
    window->state().SourceFile = act;
    // Although this active chart is marked as a recommendation, saving keeps its ".ACT" file and
    // type, and no ".REC" file appears.
    window->state().ActiveFileType = chart::ActiveKind::Recommendation;
    info.txtMemo->setPlainText(QStringLiteral("Active note"));
    info.btnsave_Click();
    EXPECT_TRUE(platform::fileExists(act));
    EXPECT_FALSE(platform::fileExists(m_dir.file("Active/BHP.REC")));
    EXPECT_EQ(window->state().ActiveFileType, chart::ActiveKind::Recommendation);
}
