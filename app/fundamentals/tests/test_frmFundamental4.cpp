/*
 * Exercises the company fundamentals window on a fixture market of ANZ, BHP and CON, where BHP has
 * prices, six dividends, two cycle months and, optionally, ten years of history. Each test builds
 * the window from a caller kind and a code, then reads its labels, boxes, lists and history grid
 * as shown text. Events are sent straight to widgets (presses, keys, focus loss, the wheel) to
 * reach the same handlers a user would. Scripted message boxes, calendar lambdas and zero-delay
 * timers answer the dialogs and modal windows. The menu entry point keeps a single tracked window,
 * which the fixture destructor deletes if one is still open.
 */
#include "FundamentalsFixture.h"

#include <PastedText.h>

#include <fundamentals/frmDivDetail.h>
#include <fundamentals/frmFloatChart.h>
#include <fundamentals/frmFundamental4.h>
#include <fundamentals/frmFundamentalHistoryUpdate.h>

#include <platform/testing/shots.h>
#include <platform/testing/userinput.h>

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <memory>
#include <string_view>

using platform::db::Value;

namespace {

// Small readers return a widget's text as std::string, and an empty one for a grid cell without an
// item.
std::string text(const QLabel* label)
{
    return label->text().toStdString();
}

std::string text(const QLineEdit* box)
{
    return box->text().toStdString();
}

std::string cell(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text().toStdString() : std::string();
}

class CompanyWindowTest : public FundamentalsTest {
protected:
    CompanyWindowTest()
    {
        auto& state = programState();
        // Today is 15 Aug 2008. The sector and industry tables supply the names that the lists
        // show.
        state.TodaySerial = day(2008, 8, 15);
        state.SectorTable.Entries = {{0, "Unknown"}, {15, "Materials"}, {40, "Financials"}};
        state.SectorTable.Count = 3;
        // The entries the companies reach are 1510, "Materials", for BHP (sector 15, industry 10)
        // and 4010, "Banks", for ANZ (sector 40, industry 10).
        state.IndustryGroupTable.Entries = {{0, "Unknown"}, {-1, "None"}, {1510, "Materials"}, {4010, "Banks"}};
        state.IndustryGroupTable.Count = 4;
    }
    ~CompanyWindowTest() override
    {
        // Deletes any window still tracked as open, so none outlives the fixture.
        if (frmFundamental4* window = frmFundamental4::openWindow())
            delete window;
    }

    // ANZ, BHP and CON in the fundamentals table; BHP with prices,
    // dividends and ten years of history.
    void makeMarket(bool yearlyHistory = true)
    {
        makeDatabases(yearlyHistory);
        addCompany({{"Symbol", "ANZ"}, {"CompanyName", "ANZ Banking Group"}, {"GICSSector", 40}, {"GICSIndustry", 10}});
        addCompany({{"Symbol", "BHP"},
                    {"CompanyName", "BHP Billiton Limited and its many subsidiaries"},
                    {"GICSSector", 15},
                    {"GICSIndustry", 10},
                    {"SharesOnIssue", 250000000.0},
                    {"EPS", -0.1},
                    {"MemberIndex", "1,8"},
                    {"URL", "www.bhp.com"},
                    {"CompanyProfile", "Mining and petroleum"}});
        addCompany({{"Symbol", "CON"}, {"CompanyName", "Con Resources"}});
        // BHP's prices of 1.25 give the last price, the first record date and a capitalisation of
        // 1.25 × 250,000,000 / 1,000,000 = 312.50.
        writePriceFile("BHP.EOD", day(2001, 7, 2), day(2008, 8, 14), 1.25f);
        // Dividends of 20 and 30 cents for each year from 2003 to 2005 make 2005's total 0.50
        // dollars.
        for (int year = 2003; year <= 2005; ++year) {
            addDividend("BHP", 20, day(year, 2, 20), day(year, 3, 10), "Interim");
            addDividend("BHP", 30, day(year, 8, 20), day(year, 9, 10), "Final");
        }
        addCycleMonth("BHP", 3);
        addCycleMonth("BHP", 9);
        // Earnings rise by 0.05 a year, so 2007 has 0.05 × 10 = 0.50.
        if (yearlyHistory)
            for (int year = 1998; year <= 2007; ++year)
                addHistoryYear("BHP", year, {{"Rounding", 10000}, {"Assets", 123456}, {"EPS", 0.05 * (year - 1997)}});
    }

