/*
 * Runs the import of files a data service has left in the import folder. RunImport saves the
 * settings, checks the folder and the data library's version, then moves the side files into
 * place. It next adds futures minute files to yearly overlay files and imports the daily price
 * files oldest first. Each imported price file is then hidden, a re-delivered identical file is
 * passed over, and the correction files and the message note are handled. Library and file calls
 * go through ImportCalls, and every step is logged to a RunObserver. A ProgressGuard lets the
 * library's progress callback reach that observer through a global pointer for the length of the
 * run.
 */
#include <datamanager/ServiceImport.h>

#include <datamanager/CorrectionFiles.h>
#include <datamanager/DataManagerState.h>
#include <datamanager/EodFileRoutines.h>
#include <datamanager/Helpers.h>
#include <datamanager/TextImport.h>

#include "TextLineReader.h"

#include <common/CalendarFunctions.h>
#include <common/DataFileRoutines.h>
#include <common/DateFunctions.h>
#include <common/MainIni.h>
#include <common/ProgramState.h>

#include <tqdates/exports.h>
#include <tqmain/delivered.h>
#include <tqmain/tqmain.h>

#include <platform/files.h>
#include <platform/ini.h>
#include <platform/longop.h>
#include <platform/msgbox.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace ServiceImport {

namespace {

// Each overlay record is 16 little-endian bytes: an 8-byte double date-time, a 4-byte volume and a
// 4-byte float price, as appendToOverlay writes them.
constexpr std::size_t kOverlayRecordSize = 16;
constexpr const char* kMessageFile = "TQMsg.ini";
constexpr const char* kDecodedFile = "DecodedCorrFile.TXT";

// Used as the import folder when the main INI holds none.
std::string defaultFolder()
{
    return platform::paths::join(programState().ProgramFolder, "ASCII");
}

bool allDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The day serial of eight digits YYYYMMDD that name a real day, else 0.
int32_t compactDate(std::string_view text)
{
    // The string copy gives JustDateSerial a NUL-terminated text, which a string_view does not
    // guarantee.
    return JustDateSerial(std::string(text).c_str());
}

// The latest day a delivered file or line may carry.
int32_t latestDeliveredDate()
{
    return tqmain::latestDeliveredDate(programState().TodaySerial);
}

std::string shownDate(int32_t date)
{
    return CalendarFunctions::FormatDateWithPattern(date, "DD-MMM-YYYY");
}

// The fraction of a day of "HH:MM", "HH:MM:SS" or "HHMM"; nothing when the
// text is no time of day.
std::optional<double> timeOfDay(std::string_view text)
{
    // Example: "0930" and "09:30" both give (9*3600 + 30*60) / 86400 = 0.395833. "24:00" is
    // refused because its hour is above 23.
    int hour = 0;
    int minute = 0;
    int second = 0;
    auto number = [](std::string_view digits) { return std::atoi(std::string(digits).c_str()); };
    if (text.size() == 4 && allDigits(text)) {
        hour = number(text.substr(0, 2));
        minute = number(text.substr(2, 2));
    } else if ((text.size() == 5 || text.size() == 8) && text[2] == ':' && allDigits(text.substr(0, 2)) &&
               allDigits(text.substr(3, 2))) {
        hour = number(text.substr(0, 2));
        minute = number(text.substr(3, 2));
        if (text.size() == 8) {
            if (text[5] != ':' || !allDigits(text.substr(6, 2)))
                return std::nullopt;
            second = number(text.substr(6, 2));
        }
    } else {
        return std::nullopt;
    }
    if (hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    return (hour * 3600 + minute * 60 + second) / 86400.0;
}

// The whole field as a finite number, "." its decimal point under every
// desktop language; nothing when it holds anything else.
std::optional<double> wholeNumber(const std::string& field)
{
    const auto value = platform::text::wholeNumber(field);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

// third holds the line's volume field, and dateTime is the day serial plus the fraction of the
// day.
struct MinuteRecord {
    double dateTime = 0;
    int32_t third = 0;
    float price = 0;
};

// One line of a minute file, or what is wrong with it. A line dated after
// latestDate would silence the overlay until then: the overlay takes only
// records later than its last.
std::optional<std::string> parseMinuteLine(const std::string& line, int32_t latestDate, MinuteRecord& record)
{
    // last is the index of the last field found, so the line has last + 1 fields. A good line such
    // as date,time,volume,price gives 3.
    int last = 0;
    const auto fields = DataFileRoutines::Internal::splitFields(line, 10, ",", last);
    if (last + 1 != 4)
        return "it has " + std::to_string(last + 1) + (last == 0 ? " field" : " fields") +
               " instead of 4 (date, time, volume, price)";
    const std::string date = platform::text::trim(fields[0]);
    const int32_t day = compactDate(date);
    if (day == 0)
        return "its date \"" + date + "\" is not a date YYYYMMDD";
    if (day > latestDate)
        return "its date \"" + date + "\" is after today";
    const std::string time = platform::text::trim(fields[1]);
    const auto fraction = timeOfDay(time);
    if (!fraction)
        return "its time \"" + time + "\" is not a time HH:MM";
    // The volume must be a whole number that fits in int32_t. Negative values are refused
    // separately so the message can say why.
    const auto third = wholeNumber(fields[2]);
    if (!third || *third != std::floor(*third) || *third < std::numeric_limits<int32_t>::min() ||
        *third > std::numeric_limits<int32_t>::max())
        return "its volume \"" + platform::text::trim(fields[2]) + "\" is not a whole number";
    if (*third < 0)
        return "its volume \"" + platform::text::trim(fields[2]) + "\" is negative";
    const auto price = wholeNumber(fields[3]);
    if (!price)
        return "its price \"" + platform::text::trim(fields[3]) + "\" is not a number";
    // A finite double above the largest float would turn into infinity when cast, so it is refused
    // here.
    if (std::fabs(*price) > std::numeric_limits<float>::max())
        return "its price \"" + platform::text::trim(fields[3]) + "\" is too large for a price";
    // Example: day serial D at 10:00 gives D + 0.416667.
    record.dateTime = day + *fraction;
    record.third = static_cast<int32_t>(*third);
    record.price = static_cast<float>(*price);
    return std::nullopt;
}

// Appends the lowest size bytes of value, least significant byte first.
void putLittleEndian(std::vector<uint8_t>& bytes, uint64_t value, int size)
{
    for (int b = 0; b < size; ++b)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * b)));
}

