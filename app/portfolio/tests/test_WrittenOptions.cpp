/*
 * Tests the written-option rules in WrittenOptions and the covered-call window
 * frmPortfolioWriteOptions, mostly by driving the windows as a user would with scripted clicks,
 * typing and message-box answers. The fixture builds a portfolio file with one long parcel of
 * 10,000 units at 4.00. Options are stored either straight into that file or through the window,
 * and the cover is read back over a fresh connection to see what a later start of the program
 * would find. The tests check that each save stores the holding's reserved units, type and
 * until-date together with its options, and that bad input is refused. They also check that
 * opening a portfolio brings each summary into line with its options, and that the reports print.
 */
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
#include <platform/testing/killing.h>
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
#include <QThreadPool>
#include <QTimer>

#include <cstdlib>
#include <memory>
#include <tuple>

using namespace WrittenOptions;
using PortfolioStore::portfolioState;

namespace {

namespace user = tqtest::userinput;

std::string text(const QLabel* label)
{
    // Converts the label text to std::string so that gtest can print it when a check fails.
    return platform::qt::fromQString(label->text());
}

TEST(WrittenOptionRules, IncomeReturnCoverAndProposal)
{
    // Income is 5 x 1000 x 0.065 = 325 less 26.36 + 2.64 of costs, which is 296. The return is 296
    // as a percent of 20000, which is 1.48.
    const auto call = CalculateValues(false, 0, 5, 1000, 0.065, 26.36, 2.64, false, 5.5, 20000);
    EXPECT_NEAR(call.Income, 296.0, 1e-3);
    EXPECT_NEAR(call.Return, 296.0 / 20000 * 100, 1e-4);
    // The put's income of 2 x 1000 x 0.05 = 100, on an obligation of 2 x 1000 x 5 = 10000, is a
    // return of 1%.
    const auto put = CalculateValues(true, 100, 2, 1000, 0.05, 0, 0, true, 5, 0);
    EXPECT_NEAR(put.Return, 1.0, 1e-6) << "on the obligation of 10000";
    // With every base figure zero, the return of 10000 is 100 on a base of 1, as a percent.
    EXPECT_NEAR(CalculateValues(true, 100, 0, 0, 0, 0, 0, false, 0, 0).Return, 10000, 1e-3) << "a zero base is 1";

    // 10435.1999 rounds to 10435.20 in cents. 3 x 0.125 = 0.375 becomes 0.38, which ends on the
    // even cent.
    EXPECT_EQ(HoldingOutlay(1100, 10435.1999 / 1100), money(10435.20)) << "money in cents";
    EXPECT_EQ(HoldingOutlay(3, 0.125), money(0.38)) << "half a cent rounds to even";
    // Halves go to the even count: 5500 / 1000 = 5.5 gives 6, and 4.5 gives 4.
    EXPECT_EQ(CoverableContracts(5500, 1000), 6);
    EXPECT_EQ(CoverableContracts(4500, 1000), 4);
    // These figures match the coverable count less the contracts given: 4 - 4 = 0 and 10 - 3 = 7.
    EXPECT_EQ(ProposedContracts(4500, 4), 0);
    EXPECT_EQ(ProposedContracts(10000, 3), 7);

    // No contracts gives an all-zero reservation whatever date is passed. 5 contracts reserve 5 x
    // 1000 = 5000 units of type 1 until the given date.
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
    // Every test starts with a 10% GST rate and a newly built portfolio file.
    WriteOptionsTest()
    {
        settingsStore().GSTRate = 0.1;
        openHolding();
    }

    // TEST.TWP afresh: BHP, 10,000 units held at 4.00, no options.
    void openHolding()
    {
        // The window and the shared connections are dropped before the file is removed, so
        // openPortfolio builds the holding from nothing.
        m_window.reset();
        DataBaseDef::sharedDatabases() = DataBaseDef::SharedDatabases{};
        std::remove(portfolios("TEST.TWP").c_str());
        openPortfolio({{"BHP", "Long", 10000, 40000, 4, "Share", 1, "BHP Group"}},
                      {{.units = 10000, .price = 4, .netProceeds = 40000}});
    }

    // Stores an option straight through SaveWrittenOption, without the window. It is written 20
    // days before kToday, with exercise 4.5, 1000 units per contract and an income of 100 unless
    // another is given. A failed ASSERT here ends only this helper; the test goes on with the
    // failure recorded.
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
        // 4.0 and 10000 match the holding that openHolding makes. The window is kept in m_window
        // so that it outlives this call and openHolding can drop it.
        m_window = std::make_unique<frmPortfolioWriteOptions>(4.0, 10000.0);
        m_window->show();
        return *m_window;
    }