    // Presses a mouse button on a cell of the history grid.
    static void pressCell(frmFundamental4& window, int row, int column, Qt::MouseButton button = Qt::LeftButton)
    {
        // Sends the press to the viewport at the cell's centre, because the viewport is the widget
        // that gets real mouse input, and includes the global position as well.
        QTableWidget* grid = window.grdFundInfo;
        const QPoint at = grid->visualRect(grid->model()->index(row, column)).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, grid->viewport()->mapToGlobal(at), button, button,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(grid->viewport(), &press);
    }

    static void key(QWidget* box, int code, const QString& typed)
    {
        // A bare key press, with no release, is what the boxes' key filtering reacts to.
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, typed);
        QCoreApplication::sendEvent(box, &press);
    }

    static void leave(QWidget* box)
    {
        // A FocusOut event is what makes a box work its figures out again.
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(box, &out);
    }

};

} // namespace

TEST_F(CompanyWindowTest, OpensOnTheCallersCodeWithItsRecordDividendsAndHistory)
{
    makeMarket();
    // The AlarmManager caller with a lower-case "bhp" still opens on BHP.
    frmFundamental4 window(CompanyWindowCaller::AlarmManager, "bhp");
    window.show();
    EXPECT_EQ(window.windowTitle(), "Company Fundamental Information");
    EXPECT_EQ(window.CodeCount, 3);
    ASSERT_EQ(window.cmbAvailableCodes->count(), 3);
    EXPECT_EQ(window.cmbAvailableCodes->itemText(0).toStdString(), "ANZ (ANZ Banking Group)");
    // The list entry cuts the company name short, and the name box keeps a longer prefix of it.
    EXPECT_EQ(window.cmbAvailableCodes->currentText().toStdString(), "BHP (BHP Billiton Limited and )");
    EXPECT_EQ(window.CurrentCode, "BHP");
    EXPECT_EQ(text(window.txtCompanyName), "BHP Billiton Limited and its many subsi");
    EXPECT_EQ(text(window.labLastPrice), "1.25 ");
    EXPECT_EQ(text(window.labFirstDataRecord), "02-Jul-2001");
    EXPECT_EQ(text(window.labMarketCap), "312.50 ");
    EXPECT_EQ(text(window.labPERatio), "0.00 ") << "a loss";
    EXPECT_EQ(window.cmbGICSSector->currentText().toStdString(), "Materials");
    EXPECT_EQ(window.cmbGICSIndustry->currentText().toStdString(), "Materials");
    EXPECT_EQ(window.cmbMemberIndex->count(), 2);
    EXPECT_EQ(window.cmbMemberIndex->currentText().toStdString(), "S&P/ASX Top 20");
    EXPECT_EQ(text(window.labDivCycle), "Mar, Sep");
    EXPECT_EQ(text(window.txtTotalDiv), "0.50");
    EXPECT_EQ(text(window.labDivYear[0]), "05");
    EXPECT_EQ(text(window.labAvgPADiv), "0.50 ");
    EXPECT_EQ(text(window.labAvgFinDiv), "0.52 ");
    EXPECT_EQ(window.cmbDivType->currentText().toStdString(), "Final");
    EXPECT_TRUE(window.btnMoreDetail->isEnabled());
    EXPECT_EQ(window.txtMainActivity->toPlainText().toStdString(), "Mining and petroleum");

    // The grid heads the latest six of the ten stored years, 2002 to 2007; row 6, column 6 holds
    // 2007's earnings of 0.50.
    EXPECT_EQ(cell(window.grdFundInfo, 0, 1), "2002");
    EXPECT_EQ(cell(window.grdFundInfo, 0, 6), "2007");
    EXPECT_EQ(cell(window.grdFundInfo, 13, 0), "Total Assets (M)");
    EXPECT_EQ(cell(window.grdFundInfo, 13, 3), "1235.00");
    EXPECT_EQ(cell(window.grdFundInfo, 6, 6), "0.50");
    EXPECT_EQ(cell(window.grdFundInfo, 18, 0), "");
    tqtest::keepShot(window, "company-window.png");

    // Another entry refills the window; a code without dividends says so.
    window.cmbAvailableCodes->setCurrentIndex(0);
    EXPECT_EQ(window.CurrentCode, "ANZ");
    EXPECT_EQ(text(window.txtCompanyName), "ANZ Banking Group");
    EXPECT_EQ(window.cmbGICSIndustry->currentText().toStdString(), "Banks");
    EXPECT_FALSE(window.btnMoreDetail->isEnabled());
    EXPECT_EQ(text(window.labDivCycle), "Not Specified");
    EXPECT_EQ(text(window.labLastPrice), "0.00 ");
    EXPECT_EQ(cell(window.grdFundInfo, 0, 1), "2000");
}

