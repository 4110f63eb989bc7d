// The portfolio as it is shared and as the disk lets it be written: a second
// copy of the program on the same install, another program's lock, a full
// disk and a read-only install. Every path is driven from the portfolio
// window with the user's clicks.

#include "../src/PortfolioWindowKit.h"
#include "TransactionFixture.h"

#include <portfolio/PortfolioPositions.h>
#include <portfolio/frmPortfolioAddEdit.h>
#include <portfolio/frmPortfolioMainStartup.h>
#include <portfolio/frmPortfolioSecurity.h>

#include <database_faults.h>

#include <platform/qt/qtplatform.h>
#include <platform/testing/shots.h>
#include <platform/testing/userinput.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

#include <sys/stat.h>

using PortfolioRoutines::TransactionEntry;
using PortfolioStore::portfolioState;

namespace {

namespace user = tqtest::userinput;

std::string text(const QLineEdit* box)
{
    return platform::qt::fromQString(box->text());
}

constexpr const char* kNotStoredTitle = "Portfolio Error";

std::string notStored(const std::string& why)
{
    return "This transaction could not be stored: " + why + ".\nNothing of it was stored; it is kept here to try again.";
}

constexpr const char* kMeanwhile = " meanwhile, in another window or another copy of the program";

PortfolioTransactions::HoldingKey ackKey()
{
    return {"ACK", "Long", "ASX", "Share"};
}

// ACK's units at a price as the other copy's dialog hands them back: a
// purchase, or a sale when sold is its date.
TransactionEntry otherEntry(double units, double price, int32_t sold = 0)
{
    TransactionEntry e;
    e.ASXCode = "ACK";
    e.Market = "ASX";
    e.SecurityType = 1;
    e.TradeType = sold > 0 ? PortfolioRoutines::kTradeExit : 0;
    e.DateOfPurchase = sold > 0 ? 0 : 44350;
    e.DateOfSale = sold;
    e.NumOfUnits = units;
    e.UnitPrice = money(price);
    e.CostOFUnits = money(units * price);
    e.NetProceeds = money(units * price);
    e.SharesPerContract = 1;
    return e;
}

// The row of the other copy's connection whose parcel and transaction are
// as given.
PortfolioTransactions::TransactionRow otherRow(platform::db::Database& other, int16_t pSerial, int16_t tSerial)
{
    auto rows = PortfolioTransactions::ReadHoldingRows(other, ackKey());
    EXPECT_TRUE(rows) << rows.error();
    for (const auto& row : rows ? *rows : std::vector<PortfolioTransactions::TransactionRow>{})
        if (row.PSerial == pSerial && row.TSerial == tSerial)
            return row;
    ADD_FAILURE() << "no row " << pSerial << "/" << tSerial;
    return {};
}

// The message shown i-th (from 0), or an empty one when fewer were shown:
// a window test goes on to close its windows whatever it met.
tqtest::RecordedMessage shownMessage(const tqtest::ScriptedMessageBox& box, std::size_t i)
{
    return i < box.messages().size() ? box.messages()[i] : tqtest::RecordedMessage{};
}

// Messages answered as scripted; meanwhile, when set, runs as the next
// message shows, while the user still has to answer it.
class MeanwhileMessageBox : public tqtest::ScriptedMessageBox {
public:
    std::function<void()> meanwhile;
    int show(const std::string& text, int style, const std::string& title) override
    {
        if (auto run = std::exchange(meanwhile, {}))
            run();
        return ScriptedMessageBox::show(text, style, title);
    }
};

// A second writer on a thread of its own, started while this thread holds
// the write lock: waitsForTheLock() tells whether it waits for that lock
// (rather than ending first), and release(), once this thread's writer is
// done, lets it go on and waits for its end.
class SecondWriter {
public:
    SecondWriter(tqtest::DatabaseFaults& faults, std::function<void()> write) : m_faults(faults)
    {
        const auto testThread = std::this_thread::get_id();
        m_faults.setLockWait([this, testThread] {
            if (std::this_thread::get_id() == testThread)
                return;
            std::unique_lock held(m_lock);
            m_waiting = true;
            m_changed.notify_all();
            m_changed.wait(held, [this] { return m_released; });
        });
        m_thread = std::thread([this, write = std::move(write)] {
            write();
            std::lock_guard<std::mutex> held(m_lock);
            m_done = true;
            m_changed.notify_all();
        });
    }
    ~SecondWriter() { release(); }

    bool waitsForTheLock()
    {
        std::unique_lock held(m_lock);
        m_changed.wait(held, [this] { return m_waiting || m_done; });
        return !m_done;
    }

    void release()
    {
        if (!m_thread.joinable())
            return;
        {
            std::lock_guard<std::mutex> held(m_lock);
            m_released = true;
        }
        m_changed.notify_all();
        m_thread.join();
        m_faults.setLockWait({});
    }

private:
    tqtest::DatabaseFaults& m_faults;
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_waiting = false;
    bool m_released = false;
    bool m_done = false;
    std::thread m_thread;
};

class PortfolioFaultsTest : public TransactionFixture {
protected:
    PortfolioFaultsTest()
    {
        auto& folders = programState().DataFolders;
        folders.Count = 1;
        folders.Rows[1] = {m_dir.file("asx"), "ASX", "Australia"};
    }

    // ACK held in three parcels, 1000 units open in parcel 3.
    std::string makeAckPortfolio()
    {
        return makeTransactionPortfolio(
            {{"ACK", "Long", 1000, 2500, 3, "Share", 1, "Ackworth"}},
            {{.code = "ACK", .pSerial = 1, .tSerial = 1, .purchased = 44000, .sold = 44100},
             {.code = "ACK", .pSerial = 1, .tSerial = 2, .tradeType = 9, .purchased = 44000, .sold = 44100,
              .originalCost = 2500},
             {.code = "ACK", .pSerial = 2, .tSerial = 1, .purchased = 44150, .sold = 44200},
             {.code = "ACK", .pSerial = 2, .tSerial = 2, .tradeType = 9, .purchased = 44150, .sold = 44200,
              .originalCost = 2500},
             {.code = "ACK", .pSerial = 3, .tSerial = 1, .purchased = 44300}});
    }

