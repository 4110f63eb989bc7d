#pragma once
// The data-service import without its window. There is no data service to
// download from: a run works on the service's files already in the import
// folder (copied there by the user), as a download would have left them.
//
// A run places the delivered files (DeliveredFiles), adds the futures minute
// files to the chart's minute overlays, imports the daily price files
// through TQ-ProcessData oldest first and gives each its processed name,
// applies the correction files, and shows the service's message note. A
// day delivered again is passed over when it is the file already imported
// (CRC-32) and imported over that day when it changed. The
// daily price file is "TD<YYYYMMDD>.CSV" (the name a historical data set's
// LASTDATE.DAT gives), one line per instrument in TQ-ProcessData's layout:
// data code, code, date YYYYMMDD, open, high, low, close, volume, open
// interest. Its processed name ends in ".CS#".
//
// Every file a run writes is written whole and renamed into place, or
// appended by TQ-ProcessData, whose header is the commit: a kill leaves each
// as it was or as it became. A price file keeps its name until its import
// is done and the settings say so, so the next run imports it again (the
// same day overwritten). The lines of a price file whose end-of-day files
// could not be written (read-only, damaged, a full disk) are kept under the
// price file's name for the next run, which imports those instruments
// alone again.

#include <datamanager/CorrectionFiles.h>
#include <datamanager/DeliveredFiles.h>

#include <tqprocessdata/tqprocessdata.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ServiceImport {

// The window's settings, kept in section "RizuVorovod" of the main INI.
struct Settings {
    std::string Folder;          // "tQImport Folder"; default the install folder's "ASCII"
    std::string LastDownload;    // "tQImport Last Download": the newest price file the service delivered
    std::string LastProcessed;   // "tQImport Last Processed": the price file imported last
    int LastStatus = 1;          // "tQImport Last Status": 1 the last run ended well, 0 it failed
    bool AdjustData = true;      // "tQAdjData": the run applies the correction files
    bool AdjustmentLog = false;  // "ALog": the correction pass keeps a copy of each correction file
};
Settings ReadSettings();
// False when the main INI could not be written; errno then says why.
bool WriteSettings(const Settings& settings);

// "TD20240315.CSV" for 15 March 2024; PriceFileDate reads such a name (any
// letter case) back into its day serial, 0 for any other name.
std::string PriceFileName(int32_t date);
int32_t PriceFileDate(const std::string& name);

// The futures minute files of a delivery: "TC*.Dat" (the eMini) and
// "XC*.Dat" (the index), lines of four comma-separated fields: the date
// YYYYMMDD, the time HH:MM (HH:MM:SS and HHMM too), a whole number (the
// minute's volume) and the price.
enum class MinuteMarket { EMini, XJO };
// "FUT-TCE2024.DAT" or "FUT-XJO2024.DAT": 16-byte records of the date-time
// (double), the minute file's third field (32-bit integer) and the price
// (single), in time order.
std::string OverlayFileName(MinuteMarket market, int year);

struct OverlayOutcome {
    bool ok = true;
    std::string error; // the line and what is wrong with it
    int appended = 0;
};
// Adds the minute file's lines to the overlay file of each line's year in
// ticFolder: a line goes in when its price is above 0 and its date-time is
// later than the file's last record, so a file added twice adds nothing the
// second time. The whole file is read first: a bad line (fields missing, a
// date, time or number that is none, a date after the day after today, a
// negative volume, a price no single holds, a line longer than 64 KB)
// refuses it and no overlay file changes.
OverlayOutcome AddMinutesToOverlay(const std::string& minuteFile, MinuteMarket market, const std::string& ticFolder);

// The service's message note "TQMsg.ini": section "Message" with "Kind"
// ("Text" for a note to show), "Title" and the lines "Line1", "Line2" ...
// up to the first missing one. No note when the file is missing or of
// another kind; refused (error) when it cannot be read or holds a line
// longer than 64 KB.
struct ServiceNote {
    std::string Title;
    std::string Text; // the lines joined with line breaks
};
struct NoteReading {
    std::optional<ServiceNote> note;
    std::string error; // why the note is refused, naming its file and line
};
NoteReading ReadMessageNote(const std::string& path);

