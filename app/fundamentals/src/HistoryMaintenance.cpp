/*
 * Loads, edits and saves a company's fundamentals: a six-year history grid read from
 * tblHistoryNew, or from an older single-row history when the yearly table is absent, plus the
 * company record in tblFundamental and its dividend cycle. LoadCompanyHistory fills the grid and
 * keeps each column's year, row ID and loaded cell text. The editor works on that grid through
 * RollInYear and RefreshPERatio. SaveHistory then uses the kept snapshot to write only the cells
 * that changed. Money figures move between stored units and displayed millions through
 * MoneyDivisor, keyed on each row's Rounding. CalculateCompany recomputes derived ratios and
 * growth, and RenameCompany and DeleteCompany change both databases under paired transactions.
 */
#include <fundamentals/HistoryMaintenance.h>

#include <fundamentals/FundamentalTables.h>
#include <fundamentals/RatioUpdate.h>

#include <common/DataFileRoutines.h>
#include <common/DataFiles.h>
#include <common/DateFunctions.h>
#include <common/MiscFunctions.h>
#include <common/ProgramState.h>
#include <common/frmCalendar.h>

#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

using namespace DataFileRoutines;
using namespace MiscFunctions;

namespace HistoryMaintenance {

using platform::db::Database;
using platform::db::Params;
using platform::db::Result;
using platform::db::Status;
using platform::db::Transaction;
using platform::db::Value;

namespace {

// Captions for the yearly layout, indexed by grid row; row 0 heads the year columns.
const char* const kYearlyCaptions[kRows] = {
    "Items",
    "Price as at June 30 ($)",
    "Price Growth (%)",
    "Book Value per share ($)",
    "PBV Ratio",
    "Price Earning Ratio",
    "Earnings Per Share ($)",
    "Earnings Growth (%)",
    "PE Growth (PEG)",
    "Debt to Equity Ratio",
    "Current Assets (M)",
    "Current Liabilities (M)",
    "Liquity (M)",
    "Total Assets (M)",
    "Total Liabilities (M)",
    "Profit after Tax (M)",
    "NTA Backing (M)",
    "NTA per share ($)",
    "Shares On Issue",
    "Equity",
    "Total Dividends",
    "ProfitLoss",
    "Taxation",
    "Ex EPS Growth",
    "Period Ending",
    "Future EPS",
};

// Captions for the older twenty-row layout, indexed by grid row as showOlderHistory fills it.
const char* const kOldCaptions[20] = {
    "Click Item for Chart",     "Net Tangible Assets (M)",     "Earnings / Share ($)",   "Earnings Growth (%)",
    "Price Earnings Ratio",     "Debt to Equity Ratio",        "Liquidity Value (M)",    "Liquidity / Share",
    "PA Yield (%)",             "Yield Growth (%)",            "Total Dividend (c)",     "Franking (%)",
    "Total Assets (M)",         "Total Liabilities (M)",       "Current Assets (M)",     "Current liabilities (M)",
    "Non-Current liabilities (M)", "Retained Profit (M)",      "Price as at 30-Jun",     "Price Growth (%)",
};

// The yearly history row's fields shown in the grid rows 1 to 17, with
// their scaling: 0 as stored, 1 times 100, 2 money (by the divisor).
struct YearlyRow {
    // Grid row the field fills; rows 19, 21 and 24 lie past the editable rows, so they are shown
    // but never written back by SaveHistory.
    int row;
    const char* field;
    // Read by LoadCompanyHistory to scale for display and by SaveHistory's stored lambda to undo
    // that scaling, so both must agree on each row.
    int scaling;
    // A null pattern sends the value through GetPriceFormat, so the decimals follow the figure's
    // size.
    const char* pattern; // null: by the value's size
};
// Growth rows hold fractions and show percent; the seven money rows are divided by the row's
// MoneyDivisor to show millions.
const YearlyRow kYearlyRows[] = {
    {1, "P30June", 0, "0.00#"},        {2, "PriceGrowth", 1, "0.00#"}, {3, "BookValue", 0, "0.00#"},
    {4, "PVB", 0, nullptr},            {5, "PERatio", 0, "0.00#"},     {6, "EPS", 0, "0.00##"},
    {7, "EarnGrowth", 1, "0.00#"},     {8, "PEG", 0, "0.00#"},         {9, "DtE", 0, "0.00"},
    {10, "CurAsset", 2, "0.00"},       {11, "CurLiab", 2, "0.00"},     {12, "Liquidity", 2, "0.00"},
    {13, "Assets", 2, "0.00"},         {14, "Liab", 2, "0.00"},        {15, "AfterTaxProfit", 2, "0.00"},
    {16, "NTA", 2, "0.00"},            {17, "NTAPerS", 0, "0.00##"},   {19, "Equity", 0, "0.00##"},
    {21, "ProfitLoss", 0, "0.00##"},   {24, "PeriodEnding", 0, "0"},
};

// The fields saved from grid rows 1 to 17, in row order.
const char* const kSavedFields[kEditRows + 1] = {nullptr,       "P30June",  "PriceGrowth", "BookValue", "PVB",
                                                 "PERatio",     "EPS",      "EarnGrowth",  "PEG",       "DtE",
                                                 "CurAsset",    "CurLiab",  "Liquidity",   "Assets",    "Liab",
                                                 "AfterTaxProfit", "NTA", "NTAPerS"};

// The same seven money fields that carry scaling 2 in kYearlyRows; MakeFieldsMillions rescales
// each of them.
const char* const kMoneyFields[] = {"CurAsset", "CurLiab", "Liquidity", "Assets", "Liab", "AfterTaxProfit", "NTA"};

// Every grid and box text becomes a number through this one helper, so all parsing follows the
// same rule.
double number(const std::string& text)
{
    return platform::text::leadingNumber(text);
}

std::string format(double value, const char* pattern)
{
    return platform::formatNumber(value, pattern);
}

// Turns an execute result into a Status so it can be tested in an if-initializer; it is success
// whenever the result holds a value.
Status failed(const Result<int64_t>& result)
{
    return result ? Status::success() : result.status();
}

int32_t yearOf(int32_t date)
{
    return DateFunctions::SplitDate(date).year;
}

void showOlderHistory(Database& database, const std::string& code, double sharesOnIssue, const std::string& priceFile,
                      int32_t startUpDate, LoadedHistory& loaded)
{
    // An error reading the older history is handled like an empty one: an empty grid dated from
    // the startup year.
    auto older = FundamentalTables::ReadOlderHistory(database, code);
    if (!older || !*older || !(*older)->StartYr) {
        loaded.grid = SetupOldHistoryGrid(0, startUpDate);
        return;
    }
    const FundamentalTables::OlderHistoryRow& row = **older;
    const auto startYear = static_cast<int32_t>(*row.StartYr);
    Grid& grid = loaded.grid;
    grid = SetupOldHistoryGrid(startYear, startUpDate);
    // Only the four roundings below change the divisor; any other value, null included, shows the
    // figures unscaled.
    const double rounding = row.Rounding_05 ? static_cast<float>(*row.Rounding_05) : 0.0;
    const double divisor = rounding == 1000 ? 1000 : rounding == 10000 ? 100 : rounding == 100000 ? 10 : 1;

    // The closes at 30 June of each shown year that has ended.
    const auto lastYear = static_cast<int32_t>(number(grid.cell(0, 6)));
    // Header column 6 holds startYear+5. Its 30 June close exists only once the startup date is
    // past 1 July of that year; otherwise only five closes are read. E.g. start 2010 and startup
    // 15 May 2015 give 5 closes.
    const int closes = startUpDate > DateFunctions::MakeDate(lastYear, 7, 1) ? 6 : 5;
    std::array<double, 6> close{};
    for (int k = 0; k < closes; ++k) {
        int32_t date = DateFunctions::MakeDate(startYear + k, 6, 30);
        // The third argument is true for every close except the last one read.
        close[static_cast<std::size_t>(k)] = ReadCloseOnDate(priceFile, date, k < closes - 1);
    }

    struct Item {
        int row;
        int scaling; // 0 as stored, 1 money, 2 cents to dollars, 3 fraction to percent
        const char* pattern;
    };
    // Item index is the field's position in row.value, and row is the grid row it fills. Rows 3,
    // 7, 9 and 19 are not listed because they are derived below; rows 4 and 8 are refilled from
    // the closes.
    static const Item items[15] = {{1, 1, "0.0"},   {2, 2, "0.000"}, {4, 0, "0.00#"}, {5, 0, "0.00#"},
                                   {6, 1, "0.0"},   {7, 0, "0.00#"}, {8, 0, "0.00#"}, {10, 0, "0.00#"},
                                   {11, 3, "0.00#"}, {12, 1, "0.0"},  {13, 1, "0.0"},  {14, 1, "0.0"},
                                   {15, 1, "0.0"},  {16, 1, "0.0"},  {17, 1, "0.0"}};
    for (int item = 0; item < 15; ++item) {
        const Item& shape = items[item];
        for (int column = 1; column <= 6; ++column) {
            const auto& value = row.value(item, column);
            // A missing stored value shows as "0" rather than staying blank.
            if (!value) {
                grid.cell(shape.row, column) = "0";
                continue;
            }
            double shown = *value;
            if (shape.scaling == 1)
                shown /= divisor;
            else if (shape.scaling == 2)
                shown /= 100;
            else if (shape.scaling == 3)
                shown /= 0.01;
            grid.cell(shape.row, column) = format(shown, shape.pattern);
        }
    }
    // Reads back the text just written, so every derived row works from the rounded figures the
    // grid shows.
    auto at = [&grid](int r, int c) { return number(grid.cell(r, c)); };
    // Closes go in first because the PE and yield rows below divide by them.
    for (int column = 1; column <= 6; ++column)
        grid.cell(18, column) =
            column == 6 && closes == 5 ? "0.00" : format(close[static_cast<std::size_t>(column - 1)], "0.00#");
    // PE is the row 18 close over row 2 earnings; column 6 is blanked because its close may not
    // exist yet.
    for (int column = 1; column <= 5; ++column)
        grid.cell(4, column) = at(2, column) != 0 ? format(at(18, column) / at(2, column), "0.00") : "0.00";
    grid.cell(4, 6) = "0.00";
    for (int column = 1; column <= 6; ++column) {
        if (sharesOnIssue == 0) {
            grid.cell(7, column) = "0.00";
            continue;
        }
        // Multiplies the shown liquidity back to stored units before dividing by thousands of
        // shares. E.g. 12.5 with divisor 1000 gives 12500; 50,000,000 shares give 12500 / 50000 =
        // 0.250.
        const double liquidity = number(platform::formatNumber(at(6, column) * divisor, ""));
        grid.cell(7, column) = format(liquidity / (sharesOnIssue / 1000), "0.000");
    }
    // Captured before the loop overwrites the row; column 6 keeps the stored yield, shown times
    // 100, because its close may be missing.
    const double storedYield = at(8, 6);
    for (int column = 1; column <= 5; ++column)
        grid.cell(8, column) = at(18, column) != 0 ? format(at(10, column) / at(18, column) * 100, "0.00") : "0.00";
    grid.cell(8, 6) = storedYield != 0 ? format(storedYield * 100, "0.00") : "0.00";
    // Runs after the yield row is recomputed, so yield growth uses the new yields. Each cell is
    // the percent change from the column to its left, and a zero previous figure shows "0.00".
    for (int r : {3, 9, 19}) {
        const int source = r == 3 ? 2 : r == 9 ? 8 : 18;
        grid.cell(r, 1) = "-";
        for (int column = 2; column <= 6; ++column) {
            const double previous = at(source, column - 1);
            grid.cell(r, column) =
                previous != 0 ? format((at(source, column) - previous) / previous * 100, "0.00") : "0.00";
        }
    }
    // With no dividend in the last column, columns 1 to 5 are widened by a fifth: 870 + 870/5 =
    // 1044 twips.
    if (at(10, 6) == 0)
        for (int column = 1; column <= 5; ++column)
            grid.ColumnTwips[static_cast<std::size_t>(column)] = static_cast<int>(std::lround(870 + 870 / 5.0));
}

} // namespace

// Builds the header and "NA" cells for six years starting at firstYear; e.g. 2015 gives columns
// 2015 to 2020. Rows past kEditRows are left empty.
Grid SetupHistoryGrid(int32_t firstYear)
{
    Grid grid;
    for (int row = 0; row < kRows; ++row)
        grid.cell(row, 0) = kYearlyCaptions[row];
    for (int column = 1; column <= 6; ++column) {
        grid.cell(0, column) = std::to_string(firstYear - 1 + column);
        for (int row = 1; row <= kEditRows; ++row)
            grid.cell(row, column) = "NA";
    }
    return grid;
}

// Six columns start at startYear, or when it is 0 end at the startup year: startup 2024 gives base
// 2018 and columns 2019 to 2024. Data cells stay empty for the caller to fill.
Grid SetupOldHistoryGrid(int32_t startYear, int32_t startUpDate)
{
    Grid grid;
    grid.OldLayout = true;
    const int32_t base = startYear > 0 ? startYear - 1 : yearOf(startUpDate) - 6;
    for (int row = 0; row < 20; ++row)
        grid.cell(row, 0) = kOldCaptions[row];
    for (int column = 1; column <= 6; ++column)
        grid.cell(0, column) = std::to_string(base + column);
    return grid;
}

// For rounding 1000, 10000, 100000 and 1000000 the divisor is one million over the rounding,
// turning stored units into millions. Null or 0 gives 1, and any other rounding gives 1000000.
double MoneyDivisor(const Value& rounding)
{
    const double value = rounding.isNull() ? 0 : rounding.toDouble();
    if (value == 0)
        return 1;
    if (value == 1000)
        return 1000;
    if (value == 10000)
        return 100;
    if (value == 100000)
        return 10;
    if (value == 1000000)
        return 1;
    return 1000000;
}

std::string HistoryCode(const std::string& symbol)
{
    // stem and extension are handed to MakeDataFileName as named variables. The result is stem as
    // it stands after that call when a file name comes back, and the trimmed symbol when none
    // does.
    std::string stem = platform::text::trim(symbol);
    std::string extension = "EOD";
    const std::string name = MakeDataFileName(stem, extension);
    return name.empty() ? platform::text::trim(symbol) : stem;
}

// The LoadedYear and LoadedText kept here let SaveHistory skip unedited cells. HistoryIDs gives
// CalculateCompany the row behind each column.
LoadedHistory LoadCompanyHistory(Database& database, const std::string& symbol, double sharesOnIssue,
                                 const std::string& priceFile, int32_t startUpDate)
{
    LoadedHistory loaded;
    const std::string code = HistoryCode(symbol);
    auto yearly = FundamentalTables::HasYearlyHistory(database);
    // Only a definite "no yearly history" takes the older layout; an error from the check falls
    // through to tblHistoryNew.
    if (yearly && !*yearly) {
        showOlderHistory(database, code, sharesOnIssue, priceFile, startUpDate, loaded);
        return loaded;
    }
    // Of two rows of one year the later one shows, and a save writes to it.
    auto rows =
        database.openRecordset("Select * From tblHistoryNew Where Symbol = ? Order by Year ASC, ID ASC", {code});
    // An unreadable or empty history gives a blank grid from 2000 and leaves LatestYear at its
    // default.
    if (!rows || rows->eof()) {
        loaded.grid = SetupHistoryGrid(2000);
        return loaded;
    }
    rows->moveLast();
    loaded.LatestYear = static_cast<int16_t>(rows->field("Year").toInt());
    // The six columns end at the latest year but never start before 2000. E.g. latest 2020 gives
    // 2015 to 2020, while latest 2002 gives 2000 to 2005 with the later years left "NA".
    const int32_t first = std::max<int32_t>(loaded.LatestYear - 5, 2000);
    loaded.grid = SetupHistoryGrid(first);
    for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
        const int32_t year = static_cast<int32_t>(rows->field("Year").toInt());
        // Rows outside the six shown years are skipped and keep no ID.
        if (year < first || year > first + 5)
            continue;
        const int column = year - first + 1;
        loaded.HistoryIDs[static_cast<std::size_t>(column)] = static_cast<int32_t>(rows->field("ID").toInt());
        const double divisor = MoneyDivisor(rows->field("Rounding"));
        for (const YearlyRow& shape : kYearlyRows) {
            const Value value = rows->field(shape.field);
            // A null field leaves the cell at its "NA" text.
            if (value.isNull())
                continue;
            double shown = value.toDouble();
            if (shape.scaling == 1)
                shown *= 100;
            else if (shape.scaling == 2)
                shown /= divisor;
            loaded.grid.cell(shape.row, column) = format(shown, shape.pattern ? shape.pattern : GetPriceFormat(shown).c_str());
        }
        // The snapshot is taken after formatting, so it matches the cell text exactly until the
        // user edits it.
        loaded.grid.LoadedYear[static_cast<std::size_t>(column)] = year;
        for (int row = 1; row <= kEditRows; ++row)
            loaded.grid.LoadedText[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] =
                loaded.grid.cell(row, column);
    }
    return loaded;
}