    // ACK held in three open parcels bought at 0.615 a unit, 32,000 units
    // priced at 0.75: a value of 24,000.00 and a profit of 4,320.00.
    std::string makeAckHolding()
    {
        return makeTransactionPortfolio(
            {{"ACK", "Long", 32000, 19680, 0.75, "Share", 1, "Ackworth"}},
            {{.code = "ACK", .pSerial = 1, .purchased = 44000, .units = 10000, .price = 0.615, .netProceeds = 6150},
             {.code = "ACK", .pSerial = 2, .purchased = 44100, .units = 9200, .price = 0.615, .netProceeds = 5658},
             {.code = "ACK", .pSerial = 3, .purchased = 44200, .units = 12800, .price = 0.615, .netProceeds = 7872}});
    }

    // makeAckHolding's portfolio, open as the portfolio window opens it.
    std::string openAckHolding()
    {
        const std::string path = makeAckHolding();
        std::string order;
        EXPECT_TRUE(DataBaseDef::OpenPortfolioDatabase(path, order));
        std::string error;
        EXPECT_TRUE(PortfolioStore::LoadHoldingsFromSummary(&error)) << error;
        return path;
    }

    // ACK's summary row as a fresh connection reads it from the file (the
    // next start of the program, or another copy): units, cost, value and
    // profit.
    std::vector<double> storedTotals(const std::string& path)
    {
        auto reader = open(path, password());
        auto summary = reader.openRecordset("Select * From tblSummary where ASXCode = 'ACK'");
        EXPECT_TRUE(summary && !summary->eof());
        if (!summary || summary->eof())
            return {};
        return {summary->field("NumOfUnits").toDouble(), summary->field("TotalCost").toDouble(),
                summary->field("CurrentValue").toDouble(), summary->field("Profit").toDouble()};
    }

    // makeAckPortfolio's portfolio after a first run of the window has
    // brought it up to date.
    std::string makeAckPortfolioUpToDate()
    {
        const std::string path = makeAckPortfolio();
        {
            const auto shown = showPortfolioWindow();
            user::whenModal<frmPortfolioSecurity>([](frmPortfolioSecurity& security) { user::click(security.btnOk); });
            user::doubleClickCell(shown->grdSummary, 0, 1);
        }
        DataBaseDef::sharedDatabases() = DataBaseDef::SharedDatabases{};
        return path;
    }

    // A parcel of ACK added through the portfolio window to the portfolio at
    // path, which the disk will not let be written: the message says it is
    // not stored and why (the reason given), the entry stays in its dialog
    // and the file stays as it was.
    void addParcelRefused(const std::string& path, const std::string& why, const char* shot)
    {
        const std::string bytes = fileBytes(path);
        tqtest::ScriptedMessageBox box;
        {
            const auto shown = showPortfolioWindow();
            user::whenModal<frmPortfolioSecurity>([&](frmPortfolioSecurity& security) {
                EXPECT_EQ(security.figures().TransactionCount, 5);
                user::whenModal<frmPortfolioAddEdit>([&](frmPortfolioAddEdit& dialog) {
                    typeEntry(dialog, "ACK", "500", "2.10");
                    box.answer(platform::IDOK);
                    user::click(dialog.btnAddNow);
                    EXPECT_EQ(box.messages().size(), 1u);
                    EXPECT_EQ(shownMessage(box, 0).text, notStored(why));
                    EXPECT_EQ(shownMessage(box, 0).title, kNotStoredTitle);
                    EXPECT_TRUE(dialog.isVisible());
                    EXPECT_EQ(text(dialog.txtNumOfUnits), "500");
                    tqtest::keepShot(dialog, shot);
                    if (dialog.isVisible())
                        user::click(dialog.btnCancel);
                });
                user::click(security.picButtonBar, QPoint(40, 12)); // Add
                EXPECT_EQ(security.cell(1, 1), "003");
                user::click(security.btnOk);
            });
            user::doubleClickCell(shown->grdSummary, 0, 1);
        }
        DataBaseDef::sharedDatabases() = DataBaseDef::SharedDatabases{};
        EXPECT_TRUE(fileBytes(path) == bytes) << "the portfolio is as it was";
    }

    static int32_t ackId()
    {
        return portfolioState().HoldingCount > 0 ? portfolioState().holding(1).Id : 0;
    }

    // Types a first purchase into the open transaction dialog.
    static void typeEntry(frmPortfolioAddEdit& dialog, const char* code, const char* units, const char* price)
    {
        if (dialog.txtTickerCode->isEnabled())
            user::type(dialog.txtTickerCode, code);
        user::type(dialog.txtNumOfUnits, units);
        user::type(dialog.txtUnitPrice, price);
        user::click(dialog.txtBrokerage); // the price is taken as it leaves its box
    }

    // A click on a row (1-based) of a grid, as the user picks it.
    static void clickRow(QTableWidget* grid, int row)
    {
        user::click(grid->viewport(), grid->visualRect(grid->model()->index(row - 1, 1)).center());
    }

    // The parcels of a code as stored, in number order, each once.
    std::vector<int16_t> parcelsOf(const std::string& code)
    {
        std::vector<int16_t> numbers;
        for (const auto& row : rowsOf(code))
            numbers.push_back(row.PSerial);
        std::sort(numbers.begin(), numbers.end());
        numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
        return numbers;
    }
};

} // namespace

