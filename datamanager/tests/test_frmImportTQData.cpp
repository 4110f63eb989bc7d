// The data-service import: its settings, the run over a delivery in the
// import folder, the futures minute overlays, the refusals, and its window
// as the main window's hot spot and the command line open it.
#include "DataManagerFixture.h"

#include <datamanager/CorrectionFiles.h>
#include <datamanager/DataFileList.h>
#include <datamanager/ServiceImport.h>
#include <datamanager/frmImportTQData.h>
#include <datamanager/frmMainStartup.h>
#include <datamanager/frmMessages.h>

#include <platform/qt/qtplatform.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QMouseEvent>
#include <QTimer>

#include <bit>
#include <filesystem>

using namespace ServiceImport;
using platform::qt::fromQString;

namespace {

// A click of the left button in the middle of the widget, as the user's.
void click(QWidget* widget)
{
    const QPointF at = QRectF(widget->rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// Records every routine a run calls, in order, and calls it.
class RecordingCalls : public ImportCalls {
public:
    float DataVersion(const std::string& dataRoot, TQProgressCallback progress, void* context) override
    {
        calls.push_back("DataVersion");
        return ImportCalls::DataVersion(dataRoot, progress, context);
    }
    int16_t MoveRecommendationFiles() override { return record("MoveRecommendationFiles", ImportCalls::MoveRecommendationFiles()); }
    int16_t MoveDeliveredEODFiles() override { return record("MoveDeliveredEODFiles", ImportCalls::MoveDeliveredEODFiles()); }
    int16_t MoveTHChartFiles() override { return record("MoveTHChartFiles", ImportCalls::MoveTHChartFiles()); }
    int16_t MoveTHWorkbooks() override { return record("MoveTHWorkbooks", ImportCalls::MoveTHWorkbooks()); }
    int16_t MoveWRTFiles() override { return record("MoveWRTFiles", ImportCalls::MoveWRTFiles()); }
    OverlayOutcome AddMinutes(const std::string& minuteFile, MinuteMarket market, const std::string& ticFolder) override
    {
        calls.push_back("AddMinutes " + platform::paths::fileName(minuteFile));
        return ImportCalls::AddMinutes(minuteFile, market, ticFolder);
    }
    int16_t MoveIntradayFiles(DeliveredFiles::IntradayKind kind, std::string& lastDate) override
    {
        static const char* const kinds[] = {"SI", "TC", "XC", "SP"};
        return record(std::string("MoveIntradayFiles ") + kinds[static_cast<int>(kind)],
                      ImportCalls::MoveIntradayFiles(kind, lastDate));
    }
    int32_t ReadLatestPrice() override { return record("ReadLatestPrice", ImportCalls::ReadLatestPrice()); }
    int32_t ProcessPriceFile(const std::string& path) override
    {
        calls.push_back("ProcessPriceFile " + platform::paths::fileName(path));
        const int32_t written = ImportCalls::ProcessPriceFile(path);
        if (afterPriceFile)
            afterPriceFile();
        return written;
    }
    int32_t FinishImport(int32_t date) override { return record("FinishImport", ImportCalls::FinishImport(date)); }
    bool ApplyCorrectionFiles(bool test) override
    {
        calls.push_back(std::string("ApplyCorrectionFiles ") + (test ? "test" : "pass"));
        return test || ImportCalls::ApplyCorrectionFiles(test);
    }
    void ShowMessageNote(const ServiceNote& shown) override
    {
        calls.push_back("ShowMessageNote");
        note = shown;
    }

    std::vector<std::string> calls;
    std::function<void()> afterPriceFile;
    std::optional<ServiceNote> note;

private:
    template <typename T>
    T record(const std::string& name, T result)
    {
        calls.push_back(name);
        return result;
    }
};

// The 16 bytes of one overlay record.
std::string overlayRecord(double dateTime, int32_t third, float price)
{
    std::string bytes;
    auto put = [&bytes](uint64_t value, int size) {
        for (int b = 0; b < size; ++b)
            bytes += static_cast<char>(value >> (8 * b));
    };
    put(std::bit_cast<uint64_t>(dateTime), 8);
    put(static_cast<uint32_t>(third), 4);
    put(std::bit_cast<uint32_t>(price), 4);
    return bytes;
}

class ServiceImportTest : public DataManagerFixture {
protected:
    ServiceImportTest()
    {
        platform::paths::setDriveMapping('C', m_dir.path());
        m_dir.write("DataDir.INI", "[Data Folders]\r\nFolder1=ASX,0,100\r\n");
        platform::paths::createFolders(m_dir.file("Common"));
        platform::paths::createFolders(m_dir.file("ASCII"));
        loadWithFolderList("%\\Data\\ASX,ASX,Australian Stocks\r\n%\\Data\\TIC,TIC,Intraday\r\n");
        programState().TodaySerial = day(2012, 3, 9); // a Friday
        programState().CurrentDataPath = m_dir.file("Data/ASX");
        m_bhp = writeEod("Data/ASX/BHP.EOD", tqmain::fixture::weekdayRecords(day(2012, 1, 2),
                                                                            GetDaysBetween(day(2012, 1, 2), day(2012, 3, 6))));
    }
    ~ServiceImportTest() override { platform::paths::clearDriveMappings(); }

    static std::string priceLine(const std::string& code, const std::string& date, int close)
    {
        return "1," + code + "," + date + "," + std::to_string(close - 10) + "," + std::to_string(close + 20) + "," +
               std::to_string(close - 20) + "," + std::to_string(close) + ",5000,0\r\n";
    }

    // A delivery as the service leaves it: two days of prices, a market
    // report, a whole end-of-day file, the futures minutes, a correction
    // file and a note.
    void writeDelivery()
    {
        m_dir.write("ASCII/TD20120308.CSV", priceLine("BHP", "20120308", 1020));
        m_dir.write("ASCII/TD20120307.CSV", priceLine("BHP", "20120307", 1010));
        m_dir.write("ASCII/Desk!Weekly.REC", "report");
        writeEod("Data/ASX/ABC.EOD", tqmain::fixture::weekdayRecords(day(2012, 1, 2), 3), "ABC");
        writeEod("ASCII/ABC.EOD", tqmain::fixture::weekdayRecords(day(2012, 1, 2), 5), "ABC");
        m_dir.write("ASCII/TC20120308.Dat", "20120308,10:00,12,1370.25\r\n20120308,10:01,8,1370.5\r\n");
        m_dir.write("ASCII/XC20120308.Dat", "20120308,10:00,0,4210\r\n");
        m_dir.write("ASCII/Corr0308.Dat", CorrectionFiles::CypherText("BHP,20120306,0.5", CorrectionFiles::kCorrectionKey, false) + "\r\n");
        m_dir.write("ASCII/TQMsg.ini", "[Message]\r\nKind=Text\r\nTitle=Market Holiday\r\n"
                                       "Line1=The exchange is closed on Monday.\r\nLine2=No file comes that day.\r\n");
    }

    std::vector<std::string> importFolderNames() const { return platform::paths::list(m_dir.file("ASCII"), "*"); }

    std::string m_bhp;
};

TEST(ServiceImportNames, ADailyPriceFileIsNamedForItsDay)
{
    EXPECT_EQ(PriceFileName(DateFunctions::MakeDate(2012, 3, 8)), "TD20120308.CSV");
    const struct {
        const char* name;
        int32_t date;
    } rows[] = {
        {"TD20120308.CSV", DateFunctions::MakeDate(2012, 3, 8)},
        {" td20120308.csv ", DateFunctions::MakeDate(2012, 3, 8)},
        {"TD20120230.CSV", 0}, // no such day
        {"TD2012038.CSV", 0},
        {"TD20120308.CS#", 0}, // processed
        {"TD2012030A.CSV", 0},
        {"XX20120308.CSV", 0},
        {"", 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(PriceFileDate(row.name), row.date) << row.name;
}

TEST_F(ServiceImportTest, SettingsAreKeptInTheDataManagersSection)
{
    const Settings defaults = ReadSettings();
    EXPECT_EQ(defaults.Folder, m_dir.file("ASCII"));
    EXPECT_EQ(defaults.LastDownload, "");
    EXPECT_EQ(defaults.LastStatus, 1);
    EXPECT_TRUE(defaults.AdjustData);
    EXPECT_FALSE(defaults.AdjustmentLog);

    writeIni("RizuVorovod", "tQImport Folder", "%\\Incoming");
    writeIni("RizuVorovod", "tQImport Last Download", "TD20120308.CSV");
    writeIni("RizuVorovod", "tQImport Last Processed", "TD20120307.CSV");
    writeIni("RizuVorovod", "tQImport Last Status", "0");
    writeIni("RizuVorovod", "tQAdjData", "0");
    writeIni("RizuVorovod", "ALog", "-1");
    {
        frmImportTQData window;
        EXPECT_EQ(fromQString(window.txtImportFolder->text()), m_dir.file("Incoming"));
        EXPECT_EQ(window.txtLastDownload->text(), "TD20120308.CSV");
        EXPECT_EQ(window.txtLastProcessed->text(), "TD20120307.CSV");
        EXPECT_EQ(window.labLastStatus->text(), "Last Import: stopped by an error");
        EXPECT_FALSE(window.chkAdjustData->isChecked());
        EXPECT_TRUE(window.chkAdjustLog->isChecked());
        EXPECT_TRUE(dataManagerState().AdjustmentLog);
        EXPECT_EQ(iniValue("RizuVorovod", "Data Mngr Running"), std::to_string(platform::currentProcessId()));

        // The user's changes are kept when the window closes.
        window.txtImportFolder->setText(QString::fromStdString(m_dir.file("ASCII")));
        window.txtLastProcessed->setText("TD20120306.CSV");
        click(window.chkAdjustData);
        click(window.chkAdjustLog);
        click(window.btnOK);
    }
    EXPECT_EQ(iniValue("RizuVorovod", "tQImport Folder"), "%\\ASCII");
    EXPECT_EQ(iniValue("RizuVorovod", "tQImport Last Download"), "TD20120308.CSV");
    EXPECT_EQ(iniValue("RizuVorovod", "tQImport Last Processed"), "TD20120306.CSV");
    EXPECT_EQ(iniValue("RizuVorovod", "tQImport Last Status"), "0");
    EXPECT_EQ(iniValue("RizuVorovod", "tQAdjData"), "1");
    EXPECT_EQ(iniValue("RizuVorovod", "ALog"), "0");
    EXPECT_EQ(m_exits, 0); // opened from the main window
}

TEST_F(ServiceImportTest, ARunPlacesImportsAdjustsAndShowsTheNoteInItsOrder)
{
    const std::vector<PriceBar> bhpBefore = recordsOf(m_bhp);
    const struct {
        bool adjust;
        bool metaStock;
    } rows[] = {{true, true}, {false, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.adjust ? "adjusting" : "not adjusting");
        writeEod("Data/ASX/BHP.EOD", bhpBefore);
        platform::removeFile(m_dir.file("Processlist.txt"));
        writeDelivery();
        const std::string oldAbc = m_dir.read("Data/ASX/ABC.EOD");
        const std::string delivered = m_dir.read("ASCII/ABC.EOD");
        writeIni("RizuVorovod", "Allow MSProcessing", row.metaStock ? "1" : "0");
        Settings s = ReadSettings();
        s.LastProcessed = "TD20120306.CSV";
        s.AdjustData = row.adjust;
        RecordingCalls calls;
        ServiceImport::RunObserver observer;
        tqtest::ScriptedMessageBox box;
        const RunOutcome outcome = RunImport(s, calls, observer);
        EXPECT_TRUE(box.messages().empty()) << box.messages()[0].text;
        EXPECT_TRUE(outcome.ok);
        EXPECT_EQ(outcome.imported, 2);

        std::vector<std::string> expected = {
            "DataVersion", "MoveRecommendationFiles", "MoveDeliveredEODFiles", "MoveTHChartFiles", "MoveTHWorkbooks",
            "MoveWRTFiles", "AddMinutes TC20120308.Dat", "AddMinutes XC20120308.Dat", "MoveIntradayFiles SI",
            "MoveIntradayFiles TC", "MoveIntradayFiles XC", "MoveIntradayFiles SP", "ReadLatestPrice",
            "ProcessPriceFile TD20120307.CSV", "FinishImport", "ProcessPriceFile TD20120308.CSV", "FinishImport"};
        if (row.adjust)
            expected.push_back("ApplyCorrectionFiles pass");
        expected.push_back("ShowMessageNote");
        EXPECT_EQ(calls.calls, expected);

        // Placed where the main program looks for them.
        EXPECT_EQ(m_dir.read("Recommendations/Desk!Weekly.REC"), "report");
        EXPECT_EQ(m_dir.read("Data/ASX/ABC.EOD"), delivered);
        EXPECT_EQ(m_dir.read("Data/ASX/ABC.BAK"), oldAbc);
        EXPECT_TRUE(platform::fileExists(m_dir.file("Data/TIC/TC20120308.Dat")));
        EXPECT_TRUE(platform::fileExists(m_dir.file("Data/TIC/XC20120308.Dat")));
        // The minutes the chart's overlays draw.
        const double ten = day(2012, 3, 8) + 600.0 / 1440;
        EXPECT_EQ(m_dir.read("Data/TIC/FUT-TCE2012.DAT"),
                  overlayRecord(ten, 12, 1370.25f) + overlayRecord(day(2012, 3, 8) + 601.0 / 1440, 8, 1370.5f));
        EXPECT_EQ(m_dir.read("Data/TIC/FUT-XJO2012.DAT"), overlayRecord(ten, 0, 4210.0f));

        // The prices, oldest first, each file under its processed name.
        const auto records = recordsOf(m_bhp);
        ASSERT_EQ(records.size(), bhpBefore.size() + 2);
        EXPECT_EQ(records[records.size() - 2].Date, day(2012, 3, 7));
        EXPECT_FLOAT_EQ(records[records.size() - 2].Close, 10.10f);
        EXPECT_FLOAT_EQ(records.back().Close, 10.20f);
        // The correction halves the history up to its date, only when ticked.
        EXPECT_FLOAT_EQ(records.front().Close, row.adjust ? bhpBefore.front().Close / 2 : bhpBefore.front().Close);
        EXPECT_EQ(platform::fileExists(m_dir.file("ASCII/Corr0308.Dat")), !row.adjust);

        EXPECT_EQ(importFolderNames(), (row.adjust ? std::vector<std::string>{"TD20120307.CS#", "TD20120308.CS#", "TQMsg.IN#"}
                                                   : std::vector<std::string>{"Corr0308.Dat", "TD20120307.CS#",
                                                                              "TD20120308.CS#", "TQMsg.IN#"}));
        ASSERT_TRUE(calls.note.has_value());
        EXPECT_EQ(calls.note->Title, "Market Holiday");
        EXPECT_EQ(calls.note->Text, "The exchange is closed on Monday.\r\nNo file comes that day.");
        EXPECT_EQ(m_dir.read("Processlist.txt"), row.metaStock ? "TD20120307.CSV\r\nTD20120308.CSV\r\n" : "");

        EXPECT_EQ(iniValue("RizuVorovod", "tQImport Last Download"), "TD20120308.CSV");
        EXPECT_EQ(iniValue("RizuVorovod", "tQImport Last Processed"), "TD20120308.CSV");
        EXPECT_EQ(iniValue("RizuVorovod", "tQImport Last Status"), "1");
        EXPECT_EQ(iniValue("RizuVorovod", "tQAdjData"), row.adjust ? "1" : "0");
        for (const char* name : {"TD20120307.CS#", "TD20120308.CS#", "TQMsg.IN#", "Corr0308.Dat"})
            platform::removeFile(m_dir.file(std::string("ASCII/") + name));
    }
}

TEST_F(ServiceImportTest, ARefusedPriceFileStopsTheRunAndLeavesTheRestAsTheyWere)
{
    m_dir.write("outside/TD20120307.CSV", priceLine("BHP", "20120307", 1010));
    const struct {
        const char* name;
        std::function<void(tqtest::TempDir&)> make;
        std::vector<std::pair<std::string, std::string>> messages;
    } rows[] = {
        {"after today", [](tqtest::TempDir& d) { d.write("ASCII/TD20120312.CSV", priceLine("BHP", "20120312", 1010)); },
         {{"The import stopped at the price file TD20120312.CSV: its date, 12-Mar-2012, is after today.\r\n"
           "The files not yet processed are left in the import folder.",
           "Import Error"}}},
        {"already imported",
         [](tqtest::TempDir& d) { d.write("ASCII/TD20120306.CSV", priceLine("BHP", "20120306", 1010)); },
         {{"The import stopped at the price file TD20120306.CSV: its date, 06-Mar-2012, has already been imported "
           "(the last file processed is TD20120306.CSV).\r\nThe files not yet processed are left in the import folder.",
           "Import Error"}}},
        {"a folder", [](tqtest::TempDir& d) { platform::paths::createFolders(d.file("ASCII/TD20120307.CSV")); },
         {{"The import stopped at the price file TD20120307.CSV: it is a folder, not a price file.\r\n"
           "The files not yet processed are left in the import folder.",
           "Import Error"}}},
        {"a link out",
         [](tqtest::TempDir& d) {
             std::filesystem::create_symlink(d.file("outside/TD20120307.CSV"), d.file("ASCII/TD20120307.CSV"));
         },
         {{"The import stopped at the price file TD20120307.CSV: it is a link to a file outside the import folder.\r\n"
           "The files not yet processed are left in the import folder.",
           "Import Error"}}},
        {"a wrong layout", [](tqtest::TempDir& d) { d.write("ASCII/TD20120307.CSV", "1,BHP,20120307,1010,1010\r\n"); },
         {{"Error in data field count. Yu will need to fix or delete this file before proceeding. Do you wish to DELETE "
           "this file now?",
           "Import File Error"},
          {"The import stopped at the price file TD20120307.CSV: TQ-ProcessData did not import it.\r\n"
           "The files not yet processed are left in the import folder.",
           "Import Error"}}},
    };
    const std::string bhpBefore = m_dir.read("Data/ASX/BHP.EOD");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove_all(m_dir.file("ASCII"));
        platform::paths::createFolders(m_dir.file("ASCII"));
        row.make(m_dir);
        const bool later = std::string(row.name) != "after today";
        if (later)
            m_dir.write("ASCII/TD20120308.CSV", priceLine("BHP", "20120308", 1020));
        const std::string correction = m_dir.write(
            "ASCII/Corr0308.Dat", CorrectionFiles::CypherText("BHP,20120306,0.5", CorrectionFiles::kCorrectionKey, false));
        const auto before = importFolderNames();
        Settings s = ReadSettings();
        s.LastProcessed = "TD20120306.CSV";
        tqtest::ScriptedMessageBox box;
        // The library's question about deleting a file it refuses is
        // answered No.
        for (std::size_t i = 0; i < row.messages.size(); ++i)
            box.answer(i + 1 < row.messages.size() ? platform::IDNO : platform::IDOK);
        RecordingCalls calls;
        ServiceImport::RunObserver observer;
        const RunOutcome outcome = RunImport(s, calls, observer);
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.imported, 0);
        ASSERT_EQ(box.messages().size(), row.messages.size());
        for (std::size_t i = 0; i < row.messages.size(); ++i) {
            EXPECT_EQ(box.messages()[i].text, row.messages[i].first);
            EXPECT_EQ(box.messages()[i].title, row.messages[i].second);
        }
        // Nothing after the refused file ran, and no data changed.
        EXPECT_EQ(importFolderNames(), before);
        if (later) {
            EXPECT_EQ(m_dir.read("ASCII/TD20120308.CSV"), priceLine("BHP", "20120308", 1020));
        }
        EXPECT_EQ(m_dir.read("Data/ASX/BHP.EOD"), bhpBefore);
        EXPECT_EQ(std::count(calls.calls.begin(), calls.calls.end(), "ApplyCorrectionFiles pass"), 0);
        EXPECT_EQ(iniValue("RizuVorovod", "tQImport Last Processed"), "TD20120306.CSV");
        EXPECT_EQ(iniValue("RizuVorovod", "tQImport Last Status"), "0");
    }
}

TEST_F(ServiceImportTest, StopIsAskedBetweenPriceFiles)
{
    for (const int answer : {platform::IDYES, platform::IDNO}) {
        std::filesystem::remove_all(m_dir.file("ASCII"));
        platform::paths::createFolders(m_dir.file("ASCII"));
        m_dir.write("ASCII/TD20120307.CSV", priceLine("BHP", "20120307", 1010));
        m_dir.write("ASCII/TD20120308.CSV", priceLine("BHP", "20120308", 1020));
        Settings s = ReadSettings();
        s.LastProcessed = "TD20120306.CSV";
        RecordingCalls calls;
        calls.afterPriceFile = [] { programState().StopRequested.request(); };
        ServiceImport::RunObserver observer;
        tqtest::ScriptedMessageBox box;
        box.answer(answer);
        const RunOutcome outcome = RunImport(s, calls, observer);
        ASSERT_GE(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].text, "Are you sure you want to STOP this operation now?");
        EXPECT_EQ(box.messages()[0].title, "Stop Import Function");
        EXPECT_TRUE(outcome.ok);
        EXPECT_EQ(outcome.stopped, answer == platform::IDYES);
        EXPECT_EQ(outcome.imported, answer == platform::IDYES ? 1 : 2);
        EXPECT_EQ(platform::fileExists(m_dir.file("ASCII/TD20120308.CSV")), answer == platform::IDYES);
        EXPECT_EQ(iniValue("RizuVorovod", "tQImport Last Status"), "1");
        programState().StopRequested.clear();
        writeEod("Data/ASX/BHP.EOD", tqmain::fixture::weekdayRecords(day(2012, 1, 2), GetDaysBetween(day(2012, 1, 2), day(2012, 3, 6))));
    }
}

TEST_F(ServiceImportTest, MinutesAreAppendedOnlyWhenLaterAndPriced)
{
    const std::string tic = m_dir.file("Data/TIC");
    const double ten = day(2012, 3, 8) + 600.0 / 1440;
    // A record and the start of one that a kill cut short.
    m_dir.write("Data/TIC/FUT-TCE2012.DAT", overlayRecord(ten, 1, 1300.0f) + "\x01\x02\x03");
    const std::string minutes = m_dir.write("ASCII/TC20120308.Dat", "20120308,09:59,5,1299.5\r\n"
                                                                    "20120308,10:00,5,1300\r\n"
                                                                    "20120308,10:01,7,1301.5\r\n"
                                                                    "20120308,10:02,4,0\r\n"
                                                                    "\r\n"
                                                                    "20120308,1003,9,1302\r\n"
                                                                    "20111230,16:00:30,3,1200\r\n");
    const OverlayOutcome first = AddMinutesToOverlay(minutes, MinuteMarket::EMini, tic);
    EXPECT_TRUE(first.ok) << first.error;
    EXPECT_EQ(first.appended, 3);
    const std::string expected2012 = overlayRecord(ten, 1, 1300.0f) +
                                     overlayRecord(day(2012, 3, 8) + 601.0 / 1440, 7, 1301.5f) +
                                     overlayRecord(day(2012, 3, 8) + 603.0 / 1440, 9, 1302.0f);
    EXPECT_EQ(m_dir.read("Data/TIC/FUT-TCE2012.DAT"), expected2012);
    EXPECT_EQ(m_dir.read("Data/TIC/FUT-TCE2011.DAT"),
              overlayRecord(day(2011, 12, 30) + (16 * 3600 + 30) / 86400.0, 3, 1200.0f));
    // The same file a second time adds nothing.
    const OverlayOutcome second = AddMinutesToOverlay(minutes, MinuteMarket::EMini, tic);
    EXPECT_TRUE(second.ok);
    EXPECT_EQ(second.appended, 0);
    EXPECT_EQ(m_dir.read("Data/TIC/FUT-TCE2012.DAT"), expected2012);
    EXPECT_EQ(OverlayFileName(MinuteMarket::XJO, 2012), "FUT-XJO2012.DAT");
}

TEST_F(ServiceImportTest, AMinuteFileWithABadLineChangesNoOverlay)
{
    const std::string before = overlayRecord(day(2012, 3, 7) + 0.5, 1, 1300.0f);
    m_dir.write("Data/TIC/FUT-XJO2012.DAT", before);
    const struct {
        const char* line;
        const char* reason;
    } rows[] = {
        {"20120308,10:01,7", "it has 3 fields instead of 4 (date, time, volume, price)"},
        {"20120308,10:01,7,4200,1", "it has 5 fields instead of 4 (date, time, volume, price)"},
        {"20120308,10:01,7,abc", "its price \"abc\" is not a number"},
        {"20120308,10:01,7,", "it has 3 fields instead of 4 (date, time, volume, price)"},
        {"20120308,10:01,7, ,", "its price \"\" is not a number"},
        {"20120308,10:01,7,42x", "its price \"42x\" is not a number"},
        {"2012038,10:01,7,4200", "its date \"2012038\" is not a date YYYYMMDD"},
        {"20120231,10:01,7,4200", "its date \"20120231\" is not a date YYYYMMDD"},
        {"20120308,25:01,7,4200", "its time \"25:01\" is not a time HH:MM"},
        {"20120308,10:01,7.5,4200", "its volume \"7.5\" is not a whole number"},
    };
    for (const auto& row : rows) {
        const std::string file = m_dir.write("ASCII/XC20120308.Dat", std::string("20120308,10:00,5,4200\r\n") + row.line + "\r\n");
        const OverlayOutcome outcome = AddMinutesToOverlay(file, MinuteMarket::XJO, m_dir.file("Data/TIC"));
        EXPECT_FALSE(outcome.ok) << row.line;
        EXPECT_EQ(outcome.error, std::string("The minute file XC20120308.Dat was not added to the XJO overlay: line 2 (") +
                                     row.line + ") is refused: " + row.reason + ".");
        EXPECT_EQ(m_dir.read("Data/TIC/FUT-XJO2012.DAT"), before) << row.line;
    }

    // In a run the refusal is shown, the overlay kept, and the rest goes on.
    m_dir.write("ASCII/XC20120308.Dat", "20120308,10:00,5,4200\r\n20120308,10:01,7\r\n");
    m_dir.write("ASCII/TD20120307.CSV", priceLine("BHP", "20120307", 1010));
    Settings s = ReadSettings();
    RecordingCalls calls;
    ServiceImport::RunObserver observer;
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    const RunOutcome outcome = RunImport(s, calls, observer);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text,
              "The minute file XC20120308.Dat was not added to the XJO overlay: line 2 (20120308,10:01,7) is refused: it "
              "has 3 fields instead of 4 (date, time, volume, price).\r\nIts overlay file is left as it was.");
    EXPECT_EQ(box.messages()[0].title, "Minute File Error");
    EXPECT_EQ(m_dir.read("Data/TIC/FUT-XJO2012.DAT"), before);
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.imported, 1);
}

