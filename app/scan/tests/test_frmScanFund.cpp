// The fundamental scanner window: a scan over the fundamentals database,
// the sector averages, the hand-over to the market scanner's test list and
// the active charts of its results.

#include <scan/frmScanFund.h>
#include <scan/frmScanMarket.h>

#include <common/DataBaseDef.h>
#include <common/DatabaseSchemas.h>

#include <indicatorsettings/SettingsStore.h>

#include <platform/db/schema.h>
#include <platform/files.h>
#include <platform/paths.h>
#include <platform/testing/shots.h>
#include <platform/testing/userinput.h>

#include "DataFixture.h"
#include "PastedText.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The fixture builds a fundamentals database of four ASX rows and EOD files for three codes. The
// scan, the averages and the chart tests all read from them.
class FundamentalWindowTest : public DataFixture {
protected:
    void SetUp() override
    {
        auto& state = programState();
        state.CurrentMarketCode = "ASX";
        // The program state is set up with today as serial 44400 and one data folder, ASX, at row
        // 1. The industry groups include Materials, 1510.
        state.TodaySerial = 44400;
        state.DataFolders.Count = 1;
        state.DataFolders.Rows[1] = {m_dir.file("Data/ASX"), "ASX", "Australia"};
        state.CurrentFolderIndex = 1;
        state.IndustryGroupTable.Count = 3;
        state.IndustryGroupTable.Entries = {{0, "Unknown"}, {1010, "Energy"}, {1510, "Materials"}};
        settingsStore() = SettingsStore{};
        const std::string file = m_dir.file("Common/Fundamental.MDB");
        platform::paths::createFolders(m_dir.file("Common"));
        // The same password is used to create and to open the database, so the window can open it
        // as well.
        const std::string password = DataBaseDef::ReadDatabasePasswords().Fundamentals;
        ASSERT_TRUE(platform::db::createDatabase(file, DataBaseDef::FundamentalSchema(), password));
        auto db = platform::db::Database::open(file, password);
        ASSERT_TRUE(db);
        struct Row {
            const char* symbol;
            double price, pe, yield;
            int industry;
        };
        // Every row is sector 15 and industry 10, which the averages test picks as Materials,
        // 1510. DXX's price of 0.8 falls below a minimum price of 1.
        for (const Row& r : {Row{"AXX", 45, 12, 0.04, 10}, Row{"BXX", 110, 9, 0.06, 10}, Row{"CXX", 90, 18, 0.05, 10},
                             Row{"DXX", 0.8, 14, 0.07, 10}})
            ASSERT_TRUE(db->execute("Insert Into tblFundamental (Symbol, Market, LastPrice, PERatio, Yield, "
                                    "GICSSector, GICSIndustry) Values (?, 'ASX', ?, ?, ?, 15, ?)",
                                    {r.symbol, r.price, r.pe, r.yield, r.industry}));
        // AXX, BXX and EXX get EOD files covering weekdays from 44000 to 44399. CXX and DXX have
        // fundamentals but no file, and EXX has a file but no fundamentals row.
        for (const char* code : {"AXX", "BXX", "EXX"}) {
            auto records = weekdays(44000, 44399);
            writeEod(std::string("Data/ASX/") + code + ".EOD", tqmain::fixture::headerFor(records, code, "Company"),
                     records);
        }
    }

    std::unique_ptr<frmScanFund> open(bool menuMode)
    {
        auto window = std::make_unique<frmScanFund>(menuMode);
        // Closing must not delete the window, because the unique_ptr still owns it and deletes it
        // itself.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        return window;
    }

    // Scans all sectors for a price of at least 1 and a price earnings ratio of at most 15, using
    // maths index 2. AXX (12) and BXX (9) pass, CXX (18) fails the ratio and DXX (0.8) fails the
    // price.
    static void scanForPriceAndPe(frmScanFund& window)
    {
        window.LstGICS->setCurrentRow(0);
        window.txtMinPrice->setText("1");
        window.txtCriteria[0]->setText("15");
        window.cmbMathsBit[0]->setCurrentIndex(2);
        window.btnScan_Click();
    }

