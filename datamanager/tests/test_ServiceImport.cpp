// The data-service import without its window: the run over a delivery in
// the import folder, the futures minute overlays, re-delivered days and the
// refusals.
#include "ServiceImportFixture.h"

#include <platform/testing/killing.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sys/stat.h>

using namespace servicetest;

namespace {

// PriceFileName builds TD, the date as YYYYMMDD, and .CSV; PriceFileDate reads such a name back
// and returns 0 for any name it does not accept.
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
    // Surrounding spaces and lower case are accepted. An impossible day (30 February), a
    // seven-digit date, a letter among the digits, another prefix, the processed .CS# ending and
    // an empty name all give 0.
    for (const auto& row : rows)
        EXPECT_EQ(PriceFileDate(row.name), row.date) << row.name;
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
        // The share file, Processlist.txt and the delivery are laid out afresh for each row, since
        // the first row changes all three.
        writeEod("Data/ASX/BHP.EOD", bhpBefore);
        platform::removeFile(m_dir.file("Processlist.txt"));
        writeDelivery();
        // Both ABC.EOD files are kept so the delivered one can be shown to replace the old, which
        // becomes ABC.BAK.
        const std::string oldAbc = m_dir.read("Data/ASX/ABC.EOD");
        const std::string delivered = m_dir.read("ASCII/ABC.EOD");
        // Allow MSProcessing decides whether Processlist.txt lists the processed price files.
        writeIni("RizuVorovod", "Allow MSProcessing", row.metaStock ? "1" : "0");
        Settings s = ReadSettings();
        // With 6 March as the last file processed, the files of 7 and 8 March are both new, so two
        // price files are imported.
        s.LastProcessed = "TD20120306.CSV";
        s.AdjustData = row.adjust;
        RecordingCalls calls;
        ServiceImport::RunObserver observer;
        tqtest::ScriptedMessageBox box;
        const RunOutcome outcome = RunImport(s, calls, observer);
        EXPECT_TRUE(box.messages().empty()) << box.messages()[0].text;
        EXPECT_TRUE(outcome.ok);
        EXPECT_EQ(outcome.imported, 2);

        // The expected order: version check, file moves, one AddMinutes for each futures minute
        // file, intraday moves, reading the last prices, then each price file oldest first with
        // its FinishImport. The corrections and the refresh come only when adjusting, and the note
        // comes last.
        std::vector<std::string> expected = {
            "DataVersion", "MoveRecommendationFiles", "MoveDeliveredEODFiles", "MoveTHChartFiles", "MoveTHWorkbooks",
            "MoveWRTFiles", "AddMinutes TC20120308.Dat", "AddMinutes XC20120308.Dat", "MoveIntradayFiles SI",
            "MoveIntradayFiles TC", "MoveIntradayFiles XC", "MoveIntradayFiles SP", "ReadLatestPrice",
            "ProcessPriceFile TD20120307.CSV", "FinishImport", "ProcessPriceFile TD20120308.CSV", "FinishImport"};
        if (row.adjust) {
            expected.push_back("ApplyCorrectionFiles pass");
            expected.push_back("RefreshLastPrice BHP.EOD");
        }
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
        // The two eMini minutes, 10:00 and 10:01, go into the year's TCE overlay; the one XC
        // minute goes into the XJO overlay.
        EXPECT_EQ(m_dir.read("Data/TIC/FUT-TCE2012.DAT"),
                  overlayRecord(ten, 12, 1370.25f) + overlayRecord(day(2012, 3, 8) + 601.0 / 1440, 8, 1370.5f));
        EXPECT_EQ(m_dir.read("Data/TIC/FUT-XJO2012.DAT"), overlayRecord(ten, 0, 4210.0f));

        // The prices, oldest first, each file under its processed name.
        const auto records = recordsOf(m_bhp);
        ASSERT_EQ(records.size(), bhpBefore.size() + 2);
        // The two new records are 7 and 8 March, at 10.10 and 10.20; a priceLine value of 1010
        // stands for 10.10.
        EXPECT_EQ(records[records.size() - 2].Date, day(2012, 3, 7));
        EXPECT_FLOAT_EQ(records[records.size() - 2].Close, 10.10f);
        EXPECT_FLOAT_EQ(records.back().Close, 10.20f);
        // The correction halves the history up to its date, only when ticked.
        EXPECT_FLOAT_EQ(records.front().Close, row.adjust ? bhpBefore.front().Close / 2 : bhpBefore.front().Close);
        // An applied correction file leaves the import folder; an unapplied one stays.
        EXPECT_EQ(platform::fileExists(m_dir.file("ASCII/Corr0308.Dat")), !row.adjust);

        // Processed price files and the note are kept, renamed with # as the extension's last
        // character, rather than removed.
        EXPECT_EQ(importFolderNames(), (row.adjust ? std::vector<std::string>{"TD20120307.CS#", "TD20120308.CS#", "TQMsg.IN#"}
                                                   : std::vector<std::string>{"Corr0308.Dat", "TD20120307.CS#",
                                                                              "TD20120308.CS#", "TQMsg.IN#"}));
        ASSERT_TRUE(calls.note.has_value());
        EXPECT_EQ(calls.note->Title, "Market Holiday");
        EXPECT_EQ(calls.note->Text, "The exchange is closed on Monday.\r\nNo file comes that day.");
        // The list names each processed file by its .CSV name with CRLF line ends, and stays empty
        // when MetaStock processing is off.
        EXPECT_EQ(m_dir.read("Processlist.txt"), row.metaStock ? "TD20120307.CSV\r\nTD20120308.CSV\r\n" : "");

        // Both the download and the processed keys end on the newest file, and status 1 marks a
        // run without error.
        EXPECT_EQ(iniValue("RizuVorovod", "tQImport Last Download"), "TD20120308.CSV");
        EXPECT_EQ(iniValue("RizuVorovod", "tQImport Last Processed"), "TD20120308.CSV");
        EXPECT_EQ(iniValue("RizuVorovod", "tQImport Last Status"), "1");
        EXPECT_EQ(iniValue("RizuVorovod", "tQAdjData"), row.adjust ? "1" : "0");
        // The renamed files are removed so the next row finds only what writeDelivery lays out.
        for (const char* name : {"TD20120307.CS#", "TD20120308.CS#", "TQMsg.IN#", "Corr0308.Dat"})
            platform::removeFile(m_dir.file(std::string("ASCII/") + name));
    }
}

