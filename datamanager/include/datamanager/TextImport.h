#pragma once
// The text import: delimited price files (one instrument-day a line) into
// the end-of-day files of one data folder. Each line goes into the file of
// its own code: a missing file is created, missing weekdays are padded, new
// days appended, days before the first record put in after growing the
// file at its start, and days the file holds overwritten after a question.
// A text file is read as a stream; its good lines are held in memory (up
// to ImportSettings::LinesHeld, 40 bytes each) and each end-of-day
// file is read and written once for them, so a market's history goes in at
// the speed of the disk. No window: the import window supplies the
// settings and shows the progress the observer reports.

#include <platform/longop.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace TextImport {

// What a field of a line holds: the entries of the field-type lists.
enum FieldType : int {
    Date = 0,
    FullCode = 1,
    ParentCode = 2,
    DerivativeCode = 3,
    CompanyName = 4,
    OpenPrice = 5,
    HighPrice = 6,
    LowPrice = 7,
    ClosePrice = 8,
    Volume = 9,
    OpenInterest = 10,
    NotUsed = 11,
};
inline constexpr int kFieldTypeCount = 12;
inline constexpr int kFieldPositions = 10;
using FieldLayout = std::array<int, kFieldPositions>;

// "Date", "Full Code", ... "Not Used".
const std::array<const char*, kFieldTypeCount>& FieldTypeNames();

// The entries of the number-of-fields list and the layout each sets.
inline constexpr std::array<int, 6> kFieldCounts = {4, 6, 7, 8, 9, 10};
FieldLayout DefaultLayout(int fieldCount);

// The entries of the date-format list, each the mask of its dates.
inline constexpr std::array<const char*, 6> kDateFormats = {"YYyymmdd", "YYyymmmdd", "ddmmyyYY",
                                                            "ddmmmyyYY", "mmddyyYY", "mmmddyyYY"};

struct ImportSettings {
    int FieldCount = 7;
    FieldLayout FieldTypes = DefaultLayout(7);
    float PriceDivisor = 1;           // 1 dollars, 100 cents
    std::string DateMask = "YYyymmdd";
    bool DateSeparators = false;      // a date delimiter other than "None"
    bool SkipHeaderLine = false;
    bool TradedOnly = true;           // unchanged untraded days are not added
    bool HideAfterImport = true;
    std::string SourceFolder;         // folder of the text files
    std::string FileTypeExtension = "TXT"; // "TXT", "CSV", "HIS", "MTS" or "*"
    std::string OutputFolder;         // folder of the end-of-day files
    std::string MarketCode;           // market of new files
    std::string FolderDescription;
    std::string Extension = "EOD";
    // Lines of a text file held in memory (40 bytes each) before the
    // end-of-day files they go into are written. A text file of more lines
    // is read twice: checked whole first, then written a part of this many
    // lines at a time, each end-of-day file once a part, and a part only
    // while the lines read up to it are still those checked.
    std::size_t LinesHeld = 1 << 20;
};

struct CheckFailure {
    std::string text;
    std::string title;
};

// The checks before a run, in order; the first that fails. fileCount is the
// number of files chosen (list mode: any).
std::optional<CheckFailure> CheckSettings(const ImportSettings& settings, bool listMode, std::size_t fileCount);

// Beeps and asks "Update Data Files" for the output folder; true for Yes.
bool ConfirmImport(const ImportSettings& settings);

// The name an imported file is hidden under (its extension becomes the
// first two letters of the type's extension and "#": 20010923.txt gives
// 20010923.TX#) and the name it is restored to. A name that begins with a
// reserved device name gets "!" after it, as data file names do: con.csv
// is hidden as con!.CS#.
std::string HiddenName(const std::string& name, const std::string& fileTypeExtension);
std::string VisibleName(const std::string& name, const std::string& fileTypeExtension);

// Renames a text file of folder (path is a full path or a name in folder)
// to its hidden (hide) or visible name; an older file of that name goes to
// the trash first. False, silently, when it could not be done.
bool HideImportFile(const std::string& path, bool hide, const std::string& folder,
                    const std::string& fileTypeExtension);

// What the import window shows of a run.
class ImportObserver {
public:
    virtual ~ImportObserver() = default;
    virtual void currentFile(const std::string& name) { (void)name; }
    virtual void updating(const std::string& text) { (void)text; }
};

struct RunResult {
    bool completed = false;     // every file was gone through
    bool failed = false;        // ended by an "Import data Error"
    bool stopped = false;       // ended by the user (Stop, Cancel)
    int64_t recordsWritten = 0; // fillers, new and overwritten records
    int filesRead = 0;
    int64_t refusedLines = 0;   // lines not imported, whatever the reason
    // Files left as they were and in the list: refused lines answered No,
    // no price line in them (a header line alone), or refused whole (UTF-16
    // text, decimal commas).
    int filesNotImported = 0;
    // Each line not imported as "<file> line <n>: <why>." (those refused
    // when the file is read first, in the order read, then those not stored
    // by end-of-day file and date), each file of no price line as "<file>
    // holds no price line." and each file refused whole as "<file>: no line
    // imported, <why>."; beyond the first thousand only counted.
    std::vector<std::string> refusals;
    int64_t refusalsNotKept = 0;
};

// What the window's "Updating:-" label shows after a run: " Update
// Completed" only when every line that could be read went in; otherwise how
// the run ended or what it left out.
std::string StatusText(const RunResult& result);

// One run over the files (names in settings.SourceFolder, in order), after
// ConfirmImport and CheckSettings. Each file is checked whole before any of
// it is written: the lines it refuses (too few fields, a code that cannot
// name a file or names the file of another code of the run, BRKQ.B that of
// BRKQ.A, a date that is none, after today or on a weekend, a number field
// that is not wholly a number, an empty price, a number too large for the
// file or below zero, a character the data files' Windows-1252 lacks) are
// named by line and field in one question for the file, which
// imports its other lines or leaves it as it is; a file of no price line is
// named and left as it is. A file is refused whole, with a message and
// nothing of it written, when it is UTF-16 text or a number field of it
// shows a decimal comma ("12,34"): none of its commas could then be told
// from a grouping comma ("12,345"). A UTF-8 file is read as UTF-8 (its
// codes and names stored in Windows-1252). Then each end-of-day file
// the file's lines go into (in the order of their first lines) takes them
// in date order, whatever their order in the text, and is written once:
// a day the file lacks goes in at its place (on the end after padding the
// weekdays between, in place of a padded day, or before the first record,
// which grows the file at its start as the service import grows it), and a
// day it holds as data is asked about ("Existing Data") and the answer
// done. A line not stored (a kept day, an unchanged untraded day while
// only traded ones are wanted, a day with no price) is counted and named.
// The questions of a run (short files, refused lines, existing days,
// stopping) and a failure's "Import data Error" message go through the
// message box. stop is read after every end-of-day file and every few
// thousand lines read: Yes to stopping keeps the end-of-day files written,
// each whole, and leaves the others, and the text file, as they were.
RunResult RunImport(const ImportSettings& settings, const std::vector<std::string>& files, ImportObserver& observer,
                    platform::StopFlag& stop);

} // namespace TextImport
