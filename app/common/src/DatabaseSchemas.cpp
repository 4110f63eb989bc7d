/*
 * Describes the layout of each database file the program installs: every SchemaDef names its
 * tables, each TableDef gives a table name, a number and an ordered column list, and some tables
 * add seed rows or indexes. Each ColumnDef holds a name, a type, a size used only by text columns,
 * and a since number that is 1 unless given. Small helpers build runs of columns that join
 * concatenates in argument order, so column order is exactly the order written. Each layout is
 * built once on first use through built, and InstalledDatabases pairs the layouts with folder and
 * file names and a password kind.
 */
#include <common/DatabaseSchemas.h>

namespace DataBaseDef {

using platform::db::ColumnDef;
using platform::db::ColumnType;
using platform::db::SchemaDef;
using platform::db::TableDef;
using platform::db::Value;

namespace {

// Text column of the given size; in these layouts only text columns carry a nonzero size.
ColumnDef text(std::string name, int size, int since = 1) { return {std::move(name), ColumnType::Text, size, since}; }
// Memo columns carry size 0 like every non-text column.
ColumnDef memo(std::string name, int since = 1) { return {std::move(name), ColumnType::Memo, 0, since}; }
// Any column whose type needs no size, with since defaulting to 1.
ColumnDef of(std::string name, ColumnType type, int since = 1) { return {std::move(name), type, 0, since}; }
// Always since 1 and carries Value(0) as a fifth field; only tblAlarm uses it, for its type,
// status, bulletin, alerts, expiry and date columns.
ColumnDef zeroed(std::string name, ColumnType type) { return {std::move(name), type, 0, 1, Value(0)}; }

// Builds a run of Double columns sharing one since number, in the order the names are given.
std::vector<ColumnDef> doubles(std::initializer_list<const char*> names, int since = 1)
{
    std::vector<ColumnDef> columns;
    for (const char* name : names)
        columns.push_back(of(name, ColumnType::Double, since));
    return columns;
}

// Concatenates the parts in argument order, which fixes the table's column order.
std::vector<ColumnDef> join(std::initializer_list<std::vector<ColumnDef>> parts)
{
    std::vector<ColumnDef> columns;
    for (const auto& part : parts)
        columns.insert(columns.end(), part.begin(), part.end());
    return columns;
}

// The delivered layouts hold a few columns no part of the system reads;
// they keep the column counts by which older files are recognised.
std::vector<ColumnDef> spares(int count, ColumnType type)
{
    // Example: spares(2, Double) gives Spare1 and Spare2, both Double with since 1.
    std::vector<ColumnDef> columns;
    for (int i = 1; i <= count; ++i)
        columns.push_back(of("Spare" + std::to_string(i), type));
    return columns;
}

// Eight tables: the first four are numbered 1 and add later columns with higher since numbers,
// while the last four are numbered 2 with every column at 2 or above.
SchemaDef makePortfolioSchema()
{
    using enum ColumnType;
    // Only the last four columns carry since numbers above 1: LastAcquiredDate 2, MarketTypeInx 3,
    // PercProfit 4 and AvgCosts 5, in that order.
    TableDef summary{"tblSummary", 1,
                     join({{of("Id", Counter), text("ASXCode", 20), text("Market", 20), text("TradePosition", 10),
                            text("SecurityType", 20), text("SecuritySubType", 20), text("CompanyName", 60)},
                           doubles({"NumOfUnits", "TotalCost", "CurrentPrice", "CurrentValue", "Profit"}),
                           {of("ExpiryDate", Long), of("LastUpDate", Long), of("SharesPerContract", Double),
                            of("ReservedUnits", Long), of("ReservedUntil", Long), of("ReservedType", Byte),
                            of("LastAcquiredDate", Long, 2), of("MarketTypeInx", Long, 3),
                            of("PercProfit", Double, 4), of("AvgCosts", Double, 5)}})};
    // OriginalGST takes its since number from kOriginalGstVersion rather than a literal;
    // SymbolType follows at 3, and TradeAt and the four Outlay doubles at 4.
    TableDef transactions{
        "tblTransactions", 1,
        join({{of("Id", Counter), text("ASXCode", 20), text("Market", 20), text("TradePosition", 10),
               of("TradeType", Integer), text("TransactionNum", 20), of("PSerial", Integer), of("TSerial", Integer),
               of("DateOfPurchase", Long), of("DateOfSale", Long)},
              doubles({"NumOfUnits", "UnitPrice", "Brokerage", "StampDuty", "GST", "CostOFUnits", "OriginalCost",
                       "NetProceeds", "Profit"}),
              {of("TaxRule", Integer), of("Broker", Integer), text("HIN", 20), text("SRN", 20),
               of("OriginalGST", Double, kOriginalGstVersion), text("SymbolType", 20, 3), of("TradeAt", Long, 4)},
              doubles({"OutlayMargin", "OutlayAmount", "OutlayCosts", "OutlayTotal"}, 4)})};
    // Spare1 and Spare2 sit between the income doubles and DateReceived, so the later columns keep
    // their places after them.
    TableDef income{"tblIncome", 1,
                    join({{of("Id", Counter), text("ASXCode", 20), text("Market", 20), of("DateOfIncome", Long)},
                          doubles({"TaxFree", "TaxDef", "Taxable", "Unfranked", "Franked", "FrankingRate", "ImpCredit",
                                   "WithHoldingTax", "ForeignIncome", "ForeignTaxCredit", "GST"}),
                          spares(2, Double),
                          {of("DateReceived", Long, 2), of("UnallocatedIncome", Double, 3)}})};
    // Every column of the written-options table is since 1.
    TableDef writtenOptions{
        "tblWriteOpts", 1,
        join({{of("Id", Counter), text("ParentCode", 20), text("OptionCode", 20), text("Market", 20),
               of("OptionType", Integer), of("WriteDate", Long), of("ExpiryDate", Long), of("Status", Integer)},
              doubles({"ExercisePrice", "NumOfContracts", "SharesPerContract", "UnitPrice", "Brokerage", "GST",
                       "Income", "ReturnOnOutlay"}),
              {of("Broker", Integer), text("TransactionNum", 20)}})};
    // Like the other three tables numbered 2, ID here has type Key, where the four tables numbered
    // 1 use Counter; every column is since 2.
    TableDef cfdIncome{"tblCFDIncome", 2,
                       {of("ID", Key, 2), text("Symbol", 50, 2), text("SymbolType", 20, 2), text("Market", 20, 2),
                        text("TradePosition", 10, 2), of("DateOfAdj", Long, 2), of("Credit", Double, 2),
                        of("Debit", Double, 2), of("GST", Double, 2), of("TaxStatus", Integer, 2)}};
    // BalanceAdj joins at 3 and the BalanceAdjNotes memo at 4.
    TableDef accountDetails{"tblAccountDetails", 2,
                            {of("ID", Key, 2), text("Institution", 50, 2), text("BSB", 20, 2),
                             text("AccNumber", 20, 2), text("AccName", 30, 2), of("BalanceAdj", Double, 3),
                             memo("BalanceAdjNotes", 4)}};
    // TransDate is the only DateTime column in these layouts; every other date here is Long.
    TableDef bankings{"tblBankings", 2,
                      {of("ID", Key, 2), of("TransDate", DateTime, 2), text("TransactionType", 50, 2),
                       of("Credits", Double, 2), of("Debit", Double, 2), of("Balance", Double, 2),
                       of("AllowEdit", Integer, 2)}};
    // The system never reads Password; the row exists so that FlatTax has a
    // place.
    TableDef personalDetails{"tblPersonalDetails",
                             2,
                             {of("ID", Key, 2), text("Password", 20, 2), of("FlatTax", Double, 2),
                              of("BrokerID", Long, 2)},
                             {{{"ID", 1}, {"Password", "UnKnown"}, {"FlatTax", 0}, {"BrokerID", 0}}}};
    // The tables are listed in the order they are declared above.
    return SchemaDef{"Portfolio",
                     {summary, transactions, income, writtenOptions, cfdIncome, accountDetails, bankings,
                      personalDetails}};
}

SchemaDef makeAlarmSchema()
{
    using enum ColumnType;
    // Seven of the alarm columns are built with zeroed; the rest are plain columns at since 1.
    return SchemaDef{"Alarms",
                     {TableDef{"tblAlarm", 1,
                               {of("Id", Counter), text("Symbol", 20), text("Market", 20), text("CompanyName", 60),
                                of("Date", Long), of("RefPrice", Double), of("LastPrice", Double),
                                zeroed("AlarmType", Integer), of("AlarmValue1", Double), of("AlarmResult1", Double),
                                of("AlarmCondition1", Double), zeroed("AlarmStatus", Integer),
                                zeroed("Bulletin", Integer), zeroed("Alerts", Integer), text("AListString", 60),
                                zeroed("BulletinExpiryDate", Integer), zeroed("AlertsExpiryDate", Integer),
                                zeroed("AlarmDate", Integer)}}}};
}

SchemaDef makeFundamentalSchema()
{
    using enum ColumnType;
    // DivTotal is a Single among Double neighbours; ten Double spares follow RecordUpdated, then
    // IsMySelection at 2 and the three growth doubles at 3.
    TableDef fundamental{
        "tblFundamental", 1,
        join({{of("ID", Counter), text("Symbol", 20), text("Market", 20), text("CompanyName", 100),
               memo("CompanyProfile"), text("Country", 50), text("URL", 100), of("GICSSector", Long),
               of("GICSIndustry", Long), text("MemberIndex", 30), of("ShortSell", Integer), of("Options", Integer),
               of("CFD", Integer)},
              doubles({"SharesOnIssue", "MarketCap", "LastPrice", "EPS", "PERatio", "DebitToEquity", "Yield"}),
              {of("DivTotal", Single)},
              doubles({"CurrentFrankingRate", "NPAT", "EBIT", "NTA", "ParValue", "PaidValue"}),
              {text("YTDPeriod", 50), of("RecordUpdated", Long)},
              spares(10, Double),
              {of("IsMySelection", Integer, 2)},
              doubles({"PriceGrowth", "EPSGrowth", "PEG"}, 3)})};
    // Every chart of a file without a company name of its own asks for it by
    // code and market.
    fundamental.indexes = {{"idxFundamentalSymbol", {"Symbol", "Market"}}};
    // Every column after ID, Symbol, Market and Year is Double, PeriodEnding included.
    TableDef history{"tblHistoryNew", 1,
                     join({{of("ID", Counter), text("Symbol", 20), text("Market", 20), of("Year", Long)},
                           doubles({"Rounding", "P30June", "PriceGrowth", "BookValue", "PVB", "PERatio", "EPS",
                                    "EarnGrowth", "PEG", "DtE", "CurAsset", "CurLiab", "Liquidity", "Assets", "Liab",
                                    "AfterTaxProfit", "NTA", "NTAPerS", "NumShare", "Equity", "ProfitLoss",
                                    "PeriodEnding", "EBIT"})})};
    return SchemaDef{"Fundamentals", {fundamental, history}};
}

SchemaDef makeDividendSchema()
{
    using enum ColumnType;
    // Neither dividend table declares an ID column or an index.
    return SchemaDef{"Dividends",
                     {TableDef{"tblDividends", 1,
                               {text("Symbol", 20), text("Market", 20), of("DivAmount", Single),
                                of("FrankPerc", Single), text("DivType", 20), of("DivBookDate", Long),
                                of("DivEXDate", Long), of("DivPayDate", Long), of("SpecialNotes", Integer),
                                of("SpecialTypeInx", Integer), of("SpecialMisc", Integer)}},
                      TableDef{"tblDividendCycle", 1,
                               {text("Symbol", 20), text("Market", 20), of("DivMonth", Integer)}}}};
}

SchemaDef makeOptionTreeSchema()
{
    using enum ColumnType;
    // Three tables; tblVolatility and tblZAP have no ID column, and PutCall is a one-character
    // text column.
    return SchemaDef{"Options",
                     {TableDef{"OptionTree", 1,
                               {of("ID", Counter), text("ParentCode", 20), text("OptionCode", 20),
                                of("OptionType", Integer), text("PutCall", 1), of("ExpiryDate", Long),
                                of("StrikePrice", Double)}},
                      TableDef{"tblVolatility", 1, {text("Symbol", 20), of("Volatility", Double)}},
                      TableDef{"tblZAP", 1,
                               join({{text("Symbol", 20)},
                                     doubles({"Category", "Zap_12", "Zap_36", "Move_12", "Move_36", "ATR_3",
                                              "ATR_12", "ATR_36"})})}}};
}

SchemaDef makeScansSchema()
{
    using enum ColumnType;
    // Title is the only sized text besides FamilyName and AuthorName; FormulaString and
    // Explanation are memos.
    return SchemaDef{"Scans",
                     {TableDef{"tblAdvancedScans", 1,
                               {of("ID", Counter), of("Selected", Boolean), text("Title", 100),
                                memo("FormulaString"), of("FamilySortKey", Integer), text("FamilyName", 20),
                                memo("Explanation"), of("Icon", Long), of("AuthorID", Integer),
                                text("AuthorName", 50)}}}};
}

SchemaDef makeOptimisationSchema()
{
    using enum ColumnType;
    // The six parameter values are Single columns, Value0 to Value5 in order.
    return SchemaDef{"Optimisation",
                     {TableDef{"tblOptimisation", 1,
                               {of("ID", Counter), text("Symbol", 20), text("Market", 20), of("Period", Single),
                                of("hndIndicator", Integer), of("TradeType", Integer), of("Value0", Single),
                                of("Value1", Single), of("Value2", Single), of("Value3", Single),
                                of("Value4", Single), of("Value5", Single)}}}};
}

SchemaDef makeCueCardSchema()
{
    using enum ColumnType;
    // ID is Key rather than Counter; the three defaults columns are text of size 100 and Trading
    // is a memo.
    return SchemaDef{"CueCards",
                     {TableDef{"tblIndQCards", 1,
                               {of("ID", Key), text("Name", 60), text("Abbreviation", 20),
                                text("DailyDefaults", 100), text("WeeklyDefaults", 100),
                                text("MonlthyDefaults", 100), memo("Trading")}}}};
}

SchemaDef makeNotesSchema()
{
    using enum ColumnType;
    return SchemaDef{"Notes",
                     {TableDef{"tblNotes", 1,
                               {text("Symbol", 20), text("Market", 20), of("Date", Long), text("Author", 50),
                                memo("Notes")}}}};
}

// Each layout is built once, on first use.
template <SchemaDef (*make)()>
const SchemaDef& built()
{
    // The language runs this initialiser once per make function, on the first call, even if first
    // calls race; every later call returns the same object.
    static const SchemaDef schema = make();
    return schema;
}

} // namespace

// Each accessor returns a reference to its one built layout, so repeated calls build nothing.
const SchemaDef& PortfolioSchema() { return built<makePortfolioSchema>(); }
const SchemaDef& AlarmSchema() { return built<makeAlarmSchema>(); }
const SchemaDef& FundamentalSchema() { return built<makeFundamentalSchema>(); }
const SchemaDef& DividendSchema() { return built<makeDividendSchema>(); }
const SchemaDef& OptionTreeSchema() { return built<makeOptionTreeSchema>(); }
const SchemaDef& ScansSchema() { return built<makeScansSchema>(); }
const SchemaDef& OptimisationSchema() { return built<makeOptimisationSchema>(); }
const SchemaDef& CueCardSchema() { return built<makeCueCardSchema>(); }
const SchemaDef& NotesSchema() { return built<makeNotesSchema>(); }

const std::vector<DatabaseFile>& InstalledDatabases()
{
    using enum DatabasePassword;
    // Built on the first call, which also builds any layout not yet built. Ten files: nine in
    // Common and PortfolioNotes.mdb in Portfolios; TQ-Scans.MDB and TQ-Blank.Scn share ScansSchema
    // and password kind, and three files use None.
    static const std::vector<DatabaseFile> files = {
        {"Common", "TQAlarm.mdb", AlarmSchema(), None},
        {"Common", "Fundamental.MDB", FundamentalSchema(), Fundamentals},
        {"Common", "TQDividend.MDB", DividendSchema(), Dividends},
        {"Common", "TQ-Scans.MDB", ScansSchema(), Scans},
        {"Common", "TQ-Blank.Scn", ScansSchema(), Scans},
        {"Common", "QCards.mdb", CueCardSchema(), CueCards},
        {"Common", "Optimisation.mdb", OptimisationSchema(), None},
        {"Common", "OptTree.mdb", OptionTreeSchema(), OptionTree},
        {"Common", "Blank.TWP", PortfolioSchema(), Portfolio},
        {"Portfolios", "PortfolioNotes.mdb", NotesSchema(), None},
    };
    return files;
}

} // namespace DataBaseDef