TEST_F(ServiceImportTest, ARefusedPriceFileStopsTheRunAndLeavesTheRestAsTheyWere)
{
    // This file outside the import folder is the target of the link row.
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
        // The after-today row stops at its only file; every other row adds a valid 8 March file
        // after the refused one, and that file must be left untouched.
        const bool later = std::string(row.name) != "after today";
        if (later)
            m_dir.write("ASCII/TD20120308.CSV", priceLine("BHP", "20120308", 1020));
        // A valid encrypted correction file is present in every row, to show that a stopped run
        // applies no correction.
        const std::string correction = m_dir.write(
            "ASCII/Corr0308.Dat", CorrectionFiles::CypherText("BHP,20120306,0.5", CorrectionFiles::kCorrectionKey, false));
        const auto before = importFolderNames();
        Settings s = ReadSettings();
        s.LastProcessed = "TD20120306.CSV";
        // For n expected boxes, n−1 No answers are queued and then one OK; only the wrong-layout
        // row expects two boxes.
        tqtest::ScriptedMessageBox box;
        // The library's question about deleting a file it refuses is
        // answered No.
        for (std::size_t i = 0; i < row.messages.size(); ++i)
            box.answer(i + 1 < row.messages.size() ? platform::IDNO : platform::IDOK);
        RecordingCalls calls;
        ServiceImport::RunObserver observer;
        const RunOutcome outcome = RunImport(s, calls, observer);
        // A refusal fails the run and counts no import, even in the rows where a later file was
        // valid.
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
        // The processed key stays on 6 March, the day before the refused file.
        EXPECT_EQ(iniValue("RizuVorovod", "tQImport Last Processed"), "TD20120306.CSV");
        // A file the run refused is not the last one delivered.
        EXPECT_EQ(iniValue("RizuVorovod", "tQImport Last Download"), "");
        EXPECT_EQ(iniValue("RizuVorovod", "tQImport Last Status"), "0");
    }
}

TEST_F(ServiceImportTest, StopIsAskedBetweenPriceFiles)
{
    // Yes stops after the first file; No goes on to the second.
    for (const int answer : {platform::IDYES, platform::IDNO}) {
        std::filesystem::remove_all(m_dir.file("ASCII"));
        platform::paths::createFolders(m_dir.file("ASCII"));
        m_dir.write("ASCII/TD20120307.CSV", priceLine("BHP", "20120307", 1010));
        m_dir.write("ASCII/TD20120308.CSV", priceLine("BHP", "20120308", 1020));
        Settings s = ReadSettings();
        s.LastProcessed = "TD20120306.CSV";
        RecordingCalls calls;
        // The hook requests a stop after each price file, so the question comes after the first
        // one.
        calls.afterPriceFile = [] { programState().StopRequested.request(); };
        ServiceImport::RunObserver observer;
        tqtest::ScriptedMessageBox box;
        box.answer(answer);
        const RunOutcome outcome = RunImport(s, calls, observer);
        ASSERT_GE(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].text, "Are you sure you want to STOP this operation now?");
        EXPECT_EQ(box.messages()[0].title, "Stop Import Function");
        // A stop the user confirmed is no failure: ok stays true and the status is 1.
        EXPECT_TRUE(outcome.ok);
        EXPECT_EQ(outcome.stopped, answer == platform::IDYES);
        EXPECT_EQ(outcome.imported, answer == platform::IDYES ? 1 : 2);
        // After Yes, the 8 March file is still in the folder under its .CSV name.
        EXPECT_EQ(platform::fileExists(m_dir.file("ASCII/TD20120308.CSV")), answer == platform::IDYES);
        EXPECT_EQ(iniValue("RizuVorovod", "tQImport Last Status"), "1");
        // The request is cleared and the share file rewritten, so the next answer starts from the
        // same state.
        programState().StopRequested.clear();
        writeEod("Data/ASX/BHP.EOD", tqmain::fixture::weekdayRecords(day(2012, 1, 2), GetDaysBetween(day(2012, 1, 2), day(2012, 3, 6))));
    }
}

TEST_F(ServiceImportTest, MinutesAreAppendedOnlyWhenLaterAndPriced)
{
    const std::string tic = m_dir.file("Data/TIC");
    // Ten o'clock of 8 March: the day's serial plus 600/1440.
    const double ten = day(2012, 3, 8) + 600.0 / 1440;
    // A record and the start of one that a kill cut short.
    m_dir.write("Data/TIC/FUT-TCE2012.DAT", overlayRecord(ten, 1, 1300.0f) + "\x01\x02\x03");
    // In order, the lines are: a minute before the overlay's last, one equal to it, a later one,
    // one priced 0, a blank line, a time written 1003, and a 2011 minute with seconds.
    const std::string minutes = m_dir.write("ASCII/TC20120308.Dat", "20120308,09:59,5,1299.5\r\n"
                                                                    "20120308,10:00,5,1300\r\n"
                                                                    "20120308,10:01,7,1301.5\r\n"
                                                                    "20120308,10:02,4,0\r\n"
                                                                    "\r\n"
                                                                    "20120308,1003,9,1302\r\n"
                                                                    "20111230,16:00:30,3,1200\r\n");
    // Three are appended: 10:01, 10:03 (1003 read as hours and minutes) and the 2011 minute. 09:59
    // and 10:00 are not later than the overlay's last record, 10:02 has a price of 0, and the
    // blank line is skipped.
    const OverlayOutcome first = AddMinutesToOverlay(minutes, MinuteMarket::EMini, tic);
    EXPECT_TRUE(first.ok) << first.error;
    EXPECT_EQ(first.appended, 3);
    const std::string expected2012 = overlayRecord(ten, 1, 1300.0f) +
                                     overlayRecord(day(2012, 3, 8) + 601.0 / 1440, 7, 1301.5f) +
                                     overlayRecord(day(2012, 3, 8) + 603.0 / 1440, 9, 1302.0f);
    // The three trailing bytes of the cut record are gone; the file holds whole records only.
    EXPECT_EQ(m_dir.read("Data/TIC/FUT-TCE2012.DAT"), expected2012);
    // A minute of another year goes to that year's file, seconds kept: 16:00:30 is
    // (16×3600+30)/86400 of the day.
    EXPECT_EQ(m_dir.read("Data/TIC/FUT-TCE2011.DAT"),
              overlayRecord(day(2011, 12, 30) + (16 * 3600 + 30) / 86400.0, 3, 1200.0f));
    // The same file a second time adds nothing.
    const OverlayOutcome second = AddMinutesToOverlay(minutes, MinuteMarket::EMini, tic);
    EXPECT_TRUE(second.ok);
    EXPECT_EQ(second.appended, 0);
    EXPECT_EQ(m_dir.read("Data/TIC/FUT-TCE2012.DAT"), expected2012);
    // An overlay's name is FUT-, the market's code, the year and .DAT.
    EXPECT_EQ(OverlayFileName(MinuteMarket::XJO, 2012), "FUT-XJO2012.DAT");
}