// Two copies of the program on one install, each with ACK's transactions
// open: the other copy stores its new parcel first, then this window adds
// one. Each parcel keeps a number of its own, so selling this window's
// parcel and deleting it whole leaves the other copy's units alone.
TEST_F(PortfolioFaultsTest, TwoCopiesAddingParcelsGiveThemDistinctNumbers)
{
    const std::string path = makeAckPortfolio();
    tqtest::DatabaseFaults faults; // only so that no lock is waited for
    const auto shown = showPortfolioWindow();
    tqtest::ScriptedMessageBox box;
    int16_t proposed = 0;
    user::whenModal<frmPortfolioSecurity>([&](frmPortfolioSecurity& security) {
        ASSERT_EQ(security.figures().MaxPSerial, 3);
        // The other copy, which also saw parcel 3 as the last, adds its
        // 1000 units as parcel 4 through its own connection.
        {
            auto other = open(path, password());
            auto stored = PortfolioTransactions::StoreNewParcel(other, otherEntry(1000, 2), ackKey(), 4, 0);
            ASSERT_TRUE(stored) << stored.error();
            EXPECT_EQ(*stored, 4);
        }
        user::whenModal<frmPortfolioAddEdit>([&](frmPortfolioAddEdit& dialog) {
            proposed = PortfolioRoutines::transactionHandOver().Entry.PSerial;
            typeEntry(dialog, "ACK", "500", "2.10");
            user::click(dialog.btnAddNow);
        });
        user::click(security.picButtonBar, QPoint(40, 12)); // Add
        EXPECT_EQ(security.cell(1, 1), "005");
        EXPECT_EQ(security.cell(2, 1), "004");

        // This window's parcel is sold, then deleted whole.
        clickRow(security.grdSecurity, 1);
        user::whenModal<frmPortfolioAddEdit>([&](frmPortfolioAddEdit& dialog) {
            user::type(dialog.txtUnitPrice, "2.20");
            user::click(dialog.btnAddNow);
        });
        user::click(security.picButtonBar, QPoint(2 * 87 + 40, 12)); // Exit Parcel
        EXPECT_EQ(security.cell(2, 1), "(S)-005");
        clickRow(security.grdSecurity, 2);
        box.answer(platform::IDOK);
        user::click(security.picButtonBar, QPoint(4 * 87 + 40, 12)); // Delete
        user::click(security.btnOk);
    });
    user::doubleClickCell(shown->grdSummary, 0, 1);
    EXPECT_EQ(proposed, 4) << "the window's own guess";
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_NE(box.messages()[0].text.find("(in this case parcel number 5)"), std::string::npos);
    EXPECT_EQ(parcelsOf("ACK"), (std::vector<int16_t>{1, 2, 3, 4}));
    const auto rows = rowsOf("ACK");
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().PSerial, 4);
    EXPECT_EQ(rows.front().NumOfUnits, 1000) << "the other copy's units are kept";
}

// Two copies of the program add to one holding, each through a connection
// of its own: each stores the totals of every parcel stored, the other's
// included, with its own.
TEST_F(PortfolioFaultsTest, TwoCopiesAddingToOneHoldingStoreTheTotalsOfEveryParcel)
{
    const std::string path = openAckHolding();
    const int32_t id = ackId();
    auto first = open(path, password());
    auto second = open(path, password());
    auto stored = PortfolioTransactions::StoreNewParcel(first, otherEntry(3000, 0.7), ackKey(), 4, id);
    ASSERT_TRUE(stored) << stored.error();
    EXPECT_EQ(storedTotals(path), (std::vector<double>{35000, 21780, 26250, 4470}));
    stored = PortfolioTransactions::StoreNewParcel(second, otherEntry(1000, 0.8), ackKey(), 4, id);
    ASSERT_TRUE(stored) << stored.error();
    EXPECT_EQ(*stored, 5);
    EXPECT_EQ(storedTotals(path), (std::vector<double>{36000, 22580, 27000, 4420}));
}

// This window adds a parcel, another copy adds one to the same holding, and
// this window's OK follows: no refusal (the parcel is stored, and a user
// told otherwise would enter it twice); the summary and the portfolio's list
// take the totals of both parcels.
TEST_F(PortfolioFaultsTest, OkAfterAnotherCopysAddStoresTheTotalsOfEveryParcel)
{
    const std::string path = makeAckHolding();
    const auto shown = showPortfolioWindow();
    tqtest::ScriptedMessageBox box;
    bool closed = false;
    user::whenModal<frmPortfolioSecurity>([&](frmPortfolioSecurity& security) {
        user::whenModal<frmPortfolioAddEdit>([&](frmPortfolioAddEdit& dialog) {
            typeEntry(dialog, "ACK", "3000", "0.70");
            user::click(dialog.btnAddNow);
        });
        user::click(security.picButtonBar, QPoint(40, 12)); // Add
        ASSERT_EQ(security.cell(1, 1), "004");
        {
            auto other = open(path, password());
            auto stored = PortfolioTransactions::StoreNewParcel(other, otherEntry(1000, 0.8), ackKey(), 4, ackId());
            ASSERT_TRUE(stored) << stored.error();
        }
        user::click(security.btnOk);
        closed = !security.isVisible();
        if (!closed)
            security.reject();
    });
    user::doubleClickCell(shown->grdSummary, 0, 1);
    EXPECT_TRUE(box.messages().empty()) << shownMessage(box, 0).text;
    EXPECT_TRUE(closed) << "OK closes the window";
    EXPECT_EQ(storedTotals(path), (std::vector<double>{36000, 22580, 27000, 4420}));
    EXPECT_EQ(portfolioState().holding(1).NumOfUnits, 36000);
    EXPECT_EQ(portfolioState().holding(1).TotalCost, money(22580));
    EXPECT_EQ(platform::qt::fromQString(shown->grdSummary->item(0, 5)->text()), "36000");
    tqtest::keepShot(*shown, "portfolio-ok-after-another-copys-add.png");
}