std::string RefreshPERatio(const std::string& priceBox, const std::string& earningsBox, const std::string& peBox,
                           const std::string& pickedPrice, const std::string& pickedEarnings)
{
    // No ratio is worked out of the leading digits of a figure the editor
    // is about to refuse.
    if (!BoxTextTaken(priceBox, kNoFigureTexts) || !BoxTextTaken(earningsBox, kNoFigureTexts))
        return peBox;
    const double price = number(priceBox);
    const double earnings = number(earningsBox);
    // A box passed through unchanged keeps the stored ratio: worked out
    // again from the rounded figures the boxes show it would drift.
    if (price == number(pickedPrice) && earnings == number(pickedEarnings))
        return peBox;
    // A price of zero, below zero or NaN keeps the box as it is.
    if (!(price > 0))
        return peBox;
    // Zero earnings give a ratio of 0 rather than a division by zero.
    const double ratio = earnings != 0 ? price / earnings : 0.0;
    // Uses the row 5 pattern from kYearlyRows, so the result matches how LoadCompanyHistory shows
    // PE.
    for (const YearlyRow& shape : kYearlyRows)
        if (shape.row == 5)
            return format(ratio, shape.pattern);
    return peBox;
}

std::string RollInYear(Grid& grid, const std::string& longDateFormat)
{
    // The new column's year follows the header of column 6; e.g. 2020 rolls in 2021.
    const auto year = static_cast<int32_t>(std::lround(number(grid.cell(0, 6)))) + 1;
    for (int column = 2; column <= 6; ++column) {
        for (int row = 0; row <= kEditRows; ++row)
            grid.cell(row, column - 1) = grid.cell(row, column);
        // LoadedYear and LoadedText shift along with the cells, so each column's snapshot still
        // pairs with its own figures.
        grid.LoadedYear[std::size_t(column - 1)] = grid.LoadedYear[std::size_t(column)];
        for (auto& loadedRow : grid.LoadedText)
            loadedRow[std::size_t(column - 1)] = loadedRow[std::size_t(column)];
    }
    grid.cell(0, 6) = std::to_string(year);
    // A zero LoadedYear never matches a real year. SaveHistory therefore writes every cell of the
    // new column instead of comparing them to a snapshot.
    grid.LoadedYear[6] = 0;
    for (int row = 1; row <= kEditRows; ++row) {
        grid.cell(row, 6) = "0";
        grid.LoadedText[std::size_t(row)][6].clear();
    }
    int32_t start = 0;
    int32_t end = 0;
    // The returned text is the period that CalendarYearBounds gives for 30 June of the new year,
    // with both ends in longDateFormat.
    DateFunctions::CalendarYearBounds(DateFunctions::MakeDate(year, 6, 30), start, end);
    return CalendarFunctions::FormatDateWithPattern(start, longDateFormat) + " to " +
           CalendarFunctions::FormatDateWithPattern(end, longDateFormat);
}