// A note reads as written whichever encoding it came in; a UTF-16 one is
// refused by name.
TEST_F(ServiceImportTest, ANoteOfEveryEncodingReadsAsWritten)
{
    const struct {
        const char* name;
        std::string content;
    } rows[] = {
        {"Windows-1252", "[Message]\r\nKind=Text\r\nTitle=F\xEAte\r\nLine1=Caf\xE9 \x80\r\n"},
        {"UTF-8", "[Message]\r\nKind=Text\r\nTitle=F\xC3\xAAte\r\nLine1=Caf\xC3\xA9 \xE2\x82\xAC\r\n"},
        {"UTF-8 with its mark", "\xEF\xBB\xBF[Message]\r\nKind=Text\r\nTitle=F\xC3\xAAte\r\nLine1=Caf\xC3\xA9 "
                                "\xE2\x82\xAC\r\n"},
    };
    // Each encoding must give the same UTF-8 title and text, and a leading UTF-8 mark does not
    // spoil the section name.
    for (const auto& row : rows) {
        const auto reading = ReadMessageNote(m_dir.write("ASCII/TQMsg.ini", row.content));
        EXPECT_EQ(reading.error, "") << row.name;
        ASSERT_TRUE(reading.note.has_value()) << row.name;
        EXPECT_EQ(reading.note->Title, "F\xC3\xAAte") << row.name;
        EXPECT_EQ(reading.note->Text, "Caf\xC3\xA9 \xE2\x82\xAC") << row.name;
    }
    // FF FE followed by each ASCII character and a NUL is the same text in little-endian UTF-16.
    std::string wide = "\xFF\xFE";
    for (char c : std::string("[Message]\r\nKind=Text\r\nLine1=Closed\r\n"))
        wide += std::string{c, '\0'};
    const auto utf16 = ReadMessageNote(m_dir.write("ASCII/TQMsg.ini", wide));
    EXPECT_FALSE(utf16.note.has_value());
    EXPECT_EQ(utf16.error, "The message note TQMsg.ini is refused: it is UTF-16 text; save it as UTF-8 or ANSI text.");
}

// A German or Turkish desktop read "1969.50" as no number, refused every
// minute file and wrote no overlay.
TEST_F(ServiceImportTest, MinutePricesKeepTheirPointUnderEveryDesktopLanguage)
{
    // 1969.50 is written with a point; desktop languages that use a decimal comma must still read
    // it.
    const std::string minutes = m_dir.write("ASCII/XC20120308.Dat", "20120308,10:00,5,1969.50\r\n");
    const std::string expected = overlayRecord(day(2012, 3, 8) + 600.0 / 1440, 5, 1969.5f);
    for (const char* locale : tqtest::kDesktopLocales) {
        // Each pass runs under one of tqtest::kDesktopLocales and empties the overlay first.
        tqtest::ScopedLocale desktop(locale);
        m_dir.write("Data/TIC/FUT-XJO2012.DAT", "");
        const OverlayOutcome outcome = AddMinutesToOverlay(minutes, MinuteMarket::XJO, m_dir.file("Data/TIC"));
        EXPECT_TRUE(outcome.ok) << locale << ": " << outcome.error;
        EXPECT_EQ(outcome.appended, 1) << locale;
        EXPECT_EQ(m_dir.read("Data/TIC/FUT-XJO2012.DAT"), expected) << locale;
    }
}

TEST_F(ServiceImportTest, AMinuteFileWithABadLineChangesNoOverlay)
{
    // A single noon record of 7 March, which every refused file must leave byte for byte.
    const std::string before = overlayRecord(day(2012, 3, 7) + 0.5, 1, 1300.0f);
    m_dir.write("Data/TIC/FUT-XJO2012.DAT", before);
    const struct {
        std::string line;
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
        {"20120308,10:01,-5,4200", "its volume \"-5\" is negative"},
        {"20120308,10:01,7,1e39", "its price \"1e39\" is too large for a price"},
        // A minute ahead would drop every real one after it until then.
        {"20261231,23:59,1,4200", "its date \"20261231\" is after today"},
        {"20120311,10:01,7,4200", "its date \"20120311\" is after today"},
        {"20120308,10:01,7,4200" + std::string(100'000, '0'), "it is longer than 64 KB"},
    };
    for (const auto& row : rows) {
        const std::string file = m_dir.write("ASCII/XC20120308.Dat", "20120308,10:00,5,4200\r\n" + row.line + "\r\n");
        const OverlayOutcome outcome = AddMinutesToOverlay(file, MinuteMarket::XJO, m_dir.file("Data/TIC"));
        // A quoted line longer than 80 characters is cut to its first 80 and followed by "...", as
        // for the 100,000-zero line.
        EXPECT_FALSE(outcome.ok) << row.line;
        // A refusal quotes at most the line's first 80 characters.
        const std::string quoted = row.line.size() > 80 ? row.line.substr(0, 80) + "..." : row.line;
        EXPECT_EQ(outcome.error, "The minute file XC20120308.Dat was not added to the XJO overlay: line 2 (" + quoted +
                                     ") is refused: " + row.reason + ".");
        EXPECT_EQ(m_dir.read("Data/TIC/FUT-XJO2012.DAT"), before) << row.line;
    }
    // A download cut short: its last minute is refused, not kept as "42"
    // where no later sending of the whole file could mend it.
    const std::string whole = "20120308,10:00,5,4200\r\n20120308,10:01,7,4215.5\r\n";
    // Taking the last 6 bytes off "4215.5\r\n" leaves "42" with no line end, which is refused as
    // cut off.
    const std::string cut = m_dir.write("ASCII/XC20120308.Dat", whole.substr(0, whole.size() - 6));
    const OverlayOutcome cutOff = AddMinutesToOverlay(cut, MinuteMarket::XJO, m_dir.file("Data/TIC"));
    EXPECT_FALSE(cutOff.ok);
    EXPECT_EQ(cutOff.error, "The minute file XC20120308.Dat was not added to the XJO overlay: line 2 (20120308,10:01,7,42) "
                            "is refused: it is cut off (the file ends before its line end).");
    EXPECT_EQ(m_dir.read("Data/TIC/FUT-XJO2012.DAT"), before);
    // Rewritten whole at the same path, the file appends both minutes, so the cut one had not been
    // kept.
    m_dir.write("ASCII/XC20120308.Dat", whole);
    EXPECT_EQ(AddMinutesToOverlay(cut, MinuteMarket::XJO, m_dir.file("Data/TIC")).appended, 2);
    // The overlay is set back before the next case.
    m_dir.write("Data/TIC/FUT-XJO2012.DAT", before);

    // A UTF-16 file is named as such, not by lines of NUL characters.
    std::string wide = "\xFF\xFE";
    // Each character followed by a NUL, after FF FE, gives the same lines in little-endian UTF-16.
    for (char c : whole)
        wide += std::string{c, '\0'};
    const OverlayOutcome utf16 =
        AddMinutesToOverlay(m_dir.write("ASCII/XC20120308.Dat", wide), MinuteMarket::XJO, m_dir.file("Data/TIC"));
    EXPECT_FALSE(utf16.ok);
    EXPECT_EQ(utf16.error, "The minute file XC20120308.Dat was not added to the XJO overlay: it is UTF-16 text; save it "
                           "as UTF-8 or ANSI text.");
    EXPECT_EQ(m_dir.read("Data/TIC/FUT-XJO2012.DAT"), before);

    // The day after today is the exchange's today for a user west of it.
    const std::string tomorrow = m_dir.write("ASCII/XC20120310.Dat", "20120310,09:00,5,4200\r\n");
    // 10 March is accepted, though 11 March was refused above as after today.
    EXPECT_EQ(AddMinutesToOverlay(tomorrow, MinuteMarket::XJO, m_dir.file("Data/TIC")).appended, 1);
    m_dir.write("Data/TIC/FUT-XJO2012.DAT", before);
    platform::removeFile(tomorrow);

    // In a run the refusal is shown, the overlay and the minute file kept,
    // and the rest goes on.
    m_dir.write("ASCII/XC20120308.Dat", "20120308,10:00,5,4200\r\n20120308,10:01,7\r\n");
    // A valid price file beside the refused minute file shows the run goes on to import it.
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
              "has 3 fields instead of 4 (date, time, volume, price).\r\nIts overlay file is left as it was, and the "
              "minute file stays in the import folder.");
    EXPECT_EQ(box.messages()[0].title, "Minute File Error");
    EXPECT_EQ(m_dir.read("Data/TIC/FUT-XJO2012.DAT"), before);
    EXPECT_EQ(m_dir.read("ASCII/XC20120308.Dat"), "20120308,10:00,5,4200\r\n20120308,10:01,7\r\n");
    // The refused minute file is not moved to Data/TIC.
    EXPECT_FALSE(platform::fileExists(m_dir.file("Data/TIC/XC20120308.Dat")));
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.imported, 1);
}

