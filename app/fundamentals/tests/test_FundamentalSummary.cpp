// The fundamental summary window and its ratio update.
#include "FundamentalsFixture.h"

#include <fundamentals/RatioUpdate.h>
#include <fundamentals/frmFundamental1.h>
#include <fundamentals/frmFundamental4.h>

#include <common/MainWindowLink.h>

#include <platform/longop.h>
#include <platform/testing/userinput.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using platform::db::Value;

namespace {

// Returns a grid cell's text, or an empty string when the cell holds no item, so a row past the
// last company compares equal to "".
std::string cell(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text().toStdString() : std::string();
}

// Fixture for the summary window. It sets today to 16 March 2026 and loads three sectors and two
// industry groups into the shared program state. The databases are made once that state is in
// place.
class SummaryTest : public FundamentalsTest {
protected:
    SummaryTest()
    {
        auto& state = programState();
        state.TodaySerial = day(2026, 3, 16);
        state.SectorTable.Entries = {{0, "Unknown"}, {15, "Materials"}, {40, "Financials"}};
        state.SectorTable.Count = 3;
        state.IndustryGroupTable.Entries = {{1510, "Materials"}, {4010, "Banks"}};
        state.IndustryGroupTable.Count = 2;
        // The automatic update has run today already, unless a test says so.
        frmFundamental1::LastAutoRatioUpdate() = state.TodaySerial;
        makeDatabases();
    }
    // Undoes the shared state a test can leave behind: any summary window still registered as open
    // is deleted, and the static date of the last automatic update goes back to 0.
    ~SummaryTest() override
    {
        if (frmFundamental1* window = frmFundamental1::openWindow())
            delete window;
        frmFundamental1::LastAutoRatioUpdate() = 0;
    }

