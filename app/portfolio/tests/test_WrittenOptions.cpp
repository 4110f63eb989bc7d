#include "PrintTestSupport.h"
#include "TransactionFixture.h"

#include <portfolio/WrittenOptions.h>
#include <portfolio/frmPortfolioAddEdit.h>
#include <portfolio/frmPortfolioMainStartup.h>
#include <portfolio/frmPortfolioSecurity.h>
#include <portfolio/frmPortfolioWriteOptions.h>

#include <print/frmPrintPreview.h>

#include <common/frmCalendar.h>

#include <indicatorsettings/FactorySettings.h>
#include <indicatorsettings/SettingsStore.h>

#include <platform/numeric.h>
#include <platform/qt/qtplatform.h>
#include <platform/testing/shots.h>
#include <platform/testing/userinput.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>

#include <cstdlib>
#include <memory>

using namespace WrittenOptions;
using PortfolioStore::portfolioState;

namespace {

namespace user = tqtest::userinput;

std::string text(const QLabel* label)
{
    return platform::qt::fromQString(label->text());
}

TEST(WrittenOptionRules, IncomeReturnCoverAndProposal)
{
    const auto call = CalculateValues(false, 0, 5, 1000, 0.065, 26.36, 2.64, false, 5.5, 20000);
    EXPECT_NEAR(call.Income, 296.0, 1e-3);
    EXPECT_NEAR(call.Return, 296.0 / 20000 * 100, 1e-4);
    const auto put = CalculateValues(true, 100, 2, 1000, 0.05, 0, 0, true, 5, 0);
    EXPECT_NEAR(put.Return, 1.0, 1e-6) << "on the obligation of 10000";
    EXPECT_NEAR(CalculateValues(true, 100, 0, 0, 0, 0, 0, false, 0, 0).Return, 10000, 1e-3) << "a zero base is 1";

    EXPECT_EQ(HoldingOutlay(1100, 10435.1999 / 1100), money(10435.20)) << "money in cents";
    EXPECT_EQ(HoldingOutlay(3, 0.125), money(0.38)) << "half a cent rounds to even";
    EXPECT_EQ(CoverableContracts(5500, 1000), 6);
    EXPECT_EQ(CoverableContracts(4500, 1000), 4);
    EXPECT_EQ(ProposedContracts(4500, 4), 0);
    EXPECT_EQ(ProposedContracts(10000, 3), 7);

    const auto none = ReservationOf(0, 45100);
    EXPECT_EQ(none.ReservedUnits, 0);
    EXPECT_EQ(none.ReservedType, 0);
    EXPECT_EQ(none.ReservedUntil, 0);
    const auto some = ReservationOf(5, 45100);
    EXPECT_EQ(some.ReservedUnits, 5000);
    EXPECT_EQ(some.ReservedType, 1);
    EXPECT_EQ(some.ReservedUntil, 45100);
}

class WriteOptionsTest : public TransactionFixture {
protected:
    WriteOptionsTest()
    {
        settingsStore().GSTRate = 0.1;
        openPortfolio({{"BHP", "Long", 10000, 40000, 4, "Share", 1, "BHP Group"}},
                      {{.units = 10000, .price = 4, .netProceeds = 40000}});
    }

    void addOption(const std::string& code, double contracts, int32_t expiry, int status = kOpen, double income = 100)
    {
        WrittenOption o;
        o.OptionCode = code;
        o.ParentCode = "BHP";
        o.Market = "ASX";
        o.WriteDate = kToday - 20;
        o.ExpiryDate = expiry;
        o.Status = static_cast<int16_t>(status);
        o.ExercisePrice = 4.5;
        o.NumOfContracts = contracts;
        o.SharesPerContract = 1000;
        o.UnitPrice = 0.1;
        o.Brokerage = money(20);
        o.GST = money(2);
        o.Income = money(income);
        ASSERT_TRUE(SaveWrittenOption(database(), o));
    }

    frmPortfolioWriteOptions& load()
    {
        m_window = std::make_unique<frmPortfolioWriteOptions>(4.0, 10000.0);
        m_window->show();
        return *m_window;
    }