TEST_F(ServiceImportTest, AMissingImportFolderOrAnOldLibraryStopsBeforeAnything)
{
    Settings s = ReadSettings();
    s.Folder = m_dir.file("Nowhere");
    RecordingCalls calls;
    ServiceImport::RunObserver observer;
    {
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDOK);
        EXPECT_FALSE(RunImport(s, calls, observer).ok);
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].text, "The import folder " + m_dir.file("Nowhere") + " does not exist.");
        EXPECT_EQ(box.messages()[0].title, "Folder Error");
        EXPECT_TRUE(calls.calls.empty());
    }
    // Without its tables the library answers no version.
    platform::removeFile(m_dir.file("DataDir.INI"));
    s.Folder = m_dir.file("ASCII");
    m_dir.write("ASCII/TD20120307.CSV", priceLine("BHP", "20120307", 1010));
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    EXPECT_FALSE(RunImport(s, calls, observer).ok);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "Data processor DLL error. This can be caused by not\r\n"
                                      "having the correct version of the DLL or a corrupt \r\n"
                                      "support file. You will need to upgrade now.");
    EXPECT_EQ(box.messages()[0].title, "Version Error");
    EXPECT_EQ(calls.calls, std::vector<std::string>{"DataVersion"});
    EXPECT_TRUE(platform::fileExists(m_dir.file("ASCII/TD20120307.CSV")));
    EXPECT_EQ(iniValue("RizuVorovod", "tQImport Last Status"), "0");
}

