// The fundamental history window and what it does to the databases.
#include "FundamentalsFixture.h"

#include <PastedText.h>

#include <fundamentals/HistoryMaintenance.h>
#include <fundamentals/frmFundamentalHistoryUpdate.h>

#include <common/DataFiles.h>

#include <platform/testing/shots.h>
#include <platform/testing/userinput.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <map>
#include <tuple>

using platform::db::Value;
namespace HM = HistoryMaintenance;

namespace {

// Fixture for the history window: today is 16 March 2026, and the sectors and an industry group
// table with 0 "Unknown" and −1 "None" are loaded. The shared unsaved-changes mark starts cleared
// because several tests check it.
class HistoryTest : public FundamentalsTest {
protected:
    HistoryTest()
    {
        auto& state = programState();
        state.TodaySerial = day(2026, 3, 16);
        state.SectorTable.Entries = {{0, "Unknown"}, {15, "Materials"}, {40, "Financials"}};
        state.SectorTable.Count = 3;
        state.IndustryGroupTable.Entries = {{0, "Unknown"}, {-1, "None"}, {1510, "Materials"}, {4010, "Banks"}};
        state.IndustryGroupTable.Count = 4;
        state.UnsavedChangesFlag = false;
    }

    // ANZ and BHP; BHP with nine years of history, 2000 to 2008.
    void makeMarket()
    {
        // BHP's rows store money in thousands (Rounding 1000) except 2008, which is stored in
        // dollars (Rounding 1); its sector 65 with industry 10 maps to group 4010.
        makeDatabases();
        addCompany({{"Symbol", "ANZ"}, {"Market", "ASX"}, {"CompanyName", "ANZ Bank"}, {"Country", "Australia"}});
        addCompany({{"Symbol", "BHP"},
                    {"Market", "ASX"},
                    {"CompanyName", "BHP Billiton"},
                    {"Country", "Australia"},
                    {"MemberIndex", "1,3,8"},
                    {"GICSSector", 65},
                    {"GICSIndustry", 10},
                    {"SharesOnIssue", 1000.0}});
        for (int year = 2000; year <= 2008; ++year)
            addHistoryYear("BHP", year,
                           {{"CurAsset", 2500000.0},
                            {"Rounding", year == 2008 ? 1 : 1000},
                            {"PriceGrowth", 0.1234},
                            {"EPS", 0.5},
                            {"PVB", 12.5}});
        // The dividend and the cycle months go to the dividend database; months 3 and 9 show as
        // "Mar, Sep".
        addDividend("BHP", 20, day(2008, 3, 1), day(2008, 3, 20));
        addCycleMonth("BHP", 3);
        addCycleMonth("BHP", 9);
    }

    // BHP of 2018 to 2023, each year with a 30 June price of 45.10,
    // earnings of 1.2621 a share and their ratio 35.733.
    void makeRatioHistory()
    {
        makeDatabases();
        addCompany({{"Symbol", "BHP"}, {"Market", "ASX"}, {"CompanyName", "BHP Group"}, {"Country", "Australia"},
                    {"SharesOnIssue", 2500000000.0}});
        for (int year = 2018; year <= 2023; ++year)
            addHistoryYear("BHP", year,
                           {{"P30June", 45.10}, {"EPS", 1.2621}, {"PERatio", 35.733}, {"Rounding", 1000000}});
    }
    // A figure of BHP's year as stored, -1 when the year has no row.
    double storedYear(const char* field, int year)
    {
        // Reads one field of BHP's year from tblHistoryNew as a double; −1 means no such row.
        auto database = open(common("Fundamental.MDB"));
        auto row = database.openRecordset(std::string("SELECT ") + field +
                                              " FROM tblHistoryNew WHERE Symbol = 'BHP' AND Year = ?",
                                          {year});
        return row && !row->eof() ? row->field(field).toDouble() : -1.0;
    }
    // A press on a cell of the grid, as the user picks a year (its heading)
    // or an item (its caption).
    static void pick(frmFundamentalHistoryUpdate& window, int row, int column)
    {
        // Clicks the centre of the cell's rectangle in the viewport, so the window's own press
        // handling runs as it does for a user.
        QTableWidget* grid = window.grdFundInfo;
        tqtest::userinput::click(grid->viewport(), grid->visualRect(grid->model()->index(row, column)).center());
    }

