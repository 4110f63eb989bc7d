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
#include <string_view>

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

class ImportRun {
public:
    ImportRun(const ImportSettings& settings, ImportObserver& observer, platform::StopFlag& stop)
        : m_settings(settings), m_observer(observer), m_stop(stop), m_positions(mapFields(settings.FieldTypes)),
          m_extension(platform::text::trim(settings.Extension)), m_today(programState().TodaySerial)
    {
        if (m_today == 0)
            m_today = CalendarFunctions::TodaySerial();
        m_latestDate = tqmain::latestDeliveredDate(m_today);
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

    // False when the run ends. The file is read twice: first every line is
    // checked, and the lines that cannot go in are named in one question
    // before anything of the file is written; then the others go in.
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
                const std::size_t kept = m_result.refusals.size();
                const int64_t notKept = m_result.refusalsNotKept;
                const FileCheck check = checkLines(reader);
                if (reader.error() != 0)
                    return fail(systemFailure(reader.error()), path);
                if (!check.decimalComma.empty()) {
                    // Its lines' own refusals give way to the file's.
                    m_result.refusals.resize(kept);
                    m_result.refusalsNotKept = notKept;
                    refuseFile("it holds decimal commas (" + check.decimalComma + ")",
                               ", and a number such as \"1,234\" in it could be 1.234 or 1234. Save it with \".\" as "
                               "the decimal point and import it again.",
                               check.good + check.refused);
                    keepVisible = true;
                } else if (check.refused > 0 && !importDespiteRefusals(check)) {
                    keepVisible = true;
                    ++m_result.unfinishedFiles;
                } else if (!importLines(path)) {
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
        // Where the file first shows a decimal comma, as decimalCommaOf
        // names it; empty when it shows none.
        std::string decimalComma;
    };

    // Reads every line of the file and checks it; nothing is written. The
    // refused lines go into the run's list of them.
    FileCheck checkLines(TextLineReader& reader)
    {
        FileCheck check;
        std::string line;
        int64_t lineNumber = 0;
        if (m_settings.SkipHeaderLine && reader.next(line))
            ++lineNumber;
        ParsedLine parsed;
        std::string why;
        while (reader.next(line)) {
            ++lineNumber;
            const Verdict verdict = readLine(line, reader, parsed, why);
            if (check.decimalComma.empty())
                check.decimalComma = decimalCommaOf(lineNumber);
            switch (verdict) {
            case Verdict::PassOver: break;
            case Verdict::Import: ++check.good; break;
            case Verdict::Refuse: {
                const std::string refusal = "Line " + std::to_string(lineNumber) + ": " + why + ".";
                if (check.listed.size() < kRefusalsAsked)
                    check.listed.push_back(refusal);
                ++check.refused;
                if (m_result.refusals.size() < kRefusalsKept)
                    m_result.refusals.push_back(m_fileName + " " + platform::text::lower(refusal.substr(0, 1)) +
                                                refusal.substr(1));
                else
                    ++m_result.refusalsNotKept;
                break;
            }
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

    // A file refused whole, before anything of it is written: the message
    // says why (and what more follows it), the run keeps the refusal, and
    // its lines count as not imported.
    void refuseFile(const std::string& why, const std::string& more, int64_t lines)
    {
        m_result.refusedLines += lines;
        ++m_result.unfinishedFiles;
        if (m_result.refusals.size() < kRefusalsKept)
            m_result.refusals.push_back(m_fileName + ": no line imported, " + why + ".");
        else
            ++m_result.refusalsNotKept;
        platform::Beep();
        platform::MsgBox("No line of " + m_fileName + " is imported: " + why + more + "\r\n\r\nThe file is left as it is.",
                         platform::MB_Exclamation, "File Error");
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

    // The second reading: every line that passed the check goes in.
    bool importLines(const std::string& path)
    {
        TextLineReader reader(path);
        if (!reader.ok())
            return fail(systemFailure(reader.error()), path);
        std::string line;
        if (m_settings.SkipHeaderLine)
            reader.next(line);
        ParsedLine parsed;
        std::string why;
        while (reader.next(line)) {
            if (readLine(line, reader, parsed, why) != Verdict::Import)
                continue;
            if (importLine(parsed) == LineResult::EndRun)
                return m_failure ? false : stopped();
            m_stage = 5;
        }
        if (reader.error() != 0)
            return fail(systemFailure(reader.error()), path);
        return true;
    }

    std::string field(int type) const
    {
        // A field mapped beyond the line's number of fields is empty.
        const int at = m_positions[static_cast<std::size_t>(type)];
        return at == kNotMapped || static_cast<std::size_t>(at) >= m_fields.size() ? std::string()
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

    // After every line: let the window run and take a stop request.
    LineResult afterLine()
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

    // A line that passed its checks: the file it goes into and its record.
    struct ParsedLine {
        std::string stem;
        std::string label; // the code, "." and the extension
        std::string path;
        EodRecord record{};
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
        if (platform::text::trim(line).size() < 10)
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

        parsed.stem = code();
        std::string extension = m_extension;
        const std::string fileName = DataFileRoutines::MakeDataFileName(parsed.stem, extension);
        if (!isUsableCode(parsed.stem)) {
            why = "the code \"" + code() + "\" cannot name a file";
            return Verdict::Refuse;
        }
        parsed.label = parsed.stem + "." + extension;
        parsed.path = platform::paths::resolve(platform::paths::join(m_settings.OutputFolder, fileName));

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
        return readRecord(date, parsed.record, why) ? Verdict::Import : Verdict::Refuse;
    }

    // The record of the line's numbers: trading flag 1, or 3 without
    // volume. False, with why, for a number the line cannot give: not a
    // number, too large for the file, or below zero.
    bool readRecord(int32_t date, EodRecord& record, std::string& why) const
    {
        record = EodRecord{};
        record.TradingFlag = 1;
        record.Date = date;
        // The mapped number fields in the line's order, so the first fault
        // of the line is the one named.
        std::array<int, 6> types = {OpenPrice, HighPrice, LowPrice, ClosePrice, Volume, OpenInterest};
        std::sort(types.begin(), types.end(), [this](int a, int b) {
            return m_positions[static_cast<std::size_t>(a)] < m_positions[static_cast<std::size_t>(b)];
        });
        for (int type : types) {
            if (m_positions[static_cast<std::size_t>(type)] == kNotMapped)
                continue;
            const bool price = type != Volume && type != OpenInterest;
            const std::string text = field(type);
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

    LineResult importLine(const ParsedLine& parsed)
    {
        m_stage = 6;
        if (!platform::fileExists(parsed.path) &&
            !DataManagerFiles::WriteNewEODHeader(parsed.path, parsed.stem, m_settings.MarketCode))
            return failLine(systemFailure(errno), parsed.path);

        m_stage = 7;
        const auto result = writeLine(parsed.path, parsed.label, parsed.record);
        if (m_failure || result != LineResult::Next)
            return result;
        return afterLine();
    }

    LineResult writeLine(const std::string& path, const std::string& label, EodRecord record)
    {
        const int32_t date = DataManagerInternal::wholeDay(record.Date);
        EodFile file(path, EodFile::Mode::ReadWrite);
        EodHeader header{};
        if (!file.ok() || !file.readHeader(header))
            return failRead(file, path);

        int32_t expected = date;
        float previousClose = 0;
        const int32_t count = header.RecordCount;
        if (count > 0) {
            EodRecord last{};
            if (!file.readRecord(count, last))
                return failRead(file, path);
            expected = INCDATE(DataManagerInternal::wholeDay(last.Date));
            if (expected <= kEarliestExpectedDate)
                expected = date;
            previousClose = last.Close >= 0.001f ? last.Close : 0.0f;
        } else {
            header.FirstDate = date;
        }

        if (!DataManagerFiles::FixBarPrices(previousClose, record))
            return LineResult::Next;

        if (m_settings.TradedOnly && record.Close == previousClose && record.Volume == 0 && record.High == record.Low) {
            m_observer.updating(label + " (Adding 0 Records)");
            return LineResult::Next;
        }
        const int weekday = DateFunctions::Weekday(date);
        if (weekday == 1 || weekday == 7)
            return LineResult::Next;

        if (date >= expected)
            return append(file, header, path, label, record, expected, previousClose);
        return overwrite(file, header, path, label, record, expected);
    }

    LineResult append(EodFile& file, EodHeader& header, const std::string& path, const std::string& label,
                      const EodRecord& record, int32_t expected, float previousClose)
    {
        const int32_t date = DataManagerInternal::wholeDay(record.Date);
        std::vector<EodRecord> records;
        while (expected < date && expected <= m_today) {
            records.push_back(EodRecord{3, static_cast<double>(expected), previousClose, previousClose, previousClose,
                                        previousClose, 0, 0});
            expected = INCDATE(expected);
        }
        records.push_back(record);

        const int64_t first = static_cast<int64_t>(header.RecordCount) + 1;
        header.RecordCount += static_cast<int32_t>(records.size());
        header.LastDate = record.Date;
        if (m_positions[CompanyName] != kNotMapped) {
            const std::string name = platform::text::trim(platform::text::fromCp1252(field(CompanyName)));
            if (!name.empty())
                tqmain::setFieldText(header.CompanyName, name);
        }
        // The records first, then the header that counts them, and no older
        // tail behind them.
        if (!file.writeRecords(first, records) || !file.writeHeader(header))
            return failRead(file, path);
        if (file.size() > tqmain::eodRecordPosition(header.RecordCount + 1) && !file.truncateAfter(header.RecordCount))
            return failRead(file, path);
        m_result.recordsWritten += static_cast<int64_t>(records.size());
        m_observer.updating(" " + label + " (" + std::to_string(header.RecordCount) + ")");
        return LineResult::Next;
    }

    LineResult overwrite(EodFile& file, const EodHeader& header, const std::string& path, const std::string& label,
                         const EodRecord& record, int32_t expected)
    {
        const int32_t date = DataManagerInternal::wholeDay(record.Date);
        if (m_prompting) {
            platform::Beep();
            const int answer = platform::MsgBox(
                "Data exists for " + CalendarFunctions::FormatDateWithPattern(date, "DD-MMM-YYYY") +
                    ". Do you wish to overwrite the existing data with this data?",
                platform::MB_YesNoCancel + platform::MB_Question, "Existing Data");
            if (answer == platform::IDCANCEL)
                return LineResult::EndRun;
            m_lastAnswer = answer;
            if (platform::MsgBox("Continue to prompt for overwrite?", platform::MB_YesNo + platform::MB_Question,
                                 "Overwrite Data") == platform::IDNO)
                m_prompting = false;
        }
        if (m_lastAnswer != platform::IDNO) {
            // One record a weekday: the day's record lies k - 1 records
            // before the expected one.
            const int64_t number = static_cast<int64_t>(header.RecordCount) + 2 - GetDaysBetween(date, expected);
            if (number >= 1) {
                if (!file.writeRecords(number, {&record, 1}))
                    return failRead(file, path);
                ++m_result.recordsWritten;
            }
            m_observer.updating("Overwriting data for " + label);
        }
        return LineResult::Next;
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
    int32_t m_today = 0;
    int32_t m_latestDate = 0;
    std::vector<std::string> m_fields;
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
    if (result.refusedLines == 0 && result.unfinishedFiles == 0)
        return " Update Completed";
    // A file refused whole before its lines were read (UTF-16) counts no line.
    std::string text = " Update Completed";
    if (result.refusedLines > 0)
        text += ", " + std::to_string(result.refusedLines) + (result.refusedLines == 1 ? " line" : " lines") +
            " not imported";
    if (result.unfinishedFiles > 0)
        text += ", " + std::to_string(result.unfinishedFiles) +
            (result.unfinishedFiles == 1 ? " file" : " files") + " left unfinished";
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