    tqtest::ScriptedMessageBox m_messages;
};

TEST_F(FundamentalWindowTest, ScansAndAveragesInMenuMode)
{
    auto window = open(true);
    EXPECT_EQ(window->windowTitle(), "Scan on Fundamentals");
    EXPECT_EQ(window->LstGICS->item(0)->text(), "All Market Sectors");
    // MySelectionPosition is the list row of the "My Selection" entry.
    EXPECT_EQ(window->LstGICS->item(window->MySelectionPosition)->text(), "My Selection..........");
    EXPECT_FALSE(window->btnAbort->isEnabled());
    EXPECT_EQ(window->cmbMathsBit[1]->itemText(2), "Less than or equal To");
    scanForPriceAndPe(*window);
    ASSERT_EQ(window->SelectedFiles->count(), 2);
    EXPECT_EQ(window->SelectedFiles->item(0)->text(), "AXX.EOD");
    EXPECT_EQ(window->SelectedFiles->item(1)->text(), "BXX.EOD");
    EXPECT_EQ(window->labNumSelected->text(), "2");

    window->LstGICS->setCurrentRow(2); // Materials, 1510
    window->btnGICSAverage_Click();
    EXPECT_EQ(window->txtCriteria[3]->text(), "5.50"); // 0.04, 0.06, 0.05 and 0.07
    EXPECT_EQ(window->txtCriteria[6]->text(), "N/A");
    // The average price is (45 + 110 + 90 + 0.8) / 4 = 61.45, and the yields average 0.055, shown
    // as a percentage of 5.50.
    EXPECT_EQ(window->labAvgPrice->text(), "61.45 ");

    window->btnClear_Click();
    EXPECT_EQ(window->SelectedFiles->count(), 0);
    m_messages.answer(platform::IDOK);
    window->txtMinPrice->setText("500");
    // A minimum price of 500 is above every row, so the scan reports that no stocks were found.
    window->btnScan_Click();
    EXPECT_EQ(m_messages.messages().back().text, "No stocks found.");
    EXPECT_EQ(m_messages.messages().back().title, "Scan Results");
    if (tqtest::keepingShots()) {
        window->txtMinPrice->setText("1.00");
        window->btnScan_Click();
        tqtest::keepShot(*window, "fundamental-scanner.png");
    }
}

// A criterion or price limit pasted as "15,5", "1,234.50" or "15abc" is
// named and nothing is scanned; a criterion not used is not read. None is
// read by its first digits (a price earnings ratio of 15), and leaving a
// price box no longer turns "1e3" into "1000.00" to be scanned with.
TEST_F(FundamentalWindowTest, ACriterionThatIsNoNumberIsRefusedByItsCaption)
{
    namespace user = tqtest::userinput;
    auto window = open(true);
    window->show();
    window->LstGICS->setCurrentRow(0);
    window->cmbMathsBit[0]->setCurrentIndex(2);
    // A yield box left unused must raise no message, since exactly one message is expected for
    // each row below.
    commontest::paste(window->txtCriteria[3], "abc"); // Dividend Yield, not used
    const struct {
        QLineEdit* figure;
        const char* pasted;
        const char* caption;
    } rows[] = {
        {window->txtCriteria[0], "15,5", "Price Earnings Ratio"},
        {window->txtMinPrice, "1,234.50", "Minimum Price"},
        {window->txtCriteria[0], "15abc", "Price Earnings Ratio"},
        {window->txtmaxPrice, "1e3", "Maximum Price"},
    };
    for (const auto& row : rows) {
        // The box's good text is put back after each row, so the next row fails only on its own
        // box.
        const QString good = row.figure->text();
        commontest::paste(row.figure, row.pasted);
        m_messages.clear();
        m_messages.answer(platform::IDOK);
        user::click(window->btnScan);
        ASSERT_EQ(m_messages.messages().size(), 1u) << row.pasted;
        EXPECT_EQ(m_messages.messages()[0].text,
                  std::string("The ") + row.caption + " \"" + row.pasted + "\" is not a number.");
        EXPECT_EQ(m_messages.messages()[0].title, "Input Error");
        EXPECT_EQ(window->focusWidget(), row.figure) << row.pasted;
        EXPECT_EQ(window->SelectedFiles->count(), 0) << row.pasted;
        commontest::paste(row.figure, good);
    }
    commontest::paste(window->txtCriteria[0], "12.5");
    commontest::paste(window->txtmaxPrice, "1000");
    // A number pasted into a price box is shown with two decimals.
    EXPECT_EQ(window->txtmaxPrice->text(), "1000.00");
    m_messages.clear();
    user::click(window->btnScan);
    EXPECT_TRUE(m_messages.messages().empty());
    EXPECT_EQ(window->SelectedFiles->count(), 2) << "AXX's ratio of 12 and BXX's 9, not 14 or 18";
}