TEST_F(CompanyWindowTest, ACodeThatMatchesNoRowShowsTheFirstEntry)
{
    makeMarket();
    struct Row {
        const char* name;
        int16_t caller;
        const char* symbol;
        const char* shown;
    } rows[] = {
        {"a trailing blank", CompanyWindowCaller::QuickView, "BHP ", "ANZ"},
        {"the main menu without a chart", CompanyWindowCaller::MainMenu, "BHP", "ANZ"},
        {"an unknown code", CompanyWindowCaller::SelectStocks, "XYZ", "ANZ"},
        {"the fundamental scan", CompanyWindowCaller::FundamentalScan, "con", "CON"},
    };
    for (const auto& row : rows) {
        frmFundamental4 window(row.caller, row.symbol);
        EXPECT_EQ(window.CurrentCode, row.shown) << row.name;
    }
}

TEST_F(CompanyWindowTest, AReservedDeviceNameReadsItsGuardedPriceFile)
{
    makeMarket();
    // CON is a reserved device name on Windows, so its price file carries a "!" before the
    // extension; the 3.50 shows that this file was read.
    writePriceFile("CON!.EOD", day(2008, 1, 2), day(2008, 8, 14), 3.5f);
    frmFundamental4 window(CompanyWindowCaller::AlarmManager, "CON");
    EXPECT_EQ(text(window.labLastPrice), "3.50 ");
}

TEST_F(CompanyWindowTest, AnOlderDatabaseShowsTheFiveYearHistory)
{
    makeMarket(false);
    {
        // Inserts the row by column position, with columns 10 and 11 taking 2003's and 2004's
        // earnings in cents, because their names are only known from the table.
        auto database = open(common("Fundamental.MDB"));
        auto columns = *database.columns("tblHistory");
        // Earnings per share in cents for 2003 and 2004.
        ASSERT_TRUE(database.execute("INSERT INTO tblHistory (Symbol, StartYr, Rounding_05, " + columns[10].name +
                                         ", " + columns[11].name + ") VALUES (?, ?, ?, ?, ?)",
                                     {"BHP", 2003, 1000, 20.0, 25.0}));
    }
    frmFundamental4 window(CompanyWindowCaller::AlarmManager, "BHP");
    window.show();
    EXPECT_EQ(cell(window.grdFundInfo, 0, 0), "Click Item for Chart");
    EXPECT_EQ(cell(window.grdFundInfo, 0, 1), "2003");
    EXPECT_EQ(cell(window.grdFundInfo, 2, 0), "Earnings / Share ($)");
    // 25 cents is shown as 0.250 dollars in the 2004 column.
    EXPECT_EQ(cell(window.grdFundInfo, 2, 2), "0.250");
    EXPECT_EQ(cell(window.grdFundInfo, 18, 1), "1.25") << "the June price of the price file";
    EXPECT_EQ(cell(window.grdFundInfo, 10, 3), "0.50") << "the calendar total of 2005";
    EXPECT_EQ(text(window.labFirstDataRecord), "02-Jul-2001");
    tqtest::keepShot(window, "company-window-five-year.png");

    // A left press on an item's title charts the row's six years.
    bool shown = false;
    // The timer fires inside the chart's modal loop, so the checks see the open chart, and
    // clicking OK lets pressCell return.
    QTimer::singleShot(0, [&shown] {
        frmFloatChart* chart = frmFloatChart::openWindow();
        ASSERT_NE(chart, nullptr);
        shown = true;
        EXPECT_EQ(chart->windowTitle(), "Fundamental History Chart");
        EXPECT_EQ(chart->LabChartTitle->text().toStdString(), "Chart of Earnings / Share ($) for BHP");
        ASSERT_EQ(chart->picChartIt->charts().size(), 1u);
        const chart::Layer& layer = chart->picChartIt->charts()[0];
        int points = 0;
        for (const auto& command : layer.commands())
            if (command.shape == chart::Layer::Shape::Polyline)
                points = static_cast<int>(command.pointCount);
        EXPECT_EQ(points, 6);
        tqtest::keepShot(*chart, "history-item-chart.png");
        chart->btnOk->click();
    });
    pressCell(window, 2, 0);
    EXPECT_TRUE(shown);
    // Once closed, the chart is no longer tracked as open.
    EXPECT_EQ(frmFloatChart::openWindow(), nullptr);

    // The right button, a value cell and the heading row open nothing.
    pressCell(window, 2, 0, Qt::RightButton);
    pressCell(window, 2, 3);
    pressCell(window, 0, 0);
    EXPECT_EQ(frmFloatChart::openWindow(), nullptr);
}