// Lists the set indices 1 to 8, comma separated, and ignores index 0. E.g. members 2, 5 and 7 give
// "2,5,7"; none set gives an empty string.
std::string MemberIndexText(const std::array<bool, 9>& members)
{
    std::string text;
    for (int member = 1; member <= 8; ++member)
        if (members[static_cast<std::size_t>(member)])
            text += (text.empty() ? "" : ",") + std::to_string(member);
    return text;
}

std::optional<SaveResult> CheckFigures(const CompanyRecord& record)
{
    const std::pair<const char*, const std::string*> figures[] = {
        {"Share On Issue", &record.SharesOnIssue}, {"Earnings Per Share", &record.EPS},
        {"N.T.A", &record.NTA},                    {"Debt to Equity Ratio", &record.DebtToEquity},
        {"EBit", &record.EBIT},                    {"Par Value", &record.ParValue},
        {"Paid Value", &record.PaidValue},         {"N.P.A.T", &record.NPAT}};
    // Stops at the first figure, in the listed order, that is not a number, and reports it under
    // that caption.
    for (const auto& [caption, text] : figures)
        if (!BoxTextNumber(*text))
            return SaveResult{SaveOutcome::Invalid, RefusalText(caption, *text), kInputErrorTitle};
    return std::nullopt;
}

