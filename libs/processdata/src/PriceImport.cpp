#include "PriceImport.h"

#include "EodFiles.h"
#include "EodWriter.h"
#include "Helpers.h"
#include "LibraryState.h"

#include <tqdates/dates.h>
#include <tqmain/delivered.h>

#include <platform/files.h>
#include <platform/longop.h>
#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <initializer_list>
#include <optional>
#include <unordered_set>

namespace tqprocessdata::Internal {

namespace {

constexpr int64_t kShortestPriceFile = 24;
constexpr int kYesNoQuestion = platform::MB_YesNo + platform::MB_Question + platform::MB_DefaultButton2;
// Refused lines listed one by one in the closing message; the rest are
// counted.
constexpr std::size_t kListedRefusals = 20;
// Characters of an overlong line a refusal quotes.
constexpr std::size_t kQuotedStart = 80;

// The characters that end a run of a field's text, outside quotes and
// inside them.
constexpr std::array<bool, 256> runEnds(bool quoted)
{
    std::array<bool, 256> ends{};
    ends['\r'] = ends['\n'] = ends['"'] = true;
    ends[','] = !quoted;
    return ends;
}
constexpr auto kRunEnds = runEnds(false);
constexpr auto kQuotedRunEnds = runEnds(true);

constexpr std::array<const char*, kPriceFields> kFieldNames = {
    "data code", "code", "date", "open", "high", "low", "close", "volume", "open interest"};

// A number field read whole, as services and spreadsheets write numbers:
// grouped thousands ("1,374" saved back by a spreadsheet is 1374) and an
// exponent ("1.5E+3" is 1500) are read, an empty field is 0, and nothing
// comes of a field that is not wholly a number ("13,74", "1374x").
std::optional<double> fieldNumber(std::string_view field)
{
    if (platform::text::trimView(field).empty())
        return 0.0;
    return platform::text::wholeNumber(field);
}

// A line that holds nothing but blanks.
bool isEmptyLine(const CsvLine& line) { return line.count == 1 && platform::text::trimView(line.fields[0]).empty(); }

std::string quoted(std::string_view utf8) { return "\"" + std::string(utf8) + "\""; }
// A field as read from the file (Windows-1252), quoted for a message.
std::string quotedField(std::string_view field) { return quoted(platform::text::fromCp1252(field)); }

// Once a number field of a file shows a decimal comma ("12,34"), none of
// its commas can be read as grouping ("12,345" may be 12.345): where the
// text first shows one, "line 2, the close field "12,34"", or nothing. Only
// a quoted field holds a comma.
std::string decimalCommaIn(std::string_view text)
{
    if (text.find('"') == std::string_view::npos)
        return {};
    CsvLine line;
    int lineNumber = 0;
    for (std::size_t position = 0; position < text.size();) {
        ++lineNumber;
        position = ReadCsvLine(text, position, line);
        for (std::size_t i = 3; i < kPriceFields; ++i)
            if (platform::text::decimalComma(line.fields[i]))
                return "line " + std::to_string(lineNumber) + ", the " + kFieldNames[i] + " field " +
                    quotedField(line.fields[i]);
    }
    return {};
}

class ImportRun {
public:
    ImportRun(std::string fileName, int32_t today)
        : m_state(libraryState())
        , m_fileName(std::move(fileName))
        , m_today(today)
    {
    }

    int32_t run();
    void reportRefusedLines() const;

private:
    enum class LineResult { Next, Stop };

    LineResult importLine(const CsvLine& line);
    bool readNumbers(const CsvLine& line, std::initializer_list<std::size_t> fields,
                     std::array<double, kPriceFields>& values);
    void refuse(const std::string& reason);
    void notify(int32_t kind, int32_t error, const std::string& text) const;
    void askDelete(const std::string& question, const char* title);
    void reportProgress(std::size_t position);
    bool folderReady(const std::string& folder, int dataCode);
    void generalError(const std::string& description);

    // What a line takes from its data code's row, worked out once a run.
    struct DataCodeTexts {
        bool ready = false;
        std::string suffix;       // "!" and the market, upper case
        std::string folderSymbol; // trimmed
        std::string folder;       // trimmed, without NUL characters
    };
    const DataCodeTexts& textsOf(int dataCode, const DataCodeEntry& row);