    // Companies C00 to C(n-1) in sector 15, industry 10, figures rising
    // with their number.
    void addCompanies(int count)
    {
        // All inserts share one transaction and each is checked; a failed ASSERT_TRUE returns only
        // from this helper, not from the test.
        auto database = open(common("Fundamental.MDB"));
        platform::db::Transaction transaction(database);
        // Symbols run C00, C01 and on; from C100 they have three digits, which as text still sort
        // after C09.
        for (int i = 0; i < count; ++i) {
            char code[16];
            std::snprintf(code, sizeof code, "C%02d", i);
            // Bound in order: the symbol, a lower-case name, 1000 + i shares, a PE of i, an EPS of
            // 0.1 × i and a last price of 9.99; the yield is fixed at 0.01.
            auto added = database.execute(
                "INSERT INTO tblFundamental (Symbol, Market, CompanyName, GICSSector, GICSIndustry, SharesOnIssue, "
                "PERatio, EPS, LastPrice, Yield) VALUES (?, 'ASX', ?, 15, 10, ?, ?, ?, ?, 0.01)",
                {code, std::string("company ") + code, 1000.0 + i, static_cast<double>(i), 0.1 * i, 9.99});
            ASSERT_TRUE(added) << added.error();
        }
        ASSERT_TRUE(transaction.commit());
    }
};

// Row 0 of the grid is the heading row, so a page of 21 puts C00 to C20 in rows 1 to 21, and the
// PE average of the shown rows is (0 + 1 + ... + 20) / 21 = 10.00.
TEST_F(SummaryTest, PagesTwentyOneRowsAndAveragesTheRowsShown)
{
    addCompanies(45);
    frmFundamental1 window;
    EXPECT_EQ(window.windowTitle().toStdString(), "TQ-Tarnwick Fundamental Summary");
    // The yield heading names the year 25/26 while today is March 2026.
    EXPECT_EQ(cell(window.grdFund, 0, 10), "Yield Est 25/26");
    EXPECT_EQ(window.RowsShown, 21);
    // The scroll range ends at the company count, 45, not at 45 − 21, so the last positions show
    // short pages.
    EXPECT_EQ(window.VScroll1->maximum(), 45);
    EXPECT_EQ(cell(window.grdFund, 1, 0), "C00");
    // The name was stored as "company C00"; the grid shows it with a capital first letter.
    EXPECT_EQ(cell(window.grdFund, 1, 1), "Company C00");
    EXPECT_EQ(cell(window.grdFund, 21, 0), "C20");
    EXPECT_EQ(window.labAvgPE->text().toStdString(), "10.00");
    savePicture(window, "fundamental-summary.png");

    // From position 40 only C40 to C44 remain: five rows, a PE average of (40 + 41 + 42 + 43 + 44)
    // / 5 = 42.00 and an EPS average of 4.20; row 6 holds no item.
    window.VScroll1->setValue(40);
    EXPECT_EQ(window.RowsShown, 5);
    EXPECT_EQ(cell(window.grdFund, 5, 0), "C44");
    EXPECT_EQ(cell(window.grdFund, 6, 0), "");
    EXPECT_EQ(window.labAvgPE->text().toStdString(), "42.00");
    EXPECT_EQ(window.labAvgEPS->text().toStdString(), "4.20");

    // The last position shows an empty page; the tool bar only beeps.
    window.VScroll1->setValue(45);
    EXPECT_EQ(window.RowsShown, 0);
    // With no row shown the averages read 0.00 rather than coming from a division by zero.
    EXPECT_EQ(window.labAvgPE->text().toStdString(), "0.00");
    // Button 3 plays the shown charts; with nothing shown it only beeps, which the scripted
    // message box counts.
    tqtest::ScriptedMessageBox box;
    window.picButtonBar_Press(3);
    EXPECT_EQ(box.beeps(), 1);
}

// AAA covers the column formats. A null name shows "Not Specified" and sector 77, absent from the
// table, shows "UnKnown". Shares get thousands separators, the market cap gets one decimal and EPS
// 0.1234 shows as 0.123. EPS growth 0.125 shows as the percentage 12.50, and PE and price growth
// get two decimals.
TEST_F(SummaryTest, ShowsEachColumnInItsPattern)
{
    addCompany({{"Symbol", "AAA"},
                {"SharesOnIssue", 1234567.0},
                {"EPS", 0.1234},
                {"EPSGrowth", 0.125},
                {"PERatio", 10.5},
                {"PriceGrowth", -3.456},
                {"MarketCap", 12.34},
                {"GICSSector", 77}});
    addCompany({{"Symbol", "BBB"}, {"SharesOnIssue", 5.0}, {"EPS", 0.1}, {"GICSSector", 15}, {"CompanyName", "BIG co"}});
    frmFundamental1 window;
    const std::vector<std::string> first = {"AAA",   "Not Specified", "UnKnown", "1,234,567", "12.3", "0.123",
                                            "12.50", "10.50",         "-3.46",   "0.00",      "0.00", "0.00"};
    for (int column = 0; column < frmFundamental1::kColumns; ++column)
        EXPECT_EQ(cell(window.grdFund, 1, column), first[static_cast<std::size_t>(column)]) << column;
    // Each word gets a capital first letter and keeps the rest as stored, so "BIG co" becomes "BIG
    // Co".
    EXPECT_EQ(cell(window.grdFund, 2, 1), "BIG Co");
    EXPECT_EQ(cell(window.grdFund, 2, 2), "Materials");
    // BBB's EPS 0.1 shows "0.10": two decimals always, a third only when the figure has one.
    EXPECT_EQ(cell(window.grdFund, 2, 5), "0.10");
}

// The direction flips on every title press, whatever the column. Pressing 11 sorts descending,
// then 7 ascending, and 7 again descending, which puts C29 first since PE = i. Pressing 0 then
// sorts ascending again.
TEST_F(SummaryTest, EveryTitlePressReversesTheOrder)
{
    addCompanies(30);
    frmFundamental1 window;
    window.grdFund_TitlePress(11); // "Last Price": descending first
    EXPECT_EQ(window.SortColumn, 11);
    EXPECT_TRUE(window.SortDescending);
    window.grdFund_TitlePress(7);
    EXPECT_FALSE(window.SortDescending);
    EXPECT_EQ(cell(window.grdFund, 1, 0), "C00");
    window.grdFund_TitlePress(7);
    EXPECT_EQ(cell(window.grdFund, 1, 0), "C29");
    window.grdFund_TitlePress(0); // "Symbol", ascending after a descending press
    EXPECT_EQ(cell(window.grdFund, 1, 0), "C00");
    // A double-click right after a title press plays nothing.
    EXPECT_TRUE(window.TitleClickGuard);
    int shown = 0;
    // The hook counts requests to show the autoplay panel; the link is reset to a default at the
    // end so no lambda holding a local outlives the test.
    mainWindowLink().ShowAutoPlayPanel = [&shown] { ++shown; };
    window.grdFund_DblClick();
    EXPECT_EQ(shown, 0);
    mainWindowLink() = MainWindowLink{};
}

// The companies are in sector 15, industry 10, which makes group code 1510; index 1 is Materials,
// 2 Banks and 3 "My Selection".
TEST_F(SummaryTest, AnEmptyGroupFallsBackToAllCompanies)
{
    addCompanies(3);
    frmFundamental1 window;
    ASSERT_EQ(window.cmbIndGrp->count(), 4);
    EXPECT_EQ(window.cmbIndGrp->itemText(3).toStdString(), "My Selection.......");
    window.cmbIndGrp->setCurrentIndex(1); // Materials: all three
    window.cmbIndGrp_Click();
    EXPECT_EQ(window.GroupFilter, 1510);
    EXPECT_EQ(window.RowsShown, 3);

    // Banks has no companies. The window says so, puts the combo back on index 0 and sets the
    // filter to −2. It then shows all three companies again.
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    window.cmbIndGrp->setCurrentIndex(2); // Banks: none
    window.cmbIndGrp_Click();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "There are no records for this industry grouping.");
    EXPECT_EQ(box.messages()[0].title, "No Records Available");
    EXPECT_EQ(window.GroupFilter, -2);
    EXPECT_EQ(window.cmbIndGrp->currentIndex(), 0);
    EXPECT_EQ(window.RowsShown, 3);
}