// Appends the records (in the file's year) that are later than the file's
// last record; a short record a cut write left at the end is dropped.
std::optional<int> appendToOverlay(const std::string& path, const std::vector<MinuteRecord>& records)
{
    std::vector<uint8_t> bytes;
    if (platform::fileExists(path)) {
        auto existing = platform::readFile(path);
        if (!existing)
            return std::nullopt;
        bytes = std::move(*existing);
        // A trailing partial record is cut off. For example, 50 bytes keep 48, which is three
        // whole records.
        bytes.resize(bytes.size() - bytes.size() % kOverlayRecordSize);
    }
    // With no records yet, last is minus infinity, so every record with a positive price is taken.
    double last = -std::numeric_limits<double>::infinity();
    if (!bytes.empty()) {
        uint64_t raw = 0;
        // The first 8 bytes of the last record are its date-time.
        for (int b = 0; b < 8; ++b)
            raw |= static_cast<uint64_t>(bytes[bytes.size() - kOverlayRecordSize + static_cast<std::size_t>(b)]) << (8 * b);
        last = std::bit_cast<double>(raw);
    }
    int appended = 0;
    for (const MinuteRecord& r : records) {
        // last advances with each record taken, so records must come in rising time order. One
        // that is not later than the one before it is dropped, as are prices that are zero,
        // negative or NaN.
        if (!(r.price > 0) || !(r.dateTime > last))
            continue;
        putLittleEndian(bytes, std::bit_cast<uint64_t>(r.dateTime), 8);
        putLittleEndian(bytes, static_cast<uint32_t>(r.third), 4);
        putLittleEndian(bytes, std::bit_cast<uint32_t>(r.price), 4);
        last = r.dateTime;
        ++appended;
    }
    // The file is only written when something was appended, and the write replaces it as a whole.
    if (appended > 0 && !platform::writeFileAtomic(path, bytes))
        return std::nullopt;
    return appended;
}

// TQ-ProcessData keeps the progress callback after the run; it reaches the
// observer only while the run lasts.
RunObserver* g_progressObserver = nullptr;

// Passes the leading number of the library's progress text to the observer. Calls made when no run
// is active do nothing.
void forwardProgress(const char* text, void*)
{
    if (g_progressObserver)
        g_progressObserver->progress(static_cast<int>(platform::text::leadingNumber(text ? text : "")));
}

// Points g_progressObserver at the run's observer and clears it again when the guard goes out of
// scope, on every return.
class ProgressGuard {
public:
    explicit ProgressGuard(RunObserver& observer) { g_progressObserver = &observer; }
    ~ProgressGuard() { g_progressObserver = nullptr; }
    ProgressGuard(const ProgressGuard&) = delete;
    ProgressGuard& operator=(const ProgressGuard&) = delete;
};

// A message box of the run, kept in its log as well: nothing it says is
// gone once the box is closed.
void runMessage(RunObserver& observer, const std::string& text, const char* title)
{
    observer.step(text);
    platform::Beep();
    platform::MsgBox(text, platform::MB_Critical, title);
}

void stopMessage(RunObserver& observer, const std::string& name, const std::string& reason)
{
    runMessage(observer,
               "The import stopped at the price file " + name + ": " + reason +
                   "\r\nThe files not yet processed are left in the import folder.",
               "Import Error");
}

// Why a price file cannot be imported now, if it cannot.
std::optional<std::string> refusal(const std::string& folder, const std::string& name, int32_t date)
{
    const std::string path = platform::paths::join(folder, name);
    if (platform::paths::isFolder(path))
        return "it is a folder, not a price file.";
    if (!platform::paths::isNameInFolder(folder, name))
        return "it is a link to a file outside the import folder.";
    if (!DeliveredFiles::CanOpenFile(path))
        return "it cannot be read.";
    if (date > latestDeliveredDate())
        return "its date, " + shownDate(date) + ", is after today.";
    return std::nullopt;
}

// A positive leading number in "Allow MSProcessing" makes each imported price file be added to
// Processlist.txt.
bool metaStockAllowed()
{
    MainIni::ScopedIniSection section(kDataManagerSection);
    return platform::text::leadingNumber(MainIni::ReadINI("Allow MSProcessing", "0")) > 0;
}