    std::string cell(const frmFundamentalHistoryUpdate& window, int row, int column)
    {
        return window.Grid.cell(row, column);
    }
    // Counts the rows of a query against the named database file in the common folder.
    int64_t count(const std::string& name, const std::string& sql, const platform::db::Params& params = {})
    {
        auto database = open(common(name));
        return rowCount(database, sql, params);
    }
};

// The lower-case code finds BHP, and of its nine years the grid shows 2003 to 2008 in columns 1 to
// 6. Money rows are in millions: 2,500,000 thousands shows 2500.00, while 2008's 2,500,000 dollars
// shows 2.50.
TEST_F(HistoryTest, ShowsTheCallersCompanyWithItsNewestSixYears)
{
    makeMarket();
    frmFundamentalHistoryUpdate window("bhp");
    EXPECT_EQ(window.windowTitle().toStdString(), "Company Fundamental Information");
    EXPECT_EQ(window.cmbAvailableCodes->currentText().toStdString(), "BHP (BHP Billiton)");
    EXPECT_EQ(window.CurrentSymbol, "BHP");
    EXPECT_EQ(window.LatestYear, 2008);
    EXPECT_EQ(cell(window, 0, 1), "2003");
    EXPECT_EQ(cell(window, 0, 6), "2008");
    EXPECT_EQ(cell(window, 10, 1), "2500.00");
    EXPECT_EQ(cell(window, 10, 6), "2.50");
    // Price growth 0.1234 shows as the percentage 12.34; the PE row, never stored, shows "NA".
    EXPECT_EQ(cell(window, 2, 1), "12.34");
    EXPECT_EQ(cell(window, 6, 1), "0.50");
    EXPECT_EQ(cell(window, 4, 1), "12.50");
    EXPECT_EQ(cell(window, 5, 1), "NA");
    EXPECT_EQ(cell(window, 24, 0), "Period Ending");
    // Each shown column keeps the ID of its database row.
    EXPECT_NE(window.HistoryIDs[1], 0);
    // The member list "1,3,8" checks boxes 1, 3 and 8 and leaves the others clear.
    EXPECT_TRUE(window.chkMemberInx[1]->isChecked());
    EXPECT_FALSE(window.chkMemberInx[2]->isChecked());
    EXPECT_TRUE(window.chkMemberInx[3]->isChecked());
    EXPECT_TRUE(window.chkMemberInx[8]->isChecked());
    EXPECT_EQ(window.cmbGICSIndustry->currentData().toInt(), 4010);
    EXPECT_EQ(window.txtDivCycle->text().toStdString(), "Mar, Sep");
    EXPECT_EQ(window.txtYTDDateRange->text().toStdString(), "01-Jan-2026 to 31-Dec-2026");
    savePicture(window, "fundamental-history.png");

    // An unknown code opens the first company, ANZ, which has no history rows, so its figures read
    // "NA".
    frmFundamentalHistoryUpdate first("XYZ");
    EXPECT_EQ(first.CurrentSymbol, "ANZ");
    EXPECT_EQ(first.Grid.cell(0, 1), "2000");
    EXPECT_EQ(first.Grid.cell(1, 1), "NA");
}

// The divisor turns a stored amount into millions. Rounding × divisor is 1,000,000 for 1, 1000,
// 10000, 100000 and 1,000,000, and a null or 0 rounding counts as millions already.
TEST(MoneyDivisors, FollowTheRounding)
{
    const std::vector<std::pair<Value, double>> cases = {{Value(), 1},        {Value(0), 1},      {Value(1000), 1000},
                                                         {Value(10000), 100}, {Value(100000), 10}, {Value(1000000), 1},
                                                         {Value(1), 1000000}};
    for (const auto& [rounding, divisor] : cases)
        EXPECT_EQ(HM::MoneyDivisor(rounding), divisor) << rounding.toText();
}

// The older table holds EPS and dividends in cents and money in thousands. The window converts
// them and works out the ratio, growth, yield and liquidity rows from them and from the price
// file.
TEST_F(HistoryTest, AnOlderDatabaseShowsTheOldLayoutWithComputedRows)
{
    makeDatabases(false);
    addCompany({{"Symbol", "OLD"}, {"CompanyName", "Old Co"}, {"SharesOnIssue", 2000000.0}});
    // Start year 2020: item k of year column c at position 4 + 6k + c - 1.
    std::string names = "Symbol, StartYr, Rounding_05";
    std::string marks = "?, ?, ?";
    platform::db::Params values{"OLD", 2020, 1000};
    const auto& table = FundamentalTables::OlderHistoryTable();
    for (int item = 0; item < 15; ++item)
        for (int column = 1; column <= 6; ++column) {
            names += ", " + table.columns[static_cast<std::size_t>(4 + item * 6 + column - 1)].name;
            marks += ", ?";
            double value = 0;
            if (item == 1)
                value = 20.0 * column; // EPS in cents
            if (item == 4)
                value = 1000000;       // liquidity, thousands
            if (item == 7)
                value = 50;            // total dividend, cents
            if (item == 9)
                value = 2500000;       // total assets, thousands
            values.push_back(value);
        }
    // A single row of the older table carries all 90 figures for start year 2020.
    execute("Fundamental.MDB", "INSERT INTO tblHistory (" + names + ") VALUES (" + marks + ")", values);
    writePriceFile("OLD.EOD", day(2019, 1, 1), day(2026, 3, 13), 4.0f);
    // Today moves to 12 December 2026, after the price file's last close.
    programState().TodaySerial = day(2026, 12, 12);

    frmFundamentalHistoryUpdate window("OLD");
    ASSERT_TRUE(window.Grid.OldLayout);
    EXPECT_EQ(cell(window, 0, 1), "2020");
    EXPECT_EQ(cell(window, 2, 1), "0.200");
    EXPECT_EQ(cell(window, 18, 1), "4.00");
    EXPECT_EQ(cell(window, 4, 1), "20.00");  // 4.00 / 0.20
    EXPECT_EQ(cell(window, 4, 6), "0.00");
    EXPECT_EQ(cell(window, 3, 1), "-");
    EXPECT_EQ(cell(window, 3, 2), "100.00"); // 0.40 after 0.20
    EXPECT_EQ(cell(window, 8, 1), "1250.00"); // 50 / 4.00 x 100
    EXPECT_EQ(cell(window, 12, 1), "2500.0");
    EXPECT_EQ(cell(window, 7, 1), "500.000"); // 1000 x 1000 / (2000000 / 1000)
    EXPECT_EQ(cell(window, 19, 2), "0.00");
    savePicture(window, "fundamental-history-old.png");

    // The first year's growths ("-") go back into the grid through either
    // editor as they came.
    window.show();
    QApplication::setActiveWindow(&window);
    tqtest::ScriptedMessageBox box;
    // Each pair picks a cell, then clicks the editor's first box, which applies the edit and
    // empties it. Cell (0, 1) opens the column editor on 2020, and cell (3, 0) opens the row
    // editor on the growth row.
    for (const auto& [row, column, apply] :
         {std::tuple{0, 1, window.txtVEdit[0]}, std::tuple{3, 0, window.txtHEdit[0]}}) {
        pick(window, row, column);
        tqtest::userinput::click(apply);
        EXPECT_TRUE(apply->text().isEmpty()) << row << "," << column << ": applied";
    }
    EXPECT_TRUE(box.messages().empty());
    EXPECT_EQ(cell(window, 3, 1), "-");
    EXPECT_EQ(cell(window, 9, 1), "-");
}

// Picking cell (0, 6) opens the column editor on 2008, with the year in box 0.
TEST_F(HistoryTest, TheColumnEditorPutsAYearIntoTheGridAndTheSaveWritesIt)
{
    makeMarket();
    frmFundamentalHistoryUpdate window("BHP");
    window.grdFundInfo_Pick(0, 6);
    EXPECT_EQ(window.txtVEdit[0]->text().toStdString(), "2008");
    EXPECT_EQ(window.SelectedGridColumn, 6);
    // Boxes 2 and 7 take percentages, stored divided by 100, as 5.00 → 0.05 and −5 → −0.05. Box 10
    // takes millions, which 2008's dollar rounding stores as 12,500,000.
    window.txtVEdit[2]->setText("5.00");
    window.txtVEdit[7]->setText("-5");
    window.txtVEdit[10]->setText("12.5");
    // Leaving the earnings box works out price / earnings.
    window.txtVEdit[1]->setText("12.00");
    window.txtVEdit[6]->setText("1.20");
    window.txtVEdit_LostFocus(6);
    EXPECT_EQ(window.txtVEdit[5]->text().toStdString(), "10.00");

    // Saving with an edit still open refuses.
    {
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDOK);
        window.btnSaveChanges_Click();
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].text, "You must complete the edit fields before 'Saving Changes'");
    }
    // Clicking box 0 applies the column to the grid and sets the unsaved mark; the save then
    // clears it.
    window.txtVEdit_Click(0);
    EXPECT_EQ(window.Grid.cell(2, 6), "5.00");
    EXPECT_TRUE(programState().UnsavedChangesFlag);
    window.btnSaveChanges_Click();
    EXPECT_FALSE(programState().UnsavedChangesFlag);

    auto database = open(common("Fundamental.MDB"));
    auto rows = database.openRecordset("SELECT * FROM tblHistoryNew WHERE Symbol = 'BHP' ORDER BY Year");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->recordCount(), 9) << "the years the grid does not show stay";
    EXPECT_EQ(rows->field("Year").toInt(), 2000);
    rows->moveLast();
    EXPECT_EQ(rows->field("Year").toInt(), 2008);
    EXPECT_DOUBLE_EQ(rows->field("PriceGrowth").toDouble(), 0.05);
    EXPECT_DOUBLE_EQ(rows->field("EarnGrowth").toDouble(), -0.05);
    EXPECT_EQ(rows->field("Rounding").toInt(), 1) << "the row keeps its money unit";
    EXPECT_DOUBLE_EQ(rows->field("CurAsset").toDouble(), 12500000) << "12.5 millions in dollars";
    EXPECT_DOUBLE_EQ(rows->field("NumShare").toDouble(), 1000) << "the newest year takes the typed count";
    EXPECT_EQ(window.Grid.cell(10, 6), "12.50") << "the grid shows what is stored";
    // The company row was saved too, its member boxes as a list; without a
    // price file its price earnings ratio stays as stored.
    EXPECT_EQ(count("Fundamental.MDB", "SELECT * FROM tblFundamental WHERE MemberIndex = '1,3,8' AND PERatio IS NULL"),
              1);
    // The two cycle months are still in the dividend database after the save.
    EXPECT_EQ(count("TQDividend.MDB", "SELECT * FROM tblDividendCycle WHERE Symbol = 'BHP'"), 2);
}