// What a run writes to its log.
class StepLog : public RunObserver {
public:
    // Keeps each step the run reports, in order; holds looks for an exact line anywhere in the
    // log.
    void step(const std::string& text) override { steps.push_back(text); }
    bool holds(const std::string& text) const { return std::find(steps.begin(), steps.end(), text) != steps.end(); }
    std::vector<std::string> steps;
};

// Deliveries as services and spreadsheets make them: what lands where,
// what the run says, and what it leaves as it was, byte for byte.
TEST_F(ServiceImportTest, EachDeliveryLandsWhereItBelongsOrIsRefusedWithoutLoss)
{
    const std::string tce = "Data/TIC/FUT-TCE2012.DAT";
    const std::string overlay = overlayRecord(day(2012, 3, 7) + 0.5, 1, 1300.0f);
    // Each expected quote keeps the first 80 characters of its line: 17 + 63 for the minute line,
    // 15 + 65 for the price line and 6 + 74 for the note line.
    const std::string longLine(100'000, '7');
    // This tail follows each minute refusal shown during a run.
    const std::string minuteKept = "\r\nIts overlay file is left as it was, and the minute file stays in the import folder.";
    const std::string note = "[Message]\r\nKind=Text\r\nTitle=Market Holiday\r\nLine1=Closed on Monday.\r\n";
    // Each row gives the files to lay out, the boxes expected, the import folder's names
    // afterwards, the files that must appear or stay as they were, the log, and the share file's
    // last date.
    struct Row {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;    // under the install folder
        std::vector<std::pair<std::string, std::string>> messages; // text ({ascii} the import folder), title
        std::vector<std::string> importFolder;                     // its names after the run
        std::vector<std::pair<std::string, std::string>> landed;   // path, bytes
        std::vector<std::string> unchanged;                        // paths, byte for byte
        std::vector<std::string> steps;                            // in the log, the last one last
        int32_t bhpLastDate;                                       // 6 March: BHP.EOD unchanged
        // An optional hook, run after the row's files are written, that makes links, moves today
        // or sets a RecordingCalls callback.
        std::function<void(tqtest::TempDir&, RecordingCalls&)> prepare = nullptr;
    };
    // The rows cover refused minute files, price files under names the service never gives, prices
    // in exponent form, overlong lines in price, minute and note files, a file after the
    // exchange's today, note problems, a failed correction pass and a database path that is a
    // folder.
    const Row rows[] = {
        {"a minute file with a bad line stays for the user to mend",
         {{"ASCII/TC20120308.Dat", "20120308,10:00,5,1370\r\n20120308,10:01,7\r\n"},
          {"ASCII/XC20120308.Dat", "20120308,10:00,0,4210\r\n"},
          {"ASCII/TD20120307.CSV", priceLine("BHP", "20120307", 1010)}},
         {{"The minute file TC20120308.Dat was not added to the eMini overlay: line 2 (20120308,10:01,7) is refused: it "
           "has 3 fields instead of 4 (date, time, volume, price)." + minuteKept,
           "Minute File Error"}},
         {"TC20120308.Dat", "TD20120307.CS#"},
         {{"Data/TIC/XC20120308.Dat", "20120308,10:00,0,4210\r\n"}},
         {tce},
         {"Import finished."},
         day(2012, 3, 7)},
        {"a minute dated ahead adds nothing",
         {{"ASCII/TC20120308.Dat", "20120308,10:00,5,1370\r\n20261231,23:59,1,1371\r\n"}},
         {{"The minute file TC20120308.Dat was not added to the eMini overlay: line 2 (20261231,23:59,1,1371) is "
           "refused: its date \"20261231\" is after today." + minuteKept,
           "Minute File Error"}},
         {"TC20120308.Dat"},
         {},
         {tce},
         {"Import finished."},
         day(2012, 3, 6)},
        {"a minute line of 100 KB",
         {{"ASCII/TC20120308.Dat", "20120308,10:00,5," + longLine + "\r\n"}},
         {{"The minute file TC20120308.Dat was not added to the eMini overlay: line 1 (20120308,10:00,5," +
               longLine.substr(0, 63) + "...) is refused: it is longer than 64 KB." + minuteKept,
           "Minute File Error"}},
         {"TC20120308.Dat"},
         {},
         {tce},
         {"Import finished."},
         day(2012, 3, 6)},
        {"price files under names the service never gives",
         {{"ASCII/TD20120307 (1).CSV", priceLine("BHP", "20120307", 1010)},
          {"ASCII/TD20120230.CSV", priceLine("BHP", "20120307", 1010)}},
         {},
         {"TD20120230.CSV", "TD20120307 (1).CSV"},
         {},
         {"ASCII/TD20120307 (1).CSV", "ASCII/TD20120230.CSV"},
         {"TD20120230.CSV is not imported: a price file of the data service is named TD<YYYYMMDD>.CSV for its "
          "day. It is left in the import folder.",
          "TD20120307 (1).CSV is not imported: a price file of the data service is named TD<YYYYMMDD>.CSV for its "
          "day. It is left in the import folder.",
          "There are no price files of the data service in the import folder.", "Import finished."},
         day(2012, 3, 6)},
        {"prices in exponent form",
         {{"ASCII/TD20120307.CSV", "1,BHP,20120307,1.01E+3,1.03e3,9.9E2,1.02E3,5e3,0\r\n"}},
         {},
         {"TD20120307.CS#"},
         {},
         {},
         {"TD20120307.CSV: 1 price imported.", "Import finished."},
         day(2012, 3, 7)},
        {"a price line of 100 KB",
         {{"ASCII/TD20120307.CSV", priceLine("BHP", "20120307", 1010) + "1,RIO,20120307," + longLine + "\r\n"}},
         {{"These lines of file {ascii}/TD20120307.CSV were not imported:\nLine 2: it is longer than 64 KB: "
           "\"1,RIO,20120307," + longLine.substr(0, 65) + "\"...",
           "Import File Error"}},
         {"TD20120307.CS#"},
         {},
         {},
         {"TD20120307.CSV: 1 price imported.", "Import finished."},
         day(2012, 3, 7)},
        {"the exchange's today is the day after the user's",
         {{"ASCII/TD20120309.CSV", priceLine("BHP", "20120309", 1010)},
          {"ASCII/TD20120310.CSV", priceLine("BHP", "20120309", 1010)}},
         {{"The import stopped at the price file TD20120310.CSV: its date, 10-Mar-2012, is after today.\r\n"
           "The files not yet processed are left in the import folder.",
           "Import Error"}},
         {"TD20120309.CS#", "TD20120310.CSV"},
         {},
         {"ASCII/TD20120310.CSV"},
         {"Import stopped by an error."},
         day(2012, 3, 9),
         [](tqtest::TempDir&, RecordingCalls&) { programState().TodaySerial = DateFunctions::MakeDate(2012, 3, 8); }},
        {"a note that is a link out of the import folder",
         {{"outside/TQMsg.ini", note}},
         {{"The message note TQMsg.ini is a link to a file outside the import folder: it is not shown.", "Import Error"}},
         {"TQMsg.ini"},
         {},
         {"outside/TQMsg.ini"},
         {"Import finished with errors."},
         day(2012, 3, 6),
         [](tqtest::TempDir& d, RecordingCalls&) {
             std::filesystem::create_symlink(d.file("outside/TQMsg.ini"), d.file("ASCII/TQMsg.ini"));
         }},
        {"a note with a line of 100 KB",
         {{"ASCII/TQMsg.ini", "[Message]\r\nKind=Text\r\nLine1=" + longLine + "\r\n"}},
         {{"The message note TQMsg.ini is refused: line 3 (Line1=" + longLine.substr(0, 74) +
               "...) is longer than 64 KB.",
           "Import Error"}},
         {"TQMsg.ini"},
         {},
         {"ASCII/TQMsg.ini"},
         {"Import finished with errors."},
         day(2012, 3, 6)},
        {"a note that cannot be renamed shows again, and the run says so",
         {{"ASCII/TQMsg.ini", note}},
         {},
         {},
         {},
         {},
         {"The message note TQMsg.ini could not be renamed to TQMsg.IN#: it shows again at the next run.",
          "Import finished with errors."},
         day(2012, 3, 6),
         [](tqtest::TempDir& d, RecordingCalls& calls) {
             calls.afterNote = [&d] { platform::removeFile(d.file("ASCII/TQMsg.ini")); };
         }},
        {"a correction pass that fails",
         {{"ASCII/Corr0308.Dat", "ZZ\r\n"}},
         {{"Error - 'Not Hexadecimal Text'\r\non line ZZ, line number 1\r\nin file {ascii}/Corr0308.Dat",
           "Adjustment Error"}},
         {"Corr0308.Dat"},
         {},
         {"ASCII/Corr0308.Dat"},
         {"The correction files were not all applied: those not applied are left in the import folder.",
          "Import finished with errors."},
         day(2012, 3, 6)},
        // (Dated today: the library keeps the latest day of an earlier run
        // when there is no database, and writes none for an older day.)
        {"a last-price database that cannot be written",
         {{"ASCII/TD20120309.CSV", priceLine("BHP", "20120309", 1010)}},
         {},
         {"TD20120309.CS#"},
         {},
         {},
         {"The last-price database (Common/LastPce.dat) could not be written after TD20120309.CSV: the Top 150 "
          "lists do not show its prices yet.",
          "Import finished with errors."},
         day(2012, 3, 9),
         [](tqtest::TempDir& d, RecordingCalls&) { platform::paths::createFolders(d.file("Common/LastPce.dat")); }},
    };
    const std::vector<PriceBar> bhp = recordsOf(m_bhp);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts with empty ASCII, Data/TIC and outside folders and no
        // Common/LastPce.dat, which the last row makes a folder.
        for (const char* folder : {"ASCII", "Data/TIC", "outside", "Common/LastPce.dat"})
            std::filesystem::remove_all(m_dir.file(folder));
        platform::paths::createFolders(m_dir.file("ASCII"));
        writeEod("Data/ASX/BHP.EOD", bhp);
        m_dir.write(tce, overlay);
        // Today is 9 March before each row; the row whose hook sets it to 8 March shows 9 March is
        // still accepted and 10 March refused.
        programState().TodaySerial = day(2012, 3, 9);
        // Both keys start on 6 March, so any price file dated after it counts as new.
        writeIni("RizuVorovod", "tQImport Last Processed", "TD20120306.CSV");
        writeIni("RizuVorovod", "tQImport Last Download", "TD20120306.CSV");
        for (const auto& [path, bytes] : row.files)
            m_dir.write(path, bytes);
        RecordingCalls calls;
        // The hook runs before the unchanged files are read, so a link it makes, or a database
        // folder, is part of what is checked.
        if (row.prepare)
            row.prepare(m_dir, calls);
        std::map<std::string, std::string> before;
        for (const auto& path : row.unchanged)
            before[path] = m_dir.read(path);

        Settings s = ReadSettings();
        s.AdjustData = true;
        StepLog log;
        tqtest::ScriptedMessageBox box;
        // One OK is queued for each expected box.
        for (std::size_t i = 0; i < row.messages.size(); ++i)
            box.answer(platform::IDOK);
        const RunOutcome outcome = RunImport(s, calls, log);

        // On a count mismatch, the first box's text is printed.
        ASSERT_EQ(box.messages().size(), row.messages.size()) << (box.messages().empty() ? "" : box.messages()[0].text);
        for (std::size_t i = 0; i < row.messages.size(); ++i) {
            std::string text = row.messages[i].first;
            // {ascii} is replaced by the import folder's path; 7 is the placeholder's length.
            if (const auto at = text.find("{ascii}"); at != std::string::npos)
                text.replace(at, 7, m_dir.file("ASCII"));
            EXPECT_EQ(box.messages()[i].text, text);
            EXPECT_EQ(box.messages()[i].title, row.messages[i].second);
        }
        EXPECT_EQ(importFolderNames(), row.importFolder);
        for (const auto& [path, bytes] : row.landed)
            EXPECT_EQ(m_dir.read(path), bytes) << path;
        for (const auto& [path, bytes] : before)
            EXPECT_EQ(m_dir.read(path), bytes) << path;
        for (const auto& step : row.steps)
            EXPECT_TRUE(log.holds(step)) << step;
        ASSERT_FALSE(log.steps.empty());
        // Only the last step is checked for its place; the others only for being there.
        EXPECT_EQ(log.steps.back(), row.steps.back());
        // A run is ok only when its last step is "Import finished."; that also decides the status
        // key.
        const bool ok = row.steps.back() == std::string("Import finished.");
        EXPECT_EQ(outcome.ok, ok);
        EXPECT_EQ(iniValue("RizuVorovod", "tQImport Last Status"), ok ? "1" : "0");
        const auto records = recordsOf(m_bhp);
        EXPECT_EQ(records.back().Date, row.bhpLastDate);
        // Last Download is checked only for rows that brought a new day, and then names that day's
        // price file.
        if (row.bhpLastDate != day(2012, 3, 6)) {
            EXPECT_EQ(iniValue("RizuVorovod", "tQImport Last Download"), PriceFileName(row.bhpLastDate));
        }
    }
    // In exponent form the prices are the numbers written.
    writeEod("Data/ASX/BHP.EOD", bhp);
    // The exponent-form fields 1.01E+3, 1.03e3, 9.9E2 and 1.02E3 stand for 10.1, 10.3, 9.9 and
    // 10.2, and 5e3 gives a volume of 5000.
    std::filesystem::remove_all(m_dir.file("ASCII"));
    std::filesystem::remove_all(m_dir.file("Common/LastPce.dat"));
    m_dir.write("ASCII/TD20120307.CSV", "1,BHP,20120307,1.01E+3,1.03e3,9.9E2,1.02E3,5e3,0\r\n");
    EXPECT_TRUE(quietRun().ok);
    const PriceBar last = recordsOf(m_bhp).back();
    EXPECT_FLOAT_EQ(last.Open, 10.1f);
    EXPECT_FLOAT_EQ(last.High, 10.3f);
    EXPECT_FLOAT_EQ(last.Low, 9.9f);
    EXPECT_FLOAT_EQ(last.Close, 10.2f);
    EXPECT_EQ(last.Volume, 5000);
}