struct DecodeOutcome {
    bool ok = false;
    std::string error;
    std::string output; // the decoded file
    int lines = 0;
};
// Deciphers a correction file line by line into "DecodedCorrFile.TXT" in
// the import folder. A line that is not pairs of hexadecimal digits, or is
// longer than 64 KB, refuses the file and nothing is written.
DecodeOutcome DecodeCorrectionFile(const std::string& file, const std::string& importFolder);

// The data manager's import folder is the window's while a run or a
// support tool works, so the placement and the correction files read the
// folder the window shows.
class ScopedImportFolder {
public:
    explicit ScopedImportFolder(const std::string& folder);
    ~ScopedImportFolder();
    ScopedImportFolder(const ScopedImportFolder&) = delete;
    ScopedImportFolder& operator=(const ScopedImportFolder&) = delete;

private:
    std::string m_saved;
};

// What TQ-ProcessData left out of a price file (TQImportNotice).
struct PriceFileNotice {
    enum class Kind { LineRefused = 1, NotWritten = 2 };
    Kind kind = Kind::LineRefused;
    int32_t lineNumber = 0;
    int error = 0;    // NotWritten: the system's error number, 0 for a damaged file
    std::string text; // LineRefused: why; NotWritten: the end-of-day file
    std::string line; // as the price file holds it
};

// The routines a run calls, in the order it calls them; tests record them.
// A placement routine that stops at a file it cannot place says which and
// why in failure.
class ImportCalls {
public:
    virtual ~ImportCalls() = default;
    virtual float DataVersion(const std::string& dataRoot, TQProgressCallback progress, void* context);
    virtual int16_t MoveRecommendationFiles(std::string* failure);
    virtual int16_t MoveDeliveredEODFiles(std::string* failure);
    virtual int16_t MoveTHChartFiles(std::string* failure);
    virtual int16_t MoveTHWorkbooks(std::string* failure);
    virtual int16_t MoveWRTFiles(std::string* failure);
    virtual OverlayOutcome AddMinutes(const std::string& minuteFile, MinuteMarket market, const std::string& ticFolder);
    virtual int16_t MoveIntradayFiles(DeliveredFiles::IntradayKind kind, std::string& lastDate,
                                      const std::vector<std::string>& leave, std::string* failure);
    virtual int32_t ReadLatestPrice();
    // TQProcessDataFile, with what it left out.
    virtual int32_t ProcessPriceFile(const std::string& path, std::vector<PriceFileNotice>& notices);
    virtual int32_t FinishImport(int32_t date);
    virtual CorrectionFiles::PassOutcome ApplyCorrectionFiles(bool test);
    // TQRefreshLastPrice for an end-of-day file the correction pass
    // adjusted, in the market of its folder's row of the folder list.
    virtual int32_t RefreshLastPrice(const std::string& eodFile);
    // Shows the message note window modally; defined with that window, so
    // the run itself holds no window.
    virtual void ShowMessageNote(const ServiceNote& note);
};

// What the window shows of a run.
class RunObserver {
public:
    virtual ~RunObserver() = default;
    // One line of the run's log.
    virtual void step(const std::string& text) { (void)text; }
    // The current price file's progress, 0 to 100.
    virtual void progress(int percent) { (void)percent; }
    // Files of the import folder were moved or renamed.
    virtual void folderChanged() {}
};

struct RunOutcome {
    bool ok = false;       // no failure stopped the run
    bool stopped = false;  // the user stopped it between files
    int imported = 0;      // price files imported
};

// The whole run over settings.Folder. Failures are shown as messages and
// kept in the log; a price file that is refused (a folder, a link out,
// unreadable, dated after the day after today) or that TQ-ProcessData fails
// (a negative result) stops the run there, leaving it and the later ones in
// the import folder. A file of which no line went in is kept as processed
// and said in the log; so is each line TQ-ProcessData refused, and a file
// named "TD*.CSV" that is no price file's name ("TD20240315 (1).CSV").
// Between price files the stop request (programState().StopRequested) is
// answered with a question. The settings' download, processed and status
// keys are updated and written as it goes; the status is 0 when anything
// failed: a file that could not be placed, an instrument whose end-of-day
// file could not be written, the correction pass, the last-price database,
// the settings themselves and the note included.
RunOutcome RunImport(Settings& settings, ImportCalls& calls, RunObserver& observer);

} // namespace ServiceImport