TEST_F(FundamentalWindowTest, ActiveChartsOfTheResults)
{
    auto window = open(true);
    window->txtCriteria[0]->setText("15");
    window->cmbMathsBit[0]->setCurrentIndex(2);
    // With no minimum price set, DXX passes as well, giving three results.
    window->btnScan_Click(); // AXX, BXX and DXX; DXX has no data file
    ASSERT_EQ(window->SelectedFiles->count(), 3);
    const std::string folder = m_dir.file("Active");
    platform::paths::createFolders(folder);
    // The folder chooser is replaced so that it returns the prepared folder and shows no dialog.
    ScannerWindows::scannerLinks().ChooseFolder = [folder](const std::string&, QWidget*) { return folder; };
    window->optPeriod[1]->setChecked(true);
    m_messages.answer(platform::IDOK);
    window->btnActiveChart_Click();
    // Only two charts are written, because DXX has no EOD file to chart.
    EXPECT_EQ(m_messages.messages().back().text, "2 Active charts have been saved.");
    EXPECT_EQ(m_messages.messages().back().title, "Active Charts");
    EXPECT_TRUE(platform::fileExists(folder + "/AXX.ACT"));
    EXPECT_TRUE(platform::fileExists(folder + "/BXX.ACT"));
    EXPECT_FALSE(platform::fileExists(folder + "/DXX.ACT"));
    // The links are reset so that later tests see the defaults.
    ScannerWindows::scannerLinks() = ScannerWindows::ScannerLinks{};
}

TEST_F(FundamentalWindowTest, PickerHandsItsListToTheMarketScanner)
{
    // Button 5 of the market scanner runs this hook. It opens the fundamental window in picker
    // mode, where the chart frame is hidden, runs the price and ratio scan and closes, handing its
    // two results back.
    ScannerWindows::scannerLinks().ShowFundamentalPicker = [this](QWidget*) {
        auto picker = open(false);
        EXPECT_FALSE(picker->fmeChart->isVisibleTo(picker.get()));
        scanForPriceAndPe(*picker);
        picker->btnClose_Click();
    };
    auto scanner = std::make_unique<frmScanMarket>();
    scanner->setAttribute(Qt::WA_DeleteOnClose, false);
    // The scanner first lists the folder's three EOD files: AXX, BXX and EXX.
    EXPECT_EQ(scanner->lstTestFiles->count(), 3);
    ASSERT_TRUE(scanner->picButtonBar[4]->isEnabled());
    scanner->picButtonBar_Click(5);
    ASSERT_EQ(scanner->lstTestFiles->count(), 2);
    EXPECT_EQ(scanner->lstTestFiles->item(0)->text(), "AXX.EOD");
    EXPECT_EQ(scanner->labNumFiles->text(), "2");
    // While a picked list is in use, the data folder box is disabled. btnReset_Click lists the
    // whole folder again.
    EXPECT_FALSE(scanner->cmbDataFolders->isEnabled());
    ASSERT_EQ(ScannerWindows::instrumentSelection().size(), 2u);
    EXPECT_EQ(ScannerWindows::instrumentSelection()[1].Market, "ASX");
    scanner->btnReset_Click();
    EXPECT_EQ(scanner->lstTestFiles->count(), 3);
    ScannerWindows::scannerLinks() = ScannerWindows::ScannerLinks{};
}

} // namespace