Status RefreshRatios(Database& fundamentals, const std::string& symbol, const std::string& market)
{
    // The symbol is matched trimmed and upper-cased, the way SaveCompanyRecord stores it.
    auto records = fundamentals.openRecordset("Select * From tblFundamental Where Symbol = ? and Market = ?",
                                              {platform::text::upper(platform::text::trim(symbol)),
                                               platform::text::trim(market)});
    if (!records)
        return records.status();
    const RatioUpdate::RunResult run = RatioUpdate::UpdateRecords(fundamentals, *records, {}, true);
    // Only a Failed run is an error; any other end counts as success.
    if (run.End == RatioUpdate::RunEnd::Failed)
        return Status::failure(run.Error);
    return Status::success();
}

SaveResult SaveCompanyRecord(Database& fundamentals, Database* dividends, const CompanyRecord& record, bool adding)
{
    using platform::text::trim;
    auto refuse = [](SaveOutcome outcome, std::string message, std::string title) {
        return SaveResult{outcome, std::move(message), std::move(title)};
    };
    // Checks run in order: name, market, country, then the figures. Only the first failure is
    // reported, and nothing is written before all pass.
    if (trim(record.CompanyName).empty())
        return refuse(SaveOutcome::Invalid, "A company name must be provided.", "DataBase Error");
    if (trim(record.Market).empty())
        return refuse(SaveOutcome::Invalid, "The exchange code must be entered.", "DataBase Error");
    if (trim(record.Country).empty())
        return refuse(SaveOutcome::Invalid, "The parent country must be entered.", "DataBase Error");
    if (auto refusal = CheckFigures(record))
        return *refusal;
    const SaveResult unknown =
        refuse(SaveOutcome::Failed, "An unknown error has occurred updating the database.", "DataBase Error");

    const std::string symbol = platform::text::upper(trim(record.Symbol));
    const std::string market = trim(record.Market);
    int32_t industry = record.IndustryGroup;
    // Except for 0 and -1, the first two decimal digits are dropped. E.g. 451020 becomes 1020, and
    // a code of two digits or fewer becomes 0.
    if (industry != 0 && industry != -1) {
        const std::string digits = std::to_string(industry);
        industry = digits.size() > 2 ? platform::toInt32(number(digits.substr(2))) : 0;
    }
    std::string reportText = record.ReportDate;
    std::string mask;
    int16_t separators = 0;
    const int32_t reportDate = DateFunctions::ParseDateText(reportText, mask, separators);
    // A blank URL is stored as one space and a blank profile as "Not Specified", never as empty
    // text.
    const std::string url = trim(record.URL).empty() ? std::string(" ") : trim(record.URL);
    const std::string profile = trim(record.Profile).empty() ? std::string("Not Specified") : trim(record.Profile);

    {
        // The fundamentals transaction is scoped to this block. Any early return inside it leaves
        // without commit, and it ends before the dividends database is touched.
        Transaction transaction(fundamentals);
        auto existing = fundamentals.openRecordset(
            "Select ID From tblFundamental Where Symbol = ? and Market = ? ORDER BY ID LIMIT 1",
            {trim(record.Symbol), market});
        if (!existing)
            return unknown;
        // Adding refuses a symbol and market already present, and editing fails when none is
        // present.
        if (adding && !existing->eof())
            return refuse(SaveOutcome::Exists, "This symbol already exists. You will need to edit the existing symbol.",
                          "Existing Record");
        if (!adding && existing->eof())
            return unknown;
        // values must stay in the same order as columns. The update below picks values[i] for
        // columns[i], so a mismatch would write a figure into the wrong column.
        Params values{symbol,
                      trim(record.CompanyName),
                      url,
                      record.Sector,
                      industry,
                      MemberIndexText(record.Members),
                      record.ShortSell ? 1 : 0,
                      record.Options ? 1 : 0,
                      record.CFD ? 1 : 0,
                      profile,
                      market,
                      trim(record.Country),
                      number(record.SharesOnIssue),
                      number(record.NTA),
                      number(record.EPS),
                      number(record.EBIT),
                      number(record.DebtToEquity),
                      number(record.NPAT),
                      number(record.ParValue),
                      number(record.PaidValue),
                      trim(record.YTDPeriod),
                      reportDate};
        static const char* const columns[] = {
            "Symbol",        "CompanyName", "URL",     "GICSSector",    "GICSIndustry", "MemberIndex",
            "ShortSell",     "Options",     "CFD",     "CompanyProfile", "Market",      "Country",
            "SharesOnIssue", "NTA",         "EPS",     "EBIT",          "DebitToEquity", "NPAT",
            "ParValue",      "PaidValue",   "YTDPeriod", "RecordUpdated"};
        Result<int64_t> written = 0;
        if (adding) {
            std::string names;
            std::string marks;
            for (const char* column : columns) {
                names += std::string(column) + ", ";
                marks += "?, ";
            }
            // A new record gets 0 for the figures worked out later from price, history and
            // dividends.
            written = fundamentals.execute(
                "INSERT INTO tblFundamental (" + names +
                    "LastPrice, MarketCap, PERatio, CurrentFrankingRate, DivTotal, Yield, EPSGrowth, PEG, "
                    "PriceGrowth) VALUES (" + marks + "0, 0, 0, 0, 0, 0, 0, 0, 0)",
                values);
        } else {
            // Every column the record gives, but the figures it keeps as
            // stored. The figures worked out from the price, the history and
            // the dividends stay until RefreshRatios works them out again:
            // a save that fails after this one leaves none of them at 0.
            std::string sets;
            Params kept;
            for (std::size_t i = 0; i < std::size(columns); ++i) {
                if (record.KeepStored.count(columns[i]))
                    continue;
                sets += std::string(sets.empty() ? "" : ", ") + columns[i] + " = ?";
                kept.push_back(values[i]);
            }
            // Targets the lowest ID found for the symbol and market, the same row the existence
            // check saw.
            kept.push_back(existing->field("ID"));
            written = fundamentals.execute("UPDATE tblFundamental SET " + sets + " WHERE ID = ?", kept);
        }
        if (!written || !transaction.commit())
            return unknown;
    }

    // Without an open dividends database the record save alone counts as success.
    if (!dividends || !dividends->isOpen())
        return {};
    const std::string cycleCode = trim(record.Symbol);
    auto cycle = dividends->openRecordset("Select * From tblDividendCycle Where Symbol = ? and Market = ?",
                                          {cycleCode, market});
    if (!cycle)
        return unknown;
    // The cycle is rewritten only for a company that already has cycle rows; one with none keeps
    // none.
    if (cycle->eof())
        return {};
    Transaction transaction(*dividends);
    // The old months are deleted and the new ones inserted in one transaction, so a failed insert
    // leaves the old cycle in place.
    if (!dividends->execute("DELETE FROM tblDividendCycle WHERE Symbol = ? and Market = ?", {cycleCode, market}))
        return unknown;
    // SplitTextToFields returns the last field index and leaves the pieces in
    // programState().TextFields. The loop is bounded by both, so a short list cannot be read past
    // its end.
    const int16_t last = SplitTextToFields(trim(record.DividendCycle), 14, ",");
    const auto pieces = programState().TextFields;
    for (int i = 0; i <= last && i < static_cast<int>(pieces.size()); ++i) {
        const int16_t month = DateFunctions::MonthNumberFromName(trim(pieces[static_cast<std::size_t>(i)]));
        if (!dividends->execute("INSERT INTO tblDividendCycle (Symbol, Market, DivMonth) VALUES (?, ?, ?)",
                                {cycleCode, market, month}))
            return unknown;
    }
    if (!transaction.commit())
        return unknown;
    return {};
}