// BHP's history of eight years, as a user met it: the grid shows the newest
// six. A share count typed in, one year's earnings changed in the column
// editor, "Save Changes"; then "Roll In New Year" and a second save.
TEST_F(HistoryTest, ASaveReplacesOnlyTheYearsShownAndKeepsWhatWasNotEdited)
{
    namespace user = tqtest::userinput;
    makeDatabases();
    addCompany({{"Symbol", "BHP"}, {"Market", "ASX"}, {"CompanyName", "BHP Group"}, {"Country", "Australia"},
                {"SharesOnIssue", 2500000000.0}});
    // Earnings rise by a cent a year from 0.30, except 2026's 0.43506. Each year has its own share
    // count of 2,000,000,000 + year, so a mixed-up row would show.
    for (int year = 2019; year <= 2026; ++year)
        addHistoryYear("BHP", year,
                       {{"EPS", year == 2026 ? 0.43506 : 0.3 + (year - 2019) / 100.0},
                        {"P30June", 10.3},
                        {"PERatio", 23.6748},
                        {"PriceGrowth", 0.12345},
                        {"CurAsset", 1234.5678},
                        {"NumShare", 2000000000.0 + year},
                        {"Equity", 5.5},
                        {"EBIT", 7.25},
                        {"PeriodEnding", 311200.0 + (year - 2000)},
                        {"Rounding", 1000000}});
    frmFundamentalHistoryUpdate window("BHP");
    window.show();
    ASSERT_EQ(window.Grid.cell(0, 1), "2021");
    ASSERT_EQ(window.Grid.cell(6, 6), "0.4351") << "shown rounded";

    // The typed share count goes to the newest year, 2026, only.
    user::type(window.txtSOI, "2600000000");
    pick(window, 0, 5); // 2025
    ASSERT_EQ(window.txtVEdit[0]->text().toStdString(), "2025");
    user::type(window.txtVEdit[6], "0.5");
    // Clicking box 0 applies 2025's edit; the grid holds the text as typed, "0.5".
    user::click(window.txtVEdit[0]);
    ASSERT_EQ(window.Grid.cell(6, 5), "0.5");
    tqtest::ScriptedMessageBox box;
    user::click(window.btnSaveChanges);
    EXPECT_TRUE(box.messages().empty());

    struct Year {
        double eps, pe, growth, curAsset, shares, equity, ebit, periodEnding;
    };
    // Reads every BHP year into a map keyed by year so the checks can go year by year.
    auto stored = [this] {
        auto database = open(common("Fundamental.MDB"));
        std::map<int, Year> years;
        auto rows = database.openRecordset("SELECT * FROM tblHistoryNew WHERE Symbol = 'BHP'");
        for (; rows && !rows->eof(); rows->moveNext()) {
            auto f = [&rows](const char* name) { return rows->field(name).toDouble(); };
            years[static_cast<int>(rows->field("Year").toInt())] =
                Year{f("EPS"), f("PERatio"), f("PriceGrowth"), f("CurAsset"), f("NumShare"),
                     f("Equity"), f("EBIT"), f("PeriodEnding")};
        }
        return years;
    };
    auto years = stored();
    ASSERT_EQ(years.size(), 8u) << "2019 and 2020, not in the grid, stay";
    for (int year = 2019; year <= 2026; ++year) {
        const Year& y = years[year];
        if (year != 2025) {
            // Unedited years keep their full stored figures, not the grid's rounded text such as
            // 0.4351.
            EXPECT_EQ(y.eps, year == 2026 ? 0.43506 : 0.3 + (year - 2019) / 100.0) << year << ": as stored";
        }
        EXPECT_EQ(y.growth, 0.12345) << year;
        EXPECT_EQ(y.curAsset, 1234.5678) << year;
        EXPECT_EQ(y.shares, year == 2026 ? 2600000000.0 : 2000000000.0 + year) << year << ": its own count";
        EXPECT_EQ(y.equity, 5.5) << year;
        EXPECT_EQ(y.ebit, 7.25) << year;
        EXPECT_EQ(y.periodEnding, 311200.0 + (year - 2000)) << year;
    }
    EXPECT_EQ(years[2026].pe, 23.6748) << "the P/E of an unedited year as stored";
    EXPECT_EQ(years[2025].eps, 0.5) << "the edited figure";
    EXPECT_EQ(years[2025].pe, 20.6) << "10.30 / 0.5, worked out as the earnings box was left";
    savePicture(window, "fundamental-history-saved.png");

    // Rolling in moves the grid to 2022 to 2027. The second save writes the new year with EPS 0
    // and the share count carried forward, while 2021, now off the grid, stays in the table.
    user::click(window.btnRollInYear);
    ASSERT_EQ(window.Grid.cell(0, 6), "2027");
    user::click(window.btnSaveChanges);
    EXPECT_TRUE(box.messages().empty());
    years = stored();
    ASSERT_EQ(years.size(), 9u) << "the year rolled out of the grid stays";
    EXPECT_EQ(years[2021].eps, 0.3 + 2 / 100.0);
    EXPECT_EQ(years[2027].shares, 2600000000.0) << "the new newest year";
    EXPECT_EQ(years[2027].eps, 0);
    EXPECT_EQ(years[2026].eps, 0.43506);
    EXPECT_EQ(years[2026].shares, 2600000000.0) << "kept from the first save";
    EXPECT_EQ(years[2024].shares, 2000000000.0 + 2024);
}

// The figures a company save used to reset to 0, before and after "Save
// Changes" with nothing touched: AJW's all come again from its price file,
// its history and its fully franked dividends; NPF has a history year but
// no price file and no dividend, so its price figures, its dividend total,
// its yield and its franking stay as stored.
TEST_F(HistoryTest, SaveChangesOfAnUntouchedCompanyKeepsEveryFigureItWorksOut)
{
    namespace user = tqtest::userinput;
    makeDatabases();
    addCompany({{"Symbol", "AJW"}, {"Market", "ASX"}, {"CompanyName", "AJW Holdings"}, {"Country", "Australia"},
                {"SharesOnIssue", 100000000.0}, {"EPS", 0.25}, {"DebitToEquity", 0.3},
                {"LastPrice", 2.5}, {"MarketCap", 250.0}, {"PERatio", 10.0}, {"PriceGrowth", 25.0},
                {"EPSGrowth", 0.1}, {"PEG", 1.5}, {"DivTotal", 0.25}, {"Yield", 0.1},
                {"CurrentFrankingRate", 100.0}});
    addCompany({{"Symbol", "NPF"}, {"Market", "ASX"}, {"CompanyName", "No Price File"}, {"Country", "Australia"},
                {"SharesOnIssue", 50000000.0}, {"EPS", 0.25}, {"DebitToEquity", 0.4},
                {"LastPrice", 3.1}, {"MarketCap", 155.0}, {"PERatio", 12.4}, {"PriceGrowth", 5.0},
                {"EPSGrowth", 0.2}, {"PEG", 0.8}, {"DivTotal", 0.124}, {"Yield", 0.04},
                {"CurrentFrankingRate", 50.0}});
    for (int year = 2020; year <= 2025; ++year) {
        addHistoryYear("AJW", year, {{"P30June", 2.0}, {"EPS", 0.25}, {"EarnGrowth", 0.1}, {"PEG", 1.5},
                                     {"Rounding", 1000000}});
        addHistoryYear("NPF", year, {{"P30June", 2.9}, {"EPS", 0.25}, {"EarnGrowth", 0.2}, {"PEG", 0.8},
                                     {"Rounding", 1000000}});
    }
    // AJW's stored figures follow from these inputs. Its market cap is 100,000,000 × 2.5 /
    // 1,000,000 = 250 and its PE 2.5 / 0.25 = 10. Its growth is (2.5 − 2.0) / 2.0 × 100 = 25, its
    // dividends 10 + 15 cents = 0.25, and its yield 0.25 / 2.5 = 0.1.
    writePriceFile("AJW.EOD", day(2026, 2, 2), day(2026, 3, 13), 2.5f);
    addDividend("AJW", 10, day(2025, 2, 20), day(2025, 3, 10), "Interim");
    addDividend("AJW", 15, day(2025, 8, 20), day(2025, 9, 10), "Final");

    // Each figure is checked to be nonzero before the save, so a reset to 0 cannot pass, and to
    // match within a relative 1e−6 after it.
    static const char* const derived[] = {"LastPrice", "MarketCap", "PERatio", "PriceGrowth", "EPSGrowth",
                                          "PEG", "DivTotal", "Yield", "CurrentFrankingRate"};
    auto figures = [this](const char* code) {
        auto database = open(common("Fundamental.MDB"));
        auto row = database.openRecordset("SELECT * FROM tblFundamental WHERE Symbol = ?", {code});
        std::map<std::string, double> stored;
        for (const char* field : derived)
            stored[field] = row && !row->eof() ? row->field(field).toDouble() : -1.0;
        return stored;
    };
    for (const char* code : {"AJW", "NPF"}) {
        const auto before = figures(code);
        frmFundamentalHistoryUpdate window(code);
        window.show();
        ASSERT_EQ(window.txtSymbol->text().toStdString(), code);
        tqtest::ScriptedMessageBox box;
        user::click(window.btnSaveChanges);
        EXPECT_TRUE(box.messages().empty()) << code;
        const auto after = figures(code);
        for (const char* field : derived) {
            EXPECT_NE(before.at(field), 0) << code << " " << field;
            EXPECT_NEAR(after.at(field), before.at(field), 1e-6 * std::abs(before.at(field)))
                << code << " " << field;
        }
    }
}

