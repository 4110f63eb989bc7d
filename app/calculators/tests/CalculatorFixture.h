#pragma once
// The calculator and option windows' tests: an install folder of the
// test's own with the option database in Common, share files in Data/ASX
// and option files in Data/Opt whose last record the test chooses, a
// pinned day, date format and chart code, scripted messages and PDF output
// in the test's folder.

#include "CalcWindowKit.h"
#include "DataFixture.h"
#include "PastedText.h"

#include <calculators/CalculatorWindows.h>
#include <calculators/OptionTreeStore.h>

#include <print/Printer.h>

#include <common/DataBaseDef.h>
#include <common/DatabaseSchemas.h>

#include <platform/db/schema.h>
#include <platform/files.h>
#include <platform/paths.h>
#include <platform/testing/shots.h>
#include <platform/testing/userinput.h>

#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QWidget>

#include <functional>
#include <string>

class CalculatorFixture : public DataFixture {
protected:
    static constexpr int32_t kToday = 45000; // Wednesday 15 March 2023

    CalculatorFixture()
        : m_printers([this] { return print::makePdfDevice(m_dir.file("Printouts/job" + std::to_string(++m_jobs) + ".pdf")); })
    {
        auto& state = programState();
        state.TodaySerial = kToday;
        state.LongDateFormat = "DD-MMM-YYYY";
        state.CurrentDataPath = m_dir.file("Data/ASX");
        state.Settings.OptionsFolder = m_dir.file("Data/Opt");
        state.DataFolders.Count = 2;
        state.DataFolders.Rows[1] = {m_dir.file("Data/ASX"), "ASX", "Australia"};
        state.DataFolders.Rows[2] = {m_dir.file("Data/Opt"), "OPT", "Options"};
        for (const char* folder : {"Data/ASX", "Data/Opt", "Common", "Printouts"})
            platform::paths::createFolders(m_dir.file(folder));
        CalculatorWindows::links() = {};
        CalculatorWindows::links().CurrentChartSymbol = [this] { return m_chartSymbol; };
    }
    ~CalculatorFixture() override { CalculatorWindows::links() = {}; }

    // The option database with its tables and no rows.
    void makeOptionDatabase()
    {
        auto made = platform::db::createDatabase(m_dir.file("Common/OptTree.mdb"), DataBaseDef::OptionTreeSchema(),
                                                 DataBaseDef::ReadDatabasePasswords().OptionTree);
        ASSERT_TRUE(made) << made.error();
    }

    OptionTreeStore::Database database()
    {
        auto opened = OptionTreeStore::Database::open(m_dir.file("Common/OptTree.mdb"),
                                                      DataBaseDef::ReadDatabasePasswords().OptionTree);
        EXPECT_TRUE(opened) << opened.error();
        return opened ? std::move(*opened) : OptionTreeStore::Database();
    }

    void addSeries(const std::string& parent, const std::string& code, const std::string& putCall, int32_t expiry,
                   double strike, double type = 0)
    {
        OptionTreeStore::OptionSeries s;
        s.ParentCode = parent;
        s.OptionCode = code;
        s.OptionType = type;
        s.PutCall = putCall;
        s.ExpiryDate = expiry;
        s.StrikePrice = strike;
        auto db = database();
        ASSERT_TRUE(OptionTreeStore::AddSeries(db, s));
    }

    void addVolatility(const std::string& code, double value)
    {
        auto db = database();
        ASSERT_TRUE(db.execute("INSERT INTO tblVolatility (Symbol, Volatility) VALUES (?, ?)", {code, value}));
    }

    // An end-of-day file whose last record closes at close with the volume
    // and open interest given.
    std::string priceFile(const std::string& relative, const std::string& code, float close, int32_t volume = 0,
                          int32_t openInterest = 0)
    {
        auto records = weekdays(kToday - 10, kToday - 1);
        records.back().Close = close;
        records.back().Volume = volume;
        records.back().OpenInterest = openInterest;
        return writeEod(relative + "/" + code + ".EOD", tqmain::fixture::headerFor(records, code, code), records);
    }

    static std::string cell(const QTableWidget& grid, int row, int column)
    {
        const QTableWidgetItem* item = grid.item(row - 1, column);
        return item ? item->text().toStdString() : std::string();
    }

    // Keeps a printout for a look.
    void keepPrintout(int job, const char* name) const
    {
        tqtest::keepShotFile(m_dir.file("Printouts/job" + std::to_string(job) + ".pdf"), name);
    }

    // Opens a modal window as its menu item does (open), works it as a user
    // would (act, given the window) and closes it when act leaves it open.
    template <class Window, class Act>
    static void whileShown(const std::function<void()>& open, Act act)
    {
        bool acted = false;
        tqtest::userinput::whenModal<Window>([&](Window& window) {
            acted = true;
            act(window);
            if (QApplication::activeModalWidget() == &window)
                window.close();
        });
        open();
        EXPECT_TRUE(acted);
    }

    // Types into a box as a user does: the box's text selected and wiped
    // with Backspace, which the number boxes' key filter lets through, then
    // the keys.
    // The one message so far is the refusal of box's figure as no number,
    // the box kept as pasted and given the focus; the next step starts with
    // no message.
    void expectRefused(const QLineEdit* box, const std::string& caption, const char* pasted)
    {
        commontest::expectRefused(m_messages, box, caption, pasted);
        m_messages.clear();
    }

    static void typeInto(QLineEdit* box, const char* keys)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, QString::fromUtf8(keys));
    }

    int printedJobs() const { return m_jobs; }
    std::string printout(int job) const { return bytesOf(m_dir.file("Printouts/job" + std::to_string(job) + ".pdf")); }

    std::string m_chartSymbol;
    int m_jobs = 0;
    tqtest::ScriptedMessageBox m_messages;
    print::ScopedPrintDeviceFactory m_printers;
};