TEST_F(CompanyWindowTest, LeavingABoxRecomputesFromTheTextsShown)
{
    makeMarket();
    frmFundamental4 window(CompanyWindowCaller::AlarmManager, "BHP");
    // A price of 2.40 feeds each what-if sum: yield 0.12 / 2.40 × 100 = 5.00, ratio 2.40 / 0.2 =
    // 12.00, capitalisation 2.40 × 150,000,000 / 1,000,000 = 360.00, and total yield 0.24 / 2.40 ×
    // 100 = 10.00.
    window.labLastPrice->setText("2.40 ");
    window.txtDIV->setText("0.12");
    leave(window.txtDIV);
    EXPECT_EQ(text(window.labCurrentYield), "5.00 ");
    window.txtDIV->setText("0");
    leave(window.txtDIV);
    EXPECT_EQ(text(window.labCurrentYield), "0.00 ");
    window.txtEPS->setText("0.2");
    leave(window.txtEPS);
    EXPECT_EQ(text(window.labPERatio), "12.00 ");
    window.txtSOI->setText("150000000");
    leave(window.txtSOI);
    EXPECT_EQ(text(window.labMarketCap), "360.00 ");
    window.txtTotalDiv->setText("0.24");
    leave(window.txtTotalDiv);
    EXPECT_EQ(text(window.labYield), "10.00 ");

    tqtest::ScriptedMessageBox box;
    // The flag is cleared first, so the check below shows that even a refused key sets it.
    programState().UnsavedChangesFlag = false;
    window.txtSOI->setText("15");
    key(window.txtSOI, Qt::Key_Period, ".");
    EXPECT_EQ(text(window.txtSOI), "15") << "no decimal point in a share count";
    EXPECT_EQ(box.beeps(), 1);
    EXPECT_TRUE(programState().UnsavedChangesFlag) << "every key marks a change";
    window.txtEPS->setText("0.2");
    // Return leaves the text as it is and does not beep; only the refused "a" adds the second
    // beep.
    key(window.txtEPS, Qt::Key_Return, "\r");
    EXPECT_EQ(text(window.txtEPS), "0.2");
    key(window.txtEPS, Qt::Key_A, "a");
    EXPECT_EQ(text(window.txtEPS), "0.2");
    EXPECT_EQ(box.beeps(), 2);
}

// A what-if figure is worked out from its box's text read whole: a grouped
// "150,000,000", a decimal comma, a trailing letter or an exponent is no
// number, and the figure shows "- " rather than one worked out from the
// text's leading digits (a capitalisation of 0.00, a yield of 0.00, a
// price earnings ratio of 1.20).
TEST_F(CompanyWindowTest, AWhatIfFigureOfATextThatIsNoNumberIsNotWorkedOut)
{
    makeMarket();
    frmFundamental4 window(CompanyWindowCaller::AlarmManager, "BHP");
    window.show();
    window.labLastPrice->setText("2.40 ");
    // Each row pastes a text into a box and names the figure that box drives, with the figure's
    // expected text. An empty or blank box counts as zero.
    const struct {
        QLineEdit* box;
        QLabel* figure;
        const char* typed;
        const char* shown;
    } rows[] = {
        {window.txtSOI, window.labMarketCap, "150000000", "360.00 "},
        {window.txtSOI, window.labMarketCap, "150,000,000", "- "},
        {window.txtSOI, window.labMarketCap, "150000000abc", "- "},
        {window.txtSOI, window.labMarketCap, "", "0.00 "},
        {window.txtDIV, window.labCurrentYield, "0.12", "5.00 "},
        {window.txtDIV, window.labCurrentYield, "0,12", "- "},
        {window.txtDIV, window.labCurrentYield, " ", "0.00 "},
        {window.txtTotalDiv, window.labYield, "1,5", "- "},
        {window.txtTotalDiv, window.labYield, "0.12abc", "- "},
        {window.txtEPS, window.labPERatio, "0.2", "12.00 "},
        {window.txtEPS, window.labPERatio, "2e-1", "- "},
    };
    for (const auto& row : rows) {
        commontest::paste(row.box, row.typed);
        // Each message names the box and the text pasted, so a failing row can be told apart from
        // the others.
        EXPECT_EQ(text(row.figure), row.shown) << row.box->objectName().toStdString() << " \"" << row.typed << '"';
        if (std::string_view(row.typed) == "150,000,000")
            tqtest::keepShot(window, "company-window-not-worked-out.png");
    }
}