// RefreshPERatio compares price and earnings as numbers with those of the picked column, so
// "1.26210" counts as unchanged and the shown ratio stays. Otherwise it gives price / earnings
// with two decimals and a third when present, as 45.10 / 1.5 = 30.067 and 45.10 / −0.5 = −90.20.
// Earnings of 0 or "NA" give 0.00, while a price of 0 or earnings that are no number leave the
// box. With no picked column the ratio is worked out.
TEST(PriceEarningsBox, IsPriceOverEarningsOnlyWhenEitherChanged)
{
    struct Row {
        const char *price, *earnings, *shown, *pickedPrice, *pickedEarnings, *expected;
    } rows[] = {
        {"45.10", "1.2621", "35.733", "45.10", "1.2621", "35.733"}, // passed through: the stored ratio
        {"45.10", "1.26210", "35.733", "45.10", "1.2621", "35.733"}, // the same figure retyped
        {"45.10", "1.5", "35.733", "45.10", "1.2621", "30.067"},
        {"45.10", "-0.5", "35.733", "45.10", "1.2621", "-90.20"},   // a loss
        {"45.10", "0", "35.733", "45.10", "1.2621", "0.00"},
        {"0", "1.5", "35.733", "0", "1.2621", "35.733"},          // no price: the box stays
        {"12.00", "1.20", "NA", "", "", "10.00"},                 // no column picked
        {"45.10", "1.5abc", "35.733", "45.10", "1.2621", "35.733"}, // no number: nothing worked out of 1.5
        {"45.10", " NA ", "35.733", "45.10", "1.2621", "0.00"},      // no figure, read as the save reads it
    };
    for (const Row& row : rows)
        EXPECT_EQ(HM::RefreshPERatio(row.price, row.earnings, row.shown, row.pickedPrice, row.pickedEarnings),
                  row.expected)
            << row.price << " / " << row.earnings;
}

// A record that reaches the save without its window's check is refused in
// the words the window's boxes are: one wording for every figure that is
// no number.
TEST(CompanyFigures, AreRefusedInTheBoxesWords)
{
    // CheckFigures trims the text before quoting it, so " 2,000 " is named as "2,000", under the
    // title "Input Error".
    HM::CompanyRecord record;
    record.SharesOnIssue = " 2,000 ";
    record.EPS = "0.5";
    const auto refused = HM::CheckFigures(record);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->Outcome, HM::SaveOutcome::Invalid);
    EXPECT_EQ(refused->Message, "The Share On Issue \"2,000\" is not a number.");
    EXPECT_EQ(refused->Title, "Input Error");
    record.SharesOnIssue = "";
    EXPECT_FALSE(HM::CheckFigures(record)) << "a blank figure is 0";
    record.NPAT = "1.2.3";
    EXPECT_EQ(HM::CheckFigures(record)->Message, "The N.P.A.T \"1.2.3\" is not a number.");
}

// BHP's 2023 as the user met it: passing through the earnings box of the
// column editor leaves the ratio as stored, through to the save; typing new
// earnings gives price / earnings.
TEST_F(HistoryTest, PassingThroughTheEarningsBoxKeepsTheStoredRatio)
{
    namespace user = tqtest::userinput;
    // The six years 2018 to 2023 all fit the grid, so 2023 is column 6.
    makeRatioHistory();
    frmFundamentalHistoryUpdate window("BHP");
    window.show();
    QApplication::setActiveWindow(&window);
    pick(window, 0, 6);
    ASSERT_EQ(window.txtVEdit[0]->text().toStdString(), "2023");
    ASSERT_EQ(window.txtVEdit[5]->text().toStdString(), "35.733");

    // 45.10 / 1.2621 is 35.734 to three decimals; tabbing out without a change keeps the stored
    // 35.733 instead.
    user::click(window.txtVEdit[6]);
    ASSERT_TRUE(window.txtVEdit[6]->hasFocus());
    QTest::keyClick(window.txtVEdit[6], Qt::Key_Tab);
    ASSERT_FALSE(window.txtVEdit[6]->hasFocus());
    EXPECT_EQ(window.txtVEdit[5]->text().toStdString(), "35.733");
    user::click(window.txtVEdit[0]);
    EXPECT_EQ(window.Grid.cell(5, 6), "35.733");
    tqtest::ScriptedMessageBox box;
    user::click(window.btnSaveChanges);
    EXPECT_TRUE(box.messages().empty());
    EXPECT_EQ(storedYear("PERatio", 2023), 35.733);

    // Picking 2023 again reloads its column before the new earnings are typed.
    pick(window, 0, 6);
    user::type(window.txtVEdit[6], "1.5");
    QTest::keyClick(window.txtVEdit[6], Qt::Key_Tab);
    EXPECT_EQ(window.txtVEdit[5]->text().toStdString(), "30.067") << "45.10 / 1.5";
    savePicture(window, "fundamental-history-ratio.png");
}

