/*
 * Keeps the option series table and the per-symbol volatility table in the option tree database.
 * Queries are built as SQL with ? placeholders plus their values (SeriesQuery) and are run by
 * ReadSeries; the other calls add, change or delete rows directly. The import reads a six-field
 * CSV file into OptionTree in one transaction, optionally emptying the table first, and
 * RefusalReport and ImportReport word what was added and which lines were left out. Callers take a
 * connection from OpenConnection once and pass it to each call, and failures come back as a Status
 * or Result rather than a shown message.
 */
#include <calculators/OptionTreeStore.h>

#include <common/CsvText.h>
#include <common/DataBaseDef.h>
#include <common/DateFunctions.h>
#include <common/ProgramState.h>

#include <platform/files.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <functional>
#include <utility>

namespace OptionTreeStore {

using platform::db::Params;
using platform::db::Recordset;
using platform::db::Value;
using platform::text::trim;

namespace {

// The editor lists series by expiry, then put/call, then parent code.
constexpr const char* kEditorOrder = " order by ExpiryDate Asc, PutCall Asc, ParentCode ASC";

std::string putCallText(char putCall)
{
    // One character becomes a one-character string, e.g. 'C' becomes "C".
    return std::string(1, putCall);
}

OptionSeries seriesOf(const Recordset& row)
{
    OptionSeries s;
    s.ID = row.field("ID").toInt();
    s.ParentCode = row.field("ParentCode").toText();
    s.OptionCode = row.field("OptionCode").toText();
    s.OptionType = row.field("OptionType").toDouble();
    s.PutCall = row.field("PutCall").toText();
    s.ExpiryDate = static_cast<int32_t>(row.field("ExpiryDate").toInt());
    s.StrikePrice = row.field("StrikePrice").toDouble();
    return s;
}

Params columnValues(const OptionSeries& s)
{
    // The order matches the columns of kInsertSeries and the Set list in UpdateSeries; text fields
    // are trimmed.
    return {trim(s.ParentCode), trim(s.OptionCode), s.OptionType, trim(s.PutCall), s.ExpiryDate, s.StrikePrice};
}

constexpr const char* kInsertSeries =
    "INSERT INTO OptionTree (ParentCode, OptionCode, OptionType, PutCall, ExpiryDate, StrikePrice) "
    "VALUES (?, ?, ?, ?, ?, ?)";

// The fields of one line: commas separate, double quotes enclose a field
// that may hold commas, blanks around a field are dropped.
std::vector<std::string> splitFields(const std::string& line)
{
    std::vector<std::string> fields = CsvText::Fields(line);
    for (std::string& field : fields)
        field = trim(field);
    return fields;
}

} // namespace

std::optional<Database> OpenConnection()
{
    // An empty result when the program's opener fails.
    if (!DataBaseDef::OpenOptionTreeDatabase())
        return std::nullopt;
    // The program's opener leaves the connection in the shared handle; the
    // window takes it over, so that no other window's opening replaces it.
    return std::move(DataBaseDef::sharedDatabases().OptionTreeDatabase);
}

SeriesQuery EditorSelection(const std::string& parentCode, char putCall)
{
    // Codes go in as bound values, never into the SQL text.
    SeriesQuery q{"Select * from OptionTree", {}};
    const std::string code = trim(parentCode);
    if (!code.empty()) {
        q.Sql += " Where ParentCode = ?";
        q.Values.emplace_back(code);
    }
    // A putCall of 0 means both kinds; "BHP" with 'C' gives "... Where ParentCode = ? and PutCall
    // = ? order by ..." with values {"BHP", "C"}.
    if (putCall != 0) {
        q.Sql += code.empty() ? " Where PutCall = ?" : " and PutCall = ?";
        q.Values.emplace_back(putCallText(putCall));
    }
    q.Sql += kEditorOrder;
    return q;
}

SeriesQuery ParentSeries(const std::string& parentCode)
{
    return {"Select * From OptionTree where ParentCode = ? Order by PutCall ASC, ExpiryDate Asc, StrikePrice Asc",
            {trim(parentCode)}};
}

SeriesQuery ExpiringSeries(const std::string& parentCode, char putCall, int32_t first, int32_t last)
{
    // Both ends of the expiry window are included, by SQL's Between.
    SeriesQuery q{"Select * From OptionTree where ParentCode = ?", {trim(parentCode)}};
    if (putCall != 0) {
        q.Sql += " And PutCall = ?";
        q.Values.emplace_back(putCallText(putCall));
    }
    q.Sql += " And ExpiryDate Between ? And ? Order by PutCall ASC, ExpiryDate Asc, StrikePrice ASC";
    q.Values.emplace_back(first);
    q.Values.emplace_back(last);
    return q;
}

Result<std::vector<OptionSeries>> ReadSeries(Database& database, const SeriesQuery& query)
{
    auto rows = database.openRecordset(query.Sql, query.Values);
    if (!rows)
        return rows.status();
    std::vector<OptionSeries> series;
    // One OptionSeries per row, in the query's order.
    for (rows->moveFirst(); !rows->eof(); rows->moveNext())
        series.push_back(seriesOf(*rows));
    return series;
}

Result<std::vector<std::string>> ParentCodes(Database& database)
{
    // Each parent code once, in sorted order.
    auto rows = database.openRecordset("Select ParentCode from OptionTree Group By ParentCode Order By ParentCode");
    if (!rows)
        return rows.status();
    std::vector<std::string> codes;
    for (rows->moveFirst(); !rows->eof(); rows->moveNext())
        codes.push_back(trim(rows->field("ParentCode").toText()));
    return codes;
}

Status AddSeries(Database& database, const OptionSeries& series)
{
    auto added = database.execute(kInsertSeries, columnValues(series));
    return added ? Status::success() : added.status();
}

Result<bool> UpdateSeries(Database& database, const OptionSeries& series)
{
    Params values = columnValues(series);
    values.emplace_back(series.ID);
    auto changed = database.execute("Update OptionTree Set ParentCode = ?, OptionCode = ?, OptionType = ?, "
                                    "PutCall = ?, ExpiryDate = ?, StrikePrice = ? Where ID = ?",
                                    values);
    if (!changed)
        return changed.status();
    // False when no row had this ID.
    return *changed > 0;
}

Status DeleteSeries(Database& database, int64_t id)
{
    auto deleted = database.execute("Delete from OptionTree where ID = ?", {id});
    return deleted ? Status::success() : deleted.status();
}

Result<std::vector<VolatilityEntry>> ListVolatilities(Database& database)
{
    auto rows = database.openRecordset("Select * from tblVolatility order by Symbol ASC");
    if (!rows)
        return rows.status();
    std::vector<VolatilityEntry> entries;
    for (rows->moveFirst(); !rows->eof(); rows->moveNext())
        entries.push_back({trim(rows->field("Symbol").toText()), rows->field("Volatility").toDouble()});
    return entries;
}

Result<std::optional<double>> VolatilityOf(Database& database, const std::string& code)
{
    auto rows = database.openRecordset("Select Volatility from tblVolatility where Symbol = ?", {trim(code)});
    if (!rows)
        return rows.status();
    rows->moveFirst();
    // A missing symbol gives an empty value, not a failure.
    if (rows->eof())
        return std::optional<double>();
    return std::optional<double>(rows->field("Volatility").toDouble());
}

Result<bool> AddVolatility(Database& database, const std::string& code, double volatility)
{
    // An existing symbol keeps its value and the call returns false; the check and the insert are
    // separate statements.
    auto existing = VolatilityOf(database, code);
    if (!existing)
        return existing.status();
    if (existing->has_value())
        return false;
    auto added = database.execute("INSERT INTO tblVolatility (Symbol, Volatility) VALUES (?, ?)",
                                  {platform::text::upper(trim(code)), volatility});
    if (!added)
        return added.status();
    return true;
}

Status SetVolatility(Database& database, const std::string& code, double volatility)
{
    auto changed = database.execute("Update tblVolatility Set Volatility = ? Where Symbol = ?", {volatility, trim(code)});
    return changed ? Status::success() : changed.status();
}

Status DeleteVolatility(Database& database, const std::string& code)
{
    auto deleted = database.execute("Delete from tblVolatility where Symbol = ?", {trim(code)});
    return deleted ? Status::success() : deleted.status();
}

// The resolved path is the one opened; ImportFileMessagePath gives the joined path for messages.
std::string ImportFilePath()
{
    return platform::paths::resolve(platform::paths::join({programState().ProgramFolder, "Common", "OptionTree.CSV"}));
}

std::string ImportFileMessagePath()
{
    return platform::paths::join({programState().ProgramFolder, "Common", "OptionTree.CSV"});
}

ImportLine ParseImportLine(const std::string& line)
{
    ImportLine read;
    const std::vector<std::string> fields = splitFields(line);
    // Any count other than six refuses the whole line.
    if (fields.size() != 6) {
        read.Refused = ImportLine::Fault::FieldCount;
        return read;
    }
    OptionSeries& s = read.Series;
    s.ParentCode = fields[0];
    s.OptionCode = fields[1];
    s.OptionType = platform::text::leadingNumber(fields[2]);
    s.PutCall = fields[3];
    // The expiry field is kept as typed, for the report to quote.
    read.Expiry = fields[4];
    std::string date = fields[4];
    std::string mask;
    int16_t separated = 0;
    // The mask and separator count that ParseDateText fills in are not used here.
    s.ExpiryDate = DateFunctions::ParseDateText(date, mask, separated);
    // A listed series always expires: a line without a day would go in as
    // expiring on day 0 and drop out of every window that lists series by
    // their expiry.
    if (s.ExpiryDate == 0)
        read.Refused = ImportLine::Fault::Expiry;
    // The strike is still read on a refused line; ImportFile drops such a line by its Refused
    // value.
    s.StrikePrice = platform::text::leadingNumber(fields[5]);
    return read;
}

Result<ImportOutcome> ImportFile(Database& database, const std::string& path, bool replaceAll)
{
    // The list comes from a spreadsheet or a broker's site, saved in
    // whatever encoding its program chose.
    const auto content = platform::readOutsideTextFile(path);
    // A file that cannot be read at all fails; one read but refused yields an outcome holding only
    // FileRefusal, with the table untouched.
    if (!content)
        return Result<ImportOutcome>::failure("The file could not be read.");
    ImportOutcome outcome;
    if (!content->refusal.empty()) {
        outcome.FileRefusal = content->refusal;
        return outcome;
    }
    // The bytes are taken as Windows-1252 text.
    const std::string text = platform::text::fromCp1252(content->text);

    std::vector<OptionSeries> rows;
    int32_t lineNumber = 0;
    std::size_t start = 0;
    // Lines split on LF with a trailing CR dropped, so both CRLF and LF files work; blank lines
    // are counted too, so reported numbers match the file's lines.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (trim(line).empty())
            continue;
        ImportLine read = ParseImportLine(line);
        switch (read.Refused) {
        case ImportLine::Fault::None: rows.push_back(std::move(read.Series)); break;
        case ImportLine::Fault::FieldCount: outcome.RefusedLines.push_back(lineNumber); break;
        case ImportLine::Fault::Expiry: outcome.UnreadableExpiries.push_back({lineNumber, read.Expiry}); break;
        }
    }
    // With no usable line nothing is changed, even when replaceAll asks for the table to be
    // emptied.
    if (rows.empty())
        return outcome;