    // A call of BHPCC typed into the open window's entry panel as the user
    // types it, ready to be saved: contracts at 0.05, exercise 4.50,
    // written today and expiring on expiry.
    static void typeCall(frmPortfolioWriteOptions& window, const char* contracts, int32_t expiry)
    {
        // Replacing ShowCalendar sets the date the expiry button takes without opening a calendar.
        window.ShowCalendar = [expiry] { programState().CalendarResultDate = expiry; };
        user::click(window.picButtonBar, QPoint(10, 10)); // New
        user::type(window.txtOptionCode, "BHPCC");
        user::click(window.btnExpiryDate);
        user::type(window.txtExercisePrice, "4.50");
        user::type(window.txtNumOfConts, contracts);
        user::type(window.txtUnitPrice, "0.05");
    }

    // BHP's cover as the next start of the program (a fresh connection)
    // reads it, and its open options.
    struct StoredCover {
        Reservation cover;
        int64_t openOptions = 0;
        // Defaulted equality lets EXPECT_EQ and == compare whole covers at once.
        bool operator==(const StoredCover&) const = default;
    };
    StoredCover storedCover()
    {
        // A connection of its own reads only what the file holds, not anything still held in the
        // window or the program's state.
        auto reader = open(portfolios("TEST.TWP"), password());
        auto summary = reader.openCursor(
            "SELECT ReservedUnits, ReservedType, ReservedUntil FROM tblSummary WHERE ASXCode = 'BHP'");
        EXPECT_TRUE(summary && summary->next());
        auto open = reader.openCursor("SELECT COUNT(*) FROM tblWriteOpts WHERE ParentCode = 'BHP' AND Status = 0");
        EXPECT_TRUE(open && open->next());
        // If either cursor is missing, the all-zero cover is returned, and the caller's comparison
        // reports it as well.
        if (!summary || !open)
            return {};
        return {{static_cast<int32_t>(summary->integer(0)), static_cast<uint8_t>(summary->integer(1)),
                 static_cast<int32_t>(summary->integer(2))},
                open->integer(0)};
    }

    // The portfolio window's list: the Type cell of the holding of a code
    // and position, empty when it is not listed.
    static std::string listedType(const frmPortfolioMainStartup& main, const std::string& code,
                                  const std::string& position = "Long")
    {
        for (int row = 0; row < portfolioState().SummaryRowCount; ++row) {
            // Each grid row carries its holding's index in the UserRole data of column 0. Column 2
            // holds the Type text.
            const auto& h = portfolioState().holding(main.grdSummary->item(row, 0)->data(Qt::UserRole).toInt());
            if (h.ASXCode == code && h.TradePosition == position)
                return platform::qt::fromQString(main.grdSummary->item(row, 2)->text());
        }
        return {};
    }

    std::unique_ptr<frmPortfolioWriteOptions> m_window;
};