// A figure pasted into the column or the row editor as "1,234" or "12abc"
// went into the grid as it stood and was saved as 1 or 12, and leaving the
// earnings box worked a ratio out of the 12. Now the editor names the box
// and puts nothing into the grid; the grid's own "NA", a blank box and a
// number go through as they did.
TEST_F(HistoryTest, TheEditorsPutNoFigureThatIsNoNumberIntoTheGrid)
{
    namespace user = tqtest::userinput;
    makeRatioHistory();
    frmFundamentalHistoryUpdate window("BHP");
    window.show();
    QApplication::setActiveWindow(&window);
    // The earnings per share of 2023 through the column editor (a click on
    // its year), of 2020 through the row editor (a click on the caption).
    const struct {
        int pickRow, pickColumn;
        QLineEdit* box;
        QLineEdit* apply;
        int column;
        int year;
        const char* caption;
    } editors[] = {
        {0, 6, window.txtVEdit[6], window.txtVEdit[0], 6, 2023, "Earnings Per Share ($) of 2023"},
        {6, 0, window.txtHEdit[3], window.txtHEdit[0], 3, 2020, "Earnings Per Share ($) of 2020"},
    };
    // Each text states whether it is accepted and the EPS stored after it; a blank box and "NA"
    // store 0.
    const struct {
        const char* text;
        bool taken;
        double stored;
    } texts[] = {
        {"1,234", false, 1.2621}, {"12abc", false, 1.2621}, {"12.50", true, 12.5}, {" ", true, 0}, {"NA", true, 0},
    };
    // Row 6 is the earnings row. The column editor's box 6 edits it for 2023 (column 6), and the
    // row editor's box 3 edits it for 2020 (column 3).
    for (const auto& editor : editors)
        for (const auto& row : texts) {
            // Every failure names the editor's caption and the pasted text.
            SCOPED_TRACE(std::string(editor.caption) + " \"" + row.text + "\"");
            pick(window, editor.pickRow, editor.pickColumn);
            const std::string shown = cell(window, 6, editor.column);
            const std::string ratio = window.txtVEdit[5]->text().toStdString();
            commontest::paste(editor.box, row.text);
            tqtest::ScriptedMessageBox messages;
            // A refusal shows one message, answered OK.
            if (!row.taken)
                messages.answer(platform::IDOK);
            user::click(editor.apply);
            // A refused text leaves the grid, the ratio box, the stored EPS and the unsaved mark
            // as they were, and the edit stays open. The mark is clear from the fixture or from
            // the last accepted case's save.
            if (!row.taken) {
                commontest::expectRefused(messages, editor.box, editor.caption, row.text);
                if (editor.box == window.txtVEdit[6] && row.text == std::string("1,234"))
                    tqtest::keepShot(window, "history-editor-refused.png");
                EXPECT_EQ(cell(window, 6, editor.column), shown);
                EXPECT_FALSE(editor.apply->text().isEmpty()) << "the edit stays open";
                EXPECT_FALSE(programState().UnsavedChangesFlag);
                EXPECT_EQ(window.txtVEdit[5]->text().toStdString(), ratio) << "no ratio worked out";
                EXPECT_EQ(storedYear("EPS", editor.year), row.stored);
                continue;
            }
            EXPECT_TRUE(messages.messages().empty());
            // An accepted text goes into the grid exactly as pasted, and the save stores it.
            EXPECT_EQ(cell(window, 6, editor.column), row.text);
            EXPECT_TRUE(programState().UnsavedChangesFlag);
            user::click(window.btnSaveChanges);
            EXPECT_TRUE(messages.messages().empty());
            EXPECT_EQ(storedYear("EPS", editor.year), row.stored);
        }
}

// An edit put into the grid, then a save refused because another edit is
// still open: the first edit is still unsaved, and closing the window asks
// before it is lost. A save that writes clears the mark.
TEST_F(HistoryTest, ARefusedSaveLeavesItsEditsToBeAskedAboutAtClosing)
{
    namespace user = tqtest::userinput;
    makeRatioHistory();
    frmFundamentalHistoryUpdate window("BHP");
    window.show();
    QApplication::setActiveWindow(&window);
    pick(window, 0, 6); // 2023
    commontest::paste(window.txtVEdit[6], "1.30");
    user::click(window.txtVEdit[0]);
    ASSERT_EQ(cell(window, 6, 6), "1.30");
    // Picking 2022 opens its column, and the edit is left open.
    pick(window, 0, 5); // 2022, its edit left open

    tqtest::ScriptedMessageBox messages;
    messages.answer(platform::IDOK);
    user::click(window.btnSaveChanges);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text, "You must complete the edit fields before 'Saving Changes'");
    EXPECT_EQ(messages.messages()[0].title, "Edit Data");
    EXPECT_TRUE(programState().UnsavedChangesFlag) << "nothing was saved";

    // Closing asks whether to save. Yes tries the save, which the open edit refuses again, and
    // that refusal is answered OK.
    messages.answer(platform::IDYES);
    messages.answer(platform::IDOK);
    window.close();
    ASSERT_EQ(messages.messages().size(), 3u) << "the question, then the refusal again";
    EXPECT_EQ(messages.messages()[1].text, "Save changes before returning to the main screen.");
    EXPECT_EQ(messages.messages()[1].title, "Save Changes");
    EXPECT_EQ(storedYear("EPS", 2023), 1.2621) << "the edit still open refuses the save";

    // A fresh window with no open edit saves the same change.
    frmFundamentalHistoryUpdate again("BHP");
    again.show();
    QApplication::setActiveWindow(&again);
    pick(again, 0, 6);
    commontest::paste(again.txtVEdit[6], "1.30");
    user::click(again.txtVEdit[0]);
    user::click(again.btnSaveChanges);
    EXPECT_FALSE(programState().UnsavedChangesFlag);
    EXPECT_EQ(storedYear("EPS", 2023), 1.3);
}

TEST_F(HistoryTest, RollingInMovesTheYearsAndASecondRollInIsRefused)
{
    makeMarket();
    frmFundamentalHistoryUpdate window("BHP");
    // Column 2 (2004) before the roll becomes column 1 after it.
    const std::string year2004 = window.Grid.cell(10, 2);
    window.btnRollInYear_Click();
    EXPECT_EQ(window.Grid.cell(0, 1), "2004");
    EXPECT_EQ(window.Grid.cell(0, 6), "2009");
    EXPECT_EQ(window.Grid.cell(10, 1), year2004);
    // The new year's money rows start at 0.
    EXPECT_EQ(window.Grid.cell(10, 6), "0");
    EXPECT_EQ(window.txtYTDDateRange->text().toStdString(), "01-Jan-2009 to 31-Dec-2009");
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    // The roll set the unsaved mark, so a second roll before a save is refused and the grid stays.
    window.btnRollInYear_Click();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "Save Changes current before adding a new year");
    EXPECT_EQ(box.messages()[0].title, "Save Changes");
    EXPECT_EQ(window.Grid.cell(0, 6), "2009");
    // The mark is cleared here because no save follows.
    programState().UnsavedChangesFlag = false;
}

TEST_F(HistoryTest, RenameMovesEveryTableAndDeleteRemovesThem)
{
    makeMarket();
    // The shared databases are opened directly; rename and delete run without a window.
    DataBaseDef::OpenFundamentalDatabase(0);
    DataBaseDef::OpenDividendDatabase();
    auto& shared = DataBaseDef::sharedDatabases();
    // Rename moves the company row, its nine history years, its dividend and its two cycle months
    // from BHP to BHQ.
    ASSERT_TRUE(HM::RenameCompany(shared.FundamentalDatabase, shared.DividendDatabase, "BHP", "BHQ"));
    EXPECT_EQ(count("Fundamental.MDB", "SELECT * FROM tblFundamental WHERE Symbol = 'BHQ'"), 1);
    EXPECT_EQ(count("Fundamental.MDB", "SELECT * FROM tblHistoryNew WHERE Symbol = 'BHQ'"), 9);
    EXPECT_EQ(count("TQDividend.MDB", "SELECT * FROM tblDividends WHERE Symbol = 'BHQ'"), 1);
    EXPECT_EQ(count("TQDividend.MDB", "SELECT * FROM tblDividendCycle WHERE Symbol = 'BHQ'"), 2);
    EXPECT_EQ(count("Fundamental.MDB", "SELECT * FROM tblHistoryNew WHERE Symbol = 'BHP'"), 0);

    auto id = shared.FundamentalDatabase.openRecordset("SELECT ID FROM tblFundamental WHERE Symbol = 'BHQ'");
    ASSERT_TRUE(id && !id->eof());
    // Delete takes both the row's ID and the code; only ANZ's company row remains, and both
    // dividend tables end empty.
    ASSERT_TRUE(HM::DeleteCompany(shared.FundamentalDatabase, shared.DividendDatabase, id->field("ID").toInt(), "BHQ"));
    EXPECT_EQ(count("Fundamental.MDB", "SELECT * FROM tblFundamental"), 1);
    EXPECT_EQ(count("Fundamental.MDB", "SELECT * FROM tblHistoryNew"), 0);
    EXPECT_EQ(count("TQDividend.MDB", "SELECT * FROM tblDividends"), 0);
    EXPECT_EQ(count("TQDividend.MDB", "SELECT * FROM tblDividendCycle"), 0);
}