    std::unique_ptr<frmPortfolioWriteOptions> m_window;
};

TEST_F(WriteOptionsTest, ExpiredOptionsCloseAndTheOpenOnesReserveTheirUnits)
{
    const int32_t march = kToday + 10;
    const int32_t june = kToday + 100;
    addOption("BHPA", 3, march);
    addOption("BHPB", 2, june);
    addOption("BHPC", 4, kToday - 1);
    addOption("BHPD", 1, kToday);
    auto& window = load();
    EXPECT_EQ(window.cell(3, 4), "Closed") << "expired yesterday";
    EXPECT_EQ(window.cell(4, 4), "Open") << "expires today";
    EXPECT_EQ(window.cell(1, 6), "3") << "a count of contracts is a whole number";
    EXPECT_EQ(window.cell(1, 7), "1000");
    EXPECT_EQ(text(window.labNumOpen), "6");
    EXPECT_EQ(text(window.labMaxAvailable), "10000 @ 4.00 Per Share");
    EXPECT_EQ(text(window.labTotalInc), "400.00");
    auto closed = database().openRecordset("Select Status From tblWriteOpts where OptionCode = 'BHPC'");
    EXPECT_EQ(closed->field("Status").toInt(), kClosed) << "closed in the table too";
    tqtest::keepShot(window, "portfolio-write-options.png");
    // Every heading shows whole, and every column without scrolling.
    const QHeaderView* header = window.grdWrite->horizontalHeader();
    for (int c = 0; c < header->count(); ++c)
        EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c))
            << window.grdWrite->horizontalHeaderItem(c)->text().toStdString();
    EXPECT_EQ(window.grdWrite->horizontalScrollBar()->maximum(), 0);

    // Close today's option so that March and June remain.
    window.setCurrentRow(4);
    window.picButtonBar_MouseDown(87 + 5);
    ASSERT_EQ(window.entryMode(), 2);
    window.cmbStatus->setCurrentIndex(1);
    window.btnReturn_Click();
    EXPECT_EQ(text(window.labNumOpen), "5");
    window.btnOK_Click();
    auto summary = database().openRecordset("Select * From tblSummary where ASXCode = 'BHP'");
    EXPECT_EQ(summary->field("ReservedUnits").toInt(), 5000);
    EXPECT_EQ(summary->field("ReservedType").toInt(), 1);
    EXPECT_EQ(summary->field("ReservedUntil").toInt(), june);
    EXPECT_EQ(portfolioState().holding(1).ReservedType, 1);

    // The security window shows the reservation, and exits ask first.
    frmPortfolioSecurity security;
    security.show();
    EXPECT_FALSE(security.LabCoveredCall->isHidden());
    EXPECT_FALSE(security.LabCoveredCall->geometry().intersects(security.grdSecurity->geometry()))
        << "the label shows whole, above the grid";
    EXPECT_LE(security.LabCoveredCall->fontMetrics().horizontalAdvance(security.LabCoveredCall->text()),
              security.LabCoveredCall->width());
    tqtest::keepShot(security, "portfolio-security-covered-calls.png");
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDNO);
    security.picButtonBar_MouseDown(87);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].title, "Caution - Covered Calls");
}

TEST_F(WriteOptionsTest, SavingFillsTheIncomeAndChecksDatesValuesAndCover)
{
    tqtest::ScriptedMessageBox box;
    auto& window = load();
    window.ShowCalendar = [] {};
    window.picButtonBar_MouseDown(5);
    EXPECT_EQ(platform::qt::fromQString(window.txtNumOfConts->text()), "10");
    box.answer(platform::IDOK).answer(platform::IDOK).answer(platform::IDOK);
    window.btnReturn_Click();
    window.txtOptionCode->setText("BHPZ");
    window.btnReturn_Click();
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[0].text, "An option code must be entered.");
    EXPECT_EQ(box.messages()[1].text, "Both the Date and Expiry Date fields must have a value.");
    EXPECT_EQ(box.messages()[1].title, "Date Error");

    programState().CalendarResultDate = kToday;
    window.ShowCalendar = [] { programState().CalendarResultDate = kToday; };
    window.btnWriteDate_Click();
    window.ShowCalendar = [] { programState().CalendarResultDate = kToday + 30; };
    window.btnExpiryDate_Click();
    window.btnReturn_Click();
    EXPECT_EQ(box.messages().back().text, "Data entry has an invalid value. All values must be greater than zero.");

    window.txtExercisePrice->setText("4.5");
    window.txtNumOfConts->setText("11");
    window.txtUnitPrice->setText("0.065");
    window.txtBrokerage->setText("26.36");
    window.txtGST->setText("2.64");
    box.answer(platform::IDNO);
    window.btnReturn_Click();
    EXPECT_EQ(box.messages().back().title, "Too Many Contracts");
    EXPECT_EQ(window.entryMode(), 1) << "the panel stays open";

    window.txtNumOfConts->setText("5");
    window.txtReceived->clear();
    window.btnReturn_Click();
    EXPECT_EQ(window.entryMode(), 0);
    auto saved = database().openRecordset("Select * From tblWriteOpts where OptionCode = 'BHPZ'");
    ASSERT_FALSE(saved->eof());
    EXPECT_DOUBLE_EQ(saved->field("Income").toDouble(), 296.0);
    EXPECT_EQ(saved->field("TransactionNum").toText(), " ");
    EXPECT_EQ(window.cell(1, 11), "296.00");
}