TEST_F(WriteOptionsTest, ExpiredOptionsCloseAndTheOpenOnesReserveTheirUnits)
{
    // Four options: two open and expiring after today, one that expired yesterday and one that
    // expires today.
    const int32_t march = kToday + 10;
    const int32_t june = kToday + 100;
    addOption("BHPA", 3, march);
    addOption("BHPB", 2, june);
    addOption("BHPC", 4, kToday - 1);
    addOption("BHPD", 1, kToday);
    // Before the window opens, all four count: 3 + 2 + 4 + 1 = 10 contracts reserve 10000 units
    // until the later open expiry.
    ASSERT_EQ(storedCover(), (StoredCover{{10000, 1, june}, 4})) << "stored with each option";
    auto& window = load();
    // Opening the window closes the expired option and stores the new cover at once: 3 + 2 + 1 = 6
    // contracts, or 6000 units.
    EXPECT_EQ(storedCover(), (StoredCover{{6000, 1, june}, 3})) << "stored with the close at expiry";
    EXPECT_EQ(window.cell(3, 4), "Closed") << "expired yesterday";
    EXPECT_EQ(window.cell(4, 4), "Open") << "expires today";
    EXPECT_EQ(window.cell(1, 6), "3") << "a count of contracts is a whole number";
    EXPECT_EQ(window.cell(1, 7), "1000");
    EXPECT_EQ(text(window.labNumOpen), "6");
    EXPECT_EQ(text(window.labMaxAvailable), "10000 @ 4.00 Per Share");
    // The income counts all four options at 100 each, the closed one included.
    EXPECT_EQ(text(window.labTotalInc), "400.00");
    auto closed = database().openRecordset("Select Status From tblWriteOpts where OptionCode = 'BHPC'");
    EXPECT_EQ(closed->field("Status").toInt(), kClosed) << "closed in the table too";
    tqtest::keepShot(window, "portfolio-write-options.png");
    // Every heading shows whole, and every column without scrolling.
    const QHeaderView* header = window.grdWrite->horizontalHeader();
    // Each column must be at least as wide as its heading asks, and the grid must need no
    // horizontal scrolling.
    for (int c = 0; c < header->count(); ++c)
        EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c))
            << window.grdWrite->horizontalHeaderItem(c)->text().toStdString();
    EXPECT_EQ(window.grdWrite->horizontalScrollBar()->maximum(), 0);

    // Close today's option so that March and June remain.
    window.setCurrentRow(4);
    // With row 4 current, this puts the panel into entry mode 2 for that option. Status index 1
    // then closes it.
    window.picButtonBar_MouseDown(87 + 5);
    ASSERT_EQ(window.entryMode(), 2);
    window.cmbStatus->setCurrentIndex(1);
    window.btnReturn_Click();
    EXPECT_EQ(text(window.labNumOpen), "5");
    // OK stores 3 + 2 = 5 contracts, or 5000 units, still until the later expiry, and the
    // in-memory holding shows the same type.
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
    // The exit click must raise exactly one message, the covered-call caution, which is answered
    // No.
    security.picButtonBar_MouseDown(87);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].title, "Caution - Covered Calls");
}

