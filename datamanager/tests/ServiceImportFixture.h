/*
 * Sets up the tests of the data-service import. RecordingCalls wraps each ImportCalls routine: it
 * adds a label to its calls list and forwards to the base routine, so a test can check the exact
 * order in which a run reaches them. ServiceImportTest maps drive C to the test's folder and
 * writes a data-folder table with two folders. It also writes an end-of-day file of weekday prices
 * and creates the Common and ASCII folders. writeDelivery then fills the ASCII folder as a
 * delivery would, and quietRun reads the settings and runs one import with a fresh recorder,
 * observer and scripted message box.
 */
#pragma once
// The fixture of the data-service import's tests: a run's calls recorded in
// order, the overlay's records, and an install folder with BHP's prices up
// to Tuesday 6 March 2012, today being Friday 9 March.

#include "DataManagerFixture.h"

#include <datamanager/CorrectionFiles.h>
#include <datamanager/ServiceImport.h>

#include <bit>
#include <functional>
#include <optional>

namespace servicetest {

using namespace ServiceImport;

// Records every routine a run calls, in order, and calls it.
class RecordingCalls : public ImportCalls {
public:
    // The label is pushed before the base routine runs. Unlike the record() overrides, anything
    // the base reaches through this same object is listed after DataVersion.
    float DataVersion(const std::string& dataRoot, TQProgressCallback progress, void* context) override
    {
        calls.push_back("DataVersion");
        return ImportCalls::DataVersion(dataRoot, progress, context);
    }
    int16_t MoveRecommendationFiles(std::string* failure) override
    {
        return record("MoveRecommendationFiles", ImportCalls::MoveRecommendationFiles(failure));
    }
    int16_t MoveDeliveredEODFiles(std::string* failure) override
    {
        return record("MoveDeliveredEODFiles", ImportCalls::MoveDeliveredEODFiles(failure));
    }
    int16_t MoveTHChartFiles(std::string* failure) override
    {
        return record("MoveTHChartFiles", ImportCalls::MoveTHChartFiles(failure));
    }
    int16_t MoveTHWorkbooks(std::string* failure) override
    {
        return record("MoveTHWorkbooks", ImportCalls::MoveTHWorkbooks(failure));
    }
    int16_t MoveWRTFiles(std::string* failure) override { return record("MoveWRTFiles", ImportCalls::MoveWRTFiles(failure)); }
    // Only the minute file's name goes into the label, so an expected call list does not depend on
    // the temporary folder's path.
    OverlayOutcome AddMinutes(const std::string& minuteFile, MinuteMarket market, const std::string& ticFolder) override
    {
        calls.push_back("AddMinutes " + platform::paths::fileName(minuteFile));
        return ImportCalls::AddMinutes(minuteFile, market, ticFolder);
    }
    int16_t MoveIntradayFiles(DeliveredFiles::IntradayKind kind, std::string& lastDate,
                              const std::vector<std::string>& leave, std::string* failure) override
    {
        // The label is picked by the kind's underlying integer, so this array's order has to
        // follow the enum's: index 0 gives "SI" and 3 gives "SP".
        static const char* const kinds[] = {"SI", "TC", "XC", "SP"};
        return record(std::string("MoveIntradayFiles ") + kinds[static_cast<int>(kind)],
                      ImportCalls::MoveIntradayFiles(kind, lastDate, leave, failure));
    }
    int32_t ReadLatestPrice() override { return record("ReadLatestPrice", ImportCalls::ReadLatestPrice()); }
    // afterPriceFile runs after the base routine has written the file's prices and before the
    // count returns. A test can use it to change files or state between two price files of one
    // run.
    int32_t ProcessPriceFile(const std::string& path, std::vector<PriceFileNotice>& notices) override
    {
        calls.push_back("ProcessPriceFile " + platform::paths::fileName(path));
        const int32_t written = ImportCalls::ProcessPriceFile(path, notices);
        if (afterPriceFile)
            afterPriceFile();
        return written;
    }
    int32_t FinishImport(int32_t date) override { return record("FinishImport", ImportCalls::FinishImport(date)); }
    // A test run never reaches the base routine, so no file dialog opens. It answers ok with
    // testNotes as its notes and an empty third member. A real pass is forwarded unchanged.
    CorrectionFiles::PassOutcome ApplyCorrectionFiles(bool test) override
    {
        calls.push_back(std::string("ApplyCorrectionFiles ") + (test ? "test" : "pass"));
        if (test)
            return {true, testNotes, {}};
        return ImportCalls::ApplyCorrectionFiles(test);
    }
    int32_t RefreshLastPrice(const std::string& eodFile) override
    {
        calls.push_back("RefreshLastPrice " + platform::paths::fileName(eodFile));
        return ImportCalls::RefreshLastPrice(eodFile);
    }
    // Nothing is shown on screen. The note is kept, a later note replaces an earlier one, and
    // afterNote lets a test act at the moment the run shows it.
    void ShowMessageNote(const ServiceNote& shown) override
    {
        calls.push_back("ShowMessageNote");
        note = shown;
        if (afterNote)
            afterNote();
    }

