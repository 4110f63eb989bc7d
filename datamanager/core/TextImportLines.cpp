#include "TextImportLines.h"

#include "TextLineReader.h"

#include <common/CalendarFunctions.h>
#include <common/DataFiles.h>
#include <common/DateFunctions.h>

#include <tqmain/delivered.h>

#include <platform/numeric.h>
#include <platform/text.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <limits>
#include <optional>

namespace TextImport::Internal {

namespace {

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

constexpr std::array<int, 6> kNumberTypes = {OpenPrice, HighPrice, LowPrice, ClosePrice, Volume, OpenInterest};

} // namespace

std::string codeOnDay(const std::string& code, int32_t date)
{
    return code + " on " + CalendarFunctions::FormatDateWithPattern(date, "DD-MMM-YYYY");
}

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

// A field in double quotes loses them and may hold commas ("" stands for
// one quote), and what follows its closing quote stays in it. A comma at
// the very end adds an empty field: a spreadsheet's blank last column is a
// field.
FieldShape splitLine(std::string_view line, int maxFields, std::vector<std::string>& fields)
{
    fields.assign(static_cast<std::size_t>(std::max(maxFields, 0)), std::string());
    FieldShape shape;
    std::string beyond; // a field after the first maxFields, read only to tell whether it is blank
    std::size_t at = 0;
    while (true) {
        std::string& field = shape.fields < maxFields ? fields[static_cast<std::size_t>(shape.fields)] : beyond;
        field.clear();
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
        ++shape.fields;
        if (!platform::text::trimView(field).empty())
            shape.filled = shape.fields;
        if (comma == std::string_view::npos)
            break;
        at = comma + 1;
        if (at == line.size()) {
            ++shape.fields; // the empty field after a final comma
            break;
        }
    }
    return shape;
}

void FieldTally::add(FieldShape shape)
{
    ++m_lines[{shape.fields, shape.filled}];
}

FieldShape FieldTally::usual() const
{
    std::map<int, int64_t> fields;
    std::map<int, int64_t> filled;
    for (const auto& [shape, lines] : m_lines) {
        fields[shape.first] += lines;
        filled[shape.second] += lines;
    }
    // The maps go up by count: a later count as common is not taken.
    const auto mostCommon = [](const std::map<int, int64_t>& counts) {
        std::pair<int, int64_t> best{0, 0};
        for (const auto& [count, lines] : counts)
            if (lines > best.second)
                best = {count, lines};
        return best.first;
    };
    return FieldShape{mostCommon(fields), mostCommon(filled)};
}

bool FieldTally::strays(int fieldCount) const
{
    const FieldShape common = usual();
    return std::any_of(m_lines.begin(), m_lines.end(), [&](const auto& entry) {
        return FieldShape{entry.first.first, entry.first.second}.strayFrom(common, fieldCount);
    });
}

void LinesFingerprint::add(const std::string& line, const DataManagerInternal::TextLineReader& reader)
{
    uint64_t h = std::hash<std::string_view>{}(line);
    if (reader.cut())
        h = ~h;
    if (!reader.lacking().empty())
        h ^= std::hash<std::string_view>{}(reader.lacking()) * 3;
    // splitmix64's mixing of the fingerprint so far and the line's hash:
    // lines changed, moved, added or left out all give another value.
    uint64_t z = m_value + 0x9E3779B97F4A7C15ull + h;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    m_value = z ^ (z >> 31);
}

LineChecker::LineChecker(const ImportSettings& settings, int32_t today)
    : m_settings(settings), m_positions(mapFields(settings.FieldTypes)),
      m_extension(platform::text::trim(settings.Extension)), m_numberTypes(kNumberTypes),
      m_latestDate(tqmain::latestDeliveredDate(today))
{
    // The number fields in the line's order, so that the first fault of a
    // line is the one named.
    std::stable_sort(m_numberTypes.begin(), m_numberTypes.end(), [this](int a, int b) {
        return m_positions[static_cast<std::size_t>(a)] < m_positions[static_cast<std::size_t>(b)];
    });
}

Verdict LineChecker::check(const std::string& line, const DataManagerInternal::TextLineReader& reader,
                           CheckedLine& checked)
{
    m_fields.clear();
    checked.decimalComma.clear();
    checked.shape = {};
    if (reader.cut()) {
        checked.why = "it is longer than 64 KB";
        return Verdict::Refuse;
    }
    if (platform::text::trimView(line).size() < 10)
        return Verdict::PassOver;
    checked.shape = splitLine(line, m_settings.FieldCount, m_fields);
    checked.decimalComma = decimalCommaField();
    return verdict(line, reader, checked.shape, checked);
}

Verdict LineChecker::verdict(const std::string& line, const DataManagerInternal::TextLineReader& reader,
                             FieldShape shape, CheckedLine& checked)
{
    std::string& why = checked.why;
    // A character the data files cannot hold would be stored as "?".
    if (!reader.lacking().empty()) {
        why = "it holds " + platform::text::lackingCharacterText(reader.lacking());
        return Verdict::Refuse;
    }
    if (shape.fields < m_settings.FieldCount) {
        why = "incorrect number of fields, " + std::to_string(shape.fields) + " instead of " +
            std::to_string(m_settings.FieldCount) + ": \"" + DataManagerInternal::QuotedLineStart(line) + "\"";
        return Verdict::Refuse;
    }
    // Stray fields leave none of the line's fields where the layout says.
    if (m_usual && shape.strayFrom(*m_usual, m_settings.FieldCount)) {
        why = "more fields than the file's other lines, " + std::to_string(shape.fields) + " instead of " +
            std::to_string(m_usual->fields) + ": \"" + DataManagerInternal::QuotedLineStart(line) + "\"";
        return Verdict::Refuse;
    }

    const CodeName& name = codeName();
    if (!name.usable) {
        why = "the code \"" + name.code + "\" cannot name a file";
        return Verdict::Refuse;
    }

    // Every date is read by itself and whole: a separator in one date says
    // nothing about the next, and a day the calendar lacks (30 February) or
    // a year read short ("2/1/1985" taken by position) is a fault of the
    // line, never another day.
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
    // A day that has not come yet would pad the file up to today and leave
    // a last date that every later day falls before.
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
    if (!readRecord(date, checked.record, why) || !takesFile(name, date, why))
        return Verdict::Refuse;
    checked.code = name.code;
    checked.stem = name.stem;
    checked.fileName = name.fileName;
    checked.companyName.clear();
    if (m_positions[CompanyName] != kNotMapped)
        checked.companyName = platform::text::trim(platform::text::fromCp1252(field(CompanyName)));
    return Verdict::Import;
}

// The record of the line's numbers: trading flag 1, or 3 without volume.
// Volume and open interest are whole units, rounded as the system rounds
// (halves to even); a line whose volume rounds to 0 still traded. False,
// with why, for a number the line cannot give: not a number, too large for
// the file, or below zero.
bool LineChecker::readRecord(int32_t date, EodRecord& record, std::string& why) const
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
            if (*value < 0) {
                why = fieldName(type) + " " + quotedField(type) + " is negative";
                return false;
            }
            (type == Volume ? record.Volume : record.OpenInterest) = static_cast<int32_t>(whole);
            if (type == Volume && *value == 0)
                record.TradingFlag = 3;
        }
    }
    if (m_positions[Volume] == kNotMapped)
        record.TradingFlag = 3;
    return true;
}