// A sale of parcel 003 whole, or an add of 3,000 units, and no OK: the
// holding's totals are stored with the rows, so a kill of the program now
// leaves the next start (a fresh connection here) the totals the rows give.
// Closed without OK, the window leaves the portfolio's list with them too.
TEST_F(PortfolioFaultsTest, ASaleOrAnAddNeverConfirmedByOkIsStoredWithItsTotals)
{
    struct Case {
        const char* name;
        int button; // of the window's strip: 1 add, 3 exit parcel
        const char* units;
        const char* price;
        std::vector<double> totals;
        const char* listed;
    };
    const Case cases[] = {
        {"parcel 003 sold whole", 3, nullptr, "0.80", {19200, 11808, 14400, 2592}, "19200"},
        {"3,000 units added", 1, "3000", "0.70", {35000, 21780, 26250, 4470}, "35000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataBaseDef::sharedDatabases() = DataBaseDef::SharedDatabases{};
        std::remove(portfolios("TEST.TWP").c_str());
        const std::string path = makeAckHolding();
        const auto shown = showPortfolioWindow();
        tqtest::ScriptedMessageBox box;
        std::vector<double> beforeClose;
        user::whenModal<frmPortfolioSecurity>([&](frmPortfolioSecurity& security) {
            clickRow(security.grdSecurity, 1); // parcel 003
            user::whenModal<frmPortfolioAddEdit>([&](frmPortfolioAddEdit& dialog) {
                if (c.units)
                    typeEntry(dialog, "ACK", c.units, c.price);
                else
                    user::type(dialog.txtUnitPrice, c.price);
                user::click(dialog.btnAddNow);
            });
            user::click(security.picButtonBar, QPoint((c.button - 1) * 87 + 40, 12));
            beforeClose = storedTotals(path);
            tqtest::typeKey(&security, Qt::Key_Escape);
            EXPECT_FALSE(security.isVisible()) << "Escape closes the window";
            if (security.isVisible())
                security.reject();
        });
        user::doubleClickCell(shown->grdSummary, 0, 1);
        EXPECT_TRUE(box.messages().empty()) << shownMessage(box, 0).text;
        EXPECT_EQ(beforeClose, c.totals) << "as a kill before OK leaves them";
        EXPECT_EQ(storedTotals(path), c.totals);
        EXPECT_EQ(platform::qt::fromQString(shown->grdSummary->item(0, 5)->text()), c.listed);
    }
}

// Add Position while another program holds the portfolio's lock, then on a
// full disk: each time the message says why and the dialog stays open with
// what was typed; once the lock is gone or the disk has room, OK stores it.
// A holding the other copy added meanwhile is refused as a duplicate.
TEST_F(PortfolioFaultsTest, ALockedOrFullPortfolioKeepsTheEntryInTheDialog)
{
    const std::string path = makeAckPortfolio();
    tqtest::DatabaseFaults faults;
    const auto shown = showPortfolioWindow();
    auto& main = *shown;
    tqtest::ScriptedMessageBox box;
    const std::string before = tableDump("tblSummary") + tableDump("tblTransactions");

    auto other = open(path, password());
    ASSERT_TRUE(other.execute("BEGIN IMMEDIATE")); // another program's write lock
    user::whenModal<frmPortfolioAddEdit>([&](frmPortfolioAddEdit& dialog) {
        typeEntry(dialog, "BHP", "1000", "45.10");
        box.answer(platform::IDOK);
        user::click(dialog.btnAddNow);
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].text, notStored("another program is using the database (database is locked)"));
        EXPECT_EQ(box.messages()[0].title, kNotStoredTitle);
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
        EXPECT_EQ(text(dialog.txtTickerCode), "BHP");
        EXPECT_EQ(text(dialog.txtNumOfUnits), "1000");
        EXPECT_EQ(tableDump("tblSummary") + tableDump("tblTransactions"), before);
        tqtest::keepShot(dialog, "portfolio-add-position-kept.png");

        ASSERT_TRUE(other.execute("ROLLBACK"));
        user::click(dialog.btnAddNow);
    });
    user::click(main.picButtonBar, QPoint(87 + 40, 12)); // Add Position
    EXPECT_EQ(box.messages().size(), 1u);
    ASSERT_EQ(portfolioState().HoldingCount, 2);
    EXPECT_EQ(parcelsOf("BHP"), (std::vector<int16_t>{1}));

    faults.setDiskFull(true);
    user::whenModal<frmPortfolioAddEdit>([&](frmPortfolioAddEdit& dialog) {
        typeEntry(dialog, "NAB", "200", "30");
        box.answer(platform::IDOK);
        user::click(dialog.btnAddNow);
        ASSERT_EQ(box.messages().size(), 2u);
        EXPECT_EQ(box.messages()[1].text, notStored("the disk is full (database or disk is full)"));
        EXPECT_EQ(box.messages()[1].title, kNotStoredTitle);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(text(dialog.txtTickerCode), "NAB");
        faults.setDiskFull(false);
        user::click(dialog.btnAddNow);
    });
    user::click(main.picButtonBar, QPoint(87 + 40, 12));
    EXPECT_EQ(portfolioState().HoldingCount, 3);
    EXPECT_EQ(parcelsOf("NAB"), (std::vector<int16_t>{1}));

    // The other copy adds CBA, which this window has not seen.
    {
        TransactionEntry e;
        e.ASXCode = "CBA";
        e.Market = "ASX";
        e.SecurityType = 1;
        e.NumOfUnits = 10;
        ASSERT_TRUE(PortfolioPositions::WritePosition(other, PortfolioPositions::HoldingFromEntry(e, 1), e).error.empty());
    }
    user::whenModal<frmPortfolioAddEdit>([&](frmPortfolioAddEdit& dialog) {
        typeEntry(dialog, "CBA", "50", "100");
        box.answer(platform::IDOK);
        user::click(dialog.btnAddNow);
        ASSERT_EQ(box.messages().size(), 3u);
        EXPECT_EQ(box.messages()[2].title, "Existing Instrument Code");
        EXPECT_TRUE(dialog.isVisible());
        user::click(dialog.btnCancel);
    });
    user::click(main.picButtonBar, QPoint(87 + 40, 12));
    EXPECT_EQ(portfolioState().HoldingCount, 3);
    EXPECT_EQ(parcelsOf("CBA"), (std::vector<int16_t>{1})) << "the other copy's holding, once";
}