// The selection file lists one chart file and market per line; the window filters on 9999 to the
// codes it names.
TEST_F(SummaryTest, MySelectionShowsOnlyTheListedCodes)
{
    addCompanies(10);
    const std::string list = m_dir.write("install/Quickview/Mine.QCV", "C03.EOD,ASX\r\nC07.EOD,ASX\r\n");
    frmFundamental1 window;
    tqtest::ScriptedDialogs dialogs;
    // The scripted file dialog answers the open request with the file just written.
    dialogs.answerOpen(list);
    window.cmbIndGrp->setCurrentIndex(window.MySelectionIndex);
    window.cmbIndGrp_Click();
    EXPECT_EQ(dialogs.fileRequests().at(0).title, "Load a View or Selection");
    EXPECT_EQ(window.GroupFilter, 9999);
    EXPECT_EQ(window.RowsShown, 2);
    EXPECT_EQ(cell(window.grdFund, 1, 0), "C03");
    EXPECT_EQ(cell(window.grdFund, 2, 0), "C07");
    // Sorting keeps the selection.
    window.grdFund_TitlePress(0);
    EXPECT_EQ(window.RowsShown, 2);
    EXPECT_EQ(cell(window.grdFund, 1, 0), "C07");

    window.cmbIndGrp->setCurrentIndex(0);
    window.cmbIndGrp_Click();
    EXPECT_EQ(window.RowsShown, 10);
}

// With three rows shown, button 3 fills the autoplay list in view order with kind 2. The list is
// read from index 1, so index 3 is C02's chart file.
TEST_F(SummaryTest, ChartsPlayInViewOrderAndDetailsOpenTheSelectedCode)
{
    addCompanies(3);
    frmFundamental1 window;
    int shown = 0;
    mainWindowLink().ShowAutoPlayPanel = [&shown] { ++shown; };
    window.picButtonBar_Press(3);
    EXPECT_EQ(shown, 1);
    const auto& play = programState().AutoPlay;
    ASSERT_EQ(play.count(), 3);
    EXPECT_EQ(play.AutoPlayKind, 2);
    EXPECT_EQ(play.AutoPlayList[3], platform::paths::join(dataFolder(), "C02.EOD"));

    // Grid row 2 is C01 (row 0 is the heading); a double-click replaces the list with that one
    // chart.
    window.grdFund->setCurrentCell(2, 0);
    window.grdFund_DblClick();
    ASSERT_EQ(play.count(), 1);
    EXPECT_EQ(play.AutoPlayList[1], platform::paths::join(dataFolder(), "C01.EOD"));
    mainWindowLink() = MainWindowLink{};

    std::string opened;
    // Picture1 passes the current row's code, C02 at row 3, to the ShowCompanyDetails hook. The
    // view and the current row stay as they were.
    window.ShowCompanyDetails = [&opened](const std::string& code) { opened = code; };
    window.grdFund->setCurrentCell(3, 0);
    window.Picture1_MouseDown();
    EXPECT_EQ(opened, "C02");
    EXPECT_EQ(window.RowsShown, 3);
    EXPECT_EQ(window.grdFund->currentRow(), 3);
}