Status SaveHistory(Database& fundamentals, const std::string& historyCode, const Grid& grid, double numShare)
{
    // Years come from the header text, so a column rolled in by RollInYear saves under its new
    // year.
    std::array<int32_t, kColumns> years{};
    int32_t newest = 0;
    for (int column = 1; column <= 6; ++column) {
        years[std::size_t(column)] = static_cast<int32_t>(std::lround(number(grid.cell(0, column))));
        newest = std::max(newest, years[std::size_t(column)]);
    }
    // The figure of a cell in the units its row stores: growth rows show a
    // fraction x 100, money rows millions of the row's rounding.
    const auto stored = [&grid](int row, int column, double moneyDivisor) {
        // E.g. a shown price growth of 12.5 is stored as 0.125, and 2.5 in a money row with
        // divisor 1000 is stored as 2500.
        double value = number(grid.cell(row, column));
        for (const YearlyRow& shape : kYearlyRows)
            if (shape.row == row && shape.scaling == 1)
                value /= 100;
            else if (shape.row == row && shape.scaling == 2)
                value *= moneyDivisor;
        return value;
    };
    // Every column is written under one transaction; any failure returns before commit.
    Transaction transaction(fundamentals);
    for (int column = 1; column <= 6; ++column) {
        const int32_t year = years[std::size_t(column)];
        auto existing = fundamentals.openRecordset(
            "SELECT ID, Rounding FROM tblHistoryNew WHERE Symbol = ? AND Year = ? ORDER BY ID DESC LIMIT 1",
            {historyCode, year});
        if (!existing)
            return existing.status();
        // A year with no row is inserted with Rounding 1000000. Money cells are therefore stored
        // exactly as shown, with divisor 1, and Equity, ProfitLoss and EBIT start at 0.
        if (existing->eof()) {
            std::string names = "Symbol, Market, Year, NumShare, Equity, ProfitLoss, EBIT, PeriodEnding, Rounding";
            std::string marks = "?, 'ASX', ?, ?, 0, 0, 0, ?, 1000000";
            // Share count is written only for the newest year; older inserted years get 0.
            Params values{historyCode, year, year == newest ? numShare : 0.0,
                          number("3006" + platform::formatNumber(static_cast<double>(year - 2000), "00"))};
            for (int row = 1; row <= kEditRows; ++row) {
                names += std::string(", ") + kSavedFields[row];
                marks += ", ?";
                values.push_back(stored(row, column, 1));
            }
            if (Status status = failed(fundamentals.execute(
                    "INSERT INTO tblHistoryNew (" + names + ") VALUES (" + marks + ")", values));
                !status)
                return status;
            continue;
        }
        // Only a column loaded for this same year has a snapshot to compare against. Otherwise
        // every editable cell is written.
        const bool loadedHere = grid.LoadedYear[std::size_t(column)] == year;
        const double divisor = MoneyDivisor(existing->field("Rounding"));
        std::string sets;
        Params values;
        for (int row = 1; row <= kEditRows; ++row) {
            // An unedited cell is skipped so the row keeps its exact stored figure instead of the
            // rounded text the grid shows.
            if (loadedHere && grid.cell(row, column) == grid.LoadedText[std::size_t(row)][std::size_t(column)])
                continue;
            sets += std::string(sets.empty() ? "" : ", ") + kSavedFields[row] + " = ?";
            values.push_back(stored(row, column, divisor));
        }
        if (year == newest) {
            sets += std::string(sets.empty() ? "" : ", ") + "NumShare = ?";
            values.push_back(numShare);
        }
        // An older year with no edited cells is left untouched.
        if (sets.empty())
            continue;
        values.push_back(existing->field("ID"));
        if (Status status = failed(fundamentals.execute("UPDATE tblHistoryNew SET " + sets + " WHERE ID = ?", values));
            !status)
            return status;
    }
    return transaction.commit();
}