// From the portfolio window, as the user goes: the holding's transactions,
// "Covered Option Income...", New, too many contracts refused, fewer saved.
TEST_F(WriteOptionsTest, TheIncomeOfARefusedSaveIsWorkedOutAgainForTheFiguresSaved)
{
    programState().Settings.GSTCalculate = 0;
    const auto shown = showPortfolioWindow();
    auto& main = *shown;
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDNO);
    double stored = -1;
    user::whenModal<frmPortfolioSecurity>([&](frmPortfolioSecurity& security) {
        user::whenModal<frmPortfolioWriteOptions>([&](frmPortfolioWriteOptions& window) {
            user::click(window.picButtonBar, QPoint(10, 10)); // New
            EXPECT_EQ(window.entryMode(), 1);
            user::type(window.txtOptionCode, "BHPZZ");
            user::type(window.txtExercisePrice, "4.50");
            user::type(window.txtNumOfConts, "30");
            user::type(window.txtUnitPrice, "0.05");
            user::type(window.txtBrokerage, "19.95");
            user::whenModal<frmCalendar>([](frmCalendar& calendar) { user::click(calendar.btnReturn); });
            user::click(window.btnExpiryDate); // today, the write date too
            user::click(window.btnReturn);
            ASSERT_EQ(box.messages().size(), 1u);
            EXPECT_EQ(box.messages()[0].title, "Too Many Contracts");
            EXPECT_EQ(window.entryMode(), 1) << "No keeps the entry open";
            EXPECT_EQ(platform::qt::fromQString(window.txtReceived->text()), "1480.05");

            user::type(window.txtNumOfConts, "10");
            user::click(window.btnReturn);
            EXPECT_EQ(window.entryMode(), 0);
            auto saved = database().openRecordset("Select Income From tblWriteOpts where OptionCode = 'BHPZZ'");
            if (saved && !saved->eof())
                stored = saved->field("Income").toDouble();
            EXPECT_EQ(window.cell(1, 11), "480.05");
            tqtest::keepShot(window, "portfolio-write-options-saved.png");
            user::click(window.btnOk);
        });
        user::click(security.btnWrite);
        user::click(security.btnOk);
    });
    user::doubleClickCell(main.grdSummary, 0, 1);
    EXPECT_DOUBLE_EQ(stored, 480.05) << "10 x 1000 x 0.05 less 19.95";
}

// A figure pasted as "4,50", "1,234.50" or "12abc" stays in its box as
// pasted, nothing is worked out from it, and Save names the box and stores
// nothing; it is never read by its first digits (4, 1 or 12).
TEST_F(WriteOptionsTest, AFigureThatIsNoNumberIsRefusedByItsBox)
{
    programState().Settings.GSTCalculate = 0;
    tqtest::ScriptedMessageBox box;
    auto& window = load();
    window.ShowCalendar = [] { programState().CalendarResultDate = kToday + 30; };
    user::click(window.picButtonBar, QPoint(10, 10)); // New
    user::type(window.txtOptionCode, "BHPZ");
    user::click(window.btnWriteDate);
    user::click(window.btnExpiryDate);
    paste(window.txtExercisePrice, "4.50");
    paste(window.txtNumOfConts, "5");
    paste(window.txtUnitPrice, "0.05");
    paste(window.txtBrokerage, "20");
    paste(window.txtGST, "2");
    const std::string income = platform::qt::fromQString(window.txtReceived->text());
    ASSERT_EQ(income, "228.00");
    const struct {
        QLineEdit* figure;
        const char* pasted;
        const char* caption;
    } rows[] = {
        {window.txtExercisePrice, "4,50", "Exercise Price"},
        {window.txtUnitPrice, "1,234.50", "Unit Price"},
        {window.txtBrokerage, "19,95", "Brokerage"},
        {window.txtReceived, "12abc", "Income Received"},
    };
    for (const auto& row : rows) {
        const QString good = row.figure->text();
        paste(row.figure, row.pasted);
        EXPECT_EQ(platform::qt::fromQString(row.figure->text()), row.pasted) << "left as pasted";
        EXPECT_EQ(platform::qt::fromQString(window.txtReceived->text()),
                  row.figure == window.txtReceived ? row.pasted : income)
            << row.pasted << ": nothing is worked out";
        box.answer(platform::IDOK);
        user::click(window.btnReturn);
        ASSERT_EQ(box.messages().size(), 1u) << row.pasted;
        EXPECT_EQ(box.messages()[0].text, std::string("The ") + row.caption + " \"" + row.pasted + "\" is not a number.");
        EXPECT_EQ(box.messages()[0].title, "Input Error");
        EXPECT_EQ(window.entryMode(), 1) << row.pasted;
        EXPECT_EQ(window.focusWidget(), row.figure) << row.pasted;
        EXPECT_EQ(row.figure->selectedText(), row.figure->text()) << row.pasted;
        EXPECT_EQ(tableDump("tblWriteOpts"), "") << row.pasted;
        if (&row == &rows[0])
            tqtest::keepShot(window, "portfolio-write-options-refused.png");
        box.clear();
        paste(row.figure, good);
    }
    paste(window.txtUnitPrice, "0.0625");
    user::click(window.btnReturn);
    EXPECT_TRUE(box.messages().empty());
    EXPECT_EQ(window.entryMode(), 0);
    auto saved = database().openRecordset("Select ExercisePrice, UnitPrice, Income From tblWriteOpts");
    ASSERT_TRUE(saved && !saved->eof());
    EXPECT_DOUBLE_EQ(saved->field("ExercisePrice").toDouble(), 4.5);
    EXPECT_DOUBLE_EQ(saved->field("UnitPrice").toDouble(), 0.0625);
    EXPECT_DOUBLE_EQ(saved->field("Income").toDouble(), 290.5) << "5 x 1000 x 0.0625 less 22";
}