// ---- The ratio update ---------------------------------------------------------

class RatioUpdateTest : public SummaryTest {
protected:
    // Reads one field of a company as a double; a missing row fails the check and returns −999 so
    // the comparison after it fails too.
    double stored(const std::string& symbol, const char* field)
    {
        auto database = open(common("Fundamental.MDB"));
        auto rows = database.openRecordset("SELECT * FROM tblFundamental WHERE Symbol = ?", {symbol});
        EXPECT_TRUE(rows && !rows->eof());
        return rows && !rows->eof() ? rows->field(field).toDouble() : -999;
    }
    Value storedValue(const std::string& symbol, const char* field)
    {
        auto database = open(common("Fundamental.MDB"));
        auto rows = database.openRecordset("SELECT * FROM tblFundamental WHERE Symbol = ?", {symbol});
        return rows && !rows->eof() ? rows->field(field) : Value("<none>");
    }
};

// AAA's growth is (2.5 − 2.0) / 2.0 × 100 = 25, its PE 2.5 / 0.25 = 10, and its PEG is copied from
// the 2025 history. BBB's market cap is 200,000,000 × 5.0 / 1,000,000 = 1000. CCC's dividends of
// 20 and 30 cents in 2025 give a total of 0.5 and a yield of 0.5 / 10 = 0.05.
TEST_F(RatioUpdateTest, ComputesPriceGrowthCapitalisationDividendAndYield)
{
    const int32_t from = day(2026, 2, 2);
    const int32_t to = day(2026, 3, 13);
    addCompany({{"Symbol", "AAA"}, {"SharesOnIssue", 1000.0}, {"URL", "HTTP://WWW.Aaa.com.au"}});
    addHistoryYear("AAA", 2025, {{"P30June", 2.0}, {"EPS", 0.25}, {"EarnGrowth", 0.1}, {"PEG", 1.5}, {"DtE", 0.4}});
    writePriceFile("AAA.EOD", from, to, 2.5f);
    addCompany({{"Symbol", "BBB"}, {"SharesOnIssue", 200000000.0}, {"URL", "www.bbb.com"}, {"DivTotal", 0.7}});
    writePriceFile("BBB.EOD", from, to, 5.0f);
    addCompany({{"Symbol", "CCC"}, {"SharesOnIssue", 100.0}, {"EPS", 0.4}});
    writePriceFile("CCC.EOD", from, to, 10.0f);
    addDividend("CCC", 20, day(2025, 2, 20), day(2025, 3, 10), "Interim");
    addDividend("CCC", 30, day(2025, 8, 20), day(2025, 9, 10), "Final");
    addCycleMonth("CCC", 3);
    addCycleMonth("CCC", 9);
    addCompany({{"Symbol", "DDD"}, {"SharesOnIssue", 100.0}});
    writePriceFile("DDD.EOD", from, to, 10.0f);
    addDividend("DDD", 20, day(2023, 3, 1), day(2023, 3, 10), "Interim");
    addCycleMonth("DDD", 3);

    frmFundamental1 window;
    window.UpdateRatios();
    EXPECT_FALSE(window.UpdatingInProgress);

    EXPECT_DOUBLE_EQ(stored("AAA", "LastPrice"), 2.5);
    EXPECT_NEAR(stored("AAA", "PriceGrowth"), 25.0, 1e-9);
    EXPECT_NEAR(stored("AAA", "PERatio"), 10.0, 1e-9);
    EXPECT_DOUBLE_EQ(stored("AAA", "PEG"), 1.5);
    // The scheme is dropped and the rest lower-cased; BBB's URL had no scheme and stays as stored.
    EXPECT_EQ(storedValue("AAA", "URL").toText(), "www.aaa.com.au");
    EXPECT_NEAR(stored("BBB", "MarketCap"), 1000.0, 1e-9);
    EXPECT_EQ(storedValue("BBB", "URL").toText(), "www.bbb.com");
    // No dividends: the total stays, the yield is 0.
    EXPECT_NEAR(stored("BBB", "DivTotal"), 0.7, 1e-6);
    EXPECT_DOUBLE_EQ(stored("BBB", "Yield"), 0.0);
    // Without history the company's EPS and PE become 0.
    EXPECT_DOUBLE_EQ(stored("CCC", "EPS"), 0.0);
    EXPECT_DOUBLE_EQ(stored("CCC", "PERatio"), 0.0);
    EXPECT_NEAR(stored("CCC", "DivTotal"), 0.5, 1e-6);
    EXPECT_NEAR(stored("CCC", "Yield"), 0.05, 1e-7);
    // A last dividend year before 2025: total written, no yield.
    EXPECT_NEAR(stored("DDD", "DivTotal"), 0.2, 1e-6);
    EXPECT_DOUBLE_EQ(stored("DDD", "Yield"), 0.0);
    // The grid shows the new figures.
    EXPECT_EQ(cell(window.grdFund, 3, 0), "CCC");
    EXPECT_EQ(cell(window.grdFund, 3, 10), "5.00");
}