// Services send a day again. The same file is passed over, a changed one
// replaces the day, and one of which no line goes in is kept as processed;
// none holds up the days after it, and the keys never go back a day.
TEST_F(ServiceImportTest, ADayDeliveredAgainNeverHoldsUpTheDaysAfterIt)
{
    const struct {
        const char* name;
        std::string again;
        std::vector<std::string> messages; // {ascii} the import folder
        std::string step;
        float close;                       // of 7 March after the run
        // The price files the library is asked to import in the second run, in order.
        std::vector<std::string> imported;
    } rows[] = {
        {"the same file", priceLine("BHP", "20120307", 1010), {},
         "TD20120307.CSV: the same as the file already imported, passed over.", 10.10f, {"TD20120308.CSV"}},
        {"a changed file", priceLine("BHP", "20120307", 1015), {}, "TD20120307.CSV: 1 price imported.", 10.15f,
         {"TD20120307.CSV", "TD20120308.CSV"}},
        {"a file of which no line goes in", "1,BHP,20120310,1000,1000,1000,1000,5,0\r\n",
         {"These lines of file {ascii}/TD20120307.CSV were not imported:\nLine 1: the date \"20120310\" is a Saturday."},
         "TD20120307.CSV: no price in it was imported; it is kept as processed.", 10.10f,
         {"TD20120307.CSV", "TD20120308.CSV"}},
    };
    const std::vector<PriceBar> bhp = recordsOf(m_bhp);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row first imports 7 March at 10.10, then delivers 7 March again as the row gives
        // it, together with 8 March at 10.20.
        writeEod("Data/ASX/BHP.EOD", bhp);
        std::filesystem::remove_all(m_dir.file("ASCII"));
        writeIni("RizuVorovod", "tQImport Last Processed", "TD20120306.CSV");
        m_dir.write("ASCII/TD20120307.CSV", priceLine("BHP", "20120307", 1010));
        ASSERT_TRUE(quietRun().ok);
        m_dir.write("ASCII/TD20120307.CSV", row.again);
        m_dir.write("ASCII/TD20120308.CSV", priceLine("BHP", "20120308", 1020));
        Settings s = ReadSettings();
        RecordingCalls calls;
        StepLog log;
        tqtest::ScriptedMessageBox box;
        for (std::size_t i = 0; i < row.messages.size(); ++i)
            box.answer(platform::IDOK);
        const RunOutcome outcome = RunImport(s, calls, log);
        ASSERT_EQ(box.messages().size(), row.messages.size());
        for (std::size_t i = 0; i < row.messages.size(); ++i) {
            std::string text = row.messages[i];
            // Each expected box names the import folder in place of {ascii}.
            text.replace(text.find("{ascii}"), 7, m_dir.file("ASCII"));
            EXPECT_EQ(box.messages()[i].text, text);
            EXPECT_EQ(box.messages()[i].title, "Import File Error");
        }
        EXPECT_TRUE(outcome.ok);
        EXPECT_TRUE(log.holds(row.step));
        std::vector<std::string> imported;
        // Calls starting "ProcessPriceFile " name a file the library was asked to import; its 17
        // characters are cut off to leave the name.
        for (const auto& call : calls.calls)
            if (call.starts_with("ProcessPriceFile "))
                imported.push_back(call.substr(17));
        EXPECT_EQ(imported, row.imported);
        EXPECT_EQ(importFolderNames(), (std::vector<std::string>{"TD20120307.CS#", "TD20120308.CS#"}));
        // Whatever the row, the re-delivered 7 March file ends up renamed .CS#, holding its new
        // bytes.
        EXPECT_EQ(m_dir.read("ASCII/TD20120307.CS#"), row.again);
        const auto records = recordsOf(m_bhp);
        // Two days are added in every row; a re-delivered day never adds a second 7 March record.
        ASSERT_EQ(records.size(), bhp.size() + 2);
        EXPECT_EQ(records[records.size() - 2].Date, day(2012, 3, 7));
        EXPECT_FLOAT_EQ(records[records.size() - 2].Close, row.close);
        EXPECT_FLOAT_EQ(records.back().Close, 10.20f);
        EXPECT_EQ(iniValue("RizuVorovod", "tQImport Last Processed"), "TD20120308.CSV");
        EXPECT_EQ(iniValue("RizuVorovod", "tQImport Last Download"), "TD20120308.CSV");
        EXPECT_EQ(iniValue("RizuVorovod", "tQImport Last Status"), "1");
    }
    // A day corrected after the next one was imported keeps the keys on
    // the newest day.
    m_dir.write("ASCII/TD20120307.CSV", priceLine("BHP", "20120307", 1012));
    // 7 March, delivered alone after 8 March, still goes in at 10.12, while both keys stay on 8
    // March.
    EXPECT_TRUE(quietRun().ok);
    EXPECT_FLOAT_EQ(recordsOf(m_bhp)[bhp.size()].Close, 10.12f);
    EXPECT_EQ(iniValue("RizuVorovod", "tQImport Last Processed"), "TD20120308.CSV");
    EXPECT_EQ(iniValue("RizuVorovod", "tQImport Last Download"), "TD20120308.CSV");
}