// A portfolio on a read-only install opens for viewing: its holdings and
// transactions show and close as they opened, without a write. An entry
// says why it cannot be stored and stays in the dialog; a portfolio that
// would need bringing up to date says why it cannot be opened.
TEST_F(PortfolioFaultsTest, AReadOnlyInstallOpensItsPortfolioForViewing)
{
    const std::string path = makeAckPortfolio();
    tqtest::DatabaseFaults faults;
    {
        // A first run brings the file up to date and leaves the holding's
        // totals as its transactions make them.
        const auto shown = showPortfolioWindow();
        user::whenModal<frmPortfolioSecurity>([](frmPortfolioSecurity& security) { user::click(security.btnOk); });
        user::doubleClickCell(shown->grdSummary, 0, 1);
    }
    DataBaseDef::sharedDatabases() = DataBaseDef::SharedDatabases{};
    const std::string bytes = fileBytes(path);
    const std::string backup = fileBytes(portfolios("TEST.BAK"));

    faults.setReadOnly(true);
    tqtest::ScriptedMessageBox box;
    const auto shown = showPortfolioWindow();
    auto& main = *shown;
    ASSERT_EQ(portfolioState().HoldingCount, 1);
    EXPECT_EQ(platform::qt::fromQString(main.grdSummary->item(0, 1)->text()), "Ackworth");
    bool closed = false;
    user::whenModal<frmPortfolioSecurity>([&](frmPortfolioSecurity& security) {
        EXPECT_EQ(security.figures().TransactionCount, 5);
        user::click(security.btnOk);
        closed = !security.isVisible();
    });
    user::doubleClickCell(main.grdSummary, 0, 1);
    EXPECT_TRUE(closed) << "OK closes a holding looked at and left as it was";
    tqtest::keepShot(main, "portfolio-read-only.png");

    user::whenModal<frmPortfolioAddEdit>([&](frmPortfolioAddEdit& dialog) {
        typeEntry(dialog, "BHP", "1000", "45.10");
        box.answer(platform::IDOK);
        user::click(dialog.btnAddNow);
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].text,
                  notStored("the database file is read-only (attempt to write a readonly database)"));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(text(dialog.txtUnitPrice), "45.10");
        user::click(dialog.btnCancel);
    });
    user::click(main.picButtonBar, QPoint(87 + 40, 12));
    EXPECT_EQ(portfolioState().HoldingCount, 1);
    main.close();
    DataBaseDef::sharedDatabases() = DataBaseDef::SharedDatabases{};
    EXPECT_TRUE(fileBytes(path) == bytes) << "the portfolio is as it was";
    EXPECT_TRUE(fileBytes(portfolios("TEST.BAK")) == backup) << "and its backup";

    // An older file: tblIncome without its two later columns.
    faults.setReadOnly(false);
    {
        auto database = open(path, password());
        ASSERT_TRUE(database.execute("ALTER TABLE tblIncome DROP COLUMN UnallocatedIncome"));
    }
    faults.setReadOnly(true);
    std::string order;
    box.answer(platform::IDOK);
    EXPECT_FALSE(DataBaseDef::OpenPortfolioDatabase(path, order));
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[1].text, "Error opening this portfolio.\nIt could not be brought up to date: the database "
                                      "file is read-only (attempt to write a readonly database).");
    EXPECT_EQ(box.messages()[1].title, "Portfolio Error");
}