// The window stores nothing, so the boxes that only show the stored company
// take no typing, and no text speaks of saving; the figures of the what-if
// sums still take typing and recompute.
TEST_F(CompanyWindowTest, OnlyTheWhatIfFiguresTakeTyping)
{
    makeMarket();
    // ShowFromMenu returns the window it opened, and the test deletes that window at the end.
    frmFundamental4* window = frmFundamental4::ShowFromMenu(nullptr);
    ASSERT_TRUE(window);
    window->activateWindow();
    QApplication::processEvents();
    window->cmbAvailableCodes->setCurrentIndex(1);
    ASSERT_EQ(text(window->txtCompanyName), "BHP Billiton Limited and its many subsi");
    const std::vector<std::pair<QLineEdit*, std::string>> shown = {
        {window->txtCompanyName, "BHP Billiton Limited and its many subsi"},
        {window->txtWebURL, "www.bhp.com"},
        {window->txtExchange, ""},
        {window->txtCountry, ""},
        {window->txtPaidValue, "Fully Paid"},
        {window->txtFrankedPercentage, "100.00"},
    };
    programState().UnsavedChangesFlag = false;
    // Each box that only shows the stored company gets typing and a backspace, and must still hold
    // its stored text.
    for (const auto& [box, before] : shown) {
        box->setFocus();
        QTest::keyClicks(box, "Typed 12");
        QTest::keyClick(box, Qt::Key_Backspace);
        EXPECT_EQ(text(box), before) << box->objectName().toStdString() << before;
    }
    window->txtMainActivity->setFocus();
    QTest::keyClicks(window->txtMainActivity, "Typed");
    EXPECT_EQ(window->txtMainActivity->toPlainText().toStdString(), "Mining and petroleum");
    // Nor do the lists of the company's choices: a click opens none, and
    // neither a key nor the wheel changes its choice.
    for (QComboBox* list : {window->cmbGICSSector, window->cmbGICSIndustry, window->cmbDivType}) {
        const QString before = list->currentText();
        tqtest::userinput::click(list);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << before.toStdString();
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_End);
        // A downward wheel step over the list, which would move the choice of a list that takes
        // input.
        QWheelEvent wheel(QPointF(5, 5), list->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(list, &wheel);
        EXPECT_EQ(list->currentText().toStdString(), before.toStdString());
        // The lists take no input, yet their disabled text colour matches the active one.
        EXPECT_EQ(list->palette().color(QPalette::Disabled, QPalette::ButtonText),
                  list->palette().color(QPalette::Active, QPalette::ButtonText))
            << "shown as plainly as a box's text";
    }
    EXPECT_EQ(window->cmbGICSSector->currentText().toStdString(), "Materials");
    EXPECT_EQ(window->cmbDivType->currentText().toStdString(), "Final");
    EXPECT_FALSE(programState().UnsavedChangesFlag) << "nothing was changed";

    // A what-if box still takes typing. The new EPS of 0.05 is worked out once focus leaves,
    // giving 1.25 / 0.05 = 25.00, and the change flag is set.
    window->txtEPS->setFocus();
    window->txtEPS->selectAll();
    QTest::keyClicks(window->txtEPS, "0.05");
    QTest::keyClick(window->txtEPS, Qt::Key_Tab);
    window->txtSOI->setFocus();
    EXPECT_EQ(text(window->labPERatio), "25.00 ") << "1.25 / 0.05";
    EXPECT_TRUE(programState().UnsavedChangesFlag);
    EXPECT_FALSE(window->txtEPS->toolTip().isEmpty());
    tqtest::keepShot(*window, "company-window-read-only.png");
    delete window;
}