// The close is a single (38.9f is 38.900001525878906): the stored price and
// the money worked out from it start from the price it shows.
TEST_F(RatioUpdateTest, TheButtonWorksFromThePriceAsShown)
{
    addCompany({{"Symbol", "BHP"}, {"SharesOnIssue", 1600000000.0}});
    addHistoryYear("BHP", 2025, {{"P30June", 31.12}, {"EPS", 1.643}});
    writePriceFile("BHP.EOD", day(2026, 2, 2), day(2026, 3, 13), 38.9f);
    addDividend("BHP", 60, day(2025, 8, 20), day(2025, 9, 10));
    frmFundamental1 window;
    window.show();
    // A click at (10, 10) on the button bar runs the update, as the stored figures below show.
    QTest::mouseClick(window.picButtonBar, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(stored("BHP", "LastPrice"), 38.9);
    // 1,600,000,000 × 38.9 / 1,000,000 comes to exactly 62240. The PE is 38.9 / 1.643 = 23.676...,
    // shown in column 7 as 23.68.
    EXPECT_EQ(stored("BHP", "MarketCap"), 62240.0);
    EXPECT_EQ(stored("BHP", "PERatio"), 38.9 / 1.643);
    EXPECT_EQ(stored("BHP", "PriceGrowth"), (38.9 - 31.12) / 31.12 * 100);
    EXPECT_EQ(cell(window.grdFund, 1, 4), "62240.0");
    EXPECT_EQ(cell(window.grdFund, 1, 7), "23.68");

    // The company's details show the ratio as the summary does.
    std::string details;
    // The handler runs when frmFundamental4 opens modally; it reads the ratio label and closes the
    // window so the click returns.
    tqtest::userinput::whenModal<frmFundamental4>([&details](frmFundamental4& company) {
        details = company.labPERatio->text().toStdString();
        company.close();
    });
    tqtest::userinput::click(window.Picture1);
    EXPECT_EQ(details, "23.68 ");
}

// A June price of 0 leaves price growth at 0 rather than dividing by it, and a negative EPS gives
// a PE of 0. Market cap, dividend total and URL stay unset.
TEST(RatioValues, FollowTheirRules)
{
    RatioUpdate::CompanyFigures figures;
    figures.LastPrice = 1.0;
    figures.HasHistory = true;
    figures.P30June = 0;
    figures.EPS = -0.05;
    const auto values = RatioUpdate::ComputeRatios(figures, std::nullopt, "", DateFunctions::MakeDate(2026, 1, 5));
    EXPECT_DOUBLE_EQ(values.PriceGrowth, 0.0);
    EXPECT_DOUBLE_EQ(values.PERatio, 0.0);
    EXPECT_FALSE(values.MarketCap);
    EXPECT_FALSE(values.DivTotal);
    EXPECT_FALSE(values.URL);
    // A company without a price file but with a June price has fallen 100 %.
    figures.LastPrice = 0;
    figures.P30June = 2.0;
    EXPECT_DOUBLE_EQ(RatioUpdate::ComputeRatios(figures, 10.0, "", 46000).PriceGrowth, -100.0);
    // StripScheme lower-cases what follows the scheme and returns no value for text that has none.
    EXPECT_EQ(RatioUpdate::StripScheme("https://Example.COM/x"), "example.com/x");
    EXPECT_EQ(RatioUpdate::StripScheme("Example.COM"), std::nullopt);
}

// None of the 300 companies has a price file, so each one updated gets a last price of 0. The
// callback receives the count so far and keeps the run going while it is under 10. Exactly C00 to
// C09 change, the other 290 keep 9.99, and the result reports Stopped with 10 updated.
TEST_F(RatioUpdateTest, AStopKeepsTheRestUnchanged)
{
    addCompanies(300);
    addDividend("ZZZ", 10, day(2025, 1, 1), day(2025, 1, 10));
    DataBaseDef::OpenFundamentalDatabase(0);
    auto& shared = DataBaseDef::sharedDatabases();
    const auto result = RatioUpdate::UpdateRecords(shared.FundamentalDatabase, shared.FundamentalRecords,
                                                   [](int32_t updated) { return updated < 10; });
    EXPECT_EQ(result.End, RatioUpdate::RunEnd::Stopped);
    EXPECT_EQ(result.Updated, 10);
    auto database = open(common("Fundamental.MDB"));
    EXPECT_EQ(rowCount(database, "SELECT * FROM tblFundamental WHERE LastPrice = 0"), 10);
    EXPECT_EQ(rowCount(database, "SELECT * FROM tblFundamental WHERE LastPrice = 0 AND Symbol <= 'C09'"), 10);
    EXPECT_EQ(rowCount(database, "SELECT * FROM tblFundamental WHERE LastPrice = 9.99"), 290);
}

TEST_F(RatioUpdateTest, TheStopButtonAsksAndYesEndsTheRun)
{
    addCompanies(5);
    addDividend("ZZZ", 10, day(2025, 1, 1), day(2025, 1, 10));
    frmFundamental1 window;
    // The event pump lets the zero-delay timer fire inside UpdateRatios, so the stop button is
    // pressed mid-run; the pump is cleared afterwards so later tests pump nothing.
    platform::setEventPump([] { QCoreApplication::processEvents(); });
    QTimer::singleShot(0, &window, [&window] { window.btnStop_Click(); });
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDYES);
    window.UpdateRatios();
    platform::setEventPump(nullptr);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "Do you wish to stop this update? You can press the 'Update Ratios' button at "
                                      "any time to complete the update process.");
    EXPECT_EQ(box.messages()[0].title, "Stop Process");
    auto database = open(common("Fundamental.MDB"));
    // One company was written before the Yes ended the run; the view is back at the top and the
    // grid enabled again.
    EXPECT_EQ(rowCount(database, "SELECT * FROM tblFundamental WHERE LastPrice = 0"), 1);
    EXPECT_EQ(window.VScroll1->value(), 0);
    EXPECT_TRUE(window.grdFund->isEnabled());
}

// With the last automatic update at 0 the window opens with an update pending, and activating it
// runs the update over both companies.
TEST_F(RatioUpdateTest, RunsByItselfOnTheFirstOpeningOfTheDay)
{
    addCompanies(2);
    addDividend("ZZZ", 10, day(2025, 1, 1), day(2025, 1, 10));
    frmFundamental1::LastAutoRatioUpdate() = 0;
    {
        frmFundamental1 window;
        EXPECT_TRUE(window.RatioUpdatePending);
        window.Form_Activate();
        EXPECT_FALSE(window.RatioUpdatePending);
    }
    auto database = open(common("Fundamental.MDB"));
    EXPECT_EQ(rowCount(database, "SELECT * FROM tblFundamental WHERE LastPrice = 0"), 2);
    // A second window on the same day has nothing pending.
    frmFundamental1 again;
    EXPECT_FALSE(again.RatioUpdatePending);
}

} // namespace