Status RenameCompany(Database& fundamentals, Database& dividends, const std::string& oldCode,
                     const std::string& newCode)
{
    Transaction fundamentalChanges(fundamentals);
    Transaction dividendChanges(dividends);
    // All four statements run, in this order, before any result is checked. Only the lowest-ID
    // tblFundamental row is renamed, and history rows are matched through HistoryCode of each
    // symbol.
    const Result<int64_t> steps[] = {
        fundamentals.execute("UPDATE tblFundamental SET Symbol = ? WHERE ID = (SELECT ID FROM tblFundamental WHERE "
                             "Symbol = ? ORDER BY ID LIMIT 1)",
                             {newCode, oldCode}),
        dividends.execute("UPDATE tblDividends SET Symbol = ? WHERE Symbol = ?", {newCode, oldCode}),
        dividends.execute("UPDATE tblDividendCycle SET Symbol = ? WHERE Symbol = ?", {newCode, oldCode}),
        fundamentals.execute("UPDATE tblHistoryNew SET Symbol = ? WHERE Symbol = ?",
                             {HistoryCode(newCode), HistoryCode(oldCode)}),
    };
    // The first failure returns before either commit.
    for (const auto& step : steps)
        if (!step)
            return step.status();
    // Dividends commit first; a failure there returns before the fundamentals commit.
    if (Status status = dividendChanges.commit(); !status)
        return status;
    return fundamentalChanges.commit();
}