const std::string& LineChecker::field(int type) const
{
    // A field mapped beyond the line's number of fields is empty.
    static const std::string none;
    const int at = m_positions[static_cast<std::size_t>(type)];
    return at == kNotMapped || static_cast<std::size_t>(at) >= m_fields.size() ? none
                                                                              : m_fields[static_cast<std::size_t>(at)];
}

// "the Close Price (field 6)", as a refusal names a field.
std::string LineChecker::fieldName(int type) const
{
    return std::string("the ") + FieldTypeNames()[static_cast<std::size_t>(type)] + " (field " +
        std::to_string(m_positions[static_cast<std::size_t>(type)] + 1) + ")";
}

// A field as a refusal quotes it.
std::string LineChecker::quotedField(int type) const
{
    return "\"" + platform::text::trim(platform::text::fromCp1252(field(type))) + "\"";
}

// Once a number field of a file shows a decimal comma, none of its commas
// can be read as grouping ("12,345" may be 12.345).
std::string LineChecker::decimalCommaField() const
{
    for (int type : kNumberTypes) {
        if (platform::text::decimalComma(field(type)))
            return fieldName(type) + " " + quotedField(type);
    }
    return {};
}

std::string LineChecker::code() const
{
    if (m_positions[FullCode] != kNotMapped)
        return platform::text::trim(platform::text::fromCp1252(field(FullCode)));
    return platform::text::trim(platform::text::fromCp1252(field(ParentCode))) +
        platform::text::trim(platform::text::fromCp1252(field(DerivativeCode)));
}

// The file the line's code names, worked out once for each code text of the
// run (a market's history repeats a few hundred codes).
const LineChecker::CodeName& LineChecker::codeName()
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
    name.code = code();
    name.stem = name.code;
    std::string extension = m_extension;
    name.fileName = DataFileRoutines::MakeDataFileName(name.stem, extension);
    name.usable = isUsableCode(name.stem) && !name.fileName.empty();
    name.codeKey = platform::text::upper(name.code);
    name.fileKey = platform::text::upper(name.fileName);
    return m_codeNames.emplace(m_codeKey, std::move(name)).first->second;
}

// Whether the line's code may go into the file it names: the first code of
// the run that goes there takes it. A code in other capitals is the same
// code, as names in other capitals are the same file.
bool LineChecker::takesFile(const CodeName& name, int32_t date, std::string& why)
{
    const auto at = m_fileCodes.find(name.fileKey);
    if (at == m_fileCodes.end()) {
        m_fileCodes.emplace(name.fileKey, FileCode{name.codeKey, name.code});
        m_filesOfThisFile.push_back(name.fileKey);
        return true;
    }
    if (at->second.codeKey == name.codeKey)
        return true;
    why = codeOnDay(name.code, date) + " would go into " + name.fileName + ", the file of " + at->second.code +
        " in this run";
    return false;
}

void LineChecker::fileDone(bool imported)
{
    m_usual.reset();
    if (!imported)
        for (const auto& file : m_filesOfThisFile)
            m_fileCodes.erase(file);
    m_filesOfThisFile.clear();
}

} // namespace TextImport::Internal