    // The labels in call order. For intraday moves and per-file routines the label carries the
    // kind or the file name.
    std::vector<std::string> calls;
    std::vector<std::string> testNotes; // what a test run answers
    // Empty by default; each hook is called only when it is set.
    std::function<void()> afterPriceFile;
    std::function<void()> afterNote;
    // Stays empty unless the run called ShowMessageNote.
    std::optional<ServiceNote> note;

private:
    // The base call is evaluated as the argument, before this body runs. The label therefore
    // follows any labels pushed while the base routine was working, which is the reverse of the
    // overrides that push first.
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
    // Writes the low byte first. For example, 0x01020304 with size 4 appends the bytes 04, 03, 02,
    // 01.
    auto put = [&bytes](uint64_t value, int size) {
        for (int b = 0; b < size; ++b)
            bytes += static_cast<char>(value >> (8 * b));
    };
    // The double and the float are stored by their bit patterns and the integer as its 32-bit
    // two's complement, giving 8 + 4 + 4 = 16 bytes.
    put(std::bit_cast<uint64_t>(dateTime), 8);
    put(static_cast<uint32_t>(third), 4);
    put(std::bit_cast<uint32_t>(price), 4);
    return bytes;
}

class ServiceImportTest : public DataManagerFixture {
protected:
    ServiceImportTest()
    {
        // Drive C is mapped to the test's folder, so paths the import builds on drive C resolve
        // inside it.
        platform::paths::setDriveMapping('C', m_dir.path());
        m_dir.write("DataDir.INI", "[Data Folders]\r\nFolder1=ASX,0,100\r\n");
        platform::paths::createFolders(m_dir.file("Common"));
        platform::paths::createFolders(m_dir.file("ASCII"));
        loadWithFolderList("%\\Data\\ASX,ASX,Australian Stocks\r\n%\\Data\\TIC,TIC,Intraday\r\n");
        programState().TodaySerial = day(2012, 3, 9); // a Friday
        programState().CurrentDataPath = m_dir.file("Data/ASX");
        // The record count passed to weekdayRecords is GetDaysBetween of the two days. m_bhp keeps
        // the file's path for the tests.
        m_bhp = writeEod("Data/ASX/BHP.EOD", tqmain::fixture::weekdayRecords(day(2012, 1, 2),
                                                                            GetDaysBetween(day(2012, 1, 2), day(2012, 3, 6))));
    }
    // Drops the mapping so a drive pointing into this test's folder, which is removed with m_dir,
    // does not reach the next test.
    ~ServiceImportTest() override { platform::paths::clearDriveMappings(); }

    // The four prices are set around the close. A close of 1020 gives 1010, 1040, 1000 and 1020,
    // followed by a volume of 5000 and a trailing 0.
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
        // Each price file holds one line for the same code, and the later day's close is 10
        // higher.
        m_dir.write("ASCII/TD20120308.CSV", priceLine("BHP", "20120308", 1020));
        m_dir.write("ASCII/TD20120307.CSV", priceLine("BHP", "20120307", 1010));
        m_dir.write("ASCII/Desk!Weekly.REC", "report");
        // The data folder's ABC.EOD has 3 records and the delivered copy has 5, so a test can tell
        // which one ends up in place.
        writeEod("Data/ASX/ABC.EOD", tqmain::fixture::weekdayRecords(day(2012, 1, 2), 3), "ABC");
        writeEod("ASCII/ABC.EOD", tqmain::fixture::weekdayRecords(day(2012, 1, 2), 5), "ABC");
        m_dir.write("ASCII/TC20120308.Dat", "20120308,10:00,12,1370.25\r\n20120308,10:01,8,1370.5\r\n");
        m_dir.write("ASCII/XC20120308.Dat", "20120308,10:00,0,4210\r\n");
        // The correction line is cyphered with kCorrectionKey, so it reads as a delivered
        // correction file does.
        m_dir.write("ASCII/Corr0308.Dat", CorrectionFiles::CypherText("BHP,20120306,0.5", CorrectionFiles::kCorrectionKey, false) + "\r\n");
        m_dir.write("ASCII/TQMsg.ini", "[Message]\r\nKind=Text\r\nTitle=Market Holiday\r\n"
                                       "Line1=The exchange is closed on Monday.\r\nLine2=No file comes that day.\r\n");
    }

    // A run over the import folder as the settings stand, its messages
    // recorded and answered with their default button.
    RunOutcome quietRun()
    {
        // The settings are read fresh on each call, and the recorder is local, so its call list is
        // lost. A test that checks calls builds its own RecordingCalls. The scripted box has to
        // outlive RunImport to answer its messages.
        Settings s = ReadSettings();
        RecordingCalls calls;
        RunObserver observer;
        tqtest::ScriptedMessageBox box;
        return RunImport(s, calls, observer);
    }

    // Lists every name left in the import folder, which lets a test check what a run moved out.
    std::vector<std::string> importFolderNames() const { return platform::paths::list(m_dir.file("ASCII"), "*"); }

    std::string m_bhp;
};

} // namespace servicetest