// A call of 10 contracts saved, then the window left each way it can be:
// OK, its close button, or the program killed after the Save. The cover is
// stored with the option whichever it is (a kill at any point of the Save
// leaves neither or both), the security window and the holding show it as
// the window closes, and the next start shows it and asks before an exit.
TEST_F(WriteOptionsTest, TheCoverIsStoredWithTheOptionHoweverTheWindowIsLeft)
{
    programState().Settings.GSTCalculate = 0;
    const int32_t expiry = kToday + 30;
    const StoredCover none{};
    // 10 contracts x 1000 = 10000 units reserved until the expiry, with one open option.
    const StoredCover covered{{10000, 1, expiry}, 1};
    enum class Way { Ok, CloseButton, KilledAfterSave };
    const struct {
        const char* name;
        Way way;
    } ways[] = {{"OK", Way::Ok}, {"the close button", Way::CloseButton}, {"killed after Save", Way::KilledAfterSave}};
    for (const auto& w : ways) {
        SCOPED_TRACE(w.name);
        // Each way starts from a fresh file and a message-box script of its own.
        openHolding();
        tqtest::ScriptedMessageBox box;
        if (w.way == Way::KilledAfterSave) {
            auto& window = load();
            typeCall(window, "10", expiry);
            // The Save runs in a traced child killed as it enters its n-th
            // call that changes a file, for every n in turn. The child has
            // none of the pool's threads: they are let go first, so that a
            // repaint there starts its own.
            const auto savedKilledAt = [&window](int killAt) {
                QThreadPool::globalInstance()->waitForDone();
                return tqtest::runKilledAt(killAt, [&window] { user::click(window.btnReturn); });
            };
            // A kill point of 0 runs the whole Save, and its count of file changes sets how far
            // the loop below goes.
            const tqtest::TracedRun whole = savedKilledAt(0);
            ASSERT_TRUE(whole.failure.empty()) << whole.failure;
            ASSERT_EQ(storedCover(), covered);
            for (int killAt = 1; killAt <= whole.fileChanges; ++killAt) {
                // Each kill point starts with no options and no cover, so anything found
                // afterwards came from that run alone.
                ASSERT_TRUE(database().execute("DELETE FROM tblWriteOpts"));
                ASSERT_TRUE(database().execute("UPDATE tblSummary SET ReservedUnits = 0, ReservedUntil = 0, ReservedType = 0"));
                const tqtest::TracedRun run = savedKilledAt(killAt);
                ASSERT_TRUE(run.failure.empty()) << run.failure;
                EXPECT_TRUE(run.killed) << killAt;
                const StoredCover left = storedCover();
                // A kill at any file change must leave the option and its cover both stored, or
                // neither.
                EXPECT_TRUE(left == none || left == covered) << "killed at file change " << killAt;
            }
            // A last whole Save leaves the option and its cover stored for the checks shared with
            // the other ways.
            ASSERT_TRUE(database().execute("DELETE FROM tblWriteOpts"));
            ASSERT_TRUE(savedKilledAt(0).failure.empty());
        } else {
            const auto shown = showPortfolioWindow();
            bool labelShown = false;
            int32_t reserved = -1;
            // The handlers are registered before the clicks that open each modal window. The
            // portfolio window's double-click opens the security window, and its Write button
            // opens this one.
            user::whenModal<frmPortfolioSecurity>([&](frmPortfolioSecurity& security) {
                user::whenModal<frmPortfolioWriteOptions>([&](frmPortfolioWriteOptions& window) {
                    typeCall(window, "10", expiry);
                    user::click(window.btnReturn);
                    EXPECT_EQ(window.entryMode(), 0) << "saved";
                    if (w.way == Way::Ok)
                        user::click(window.btnOk);
                    else
                        window.close();
                });
                user::click(security.btnWrite);
                // These are read before the security window's OK, while it still shows the
                // holding.
                labelShown = security.LabCoveredCall->isVisible();
                reserved = portfolioState().holding(portfolioState().SelectedHoldingIndex).ReservedUnits;
                if (w.way == Way::CloseButton)
                    tqtest::keepShot(security, "portfolio-covered-calls-after-close-button.png");
                user::click(security.btnOk);
            });
            user::doubleClickCell(shown->grdSummary, 0, 1);
            EXPECT_TRUE(labelShown) << "Covered Calls Exist";
            EXPECT_EQ(reserved, 10000);
            EXPECT_EQ(listedType(*shown, "BHP"), "Share \u00A9");
        }
        // The streamed text is read only when the check fails, which is when there is a message to
        // read.
        EXPECT_TRUE(box.messages().empty()) << box.messages().front().text;
        EXPECT_EQ(storedCover(), covered);

        // The next start of the program.
        m_window.reset();
        // The window, the shared connections and the portfolio state are all dropped, so that only
        // the file carries over to the next start.
        DataBaseDef::sharedDatabases() = DataBaseDef::SharedDatabases{};
        PortfolioStore::portfolioState() = PortfolioStore::PortfolioState{};
        const auto shown = showPortfolioWindow();
        EXPECT_EQ(listedType(*shown, "BHP"), "Share \u00A9");
        user::whenModal<frmPortfolioSecurity>([&](frmPortfolioSecurity& security) {
            EXPECT_TRUE(security.LabCoveredCall->isVisible());
            box.answer(platform::IDNO);
            // Exit All is answered No, so the check below finds the holding unsold.
            user::click(security.picButtonBar, QPoint(87 + 40, 12)); // Exit All
            user::click(security.btnOk);
        });
        user::doubleClickCell(shown->grdSummary, 0, 1);
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].text,
                  "Some of these shares have been used for covered calls. Do you wish to proceed with the sale?");
        EXPECT_EQ(box.messages()[0].title, "Caution - Covered Calls");
        EXPECT_EQ(rowsOf().size(), 1u) << "nothing sold";
    }
}