// A parcel of 1320 units costing 12,522.24, of which 220 are sold: the
// single-precision split leaves the 1100 units a cost of 10435.1999.
class PartSoldHoldingTest : public TransactionFixture {
protected:
    PartSoldHoldingTest()
    {
        settingsStore().GSTRate = 0.1;
        programState().Settings.GSTCalculate = 0;
        makeTransactionPortfolio({{"BHP", "Long", 1320, 12522.24, 10, "Share", 1, "BHP Group"}},
                                 {{.units = 1320, .price = 9.4865, .netProceeds = 12522.24, .costOfUnits = 12522.24}});
    }
};

// From the portfolio window, as the user goes: the holding, "Exit Parcel"
// for 220 units, then "Covered Option Income..." and New with an income.
TEST_F(PartSoldHoldingTest, TheOutlayIsMoneyInCentsAndTheReturnReadsBesideItsCaption)
{
    const auto shown = showPortfolioWindow();
    tqtest::ScriptedMessageBox box;
    std::string outlay, available, shownReturn, remainderCost;
    user::whenModal<frmPortfolioSecurity>([&](frmPortfolioSecurity& security) {
        user::click(security.grdSecurity->viewport(),
                    security.grdSecurity->visualRect(security.grdSecurity->model()->index(0, 1)).center());
        user::whenModal<frmPortfolioAddEdit>([&](frmPortfolioAddEdit& dialog) {
            user::type(dialog.txtNumOfUnits, "220");
            user::type(dialog.txtUnitPrice, "10");
            user::click(dialog.btnAddNow);
        });
        user::click(security.picButtonBar, QPoint(2 * 87 + 40, 12)); // Exit Parcel
        const auto rows = rowsOf();
        if (!rows.empty())
            remainderCost = platform::formatNumber(rows.front().NetProceeds.toDouble(), "0.0000");

        user::whenModal<frmPortfolioWriteOptions>([&](frmPortfolioWriteOptions& window) {
            outlay = text(window.labTotalOutlay);
            available = text(window.labMaxAvailable);
            user::click(window.picButtonBar, QPoint(10, 10)); // New
            user::type(window.txtReceived, "369");
            user::click(window.txtGST); // the income is taken as it leaves its box
            shownReturn = text(window.labReturn);
            // The caption reads whole and its figure stands beside it, for
            // a call and for a put.
            for (int type : {0, 1}) {
                window.cmbOptionType->setCurrentIndex(type);
                const QLabel* caption = window.labObligation;
                EXPECT_LE(caption->fontMetrics().horizontalAdvance(caption->text()), caption->width())
                    << text(caption);
                EXPECT_GE(window.labReturn->x(), caption->x() + caption->width()) << text(caption);
                EXPECT_LE(window.labReturn->geometry().right(), window.txtGST->x()) << "clear of the second column";
            }
            window.cmbOptionType->setCurrentIndex(0);
            tqtest::keepShot(window, "portfolio-write-options-part-sold.png");
            user::click(window.btnCancel);
            user::click(window.btnOk);
        });
        user::click(security.btnWrite);
        user::click(security.btnOk);
    });
    user::doubleClickCell(shown->grdSummary, 0, 1);
    EXPECT_EQ(remainderCost, "10435.1999") << "the split as the parcel keeps it";
    EXPECT_EQ(outlay, "10435.20");
    EXPECT_EQ(available, "1100 @ 9.4865 Per Share");
    EXPECT_EQ(shownReturn, "3.54") << "369 on 10,435.20";
}