TEST_F(HistoryTest, TheWindowsRenameAsksForALongEnoughCode)
{
    makeMarket();
    frmFundamentalHistoryUpdate window("BHP");
    tqtest::ScriptedMessageBox box;
    // The input box answers "bh"; a two-letter code is refused with one message, answered OK.
    box.answerInput(std::string("bh")).answer(platform::IDOK);
    window.btnRename_Click();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "All ASX symbols must be at least 3 characters.");
    EXPECT_EQ(box.messages()[0].title, "Symbol Error");
}

TEST_F(HistoryTest, TheCalculationDerivesGrowthAndPegFromTheYears)
{
    makeDatabases();
    addCompany({{"Symbol", "EPS"}, {"CompanyName", "Earnings"}, {"Market", "ASX"}, {"Country", "Australia"}});
    // EPS of 0.10, 0.12, 0.12, 0.15 and 0.12 gives growths of 0, 0.2, 0, 0.25 and −0.2. DtE is 40
    // / 100 = 0.4, liquidity 10 − 4 = 6, and NTA 1.25 × 4,000,000 / 1,000,000 = 5.
    const double eps[] = {0.10, 0.12, 0.12, 0.15, 0.12};
    for (int i = 0; i < 5; ++i)
        addHistoryYear("EPS", 2004 + i,
                       {{"EPS", eps[i]}, {"BookValue", 2.0}, {"Assets", 100.0}, {"Liab", 40.0}, {"CurAsset", 10.0},
                        {"CurLiab", 4.0}, {"NTAPerS", 1.25}, {"NumShare", 4000000.0}, {"Rounding", 1000000}});
    // 30 June 2007 is a Saturday: the Friday's close counts.
    writePriceFile("EPS.EOD", day(2003, 1, 1), day(2009, 12, 31), 1.0f, 0.01f);
    frmFundamentalHistoryUpdate window("EPS");
    window.btnCalculate_Click();

    auto database = open(common("Fundamental.MDB"));
    auto rows = database.openRecordset("SELECT * FROM tblHistoryNew ORDER BY Year");
    ASSERT_TRUE(rows);
    const double growth[] = {0, 0.2, 0, 0.25, -0.2};
    std::vector<double> pe;
    for (int i = 0; !rows->eof(); rows->moveNext(), ++i) {
        EXPECT_NEAR(rows->field("EarnGrowth").toDouble(), growth[i], 1e-6) << i;
        EXPECT_NEAR(rows->field("DtE").toDouble(), 0.4, 1e-12);
        EXPECT_NEAR(rows->field("Liquidity").toDouble(), 6, 1e-12);
        EXPECT_NEAR(rows->field("NTA").toDouble(), 5, 1e-12);
        pe.push_back(rows->field("PERatio").toDouble());
        EXPECT_NEAR(pe.back(), rows->field("P30June").toDouble() / eps[i], 1e-9);
    }
    rows->moveFirst();
    // Each year's PEG is 0.01 × its PE over the next year's growth; it is 0 where that growth is 0
    // and for the last year.
    const double peg[] = {0.01 * pe[0] / 0.2, 0, 0.01 * pe[2] / 0.25, 0.01 * pe[3] / -0.2, 0};
    for (int i = 0; !rows->eof(); rows->moveNext(), ++i)
        EXPECT_NEAR(rows->field("PEG").toDouble(), peg[i], 1e-5) << i;

    // The Friday before Saturday 30 June 2007.
    int32_t friday = day(2007, 6, 29);
    // The expected June price is the Friday's close rounded to cents.
    const float close = DataFileRoutines::ReadCloseOnDate(platform::paths::join(dataFolder(), "EPS.EOD"), friday, false);
    auto y2007 = database.openRecordset("SELECT P30June FROM tblHistoryNew WHERE Year = 2007");
    EXPECT_NEAR(y2007->field("P30June").toDouble(), std::round(close * 100) / 100, 1e-6);
    // Grid row 7 shows earnings growth as a percentage; column 3 is 2005, whose growth of 0.2
    // shows as 20.00.
    EXPECT_EQ(window.Grid.cell(7, 3), "20.00");
}

TEST_F(HistoryTest, MakingFieldsMillionsTwiceChangesNothingMore)
{
    makeDatabases();
    // The three money units convert to millions with rounding 1,000,000: 250,000 thousands becomes
    // 250, 2,500,000 dollars becomes 2.5 and 7 millions stays 7. The second call finds every row
    // in millions and changes nothing, and a null stays null.
    addHistoryYear("AAA", 2008, {{"Rounding", 1000}, {"Assets", 250000.0}, {"Liab", Value()}});
    addHistoryYear("AAA", 2007, {{"Rounding", 1}, {"Assets", 2500000.0}});
    addHistoryYear("AAA", 2006, {{"Rounding", 1000000}, {"Assets", 7.0}});
    DataBaseDef::OpenFundamentalDatabase(0);
    auto& database = DataBaseDef::sharedDatabases().FundamentalDatabase;
    ASSERT_TRUE(HM::MakeFieldsMillions(database));
    ASSERT_TRUE(HM::MakeFieldsMillions(database));
    auto rows = database.openRecordset("SELECT * FROM tblHistoryNew ORDER BY Year");
    ASSERT_TRUE(rows);
    const double assets[] = {7, 2.5, 250};
    for (int i = 0; !rows->eof(); rows->moveNext(), ++i) {
        EXPECT_DOUBLE_EQ(rows->field("Assets").toDouble(), assets[i]);
        EXPECT_EQ(rows->field("Rounding").toInt(), 1000000);
    }
    rows->moveLast();
    EXPECT_TRUE(rows->field("Liab").isNull());
}

// ---- Imports and expansions ----------------------------------------------------

class HistoryImportTest : public HistoryTest {
protected:
    std::string dataFile(const std::string& name, const std::string& content)
    {
        // Writes a file into the fundamental data folder, creating its folders first.
        const std::string folder = HM::FundamentalDataFolder();
        platform::paths::createFolders(folder);
        const std::string path = platform::paths::join(folder, name);
        EXPECT_TRUE(platform::writeFileAtomic(path, content));
        return path;
    }
};

TEST_F(HistoryImportTest, TheQuarterlyImportFillsThatYearsRow)
{
    makeMarket();
    addHistoryYear("CBA", 2008, {{"BookValue", 9.0}, {"CurAsset", -1.0}});
    // After the code, each line lists label and value pairs. EPS is in cents, money in thousands
    // and SOI in millions, as 50 → 0.5, 3500 → 3.5 and "1,200" → 1.2e9 show.
    auto line = [](const std::string& code, const std::string& period, double book, double assets, double eps) {
        return code + ",Period Ending," + period + ",Book Value," + std::to_string(book) + ",Current Assets," +
               std::to_string(assets) + ",Current Liabilities,500,EBIT,7,EPS," + std::to_string(eps) +
               ",Net Profit,3,NTA,1.5,SOI,\"1,200\",Total Assets,9000,Total Liabilities,4000\r\n";
    };
    // The heading line is reported as an error. XYZ, unknown to the database, goes to
    // MissedCodes.txt with its figures and is not among the four counted as updated.
    dataFile("Yahoo_Fund_quarter.txt", "heading line\r\n" + line("BHP", "30/09/2008", 2.5, 3000, 50) +
                                           line("BHP", "31/12/2008", 9.5, 3500, 60) + line("CBA", "2008", 1, 800, 20) +
                                           line("XYZ", "2008", 1, 1, 1) + line("BHP", "31/03/2008", 1, 1, 1));
    frmFundamentalHistoryUpdate window("BHP");
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK).answer(platform::IDOK);
    window.btnImportYearFile_Click();
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[0].text, "Error on Line heading line");
    EXPECT_EQ(box.messages()[0].title, "Import Error");
    EXPECT_EQ(box.messages()[1].text, "4 Records updated.");
    EXPECT_EQ(box.messages()[1].title, "Update Finished");

    auto database = open(common("Fundamental.MDB"));
    auto bhp = database.openRecordset("SELECT * FROM tblHistoryNew WHERE Symbol = 'BHP' AND Year = 2008");
    EXPECT_DOUBLE_EQ(bhp->field("BookValue").toDouble(), 2.5);   // the first figure stays
    EXPECT_NEAR(bhp->field("CurAsset").toDouble(), 3.5, 1e-6);   // the last total replaces
    EXPECT_NEAR(bhp->field("EPS").toDouble(), 0.5, 1e-9);        // kept: it was not 0
    EXPECT_NEAR(bhp->field("NumShare").toDouble(), 1.2e9, 1);
    EXPECT_EQ(bhp->field("Rounding").toInt(), 1000000);
    auto cba = database.openRecordset("SELECT * FROM tblHistoryNew WHERE Symbol = 'CBA'");
    // CBA's stored nonzero book value and current assets stay; its EPS of 20 cents is written as
    // 0.2.
    EXPECT_DOUBLE_EQ(cba->field("BookValue").toDouble(), 9.0);
    EXPECT_DOUBLE_EQ(cba->field("CurAsset").toDouble(), -1.0);
    EXPECT_NEAR(cba->field("EPS").toDouble(), 0.2, 1e-7);
    // The data folder lies inside the test's temporary folder.
    EXPECT_EQ(HM::FundamentalDataFolder().rfind(m_dir.path(), 0), 0u) << HM::FundamentalDataFolder();
    EXPECT_EQ(fileBytes(platform::paths::join(HM::FundamentalDataFolder(), "MissedCodes.txt")),
              "XYZ,2008,1.000000,1.000000,500,7,1.000000,3,1.5,1200,9000,4000\r\n");
}