    LibraryState& m_state;
    std::string m_fileName;
    int32_t m_today;
    std::array<DataCodeTexts, kDataCodeCount> m_dataCodes;
    std::size_t m_length = 0;
    int32_t m_lineNumber = 0;
    int32_t m_written = 0;
    int m_lastProgress = -1;
    std::string m_code; // of the current line as the file holds it, for the general message
    std::string_view m_line; // the current line as the file holds it
    std::vector<std::string> m_refusals;
    std::size_t m_refusedCount = 0;
    std::unordered_set<std::string> m_readyFolders;
    FileNameIndex m_files;
};

void ImportRun::askDelete(const std::string& question, const char* title)
{
    if (platform::MsgBox(question, kYesNoQuestion, title) == platform::IDYES)
        platform::removeFile(platform::paths::resolve(m_fileName));
}

void ImportRun::generalError(const std::string& description)
{
    platform::MsgBox("Error " + description + " with file " + m_fileName + " on line " + std::to_string(m_lineNumber)
                         + " for Symbol " + platform::text::trim(platform::text::fromCp1252(m_code)),
                     platform::MB_Critical, "File Error");
}

void ImportRun::refuse(const std::string& reason)
{
    if (m_refusals.size() < kListedRefusals)
        m_refusals.push_back("Line " + std::to_string(m_lineNumber) + ": " + reason);
    ++m_refusedCount;
    notify(1, 0, reason);
}

void ImportRun::notify(int32_t kind, int32_t error, const std::string& text) const
{
    if (!m_state.Notices)
        return;
    const std::string line(m_line.substr(0, m_line.find_first_of("\r\n")));
    const TQImportNotice notice{kind, m_lineNumber, error, text.c_str(), line.c_str()};
    m_state.Notices(&notice, m_state.NoticesContext);
}

void ImportRun::reportRefusedLines() const
{
    if (m_refusedCount == 0)
        return;
    std::string text = "These lines of file " + m_fileName + " were not imported:";
    for (const auto& refusal : m_refusals)
        text += "\n" + refusal;
    if (m_refusedCount > m_refusals.size())
        text += "\nand " + std::to_string(m_refusedCount - m_refusals.size()) + " more.";
    platform::MsgBox(text, platform::MB_Exclamation, "Import File Error");
}

// Reads the fields the format requires as numbers into values, each once;
// false, after refusing the line, at the first that is not wholly one.
bool ImportRun::readNumbers(const CsvLine& line, std::initializer_list<std::size_t> fields,
                            std::array<double, kPriceFields>& values)
{
    for (std::size_t i : fields) {
        const auto value = fieldNumber(line.fields[i]);
        if (!value) {
            refuse(std::string("the ") + kFieldNames[i] + " field " + quotedField(line.fields[i]) + " is not a number.");
            return false;
        }
        values[i] = *value;
    }
    return true;
}

void ImportRun::reportProgress(std::size_t position)
{
    if (!m_state.Progress || m_length == 0)
        return;
    int percent = static_cast<int>(100 * static_cast<double>(position) / static_cast<double>(m_length));
    if (percent % 5 != 0 || percent == m_lastProgress)
        return;
    m_lastProgress = percent;
    m_state.Progress(std::to_string(percent).c_str(), m_state.ProgressContext);
    platform::processEventsAndCheck(nullptr);
}

bool ImportRun::folderReady(const std::string& folder, int dataCode)
{
    if (m_readyFolders.contains(folder))
        return true;
    if (folder.empty()) {
        platform::MsgBox("Error - No path has been specified for data type " + std::to_string(dataCode) + " in file "
                             + m_fileName + ".",
                         platform::MB_Critical, "Data Path Error");
        return false;
    }
    if (!platform::paths::isFolder(folder) && !MakeFolderPath(folder))
        return false;
    m_readyFolders.insert(folder);
    return true;
}

const ImportRun::DataCodeTexts& ImportRun::textsOf(int dataCode, const DataCodeEntry& row)
{
    auto& texts = m_dataCodes[static_cast<std::size_t>(dataCode - 1)];
    if (!texts.ready) {
        texts.suffix = "!" + platform::text::upper(platform::text::trim(platform::text::leftChars(row.FolderSymbol, 9)));
        texts.folderSymbol = platform::text::trim(row.FolderSymbol);
        texts.folder = platform::text::trim(row.FolderPath);
        std::erase(texts.folder, '\0');
        texts.ready = true;
    }
    return texts;
}

ImportRun::LineResult ImportRun::importLine(const CsvLine& line)
{
    const auto& f = line.fields;
    m_code.assign(f[1]);
    if (isEmptyLine(line))
        return LineResult::Next;
    if (line.count != kPriceFields) {
        refuse(std::to_string(line.count) + " fields instead of 9.");
        return LineResult::Next;
    }
    std::array<double, kPriceFields> values{};
    if (!readNumbers(line, {0}, values))
        return LineResult::Next;

    const double codeValue = values[0];
    if (!(codeValue > 0 && codeValue <= kDataCodeCount))
        return LineResult::Next;
    int dataCode = platform::toInt32(codeValue);
    auto* row = dataCodeEntry(dataCode);
    // Blanks are the same bytes in the file's code page and in UTF-8.
    const std::string_view codeField = platform::text::trimView(f[1]);
    if (!row || codeField.empty())
        return LineResult::Next;
    if (row->SkipFlag != 0)
        return LineResult::Next;
    const auto& texts = textsOf(dataCode, *row);
    const std::string& suffix = texts.suffix;

    auto code = platform::text::upper(platform::text::fromCp1252(codeField));
    if (!m_state.AlwaysProcessCodes.empty() && suffix == "!ASX" && platform::text::charCount(code) > 3
        && !IsAlwaysProcessed(code, m_state.AlwaysProcessCodes))
        return LineResult::Next;

    if (!readNumbers(line, {3, 4, 5, 6, 7, 8}, values))
        return LineResult::Next;
    const std::string fileName = tqmain::deliveredFileName(code);
    if (fileName.empty()) {
        refuse("the code " + quoted(code) + " holds path characters.");
        return LineResult::Next;
    }
    code = tqmain::deliveredCode(code);
    const auto readDate = PatternDate(f[2], "YYYYMMDD");
    if (!readDate) {
        refuse(quotedField(f[2]) + " is not a date.");
        return LineResult::Next;
    }
    const int32_t date = *readDate;
    if (isWeekend(date)) {
        refuse("the date " + quotedField(f[2]) + " is a " + tqdates::GetDayName(tqdates::WeekDay(date)) + ".");
        return LineResult::Next;
    }
    // A day that has not come yet would pad the file with filler days up to
    // it and leave a last date every real day after it falls before. The
    // exchange's today may be a day ahead of the machine's.
    if (date > tqmain::latestDeliveredDate(m_today)) {
        refuse("the date " + quotedField(f[2]) + " is after today.");
        return LineResult::Next;
    }
    // Numbers the files cannot hold are refused before anything takes them,
    // never stored as another number.
    const double divisor = std::max<double>(1, static_cast<double>(platform::roundHalfEven(row->PriceMulti)));
    std::array<double, 4> prices{};
    for (std::size_t i = 0; i < prices.size(); ++i) {
        prices[i] = values[3 + i] / divisor;
        if (!(std::fabs(prices[i]) <= std::numeric_limits<float>::max())) {
            refuse(std::string("the ") + kFieldNames[3 + i] + " field " + quotedField(f[3 + i]) + " is too large for a price.");
            return LineResult::Next;
        }
        if (prices[i] < 0) {
            refuse(std::string("the ") + kFieldNames[3 + i] + " field " + quotedField(f[3 + i]) + " is a negative price.");
            return LineResult::Next;
        }
    }
    // Volume and open interest are counts: below zero they are faults of
    // the line, not figures the charts could show.
    const double volume = values[7];
    const double openInterest = values[8];
    for (std::size_t i : {std::size_t{7}, std::size_t{8}}) {
        const double value = i == 7 ? volume : openInterest;
        if (value < 0) {
            refuse(std::string("the ") + kFieldNames[i] + " field " + quotedField(f[i]) + " is negative.");
            return LineResult::Next;
        }
        if (platform::roundHalfEven(value) > std::numeric_limits<int32_t>::max()) {
            refuse(std::string("the ") + kFieldNames[i] + " field " + quotedField(f[i]) + " does not fit in 32 bits.");
            return LineResult::Next;
        }
    }

    auto& table = m_state.LastPrices;
    auto key = makeLastPriceKey(code + suffix);
    int32_t recordNumber = table.find(key);
    double previousClose = 0;
    int32_t latestDay = 0;
    if (recordNumber > 0) {
        const auto& stored = table.at(recordNumber);
        latestDay = wholeDay(stored.Date);
        // A second import of the same day (a correction) measures the change
        // from the day before, not from the day itself.
        previousClose = latestDay == date ? stored.Close - stored.Change : stored.Close;
    } else {
        LastPriceRecord fresh;
        fresh.Key = key;
        recordNumber = table.append(fresh);
    }
    auto& record = table.at(recordNumber);
    if (latestDay > date) {
        // An older day (a late correction) never takes the latest day's
        // place; the latest day's change is measured from it when it is the
        // trading day before.
        if (tqdates::INCDATE(date) == latestDay)
            setChangeFigures(record, prices[3]);
    } else {
        record.Market = static_cast<int16_t>(dataCode);
        record.Date = date;
        record.Open = prices[0];
        record.High = prices[1];
        record.Low = prices[2];
        record.Close = prices[3];
        record.Volume = volume;
        record.OpenInterest = openInterest;
        setChangeFigures(record, previousClose);
    }

    EodRecord eod{1,
                  static_cast<double>(date),
                  static_cast<float>(prices[0]),
                  static_cast<float>(prices[1]),
                  static_cast<float>(prices[2]),
                  static_cast<float>(prices[3]),
                  platform::toInt32(volume),
                  platform::toInt32(openInterest)};
    if (!CheckRecordPrices(eod))
        return LineResult::Next;

    if (!folderReady(texts.folder, dataCode))
        return LineResult::Stop;
    auto file = platform::paths::join(texts.folder, fileName);
    int error = 0;
    if (WriteImportedRecord(file, code, texts.folderSymbol, eod, &m_files, &error))
        ++m_written;
    else
        notify(2, error, m_files.existing(file));
    return LineResult::Next;
}

int32_t ImportRun::run()
{
    auto path = platform::paths::resolve(m_fileName);
    OpenFile handle(path, O_RDONLY);
    int64_t size = handle.ok() ? handle.size() : -1;
    if (size < 0) {
        generalError(std::strerror(handle.error()));
        return -1;
    }
    if (size < kShortestPriceFile) {
        handle.close();
        askDelete("File " + m_fileName
                      + " does not contain valid data. You must fix or delete this file before proceeding. Do you "
                        "wish to DELETE this file now?",
                  "File Error");
        return -1;
    }
    std::string text(static_cast<std::size_t>(size), '\0');
    if (!handle.readAt(0, std::span<uint8_t>(reinterpret_cast<uint8_t*>(text.data()), text.size()))) {
        generalError(std::strerror(handle.error()));
        return -1;
    }
    handle.close();
    const platform::text::Encoding encoding = platform::text::textEncoding(text);
    if (encoding == platform::text::Encoding::Utf16) {
        platform::MsgBox("File " + m_fileName + " is not imported: " + platform::text::kUtf16Refusal + ".",
                         platform::MB_Exclamation, "Import File Error");
        return -1;
    }
    // A mark an editor puts at the start of a text is no part of its first
    // line's data code.
    text.erase(0, text.size() - platform::text::skipByteOrderMark(text).size());
    m_length = text.size();
    if (const std::string where = decimalCommaIn(text); !where.empty()) {
        platform::MsgBox("File " + m_fileName + " is not imported: it holds decimal commas (" + where +
                             "), and a number such as \"1,234\" in it could be 1.234 or 1234. Save it with \".\" as "
                             "the decimal point and import it again.",
                         platform::MB_Exclamation, "Import File Error");
        return -1;
    }

    if (FirstLineFieldCount(text) != kPriceFields) {
        askDelete("Error in data field count. Yu will need to fix or delete this file before proceeding. Do you wish "
                  "to DELETE this file now?",
                  "Import File Error");
        return -1;
    }

    CsvLine line;
    std::string converted; // a line of a UTF-8 file in Windows-1252
    std::string lacking;
    for (std::size_t position = 0; position < text.size();) {
        ++m_lineNumber;
        const std::size_t start = position;
        position = ReadCsvLine(text, position, line);
        m_line = std::string_view(text).substr(start, position - start);
        reportProgress(position);
        if (encoding == platform::text::Encoding::Utf8 && !line.tooLong) {
            // The codes name files and are stored in Windows-1252, as those
            // of any other file.
            converted = platform::text::toCp1252(m_line, lacking);
            ReadCsvLine(converted, 0, line);
            m_line = converted;
        }
        if (line.tooLong)
            refuse("it is longer than 64 KB: " + quotedField(text.substr(start, kQuotedStart)) + "...");
        else if (!line.ended && !isEmptyLine(line))
            // The file stops inside its last line, as an interrupted
            // download leaves it: its last number may be cut ("399470" as
            // "39"), and a day once stored is not taken again from the
            // whole file sent later.
            refuse("it is cut off (the file ends before its line end).");
        else if (encoding == platform::text::Encoding::Utf8 && !lacking.empty())
            refuse("it holds " + platform::text::lackingCharacterText(lacking) + ".");
        else if (importLine(line) == LineResult::Stop)
            return -1;
        if (m_state.HaltRequested != 1)
            continue;
        if (platform::MsgBox("Are you sure you wish to stop this operation?", kYesNoQuestion, "Halt Warning")
            == platform::IDYES) {
            m_state.HaltRequested = 0;
            if (m_state.Progress) {
                m_state.Progress("0", m_state.ProgressContext);
                platform::processEventsAndCheck(nullptr);
            }
            return -m_written;
        }
        m_state.HaltRequested = 0;
    }
    return m_written;
}

} // namespace

std::size_t ReadCsvLine(std::string_view text, std::size_t position, CsvLine& line)
{
    for (auto& field : line.fields)
        field.clear();
    line.count = 0;
    line.tooLong = false;
    line.ended = false;
    // Characters go straight into the field they belong to; those of fields
    // beyond the nine kept are passed over.
    std::string* field = &line.fields[0];
    bool inQuotes = false;
    auto store = [&] {
        ++line.count;
        field = line.count < kPriceFields ? &line.fields[static_cast<std::size_t>(line.count)] : nullptr;
    };
    auto add = [&](std::string_view characters) {
        if (field && field->size() < kMaxFieldLength)
            field->append(characters.data(), std::min(characters.size(), kMaxFieldLength - field->size()));
    };
    // Reading stops at the longest line: what lies beyond is passed over.
    const std::size_t limit = std::min(text.size(), position + kLongestLine);
    std::size_t at = position;
    for (; at < text.size(); ++at) {
        char c = text[at];
        if (at >= limit && (inQuotes || (c != '\r' && c != '\n'))) {
            // Passed over to its end without being read: no price file
            // holds such a line, and its fields would only be cut.
            line.tooLong = true;
            const std::size_t end = text.find_first_of("\r\n", at);
            if (end == std::string_view::npos)
                return text.size();
            line.ended = true;
            return end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
        }
        if (c == '\r' || c == '\n') {
            bool crlf = c == '\r' && at + 1 < text.size() && text[at + 1] == '\n';
            if (!inQuotes) {
                store();
                line.ended = true;
                return at + (crlf ? 2 : 1);
            }
            add("\r\n");
            if (crlf)
                ++at;
        } else if (c == '"') {
            if (inQuotes && at + 1 < text.size() && text[at + 1] == '"') {
                add("\"");
                ++at;
            } else {
                inQuotes = !inQuotes;
            }
        } else if (c == ',' && !inQuotes) {
            store();
        } else {
            // The run of characters up to the next that means something.
            const auto& ends = inQuotes ? kQuotedRunEnds : kRunEnds;
            std::size_t next = at + 1;
            while (next < limit && !ends[static_cast<unsigned char>(text[next])])
                ++next;
            add(text.substr(at, next - at));
            at = next - 1;
        }
    }
    store();
    return at;
}
int FirstLineFieldCount(std::string_view text)
{
    auto firstLine = text.substr(0, text.find_first_of("\r\n"));
    return static_cast<int>(std::count(firstLine.begin(), firstLine.end(), ',')) + 1;
}

bool IsAlwaysProcessed(std::string_view code, const std::vector<std::string>& patterns)
{
    auto midEquals = [&code](std::size_t from, std::string_view part) {
        return from <= code.size() && code.substr(from, part.size()) == part;
    };
    for (const auto& pattern : patterns) {
        auto star = pattern.find('*');
        std::size_t a = star == std::string::npos ? 0 : star + 1; // 1-based, 0 for none
        auto q = static_cast<std::size_t>(std::count(pattern.begin(), pattern.end(), '?'));
        std::string part = pattern.substr(0, star);
        std::erase(part, '?');
        bool match = false;
        if (a == 0 && q == 0)
            match = code == pattern;
        else if (a > 1 && q == 0)
            match = code.find(part) != std::string_view::npos;
        else if (a > 0 && q > 0)
            match = midEquals(q, part);
        else if (a == 0 && q > 0)
            match = q + part.size() == code.size() && midEquals(q, part);
        if (match)
            return true;
    }
    return false;
}

int32_t LocalToday()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return tqdates::DateSerial(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

int32_t ImportPriceFile(const std::string& fileName, int32_t today)
{
    ImportRun run(fileName, today);
    int32_t result = run.run();
    run.reportRefusedLines();
    return result;
}

} // namespace tqprocessdata::Internal

int32_t TQProcessDataFile(const char* fileName)
{
    using namespace tqprocessdata::Internal;
    return ImportPriceFile(trimmedText(fileName), LocalToday());
}
