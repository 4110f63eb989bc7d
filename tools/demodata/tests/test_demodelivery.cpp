// The demo install's waiting delivery, taken up by the data manager's
// data-service import as a user's press of its import button would.

#include "DemoDelivery.h"
#include "DemoMarket.h"
#include "DemoMinutes.h"
#include "small_market.h"

#include <datamanager/DataManagerState.h>
#include <datamanager/ServiceImport.h>
#include <datamanager/Startup.h>

#include <common/ProgramState.h>

#include <tqmain/tqmain.h>

#include <platform/files.h>
#include <platform/paths.h>
#include <platform/testing/testing.h>

#include <gtest/gtest.h>

namespace {

int32_t dateOf(int16_t year, int16_t month, int16_t day) { return DateSerial(year, &month, &day); }

// Keeps the last note the import asks to show, so the test can check its title after the run
// instead of showing it.
class NoteCalls : public ServiceImport::ImportCalls {
public:
    void ShowMessageNote(const ServiceImport::ServiceNote& shown) override { note = shown; }
    std::optional<ServiceImport::ServiceNote> note;
};

TEST(DemoDelivery, TheDataManagersImportTakesUpTheWholeDelivery)
{
    tqtest::TempDir dir;
    // HOME and XDG_DATA_HOME point into the temporary folder, and that data folder is made before
    // use. Anything resolved through these variables therefore stays inside the test's folder.
    tqtest::ScopedEnv home("HOME", dir.path());
    tqtest::ScopedEnv dataHome("XDG_DATA_HOME", dir.file(".local/share"));
    platform::paths::createFolders(dir.file(".local/share"));
    const std::string folder = dir.file("demo");
    demodata::DemoSize size = demotest::smallMarket();
    size.deliveryDays = 2;
    const auto report = demodata::buildDemoInstall(folder, size);
    ASSERT_TRUE(report.ok) << report.message;
    ASSERT_EQ(demodata::addDemoMinutes(folder, size.lastDay), "");
    ASSERT_EQ(demodata::addDemoDelivery(folder, size.lastDay, report.splitCode), "");
    const std::string split = platform::paths::join(folder, "data/asx/" + report.splitCode + ".EOD");
    PriceBar before{};
    // The split share's close on the last imported day is read before the import so it can be
    // compared with the same record afterwards.
    ASSERT_TRUE(ReadEODDataRecordByDate(split.c_str(), size.lastDay, &before));

    // The data manager on the demo install, the day after the delivery.
    tqtest::ScopedInstallFolder install(folder);
    // Both global states start from defaults, so an earlier test leaves nothing behind.
    // ExitProgram is given a callable before startup loads the data manager state.
    programState() = ProgramState{};
    dataManagerState() = DataManagerState{};
    dataManagerState().ExitProgram = [] {};
    DataManagerStartup::LoadDataManagerState();
    // Today is set to Wednesday 3 July 2024, one day after the two delivered days of 1 and 2 July.
    programState().TodaySerial = dateOf(2024, 7, 3);
    ServiceImport::Settings settings = ServiceImport::ReadSettings();
    // The settings name the file for 28 June as the last one processed, so the import starts with
    // the two files after it.
    EXPECT_EQ(settings.LastProcessed, "TD20240628.CSV");
    NoteCalls calls;
    ServiceImport::RunObserver observer;
    tqtest::ScriptedMessageBox box;
    const auto outcome = ServiceImport::RunImport(settings, calls, observer);
    // The streamed text is only evaluated when the expectation fails, which happens only when at
    // least one message exists.
    EXPECT_TRUE(box.messages().empty()) << box.messages()[0].text;
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.imported, 2);

    EodHeader header{};
    ReadEODHeaderRecord(platform::paths::join(folder, "data/asx/BHP.EOD").c_str(), &header);
    EXPECT_EQ(header.LastDate, dateOf(2024, 7, 2));
    // The split's correction: the history at the level of the new shares.
    PriceBar after{};
    PriceBar delivered{};
    ASSERT_TRUE(ReadEODDataRecordByDate(split.c_str(), size.lastDay, &after));
    ASSERT_TRUE(ReadEODDataRecordByDate(split.c_str(), dateOf(2024, 7, 1), &delivered));
    // The import rewrites the history at the new share level. A close of 40.00 read before the
    // import becomes 20.00 afterwards, and the delivered 1 July close must lie within 10% of that
    // adjusted value.
    EXPECT_FLOAT_EQ(after.Close, before.Close / 2);
    EXPECT_NEAR(delivered.Close / after.Close, 1.0, 0.1);

    EXPECT_TRUE(platform::fileExists(platform::paths::join(folder, "data/asx/XSO.EOD")));
    EXPECT_TRUE(platform::fileExists(platform::paths::join(folder, "Recommendations/Market Desk!BHP Outlook.REC")));
    // The SPI's 20 days of minutes, 402 a day, in both overlays.
    for (const char* overlay : {"data/TIC/FUT-TCE2024.DAT", "data/TIC/FUT-XJO2024.DAT"})
        EXPECT_EQ(platform::fileSize(platform::paths::join(folder, overlay)), 20 * 402 * 16) << overlay;
    ASSERT_TRUE(calls.note.has_value());
    EXPECT_EQ(calls.note->Title, "Welcome to the demo data service");
    // After the run, the two delivered price files and a message file are left with their last
    // character replaced by '#'.
    EXPECT_EQ(platform::paths::list(platform::paths::join(folder, "ASCII"), "*"),
              (std::vector<std::string>{"TD20240701.CS#", "TD20240702.CS#", "TQMsg.IN#"}));
    // The globals are reset again so that later tests do not inherit this install's state.
    programState() = ProgramState{};
    dataManagerState() = DataManagerState{};
}

} // namespace