Status DeleteCompany(Database& fundamentals, Database& dividends, int64_t id, const std::string& code)
{
    Transaction fundamentalChanges(fundamentals);
    Transaction dividendChanges(dividends);
    // The record goes by its ID, dividend rows by the symbol, and history rows by the symbol's
    // HistoryCode, all run before any result is checked.
    const Result<int64_t> steps[] = {
        fundamentals.execute("DELETE FROM tblFundamental WHERE ID = ?", {static_cast<long long>(id)}),
        dividends.execute("DELETE FROM tblDividendCycle WHERE Symbol = ?", {code}),
        dividends.execute("DELETE FROM tblDividends WHERE Symbol = ?", {code}),
        fundamentals.execute("DELETE FROM tblHistoryNew WHERE Symbol = ?", {HistoryCode(code)}),
    };
    for (const auto& step : steps)
        if (!step)
            return step.status();
    // As in RenameCompany, dividends commit before fundamentals, and any failed step stops both.
    if (Status status = dividendChanges.commit(); !status)
        return status;
    return fundamentalChanges.commit();
}

Status CalculateCompany(Database& fundamentals, const std::array<int32_t, kColumns>& historyIds,
                        const std::string& dataFolder, const std::function<void()>& letEventsRun)
{
    auto pump = [&letEventsRun] {
        if (letEventsRun)
            letEventsRun();
    };
    Transaction transaction(fundamentals);
    std::string code;
    // Visits the six column IDs; columns with no row, such as an ID of 0, are skipped.
    for (int k = 1; k <= 6; ++k) {
        auto rows = fundamentals.openRecordset("Select * From tblHistoryNew Where ID = ?",
                                               {historyIds[static_cast<std::size_t>(k)]});
        if (!rows)
            return rows.status();
        if (rows->eof())
            continue;
        auto field = [&rows](const char* name) { return rows->field(name).toDouble(); };
        // Keeps the symbol of the last row found, which selects the rows for the growth pass.
        code = platform::text::trim(rows->field("Symbol").toText());
        const std::string file = MakeDataFileName(code, "EOD");
        int32_t date = DateFunctions::MakeDate(static_cast<int>(rows->field("Year").toInt()), 6, 30);
        // The close is rounded to two decimals by formatting and reparsing. A missing price file
        // gives 0, and a non-positive close is stored as price 0.
        const double close = file.empty() ? 0.0
                                          : number(format(ReadCloseOnDate(platform::paths::join(dataFolder, file),
                                                                          date, false),
                                                          "0.00"));
        const double price = close > 0 ? close : 0;
        const double bookValue = field("BookValue");
        const double eps = field("EPS");
        const double assets = field("Assets");
        const Value curAsset = rows->field("CurAsset");
        const Value curLiab = rows->field("CurLiab");
        const double numShare = field("NumShare");
        const double ntaPerShare = field("NTAPerS");
        // Liquidity is null unless both current assets and current liabilities are present.
        const Value liquidity =
            curAsset.isNull() || curLiab.isNull() ? Value() : Value(curAsset.toDouble() - curLiab.toDouble());
        // Each ratio falls to 0 when its divisor is 0. NTA is in millions: NTAPerS 1.25 with
        // 8,000,000 shares gives 10.
        auto written = fundamentals.execute(
            "UPDATE tblHistoryNew SET P30June = ?, PVB = ?, PERatio = ?, DtE = ?, Liquidity = ?, NTA = ? "
            "WHERE ID = ?",
            {price, bookValue != 0 ? price / bookValue : 0.0, eps != 0 ? price / eps : 0.0,
             assets != 0 ? field("Liab") / assets : 0.0, liquidity,
             numShare > 0 && ntaPerShare != 0 ? ntaPerShare * numShare / 1000000.0 : 0.0, rows->field("ID")});
        if (!written)
            return written.status();
    }
    // The ratio pass is committed before the growth pass starts, so the growth pass reads the new
    // P30June and PERatio.
    if (Status status = transaction.commit(); !status)
        return status;
    pump();
    // With none of the six rows found there is no symbol, so growth is not computed.
    if (code.empty())
        return Status::success();

    Transaction growthChanges(fundamentals);
    // Growth runs over every year stored for the symbol, not only the six shown.
    auto rows = fundamentals.openRecordset(
        "Select ID, Year, P30June, EPS, PERatio From tblHistoryNew Where Symbol = ? Order by Year ASC", {code});
    if (!rows)
        return rows.status();
    // growth[0] is a placeholder, so growth[p] holds the earnings growth of the row at 1-based
    // position p.
    std::vector<double> growth(1, 0.0);
    float previousPrice = 0;
    float previousEarnings = 0;
    for (bool first = true; !rows->eof(); rows->moveNext(), first = false) {
        const auto price = static_cast<float>(rows->field("P30June").toDouble());
        const auto earnings = static_cast<float>(rows->field("EPS").toDouble());
        double priceGrowth = 0;
        double earnGrowth = 0;
        // The first year has no predecessor and gets 0 growth. Growth is a fraction, worked in
        // single precision from float copies.
        if (!first) {
            priceGrowth = previousPrice > 0 ? static_cast<double>((price - previousPrice) / previousPrice) : 0.0;
            earnGrowth = earnings != 0 && previousEarnings != 0
                             ? static_cast<double>((earnings - previousEarnings) / previousEarnings)
                             : 0.0;
        }
        growth.push_back(earnGrowth);
        auto written = fundamentals.execute("UPDATE tblHistoryNew SET PriceGrowth = ?, EarnGrowth = ? WHERE ID = ?",
                                            {priceGrowth, earnGrowth, rows->field("ID")});
        if (!written)
            return written.status();
        previousPrice = price;
        previousEarnings = earnings;
    }
    // A trailing 0 gives the last year a next growth of 0, so its PEG is 0.
    growth.push_back(0.0);
    std::size_t position = 1;
    for (rows->moveFirst(); !rows->eof(); rows->moveNext(), ++position) {
        const double next = growth[position + 1];
        // PEG uses the next year's earnings growth. E.g. PE 15 with next growth 0.10 gives 0.01 *
        // 15 / 0.10 = 1.5.
        const double peg = next != 0 ? 0.01 * rows->field("PERatio").toDouble() / next : 0.0;
        auto written = fundamentals.execute("UPDATE tblHistoryNew SET PEG = ? WHERE ID = ?", {peg, rows->field("ID")});
        if (!written)
            return written.status();
    }
    // Events are pumped even when this commit fails, and the commit status is returned afterwards.
    Status committed = growthChanges.commit();
    pump();
    return committed;
}