TEST_F(ServiceImportTest, AMissingImportFolderOrAnOldLibraryStopsBeforeAnything)
{
    Settings s = ReadSettings();
    // A folder that does not exist stops the run before any library call.
    s.Folder = m_dir.file("Nowhere");
    RecordingCalls calls;
    ServiceImport::RunObserver observer;
    {
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDOK);
        EXPECT_FALSE(RunImport(s, calls, observer).ok);
        ASSERT_EQ(box.messages().size(), 1u);
        // The message names the folder as it was set.
        EXPECT_EQ(box.messages()[0].text, "The import folder " + m_dir.file("Nowhere") + " does not exist.");
        EXPECT_EQ(box.messages()[0].title, "Folder Error");
        EXPECT_TRUE(calls.calls.empty());
    }
    // Without its tables the library answers no version.
    platform::removeFile(m_dir.file("DataDir.INI"));
    // With DataDir.INI removed, the version check fails, so DataVersion is the only call and the
    // price file stays.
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
    // Status 0 records the failed run.
    EXPECT_EQ(iniValue("RizuVorovod", "tQImport Last Status"), "0");
}

} // namespace

namespace {

// Encrypts each line with the correction key and joins them with CRLF line ends, the form the
// tests give correction files.
std::string correctionLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += CorrectionFiles::CypherText(line, CorrectionFiles::kCorrectionKey, false) + "\r\n";
    return text;
}