// Two copies of the program with ACK's transactions open: the other copy
// changes the holding while this window's dialog is open, or before it is
// opened while the window still shows the holding as it read it (stale).
// The sale or edit typed here is refused with the reason, stays in the
// dialog, and leaves the other copy's rows as it stored them; once the
// dialog is cancelled the window shows the holding as stored.
TEST_F(PortfolioFaultsTest, AChangeMadeElsewhereMeanwhileIsRefusedNotDoneTwice)
{
    struct Case {
        const char* name;
        int button; // of the window's strip: 2 exit holding, 3 exit parcel, 4 edit
        std::function<void(platform::db::Database&)> other;
        std::string reason;
        int row;             // the grid row that shows the other copy's change afterwards
        int column;          // and its cell
        const char* shown;
        bool stale = false;
    };
    const auto sellsParcel3 = [](double units) {
        return [units](platform::db::Database& other) {
            ASSERT_TRUE(PortfolioTransactions::StoreParcelExit(other, otherEntry(units, 0.9, 44400),
                                                               otherRow(other, 3, 1), 1, 0));
        };
    };
    const Case cases[] = {
        {"a parcel sold whole elsewhere, the window stale", 3, sellsParcel3(1000),
         std::string("parcel 003 was sold") + kMeanwhile, 1, 1, "(S)-003", true},
        {"a parcel part sold elsewhere, the window stale", 3, sellsParcel3(250),
         std::string("parcel 003 was sold") + kMeanwhile, 1, 3, "750", true},
        {"a purchase edited elsewhere, the window stale", 4,
         [](platform::db::Database& other) {
             ASSERT_TRUE(other.execute("UPDATE tblTransactions SET UnitPrice = 2.6 WHERE PSerial = 3"));
         },
         std::string("parcel 003 was changed") + kMeanwhile, 1, 4, "2.60", true},
        {"a parcel part sold elsewhere", 3,
         [](platform::db::Database& other) {
             ASSERT_TRUE(PortfolioTransactions::StoreParcelExit(other, otherEntry(250, 2.4, 44400), otherRow(other, 3, 1), 1, 0));
         },
         std::string("parcel 003 was sold") + kMeanwhile, 1, 3, "750"},
        {"a parcel deleted elsewhere", 3,
         [](platform::db::Database& other) {
             ASSERT_TRUE(PortfolioTransactions::DeleteParcel(other, ackKey(), 3, {otherRow(other, 3, 1)}, 0));
         },
         std::string("this row of parcel 003 was deleted") + kMeanwhile, 1, 1, "(S)-002"},
        {"a purchase edited elsewhere", 4,
         [](platform::db::Database& other) {
             ASSERT_TRUE(other.execute("UPDATE tblTransactions SET UnitPrice = 2.6 WHERE PSerial = 3"));
         },
         std::string("parcel 003 was changed") + kMeanwhile, 1, 4, "2.60"},
        {"a parcel added elsewhere", 2,
         [](platform::db::Database& other) {
             ASSERT_TRUE(PortfolioTransactions::StoreNewParcel(other, otherEntry(500, 2), ackKey(), 4, 0));
         },
         std::string("the holding has 1500 units open now, not the 1000 sold here: it was changed") + kMeanwhile, 1,
         1, "004"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataBaseDef::sharedDatabases() = DataBaseDef::SharedDatabases{};
        std::remove(portfolios("TEST.TWP").c_str());
        const std::string path = makeAckPortfolio();
        const auto shown = showPortfolioWindow();
        tqtest::ScriptedMessageBox box;
        std::string stored;
        std::string shownAfter;
        const auto changeElsewhere = [&] {
            {
                auto other = open(path, password());
                c.other(other);
            }
            stored = tableDump("tblTransactions");
        };
        user::whenModal<frmPortfolioSecurity>([&](frmPortfolioSecurity& security) {
            if (c.stale)
                changeElsewhere();
            clickRow(security.grdSecurity, 1);
            user::whenModal<frmPortfolioAddEdit>([&](frmPortfolioAddEdit& dialog) {
                if (!c.stale)
                    changeElsewhere();
                user::type(dialog.txtUnitPrice, "2.20");
                box.answer(platform::IDOK);
                user::click(dialog.btnAddNow);
                EXPECT_EQ(box.messages().size(), 1u);
                EXPECT_EQ(shownMessage(box, 0).text, notStored(c.reason));
                EXPECT_EQ(shownMessage(box, 0).title, kNotStoredTitle);
                EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
                EXPECT_EQ(text(dialog.txtUnitPrice), "2.20");
                EXPECT_EQ(tableDump("tblTransactions"), stored) << "the other copy's rows stay as it stored them";
                if (dialog.isVisible())
                    user::click(dialog.btnCancel);
            });
            user::click(security.picButtonBar, QPoint((c.button - 1) * 87 + 40, 12));
            shownAfter = security.cell(c.row, c.column);
            user::click(security.btnOk);
        });
        user::doubleClickCell(shown->grdSummary, 0, 1);
        EXPECT_EQ(shownAfter, c.shown) << "the window shows the holding as stored";
        EXPECT_EQ(tableDump("tblTransactions"), stored);
    }
}

// Both copies sell from parcel 3 of 1000 units: the other copy 250 while
// this window's dialog is open, which is refused; this window then sells
// 400 of what is left. Every row of the parcel has a number of its own and
// no more than the parcel's 1000 units are sold.
TEST_F(PortfolioFaultsTest, TwoCopiesSellingOneParcelNeverSellItTwice)
{
    const std::string path = makeAckPortfolio();
    tqtest::DatabaseFaults faults; // only so that no lock is waited for
    const auto shown = showPortfolioWindow();
    tqtest::ScriptedMessageBox box;
    user::whenModal<frmPortfolioSecurity>([&](frmPortfolioSecurity& security) {
        clickRow(security.grdSecurity, 1);
        user::whenModal<frmPortfolioAddEdit>([&](frmPortfolioAddEdit& dialog) {
            {
                auto other = open(path, password());
                ASSERT_TRUE(PortfolioTransactions::StoreParcelExit(other, otherEntry(250, 2.4, 44400), otherRow(other, 3, 1), 1, 0));
            }
            user::type(dialog.txtUnitPrice, "2.20");
            box.answer(platform::IDOK);
            user::click(dialog.btnAddNow);
            EXPECT_TRUE(dialog.isVisible());
            user::click(dialog.btnCancel);
        });
        user::click(security.picButtonBar, QPoint(2 * 87 + 40, 12)); // Exit Parcel
        ASSERT_EQ(security.cell(1, 3), "750");
        clickRow(security.grdSecurity, 1);
        user::whenModal<frmPortfolioAddEdit>([&](frmPortfolioAddEdit& dialog) {
            user::type(dialog.txtNumOfUnits, "400");
            user::type(dialog.txtUnitPrice, "2.20");
            user::click(dialog.btnAddNow);
        });
        user::click(security.picButtonBar, QPoint(2 * 87 + 40, 12));
        tqtest::keepShot(security, "portfolio-parcel-sold-by-both.png");
        user::click(security.btnOk);
    });
    user::doubleClickCell(shown->grdSummary, 0, 1);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, notStored(std::string("parcel 003 was sold") + kMeanwhile));
    std::vector<int16_t> numbers;
    double sold = 0;
    double open = 0;
    for (const auto& row : rowsOf("ACK")) {
        if (row.PSerial != 3)
            continue;
        numbers.push_back(row.TSerial);
        if (row.isExit())
            sold += row.NumOfUnits;
        else if (!row.isSold())
            open += row.NumOfUnits;
    }
    EXPECT_EQ(numbers, (std::vector<int16_t>{5, 4, 3, 2, 1}));
    EXPECT_EQ(sold, 650);
    EXPECT_EQ(open, 350);
    EXPECT_EQ(portfolioState().holding(1).NumOfUnits, 350);
}

// Both copies have read parcel 2's sale. The other deletes it and sells the
// parcel again; this copy's delete of the sale it read is refused, so the
// parcel is not reopened beside its new sale.
TEST_F(PortfolioFaultsTest, ASaleDeletedElsewhereIsNotDeletedAgain)
{
    const std::string path = makeAckPortfolio();
    std::string order;
    ASSERT_TRUE(DataBaseDef::OpenPortfolioDatabase(path, order));
    auto other = open(path, password());
    const auto sale = otherRow(database(), 2, 2);
    const auto purchase = otherRow(database(), 2, 1);
    ASSERT_TRUE(PortfolioTransactions::DeleteTransaction(other, sale, purchase, 0));
    ASSERT_TRUE(PortfolioTransactions::StoreParcelExit(other, otherEntry(1000, 2.6, 44400), otherRow(other, 2, 1), 1, 0));
    const std::string stored = tableDump("tblTransactions");

    auto deleted = PortfolioTransactions::DeleteTransaction(database(), sale, purchase, 0);
    ASSERT_FALSE(deleted);
    EXPECT_EQ(deleted.error(), std::string("this row of parcel 002 was deleted") + kMeanwhile);
    EXPECT_EQ(tableDump("tblTransactions"), stored);
}

