// The fundamental history window's imports and text expansions.
#include <fundamentals/HistoryMaintenance.h>

#include <fundamentals/FundamentalImports.h>

#include <common/CsvText.h>
#include <common/DataFileRoutines.h>
#include <common/MainIni.h>
#include <common/ProgramState.h>

#include <platform/numeric.h>
#include <platform/files.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <array>
#include <sstream>

namespace HistoryMaintenance {

using platform::db::Database;
using platform::db::Params;
using platform::db::Status;
using platform::db::Transaction;
using platform::db::Value;

namespace {

// On failure this returns an empty optional and leaves the reason in refusal.
std::optional<std::vector<std::string>> readLines(const std::string& path, std::string* refusal)
{
    return FundamentalImports::OutsideTextFileLines(path, refusal);
}

// The fields of a line cut at commas, at most maxFields, from index 0, and
// the index of the last.
std::vector<std::string> cut(const std::string& text, int16_t maxFields, int& last)
{
    // The split leaves its fields in the shared programState().TextFields. The copy takes the
    // first last + 1 of them, limited to the stored size, so a last of -1 gives no fields.
    last = DataFileRoutines::SplitTextToFields(text, maxFields, ",");
    const auto& stored = programState().TextFields;
    std::vector<std::string> fields(stored.begin(),
                                    stored.begin() + std::min<std::ptrdiff_t>(last + 1, static_cast<std::ptrdiff_t>(stored.size())));
    return fields;
}

// Each line is converted to CP1252 and ends with CRLF, including the last line.
std::string joinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += platform::text::toCp1252(line) + "\r\n";
    return text;
}

// The whole file is rewritten with the line added. A file that is missing or can't be read is
// treated as empty.
bool appendLine(const std::string& path, const std::string& line)
{
    auto existing = platform::readTextFile(path);
    return platform::writeFileAtomic(path, (existing ? *existing : std::string()) + platform::text::toCp1252(line) + "\r\n");
}

// A null reads as 0, so the "== 0" tests below treat an empty column the same as a stored zero.
float single(const Value& value)
{
    return value.isNull() ? 0.0f : static_cast<float>(value.toDouble());
}

} // namespace

std::string FundamentalDataFolder()
{
    const std::string stored = MainIni::ReadINI("Fundamental Data Folder", "%\\FundamentalData\\");
    return platform::paths::fromStored(stored, programState().ProgramFolder);
}

// Drops every double quote, and drops commas only while inside quotes: ABC,"1,234",x becomes
// ABC,1234,x, so a quoted number is no longer split.
std::string StripComas(const std::string& line)
{
    std::string text;
    bool quoted = false;
    for (char c : line) {
        if (c == '"')
            quoted = !quoted;
        else if (!(quoted && c == ','))
            text += c;
    }
    return text;
}