Status MakeFieldsMillions(Database& fundamentals)
{
    auto rows = fundamentals.openRecordset("Select * from tblHistoryNew");
    if (!rows)
        return rows.status();
    Transaction transaction(fundamentals);
    // Each row's money fields are rescaled by its own Rounding, and the Rounding is then set to
    // 1000000. A second run finds divisor 1 and changes nothing.
    for (; !rows->eof(); rows->moveNext()) {
        const Value rounding = rows->field("Rounding");
        const double unit = rounding.isNull() ? 0 : rounding.toDouble();
        // The unit is dollars per stored unit: a million of them make one.
        const double divisor = unit > 0 ? 1000000.0 / unit : 1.0;
        std::string sets = "Rounding = 1000000";
        Params values;
        for (const char* name : kMoneyFields) {
            const Value value = rows->field(name);
            sets += std::string(", ") + name + " = ?";
            // Null figures stay null rather than becoming 0.
            values.push_back(value.isNull() ? Value() : Value(value.toDouble() / divisor));
        }
        values.push_back(rows->field("ID"));
        auto written = fundamentals.execute("UPDATE tblHistoryNew SET " + sets + " WHERE ID = ?", values);
        if (!written)
            return written.status();
    }
    // Every row commits together, so a failed update leaves the table unconverted.
    return transaction.commit();
}

} // namespace HistoryMaintenance