// A missing list starts out empty. The name goes on a line of its own, after a line break is added
// if the text lacks one, and the whole list is written again.
bool appendToProcessList(const std::string& name)
{
    const std::string list =
        platform::paths::resolve(platform::paths::join(programState().ProgramFolder, "Processlist.txt"));
    std::string text = platform::readTextFile(list).value_or(std::string());
    if (!text.empty() && text.back() != '\n')
        text += "\r\n";
    return platform::writeFileAtomic(list, text + name + "\r\n");
}

// Example: plural(1, "chart", "charts") gives "1 chart", and plural(3, ...) gives "3 charts".
std::string plural(int count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Kind 2 becomes NotWritten and any other kind becomes LineRefused. Null texts become empty
// strings. context is the notice vector that ProcessPriceFile registers.
void collectNotice(const TQImportNotice* notice, void* context)
{
    PriceFileNotice kept;
    kept.kind = notice->Kind == 2 ? PriceFileNotice::Kind::NotWritten : PriceFileNotice::Kind::LineRefused;
    kept.lineNumber = notice->LineNumber;
    kept.error = notice->Error;
    kept.text = notice->Text ? notice->Text : "";
    kept.line = notice->Line ? notice->Line : "";
    static_cast<std::vector<PriceFileNotice>*>(context)->push_back(std::move(kept));
}

// The market of a data folder as the last-price database keys it: 4 for the
// folder-list row coded "OPT", else 1, as a rebuild takes it.
int32_t marketOfFolder(const std::string& folder)
{
    // Rows are numbered from 1 up to Count. Both paths are resolved and given a trailing
    // separator, so "X/ASX" and "X/ASX/" match. A folder that is not in the list gives 1.
    const auto& table = programState().DataFolders;
    const std::string wanted = platform::paths::withTrailingSeparator(platform::paths::resolve(folder));
    for (int row = 1; row <= table.Count; ++row) {
        const auto& entry = table.Rows[static_cast<std::size_t>(row)];
        if (platform::paths::withTrailingSeparator(platform::paths::resolve(platform::text::trim(entry.Path))) ==
            wanted)
            return platform::text::upper(platform::text::trim(entry.Code)) == "OPT" ? 4 : 1;
    }
    return 1;
}

} // namespace

// Any key that is missing takes its default. The folder is turned from its stored form against the
// program folder, and LastStatus is reduced to 0 or 1.
Settings ReadSettings()
{
    MainIni::ScopedIniSection section(kDataManagerSection);
    Settings settings;
    settings.Folder = platform::paths::fromStored(
        platform::text::trim(MainIni::ReadINI("tQImport Folder", defaultFolder())), programState().ProgramFolder);
    settings.LastDownload = platform::text::trim(MainIni::ReadINI("tQImport Last Download", ""));
    settings.LastProcessed = platform::text::trim(MainIni::ReadINI("tQImport Last Processed", ""));
    settings.LastStatus = platform::text::leadingNumber(MainIni::ReadINI("tQImport Last Status", "1")) > 0 ? 1 : 0;
    settings.AdjustData = platform::text::leadingNumber(MainIni::ReadINI("tQAdjData", "1")) > 0;
    settings.AdjustmentLog = platform::text::leadingNumber(MainIni::ReadINI("ALog", "0")) != 0;
    return settings;
}

// Returns false when any key fails to write. errno is left as the first failure's errno, or EIO if
// that write set none, so the caller can report it.
bool WriteSettings(const Settings& settings)
{
    MainIni::ScopedIniSection section(kDataManagerSection);
    // A folder inside the install folder is kept as "%\..." so the install
    // can move.
    const std::pair<const char*, std::string> keys[] = {
        {"tQImport Folder", platform::paths::toStored(platform::text::trim(settings.Folder))},
        {"tQImport Last Download", platform::text::trim(settings.LastDownload)},
        {"tQImport Last Processed", platform::text::trim(settings.LastProcessed)},
        {"tQImport Last Status", settings.LastStatus > 0 ? "1" : "0"},
        {"tQAdjData", settings.AdjustData ? "1" : "0"},
        {"ALog", settings.AdjustmentLog ? "1" : "0"},
    };
    // A run saves its settings as it goes and each write rewrites the
    // file: only the keys that change are written.
    const platform::ini::Reader stored(programState().MainIniPath);
    constexpr const char* kMissing = "\x01";
    int error = 0;
    for (const auto& [key, value] : keys) {
        // A key that is missing reads as the kMissing sentinel, so it never matches and is
        // written.
        if (stored.readString(kDataManagerSection, key, kMissing, 4096) == value)
            continue;
        errno = 0;
        if (!MainIni::WriteINI(key, value) && error == 0)
            error = errno ? errno : EIO;
    }
    errno = error;
    return error == 0;
}

std::string PriceFileName(int32_t date)
{
    return "TD" + tqdates::justDateText(date) + ".CSV";
}

// Only a 14-character name of the form TD plus eight digits plus .CSV, in any case, passes. For
// example, "TDYYYYMMDD (1).CSV" is 18 characters long and gives 0. The eight digits must also form
// a real day.
int32_t PriceFileDate(const std::string& name)
{
    const std::string trimmed = platform::text::trim(name);
    if (trimmed.size() != 14 || !platform::text::istartsWith(trimmed, "TD") ||
        !platform::text::iequals(trimmed.substr(10), ".CSV"))
        return 0;
    return compactDate(std::string_view(trimmed).substr(2, 8));
}