// This window asks whether to delete parcel 3's purchase; before the user
// answers, the other copy sells the parcel. Yes is refused with the reason,
// the sale keeps its purchase, and the window shows both: deleting the
// purchase now is the delete of a sold purchase, which offers the parcel.
TEST_F(PortfolioFaultsTest, APurchaseSoldElsewhereWhileItsDeleteIsAskedStaysWithItsSale)
{
    const std::string path = makeAckPortfolio();
    const auto shown = showPortfolioWindow();
    MeanwhileMessageBox box;
    std::string stored;
    user::whenModal<frmPortfolioSecurity>([&](frmPortfolioSecurity& security) {
        clickRow(security.grdSecurity, 1); // parcel 3's purchase, open
        box.meanwhile = [&] {
            auto other = open(path, password());
            EXPECT_TRUE(PortfolioTransactions::StoreParcelExit(other, otherEntry(1000, 0.9, 44400),
                                                               otherRow(other, 3, 1), 1, 0));
            stored = tableDump("tblTransactions");
        };
        box.answer(platform::IDYES).answer(platform::IDOK);
        user::click(security.picButtonBar, QPoint(4 * 87 + 40, 12)); // Delete
        EXPECT_EQ(box.messages().size(), 2u);
        EXPECT_EQ(shownMessage(box, 0).text, "Are you sure you wish to delete this entry?");
        EXPECT_EQ(shownMessage(box, 1).text,
                  std::string("The portfolio database could not be updated: parcel 003 was sold") + kMeanwhile +
                      ".\nNothing of this change was stored.");
        EXPECT_EQ(shownMessage(box, 1).title, "Database Error");
        EXPECT_EQ(tableDump("tblTransactions"), stored);
        EXPECT_EQ(security.cell(1, 1), "(S)-003");
        EXPECT_EQ(security.cell(1, 2), "Exit");
        EXPECT_EQ(security.cell(2, 1), "(S)-003");
        EXPECT_EQ(platform::qt::fromQString(security.labCurrentHolding->text()), "0");
        tqtest::keepShot(security, "portfolio-purchase-sold-meanwhile.png");

        clickRow(security.grdSecurity, 2);
        box.answer(platform::IDCANCEL);
        user::click(security.picButtonBar, QPoint(4 * 87 + 40, 12));
        EXPECT_EQ(box.messages().size(), 3u);
        EXPECT_EQ(shownMessage(box, 2).title, "Delete Error");
        EXPECT_NE(shownMessage(box, 2).text.find("(in this case parcel number 3)"), std::string::npos);
        user::click(security.btnOk);
    });
    user::doubleClickCell(shown->grdSummary, 0, 1);
    EXPECT_EQ(tableDump("tblTransactions"), stored);
}

// Two writers of one portfolio, each on a connection of its own: the first
// begins its transaction and takes the next parcel number; the second,
// storing a parcel meanwhile, waits for the first to commit and then takes
// the number after it. Neither fails and no number is given twice.
TEST_F(PortfolioFaultsTest, TwoWritersInterleavedTakeTurnsAndDistinctNumbers)
{
    const std::string path = makeAckPortfolio();
    tqtest::DatabaseFaults faults;
    auto first = open(path, password());
    auto second = open(path, password());
    platform::db::Result<int16_t> secondStored = platform::db::Status::failure("not run");
    platform::db::Status firstStored = platform::db::Status::success();
    {
        platform::db::Transaction transaction(first, platform::db::Transaction::Kind::Immediate);
        ASSERT_TRUE(transaction.active()) << transaction.status().error();
        auto number = PortfolioTransactions::NextParcelNumber(first, ackKey(), 4);
        ASSERT_TRUE(number) << number.error();
        EXPECT_EQ(*number, 4);
        SecondWriter secondWriter(faults, [&] {
            secondStored = PortfolioTransactions::StoreNewParcel(second, otherEntry(500, 2), ackKey(), 4, 0);
        });
        EXPECT_TRUE(secondWriter.waitsForTheLock()) << "the second writer waits for the first";
        auto written = PortfolioTransactions::WriteTransactionRow(first, otherEntry(1000, 2), *number, 1);
        firstStored = written ? transaction.commit() : written.status();
        secondWriter.release();
    }
    EXPECT_TRUE(firstStored) << firstStored.error();
    ASSERT_TRUE(secondStored) << secondStored.error();
    EXPECT_EQ(*secondStored, 5);
    std::string order;
    ASSERT_TRUE(DataBaseDef::OpenPortfolioDatabase(path, order));
    EXPECT_EQ(parcelsOf("ACK"), (std::vector<int16_t>{1, 2, 3, 4, 5}));
}

// A portfolio file marked read-only is refused whoever runs the program,
// the administrator (whom the system lets write any file) too: it opens for
// viewing, and an added parcel says why it is not stored and stays in its
// dialog.
TEST_F(PortfolioFaultsTest, AReadOnlyPortfolioIsRefusedWhoeverRunsTheProgram)
{
    const std::string path = makeAckPortfolioUpToDate();
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    addParcelRefused(path, "the database file is read-only (attempt to write a readonly database)",
                     "portfolio-read-only-file.png");
    ::chmod(path.c_str(), 0600);
}

// A portfolio whose folder this user may not write opens for viewing, and an
// added parcel is refused naming the folder and the journal that could not
// be made there, not the file, which may be written.
TEST_F(PortfolioFaultsTest, APortfolioInAReadOnlyFolderIsRefusedNamingTheFolder)
{
    const std::string path = makeAckPortfolioUpToDate();
    const std::string folder = platform::paths::parent(path);
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    {
        tqtest::ScopedUserPermissions user;
        addParcelRefused(path,
                         "the database's folder " + folder + " can not be written, so its journal " +
                             platform::paths::fileName(path) + "-journal could not be made there (Permission denied)",
                         "portfolio-read-only-folder.png");
    }
    ::chmod(folder.c_str(), 0755);
}