    // The delete and every insert are committed together; any failure returns before the commit.
    platform::db::Transaction transaction(database);
    if (replaceAll)
        if (auto cleared = database.execute("Delete from OptionTree"); !cleared)
            return cleared.status();
    for (const OptionSeries& row : rows) {
        if (Status added = AddSeries(database, row); !added)
            return added;
        // Added counts only rows inserted.
        ++outcome.Added;
    }
    if (Status committed = transaction.commit(); !committed)
        return committed;
    return outcome;
}

std::string RefusalReport(const ImportOutcome& outcome)
{
    // At most ten lines are named in each sentence.
    constexpr std::size_t kListed = 10;
    // "<count> lines of the text file <fault> and were left out: <the first ten> ...".
    auto sentence = [](std::size_t count, const char* fault, const std::function<std::string(std::size_t)>& named) {
        // For example, 12 refused lines give "12 lines of the text file do not hold six fields and
        // were left out: " followed by the first ten numbers and " ...".
        std::string text = std::to_string(count) + " lines of the text file " + fault + " and were left out: ";
        for (std::size_t i = 0; i < count && i < kListed; ++i)
            text += (i == 0 ? "" : ", ") + named(i);
        return text + (count > kListed ? " ..." : ".");
    };
    // A refusal of the whole file replaces the line-by-line report.
    if (!outcome.FileRefusal.empty())
        return "No line of the text file is imported: " + outcome.FileRefusal + ".";
    std::string report;
    if (!outcome.RefusedLines.empty())
        report += sentence(outcome.RefusedLines.size(), "do not hold six fields",
                           [&](std::size_t i) { return std::to_string(outcome.RefusedLines[i]); });
    if (!outcome.UnreadableExpiries.empty()) {
        // A long field is shown by its start.
        constexpr std::size_t kShown = 20;
        // A blank line separates the two sentences when both are present.
        report += std::string(report.empty() ? "" : "\r\n\r\n") +
            sentence(outcome.UnreadableExpiries.size(), "hold an expiry that is not a date", [&](std::size_t i) {
                const auto& [line, text] = outcome.UnreadableExpiries[i];
                const bool cut = platform::text::charCount(text) > kShown;
                return std::to_string(line) + " (\"" + platform::text::leftChars(text, kShown) + (cut ? "...\")" : "\")");
            });
    }
    return report;
}

std::string ImportReport(const ImportOutcome& outcome)
{
    const std::string report = std::to_string(outcome.Added) + " records have been added to the data base.";
    const std::string refused = RefusalReport(outcome);
    // The count of added records always comes first.
    return refused.empty() ? report : report + "\r\n\r\n" + refused;
}

} // namespace OptionTreeStore