// Example: EMini with year Y gives "FUT-TCEY.DAT" with Y written out, and any other market gives
// "FUT-XJO" with the year.
std::string OverlayFileName(MinuteMarket market, int year)
{
    return std::string(market == MinuteMarket::EMini ? "FUT-TCE" : "FUT-XJO") + std::to_string(year) + ".DAT";
}

// The whole file is parsed before any overlay is touched, and the first bad line refuses the whole
// file. Records are then grouped by the year of their day and appended to that year's overlay.
// outcome.appended totals the new records across all years.
OverlayOutcome AddMinutesToOverlay(const std::string& minuteFile, MinuteMarket market, const std::string& ticFolder)
{
    OverlayOutcome outcome;
    const std::string name = platform::paths::fileName(minuteFile);
    auto fail = [&](const std::string& why) {
        outcome.ok = false;
        outcome.error = "The minute file " + name + " was not added to the " +
                        (market == MinuteMarket::EMini ? "eMini" : "XJO") + " overlay: " + why;
        return outcome;
    };
    DataManagerInternal::TextLineReader reader(minuteFile);
    if (!reader.ok())
        return fail("it cannot be read.");
    if (reader.utf16())
        return fail(std::string(platform::text::kUtf16Refusal) + ".");
    // std::map keeps the years in ascending order, so the overlays are written from the oldest
    // year first.
    std::map<int, std::vector<MinuteRecord>> byYear;
    const int32_t latestDate = latestDeliveredDate();
    std::string line;
    int lineNumber = 0;
    while (reader.next(line)) {
        ++lineNumber;
        const std::string trimmed = platform::text::trim(line);
        auto refuse = [&](const std::string& why) {
            return fail("line " + std::to_string(lineNumber) + " (" + DataManagerInternal::QuotedLineStart(trimmed) +
                        ") is refused: " + why + ".");
        };
        // A cut line is one the reader stopped at its 64 KB limit.
        if (reader.cut())
            return refuse("it is longer than 64 KB");
        if (trimmed.empty())
            continue;
        // A minute cut short ("20" of "2045.5") would stay for good: only
        // later minutes go in, so the whole file sent again could not mend it.
        if (!reader.ended())
            return refuse(DataManagerInternal::kCutOffLine);
        MinuteRecord record;
        if (const auto wrong = parseMinuteLine(trimmed, latestDate, record))
            return refuse(*wrong);
        byYear[DateFunctions::SplitDate(static_cast<int32_t>(std::floor(record.dateTime))).year].push_back(record);
    }
    // A read error after the last line refuses the file, even though every line read was good.
    if (reader.error() != 0)
        return fail("it cannot be read.");

    std::string folder = ticFolder;
    if (!platform::folderExists(platform::paths::resolve(folder)) && !platform::paths::createFolders(folder))
        return fail("the folder " + ticFolder + " cannot be made.");
    for (const auto& [year, records] : byYear) {
        const std::string overlay = platform::paths::resolve(platform::paths::join(ticFolder, OverlayFileName(market, year)));
        const auto appended = appendToOverlay(overlay, records);
        if (!appended)
            return fail("the overlay file " + overlay + " cannot be written.");
        outcome.appended += *appended;
    }
    return outcome;
}

// Returns a reading with neither a note nor an error when the file is missing or its Message Kind
// is not "Text". A first pass over the lines refuses UTF-16, lines over 64 KB and read errors
// before the INI reader sees the file.
NoteReading ReadMessageNote(const std::string& path)
{
    NoteReading reading;
    if (!platform::fileExists(path))
        return reading;
    const std::string name = platform::paths::fileName(path);
    bool utf8 = false;
    {
        // The settings reader takes lines whole: an endless one is refused
        // before it gets there.
        DataManagerInternal::TextLineReader reader(path);
        if (!reader.ok()) {
            reading.error = "The message note " + name + " cannot be read.";
            return reading;
        }
        if (reader.utf16()) {
            reading.error = "The message note " + name + " is refused: " + platform::text::kUtf16Refusal + ".";
            return reading;
        }
        std::string line;
        for (int lineNumber = 1; reader.next(line); ++lineNumber) {
            if (reader.cut()) {
                reading.error = "The message note " + name + " is refused: line " + std::to_string(lineNumber) + " (" +
                                DataManagerInternal::QuotedLineStart(line) + ") is longer than 64 KB.";
                return reading;
            }
        }
        if (reader.error() != 0) {
            reading.error = "The message note " + name + " cannot be read.";
            return reading;
        }
        utf8 = reader.utf8();
    }
    const platform::ini::Reader ini(path);
    if (!platform::text::iequals(ini.readString("Message", "Kind", ""), "Text"))
        return reading;
    // The settings reader takes a file's bytes as Windows-1252; those of a
    // UTF-8 note are its text as it is.
    const auto value = [&ini, utf8](const std::string& key, const char* missing, std::size_t length) {
        const std::string read = ini.readString("Message", key, missing, length);
        // Only a value actually read is converted. The missing-key default is returned as it is,
        // so the sentinel test below still works.
        return utf8 && read != missing ? platform::text::toCp1252(read) : read;
    };
    ServiceNote note;
    note.Title = value("Title", "Brindle Markets Quick Note", 256);
    constexpr const char* kMissing = "\x01";
    // The text is Line1, Line2 and so on, joined with CRLF, and the first missing key ends it.
    // With Line1, Line2 and Line4, Line4 is never read.
    for (int n = 1;; ++n) {
        const std::string text = value("Line" + std::to_string(n), kMissing, 1024);
        if (text == kMissing)
            break;
        note.Text += (n > 1 ? "\r\n" : "") + text;
    }
    reading.note = std::move(note);
    return reading;
}