// Runs act once a modal window of type T is up: a window's run shows
// further modal windows from inside its own handler.
template <typename T>
void whenModal(const std::function<void(T*)>& act)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        if (auto* window = dynamic_cast<T*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            act(window);
        }
    });
    poll->start(5);
}

TEST_F(ServiceImportTest, TheHotSpotOpensTheWindowWhoseRunImportsTheDeliveryAndShowsTheNote)
{
    writeDelivery();
    writeIni("RizuVorovod", "tQImport Last Processed", "TD20120306.CSV");
    dataManagerState().StartMode = StartModes::MainWindow;
    frmMainStartup main;
    main.show();
    bool opened = false;
    std::string noteTitle;
    std::string noteText;
    whenModal<frmImportTQData>([&](frmImportTQData* window) {
        opened = true;
        EXPECT_EQ(fromQString(window->txtImportFolder->text()), m_dir.file("ASCII"));
        EXPECT_EQ(window->File1->names(),
                  (std::vector<std::string>{"ABC.EOD", "Corr0308.Dat", "Desk!Weekly.REC", "TC20120308.Dat",
                                            "TD20120307.CSV", "TD20120308.CSV", "TQMsg.ini", "XC20120308.Dat"}));
        EXPECT_TRUE(window->chkAdjustData->isChecked());
        EXPECT_FALSE(window->btnAbort->isEnabled());
        whenModal<frmMessages>([&](frmMessages* note) {
            noteTitle = fromQString(note->labTitle->text());
            noteText = fromQString(note->labTheMessage->text());
            click(note->btnOK);
        });
        click(window->btnImport);
        EXPECT_EQ(window->File1->names(), (std::vector<std::string>{"TD20120307.CS#", "TD20120308.CS#", "TQMsg.IN#"}));
        EXPECT_EQ(window->txtLastProcessed->text(), "TD20120308.CSV");
        EXPECT_EQ(window->txtLastDownload->text(), "TD20120308.CSV");
        EXPECT_EQ(window->labLastStatus->text(), "Last Import: completed");
        ASSERT_GT(window->lstProgress->count(), 2);
        EXPECT_EQ(window->lstProgress->item(0)->text(),
                  "Downloading from the data service is not available in this version of the Data Manager: the files "
                  "already in the import folder are processed instead.");
        EXPECT_EQ(window->lstProgress->item(window->lstProgress->count() - 1)->text(), "Import finished.");
        EXPECT_TRUE(window->btnImport->isEnabled());
        click(window->btnOK);
    });
    tqtest::ScriptedMessageBox box;
    click(main.Image3);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(box.messages().empty());
    EXPECT_EQ(noteTitle, "Market Holiday");
    EXPECT_EQ(noteText, "The exchange is closed on Monday.\r\nNo file comes that day.");
    EXPECT_EQ(recordsOf(m_bhp).back().Date, day(2012, 3, 8));
    EXPECT_TRUE(platform::fileExists(m_dir.file("Data/TIC/FUT-TCE2012.DAT")));
    // Closing it returns to the main window; the program goes on.
    EXPECT_EQ(m_exits, 0);
    EXPECT_EQ(iniValue("RizuVorovod", "Data Mngr Running"), std::to_string(platform::currentProcessId()));
}