// Every change column and the Top 150 lists read a day's change from the
// last prices: it is measured from the instrument's trading day before,
// whatever else the run brought.
TEST_F(ServiceImportTest, EachDaysChangeIsMeasuredFromTheTradingDayBefore)
{
    using Files = std::vector<std::pair<std::string, std::string>>;
    const struct {
        const char* name;
        Files before; // the run before
        Files files;  // this run
        float close;
        float change;
    } rows[] = {
        // Friday's 10.20 after Wednesday's 10.00, with Tuesday corrected
        // in the same run: not 3% from Tuesday's 9.90.
        {"a corrected late day and a new day",
         {{"ASCII/TD20120307.CSV", priceLine("BHP", "20120307", 1000)}},
         {{"ASCII/TD20120306.CSV", priceLine("BHP", "20120306", 990)},
          {"ASCII/TD20120308.CSV", priceLine("BHP", "20120308", 1020)}},
         10.20f,
         0.20f},
        // Split two for one after Tuesday's 10.00: Wednesday's 5.10 is 2%
        // up on the adjusted 5.00, not 49% down.
        {"a split day",
         {{"ASCII/TD20120306.CSV", priceLine("BHP", "20120306", 1000)}},
         {{"ASCII/TD20120307.CSV", priceLine("BHP", "20120307", 510)},
          {"ASCII/Corr0307.Dat", correctionLines({"BHP,20120306,0.5"})}},
         5.10f,
         0.10f},
    };
    const std::vector<PriceBar> bhp = recordsOf(m_bhp);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        writeEod("Data/ASX/BHP.EOD", bhp);
        std::filesystem::remove_all(m_dir.file("ASCII"));
        // The database is removed so each row's two runs write it afresh.
        platform::removeFile(m_dir.file("Common/LastPce.dat"));
        for (const auto& [path, bytes] : row.before)
            m_dir.write(path, bytes);
        // The first run puts the day before into the database; the second brings the row's files.
        ASSERT_TRUE(quietRun().ok);
        for (const auto& [path, bytes] : row.files)
            m_dir.write(path, bytes);
        ASSERT_TRUE(quietRun().ok);
        // As the file keeps them.
        ASSERT_GT(TQReadLatestPrice(0), 0);
        // Field 0 is the close and field 6 the change from the trading day before.
        EXPECT_FLOAT_EQ(TQGetLastEODDBPrice("BHP!ASX", 0), row.close);
        EXPECT_NEAR(TQGetLastEODDBPrice("BHP!ASX", 6), row.change, 1e-5);
        // Field 7 is 2.0 in both rows: 0.20 of 10.00 and 0.10 of 5.00 are each 2%.
        EXPECT_NEAR(TQGetLastEODDBPrice("BHP!ASX", 7), 2.0, 1e-3);
    }
    // The corrected late day is in the file all the same.
    writeEod("Data/ASX/BHP.EOD", bhp);
    // 6 March delivered alone at 9.90 becomes the close of the share file's last day.
    std::filesystem::remove_all(m_dir.file("ASCII"));
    m_dir.write("ASCII/TD20120306.CSV", priceLine("BHP", "20120306", 990));
    ASSERT_TRUE(quietRun().ok);
    EXPECT_FLOAT_EQ(recordsOf(m_bhp).back().Close, 9.90f);
}

// Prices for BHP.X are kept in BHP-X.EOD; its correction adjusts that file,
// never BHP's, and a code without a file is said.
TEST_F(ServiceImportTest, ACorrectionAdjustsTheFileItsCodesPricesGoTo)
{
    // BHP-X.EOD gets a copy of the share file's records; the code's dot becomes a hyphen in the
    // file name.
    const std::string bhpx = writeEod("Data/ASX/BHP-X.EOD", recordsOf(m_bhp), "BHP-X");
    const std::string bhpBefore = m_dir.read("Data/ASX/BHP.EOD");
    const std::vector<PriceBar> before = recordsOf(bhpx);
    m_dir.write("ASCII/TD20120307.CSV", priceLine("BHP.X", "20120307", 1010));
    // The second correction line names a code that has no file.
    m_dir.write("ASCII/Corr0307.Dat", correctionLines({"BHP.X,20120306,0.5", "RIO.X,20120306,0.5"}));
    Settings s = ReadSettings();
    RecordingCalls calls;
    StepLog log;
    tqtest::ScriptedMessageBox box;
    EXPECT_TRUE(RunImport(s, calls, log).ok);
    EXPECT_EQ(m_dir.read("Data/ASX/BHP.EOD"), bhpBefore);
    const auto after = recordsOf(bhpx);
    ASSERT_EQ(after.size(), before.size() + 1);
    // Every old record is halved, first to last, while the new 7 March close of 10.10 stays as
    // delivered.
    EXPECT_FLOAT_EQ(after.front().Close, before.front().Close / 2);
    EXPECT_FLOAT_EQ(after[before.size() - 1].Close, before.back().Close / 2);
    EXPECT_FLOAT_EQ(after.back().Close, 10.10f);
    EXPECT_TRUE(log.holds("Corr0307.Dat, line 2: RIO.X has no end-of-day file RIO-X.EOD in " +
                          m_dir.file("Data/ASX") + "; nothing was adjusted for it."));
    EXPECT_EQ(log.steps.back(), "Import finished.");
    // The correction file is consumed, though one of its lines adjusted nothing.
    EXPECT_FALSE(platform::paths::exists(m_dir.file("ASCII/Corr0307.Dat")));
}