// Each failure of the decode becomes its own message. On success the decoded text is written to
// DecodedCorrFile.TXT in the import folder, and ok is set only once that write has succeeded.
DecodeOutcome DecodeCorrectionFile(const std::string& file, const std::string& importFolder)
{
    DecodeOutcome outcome;
    const std::string name = platform::paths::fileName(file);
    const CorrectionFiles::CypheredFile decoded = CorrectionFiles::CypherFile(file, true);
    const std::string line = std::to_string(decoded.lineNumber);
    switch (decoded.failure) {
    case CorrectionFiles::CypheredFile::Failure::None:
        break;
    case CorrectionFiles::CypheredFile::Failure::Unreadable:
        outcome.error = "The correction file " + name + " cannot be read.";
        return outcome;
    case CorrectionFiles::CypheredFile::Failure::LineTooLong:
        outcome.error = "The correction file " + name + " does not decode: line " + line + " is longer than 64 KB.";
        return outcome;
    case CorrectionFiles::CypheredFile::Failure::NotServiceFormat:
        outcome.error = "The correction file " + name + " does not decode: line " + line +
                        " is not in the service's format (pairs of hexadecimal digits).";
        return outcome;
    case CorrectionFiles::CypheredFile::Failure::Refused:
        outcome.error = "The correction file " + name + " does not decode: " + decoded.refusal + ".";
        return outcome;
    }
    outcome.lines = decoded.lines;
    outcome.output = platform::paths::resolve(platform::paths::join(importFolder, kDecodedFile));
    if (!platform::writeFileAtomic(outcome.output, decoded.text)) {
        outcome.error = "The decoded file " + outcome.output + " cannot be written.";
        return outcome;
    }
    outcome.ok = true;
    return outcome;
}

// Sets dataManagerState().ImportFolder for as long as this object lives and puts back the saved
// folder when it is destroyed.
ScopedImportFolder::ScopedImportFolder(const std::string& folder) : m_saved(dataManagerState().ImportFolder)
{
    dataManagerState().ImportFolder = folder;
}

ScopedImportFolder::~ScopedImportFolder()
{
    dataManagerState().ImportFolder = m_saved;
}

float ImportCalls::DataVersion(const std::string& dataRoot, TQProgressCallback progress, void* context)
{
    return TQDataVersion(dataRoot.c_str(), progress, context);
}
int16_t ImportCalls::MoveRecommendationFiles(std::string* failure)
{
    return DeliveredFiles::MoveRecommendationFiles(failure);
}
int16_t ImportCalls::MoveDeliveredEODFiles(std::string* failure)
{
    return DeliveredFiles::MoveDeliveredEODFiles(failure);
}
int16_t ImportCalls::MoveTHChartFiles(std::string* failure) { return DeliveredFiles::MoveTHChartFiles(failure); }
int16_t ImportCalls::MoveTHWorkbooks(std::string* failure) { return DeliveredFiles::MoveTHWorkbooks(failure); }
int16_t ImportCalls::MoveWRTFiles(std::string* failure) { return DeliveredFiles::MoveWRTFiles(failure); }
OverlayOutcome ImportCalls::AddMinutes(const std::string& minuteFile, MinuteMarket market, const std::string& ticFolder)
{
    return AddMinutesToOverlay(minuteFile, market, ticFolder);
}
int16_t ImportCalls::MoveIntradayFiles(DeliveredFiles::IntradayKind kind, std::string& lastDate,
                                       const std::vector<std::string>& leave, std::string* failure)
{
    return DeliveredFiles::MoveIntradayFiles(kind, lastDate, leave, failure);
}
int32_t ImportCalls::ReadLatestPrice() { return TQReadLatestPrice(0); }
// The notice callback is registered with notices as its context only while the file is processed.
// It is cleared afterwards so that no later notice reaches the vector once it is gone.
int32_t ImportCalls::ProcessPriceFile(const std::string& path, std::vector<PriceFileNotice>& notices)
{
    TQSetImportNoticeCallback(&collectNotice, &notices);
    const int32_t written = TQProcessDataFile(path.c_str());
    TQSetImportNoticeCallback(nullptr, nullptr);
    return written;
}
int32_t ImportCalls::FinishImport(int32_t date) { return TQFinishImport(date); }
CorrectionFiles::PassOutcome ImportCalls::ApplyCorrectionFiles(bool test)
{
    return CorrectionFiles::ApplyCorrectionFiles(test);
}
int32_t ImportCalls::RefreshLastPrice(const std::string& eodFile)
{
    const std::string folder = platform::paths::parent(eodFile);
    // The file's own folder chooses the market code through marketOfFolder.
    return TQRefreshLastPrice(platform::paths::fileName(eodFile).c_str(), folder.c_str(), marketOfFolder(folder));
}
// ShowMessageNote, a window, is defined with the note window.