TEST_F(WriteOptionsTest, AnOpenOptionCannotBeDeletedAndAClosedOneAsksFirst)
{
    tqtest::ScriptedMessageBox box;
    addOption("BHPA", 3, kToday + 10);
    addOption("BHPB", 2, kToday + 10, kClosed);
    auto& window = load();
    window.setCurrentRow(1);
    box.answer(platform::IDOK);
    window.DeleteWrittenOption();
    window.setCurrentRow(2);
    box.answer(platform::IDNO);
    window.DeleteWrittenOption();
    EXPECT_EQ(window.view().rows.size(), 2u);
    window.setCurrentRow(2);
    box.answer(platform::IDYES);
    window.DeleteWrittenOption();
    EXPECT_EQ(window.view().rows.size(), 1u);
    ASSERT_EQ(box.messages().size(), 3u);
    EXPECT_EQ(box.messages()[0].text, "An open position can not be deleted. Close the postion and then delete.");
    EXPECT_EQ(box.messages()[1].title, "Continue Action");
}

class PortfolioReportsTest : public WriteOptionsTest {
protected:
    PortfolioReportsTest()
    {
        FactorySettings::DefaultReportFont();
        PrintPreview::report() = PrintPreview::Report{};
        PortfolioStore::CurrentPortfolioPath() = portfolios("TEST.TWP");
    }

    static void answerPreview(bool print, std::string* title = nullptr)
    {
        QTimer::singleShot(0, [print, title] {
            auto* preview = dynamic_cast<frmPrintPreview*>(QApplication::activeModalWidget());
            ASSERT_TRUE(preview);
            if (title)
                *title = platform::qt::fromQString(preview->labTitle->text());
            print ? preview->btnPrint_Click() : preview->btnCancel_Click();
        });
    }
};

TEST_F(PortfolioReportsTest, TheSecurityReportPrintsTheParcelsWithTheirProfitInLandscape)
{
    auto log = std::make_shared<printtest::PrintLog>();
    print::ScopedPrintDeviceFactory devices([log] { return std::make_unique<printtest::RecordingDevice>(log); });
    frmPortfolioSecurity window;
    answerPreview(false);
    window.btnPrint_Click();
    EXPECT_TRUE(log->texts.empty()) << "cancelled: nothing printed";

    std::string title;
    answerPreview(true, &title);
    window.btnPrint_Click();
    EXPECT_EQ(title, "Security Report for BHP Group (Long) in portfolio TEST.TWP");
    EXPECT_TRUE(log->landscape);
    EXPECT_TRUE(log->find("Profit"));
    EXPECT_TRUE(log->find("0.00"));
    EXPECT_TRUE(log->find("Report printed on 15-Mar-2023"));

    tqtest::TempDir folder;
    const std::string pdf = folder.file("security.pdf");
    print::ScopedPrintDeviceFactory toPdf([&] { return print::makePdfDevice(pdf); });
    answerPreview(true);
    window.btnPrint_Click();
    EXPECT_EQ(folder.read("security.pdf").rfind("%PDF", 0), 0u);
}

TEST_F(PortfolioReportsTest, TheCoveredCallReportTotalsTheOpenContracts)
{
    addOption("BHPA", 5, kToday + 10);
    addOption("BHPB", 3, kToday + 40);
    addOption("BHPC", 4, kToday + 40, kClosed);
    auto log = std::make_shared<printtest::PrintLog>();
    print::ScopedPrintDeviceFactory devices([log] { return std::make_unique<printtest::RecordingDevice>(log); });
    auto& window = load();
    std::string title;
    answerPreview(true, &title);
    window.btnPrint_Click();
    EXPECT_EQ(title, "Covered Call Report for BHP Group (BHP)");
    EXPECT_TRUE(log->find("OPEN"));
    EXPECT_TRUE(log->find("8"));
    EXPECT_TRUE(log->find("TOTALS"));
    EXPECT_TRUE(log->find("300.00"));
    EXPECT_TRUE(log->find("60.00"));
}

} // namespace