// "Update History" of the official-use panel: a share count that is no
// number is refused and stores nothing; a good one is stored with the
// price-dependent figures worked out again, not left at 0, and the
// earnings and debt to equity typed stay as typed (not the latest year's),
// and a figure left as shown keeps its stored value.
TEST_F(CompanyWindowTest, TheHistoryWindowRefusesFiguresThatAreNoNumberAndRefreshesTheRatios)
{
    makeDatabases();
    // RIO has stored figures, a 2008 history year with a 30 June price of 2.00, and one dividend,
    // so the save can be checked against known values.
    addCompany({{"Symbol", "RIO"},
                {"Market", "ASX"},
                {"CompanyName", "Rio Tinto"},
                {"Country", "Australia"},
                {"SharesOnIssue", 100000000.0},
                {"NTA", 12.3456},
                {"LastPrice", 2.5},
                {"MarketCap", 250.0},
                {"PERatio", 10.0}});
    writePriceFile("RIO.EOD", day(2008, 7, 1), day(2008, 8, 14), 2.5f);
    addHistoryYear("RIO", 2008, {{"EPS", 0.25}, {"P30June", 2.0}, {"DtE", 0.3172}});
    addDividend("RIO", 10, day(2005, 3, 1), day(2005, 3, 20));
    frmFundamental4 window(CompanyWindowCaller::AlarmManager, "RIO");
    window.show();
    // A left click on Image1 opens the official-use panel that holds the update button.
    QTest::mouseClick(window.Image1, Qt::LeftButton);
    ASSERT_TRUE(window.picImportDiv->isVisible());

    // Reads one field of RIO's stored record through a new connection, returning -1 when no row is
    // found.
    auto stored = [this](const char* field) {
        auto database = open(common("Fundamental.MDB"));
        auto row = database.openRecordset(std::string("SELECT ") + field + " FROM tblFundamental WHERE Symbol = 'RIO'");
        return row && !row->eof() ? row->field(field).toDouble() : -1.0;
    };
    tqtest::ScriptedMessageBox box;
    bool shown = false;
    // The callback runs once the history window is shown modally, so both the refused save and the
    // accepted save happen while the button click below waits.
    tqtest::userinput::whenModal<frmFundamentalHistoryUpdate>([&](frmFundamentalHistoryUpdate& modal) {
        frmFundamentalHistoryUpdate* history = &modal;
        shown = true;
        // Closed whatever the checks find, so a failure cannot leave it open.
        const std::unique_ptr<QWidget, void (*)(QWidget*)> closer(history, [](QWidget* w) { w->close(); });
        EXPECT_EQ(history->txtSymbol->text().toStdString(), "RIO");
        history->txtSOI->setFocus();
        history->txtSOI->selectAll();
        QTest::keyClicks(history->txtSOI, "12abc");
        // The OK answer is queued before the save that raises the error.
        box.answer(platform::IDOK);
        QTest::mouseClick(history->btnSaveChanges, Qt::LeftButton);
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].text, "The Share On Issue \"12abc\" is not a number.");
        EXPECT_EQ(box.messages()[0].title, "Input Error");
        EXPECT_EQ(stored("SharesOnIssue"), 100000000.0) << "nothing stored";
        EXPECT_EQ(stored("MarketCap"), 250.0);

        history->txtSOI->selectAll();
        QTest::keyClicks(history->txtSOI, "200000000");
        tqtest::userinput::type(history->txtEPS, "0.2");
        tqtest::userinput::type(history->txtDTE, "0.36");
        QTest::mouseClick(history->btnSaveChanges, Qt::LeftButton);
        // The second save adds no message. The window then closes, the click returns, and the
        // stored figures are checked.
        EXPECT_EQ(box.messages().size(), 1u);
    });
    QTest::mouseClick(window.btnUpdateHistory, Qt::LeftButton);
    EXPECT_TRUE(shown);
    EXPECT_EQ(stored("SharesOnIssue"), 200000000.0);
    EXPECT_EQ(stored("LastPrice"), 2.5);
    EXPECT_EQ(stored("MarketCap"), 500.0) << "2.50 x 200,000,000 in millions";
    EXPECT_EQ(stored("EPS"), 0.2) << "as typed";
    EXPECT_EQ(stored("DebitToEquity"), 0.36) << "as typed, not the latest year's 0.3172";
    EXPECT_EQ(stored("NTA"), 12.3456) << "shown as 12.35 and left alone: kept as stored";
    EXPECT_EQ(stored("PERatio"), 12.5) << "2.50 / the earnings kept";
    EXPECT_EQ(stored("PriceGrowth"), 25.0) << "from 2.00 at 30 June";
}