RunOutcome RunImport(Settings& settings, ImportCalls& calls, RunObserver& observer)
{
    auto& state = programState();
    RunOutcome outcome;
    observer.step("Downloading from the data service is not available in this version of the Data Manager: "
                  "the files already in the import folder are processed instead.");
    const std::string folder = platform::paths::resolve(platform::text::trim(settings.Folder));
    // failed means a price file stopped the run, and it skips the correction files. incomplete
    // only marks the outcome as not ok.
    bool failed = false;     // a price file stopped the run
    bool incomplete = false; // something else failed
    auto fault = [&](const std::string& text) {
        incomplete = true;
        observer.step(text);
    };
    // The settings as they stand, or why the main INI keeps older ones
    // (said once).
    bool settingsFailed = false;
    // Every failure marks the run incomplete, but the log says so only the first time.
    auto saveSettings = [&] {
        if (WriteSettings(settings))
            return true;
        if (!settingsFailed)
            fault("The import's settings could not be saved in " + state.MainIniPath + ": " +
                  platform::writeErrorText(state.MainIniPath, errno) +
                  ". This window shows what the run did; the file keeps the settings from before it.");
        settingsFailed = true;
        incomplete = true;
        return false;
    };
    // LastStatus is 1 only when the run went well and the settings were saved. If the save fails,
    // the status in memory drops to 0.
    auto finish = [&](bool ok) {
        settings.LastStatus = ok ? 1 : 0;
        outcome.ok = saveSettings() && ok;
        if (!outcome.ok)
            settings.LastStatus = 0;
        return outcome;
    };
    // Saved before any work, so the trimmed settings are in the INI even if the run stops at once.
    saveSettings();
    if (folder.empty() || !platform::folderExists(folder)) {
        runMessage(observer, "The import folder " + platform::text::trim(settings.Folder) + " does not exist.",
                   "Folder Error");
        return finish(false);
    }
    // Set before DataVersion so that the library's progress during the version check already
    // reaches the observer.
    ProgressGuard progressGuard(observer);
    // A data library that reports a version below 3 ends the run before any file is moved.
    if (calls.DataVersion(state.ProgramFolder, &forwardProgress, nullptr) < 3) {
        DataManagerHelpers::ShowProcessDataVersionError();
        return finish(false);
    }
    // From here to the end of the function, the import folder is this run's folder and the
    // previous one is restored on every return.
    ScopedImportFolder scopedFolder(folder);
    dataManagerState().AdjustmentLog = settings.AdjustmentLog;

    // What the service delivers beside its price files goes where the main
    // program looks for it. A file that cannot be placed stays in the import
    // folder for the next run, and the run says why.
    int moved = 0;
    // Adds each kind's count to moved and logs it. A move failure is logged as a fault and does
    // not stop the run.
    auto placed = [&](int16_t count, const std::string& failure, const char* one, const char* many,
                      const char* where) {
        moved += count;
        if (count > 0)
            observer.step(plural(count, one, many) + " placed in " + where + ".");
        if (!failure.empty())
            fault(failure + " It stays in the import folder for the next run.");
    };
    using Move = int16_t (ImportCalls::*)(std::string*);
    for (const auto& [move, one, many, where] :
         {std::tuple{Move(&ImportCalls::MoveRecommendationFiles), "market report", "market reports", "Recommendations"},
          std::tuple{Move(&ImportCalls::MoveDeliveredEODFiles), "end-of-day file", "end-of-day files",
                     "the data folder"},
          std::tuple{Move(&ImportCalls::MoveTHChartFiles), "chart", "charts", "THCharts"},
          std::tuple{Move(&ImportCalls::MoveTHWorkbooks), "workbook", "workbooks", "THWorkBooks"},
          std::tuple{Move(&ImportCalls::MoveWRTFiles), "indicator file", "indicator files", "ASCII/WRTFiles"}}) {
        std::string failure;
        const int16_t count = (calls.*move)(&failure);
        placed(count, failure, one, many, where);
    }

    // The futures minutes go into the chart's overlay files while they are
    // still in the import folder, so a run cut short adds them again the
    // next time (a minute already there is never added twice). A file
    // refused stays there, as a refused price file does, for the user to
    // mend and the next run to add.
    std::vector<std::string> refusedMinuteFiles;
    const std::string overlayFolder = platform::paths::join({state.ProgramFolder, "Data", "TIC"});
    // TC files feed the eMini overlay and XC files feed the XJO overlay. Entries that lead outside
    // the folder are skipped without a message.
    for (const auto& [pattern, market] : {std::pair{"TC*.Dat", MinuteMarket::EMini}, std::pair{"XC*.Dat", MinuteMarket::XJO}}) {
        for (const auto& name : platform::paths::list(folder, pattern, platform::paths::ListKind::Files)) {
            if (!platform::paths::isNameInFolder(folder, name))
                continue;
            const OverlayOutcome added = calls.AddMinutes(platform::paths::join(folder, name), market, overlayFolder);
            if (!added.ok) {
                // The refused names are passed to MoveIntradayFiles below as the files to leave
                // behind, so they stay in the import folder.
                refusedMinuteFiles.push_back(name);
                runMessage(observer,
                           added.error + "\r\nIts overlay file is left as it was, and the minute file stays in "
                                         "the import folder.",
                           "Minute File Error");
                continue;
            }
            observer.step(name + ": " + plural(added.appended, "minute", "minutes") + " added to the " +
                          (market == MinuteMarket::EMini ? "eMini" : "XJO") + " overlay.");
        }
    }
    // A single intradayDate is passed by reference to all four kinds.
    std::string intradayDate;
    for (const auto& [kind, one, many] :
         {std::tuple{DeliveredFiles::IntradayKind::SI, "intraday file \"SI\"", "intraday files \"SI\""},
          std::tuple{DeliveredFiles::IntradayKind::TC, "eMini minute file", "eMini minute files"},
          std::tuple{DeliveredFiles::IntradayKind::XC, "index minute file", "index minute files"},
          std::tuple{DeliveredFiles::IntradayKind::SP, "intraday file \"SP\"", "intraday files \"SP\""}}) {
        std::string failure;
        const int16_t count = calls.MoveIntradayFiles(kind, intradayDate, refusedMinuteFiles, &failure);
        placed(count, failure, one, many, "the intraday folder");
    }
    if (moved > 0)
        observer.folderChanged();

    // The daily price files, oldest first. A name the service never gives
    // (a browser's second download "TD20240315 (1).CSV", a day that cannot
    // be) is said, not taken.
    std::vector<std::pair<int32_t, std::string>> priceFiles;
    // Folders are listed as well as files, so that a folder named like a price file is reported by
    // refusal.
    for (const auto& name : platform::paths::list(folder, "TD*.CSV", platform::paths::ListKind::Both)) {
        if (const int32_t date = PriceFileDate(name); date > 0)
            priceFiles.emplace_back(date, name);
        else
            observer.step(name + " is not imported: a price file of the data service is named TD<YYYYMMDD>.CSV "
                                 "for its day. It is left in the import folder.");
    }
    // Pairs sort by date, then by name, which puts the oldest day first.
    std::sort(priceFiles.begin(), priceFiles.end());
    if (priceFiles.empty())
        observer.step("There are no price files of the data service in the import folder.");

    // A price file taken up (imported or passed over) is the newest the
    // service delivered, and the newest processed, when it is later than
    // the one named: a re-delivered day takes neither back.
    auto taken = [&](int32_t date, const std::string& name, std::string& key) {
        if (date > PriceFileDate(key))
            key = name;
    };
    if (!priceFiles.empty())
        calls.ReadLatestPrice();
    const bool processList = metaStockAllowed();
    for (std::size_t i = 0; i < priceFiles.size(); ++i) {
        const int32_t date = priceFiles[i].first;
        const std::string& name = priceFiles[i].second;
        // Handles pending events so that a stop request made in the window can set the flag before
        // each file.
        platform::processEventsAndCheck(nullptr);
        if (state.StopRequested.requested()) {
            state.StopRequested.clear();
            platform::Beep();
            // Answering No clears the request and carries on with this file.
            if (platform::MsgBox("Are you sure you want to STOP this operation now?",
                                 platform::MB_YesNo | platform::MB_Question, "Stop Import Function") == platform::IDYES) {
                outcome.stopped = true;
                observer.step("Stopped: the files not yet processed are left in the import folder.");
                break;
            }
        }
        const std::string path = platform::paths::join(folder, name);
        // A refused file stops the whole run, and the later files are not processed.
        if (const auto why = refusal(folder, name, date)) {
            stopMessage(observer, name, *why);
            failed = true;
            break;
        }
        const std::string hidden = TextImport::HiddenName(name, "CSV");
        // The settings say a file is processed before it takes its hidden
        // name: a run killed in between imports it again, and never leaves
        // "Last File Processed" on the day before.
        auto hide = [&] {
            if (TextImport::HideImportFile(path, true, folder, "CSV"))
                return true;
            stopMessage(observer, name, "it could not be renamed to " + hidden + ".");
            failed = true;
            return false;
        };
        // Services send a day again: the same file as the one imported is
        // passed over; a changed one is imported over the day it replaces.
        const std::string processed = platform::paths::resolve(platform::paths::join(folder, hidden));
        // A nonzero result is taken to mean the new file matches the one already imported. It
        // counts as downloaded but not as processed.
        if (CompareFilesByCRC(path.c_str(), processed.c_str()) != 0) {
            taken(date, name, settings.LastDownload);
            saveSettings();
            if (!hide())
                break;
            observer.step(name + ": the same as the file already imported, passed over.");
            observer.folderChanged();
            continue;
        }
        observer.step("Importing " + name + " (" + std::to_string(i + 1) + " of " + std::to_string(priceFiles.size()) +
                      ")...");
        observer.progress(0);
        std::vector<PriceFileNotice> notices;
        const int32_t written = calls.ProcessPriceFile(path, notices);
        std::string keptLines; // of the instruments whose files could not be written
        std::vector<std::string> notWritten;
        for (const PriceFileNotice& notice : notices) {
            if (notice.kind == PriceFileNotice::Kind::LineRefused) {
                observer.step(name + ", line " + std::to_string(notice.lineNumber) + " refused: " + notice.text);
                continue;
            }
            // The raw lines of the instruments that failed are gathered to be rewritten under the
            // price file's name.
            keptLines += notice.line + "\r\n";
            notWritten.push_back(platform::paths::fileName(notice.text) + ": " +
                                 (notice.error != 0 ? platform::writeErrorText(notice.text, notice.error)
                                                    : std::string("the file is damaged")));
        }
        // Refused lines have already been logged. A negative count stops the run before the file
        // is hidden.
        if (written < 0) {
            stopMessage(observer, name, "TQ-ProcessData did not import it.");
            failed = true;
            break;
        }
        // The lines of the instruments whose files could not be written
        // take the price file's name once it is hidden, so that the next run
        // imports them alone: the other instruments' days, adjusted since
        // perhaps, are not written over again. When even they cannot be
        // written, the whole file stays for the next run.
        std::unique_ptr<platform::AtomicFile> retry;
        bool keepWhole = false;
        if (!notWritten.empty()) {
            // The retry file is written now but only committed after the original has been hidden,
            // because it takes that same name. If the write fails, keepWhole leaves the original
            // unhidden.
            retry = std::make_unique<platform::AtomicFile>(path);
            keepWhole = !retry->write(keptLines);
        }
        // A failed finish is logged as a fault and the file still counts as imported.
        if (calls.FinishImport(date) < 0)
            fault("The last-price database (Common/LastPce.dat) could not be written after " + name +
                  ": the Top 150 lists do not show its prices yet.");
        taken(date, name, settings.LastDownload);
        taken(date, name, settings.LastProcessed);
        saveSettings();
        if (!keepWhole && !hide())
            break;
        // The name is added only when MetaStock processing is allowed.
        if (processList && !appendToProcessList(DataManagerFiles::FileNameOfPath(path)))
            observer.step("Processlist.txt could not be written.");
        ++outcome.imported;
        // The message is chosen in this order: prices imported, nothing imported with no failures,
        // or nothing imported because instruments could not be written.
        observer.step(written > 0         ? name + ": " + plural(written, "price", "prices") + " imported."
                      : notWritten.empty() ? name + ": no price in it was imported; it is kept as processed."
                                           : name + ": no price in it was imported.");
        if (!notWritten.empty()) {
            fault(name + ": the prices of " + plural(static_cast<int>(notWritten.size()), "instrument", "instruments") +
                  " could not be written:");
            for (const auto& instrument : notWritten)
                observer.step("    " + instrument);
            if (keepWhole)
                observer.step("    The whole file stays in the import folder for the next run: their lines could "
                              "not be kept alone (" + platform::writeErrorText(path, retry->error()) + ").");
            else if (retry->commit())
                observer.step("    Their lines stay in the import folder as " + name + " for the next run.");
            else
                observer.step("    Their lines could not be kept for the next run: " +
                              platform::writeErrorText(path, retry->error()) + ".");
        }
        observer.folderChanged();
    }

    // Corrections run only when no price file failed, the user did not stop, and the AdjustData
    // setting is on.
    if (!failed && !outcome.stopped && settings.AdjustData) {
        observer.step("Applying the correction files...");
        const CorrectionFiles::PassOutcome pass = calls.ApplyCorrectionFiles(false);
        for (const auto& note : pass.notes)
            observer.step(note);
        if (!pass.ok)
            fault("The correction files were not all applied: those not applied are left in the import folder.");
        // A day's change in the last prices is measured from the close
        // before it as the adjustment left it: a split day's fall is none.
        bool lastPricesWritten = true;
        for (const auto& file : pass.adjusted)
            lastPricesWritten = calls.RefreshLastPrice(file) >= 0 && lastPricesWritten;
        if (!lastPricesWritten)
            fault("The last-price database (Common/LastPce.dat) could not be written after the correction files: "
                  "the changes of the adjusted instruments are measured from their closes before the adjustment.");
        observer.folderChanged();
    }

    const std::string notePath = platform::paths::resolve(platform::paths::join(folder, kMessageFile));
    if (platform::paths::exists(notePath)) {
        // Only the import folder's own note is shown, never a file a link
        // leads to.
        const NoteReading reading = platform::paths::isNameInFolder(folder, platform::paths::fileName(notePath))
            ? ReadMessageNote(notePath)
            : NoteReading{std::nullopt, "The message note " + std::string(kMessageFile) +
                                            " is a link to a file outside the import folder: it is not shown."};
        if (!reading.error.empty()) {
            incomplete = true;
            runMessage(observer, reading.error, "Import Error");
        } else if (reading.note) {
            calls.ShowMessageNote(*reading.note);
            // Read once: the note keeps its hidden name beside the price files.
            if (!TextImport::HideImportFile(notePath, true, folder, "INI"))
                fault(std::string("The message note ") + kMessageFile + " could not be renamed to " +
                      TextImport::HiddenName(kMessageFile, "INI") + ": it shows again at the next run.");
            observer.folderChanged();
        }
    }
    // The result of finish is not used here because it has already set outcome.ok. The final log
    // line reports a stop first, then a failure, then any errors.
    finish(!failed && !incomplete);
    observer.step(outcome.stopped ? "Import stopped."
                  : failed        ? "Import stopped by an error."
                  : !outcome.ok   ? "Import finished with errors."
                                  : "Import finished.");
    return outcome;
}

} // namespace ServiceImport