// Copies of the program write calls on BHP at once: this window saves 2
// contracts, then two other copies 1 and 2 through connections of their
// own, and this window's OK follows. Each store counts every open option,
// the others' included, and OK leaves the cover of all five contracts.
TEST_F(WriteOptionsTest, CopiesWritingCallsAtOnceStoreTheCoverOfEveryOpenOption)
{
    programState().Settings.GSTCalculate = 0;
    const int32_t expiry = kToday + 30;
    tqtest::ScriptedMessageBox box;
    auto& window = load();
    typeCall(window, "2", expiry);
    user::click(window.btnReturn);
    ASSERT_EQ(window.entryMode(), 0);
    // The window's save of 2 contracts stores 2000 units until the expiry.
    EXPECT_EQ(storedCover(), (StoredCover{{2000, 1, expiry}, 1}));
    for (const double contracts : {1.0, 2.0}) {
        auto other = open(portfolios("TEST.TWP"), password());
        // Each copy of the window's saved row gets Id 0, so each other connection adds a new
        // option with its own count and a later expiry.
        WrittenOption o = window.view().rows.front();
        o.Id = 0;
        o.NumOfContracts = contracts;
        o.ExpiryDate = expiry + static_cast<int32_t>(contracts);
        auto saved = SaveWrittenOption(other, o);
        ASSERT_TRUE(saved) << saved.error();
    }
    // 2 + 1 + 2 = 5 contracts, or 5000 units, until the latest expiry, expiry + 2.
    EXPECT_EQ(storedCover(), (StoredCover{{5000, 1, expiry + 2}, 3}));
    EXPECT_EQ(text(window.labNumOpen), "2") << "the window shows its own read";
    // OK must keep the count of every open option, not store the window's own 2 contracts over it.
    user::click(window.btnOk);
    EXPECT_TRUE(box.messages().empty());
    EXPECT_EQ(storedCover(), (StoredCover{{5000, 1, expiry + 2}, 3}));
    EXPECT_EQ(portfolioState().holding(1).ReservedUnits, 5000);
    EXPECT_EQ(portfolioState().holding(1).ReservedUntil, expiry + 2);
}

