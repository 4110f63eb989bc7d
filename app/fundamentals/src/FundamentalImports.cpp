/*
 * Imports outside text files into the fundamental and dividend tables, and writes QuickView list
 * files and a June price file from those tables. Text arrives as Windows-1252 and becomes UTF-8
 * lines. Each line is split with SplitTextToFields into the shared programState().TextFields,
 * which fieldsOf copies out at once because the next split overwrites it. Importers find companies
 * by code with findCompany, call platform::processEventsAndCheck on each line, and return an
 * ImportResult or Result whose error ends the run where it happened. The view builders gather each
 * file's lines in memory and pass them to writeViewFiles.
 */
#include <fundamentals/FundamentalImports.h>

#include <fundamentals/FundamentalTables.h>

#include <common/CsvText.h>
#include <common/DataFileRoutines.h>
#include <common/DataFiles.h>
#include <common/DateFunctions.h>
#include <common/ProgramState.h>

#include <platform/files.h>
#include <platform/longop.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <sstream>

using namespace DataFileRoutines;


namespace FundamentalImports {

using platform::db::Database;
using platform::db::Result;
using platform::db::Status;
using platform::db::Transaction;
using platform::db::Value;

namespace {

// A Windows-1252 text's lines in UTF-8, without their line ends.
std::vector<std::string> linesOf(const std::string& text)
{
    // The text is converted before splitting; a CRLF file loses its \r here, and a blank line
    // inside the file stays as an empty string.
    std::istringstream stream(platform::text::fromCp1252(text));
    std::vector<std::string> lines;
    std::string line;
    // A final line break ends the last line; it starts no empty one.
    while (std::getline(stream, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The data lines of a text file from elsewhere, without its header line;
// none when the file cannot be read or is refused (why in refusal).
std::optional<std::vector<std::string>> dataLines(const std::string& path, std::string& refusal)
{
    auto lines = OutsideTextFileLines(path, &refusal);
    // Only the first line is dropped; a header-only file gives an empty list, which callers report
    // apart from an unread one.
    if (lines && !lines->empty())
        lines->erase(lines->begin());
    return lines;
}

// The fields of a line split at every comma into at most 30 fields, from
// index 0; a field a short line lacks is empty.
std::vector<std::string> fieldsOf(const std::string& line, std::size_t wanted)
{
    // SplitTextToFields returns the last filled index in programState().TextFields, and copying at
    // once keeps the fields safe from the next split: "BHP,1510" with wanted 2 gives {"BHP",
    // "1510"}, and with wanted 7 adds five empty fields.
    const int16_t last = SplitTextToFields(line, 30, ",");
    std::vector<std::string> fields(wanted);
    const auto& stored = programState().TextFields;
    for (std::size_t i = 0; i < wanted && i <= static_cast<std::size_t>(last) && i < stored.size(); ++i)
        fields[i] = stored[i];
    // An empty line gives all-empty fields, whatever the split left behind.
    if (line.empty())
        fields.assign(wanted, std::string());
    return fields;
}

// An empty field between two commas reads back as the comma itself.
std::string valueText(const std::string& field)
{
    std::string text = platform::text::trim(field);
    return text == "," ? std::string() : text;
}

// Text is read against the mask DDMMYYYY with the separator count left at -1; StoreDividend treats
// a result of 0 as unreadable.
int32_t parseDate(const std::string& text)
{
    std::string value = text;
    std::string mask = "DDMMYYYY";
    int16_t separators = -1;
    return DateFunctions::ParseDateText(value, mask, separators);
}

// Text after the first NUL is dropped before trimming, so "BHP" padded with NULs gives "BHP".
std::string trimCode(const std::string& field)
{
    std::string code = field;
    const auto nul = code.find('\0');
    if (nul != std::string::npos)
        code.resize(nul);
    return platform::text::trim(code);
}

// Every line written to the view and price files passes through here: Windows-1252 text ending in
// CRLF.
std::string crlfLine(const std::string& text)
{
    return platform::text::toCp1252(text) + "\r\n";
}

// The first company with that code, as the table orders its rows.
Result<std::optional<platform::db::Recordset>> findCompany(Database& database, const std::string& code,
                                                            const char* columns)
{
    // Returns the error status on a failed query, an empty optional when no row has the code, and
    // otherwise the recordset on the row with the lowest ID; columns is pasted into the SQL text
    // and must name tblFundamental columns.
    auto rows = database.openRecordset(std::string("SELECT ID, ") + columns +
                                           " FROM tblFundamental WHERE Symbol = ? ORDER BY ID LIMIT 1",
                                       {code});
    if (!rows)
        return rows.status();
    if (rows->eof())
        return std::optional<platform::db::Recordset>();
    return std::optional<platform::db::Recordset>(std::move(*rows));
}

} // namespace

int16_t DividendTypeIndex(const std::string& typeField)
{
    // Only the trimmed first letter counts: " final" gives 1, "s" gives 2, and anything else gives
    // 0.
    const std::string first = platform::text::upper(platform::text::trim(typeField).substr(0, 1));
    return first == "F" ? 1 : first == "S" ? 2 : 0;
}

const char* DividendTypeName(int16_t index)
{
    // The names used when storing: 1 is Final, 2 Special, and every other index, 0 included,
    // Interim.
    return index == 1 ? "Final" : index == 2 ? "Special" : "Interim";
}

DividendLine ReadDividendLine(const std::string& line)
{
    // A dividend line holds seven comma fields in this order: code, amount, ex date, book date,
    // pay date, franking and type.
    const auto fields = fieldsOf(line, 7);
    DividendLine result;
    result.Symbol = valueText(fields[0]);
    result.Amount = platform::generalNumber(platform::text::leadingNumber(valueText(fields[1])));
    result.ExDate = valueText(fields[2]);
    result.BookDate = valueText(fields[3]);
    result.PayDate = valueText(fields[4]);
    std::string franking = fields[5];
    // Franking is cut at its percent sign, so "100%" reads as 100.
    if (const auto percent = franking.find('%'); percent != std::string::npos)
        franking.resize(percent);
    result.Franking = platform::generalNumber(static_cast<float>(platform::text::leadingNumber(valueText(franking))));
    const std::string type = platform::text::trim(fields[6]);
    result.HasType = !type.empty();
    // A missing type leaves TypeIndex 0, which StoreDividend stores as Interim.
    result.TypeIndex = result.HasType ? DividendTypeIndex(type) : 0;
    return result;
}

Result<StoreOutcome> StoreDividend(Database& database, const DividendLine& line, std::string& badDate)
{
    // A dividend is matched on code, ex date, pay date and type name; a match has its market,
    // amount, franking and type rewritten with the book date untouched, and no match inserts a new
    // row with market ASX and the Special fields zero.
    const std::string symbol = platform::text::trim(line.Symbol);
    const auto amount = static_cast<float>(platform::text::leadingNumber(line.Amount));
    // Nothing is stored for an empty code or an amount that reads as zero or less; Skipped tells
    // the caller no row was touched.
    if (symbol.empty() || amount <= 0)
        return StoreOutcome::Skipped;
    int32_t dates[3] = {};
    const std::string* texts[3] = {&line.ExDate, &line.BookDate, &line.PayDate};
    for (int i = 0; i < 3; ++i) {
        const std::string text = platform::text::trim(*texts[i]);
        // An empty date is stored as 0.
        dates[i] = text.empty() ? 0 : parseDate(text);
        // A date that cannot be read would be stored as no date at all and
        // the dividend would vanish from every year.
        if (!text.empty() && dates[i] == 0) {
            badDate = text;
            return StoreOutcome::BadDate;
        }
    }
    const int32_t exDate = dates[0];
    const int32_t bookDate = dates[1];
    const int32_t payDate = dates[2];
    const auto franking = static_cast<float>(platform::text::leadingNumber(line.Franking));
    const std::string type = DividendTypeName(line.TypeIndex);

    auto found = database.openRecordset(
        "SELECT rowid FROM tblDividends WHERE Symbol = ? AND DivEXDate = ? AND DivPayDate = ? AND DivType = ? "
        "LIMIT 1",
        {symbol, exDate, payDate, type});
    if (!found)
        return found.status();
    if (!found->eof()) {
        auto edited = database.execute(
            "UPDATE tblDividends SET Market = ?, DivAmount = ?, FrankPerc = ?, DivType = ? WHERE rowid = ?",
            {"ASX", amount, franking, type, found->field(std::size_t{0})});
        if (!edited)
            return edited.status();
        return StoreOutcome::Edited;
    }
    auto added = database.execute(
        "INSERT INTO tblDividends (Symbol, Market, DivType, DivBookDate, DivAmount, FrankPerc, DivEXDate, DivPayDate, "
        "SpecialNotes, SpecialTypeInx, SpecialMisc) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0)",
        {symbol, "ASX", type, bookDate, amount, franking, exDate, payDate});
    if (!added)
        return added.status();
    return StoreOutcome::Added;
}

std::pair<int32_t, int32_t> SplitSectorCode(const std::string& field)
{
    // Sector is the first two characters and industry the next two: "1510" gives {15, 10} and "45"
    // gives {45, 0}; a negative value gives {0, -1} and one reading as 0 gives {0, 0}.
    const std::string text = platform::text::trim(field);
    const double number = platform::text::leadingNumber(text);
    if (number < 0)
        return {0, -1};
    if (number == 0)
        return {0, 0};
    auto part = [](const std::string& digits) {
        return platform::toInt32(platform::text::leadingNumber(digits));
    };
    return {part(text.substr(0, 2)), text.size() > 2 ? part(text.substr(2, 2)) : 0};
}

ImportResult ImportSectorCodes(Database& database, const std::string& path,
                               const std::function<bool(const std::string&, int32_t, int32_t, int32_t, int32_t)>&
                                   confirmChange)
{
    // Each data line gives a code and a sector code; lines without a code and codes with no
    // company count as Unmatched.
    ImportResult result;
    std::string refusal;
    const auto lines = dataLines(path, refusal);
    if (!lines || lines->empty()) {
        result.Error =
            lines ? "The file holds no line after its header." : UnreadFileText("The file could not be read", refusal);
        return result;
    }
    for (const std::string& line : *lines) {
        const auto fields = fieldsOf(line, 2);
        const std::string code = trimCode(fields[0]);
        const auto [sector, industry] = SplitSectorCode(fields[1]);
        platform::processEventsAndCheck(nullptr);
        if (code.empty()) {
            ++result.Unmatched;
            continue;
        }
        auto company = findCompany(database, code, "GICSSector, GICSIndustry");
        if (!company) {
            result.Error = company.error();
            return result;
        }
        if (!*company) {
            ++result.Unmatched;
            continue;
        }
        const Value storedSector = (*company)->field("GICSSector");
        const Value storedIndustry = (*company)->field("GICSIndustry");
        // A change needs a stored value that is not null and differs, so a null stored value never
        // asks and is simply overwritten.
        const bool changed = (!storedSector.isNull() && storedSector.toInt() != sector) ||
                             (!storedIndustry.isNull() && storedIndustry.toInt() != industry);
        // Without a confirmChange callback every found row is written; with one, a refused change
        // skips the row, which counts neither as updated nor unmatched.
        if (changed && confirmChange &&
            !confirmChange(code, static_cast<int32_t>(storedSector.toInt()),
                           static_cast<int32_t>(storedIndustry.toInt()), sector, industry))
            continue;
        // Rows whose values are unchanged are written and counted as Updated too.
        auto written = database.execute("UPDATE tblFundamental SET GICSSector = ?, GICSIndustry = ? WHERE ID = ?",
                                        {sector, industry, (*company)->field("ID")});
        if (!written) {
            result.Error = written.error();
            return result;
        }
        ++result.Updated;
    }
    result.Ok = true;
    return result;
}

ImportResult ImportIndexMembers(Database& database, const std::string& path)
{
    ImportResult result;
    std::string refusal;
    const auto lines = dataLines(path, refusal);
    if (!lines || lines->empty()) {
        result.Error =
            lines ? "The file holds no line after its header." : UnreadFileText("The file could not be read", refusal);
        return result;
    }
    // Every line is checked before anything is written, so a bad member code leaves the table as
    // it was.
    std::vector<std::pair<std::string, int32_t>> pairs;
    for (std::size_t i = 0; i < lines->size(); ++i) {
        const auto fields = fieldsOf((*lines)[i], 2);
        const double member = std::nearbyint(platform::text::leadingNumber(fields[1]));
        if (member < std::numeric_limits<int16_t>::min() || member > std::numeric_limits<int16_t>::max()) {
            result.Error = "Line " + std::to_string(i + 2) + " has an index member code out of range: " + (*lines)[i];
            return result;
        }
        pairs.emplace_back(trimCode(fields[0]), static_cast<int32_t>(member));
    }

    // Clearing all members and appending the new ones share one transaction, committed only after
    // the last line.
    Transaction transaction(database);
    // Every company loses its members first, so a company missing from the file ends with an empty
    // list.
    auto cleared = database.execute("UPDATE tblFundamental SET MemberIndex = ''");
    if (!cleared) {
        result.Error = cleared.error();
        return result;
    }
    for (const auto& [code, member] : pairs) {
        platform::processEventsAndCheck(nullptr);
        auto company = code.empty() ? Result<std::optional<platform::db::Recordset>>(
                                          std::optional<platform::db::Recordset>())
                                    : findCompany(database, code, "MemberIndex");
        if (!company) {
            result.Error = company.error();
            return result;
        }
        if (!*company) {
            ++result.Unmatched;
            continue;
        }
        const std::string stored = (*company)->field("MemberIndex").toText();
        // A code listed under several members collects them in file order: BHP under 1 then 3
        // gives "1,3".
        const std::string text = stored.empty() ? std::to_string(member) : stored + "," + std::to_string(member);
        auto written = database.execute("UPDATE tblFundamental SET MemberIndex = ? WHERE ID = ?",
                                        {text, (*company)->field("ID")});
        if (!written) {
            result.Error = written.error();
            return result;
        }
        ++result.Updated;
    }
    if (Status committed = transaction.commit(); !committed) {
        result.Error = committed.error();
        return result;
    }
    result.Ok = true;
    return result;
}

std::string IndexViewFileName(int member)
{
    static const char* const names[] = {"ASX_Top_20.QCV",  "ASX_Top_50.QCV",   "ASX_Top_100.QCV",
                                        "ASX_Top_200.QCV", "ASX_Top_300.QCV",  "ASX_MidCap50.QCV",
                                        "ASX_SmallCap.QCV", "ASX_All_Ords.QCV"};
    // Member numbers 1 to 8 name the index files; any other number gives empty text.
    return member >= 1 && member <= 8 ? names[member - 1] : std::string();
}

namespace {

// Replaces the view files: every old file named goes, then each file with
// lines is written whole.
Result<int32_t> writeViewFiles(const std::string& folder, const std::vector<std::string>& names,
                               const std::map<std::string, std::string>& contents, int32_t count)
{
    // A file that cannot be removed ends the run before anything is written; files without lines
    // are only deleted, and the count passed in is returned on success.
    for (const std::string& name : names) {
        const std::string path = platform::paths::resolve(platform::paths::join(folder, name));
        if (platform::fileExists(path) && !platform::removeFile(path))
            return Result<int32_t>::failure("The file '" + path + "' could not be replaced.");
    }
    // The folder is created only when at least one file has lines.
    if (!contents.empty())
        platform::paths::createFolders(folder);
    for (const auto& [name, text] : contents) {
        const std::string path = platform::paths::join(folder, name);
        if (!platform::writeFileAtomic(path, text))
            return Result<int32_t>::failure("The file '" + path + "' could not be written.");
    }
    return count;
}

std::string viewLine(const std::string& code)
{
    // A view line is the code with .EOD appended, written as a CSV field, followed by ",ASX" and
    // CRLF.
    return crlfLine(CsvText::Field(code + ".EOD") + ",ASX");
}

} // namespace

Result<int32_t> BuildIndexViewFiles(Database& database, const std::string& quickViewFolder)
{
    auto rows = database.openRecordset("Select ID, Symbol, MemberIndex From tblFundamental ORDER BY ID");
    if (!rows)
        return rows.status();
    // An empty table returns 0 and leaves the old files as they are.
    if (rows->eof())
        return 0;
    std::vector<std::string> names;
    for (int member = 1; member <= 8; ++member)
        names.push_back(IndexViewFileName(member));
    std::map<std::string, std::string> contents;
    int32_t count = 0;
    for (; !rows->eof(); rows->moveNext()) {
        const std::string code = platform::text::trim(rows->field("Symbol").toText());
        const Value members = rows->field("MemberIndex");
        // A null member list is set to '0' for a row with a code, and the row adds to no file.
        if (members.isNull()) {
            if (!code.empty()) {
                auto set = database.execute("UPDATE tblFundamental SET MemberIndex = '0' WHERE ID = ?",
                                            {rows->field("ID")});
                if (!set)
                    return set.status();
            }
            continue;
        }
        // Up to 16 member numbers are read from the comma list; only 1 to 8 add a line, so "0"
        // adds nothing.
        const int16_t last = SplitTextToFields(members.toText(), 16, ",");
        const std::vector<std::string> fields(programState().TextFields.begin(),
                                              programState().TextFields.begin() +
                                                  std::min<std::ptrdiff_t>(last + 1, static_cast<std::ptrdiff_t>(
                                                                                         programState().TextFields.size())));
        platform::processEventsAndCheck(nullptr);
        for (const std::string& field : fields) {
            const int member = static_cast<int>(platform::wholePart(std::nearbyint(platform::text::leadingNumber(field)), 0, 9));
            if (member < 1 || member > 8)
                continue;
            contents[IndexViewFileName(member)] += viewLine(code);
            // count is the number of lines written, so a code in two indexes counts twice.
            ++count;
        }
    }
    return writeViewFiles(quickViewFolder, names, contents, count);
}

Result<int32_t> BuildSectorViewFiles(Database& database, const std::string& quickViewFolder)
{
    // Only groups with codes above 1000 have files, and a row's sector and industry pick its group
    // through IndustryGroupCode.
    const auto& groups = programState().IndustryGroupTable.Entries;
    auto rows = database.openRecordset("Select ID, Symbol, GicsSector, GICSIndustry From tblFundamental ORDER BY ID");
    if (!rows)
        return rows.status();
    // An empty table or an empty group list returns 0 without touching the files.
    if (rows->eof() || groups.empty())
        return 0;
    auto fileName = [](const std::string& groupName) {
        std::string name = trimCode(groupName);
        // A name is a file name here, never a path.
        for (char& c : name)
            if (c == '/' || c == '\\')
                c = '-';
        return "GICS_" + name + ".QCV";
    };
    std::vector<std::string> names;
    for (const auto& group : groups)
        if (group.Code > 1000)
            names.push_back(fileName(group.Name));
    std::map<std::string, std::string> contents;
    int32_t count = 0;
    for (; !rows->eof(); rows->moveNext()) {
        const std::string code = platform::text::trim(rows->field("Symbol").toText());
        const Value sector = rows->field("GicsSector");
        const Value industry = rows->field("GICSIndustry");
        // A row with a null sector or industry has that column set to 0 and is left out; when both
        // are null only the sector is set this time.
        if (sector.isNull() || industry.isNull()) {
            auto set = database.execute(sector.isNull() ? "UPDATE tblFundamental SET GICSSector = 0 WHERE ID = ?"
                                                        : "UPDATE tblFundamental SET GICSIndustry = 0 WHERE ID = ?",
                                        {rows->field("ID")});
            if (!set)
                return set.status();
            continue;
        }
        const int32_t groupCode = FundamentalTables::IndustryGroupCode(sector.toInt(), industry.toInt());
        platform::processEventsAndCheck(nullptr);
        if (groupCode <= 1000)
            continue;
        // The first group with the matching code takes the line.
        for (const auto& group : groups) {
            if (group.Code == groupCode) {
                contents[fileName(group.Name)] += viewLine(code);
                ++count;
                break;
            }
        }
    }
    return writeViewFiles(quickViewFolder, names, contents, count);
}

bool BuildJunePriceFile(const std::vector<std::string>& codes, int32_t startYear, int32_t endYear,
                        const std::string& dataFolder, const std::string& outputPath)
{
    // For each code and each year from startYear to endYear, one line holds the code, the year and
    // the close on 30 June; codes without a data file name and closes of zero or less are skipped.
    std::string text;
    for (const std::string& code : codes) {
        const std::string name = MakeDataFileName(code, "EOD");
        if (name.empty())
            continue;
        const std::string path = platform::paths::join(dataFolder, name);
        for (int32_t year = startYear; year <= endYear; ++year) {
            int32_t date = DateFunctions::MakeDate(year, 6, 30);
            // The last argument is true while later years remain for this code.
            const float close = ReadCloseOnDate(path, date, endYear > year);
            if (close <= 0)
                continue;
            // The year written is read back from date after the read, not taken from the loop.
            text += crlfLine(CsvText::Field(code) + "," + std::to_string(DateFunctions::SplitDate(date).year) + "," +
                             platform::formatNumber(close, "0.00####"));
        }
    }
    // Release a price file the last code kept open.
    int32_t none = 0;
    ReadCloseOnDate(std::string(), none, false);
    // The file is written even with no lines; the result is whether the write succeeded.
    return platform::writeFileAtomic(outputPath, text);
}

std::optional<std::vector<std::string>> TextFileLines(const std::string& path)
{
    // None when the file cannot be read; otherwise its lines as linesOf gives them.
    const auto content = platform::readTextFile(path);
    if (!content)
        return std::nullopt;
    return linesOf(*content);
}

std::optional<std::vector<std::string>> OutsideTextFileLines(const std::string& path, std::string* refusal)
{
    // refusal, when given, is cleared first and filled only when the read returns a reason; a
    // refused file gives none, as an unread one does.
    if (refusal)
        refusal->clear();
    const auto content = platform::readOutsideTextFile(path);
    if (!content)
        return std::nullopt;
    if (!content->refusal.empty()) {
        if (refusal)
            *refusal = content->refusal;
        return std::nullopt;
    }
    return linesOf(content->text);
}

std::string UnreadFileText(const std::string& sentence, const std::string& refusal)
{
    // Ends the sentence with a full stop, or with a colon, the refusal and a full stop when there
    // is a reason.
    return sentence + (refusal.empty() ? "." : ": " + refusal + ".");
}

} // namespace FundamentalImports
