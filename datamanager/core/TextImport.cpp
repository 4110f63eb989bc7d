#include <datamanager/TextImport.h>

#include <datamanager/EodFileRoutines.h>
#include <datamanager/Helpers.h>

#include "EodFile.h"
#include "TextLineReader.h"

#include <common/DataFiles.h>
#include <common/DateFunctions.h>
#include <common/ProgramState.h>
#include <common/CalendarFunctions.h>

#include <tqmain/bars.h>
#include <tqmain/delivered.h>
#include <tqmain/eod.h>
#include <tqmain/tqmain.h>

#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>

namespace TextImport {

using DataManagerInternal::EodFile;
using DataManagerInternal::TextLineReader;

const std::array<const char*, kFieldTypeCount>& FieldTypeNames()
{
    static const std::array<const char*, kFieldTypeCount> names = {
        "Date",        "Full Code",  "Parent Code", "Derivative Code", "Company Name", "Open Price",
        "High Price",  "Low Price",  "Close Price", "Volume",          "Open Interest", "Not Used"};
    return names;
}

FieldLayout DefaultLayout(int fieldCount)
{
    switch (fieldCount) {
    case 4: return {FullCode, Date, ClosePrice, Volume, NotUsed, NotUsed, NotUsed, NotUsed, NotUsed, NotUsed};
    case 6: return {FullCode, Date, HighPrice, LowPrice, ClosePrice, Volume, NotUsed, NotUsed, NotUsed, NotUsed};
    case 8:
        return {FullCode, Date, OpenPrice, HighPrice, LowPrice, ClosePrice, Volume, OpenInterest, NotUsed, NotUsed};
    case 9:
        return {FullCode, Date, CompanyName, OpenPrice, HighPrice, LowPrice, ClosePrice, Volume, OpenInterest,
                NotUsed};
    case 10:
        return {ParentCode, DerivativeCode, Date, CompanyName, OpenPrice, HighPrice, LowPrice, ClosePrice, Volume,
                OpenInterest};
    default:
        return {FullCode, Date, OpenPrice, HighPrice, LowPrice, ClosePrice, Volume, NotUsed, NotUsed, NotUsed};
    }
}

namespace {

constexpr int kNotMapped = -1;
// The platform's description and number of reading past the end of a file.
constexpr int kPastEndOfFile = 62;
// Dates up to here (20 December 1962) in a file's last record are taken as
// no date at all.
constexpr int32_t kEarliestExpectedDate = 23000;
// Refused lines a file's question lists; the rest are counted.
constexpr std::size_t kRefusalsAsked = 5;
// Refused lines a run keeps for the window to show; the rest are counted.
constexpr std::size_t kRefusalsKept = 1000;

// The position (0 to 9) of each field type; later positions win.
std::array<int, kFieldTypeCount> mapFields(const FieldLayout& layout)
{
    std::array<int, kFieldTypeCount> positions;
    positions.fill(kNotMapped);
    for (int i = 0; i < kFieldPositions; ++i) {
        const int type = layout[static_cast<std::size_t>(i)];
        if (type >= 0 && type < kFieldTypeCount)
            positions[static_cast<std::size_t>(type)] = i;
    }
    return positions;
}

// A failure that ends the run, with the stage it happened in.
struct Failure {
    int number = 0;
    std::string description;
};

Failure systemFailure(int error)
{
    if (error == 0)
        error = EIO;
    return {error, std::strerror(error)};
}

std::string stageText(int stage, const std::string& path)
{
    switch (stage) {
    case 4: return ") at line zQ004 has occurred whilst opening last price data base.";
    case 5: return ") at line zQ005 has occurred in file " + path + ".";
    case 6: return ") at line zQ006 has occurred while writing header for file " + path + ".";
    case 7: return ") at line zQ007 has occurred while reading file " + path + ".";
    case 9: return ") at line zQ009 has occurred while updating the Last Price data base.";
    default: return ") at line zQ001 has occurred.";
    }
}

// Splits a line at commas into at most maxFields fields; a field in double
// quotes loses them and may hold commas ("" stands for one quote), and what
// follows its closing quote stays in it. A comma at the very end adds an
// empty field: a spreadsheet's blank last column is a field. The number of
// fields found.
int splitLine(std::string_view line, int maxFields, std::vector<std::string>& fields)
{
    fields.assign(static_cast<std::size_t>(maxFields), std::string());
    int count = 0;
    std::size_t at = 0;
    while (count < maxFields) {
        std::string& field = fields[static_cast<std::size_t>(count)];
        std::size_t start = at;
        while (start < line.size() && (line[start] == ' ' || line[start] == '\t'))
            ++start;
        if (start < line.size() && line[start] == '"') {
            at = start + 1;
            while (at < line.size()) {
                if (line[at] == '"') {
                    if (at + 1 < line.size() && line[at + 1] == '"') {
                        field += '"';
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                field += line[at++];
            }
        }
        const auto comma = line.find(',', at);
        field.append(line.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at));
        ++count;
        if (comma == std::string_view::npos)
            break;
        at = comma + 1;
        if (at == line.size()) {
            if (count < maxFields)
                ++count; // the empty field after a final comma
            break;
        }
    }
    return count;
}

// A code names a file inside the output folder, nothing else.
bool isUsableCode(const std::string& stem)
{
    if (stem.empty() || stem.size() > 255)
        return false;
    for (unsigned char c : stem)
        if (c < 0x20 || c == '/' || c == '\\' || c == 0x7f)
            return false;
    return true;
}

// Codes whose file names a run keeps at a time.
constexpr std::size_t kCodeNamesKept = 65536;

// Lines read between two looks at the window's events and the stop flag
// while a text file is read.
constexpr int64_t kLinesBetweenEvents = 4096;

float closeOf(const EodRecord& record)
{
    return record.Close >= 0.001f ? record.Close : 0.0f;
}

// A day a file was padded with, by this import or the service import: no
// trade and one price. A line for that day takes its place without a
// question; any other record holds data the user is asked about.
bool isPadding(const EodRecord& record)
{
    return (record.TradingFlag == 2 || record.TradingFlag == 3) && record.Volume == 0 &&
        record.Open == record.Close && record.High == record.Close && record.Low == record.Close;
}

// A line that passed its checks, held until the end-of-day file it goes
// into is written: its record's figures (the trading flag follows from the
// volume) and where it came from, in 40 bytes.
struct HeldLine {
    float open;
    float high;
    float low;
    float close;
    int32_t volume;
    int32_t openInterest;
    int32_t day;
    int32_t target; // the end-of-day file it goes into
    uint32_t line;  // its line number counted from the batch's first line
    int32_t name;   // its company name: an index into its target's names, or -1

    EodRecord record() const
    {
        return EodRecord{static_cast<int16_t>(volume == 0 ? 3 : 1), static_cast<double>(day), open, high, low, close,
                         volume, openInterest};
    }
};

static_assert(sizeof(HeldLine) == 40);

// One end-of-day file that held lines go into.
struct Target {
    std::string stem;     // the code as it names the file
    std::string fileName; // "BHP.EOD"
    std::vector<std::string> names; // the lines' company names, a repeat once
    std::size_t lines = 0;
};

// The held lines of a text file, in the file's order, and the end-of-day
// files they go into, in the order of their first lines.
class Batch {
public:
    explicit Batch(std::size_t limit) : m_limit(std::clamp<std::size_t>(limit, 1, std::numeric_limits<uint32_t>::max())) {}

    // Whether a line numbered lineNumber finds no room.
    bool full(int64_t lineNumber) const
    {
        return m_count >= m_limit ||
            (m_count > 0 && lineNumber - m_firstLine > std::numeric_limits<uint32_t>::max());
    }
    const std::vector<Target>& targets() const { return m_targets; }

    void add(std::string& stem, std::string& fileName, const EodRecord& record, int64_t lineNumber,
             const std::string& companyName)
    {
        const int32_t index = targetOf(stem, fileName);
        Target& target = m_targets[static_cast<std::size_t>(index)];
        int32_t name = -1;
        if (!companyName.empty()) {
            if (target.names.empty() || target.names.back() != companyName)
                target.names.push_back(companyName);
            name = static_cast<int32_t>(target.names.size() - 1);
        }
        ++target.lines;
        if (m_count == 0)
            m_firstLine = lineNumber;
        // The lines are kept in blocks of 768 KB: a long file's lines never
        // move as more come, and the blocks one file lets go of serve the
        // next.
        if (m_count % kBlockLines == 0)
            m_blocks.push_back(std::make_unique_for_overwrite<HeldLine[]>(kBlockLines));
        m_blocks.back()[m_count % kBlockLines] =
            HeldLine{record.Open, record.High,  record.Low, record.Close, record.Volume, record.OpenInterest,
                     static_cast<int32_t>(record.Date), index, static_cast<uint32_t>(lineNumber - m_firstLine), name};
        ++m_count;
    }

    int64_t lineNumber(uint32_t number) const { return m_firstLine + line(number).line; }

    // Each target's lines in the file's order, target after target: the
    // lines of target i are those numbered order[starts[i]] to
    // order[starts[i + 1] - 1].
    void byTarget(std::vector<uint32_t>& order, std::vector<std::size_t>& starts) const
    {
        starts.assign(m_targets.size() + 1, 0);
        for (std::size_t i = 0; i < m_targets.size(); ++i)
            starts[i + 1] = starts[i] + m_targets[i].lines;
        std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
        order.resize(m_count);
        for (std::size_t i = 0; i < m_count; ++i)
            order[next[static_cast<std::size_t>(line(static_cast<uint32_t>(i)).target)]++] = static_cast<uint32_t>(i);
    }

    const HeldLine& line(uint32_t number) const { return m_blocks[number / kBlockLines][number % kBlockLines]; }

    // Lets go of every line and the memory they took.
    void clear()
    {
        m_blocks.clear();
        m_count = 0;
        m_firstLine = 0;
        m_targets.clear();
        m_exact.clear();
        m_folded.clear();
        m_last = -1;
    }

private:
    // Names that differ only in case name one file: a name missing as
    // written is found whatever its case.
    int32_t targetOf(std::string& stem, std::string& fileName)
    {
        if (m_last >= 0 && m_targets[static_cast<std::size_t>(m_last)].fileName == fileName)
            return m_last;
        if (const auto at = m_exact.find(fileName); at != m_exact.end())
            return m_last = at->second;
        const auto [at, added] =
            m_folded.try_emplace(platform::text::upper(fileName), static_cast<int32_t>(m_targets.size()));
        m_exact.emplace(fileName, at->second);
        if (added)
            m_targets.push_back(Target{std::move(stem), std::move(fileName), {}, 0});
        return m_last = at->second;
    }

    static constexpr std::size_t kBlockLines = 16384;

    std::size_t m_limit;
    std::vector<std::unique_ptr<HeldLine[]>> m_blocks;
    std::size_t m_count = 0;
    int64_t m_firstLine = 0;
    std::vector<Target> m_targets;
    std::unordered_map<std::string, int32_t> m_exact;  // each file name as a line gives it
    std::unordered_map<std::string, int32_t> m_folded; // the file name in capitals
    int32_t m_last = -1;
};

// An end-of-day file as the lines change it in memory: its header and the
// records read so far, from record base + 1 to the last. It is written once,
// after its last line: whole through a temporary file when a record it held
// changed or it grew at its start (and when it is new), else by appending
// the new records and then the header that counts them.
struct FileImage {
    std::string path;
    EodHeader header{};
    std::vector<EodRecord> records;
    int64_t base = 0;
    int64_t kept = 0; // records of the file as it was read
    bool whole = false;
    std::string status; // what the progress label shows once it is written

    EodRecord& at(int64_t number) { return records[static_cast<std::size_t>(number - base - 1)]; }
    int64_t count() const { return header.RecordCount; }
};

class ImportRun {
public:
    ImportRun(const ImportSettings& settings, ImportObserver& observer, platform::StopFlag& stop)
        : m_settings(settings), m_observer(observer), m_stop(stop), m_positions(mapFields(settings.FieldTypes)),
          m_extension(platform::text::trim(settings.Extension)), m_today(programState().TodaySerial)
    {
        if (m_today == 0)
            m_today = CalendarFunctions::TodaySerial();
        m_latestDate = tqmain::latestDeliveredDate(m_today);
        // The number fields in the line's order, so that the first fault of
        // a line is the one named.
        m_numberTypes = {OpenPrice, HighPrice, LowPrice, ClosePrice, Volume, OpenInterest};
        std::stable_sort(m_numberTypes.begin(), m_numberTypes.end(), [this](int a, int b) {
            return m_positions[static_cast<std::size_t>(a)] < m_positions[static_cast<std::size_t>(b)];
        });
    }

    RunResult run(const std::vector<std::string>& files)
    {
        m_stage = 4;
        for (const auto& name : files) {
            if (!importFile(name))
                return finish(false);
            ++m_result.filesRead;
        }
        return finish(true);
    }

private:
    enum class LineResult { Next, EndRun };

    RunResult finish(bool completed)
    {
        if (m_failure) {
            platform::Beep();
            platform::MsgBox("Error " + m_failure->description + "(" + std::to_string(m_failure->number) +
                                 stageText(m_stage, m_failurePath),
                             platform::MB_Critical, "Import data Error");
            completed = false;
            m_result.failed = true;
        }
        platform::Beep();
        m_observer.currentFile("");
        m_result.completed = completed;
        m_observer.updating(StatusText(m_result));
        return m_result;
    }

    bool fail(Failure failure, std::string path)
    {
        m_failure = std::move(failure);
        m_failurePath = std::move(path);
        return false;
    }

    LineResult failLine(Failure failure, std::string path)
    {
        fail(std::move(failure), std::move(path));
        return LineResult::EndRun;
    }

    // False when the run ends. Every line of the file is checked before
    // anything of it is written, and the lines that cannot go in are named
    // in one question; the others are held by the end-of-day file they go
    // into, and each end-of-day file is then written once. A file of more
    // lines than can be held is read a second time and written in parts.
    bool importFile(const std::string& name)
    {
        m_observer.currentFile(name);
        m_stage = 5;
        // Names from a list file or the command item are names of the import
        // folder, never a way out of it.
        if (!platform::paths::isNameInFolder(m_settings.SourceFolder, name)) {
            platform::Beep();
            return platform::MsgBox("File " + name + " is not a file of\r\nthe import folder. Click 'OK' to skip and\r\n"
                                    "process any remaining files. Click 'Cancel'\r\nto stop the update process.",
                                    platform::MB_OKCancel + platform::MB_Question, "Data Error") != platform::IDCANCEL ||
                stopped();
        }
        const std::string path = platform::paths::join(m_settings.SourceFolder, name);
        m_fileName = name;
        bool keepVisible = false;
        {
            TextLineReader reader(path);
            if (!reader.ok())
                return fail(systemFailure(reader.error()), path);
            if (reader.size() < 10) {
                platform::Beep();
                const int answer = platform::MsgBox(
                    "File " + path + " does not\r\ncontain valid data. Click 'OK' to skip and\r\n"
                    "process any remaining files. Click 'Cancel'\r\nto stop the update process.",
                    platform::MB_OKCancel + platform::MB_Question, "Data Error");
                if (answer == platform::IDCANCEL)
                    return stopped();
            } else if (reader.utf16()) {
                refuseFile(platform::text::kUtf16Refusal, ".", 0);
                keepVisible = true;
            } else {
                Batch batch(m_settings.LinesHeld);
                const FileCheck check = checkLines(reader, batch);
                if (check.stopped)
                    return stopped();
                if (reader.error() != 0)
                    return fail(systemFailure(reader.error()), path);
                if (!check.decimalComma.empty()) {
                    refuseFile("it holds decimal commas (" + check.decimalComma + ")",
                               ", and a number such as \"1,234\" in it could be 1.234 or 1234. Save it with \".\" as "
                               "the decimal point and import it again.",
                               check.good + check.refused);
                    keepVisible = true;
                } else if (check.good == 0 && check.refused == 0) {
                    keepVisible = true;
                    noPriceLine();
                } else if (check.refused > 0 && !importDespiteRefusals(check)) {
                    keepVisible = true;
                    ++m_result.filesNotImported;
                } else if (!(check.tooMany ? importInParts(path) : writeBatch(batch))) {
                    return false;
                }
                m_stage = 9;
            }
        }
        if (m_settings.HideAfterImport && !keepVisible)
            HideImportFile(path, true, m_settings.SourceFolder, m_settings.FileTypeExtension);
        return true;
    }

    // What the first reading of a file found.
    struct FileCheck {
        int64_t good = 0;
        int64_t refused = 0;
        std::vector<std::string> listed; // the first refused lines, "Line n: why."
        bool tooMany = false;            // more good lines than can be held
        bool stopped = false;            // the user stopped the run meanwhile
        // Where the file first shows a decimal comma, as decimalCommaOf
        // names it; empty when it shows none.
        std::string decimalComma;
    };

    // Reads every line of the file and checks it; the good ones are held in
    // batch while it has room, and nothing is written. The refused lines go
    // into the run's list of them. Once a line shows a decimal comma the
    // file is refused whole: its lines' refusals leave the run's list and
    // the rest of its lines are only counted.
    FileCheck checkLines(TextLineReader& reader, Batch& batch)
    {
        FileCheck check;
        const std::size_t refusalsKept = m_result.refusals.size();
        const int64_t refusalsNotKept = m_result.refusalsNotKept;
        std::string line;
        int64_t lineNumber = 0;
        if (m_settings.SkipHeaderLine && reader.next(line))
            ++lineNumber;
        ParsedLine parsed;
        std::string why;
        while (reader.next(line)) {
            ++lineNumber;
            const Verdict verdict = readLine(line, reader, parsed, why);
            if (check.decimalComma.empty()) {
                check.decimalComma = decimalCommaOf(lineNumber);
                if (!check.decimalComma.empty()) {
                    m_result.refusals.resize(refusalsKept);
                    m_result.refusalsNotKept = refusalsNotKept;
                    batch.clear();
                }
            }
            const bool refusedWhole = !check.decimalComma.empty();
            switch (verdict) {
            case Verdict::PassOver: break;
            case Verdict::Import:
                ++check.good;
                if (refusedWhole)
                    break;
                if (!check.tooMany && batch.full(lineNumber)) {
                    check.tooMany = true;
                    batch.clear();
                }
                if (!check.tooMany)
                    batch.add(parsed.stem, parsed.fileName, parsed.record, lineNumber, parsed.companyName);
                break;
            case Verdict::Refuse: {
                ++check.refused;
                if (refusedWhole)
                    break;
                const std::string refusal = "Line " + std::to_string(lineNumber) + ": " + why + ".";
                if (check.listed.size() < kRefusalsAsked)
                    check.listed.push_back(refusal);
                keepRefusal(m_fileName + " " + platform::text::lower(refusal.substr(0, 1)) + refusal.substr(1));
                break;
            }
            }
            if (lineNumber % kLinesBetweenEvents == 0 && pollStop() == LineResult::EndRun) {
                check.stopped = true;
                break;
            }
        }
        return check;
    }

    // Once a number field of a file shows a decimal comma, none of its
    // commas can be read as grouping ("12,345" may be 12.345): where the
    // line just read shows one, "line 2, the Close Price (field 6)
    // "12,34"", or nothing.
    std::string decimalCommaOf(int64_t lineNumber) const
    {
        for (int type : {OpenPrice, HighPrice, LowPrice, ClosePrice, Volume, OpenInterest}) {
            if (platform::text::decimalComma(field(type)))
                return "line " + std::to_string(lineNumber) + ", " + fieldName(type) + " " + quotedField(type);
        }
        return {};
    }

    // A line left out, or a file, as the window's list of refused lines
    // shows it.
    void keepRefusal(std::string refusal)
    {
        if (m_result.refusals.size() < kRefusalsKept)
            m_result.refusals.push_back(std::move(refusal));
        else
            ++m_result.refusalsNotKept;
    }

    // A good line that was not stored after all, counted and named.
    void notStored(int64_t lineNumber, const std::string& why)
    {
        ++m_result.refusedLines;
        keepRefusal(m_fileName + " line " + std::to_string(lineNumber) + ": " + why + ".");
    }

    // A file left as it is and in the list before anything of it is
    // written: counted, named in the run's refusals and in a message.
    void fileNotImported(std::string refusal, const std::string& message)
    {
        ++m_result.filesNotImported;
        keepRefusal(std::move(refusal));
        platform::Beep();
        platform::MsgBox(message + "\r\n\r\nThe file is left as it is.", platform::MB_Exclamation, "File Error");
    }

    // A file with no line to import (a header alone, blank lines) is no
    // day's prices.
    void noPriceLine()
    {
        fileNotImported(m_fileName + " holds no price line.", "File " + m_fileName + " holds no price line.");
    }

    // A file refused whole: the message says why (and what more follows
    // it), and its lines count as not imported.
    void refuseFile(const std::string& why, const std::string& more, int64_t lines)
    {
        m_result.refusedLines += lines;
        fileNotImported(m_fileName + ": no line imported, " + why + ".",
                        "No line of " + m_fileName + " is imported: " + why + more);
    }

    // One question for a file's refused lines: the count and the first of
    // them. True to import the other lines; a file none of whose lines can
    // go in is only named.
    bool importDespiteRefusals(const FileCheck& check)
    {
        m_result.refusedLines += check.refused;
        std::string listed;
        for (const auto& refusal : check.listed)
            listed += "\r\n" + refusal;
        if (check.refused > static_cast<int64_t>(check.listed.size()))
            listed += "\r\nand " + std::to_string(check.refused - static_cast<int64_t>(check.listed.size())) + " more.";
        platform::Beep();
        if (check.good == 0) {
            platform::MsgBox("No line of " + m_fileName + " can be imported; " + lines(check.refused) + " refused:" + listed +
                                 "\r\n\r\nThe file is left as it is.",
                             platform::MB_Exclamation, "File Error");
            return false;
        }
        return platform::MsgBox(lines(check.refused) + " of " + m_fileName + " cannot be imported:" + listed +
                                    "\r\n\r\nDo you wish to import its other " +
                                    (check.good == 1 ? std::string("line") : lines(check.good)) +
                                    "? No leaves the file as it is.",
                                platform::MB_YesNo + platform::MB_Question, "File Error") == platform::IDYES;
    }

    static std::string lines(int64_t count) { return std::to_string(count) + (count == 1 ? " line" : " lines"); }

    // The second reading of a file too long to hold: its good lines go in a
    // part at a time, each end-of-day file written once a part.
    bool importInParts(const std::string& path)
    {
        TextLineReader reader(path);
        if (!reader.ok())
            return fail(systemFailure(reader.error()), path);
        std::string line;
        int64_t lineNumber = 0;
        if (m_settings.SkipHeaderLine && reader.next(line))
            ++lineNumber;
        Batch batch(m_settings.LinesHeld);
        ParsedLine parsed;
        std::string why;
        while (reader.next(line)) {
            ++lineNumber;
            if (readLine(line, reader, parsed, why) == Verdict::Import) {
                if (batch.full(lineNumber)) {
                    if (!writeBatch(batch))
                        return false;
                    batch.clear();
                }
                batch.add(parsed.stem, parsed.fileName, parsed.record, lineNumber, parsed.companyName);
            }
            if (lineNumber % kLinesBetweenEvents == 0 && pollStop() == LineResult::EndRun)
                return stopped();
        }
        if (reader.error() != 0)
            return fail(systemFailure(reader.error()), path);
        return writeBatch(batch);
    }

    // Writes each end-of-day file of the batch, in the order of their first
    // lines. False when the run ends.
    bool writeBatch(const Batch& batch)
    {
        std::vector<uint32_t> order;
        std::vector<std::size_t> starts;
        batch.byTarget(order, starts);
        for (std::size_t i = 0; i < batch.targets().size(); ++i) {
            const std::span<uint32_t> lines(order.data() + starts[i], starts[i + 1] - starts[i]);
            if (writeTarget(batch, batch.targets()[i], lines) == LineResult::EndRun)
                return m_failure ? false : stopped();
        }
        return true;
    }

    const std::string& field(int type) const
    {
        // A field mapped beyond the line's number of fields is empty.
        static const std::string none;
        const int at = m_positions[static_cast<std::size_t>(type)];
        return at == kNotMapped || static_cast<std::size_t>(at) >= m_fields.size() ? none
                                                                                  : m_fields[static_cast<std::size_t>(at)];
    }

    // "the Close Price (field 6)", as a refusal names a field.
    std::string fieldName(int type) const
    {
        return std::string("the ") + FieldTypeNames()[static_cast<std::size_t>(type)] + " (field " +
            std::to_string(m_positions[static_cast<std::size_t>(type)] + 1) + ")";
    }

    // A field as a refusal quotes it.
    std::string quotedField(int type) const
    {
        return "\"" + platform::text::trim(platform::text::fromCp1252(field(type))) + "\"";
    }

    bool stopped()
    {
        m_result.stopped = true;
        return false;
    }

    // Lets the window run and takes a stop request: after every end-of-day
    // file, and now and then while a text file is read.
    LineResult pollStop()
    {
        platform::processEventsAndCheck(nullptr);
        if (!m_stop.requested())
            return LineResult::Next;
        m_stop.clear();
        platform::Beep();
        return platform::MsgBox("Are you sure you want to STOP this operation now?",
                                platform::MB_YesNo + platform::MB_Question, "Stop Import Function") == platform::IDYES
            ? LineResult::EndRun
            : LineResult::Next;
    }

    std::string code() const
    {
        if (m_positions[FullCode] != kNotMapped)
            return platform::text::trim(platform::text::fromCp1252(field(FullCode)));
        return platform::text::trim(platform::text::fromCp1252(field(ParentCode))) +
            platform::text::trim(platform::text::fromCp1252(field(DerivativeCode)));
    }

    // The file a code names: its stem and file name, and whether it can
    // name one.
    struct CodeName {
        std::string stem;
        std::string fileName;
        bool usable = false;
    };

    // The file the line's code names, worked out once for each code text of
    // the run (a market's history repeats a few hundred codes).
    const CodeName& codeName()
    {
        m_codeKey = field(m_positions[FullCode] != kNotMapped ? FullCode : ParentCode);
        if (m_positions[FullCode] == kNotMapped)
            m_codeKey.append(1, '\0').append(field(DerivativeCode));
        if (const auto known = m_codeNames.find(m_codeKey); known != m_codeNames.end())
            return known->second;
        // The codes of a file of distinct codes are not all kept.
        if (m_codeNames.size() >= kCodeNamesKept)
            m_codeNames.clear();
        CodeName name;
        name.stem = code();
        std::string extension = m_extension;
        name.fileName = DataFileRoutines::MakeDataFileName(name.stem, extension);
        name.usable = isUsableCode(name.stem) && !name.fileName.empty();
        return m_codeNames.emplace(m_codeKey, std::move(name)).first->second;
    }

    // A line that passed its checks: the file it goes into and its record.
    struct ParsedLine {
        std::string stem;
        std::string fileName;
        EodRecord record{};
        std::string companyName; // trimmed; empty when none is mapped
    };

    enum class Verdict { Import, PassOver, Refuse };

    // Whether the line can go in, and what it holds; why not for a refused
    // line. Every number is read whole: a spreadsheet's grouped thousands
    // ("1,870,906") are the number, anything else that is not wholly a
    // number refuses the line, as does an empty price. An empty volume or
    // open interest is 0.
    Verdict readLine(const std::string& line, const TextLineReader& reader, ParsedLine& parsed, std::string& why)
    {
        m_fields.clear();
        if (reader.cut()) {
            why = "it is longer than 64 KB";
            return Verdict::Refuse;
        }
        if (platform::text::trimView(line).size() < 10)
            return Verdict::PassOver;
        const int count = splitLine(line, m_settings.FieldCount, m_fields);
        // A character the data files cannot hold would be stored as "?".
        if (!reader.lacking().empty()) {
            why = "it holds " + platform::text::lackingCharacterText(reader.lacking());
            return Verdict::Refuse;
        }
        if (count < m_settings.FieldCount) {
            why = "incorrect number of fields, " + std::to_string(count) + " instead of " +
                std::to_string(m_settings.FieldCount) + ": \"" + DataManagerInternal::QuotedLineStart(line) + "\"";
            return Verdict::Refuse;
        }

        const CodeName& name = codeName();
        if (!name.usable) {
            why = "the code \"" + code() + "\" cannot name a file";
            return Verdict::Refuse;
        }
        parsed.stem = name.stem;
        parsed.fileName = name.fileName;

        // Every date is read by itself and whole: a separator in one date
        // says nothing about the next, and a day the calendar lacks (30
        // February) or a year read short ("2/1/1985" taken by position) is
        // a fault of the line, never another day.
        std::string dateText = field(Date);
        std::string mask = m_settings.DateMask;
        int16_t separators = m_settings.DateSeparators ? -1 : 0;
        const int32_t date = DateFunctions::ParseDateText(dateText, mask, separators);
        if (date == 0) {
            why = fieldName(Date) + " " + quotedField(Date) + " is not a day from " +
                std::to_string(DateFunctions::kFirstDateYear) + " to " + std::to_string(DateFunctions::kLastDateYear) +
                " in the format " + m_settings.DateMask;
            return Verdict::Refuse;
        }
        // A day that has not come yet would pad the file up to today and
        // leave a last date that every later day falls before.
        if (date > m_latestDate) {
            why = fieldName(Date) + " " + quotedField(Date) + " is after today";
            return Verdict::Refuse;
        }
        // A file holds one record a weekday: a weekend day has no place.
        const int weekday = DateFunctions::Weekday(date);
        if (weekday == 1 || weekday == 7) {
            why = fieldName(Date) + " " + quotedField(Date) + " is a " + (weekday == 1 ? "Sunday" : "Saturday");
            return Verdict::Refuse;
        }
        if (!readRecord(date, parsed.record, why))
            return Verdict::Refuse;
        parsed.companyName.clear();
        if (m_positions[CompanyName] != kNotMapped)
            parsed.companyName = platform::text::trim(platform::text::fromCp1252(field(CompanyName)));
        return Verdict::Import;
    }

    // The record of the line's numbers: trading flag 1, or 3 without
    // volume. False, with why, for a number the line cannot give: not a
    // number, too large for the file, or below zero.
    bool readRecord(int32_t date, EodRecord& record, std::string& why) const
    {
        record = EodRecord{};
        record.TradingFlag = 1;
        record.Date = date;
        for (int type : m_numberTypes) {
            if (m_positions[static_cast<std::size_t>(type)] == kNotMapped)
                continue;
            const bool price = type != Volume && type != OpenInterest;
            const std::string& text = field(type);
            std::optional<double> value = platform::text::wholeNumber(text);
            if (!value && platform::text::trimView(text).empty()) {
                if (price) {
                    why = fieldName(type) + " is empty";
                    return false;
                }
                value = 0.0;
            }
            if (!value) {
                why = fieldName(type) + " " + quotedField(type) + " is not a number";
                return false;
            }
            if (price) {
                // A price too large for the file's single precision is an
                // overflow, as a volume is, not an infinite price in the file.
                const double scaled = *value / m_settings.PriceDivisor;
                if (!(std::fabs(scaled) <= std::numeric_limits<float>::max())) {
                    why = fieldName(type) + " " + quotedField(type) + " is too large for the file";
                    return false;
                }
                if (scaled < 0) {
                    why = fieldName(type) + " " + quotedField(type) + " is negative";
                    return false;
                }
                float& target = type == OpenPrice ? record.Open
                    : type == HighPrice           ? record.High
                    : type == LowPrice            ? record.Low
                                                  : record.Close;
                target = static_cast<float>(scaled);
            } else {
                const int64_t whole = platform::roundHalfEven(*value);
                if (whole > std::numeric_limits<int32_t>::max() || whole < std::numeric_limits<int32_t>::min()) {
                    why = fieldName(type) + " " + quotedField(type) + " is too large for the file";
                    return false;
                }
                if (whole < 0) {
                    why = fieldName(type) + " " + quotedField(type) + " is negative";
                    return false;
                }
                (type == Volume ? record.Volume : record.OpenInterest) = static_cast<int32_t>(whole);
            }
        }
        if (record.Volume == 0)
            record.TradingFlag = 3;
        return true;
    }

    // The lines of one end-of-day file go in in date order (those of one day
    // in the text's order), then the file is written once, whole or not at
    // all; then the window runs and a stop request is taken.
    LineResult writeTarget(const Batch& batch, const Target& target, std::span<uint32_t> lines)
    {
        // The lines are numbered in the file's order.
        std::sort(lines.begin(), lines.end(), [&batch](uint32_t a, uint32_t b) {
            const int32_t dayA = batch.line(a).day;
            const int32_t dayB = batch.line(b).day;
            return dayA < dayB || (dayA == dayB && a < b);
        });
        FileImage image;
        image.path = platform::paths::resolve(platform::paths::join(m_settings.OutputFolder, target.fileName));
        std::optional<EodFile> file;
        if (platform::fileExists(image.path)) {
            m_stage = 7;
            file.emplace(image.path, EodFile::Mode::ReadWrite);
            if (!file->ok() || !file->readHeader(image.header) || !readEnd(*file, image, batch.line(lines.front()).day))
                return failRead(*file, image.path);
        } else {
            m_stage = 6;
            image.header = DataManagerFiles::NewEODHeader(target.stem, m_settings.MarketCode, m_today);
            image.whole = true;
        }
        image.records.reserve(image.records.size() + lines.size());
        const std::string label = target.stem + "." + m_extension;
        for (const uint32_t line : lines) {
            const LineResult result =
                applyLine(file ? &*file : nullptr, image, target, label, batch.line(line), batch.lineNumber(line));
            if (result != LineResult::Next)
                return result;
        }
        if (!writeImage(file ? &*file : nullptr, image))
            return LineResult::EndRun;
        if (!image.status.empty())
            m_observer.updating(image.status);
        return pollStop();
    }

    // Reads the records of an existing file that its lines need: the last
    // one when every line goes on the end, else all of them.
    bool readEnd(EodFile& file, FileImage& image, int32_t earliestDay)
    {
        const int64_t count = image.header.RecordCount;
        // The file must hold every record its header counts.
        if (count < 0 || file.size() < tqmain::eodRecordPosition(count + 1))
            return false;
        image.kept = count;
        if (count == 0)
            return true;
        EodRecord last{};
        if (!file.readRecord(count, last))
            return false;
        const int32_t next = INCDATE(DataManagerInternal::wholeDay(last.Date));
        if (next <= kEarliestExpectedDate || earliestDay >= next) {
            image.base = count - 1;
            image.records.assign(1, last);
            return true;
        }
        image.base = count;
        return readAll(file, image);
    }

    bool readAll(EodFile& file, FileImage& image)
    {
        if (image.base == 0)
            return true;
        std::vector<EodRecord> before(static_cast<std::size_t>(image.base));
        if (!file.readRecords(1, before))
            return false;
        image.records.insert(image.records.begin(), before.begin(), before.end());
        image.base = 0;
        return true;
    }

    // One line into the file as the lines before it have left it: on the
    // end after padding the weekdays missing, in place of a padded day, over
    // a day of data after the question, or before the first record, which
    // grows the file at its start first. A line not stored is counted and
    // named.
    LineResult applyLine(EodFile* file, FileImage& image, const Target& target, const std::string& label,
                         const HeldLine& line, int64_t lineNumber)
    {
        EodRecord record = line.record();
        const int32_t date = DataManagerInternal::wholeDay(record.Date);
        // "BHP on 11-Jun-1999", as a question or a line not stored names it.
        const auto day = [&] {
            return target.stem + " on " + CalendarFunctions::FormatDateWithPattern(date, "DD-MMM-YYYY");
        };
        const int64_t count = image.count();
        int32_t expected = date;
        float lastClose = 0;
        if (count > 0) {
            const EodRecord& last = image.at(count);
            expected = INCDATE(DataManagerInternal::wholeDay(last.Date));
            if (expected <= kEarliestExpectedDate)
                expected = date;
            lastClose = closeOf(last);
        }
        // The record the line takes the place of, unless it goes on the end.
        const bool onEnd = date >= expected;
        int64_t slot = 0;
        float previousClose = lastClose;
        if (!onEnd) {
            // One record a weekday: the day's record lies k - 1 records
            // before the expected one.
            slot = count + 2 - GetDaysBetween(date, expected);
            if (image.base > 0 && slot - 1 <= image.base && !readAll(*file, image))
                return failRead(*file, image.path);
            previousClose = slot > 1 ? closeOf(image.at(slot - 1)) : 0.0f;
        }

        if (!DataManagerFiles::FixBarPrices(previousClose, record)) {
            notStored(lineNumber, day() + " has no price, and no close before it to take");
            return LineResult::Next;
        }
        if (m_settings.TradedOnly && record.Close == previousClose && record.Volume == 0 && record.High == record.Low) {
            image.status = label + " (Adding 0 Records)";
            notStored(lineNumber, day() + " is unchanged and untraded, and only traded instruments are updated");
            return LineResult::Next;
        }
        if (onEnd)
            return append(image, target, label, line, record, expected, lastClose);

        if (slot < 1) {
            // Before the first record: the file grows at its start, padded
            // as the service import pads it.
            const EodRecord first = image.at(1);
            std::vector<EodRecord> padding =
                tqmain::startPadding(date, DataManagerInternal::wholeDay(first.Date), first.Close, INCDATE, GetDaysBetween);
            if (!padding.empty()) {
                image.header.FirstDate = padding.front().Date;
                image.header.RecordCount += static_cast<int32_t>(padding.size());
                slot += static_cast<int64_t>(padding.size());
                m_result.recordsWritten += static_cast<int64_t>(padding.size());
                image.records.insert(image.records.begin(), padding.begin(), padding.end());
                image.whole = true;
            }
            if (slot < 1) {
                notStored(lineNumber, day() + " has no place in the file");
                return LineResult::Next;
            }
        }
        EodRecord& held = image.at(slot);
        if (!isPadding(held)) {
            if (m_prompting) {
                platform::Beep();
                const int answer = platform::MsgBox(
                    "Data exists for " + day() + ". Do you wish to overwrite the existing data with this data?",
                    platform::MB_YesNoCancel + platform::MB_Question, "Existing Data");
                if (answer == platform::IDCANCEL)
                    return LineResult::EndRun;
                m_lastAnswer = answer;
                if (platform::MsgBox("Continue to prompt for overwrite?", platform::MB_YesNo + platform::MB_Question,
                                     "Overwrite Data") == platform::IDNO)
                    m_prompting = false;
            }
            if (m_lastAnswer == platform::IDNO) {
                notStored(lineNumber, day() + " is in the file already and was kept");
                return LineResult::Next;
            }
        }
        held = record;
        // A record the file held changes (one grown at its start already
        // is): the file is written whole.
        if (slot <= image.kept)
            image.whole = true;
        ++m_result.recordsWritten;
        image.status = "Overwriting data for " + label;
        return LineResult::Next;
    }

    // The line on the end of the file, after one padded record for each
    // weekday missing before it (up to today).
    LineResult append(FileImage& image, const Target& target, const std::string& label, const HeldLine& line,
                      const EodRecord& record, int32_t expected, float lastClose)
    {
        const int32_t date = DataManagerInternal::wholeDay(record.Date);
        if (image.count() == 0)
            image.header.FirstDate = date;
        int32_t added = 0;
        for (; expected < date && expected <= m_today; expected = INCDATE(expected), ++added)
            image.records.push_back(
                EodRecord{3, static_cast<double>(expected), lastClose, lastClose, lastClose, lastClose, 0, 0});
        image.records.push_back(record);
        ++added;
        image.header.RecordCount += added;
        image.header.LastDate = record.Date;
        if (line.name >= 0)
            tqmain::setFieldText(image.header.CompanyName, target.names[static_cast<std::size_t>(line.name)]);
        m_result.recordsWritten += added;
        image.status = " " + label + " (" + std::to_string(image.header.RecordCount) + ")";
        return LineResult::Next;
    }

    // The file as its lines left it, in one go: a new file or one whose
    // records changed whole through a temporary file; else the new records
    // on the end, then the header that counts them, and no older tail
    // behind them. False when the run ends.
    bool writeImage(EodFile* file, FileImage& image)
    {
        if (image.whole) {
            if (file && !readAll(*file, image)) {
                failRead(*file, image.path);
                return false;
            }
            if (platform::writeFileAtomic(image.path, tqmain::eodFileBytes(image.header, image.records)))
                return true;
            const int error = errno != 0 ? errno : EIO;
            return fail({error, platform::writeErrorText(image.path, error)}, image.path);
        }
        if (image.count() == image.kept)
            return true;
        const auto added =
            std::span<const EodRecord>(image.records).subspan(static_cast<std::size_t>(image.kept - image.base));
        if (!file->writeRecords(image.kept + 1, added) || !file->writeHeader(image.header) ||
            (file->size() > tqmain::eodRecordPosition(image.count() + 1) && !file->truncateAfter(image.count()))) {
            failRead(*file, image.path);
            return false;
        }
        return true;
    }

    LineResult failRead(const EodFile& file, const std::string& path)
    {
        if (file.ok() && file.error() == 0)
            return failLine({kPastEndOfFile, "Input past end of file"}, path);
        // A file marked read-only is named as such, not by the system's
        // words for a refused access.
        const Failure failure = systemFailure(file.error());
        return failLine({failure.number, platform::writeErrorText(path, failure.number)}, path);
    }

    const ImportSettings& m_settings;
    ImportObserver& m_observer;
    platform::StopFlag& m_stop;
    const std::array<int, kFieldTypeCount> m_positions;
    const std::string m_extension;
    std::array<int, 6> m_numberTypes{};
    int32_t m_today = 0;
    int32_t m_latestDate = 0;
    std::vector<std::string> m_fields;
    std::string m_codeKey;
    std::unordered_map<std::string, CodeName> m_codeNames;
    std::string m_fileName;
    bool m_prompting = true;
    int m_lastAnswer = platform::IDYES;
    int m_stage = 1;
    std::optional<Failure> m_failure;
    std::string m_failurePath;
    RunResult m_result;
};

} // namespace

std::optional<CheckFailure> CheckSettings(const ImportSettings& settings, bool listMode, std::size_t fileCount)
{
    const int count = std::clamp(settings.FieldCount, 0, kFieldPositions);
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            if (settings.FieldTypes[static_cast<std::size_t>(i)] == settings.FieldTypes[static_cast<std::size_t>(j)])
                return CheckFailure{"Two data fields can not have the same value.", "Field Error"};

    const auto positions = mapFields(settings.FieldTypes);
    const int parent = positions[ParentCode];
    if (parent != kNotMapped && positions[DerivativeCode] != parent + 1)
        return CheckFailure{"The Parent Code must be paired with the\r\nDerivative Code. eg: BHP,DA,x,x,x,x,x",
                            "Format Error"};
    if (positions[ClosePrice] == kNotMapped)
        return CheckFailure{"A closing price field must be specified.", "Field Error"};
    if (positions[Date] == kNotMapped)
        return CheckFailure{"A date field must be specified.", "Field Error"};
    if (positions[FullCode] == kNotMapped && positions[ParentCode] == kNotMapped &&
        positions[DerivativeCode] == kNotMapped)
        return CheckFailure{"A code field or fields must be specified.", "Field Error"};
    if (!listMode && fileCount == 0)
        return CheckFailure{"No files have been selected to import.", "Selection Error"};
    return std::nullopt;
}

std::string StatusText(const RunResult& result)
{
    if (result.failed)
        return " Update Failed";
    if (result.stopped)
        return " Update Stopped";
    const auto counted = [](int64_t count, const char* one, const char* many, const char* what) {
        return std::to_string(count) + (count == 1 ? one : many) + what;
    };
    std::string text = " Update Completed";
    if (result.refusedLines > 0)
        text += ", " + counted(result.refusedLines, " line", " lines", " not imported");
    if (result.filesNotImported > 0)
        text += ", " + counted(result.filesNotImported, " file", " files", " not imported");
    return text;
}

bool ConfirmImport(const ImportSettings& settings)
{
    platform::Beep();
    return platform::MsgBox("The Data Manager is about to update data files for;\r\n\r\n" +
                                platform::text::trim(settings.FolderDescription) + " (" +
                                platform::text::trim(settings.MarketCode) + ")\r\n\r\nDo you wish to CONTINUE?",
                            platform::MB_YesNo + platform::MB_Question, "Update Data Files") == platform::IDYES;
}

namespace {

// The name with a new extension; a name whose first part is a reserved
// device name gets "!" after that part, as every data file name does, so
// the file can be named on every system the install folder may move to.
std::string renamedImportFile(const std::string& name, const std::string& extension)
{
    std::string renamed = platform::paths::changeExtension(name, "");
    const std::size_t start = renamed.size() - platform::paths::fileName(renamed).size();
    if (platform::paths::isReservedDeviceName(renamed.substr(start))) {
        const std::size_t dot = renamed.find('.', start);
        renamed.insert(dot == std::string::npos ? renamed.size() : dot, "!");
    }
    return extension.empty() ? renamed : renamed + "." + extension;
}

} // namespace

std::string HiddenName(const std::string& name, const std::string& fileTypeExtension)
{
    return renamedImportFile(name, platform::text::leftChars(fileTypeExtension, 2) + "#");
}

std::string VisibleName(const std::string& name, const std::string& fileTypeExtension)
{
    return renamedImportFile(name, fileTypeExtension);
}

bool HideImportFile(const std::string& path, bool hide, const std::string& folder,
                    const std::string& fileTypeExtension)
{
    const std::string trimmed = platform::text::trim(path);
    const std::string prefix = platform::paths::withTrailingSeparator(folder);
    const std::string name =
        platform::text::istartsWith(trimmed, prefix) ? trimmed.substr(prefix.size()) : platform::paths::fileName(trimmed);
    if (!platform::paths::isNameInFolder(folder, name) || (hide && name.back() == '#'))
        return false;
    // "All Files" has no extension of its own to hide under: its hidden name
    // would end in "*#" and no file type's backup list would show it again.
    if (fileTypeExtension.empty() || fileTypeExtension.find('*') != std::string::npos)
        return false;
    const std::string source = platform::paths::join(folder, name);
    const std::string target =
        platform::paths::join(folder, hide ? HiddenName(name, fileTypeExtension) : VisibleName(name, fileTypeExtension));
    if (target == source || !platform::fileExists(source))
        return false;
    if (platform::paths::exists(target) && !DataManagerHelpers::DeleteDataFile(target))
        return false;
    return platform::renameFile(source, target);
}

RunResult RunImport(const ImportSettings& settings, const std::vector<std::string>& files, ImportObserver& observer,
                    platform::StopFlag& stop)
{
    return ImportRun(settings, observer, stop).run(files);
}

} // namespace TextImport