// A cover left behind its options, as the close button of an earlier
// version, a kill before OK or a holding deleted without its options left
// it: BHP's open calls of 3 and 2 contracts reserve nothing, NAB reserves
// 3,000 units with none open, and a short position of BHP carries no cover
// though it shares BHP's code. Opening the portfolio brings every summary
// to its options; one that can only be read shows them and stays as it was.
TEST_F(WriteOptionsTest, OpeningAPortfolioBringsALaggingCoverToItsOptions)
{
    // The same file is opened writable and then read-only; only the writable open may change it.
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "writable");
        DataBaseDef::sharedDatabases() = DataBaseDef::SharedDatabases{};
        std::remove(portfolios("TEST.TWP").c_str());
        const std::string path = makeTransactionPortfolio(
            {{"BHP", "Long", 10000, 40000, 4, "Share", 1, "BHP Group"},
             {"NAB", "Long", 5000, 10000, 2, "Share", 1, "NAB", "ASX", 3000},
             {"BHP", "Short", 1000, 4000, 4, "Share", 1, "BHP Group"}},
            {{.units = 10000, .price = 4, .netProceeds = 40000},
             {.code = "NAB", .units = 5000, .price = 2, .netProceeds = 10000},
             {.position = "Short", .price = 4, .netProceeds = 4000}});
        {
            // The setup uses a connection that closes at the end of this block, before the
            // portfolio is opened.
            auto db = open(path, password());
            // Completes the second holding's lagging cover. Its 3000 reserved units come from the
            // row above, and its only option below is closed.
            ASSERT_TRUE(db.execute("UPDATE tblSummary SET ReservedType = 1, ReservedUntil = ? WHERE ASXCode = 'NAB'",
                                   {kToday + 5}));
            // As the open leaves them, so a read-only file needs no upgrade.
            ASSERT_TRUE(db.execute("UPDATE tblSummary SET AvgCosts = TotalCost / (NumOfUnits * SharesPerContract)"));
            // The first code gets two open options of 3 and 2 contracts and one closed option of
            // 4. The second code gets only a closed option.
            for (const auto& [code, contracts, expiry, status] :
                 {std::tuple{"BHP", 3, kToday + 10, kOpen}, std::tuple{"BHP", 2, kToday + 100, kOpen},
                  std::tuple{"BHP", 4, kToday + 200, kClosed}, std::tuple{"NAB", 3, kToday + 5, kClosed}})
                ASSERT_TRUE(db.execute("INSERT INTO tblWriteOpts (ParentCode, OptionCode, Market, WriteDate, OptionType, "
                                       "ExpiryDate, Status, NumOfContracts, SharesPerContract) VALUES (?, ?, 'ASX', ?, "
                                       "0, ?, ?, ?, 1000)",
                                       {code, std::string(code) + "O", kToday - 20, expiry, status, contracts}));
        }
        // Both opens must show the long holding covered by 3 + 2 = 5 contracts, or 5000 units,
        // until the later open expiry. They must also clear the other two holdings, the short one
        // included though it shares the code.
        lookAtPortfolio(path, readOnly, [&](frmPortfolioMainStartup& shown) {
            EXPECT_EQ(listedType(shown, "BHP"), "Share \u00A9");
            EXPECT_EQ(listedType(shown, "NAB"), "Share");
            EXPECT_EQ(listedType(shown, "BHP", "Short"), "Share");
            for (int i = 1; i <= portfolioState().HoldingCount; ++i) {
                const auto& h = portfolioState().holding(i);
                if (h.ASXCode == "BHP" && h.TradePosition == "Long") {
                    EXPECT_EQ(h.ReservedUnits, 5000);
                    EXPECT_EQ(h.ReservedType, 1);
                    EXPECT_EQ(h.ReservedUntil, kToday + 100);
                } else {
                    EXPECT_EQ(h.ReservedUnits, 0) << h.ASXCode << " " << h.TradePosition;
                    EXPECT_EQ(h.ReservedType, 0) << h.ASXCode << " " << h.TradePosition;
                }
            }
            if (readOnly)
                tqtest::keepShot(shown, "portfolio-read-only-lagging-cover.png");
        });
        // The read-only file's bytes are not checked.
        if (readOnly)
            continue;
        auto fresh = open(path, password());
        auto covers = fresh.openCursor(
            "SELECT ASXCode, TradePosition, ReservedUnits, ReservedType, ReservedUntil FROM tblSummary ORDER BY ID");
        ASSERT_TRUE(covers);
        std::vector<std::string> stored;
        while (covers->next())
            stored.push_back(std::string(covers->text(0)) + " " + std::string(covers->text(1)) + " " +
                             std::to_string(covers->integer(2)) + " " + std::to_string(covers->integer(3)) + " " +
                             std::to_string(covers->integer(4)));
        // The writable file now holds the corrected covers in summary order.
        EXPECT_EQ(stored, (std::vector<std::string>{"BHP Long 5000 1 " + std::to_string(kToday + 100),
                                                    "NAB Long 0 0 0", "BHP Short 0 0 0"}));
        fresh.close();
        const std::string repaired = fileBytes(path);
        std::string order;
        // A second open and totalling must find nothing to change, so the file's bytes stay
        // identical.
        ASSERT_TRUE(DataBaseDef::OpenPortfolioDatabase(path, order));
        ASSERT_TRUE(PortfolioStore::TakeTotalsOfRows());
        DataBaseDef::sharedDatabases() = DataBaseDef::SharedDatabases{};
        EXPECT_TRUE(fileBytes(path) == repaired) << "a second open writes nothing";
    }
}