// Each line holds a symbol followed by label/value pairs. The quarterly values only fill an
// existing tblHistoryNew row for that symbol and year; lines without such a row change nothing.
// All writes share one transaction that is committed after the last line, and any database error
// returns before the commit.
QuarterlyResult ImportQuarterly(Database& fundamentals, const std::string& path, const std::string& logPath,
                                const std::function<void(const std::string&)>& badLine)
{
    QuarterlyResult result;
    std::string refusal;
    const auto lines = readLines(path, &refusal);
    if (!lines) {
        result.Error = FundamentalImports::UnreadFileText("The file '" + path + "' could not be read", refusal);
        return result;
    }
    // The position of each key is the slot index used below: 0 is the period ending, 1 book value,
    // 2 and 3 current assets and liabilities, 4 EBIT, 5 EPS, 6 net profit, 7 NTA, 8 SOI, 9 and 10
    // the totals.
    static const char* const keys[11] = {"PERIOD ENDING", "BOOK VALUE", "CURRENT ASSETS", "CURRENT LIABILITIES",
                                         "EBIT",          "EPS",        "NET PROFIT",     "NTA",
                                         "SOI",           "TOTAL ASSETS", "TOTAL LIABILITIES"};
    Transaction transaction(fundamentals);
    for (const std::string& line : *lines) {
        const std::string working = StripComas(line);
        int last = 0;
        const auto fields = cut(working, 30, last);
        // Only lines that split into exactly 23 fields are used; any other count is tallied as
        // unusable and handed to badLine when one is given.
        if (last + 1 != 23 || fields.size() != 23) {
            ++result.Unusable;
            if (badLine)
                badLine(working);
            continue;
        }
        const std::string& code = fields[0];
        std::array<std::string, 11> slotTexts{};
        for (int i = 1; i <= 22; ++i) {
            const std::string key = platform::text::upper(fields[static_cast<std::size_t>(i)]);
            // Keys are matched as substrings of the upper-cased label, and the first key in array
            // order wins. A later label that matches the same key overwrites the slot.
            for (int k = 0; k < 11; ++k) {
                if (key.find(keys[k]) == std::string::npos)
                    continue;
                // The value is the field after the label; a label in the last field (i == 22) gets
                // an empty value.
                const std::string value = i + 1 <= 22 ? fields[static_cast<std::size_t>(i + 1)] : std::string();
                // Only the last four characters of the period ending are kept, so "30/06/2009"
                // becomes "2009".
                slotTexts[static_cast<std::size_t>(k)] = k == 0 && value.size() > 4 ? value.substr(value.size() - 4) : value;
                break;
            }
        }
        auto any = fundamentals.openRecordset("Select ID from tblHistoryNew Where Symbol = ? LIMIT 1", {code});
        if (!any) {
            result.Error = any.error();
            return result;
        }
        // A symbol with no history rows at all is appended to the log as the code followed by its
        // 11 slot texts. The lookup below then finds no row, and the line is skipped.
        if (any->eof()) {
            std::string logged = code;
            for (const std::string& slot : slotTexts)
                logged += "," + slot;
            appendLine(logPath, logged);
        }
        const auto year = static_cast<int32_t>(platform::wholePart(platform::text::leadingNumber(slotTexts[0]), INT32_MIN, INT32_MAX));
        auto rows = fundamentals.openRecordset("Select * From tblHistoryNew Where Symbol = ? and Year = ? ORDER BY ID LIMIT 1",
                                               {code, year});
        if (!rows) {
            result.Error = rows.error();
            return result;
        }
        // A symbol with history but no row for this year is skipped without being counted.
        if (rows->eof())
            continue;
        ++result.Updated;
        // Holds the year of the last updated line in file order, not necessarily the largest year.
        result.LatestYear = static_cast<int16_t>(rows->field("Year").toInt());
        auto n = [&slotTexts](int slot) { return static_cast<float>(platform::text::leadingNumber(slotTexts[static_cast<std::size_t>(slot)])); };
        auto s = [&rows](const char* name) { return single(rows->field(name)); };
        std::string sets;
        Params values;
        // Builds the SET clause and its parameters in matching order; the row ID is pushed last
        // for the WHERE placeholder.
        auto set = [&sets, &values](const char* name, Value value) {
            sets += (sets.empty() ? "" : ", ") + std::string(name) + " = ?";
            values.push_back(std::move(value));
        };
        bool roundingToMillions = false;
        std::optional<double> eps;
        if (s("BookValue") == 0 && n(1) != 0)
            set("BookValue", n(1));
        // The file value is divided by 100, so 25.3 is stored as 0.253, and the same figure is
        // copied to tblFundamental below.
        if (s("EPS") == 0 && n(5) != 0) {
            eps = static_cast<double>(n(5)) / 100;
            set("EPS", *eps);
        }
        const std::pair<const char*, int> totals[] = {{"CurAsset", 2}, {"CurLiab", 3}, {"Assets", 9}, {"Liab", 10}};
        for (const auto& [name, slot] : totals) {
            // Unlike the other columns, these totals overwrite any stored value that isn't
            // negative whenever the file value is above 1. They are stored divided by 1000 (2500
            // becomes 2.5), and the row's Rounding is then set to 1000000.
            if (s(name) >= 0 && n(slot) > 1) {
                set(name, n(slot) / 1000);
                roundingToMillions = true;
            }
        }
        if (s("AfterTaxProfit") == 0 && n(6) != 0) {
            set("AfterTaxProfit", n(6));
            roundingToMillions = true;
        }
        if (s("NTAPerS") == 0 && n(7) != 0)
            set("NTAPerS", n(7));
        if (s("NumShare") == 0 && n(8) != 0)
            set("NumShare", static_cast<double>(n(8)) * 1000000.0);
        if (s("EBIT") == 0 && n(4) != 0)
            set("EBIT", n(4));
        if (roundingToMillions)
            set("Rounding", 1000000);
        if (!sets.empty()) {
            values.push_back(rows->field("ID"));
            auto written = fundamentals.execute("UPDATE tblHistoryNew SET " + sets + " WHERE ID = ?", values);
            if (!written) {
                result.Error = written.error();
                return result;
            }
        }
        // Only the lowest-ID tblFundamental row for the symbol is changed, and only when EPS was
        // taken from the file.
        if (eps)
            fundamentals.execute(
                "UPDATE tblFundamental SET EPS = ? WHERE ID = (SELECT ID FROM tblFundamental WHERE Symbol = ? ORDER BY "
                "ID LIMIT 1)",
                {*eps, code});
    }
    // Ok is set only after a successful commit.
    if (Status committed = transaction.commit(); !committed) {
        result.Error = committed.error();
        return result;
    }
    result.Ok = true;
    return result;
}