TEST_F(ServiceImportTest, ThePictureRevealsTheCorrectionFileTools)
{
    frmImportTQData window;
    auto calls = std::make_unique<RecordingCalls>();
    RecordingCalls* recorded = calls.get();
    window.Calls = std::move(calls);
    window.show();
    EXPECT_FALSE(window.fmeSupport->isVisible());
    click(window.Image3);
    ASSERT_TRUE(window.fmeSupport->isVisible());
    EXPECT_EQ(window.btnTestAdjust->text(), "Test Adjustment File");
    EXPECT_EQ(window.btnEncode->text(), "Encode File");
    EXPECT_EQ(window.btnDecode->text(), "Decode File");

    click(window.btnTestAdjust);
    EXPECT_EQ(recorded->calls, std::vector<std::string>{"ApplyCorrectionFiles test"});

    const std::string good = m_dir.write(
        "ASCII/Corr0308.Dat", CorrectionFiles::CypherText("BHP,20120306,0.5", CorrectionFiles::kCorrectionKey, false) +
                                  "\r\n" + CorrectionFiles::CypherText("ABC,20120306,2", CorrectionFiles::kCorrectionKey, false));
    const std::string bad = m_dir.write("ASCII/Corr0309.Dat", "BHP,20120306,0.5\r\n");
    tqtest::ScriptedDialogs dialogs;
    dialogs.answerOpen(good).answerOpen(bad).answerOpen(std::nullopt);
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK).answer(platform::IDOK);
    click(window.btnDecode);
    const std::string decoded = m_dir.file("ASCII/DecodedCorrFile.TXT");
    EXPECT_EQ(m_dir.read("ASCII/DecodedCorrFile.TXT"), "BHP,20120306,0.5\r\nABC,20120306,2\r\n");
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "2 lines decoded into " + decoded + ".");
    EXPECT_EQ(dialogs.fileRequests().back().initialFolder, m_dir.file("ASCII"));

    // A file that does not decode writes nothing.
    click(window.btnDecode);
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[1].text, "The correction file Corr0309.Dat does not decode: line 1 is not in the service's "
                                      "format (pairs of hexadecimal digits).\r\nNothing was written.");
    EXPECT_EQ(box.messages()[1].title, "Decode Error");
    EXPECT_EQ(m_dir.read("ASCII/DecodedCorrFile.TXT"), "BHP,20120306,0.5\r\nABC,20120306,2\r\n");
    // Cancelled: a beep.
    click(window.btnDecode);
    EXPECT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.beeps(), 2);
    window.close();
}