// The rows the side windows change and delete by their ID (income, CFD
// income, bank entries, written options) are changed only as they were
// read: a row another window or copy changed or deleted meanwhile is left
// as that one left it, with the reason.
TEST_F(PortfolioFaultsTest, ARowChangedElsewhereIsNotOverwrittenOrDeleted)
{
    const std::string path = makeAckPortfolio();
    std::string order;
    ASSERT_TRUE(DataBaseDef::OpenPortfolioDatabase(path, order));
    // A payment stored afresh, as a window reads it.
    const auto readIncome = [] {
        EXPECT_TRUE(database().execute("DELETE FROM tblIncome"));
        EXPECT_TRUE(database().execute(
            "INSERT INTO tblIncome (ASXCode, Market, DateOfIncome, Franked) VALUES ('ACK', 'ASX', 44000, 20)"));
        auto records = database().openRecordset("Select * From tblIncome");
        EXPECT_TRUE(records && !records->eof());
        return records && !records->eof() ? PortfolioTransactions::ReadRowValues(*records)
                                           : PortfolioTransactions::NamedValues{};
    };
    const PortfolioTransactions::NamedValues newFranking = {{"Franked", 40.0}};
    struct Case {
        const char* name;
        const char* other;
        bool deleting;
        std::string reason;
    };
    const Case cases[] = {
        {"an edit of a row changed elsewhere", "UPDATE tblIncome SET Franked = 30", false,
         std::string("it was changed") + kMeanwhile},
        {"a delete of a row changed elsewhere", "UPDATE tblIncome SET Franked = 30", true,
         std::string("it was changed") + kMeanwhile},
        {"an edit of a row deleted elsewhere", "DELETE FROM tblIncome", false, std::string("it was deleted") + kMeanwhile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto asRead = readIncome();
        {
            auto other = open(path, password());
            ASSERT_TRUE(other.execute(c.other));
        }
        const std::string stored = tableDump("tblIncome");
        const auto changed = PortfolioTransactions::ChangeRowAsRead(
            database(), "tblIncome", asRead,
            c.deleting ? std::nullopt : std::optional<PortfolioTransactions::NamedValues>(newFranking));
        ASSERT_FALSE(changed);
        EXPECT_EQ(changed.error(), c.reason);
        EXPECT_EQ(tableDump("tblIncome"), stored);
    }
    // A row as read is changed, then deleted.
    auto asRead = readIncome();
    ASSERT_TRUE(PortfolioTransactions::ChangeRowAsRead(database(), "tblIncome", asRead, newFranking));
    auto income = database().openRecordset("Select * From tblIncome");
    ASSERT_TRUE(income && !income->eof());
    EXPECT_EQ(income->field("Franked").toDouble(), 40);
    asRead = PortfolioTransactions::ReadRowValues(*income);
    ASSERT_TRUE(PortfolioTransactions::ChangeRowAsRead(database(), "tblIncome", asRead, std::nullopt));
    EXPECT_EQ(tableDump("tblIncome"), "");
}

// A refusal of the portfolio's own is a sentence; the message that carries
// it ends with one full stop, as it does after SQLite's words.
TEST_F(PortfolioFaultsTest, ARefusalThatIsASentenceEndsTheMessageOnce)
{
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK).answer(platform::IDOK);
    PortfolioWindowKit::EntryNotStored("The holding has no parcel number left.");
    PortfolioWindowKit::EntryNotStored("database or disk is full");
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[0].text, notStored("The holding has no parcel number left"));
    EXPECT_EQ(box.messages()[1].text, notStored("the disk is full (database or disk is full)"));
    EXPECT_EQ(box.messages()[0].title, kNotStoredTitle);
}

// A capital adjustment made while another copy of the program holds the
// write lock, storing a parcel: the adjustment waits for the other to
// commit, then adjusts the other's parcel too, and neither fails (it read
// the parcels first and was refused the lock to write them).
TEST_F(PortfolioFaultsTest, ACapitalAdjustmentWaitsForAnotherWriter)
{
    tqtest::DatabaseFaults faults; // before the connections it watches
    const std::string path = openAckHolding();
    const int32_t id = ackId();
    auto other = open(path, password());
    ASSERT_TRUE(other.execute("BEGIN IMMEDIATE"));
    ASSERT_TRUE(PortfolioTransactions::WriteTransactionRow(other, otherEntry(1000, 0.615), 4, 1));
    platform::db::Result<int> adjusted = platform::db::Status::failure("not run");
    SecondWriter adjustment(faults, [&] {
        adjusted = PortfolioTransactions::AdjustHolding(database(), ackKey(), 45000,
                                                        PortfolioTransactions::AdjustmentKind::ReturnOfCapital, 0.1f,
                                                        0, id);
    });
    EXPECT_TRUE(adjustment.waitsForTheLock()) << "the adjustment waits for the other writer";
    auto committed = other.execute("COMMIT");
    adjustment.release();
    if (!committed)
        other.execute("ROLLBACK");
    EXPECT_TRUE(committed) << committed.error();
    ASSERT_TRUE(adjusted) << adjusted.error();
    EXPECT_EQ(*adjusted, 4) << "the three parcels and the other copy's";
    auto reader = open(path, password());
    auto repriced = reader.openCursor("SELECT COUNT(*) FROM tblTransactions WHERE ABS(UnitPrice - 0.515) < 1e-9");
    ASSERT_TRUE(repriced && repriced->next());
    EXPECT_EQ(repriced->integer(0), 4);
    auto units = reader.openCursor("SELECT NumOfUnits FROM tblSummary WHERE ID = ?", {id});
    ASSERT_TRUE(units && units->next());
    EXPECT_EQ(units->real(0), 33000) << "the summary counts the other copy's parcel";
}