TEST_F(CompanyWindowTest, TheOfficialUsePanelAndTheNextDividendDate)
{
    makeMarket();
    frmFundamental4 window(CompanyWindowCaller::AlarmManager, "BHP");
    window.show();
    EXPECT_FALSE(window.picImportDiv->isVisible());
    // Each press at the image's corner toggles the panel between open and closed; the third press
    // opens it again for the dividend buttons.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(window.Image1, &press);
    EXPECT_TRUE(window.picImportDiv->isVisible());
    EXPECT_TRUE(window.btnImportNewDiv->isEnabled());
    EXPECT_TRUE(window.btnUpdateHistory->isEnabled());
    tqtest::keepShot(window, "company-window-official-panel.png");
    QCoreApplication::sendEvent(window.Image1, &press);
    EXPECT_FALSE(window.picImportDiv->isVisible());
    QCoreApplication::sendEvent(window.Image1, &press);
    window.btnNextDiv->click();
    // Next Dividend sets import action 1, and Cancel sets 2 and hides the panel.
    EXPECT_EQ(window.DivImportAction, 1);
    window.btnCancel->click();
    EXPECT_EQ(window.DivImportAction, 2);
    EXPECT_FALSE(window.picImportDiv->isVisible());

    programState().UnsavedChangesFlag = false;
    // The calendar is replaced by lambdas that set the picked date. A result of 0 means nothing
    // was picked, which shows "Not Released" and marks no change.
    window.ShowCalendar = [] { programState().CalendarResultDate = 0; };
    window.btnNextDivDate_Click();
    EXPECT_EQ(text(window.labNextDivDate), "Not Released");
    EXPECT_FALSE(programState().UnsavedChangesFlag);
    window.ShowCalendar = [] { programState().CalendarResultDate = DateFunctions::MakeDate(2008, 9, 30); };
    window.btnNextDivDate_Click();
    EXPECT_EQ(text(window.labNextDivDate), "30-Sep-2008");
    EXPECT_TRUE(programState().UnsavedChangesFlag);
    // The picker starts at the date already shown, so a cancel leaves that date in place.
    window.ShowCalendar = [] {
        EXPECT_EQ(programState().CalendarStartDate, DateFunctions::MakeDate(2008, 9, 30));
        programState().CalendarResultDate = 0;
    };
    window.btnNextDivDate_Click();
    EXPECT_EQ(text(window.labNextDivDate), "30-Sep-2008") << "a cancelled picker shows the date again";
}

// "Build Price Jun30 File" read its years by their leading digits: "2,007"
// began the file at 2 and "2008a" ended it at 2008. A year that is no
// number is now named, and the old file stays.
TEST_F(CompanyWindowTest, TheJunePriceFileRefusesAYearThatIsNoNumber)
{
    makeMarket();
    // Known content in the old file shows whether a refused year leaves it untouched.
    m_dir.write("install/Common/PriceJun30.csv", "old content\r\n");
    const struct {
        // Member pointers let each row name which year box gets the pasted text.
        QLineEdit* frmFundamental4::*box;
        const char* pasted;
        const char* caption;
    } rows[] = {
        {&frmFundamental4::txtStartYr, "2,007", "Start Year"},
        {&frmFundamental4::txtEndYear, "2008a", "End Year"},
    };
    for (const auto& row : rows) {
        frmFundamental4 window(CompanyWindowCaller::AlarmManager, "BHP");
        window.show();
        QTest::mouseClick(window.Image1, Qt::LeftButton);
        ASSERT_TRUE(window.picImportDiv->isVisible());
        commontest::paste(window.*row.box, row.pasted);
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDOK);
        tqtest::userinput::click(window.btnPriceAsAt);
        commontest::expectRefused(box, window.*row.box, row.caption, row.pasted);
        // After each refusal the old file's bytes are still the same.
        EXPECT_EQ(fileBytes(common("PriceJun30.csv")), "old content\r\n") << row.pasted;
        if (row.box == &frmFundamental4::txtStartYr)
            tqtest::keepShot(window, "company-window-june-year-refused.png");
    }

    frmFundamental4 window(CompanyWindowCaller::AlarmManager, "BHP");
    window.show();
    QTest::mouseClick(window.Image1, Qt::LeftButton);
    commontest::paste(window.txtStartYr, "2007");
    // Blanks around a year are accepted, and the new file has one BHP row for each year at 1.25.
    commontest::paste(window.txtEndYear, " 2008 ");
    tqtest::userinput::click(window.btnPriceAsAt);
    EXPECT_EQ(fileBytes(common("PriceJun30.csv")), "BHP,2007,1.25\r\nBHP,2008,1.25\r\n");
}