// The input consists of blocks: a header "XYZ:label,label,…" followed by dataLines data lines. The
// data lines are always consumed, even when the block is dropped, so the next header stays
// aligned. Each kept block writes a "code Year,2005,…,2010" line plus one line per data line
// holding the name and six yearly values.
bool ExpandYearBlocks(const std::string& input, const std::string& output, int dataLines, bool shareInformation,
                      std::string* refusal)
{
    const auto lines = readLines(input, refusal);
    if (!lines)
        return false;
    std::vector<std::string> written;
    std::size_t next = 0;
    while (next < lines->size()) {
        const std::string header = platform::text::trim((*lines)[next++]);
        // Blank lines between blocks are skipped one at a time.
        if (header.empty())
            continue;
        std::vector<std::string> data;
        for (int i = 0; i < dataLines; ++i) {
            // Lines missing at the end of the input read as empty, and one trailing comma is
            // removed.
            std::string line = next < lines->size() ? (*lines)[next++] : std::string();
            if (!line.empty() && line.back() == ',')
                line.pop_back();
            data.push_back(line);
        }
        const bool marked = shareInformation
                                ? header.find("</DIV") != std::string::npos || data[0].find("--") != std::string::npos
                                : header.find("&NBSP") != std::string::npos;
        if (marked || header.size() < 5 || header[3] != ':')
            continue;
        const std::string code = header.substr(0, 3);
        int last = 0;
        auto labels = cut(header.substr(4), 20, last);
        // The year label is the last label exactly five characters long, scanning from the right,
        // or else the first label: "Jun05,Jun06,Jun07" gives "Jun07".
        std::string stop = labels.empty() ? std::string() : platform::text::trim(labels[0]);
        for (int i = static_cast<int>(labels.size()) - 1; i >= 0; --i) {
            const std::string label = platform::text::trim(labels[static_cast<std::size_t>(i)]);
            if (label.size() == 5 || i == 0) {
                stop = label;
                break;
            }
        }
        // The last two characters become the year, so "Jun07" gives 2007. Blocks with a year
        // outside 2000–2010 are dropped.
        const int lastYear =
            2000 + static_cast<int>(platform::text::leadingNumber(stop.size() >= 2 ? stop.substr(stop.size() - 2) : stop));
        if (lastYear > 2010 || lastYear < 2000)
            continue;
        written.push_back(code + " Year,2005,2006,2007,2008,2009,2010");
        for (std::string line : data) {
            // Only the first colon becomes a comma, so "Sales: 1,2" splits into the name and its
            // values.
            if (const auto colon = line.find(':'); colon != std::string::npos)
                line[colon] = ',';
            auto fields = cut(line, 20, last);
            std::array<std::string, 8> row{};
            row[1] = fields.empty() ? std::string() : fields[0];
            for (int c = 2; c <= 7; ++c)
                row[static_cast<std::size_t>(c)] = "0.00";
            // Values are placed from the right: the last field lands in the lastYear column. For
            // 2007 the column starts at 5 and is decremented to 4, the 2007 column. Filling stops
            // at column 2 (2005), so older fields are dropped, and years after lastYear stay
            // "0.00".
            int column = lastYear - 2003 + 1;
            for (int j = static_cast<int>(fields.size()) - 1; j >= 1; --j) {
                --column;
                if (column < 2)
                    break;
                const std::string& value = fields[static_cast<std::size_t>(j)];
                row[static_cast<std::size_t>(column)] = platform::text::trim(value).empty() ? "0.00" : value;
                if (column == 2)
                    break;
            }
            std::string text = row[1];
            for (int c = 2; c <= 7; ++c)
                text += "," + row[static_cast<std::size_t>(c)];
            written.push_back(text);
        }
    }
    return platform::writeFileAtomic(output, joinLines(written));
}

