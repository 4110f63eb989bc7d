// The Derivatives menu's windows reached from the main window over a
// chart: an option series' days to its expiry.

#include "ShellFixture.h"

#include <calculators/OptionTreeStore.h>
#include <calculators/frmOptionCalculator.h>

#include <common/DataBaseDef.h>
#include <common/DatabaseSchemas.h>
#include <common/DateFunctions.h>

#include <platform/db/schema.h>
#include <platform/testing/shots.h>
#include <platform/testing/userinput.h>

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Each test starts with today fixed, the ASX data folder as the data path and an empty shared
// database list, and leaves the list empty again, so databases opened by one test are not seen by
// the next.
class DerivativesMenuTest : public StartedShellFixture {
protected:
    DerivativesMenuTest()
    {
        // The series below expires on 30 March, so 30 − 20 gives the 10 days both cells are
        // expected to show.
        programState().TodaySerial = DateFunctions::MakeDate(2023, 3, 20); // a Monday
        programState().CurrentDataPath = install("Data/ASX");
        DataBaseDef::sharedDatabases() = DataBaseDef::SharedDatabases{};
    }
    ~DerivativesMenuTest() override { DataBaseDef::sharedDatabases() = DataBaseDef::SharedDatabases{}; }

    // The window's grid whose heading of column `column` is `heading`.
    static QTableWidget* gridHeaded(QWidget& window, int column, const char* heading)
    {
        // Searches every descendant grid, so the first grid with a matching heading wins; nullptr
        // when none matches, which the callers assert against.
        for (QTableWidget* grid : window.findChildren<QTableWidget*>())
            if (grid->horizontalHeaderItem(column) && grid->horizontalHeaderItem(column)->text() == heading)
                return grid;
        return nullptr;
    }
};

// A series expiring on the Thursday of the next week: "Days to Go" of the
// series and "Days to Expiry" of its prices give the same count.
TEST_F(DerivativesMenuTest, AnOptionsDaysToGoAreItsDaysToExpiry)
{
    ASSERT_TRUE(m_started.ok);
    write("Common/.keep", "");
    ASSERT_TRUE(platform::db::createDatabase(install("Common/OptTree.mdb"), DataBaseDef::OptionTreeSchema(),
                                             DataBaseDef::ReadDatabasePasswords().OptionTree));
    {
        // Opened in its own block so the handle is destroyed, closing the file, before the shell
        // and the calculator read it.
        auto db = platform::db::Database::open(install("Common/OptTree.mdb"),
                                               DataBaseDef::ReadDatabasePasswords().OptionTree);
        ASSERT_TRUE(db);
        OptionTreeStore::OptionSeries series;
        series.ParentCode = "BHP";
        series.OptionCode = "BHPCA1";
        series.PutCall = "C";
        series.ExpiryDate = DateFunctions::MakeDate(2023, 3, 30);
        series.StrikePrice = 10;
        ASSERT_TRUE(OptionTreeStore::AddSeries(*db, series));
        ASSERT_TRUE(db->execute("INSERT INTO tblVolatility (Symbol, Volatility) VALUES (?, ?)", {std::string("BHP"), 30.0}));
    }
    // 300 weekday bars from 420 days before today; 300 weekdays are 60 weeks, or 420 days, so the
    // bars run up to about today.
    std::vector<PriceBar> records = tqmain::fixture::weekdayRecords(programState().TodaySerial - 420, 300);
    requestDaily("BHP", 100, records);
    openWithoutDialog();

    std::string daysToGo, daysToExpiry;
    // Registered before the menu item is chosen because the calculator is modal; the handler
    // copies the cells into strings and presses Exit, and the expectations run only after the menu
    // call returns.
    tqtest::whenModalOpens([&](QWidget* modal) {
        auto* window = dynamic_cast<frmOptionCalculator*>(modal);
        ASSERT_NE(window, nullptr);
        QTableWidget* series = gridHeaded(*window, 3, "Days to Go");
        QTableWidget* results = gridHeaded(*window, 0, "Days to Expiry");
        ASSERT_TRUE(series && results);
        ASSERT_TRUE(series->item(0, 0) && series->item(0, 0)->text() == "BHPCA1");
        // Clicking the series' row selects it before Calculate, so the results grid has a row for
        // it.
        QTest::mouseClick(series->viewport(), Qt::LeftButton, {}, series->visualItemRect(series->item(0, 2)).center());
        QTest::mouseClick(window->btnCalculate, Qt::LeftButton);
        daysToGo = series->item(0, 3)->text().toStdString();
        // An absent result cell gives an empty string, so the expectation fails instead of
        // dereferencing null.
        daysToExpiry = results->item(0, 0) ? results->item(0, 0)->text().toStdString() : "";
        // Posted events are delivered first so the picture shows the grids after the calculation.
        QApplication::sendPostedEvents();
        tqtest::keepShot(*window, "option-days-to-go.png");
        QTest::mouseClick(window->btnExit, Qt::LeftButton);
    });
    ASSERT_TRUE(tqtest::chooseMenuItem(window().commands().action("mnuoptions(0)")));
    EXPECT_EQ(daysToExpiry, "10");
    EXPECT_EQ(daysToGo, "10");
}

} // namespace
