#pragma once
// The option database "OptTree.mdb" of the Common folder as the option
// windows use it: the series of listed options per underlying code
// (OptionTree), the volatility per code (tblVolatility) and the import of
// the text file "OptionTree.CSV". Values are always bound; a selection is a
// query with its values, never SQL text built from a code.
//
// Each option window keeps a connection of its own (OpenConnection), so
// closing one window never leaves another that is still open without its
// connection or its selection.

#include <platform/db/database.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace OptionTreeStore {

using platform::db::Database;
using platform::db::Result;
using platform::db::Status;

// Opens the option database through the program's opener, which shows its
// message when it fails; nullopt then.
std::optional<Database> OpenConnection();

// One row of OptionTree.
struct OptionSeries {
    int64_t ID = 0;           // assigned by the database
    std::string ParentCode;   // the underlying's code
    std::string OptionCode;   // starts with the parent code
    double OptionType = 0;    // 1 a futures option, anything else exchange-traded
    std::string PutCall;      // "C" or "P"
    int32_t ExpiryDate = 0;   // day serial, 0 for none
    double StrikePrice = 0;
};

// A selection of OptionTree: the query and the values it binds.
struct SeriesQuery {
    std::string Sql;
    platform::db::Params Values;
    bool operator==(const SeriesQuery&) const = default;
};

// The option tree editor's selection: one parent code or all (empty), calls
// ('C'), puts ('P') or both (0); by expiry, call or put, parent code.
SeriesQuery EditorSelection(const std::string& parentCode, char putCall);
// The fair-price window's series of one code, by call or put, expiry and
// strike.
SeriesQuery ParentSeries(const std::string& parentCode);
// The best-value window's series of one code expiring from first to last
// (day serials, both included), calls, puts or both.
SeriesQuery ExpiringSeries(const std::string& parentCode, char putCall, int32_t first, int32_t last);

Result<std::vector<OptionSeries>> ReadSeries(Database& database, const SeriesQuery& query);
// The distinct parent codes, trimmed, in code order.
Result<std::vector<std::string>> ParentCodes(Database& database);

// Adds the row; the database gives it its ID.
Status AddSeries(Database& database, const OptionSeries& series);
// Writes every column of the row with series.ID; false, writing nothing,
// when there is no such row.
Result<bool> UpdateSeries(Database& database, const OptionSeries& series);
Status DeleteSeries(Database& database, int64_t id);

// The volatility table.
struct VolatilityEntry {
    std::string Symbol;
    double Volatility = 0; // percent a year
};
Result<std::vector<VolatilityEntry>> ListVolatilities(Database& database); // by code
// The code's volatility; nullopt when the table has no row for it.
Result<std::optional<double>> VolatilityOf(Database& database, const std::string& code);
// Adds the code (trimmed, in capitals) unless the table holds it already;
// false then, nothing written.
Result<bool> AddVolatility(Database& database, const std::string& code, double volatility);
// Sets the volatility of the code's row; nothing when there is none.
Status SetVolatility(Database& database, const std::string& code, double volatility);
Status DeleteVolatility(Database& database, const std::string& code);

// The import file: "OptionTree.CSV" of the install folder's Common folder,
// and the path the messages name.
std::string ImportFilePath();
std::string ImportFileMessagePath();

// One line of the import file: six comma-separated fields (a field in
// double quotes may hold commas; blanks around a field are dropped):
// parent code, option code, option type, C or P, expiry ("DDMMMYYYY", with
// or without "-", "/" or blank separators), strike.
struct ImportLine {
    enum class Fault { None, FieldCount, Expiry };
    Fault Refused = Fault::None;
    OptionSeries Series; // the row, when nothing refuses the line
    std::string Expiry;  // the expiry field as the line holds it
};
// The line read into a row, or why it is refused: it does not hold exactly
// six fields, or its expiry is no date (an empty one too).
ImportLine ParseImportLine(const std::string& line);

struct ImportOutcome {
    struct UnreadableExpiry {
        int32_t Line; // from 1
        std::string Text;
        bool operator==(const UnreadableExpiry&) const = default;
    };
    int32_t Added = 0;
    std::vector<int32_t> RefusedLines; // without six fields, line numbers from 1
    std::vector<UnreadableExpiry> UnreadableExpiries;
    // Why the whole file was refused before any line was read ("it is
    // UTF-16 text; ..."); empty when its lines were read.
    std::string FileRefusal;
};
// Reads every line of the file (Windows-1252, or UTF-8 converted to it; a
// UTF-16 file, or one holding a character Windows-1252 lacks, is refused
// whole, Added 0 and FileRefusal saying why) and, in one transaction,
// deletes every row first when replaceAll is set, then adds each line
// that is read whole. Blank lines are passed over; a line that is refused
// is left out and listed. A file that cannot be read fails, and one
// without a line read whole adds nothing (Added 0, the lines it refused
// listed); neither changes anything, also when replaceAll is set.
Result<ImportOutcome> ImportFile(Database& database, const std::string& path, bool replaceAll);
// What the import tells the user: the number added, then the lines left out.
std::string ImportReport(const ImportOutcome& outcome);
// The lines left out alone, a sentence for each fault, or why the whole
// file was refused; empty when nothing was.
std::string RefusalReport(const ImportOutcome& outcome);

} // namespace OptionTreeStore