// Instruments whose files could not be written (read-only, damaged) end the
// run with errors, named; their lines alone come again at the next run, and
// every refused line stays in the log after its box has closed.
TEST_F(ServiceImportTest, InstrumentsWhoseFilesCannotBeWrittenAreNamedAndComeAgain)
{
    // Two weekday records, 5 and 6 March: RIO's file now, and WES's once mended.
    const std::vector<PriceBar> short3 = tqmain::fixture::weekdayRecords(day(2012, 3, 5), 2);
    const std::string rio = writeEod("Data/ASX/RIO.EOD", short3, "RIO");
    ::chmod(rio.c_str(), 0444);
    // RIO.EOD was made read-only just above; its bytes must survive the run.
    const std::string rioBefore = m_dir.read("Data/ASX/RIO.EOD");
    std::string damaged = m_dir.read("Data/ASX/BHP.EOD");
    // Cutting 10 bytes off a copy of the share file leaves a partial last record, so WES.EOD is
    // damaged.
    damaged.resize(damaged.size() - 10);
    const std::string wes = m_dir.write("Data/ASX/WES.EOD", damaged);
    const std::string rioLine = priceLine("RIO", "20120307", 9000);
    const std::string wesLine = priceLine("WES", "20120307", 3000);
    // Four lines: the share's price goes in, RIO and WES cannot be written, and ANZ is dated a
    // Saturday.
    const std::string prices = priceLine("BHP", "20120307", 1010) + rioLine + wesLine + "1,ANZ,20120310,1,1,1,1,1,0\r\n";
    m_dir.write("ASCII/TD20120307.CSV", prices);
    Settings s = ReadSettings();
    RecordingCalls calls;
    StepLog log;
    tqtest::ScriptedMessageBox box;
    // Three boxes: the write error for RIO, the damaged WES file and the refused Saturday line.
    box.answer(platform::IDOK).answer(platform::IDOK).answer(platform::IDOK);
    const RunOutcome outcome = RunImport(s, calls, log);
    ASSERT_EQ(box.messages().size(), 3u);
    EXPECT_EQ(box.messages()[0].text, "File error 13 updating " + rio);
    EXPECT_EQ(box.messages()[1].text,
              "File " + wes + " does not contain valid records. This file must be repaired before proceeding.");
    EXPECT_EQ(box.messages()[2].title, "Import File Error");
    EXPECT_FALSE(outcome.ok);
    // imported counts the price files taken in, here the one file, though two of its instruments
    // failed.
    EXPECT_EQ(outcome.imported, 1);
    EXPECT_EQ(iniValue("RizuVorovod", "tQImport Last Status"), "0");
    // Last Processed moves on to 7 March though the status is 0; the unwritten lines wait in a new
    // TD20120307.CSV.
    EXPECT_EQ(iniValue("RizuVorovod", "tQImport Last Processed"), "TD20120307.CSV");
    const std::vector<std::string> said = {"TD20120307.CSV: 1 price imported.",
                                           "TD20120307.CSV: the prices of 2 instruments could not be written:",
                                           "    RIO.EOD: the file is read-only",
                                           "    WES.EOD: the file is damaged",
                                           "    Their lines stay in the import folder as TD20120307.CSV for the next run."};
    // The lines must appear one after another, in this order.
    const auto at = std::search(log.steps.begin(), log.steps.end(), said.begin(), said.end());
    EXPECT_NE(at, log.steps.end()) << testing::PrintToString(log.steps);
    EXPECT_TRUE(log.holds("TD20120307.CSV, line 4 refused: the date \"20120310\" is a Saturday."));
    EXPECT_EQ(log.steps.back(), "Import finished with errors.");
    EXPECT_EQ(m_dir.read("Data/ASX/RIO.EOD"), rioBefore);
    // The processed copy keeps all four lines; the new .CSV holds only the two that could not be
    // written.
    EXPECT_EQ(m_dir.read("ASCII/TD20120307.CS#"), prices);
    EXPECT_EQ(m_dir.read("ASCII/TD20120307.CSV"), rioLine + wesLine);

    // Mended, the next run brings their day in and no other.
    ::chmod(rio.c_str(), 0644);
    // WES.EOD is rewritten whole, after RIO was made writable again, before the rerun.
    writeEod("Data/ASX/WES.EOD", short3, "WES");
    const std::string bhpAfter = m_dir.read("Data/ASX/BHP.EOD");
    EXPECT_TRUE(quietRun().ok);
    // The rerun leaves the share file alone and imports only the left-over lines, 9000 and 3000
    // giving 90.00 and 30.00.
    EXPECT_EQ(m_dir.read("Data/ASX/BHP.EOD"), bhpAfter);
    EXPECT_FLOAT_EQ(recordsOf(rio).back().Close, 90.0f);
    EXPECT_FLOAT_EQ(recordsOf(wes).back().Close, 30.0f);
    EXPECT_EQ(importFolderNames(), std::vector<std::string>{"TD20120307.CS#"});
    EXPECT_EQ(iniValue("RizuVorovod", "tQImport Last Status"), "1");
}

// A run killed at any moment as it takes a price file in: the rerun leaves
// "Last File Processed" on that file and the data as a run never
// interrupted leaves them. (Killed between the file's hidden name and the
// settings, the settings stayed on the day before for good.)
TEST_F(ServiceImportTest, AKilledRunNeverLeavesLastFileProcessedOnTheDayBefore)
{
    writeIni("RizuVorovod", "tQImport Last Processed", "TD20120306.CSV");
    const std::string prices = priceLine("BHP", "20120307", 1010);
    const std::string ini = m_dir.read("TQ-Tarnwick.INI");
    const std::string bhp = m_dir.read("Data/ASX/BHP.EOD");
    // Puts the settings file, the share file and the import folder back as before the import, and
    // removes the database.
    auto restore = [&] {
        std::filesystem::remove_all(m_dir.file("ASCII"));
        platform::removeFile(m_dir.file("Common/LastPce.dat"));
        m_dir.write("TQ-Tarnwick.INI", ini);
        m_dir.write("Data/ASX/BHP.EOD", bhp);
        m_dir.write("ASCII/TD20120307.CSV", prices);
    };
    // One run with every box silenced; its outcome is not checked here, because runKilledAt
    // decides where it ends.
    auto run = [] {
        platform::SilentMessageHandler quiet;
        platform::ScopedMessageHandler handler(&quiet);
        Settings s = ReadSettings();
        RecordingCalls calls;
        RunObserver observer;
        RunImport(s, calls, observer);
    };
    // The folders a first run makes are there before the counted one.
    restore();
    // A first full run creates the folders, so they already exist before the counted runs.
    run();
    restore();
    // Kill point 0 runs to the end and counts the file changes a run makes; the share file it
    // leaves is the reference.
    const auto whole = tqtest::runKilledAt(0, run);
    ASSERT_TRUE(whole.failure.empty()) << whole.failure;
    const std::string imported = m_dir.read("Data/ASX/BHP.EOD");
    ASSERT_NE(imported, bhp);
    // Each kill point from the first change to the last is tried: the killed run and then a quiet
    // rerun must leave the reference share file, the key on 7 March and only the .CS# in the
    // folder.
    for (int killAt = 1; killAt <= whole.fileChanges; ++killAt) {
        restore();
        const auto killed = tqtest::runKilledAt(killAt, run);
        ASSERT_TRUE(killed.failure.empty()) << killed.failure;
        ASSERT_TRUE(killed.killed) << killAt;
        ASSERT_TRUE(quietRun().ok) << "killed at change " << killAt;
        EXPECT_EQ(iniValue("RizuVorovod", "tQImport Last Processed"), "TD20120307.CSV") << "killed at change " << killAt;
        EXPECT_EQ(m_dir.read("Data/ASX/BHP.EOD"), imported) << "killed at change " << killAt;
        EXPECT_EQ(importFolderNames(), std::vector<std::string>{"TD20120307.CS#"}) << "killed at change " << killAt;
    }
}

} // namespace