TEST(YearBlocks, ExpandIntoOneColumnAYear)
{
    tqtest::TempDir dir;
    // BHP's header names 2006 to 2009, and the output spans 2005 to 2010. Values align to the last
    // header year, so Liabilities' three values land in 2007 to 2009 and Cash's last five in 2005
    // to 2009. Blanks and gaps read 0.00.
    const std::string balance = dir.write("BalanceSheet02.txt",
                                          "\r\nBHP:06/06,06/07,06/08,06/09,\r\n"
                                          "Assets:1,2,3,4,\r\nLiabilities:5, ,7\r\nEquity:\r\n"
                                          "Cash:1,2,3,4,5,6,7,8\r\n"
                                          "RIO:Dec&NBSP07\r\na:1\r\nb:2\r\nc:3\r\nd:4\r\n");
    ASSERT_TRUE(HM::ExpandYearBlocks(balance, dir.file("BalanceSheet03.txt"), 4, false));
    EXPECT_EQ(dir.read("BalanceSheet03.txt"), "BHP Year,2005,2006,2007,2008,2009,2010\r\n"
                                              "Assets,0.00,1,2,3,4,0.00\r\n"
                                              "Liabilities,0.00,0.00,5,0.00,7,0.00\r\n"
                                              "Equity,0.00,0.00,0.00,0.00,0.00,0.00\r\n"
                                              "Cash,4,5,6,7,8,0.00\r\n");
    const std::string shares = dir.write("ShareInfo.txt",
                                         "ANZ:2008,Sep09\r\nS1:1\r\nS2:2\r\nS3:3\r\nS4:4\r\nS5:5\r\nS6:6\r\n"
                                         "NAB:Sep 08\r\nS1:--\r\nS2:2\r\nS3:3\r\nS4:4\r\nS5:5\r\nS6:6\r\n");
    // ANZ's single values land under 2009 only; in both files only the first company's block is
    // written.
    ASSERT_TRUE(HM::ExpandYearBlocks(shares, dir.file("ShareInfo01.txt"), 6, true));
    EXPECT_EQ(dir.read("ShareInfo01.txt"), "ANZ Year,2005,2006,2007,2008,2009,2010\r\n"
                                           "S1,0.00,0.00,0.00,0.00,1,0.00\r\nS2,0.00,0.00,0.00,0.00,2,0.00\r\n"
                                           "S3,0.00,0.00,0.00,0.00,3,0.00\r\nS4,0.00,0.00,0.00,0.00,4,0.00\r\n"
                                           "S5,0.00,0.00,0.00,0.00,5,0.00\r\nS6,0.00,0.00,0.00,0.00,6,0.00\r\n");
}

TEST_F(HistoryImportTest, TheNamingImportBacksUpAndListsUnknownCodes)
{
    makeMarket();
    // "2030" splits into sector 20 and industry 30, and "10-20" gives industry −1. ANZ's empty
    // name field stores ",". ZZZ, unknown to the database, goes to MissingNames.CSV with its
    // fields trimmed.
    m_dir.write("install/Common/ASXNames.CSV", "BHP, BHP Group Limited, 2030,\r\nANZ,,10-20,www.anz.com\r\n"
                                               "ZZZ, Zed Co, 1510, www.zed.com\r\n");
    frmFundamentalHistoryUpdate window("BHP");
    tqtest::ScriptedMessageBox box;
    // Yes confirms the import and OK closes the report; the import leaves a backup,
    // Fundamental.BAK.
    box.answer(platform::IDYES).answer(platform::IDOK);
    window.BtnImportNames_Click();
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[0].title, "Import Naming File");
    EXPECT_EQ(box.messages()[1].text, "Updating compeleted. Codes missing from the fundamental database have be "
                                      "written to a file called '\\Common\\MissingNames.CSV'");
    EXPECT_TRUE(platform::fileExists(common("Fundamental.BAK")));
    EXPECT_EQ(fileBytes(common("MissingNames.CSV")), "ZZZ,Zed Co,1510,www.zed.com\r\n");
    auto database = open(common("Fundamental.MDB"));
    auto bhp = database.openRecordset("SELECT * FROM tblFundamental WHERE Symbol = 'BHP'");
    EXPECT_EQ(bhp->field("CompanyName").toText(), "BHP Group Limited");
    EXPECT_EQ(bhp->field("GICSSector").toInt(), 20);
    EXPECT_EQ(bhp->field("GICSIndustry").toInt(), 30);
    auto anz = database.openRecordset("SELECT * FROM tblFundamental WHERE Symbol = 'ANZ'");
    EXPECT_EQ(anz->field("CompanyName").toText(), ",");
    EXPECT_EQ(anz->field("GICSIndustry").toInt(), -1);
    EXPECT_EQ(anz->field("URL").toText(), "www.anz.com");
}