TEST_F(WriteOptionsTest, SavingFillsTheIncomeAndChecksDatesValuesAndCover)
{
    tqtest::ScriptedMessageBox box;
    auto& window = load();
    // An empty ShowCalendar leaves both dates unset for the first two saves.
    window.ShowCalendar = [] {};
    window.picButtonBar_MouseDown(5);
    // The proposed 10 matches 10000 units at 1000 per contract with no option open.
    EXPECT_EQ(platform::qt::fromQString(window.txtNumOfConts->text()), "10");
    // The three OKs answer, in turn, the missing option code, the missing dates and the zero
    // values below.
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
    // 11 contracts need 11000 units of the 10000 held. No keeps the entry open.
    box.answer(platform::IDNO);
    window.btnReturn_Click();
    EXPECT_EQ(box.messages().back().title, "Too Many Contracts");
    EXPECT_EQ(window.entryMode(), 1) << "the panel stays open";

    window.txtNumOfConts->setText("5");
    // Clearing the income makes the save work it out: 5 x 1000 x 0.065 = 325 less 26.36 + 2.64,
    // which is 296.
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
    // One No answers the too-many-contracts question.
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
            // The calendar returns the date it opened with, unchanged.
            user::whenModal<frmCalendar>([](frmCalendar& calendar) { user::click(calendar.btnReturn); });
            user::click(window.btnExpiryDate); // today, the write date too
            user::click(window.btnReturn);
            ASSERT_EQ(box.messages().size(), 1u);
            EXPECT_EQ(box.messages()[0].title, "Too Many Contracts");
            EXPECT_EQ(window.entryMode(), 1) << "No keeps the entry open";
            // The income was still worked out for the refused 30 contracts: 30 x 1000 x 0.05 =
            // 1500 less 19.95.
            EXPECT_EQ(platform::qt::fromQString(window.txtReceived->text()), "1480.05");

            user::type(window.txtNumOfConts, "10");
            // With fewer contracts the save works the income out again: 500 less 19.95 is 480.05.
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
    // The double-click opens the security window, which runs the handlers above.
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
    // 5 x 1000 x 0.05 = 250 less 20 + 2 of costs gives the income of 228.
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
    // After each bad figure the good text is pasted back, so only one box is bad at a time.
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
        // The refused box takes the focus with all its text selected.
        EXPECT_EQ(window.focusWidget(), row.figure) << row.pasted;
        EXPECT_EQ(row.figure->selectedText(), row.figure->text()) << row.pasted;
        EXPECT_EQ(tableDump("tblWriteOpts"), "") << row.pasted;
        if (&row == &rows[0])
            tqtest::keepShot(window, "portfolio-write-options-refused.png");
        box.clear();
        paste(row.figure, good);
    }
    // With every figure good again, a unit price of 0.0625 gives 5 x 1000 x 0.0625 = 312.5 less
    // 22, which is 290.5.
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
    // 12522.24 x 1100 / 1320 is exactly 10435.20, but the stored split comes out as 10435.1999.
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
        // Clicking the parcel's cell opens the add/edit dialog, where 220 units are sold at 10.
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
            // Moving to the GST box takes the focus from the income box, so 369 is read and the
            // return is worked out.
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
    // The outlay is 10435.1999 rounded to cents.
    EXPECT_EQ(outlay, "10435.20");
    EXPECT_EQ(available, "1100 @ 9.4865 Per Share");
    // 369 / 10435.20 x 100 = 3.536, shown as 3.54.
    EXPECT_EQ(shownReturn, "3.54") << "369 on 10,435.20";
}

TEST_F(WriteOptionsTest, AnOpenOptionCannotBeDeletedAndAClosedOneAsksFirst)
{
    tqtest::ScriptedMessageBox box;
    addOption("BHPA", 3, kToday + 10);
    addOption("BHPB", 2, kToday + 10, kClosed);
    auto& window = load();
    // Row 1 is open, so deleting it is refused with one message, answered OK.
    window.setCurrentRow(1);
    box.answer(platform::IDOK);
    window.DeleteWrittenOption();
    window.setCurrentRow(2);
    // Row 2 is closed: the No answer keeps it, and the Yes answer below deletes it.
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
        // Each report test starts with the default report font, an empty report, and the fixture's
        // file as the current portfolio, whose name appears in the titles.
        FactorySettings::DefaultReportFont();
        PrintPreview::report() = PrintPreview::Report{};
        PortfolioStore::CurrentPortfolioPath() = portfolios("TEST.TWP");
    }

    // Queues the answer to the preview on the event loop, to run once btnPrint_Click has the modal
    // preview open. The click returns only after the preview is answered, so this must be called
    // before it. A failed ASSERT ends only the queued lambda.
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
    // Every print goes to a recording device that logs the printed text and the orientation.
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
    // The later factory takes over from the recording one and sends the print to a PDF file, whose
    // bytes must begin with the PDF signature.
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
    // Open contracts total 5 + 3 = 8. An income of 100 on each of the three options gives 300.00,
    // and 60.00 matches three brokerages of 20.
    EXPECT_TRUE(log->find("8"));
    EXPECT_TRUE(log->find("TOTALS"));
    EXPECT_TRUE(log->find("300.00"));
    EXPECT_TRUE(log->find("60.00"));
}

} // namespace