// Each line holds a symbol, name, sector/industry group and URL. Only non-empty fields update the
// lowest-ID tblFundamental row for the symbol. Symbols with no such row are written to missingPath
// in the same four-field form. If that file can't be written, the function returns before
// committing.
NamesResult ImportSymbolNames(Database& fundamentals, const std::string& namesPath, const std::string& missingPath)
{
    NamesResult result;
    std::string refusal;
    const auto lines = readLines(namesPath, &refusal);
    if (!lines) {
        result.Error = FundamentalImports::UnreadFileText("The file '" + namesPath + "' could not be read", refusal);
        return result;
    }
    std::vector<std::string> missing;
    Transaction transaction(fundamentals);
    for (const std::string& line : *lines) {
        int last = 0;
        auto fields = cut(line, 20, last);
        // Padding to four fields lets short lines use indexes 0 to 3.
        fields.resize(std::max<std::size_t>(fields.size(), 4));
        for (auto& field : fields)
            field = platform::text::trim(field);
        const std::string& symbol = fields[0];
        if (line.empty() || symbol.empty())
            continue;
        auto rows = fundamentals.openRecordset("Select ID From tblFundamental where symbol = ? ORDER BY ID LIMIT 1",
                                               {symbol});
        if (!rows) {
            result.Error = rows.error();
            return result;
        }
        if (rows->eof()) {
            missing.push_back(fields[0] + "," + fields[1] + "," + fields[2] + "," + fields[3]);
            ++result.Missing;
            continue;
        }
        std::string sets;
        Params values;
        auto set = [&sets, &values](const char* name, Value value) {
            sets += (sets.empty() ? "" : ", ") + std::string(name) + " = ?";
            values.push_back(std::move(value));
        };
        if (!fields[1].empty())
            set("CompanyName", fields[1].substr(0, 50));
        if (!fields[3].empty())
            set("URL", fields[3]);
        if (!fields[2].empty()) {
            const std::string& group = fields[2];
            // A group containing '-' stores sector 0 and industry -1. Otherwise the first two
            // characters are the sector and the rest the industry: "451020" gives 45 and 1020.
            if (group.find('-') != std::string::npos) {
                set("GICSSector", 0);
                set("GICSIndustry", -1);
            } else {
                set("GICSSector", static_cast<long long>(platform::text::leadingNumber(group.substr(0, 2))));
                set("GICSIndustry", static_cast<long long>(platform::wholePart(
                                        platform::text::leadingNumber(group.size() > 2 ? group.substr(2) : ""), INT64_MIN,
                                        INT64_MAX)));
            }
        }
        // A line with only a symbol changes nothing and is not counted as updated.
        if (sets.empty())
            continue;
        values.push_back(rows->field("ID"));
        auto written = fundamentals.execute("UPDATE tblFundamental SET " + sets + " WHERE ID = ?", values);
        if (!written) {
            result.Error = written.error();
            return result;
        }
        ++result.Updated;
    }
    if (!platform::writeFileAtomic(missingPath, joinLines(missing))) {
        result.Error = "The file '" + missingPath + "' could not be written.";
        return result;
    }
    if (Status committed = transaction.commit(); !committed) {
        result.Error = committed.error();
        return result;
    }
    result.Ok = true;
    return result;
}

// Lines are CSV with the symbol first and the profile second. Only profiles containing "RARE
// EARTH", in any case, are written, to the lowest-ID row for the trimmed symbol. Returns the
// number of lines that changed a row, or an empty optional when the file can't be read or the
// commit fails.
std::optional<int32_t> ImportCompanyProfiles(Database& fundamentals, const std::string& path, std::string* refusal)
{
    const auto lines = readLines(path, refusal);
    if (!lines)
        return std::nullopt;
    int32_t count = 0;
    Transaction transaction(fundamentals);
    for (const std::string& line : *lines) {
        auto fields = CsvText::Fields(line);
        fields.resize(std::max<std::size_t>(fields.size(), 3));
        if (platform::text::upper(fields[1]).find("RARE EARTH") == std::string::npos)
            continue;
        auto written = fundamentals.execute(
            "UPDATE tblFundamental SET CompanyProfile = ? WHERE ID = (SELECT ID FROM tblFundamental WHERE Symbol = ? "
            "ORDER BY ID LIMIT 1)",
            {fields[1], platform::text::trim(fields[0])});
        // A failed UPDATE is not counted and does not stop the loop.
        if (written && *written > 0)
            ++count;
    }
    if (!transaction.commit())
        return std::nullopt;
    return count;
}

} // namespace HistoryMaintenance