TEST_F(ServiceImportTest, CommandLineModesOpenTheWindowAndEndTheProgramWithIt)
{
    tqtest::ScriptedMessageBox box;
    auto window = DataManagerStartup::Main("7");
    auto* import = dynamic_cast<frmImportTQData*>(window.get());
    ASSERT_NE(import, nullptr);
    EXPECT_EQ(dataManagerState().StartMode, StartModes::ServiceImport);
    EXPECT_FALSE(import->isMinimized());
    EXPECT_EQ(iniValue("RizuVorovod", "Data Mngr Running"), std::to_string(platform::currentProcessId()));
    click(import->btnOK);
    EXPECT_EQ(m_exits, 1);
    EXPECT_EQ(iniValue("RizuVorovod", "Data Mngr Running"), "0");

    // Mode 8 catches up on its own, minimised, then closes.
    m_dir.write("ASCII/TD20120307.CSV", priceLine("BHP", "20120307", 1010));
    writeIni("RizuVorovod", "tQImport Last Processed", "TD20120306.CSV");
    window = DataManagerStartup::Main("8");
    import = dynamic_cast<frmImportTQData*>(window.get());
    ASSERT_NE(import, nullptr);
    EXPECT_EQ(dataManagerState().StartMode, StartModes::ServiceCatchUp);
    EXPECT_TRUE(import->isMinimized());
    EXPECT_TRUE(platform::fileExists(m_dir.file("ASCII/TD20120307.CSV")));
    waitUntil([this] { return m_exits == 2; });
    EXPECT_EQ(m_exits, 2);
    EXPECT_TRUE(platform::fileExists(m_dir.file("ASCII/TD20120307.CS#")));
    EXPECT_EQ(recordsOf(m_bhp).back().Date, day(2012, 3, 7));
    EXPECT_TRUE(box.messages().empty());
}

} // namespace