// A naming file exported from a spreadsheet comes in whatever encoding the
// spreadsheet chose; the names stored are the same.
TEST_F(HistoryImportTest, TheNamingImportReadsUtf8AndRefusesUtf16ByName)
{
    makeMarket();
    const std::string names = m_dir.file("install/Common/ASXNames.CSV");
    const std::string stored = "Soci\xC3\xA9t\xC3\xA9 G\xC3\xA9n\xC3\xA9rale";
    const std::string line = "BHP, " + stored + ", 2030,\r\n";
    // The same name comes in three encodings: Windows-1252, UTF-8, and UTF-8 with a byte order
    // mark. Each one stores the same UTF-8 text.
    for (const std::string& file : {std::string("BHP, Soci\xE9t\xE9 G\xE9n\xE9rale, 2030,\r\n"), line, "\xEF\xBB\xBF" + line}) {
        m_dir.write("install/Common/ASXNames.CSV", file);
        frmFundamentalHistoryUpdate window("BHP");
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDYES).answer(platform::IDOK);
        window.BtnImportNames_Click();
        auto database = open(common("Fundamental.MDB"));
        auto bhp = database.openRecordset("SELECT * FROM tblFundamental WHERE Symbol = 'BHP'");
        EXPECT_EQ(bhp->field("CompanyName").toText(), stored);
    }

    const struct {
        std::string bytes;
        std::string why;
    } refused[] = {
        {std::string("\xFF\xFE" "B\0H\0P\0,\0 \0X\0", 14), "it is UTF-16 text; save it as UTF-8 or ANSI text"},
        {"BHP, BHP Group, 2030,\r\nANZ, \xC5\x81\xC3\xB3" "d\xC5\xBA Bank, 10,\r\n",
         "line 2 holds \"\xC5\x81\" (U+0141), a character the data files' code page (Windows-1252) lacks"},
    };
    // Each refused file gives its reason in the report, and the name stored by the last accepted
    // import stays.
    for (const auto& c : refused) {
        m_dir.write("install/Common/ASXNames.CSV", c.bytes);
        frmFundamentalHistoryUpdate window("BHP");
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDYES).answer(platform::IDOK);
        window.BtnImportNames_Click();
        ASSERT_EQ(box.messages().size(), 2u);
        EXPECT_EQ(box.messages()[1].text, "The naming file could not be imported; nothing was changed.\r\n\r\nThe file '" +
                                              names + "' could not be read: " + c.why + ".");
        EXPECT_EQ(box.messages()[1].title, "Import Error");
        auto database = open(common("Fundamental.MDB"));
        auto bhp = database.openRecordset("SELECT * FROM tblFundamental WHERE Symbol = 'BHP'");
        EXPECT_EQ(bhp->field("CompanyName").toText(), stored);
    }
}

TEST_F(HistoryImportTest, TheListImportCreatesCompaniesWithSixZeroYears)
{
    makeMarket();
    // Codes are upper-cased. Each new company gets the profile "Not Specified", the 2010 YTD
    // period, and six history years, 2005 to 2010, with zero figures.
    dataFile("NewSymbolsAdded20110127.txt", "new1\r\nNEW2\r\n");
    frmFundamentalHistoryUpdate window("BHP");
    window.btnAddSymbols_Click();
    EXPECT_EQ(count("Fundamental.MDB", "SELECT * FROM tblFundamental WHERE Symbol IN ('NEW1', 'NEW2') AND "
                                       "CompanyProfile = 'Not Specified' AND YTDPeriod = '01-Jan-2010 to 31-Dec-2010'"),
              2);
    EXPECT_EQ(count("Fundamental.MDB", "SELECT * FROM tblHistoryNew WHERE Symbol = 'NEW1' AND Year BETWEEN 2005 AND "
                                       "2010 AND P30June = 0 AND CurAsset = 0"),
              6);
}

// A figure pasted as "2,000" was refused under a message of its own, and a
// start year "20O5" laid a new company's grid out from year 20 (the list
// import dating its period "01-Jan-25"). Each is now named by its caption
// and nothing is saved, cleared or added.
TEST_F(HistoryImportTest, AFigureOrStartYearThatIsNoNumberIsRefused)
{
    makeMarket();
    auto stored = [this](const std::string& sql) { return count("Fundamental.MDB", sql); };
    const struct {
        // A pointer to member lets one loop paste into each of the three boxes of a fresh window.
        QLineEdit* frmFundamentalHistoryUpdate::*box;
        const char* pasted;
        const char* caption;
    } figures[] = {
        {&frmFundamentalHistoryUpdate::txtSOI, "2,000", "Share On Issue"},
        {&frmFundamentalHistoryUpdate::txtEPS, "0.5abc", "Earnings Per Share"},
        {&frmFundamentalHistoryUpdate::txtNPAT, "1.2.3", "N.P.A.T"},
    };
    for (const auto& row : figures) {
        frmFundamentalHistoryUpdate window("BHP");
        window.show();
        QLineEdit* box = window.*row.box;
        commontest::paste(box, row.pasted);
        tqtest::ScriptedMessageBox messages;
        messages.answer(platform::IDOK);
        tqtest::userinput::click(window.btnSaveChanges);
        commontest::expectRefused(messages, box, row.caption, row.pasted);
        if (row.box == &frmFundamentalHistoryUpdate::txtSOI)
            tqtest::keepShot(window, "history-figure-refused.png");
        // BHP keeps its 1000 shares and null EPS, and no history year gets a share count.
        EXPECT_EQ(stored("SELECT * FROM tblFundamental WHERE Symbol = 'BHP' AND SharesOnIssue = 1000 AND EPS IS NULL"), 1)
            << row.pasted << ": nothing stored";
        EXPECT_EQ(stored("SELECT * FROM tblHistoryNew WHERE Symbol = 'BHP' AND NumShare <> 0"), 0) << row.pasted;
    }

    dataFile("NewSymbolsAdded20110127.txt", "new1\r\n");
    // Add New and the list import both read the start year, and both refuse "20O5" before clearing
    // the form or adding NEW1.
    for (QPushButton* frmFundamentalHistoryUpdate::*button :
         {&frmFundamentalHistoryUpdate::btnAddNew, &frmFundamentalHistoryUpdate::btnAddSymbols}) {
        frmFundamentalHistoryUpdate window("BHP");
        window.show();
        const std::string firstYear = window.Grid.cell(0, 1);
        commontest::paste(window.txtStartYear, "20O5");
        tqtest::ScriptedMessageBox messages;
        messages.answer(platform::IDOK);
        tqtest::userinput::click(window.*button);
        commontest::expectRefused(messages, window.txtStartYear, "Start History at Year", "20O5");
        EXPECT_EQ(window.txtSymbol->text().toStdString(), "BHP") << "nothing cleared";
        EXPECT_EQ(window.Grid.cell(0, 1), firstYear);
        EXPECT_EQ(stored("SELECT * FROM tblFundamental WHERE Symbol = 'NEW1'"), 0) << "nothing added";
    }

    frmFundamentalHistoryUpdate window("BHP");
    window.show();
    // With numbers in the boxes, the save stores SOI 2000 and EPS 12.50, and the newest year takes
    // the share count. " 2010 " is trimmed, and Add New then clears the code and lays the grid out
    // from 2010 to 2015.
    commontest::paste(window.txtSOI, "2000");
    commontest::paste(window.txtEPS, "12.50");
    tqtest::userinput::click(window.btnSaveChanges);
    EXPECT_EQ(stored("SELECT * FROM tblFundamental WHERE Symbol = 'BHP' AND SharesOnIssue = 2000 AND EPS = 12.5"), 1);
    EXPECT_EQ(stored("SELECT * FROM tblHistoryNew WHERE Symbol = 'BHP' AND NumShare = 2000"), 1) << "the newest year";
    commontest::paste(window.txtStartYear, " 2010 ");
    tqtest::userinput::click(window.btnAddNew);
    EXPECT_EQ(window.txtSymbol->text().toStdString(), "");
    EXPECT_EQ(window.Grid.cell(0, 1), "2010");
    EXPECT_EQ(window.Grid.cell(0, 6), "2015");
}

TEST_F(HistoryImportTest, TheProfileImportTakesOnlyRareEarths)
{
    makeMarket();
    // Only BHP's profile mentions rare earths, with the match ignoring case, and ZZZ is not in the
    // database, so one company is updated.
    dataFile("Comp_Fund.CSV", "BHP,\"Mines iron, copper and Rare Earths\",x\r\nANZ,\"A bank\",y\r\nZZZ,rare earth,z\r\n");
    DataBaseDef::OpenFundamentalDatabase(0);
    const auto updated = HM::ImportCompanyProfiles(DataBaseDef::sharedDatabases().FundamentalDatabase,
                                                   platform::paths::join(HM::FundamentalDataFolder(), "Comp_Fund.CSV"));
    ASSERT_TRUE(updated);
    EXPECT_EQ(*updated, 1);
    EXPECT_EQ(count("Fundamental.MDB",
                    "SELECT * FROM tblFundamental WHERE CompanyProfile = 'Mines iron, copper and Rare Earths'"),
              1);
}

} // namespace