TEST_F(CompanyWindowTest, TheWebAddressAsksFirst)
{
    makeMarket();
    frmFundamental4 window(CompanyWindowCaller::AlarmManager, "BHP");
    tqtest::ScriptedMessageBox box;
    // Cancel turns the site down, so the only thing recorded is the question.
    box.answer(platform::IDCANCEL);
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(4, 4), QPointF(4, 4), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(window.txtWebURL, &click);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text,
              "You are about to access an internet site. Click 'OK' to proceed or 'Cancel' to quit.");
    EXPECT_EQ(box.messages()[0].title, "Brindle Markets");
    EXPECT_EQ(box.messages()[0].style, platform::MB_OKCancel);
}

TEST_F(CompanyWindowTest, HistoryShowsTheDividendsOfTheFirstThreeCharacters)
{
    makeMarket();
    addCompany({{"Symbol", "BHPO"}, {"CompanyName", "BHP Options"}});
    // BHPO has no dividends of its own. The detail window lists BHP's six, found by the first
    // three characters, and takes its title from BHPO's company name.
    frmFundamental4 window(CompanyWindowCaller::AlarmManager, "BHPO");
    ASSERT_EQ(window.CurrentCode, "BHPO");
    bool shown = false;
    QTimer::singleShot(0, [&shown] {
        auto* detail = dynamic_cast<frmDivDetail*>(QApplication::activeModalWidget());
        ASSERT_NE(detail, nullptr);
        shown = true;
        EXPECT_EQ(detail->LabChartTitle->text().toStdString(), "Dividend Chart for BHP Options");
        EXPECT_EQ(detail->grdDividend->rowCount(), 26);
        detail->btnOk->click();
    });
    window.btnMoreDetail_Click();
    EXPECT_TRUE(shown);
}

TEST_F(CompanyWindowTest, WithoutAFundamentalsDatabaseTheWindowKeepsItsDesignTexts)
{
    // Without a fundamentals database, construction reports the error once and fills in none of
    // the fields.
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    frmFundamental4 window(CompanyWindowCaller::MainMenu, "");
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].title, "Fundamental Database Error");
    EXPECT_EQ(window.cmbAvailableCodes->count(), 0);
    EXPECT_EQ(text(window.txtCompanyName), "Not Specified for this Code");
    EXPECT_EQ(window.txtMainActivity->toPlainText().toStdString(), "Not Specified for this code.\n")
        << "no promise of a save the window does not make";
}

TEST_F(CompanyWindowTest, TheMenuOpensOneWindowAtATime)
{
    makeMarket();
    frmFundamental4* first = frmFundamental4::ShowFromMenu(nullptr);
    // The QPointer goes null when the first window is deleted, which shows that a second menu call
    // removes it before opening.
    QPointer<frmFundamental4> watch(first);
    EXPECT_EQ(frmFundamental4::openWindow(), first);
    frmFundamental4* second = frmFundamental4::ShowFromMenu(nullptr);
    EXPECT_TRUE(watch.isNull()) << "the open window is unloaded first";
    EXPECT_EQ(frmFundamental4::openWindow(), second);
    EXPECT_TRUE(second->isVisible());
    // The new window opens on the first entry, ANZ.
    EXPECT_EQ(second->CurrentCode, "ANZ");
}
