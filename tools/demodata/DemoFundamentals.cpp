/*
 * Fills the demo's fundamentals, dividend and cue-card databases and its sector tables.
 * addDemoFundamentals writes the sector and industry-group CSV files, opens the fundamentals and
 * dividend databases, and gathers each ASX share with a positive last close. It hands them in
 * listing order to a Builder that draws all its figures from one seeded random sequence, so the
 * same seed and the same files give the same rows. Each database is written inside one
 * transaction, committed only after every company is added. addDemoCueCards separately writes
 * three indicator cards.
 */
#include "DemoFundamentals.h"
#include "DemoMarket.h"

#include <common/DataBaseDef.h>
#include <common/DataFiles.h>
#include <common/DateFunctions.h>
#include <common/ProgramState.h>

#include <platform/db/database.h>
#include <platform/files.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <array>
#include <cmath>

namespace demodata {

namespace {

using platform::db::Database;
using platform::db::Params;
using platform::db::Value;

// code holds sector and industry in one number: 1510 is stored as sector 15 and industry 10.
// suffix ends the drawn company name, as in "Pilbara Resources Limited".
struct IndustryGroup {
    int32_t code;
    const char* name;
    const char* profile;
    const char* suffix;
};

// BHP always takes the entry at index 1, so Materials must stay second; every other company draws
// any entry.
constexpr std::array<IndustryGroup, 14> kGroups = {{
    {1010, "Energy", "Exploration, development and production of oil and gas.", "Energy"},
    {1510, "Materials", "Exploration and mining of iron ore, copper, gold and nickel.", "Resources"},
    {2010, "Capital Goods", "Engineering, construction and building materials.", "Engineering"},
    {2030, "Transportation", "Freight, logistics and toll roads.", "Logistics"},
    {2550, "Retailing", "Retail stores across Australia and New Zealand.", "Retail"},
    {3020, "Food, Beverage & Tobacco", "Food and beverage production and distribution.", "Foods"},
    {3510, "Health Care Equipment & Services", "Hospitals, diagnostics and medical devices.", "Health"},
    {3520, "Pharmaceuticals & Biotechnology", "Research and manufacture of medicines and vaccines.", "Biotech"},
    {4010, "Banks", "Retail and business banking, and wealth management.", "Bank"},
    {4030, "Insurance", "General and life insurance.", "Insurance"},
    {4510, "Software & Services", "Software and information technology services.", "Technology"},
    {5010, "Telecommunication Services", "Fixed, mobile and internet services.", "Telecom"},
    {5510, "Utilities", "Generation and retail of electricity and gas.", "Power"},
    {6010, "Real Estate", "Owns and manages shopping centres, offices and industrial property.", "Property"},
}};

// These sector codes match the first two digits of the group codes above.
constexpr const char* kSectors = "0,Not Classified\r\n10,Energy\r\n15,Materials\r\n20,Industrials\r\n"
                                 "25,Consumer Discretionary\r\n30,Consumer Staples\r\n35,Health Care\r\n"
                                 "40,Financials\r\n45,Information Technology\r\n50,Telecommunication Services\r\n"
                                 "55,Utilities\r\n60,Real Estate\r\n";

constexpr std::array<const char*, 24> kPlaces = {
    "Coral",   "Southern Cross", "Pacific", "Kestrel",  "Red Gum",   "Harbour", "Eucalypt", "Wattle",
    "Ironbark", "Murray",        "Sturt",   "Tasman",   "Outback",   "Kimberley", "Pilbara", "Arafura",
    "Flinders", "Boab",          "Jarrah",  "Banksia", "Lachlan",   "Otway",   "Gawler",   "Leeuwin"};

// Writes two fixed rows, then one "code,name" line per group, e.g. "1010,Energy", each ended by
// CRLF.
std::string industryGroupFile()
{
    std::string text = "0,Not Classified\r\n-1,No Industry Group\r\n";
    for (const auto& group : kGroups)
        text += std::to_string(group.code) + "," + group.name + "\r\n";
    return text;
}

// Every draw advances the one sequence, so adding, removing or reordering a draw changes the
// figures of every later company.
class Random {
public:
    explicit Random(uint64_t seed) : m_random(seed) {}
    double uniform(double low, double high) { return low + (high - low) * m_random.next(); }
    bool chance(double p) { return m_random.next() < p; }
    int whole(int low, int high) { return m_random.nextInt(low, high); }

private:
    platform::Random m_random;
};

// A weekday on or after the date.
int32_t weekdayFrom(int32_t date)
{
    // Steps forward over days whose Weekday is 1 or 7, so no ex, book or pay date lands on them.
    while (DateFunctions::Weekday(date) == 1 || DateFunctions::Weekday(date) == 7)
        ++date;
    return date;
}

double round2(double value)
{
    return std::round(value * 100) / 100;
}

// The market cap is in millions of dollars, and each band gives its own list of index numbers:
// 9000 gives "2,3,4,5,8", and 150 or less gives none.
std::string memberIndex(double marketCap)
{
    if (marketCap > 40000)
        return "1,2,3,4,5,8";
    if (marketCap > 8000)
        return "2,3,4,5,8";
    if (marketCap > 2000)
        return "3,4,5,6,8";
    if (marketCap > 500)
        return "4,5,8";
    if (marketCap > 150)
        return "5,7,8";
    return "";
}

// lastClose and firstDate are read from the share's end-of-day file at path; firstDate bounds the
// history and dividend years.
struct Company {
    std::string code;
    std::string path;
    float lastClose = 0;
    int32_t firstDate = 0;
};

// Writes one company's rows into the two open databases: dividend and dividend-cycle rows go to
// the second, all others to the first.
class Builder {
public:
    Builder(Database& fundamentals, Database& dividends, int32_t lastDay, uint64_t seed)
        : m_fundamentals(fundamentals), m_dividends(dividends), m_lastDay(lastDay), m_random(seed)
    {
    }

    // BHP is the leader: Materials, 1.6 billion shares, never a loss, always a payer and fully
    // franked. Any other company has one chance in ten of a loss, with EPS 1 to 8% of the close
    // below zero; otherwise EPS is the close over a P/E of 8 to 28. Its shares are drawn on a log
    // scale between 30 million and 1.2 billion and rounded to thousands. The leader and
    // short-circuits skip some draws, so the number of draws differs from company to company.
    std::string add(const Company& company)
    {
        const bool leader = company.code == "BHP";
        const IndustryGroup& group =
            leader ? kGroups[1] : kGroups[std::size_t(m_random.whole(0, int(kGroups.size()) - 1))];
        const std::string name =
            std::string(kPlaces[std::size_t(m_random.whole(0, int(kPlaces.size()) - 1))]) + " " + group.suffix +
            " Limited";
        const double close = company.lastClose;
        const double shares =
            leader ? 1.6e9 : std::round(std::exp(m_random.uniform(std::log(3e7), std::log(1.2e9))) / 1000) * 1000;
        const bool loss = !leader && m_random.chance(0.1);
        const double eps = loss ? -close * m_random.uniform(0.01, 0.08) : close / m_random.uniform(8, 28);
        const double growth = m_random.uniform(-0.05, 0.15);
        const bool payer = leader || (!loss && m_random.chance(0.7));
        const double yield = m_random.uniform(0.02, 0.06);
        // The leader pays fully franked, as the big miners do; the draw
        // is made all the same so the other companies keep their figures.
        const double drawnFranking = m_random.chance(0.7) ? 100 : m_random.chance(0.5) ? 50 : 0;
        const double franking = leader ? 100 : drawnFranking;
        // In millions of dollars: 1.6e9 shares at 45.00 give 72000.
        const double marketCap = shares * close / 1000000;

        // History comes before dividends, and the debt-to-equity draw in the row below comes after
        // both, because the order of draws fixes every figure.
        if (auto failed = addHistory(company, eps, growth, shares); !failed.empty())
            return failed;
        double lastYearTotal = 0;
        // The 0.8 draw for cycle rows is made only for payers other than the leader.
        if (payer)
            if (auto failed = addDividends(company, yield, franking, leader || m_random.chance(0.8), lastYearTotal);
                !failed.empty())
                return failed;

        // lastYearTotal is in cents: 120 cents gives 1.20 dollars and, at a close of 30.00, a
        // yield of 0.04.
        const double divTotal = lastYearTotal / 100;
        // Values follow the column order of the insert. The short-sell, options and CFD flags
        // switch on above market caps of 300, 1000 and 500 million. EPS is kept to three decimals,
        // the P/E is 0 for a loss, and the franking rate is 0 for a company that pays nothing.
        Params values{company.code,
                      "ASX",
                      name,
                      group.profile,
                      "Australia",
                      "www." + platform::text::lower(company.code) + ".com.au",
                      group.code / 100,
                      group.code % 100,
                      memberIndex(marketCap),
                      marketCap > 300 ? 1 : 0,
                      marketCap > 1000 ? 1 : 0,
                      marketCap > 500 ? 1 : 0,
                      shares,
                      round2(marketCap),
                      close,
                      round2(eps * 1000) / 1000,
                      eps > 0 ? round2(close / eps) : 0.0,
                      round2(m_random.uniform(0.2, 0.8)),
                      close > 0 ? divTotal / close : 0.0,
                      static_cast<float>(divTotal),
                      payer ? franking : 0.0,
                      0.0,
                      m_lastDay,
                      0};
        auto added = m_fundamentals.execute(
            "INSERT INTO tblFundamental (Symbol, Market, CompanyName, CompanyProfile, Country, URL, GICSSector, "
            "GICSIndustry, MemberIndex, ShortSell, Options, CFD, SharesOnIssue, MarketCap, LastPrice, EPS, PERatio, "
            "DebitToEquity, Yield, DivTotal, CurrentFrankingRate, PaidValue, RecordUpdated, IsMySelection) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            values);
        return added ? std::string() : added.error();
    }

private:
    // Eight financial years up to the last one that has ended, from June
    // prices of the price file.
    std::string addHistory(const Company& company, double eps, double growth, double shares)
    {
        const auto last = DateFunctions::SplitDate(m_lastDay);
        // A financial year ends on 30 June, so it counts as ended only from July: a last day in
        // March 2024 gives 2023, and the years 2016 to 2023.
        const int lastYear = last.month > 6 ? last.year : last.year - 1;
        const double bookRatio = m_random.uniform(0.3, 0.9);
        const double gearing = m_random.uniform(0.25, 0.7);
        double previousPrice = 0;
        double previousEps = 0;
        struct Row {
            int year;
            double pe;
            double growth;
        };
        std::vector<Row> rows;
        // Years before the file's first date, or without a positive close on 30 June, are skipped.
        // Fewer than eight rows may result, and price growth is then taken against the last kept
        // row.
        for (int year = lastYear - 7; year <= lastYear; ++year) {
            int32_t date = DateFunctions::MakeDate(year, 6, 30);
            if (date < company.firstDate)
                continue;
            const double price = DataFileRoutines::ReadCloseOnDate(company.path, date, true);
            if (price <= 0)
                continue;
            // The company's EPS is taken back at its growth rate: EPS 2.00 with growth 0.10, two
            // years back, gives 2 / 1.21 = 1.653.
            const double yearEps = round2(eps / std::pow(1 + growth, lastYear - year) * 1000) / 1000;
            const double book = round2(price * bookRatio);
            // Assets, liabilities and the figures from them are in millions, matching the rounding
            // of 1000000 in the row. Current assets are 30% of assets, current liabilities 40% of
            // liabilities, and NTA 90% of equity.
            const double assets = shares * book * m_random.uniform(0.4, 0.8) / 1000000;
            const double liabilities = assets * gearing;
            const double currentAssets = assets * 0.3;
            const double currentLiabilities = liabilities * 0.4;
            const double nta = (assets - liabilities) * 0.9;
            const double pe = yearEps > 0 ? price / yearEps : 0;
            // Dividing by the size of the previous EPS keeps growth positive when EPS rises out of
            // a loss.
            const double earnGrowth = previousEps != 0 ? (yearEps - previousEps) / std::abs(previousEps) : 0;
            // PEG goes in as 0 and is set by the loop below once the next year's growth is known.
            Params values{company.code,
                          "ASX",
                          year,
                          1000000,
                          price,
                          previousPrice > 0 ? (price - previousPrice) / previousPrice : 0.0,
                          book,
                          book > 0 ? price / book : 0.0,
                          pe,
                          yearEps,
                          earnGrowth,
                          0.0,
                          assets > 0 ? liabilities / assets : 0.0,
                          currentAssets,
                          currentLiabilities,
                          currentAssets - currentLiabilities,
                          assets,
                          liabilities,
                          yearEps * shares / 1000000,
                          nta,
                          nta * 1000000 / shares,
                          shares,
                          0,
                          0,
                          300600 + (year - 2000) % 100,
                          0};
            auto added = m_fundamentals.execute(
                "INSERT INTO tblHistoryNew (Symbol, Market, Year, Rounding, P30June, PriceGrowth, BookValue, PVB, "
                "PERatio, EPS, EarnGrowth, PEG, DtE, CurAsset, CurLiab, Liquidity, Assets, Liab, AfterTaxProfit, NTA, "
                "NTAPerS, NumShare, Equity, ProfitLoss, PeriodEnding, EBIT) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                values);
            if (!added)
                return added.error();
            rows.push_back({year, pe, earnGrowth});
            previousPrice = price;
            previousEps = yearEps;
        }
        // Each year's PEG looks at the growth of the year after it.
        for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
            // Growth is taken as a percentage: a P/E of 15 with next growth 0.12 gives 15 / 12 =
            // 1.25. Zero growth is skipped, and the last year keeps PEG 0.
            const double next = rows[i + 1].growth * 100;
            if (next == 0)
                continue;
            auto set = m_fundamentals.execute("UPDATE tblHistoryNew SET PEG = ? WHERE Symbol = ? AND Year = ?",
                                              {round2(rows[i].pe / next), company.code, rows[i].year});
            if (!set)
                return set.error();
        }
        return {};
    }

    // An interim dividend each year and a final six months later from the
    // first year of prices, the yield at the price of the day; the months
    // differ from company to company (January and July to June and
    // December) so that every month has dividends to expect. The next one
    // is announced when its ex date is less than a month away.
    std::string addDividends(const Company& company, double yield, double franking, bool cycleRows,
                             double& lastYearTotal)
    {
        const int firstYear = DateFunctions::SplitDate(company.firstDate).year;
        const int lastYear = DateFunctions::SplitDate(m_lastDay).year;
        // Each company draws its interim and final days once, from 12 to 26, and keeps them every
        // year.
        const int interimDay = m_random.whole(12, 26);
        const int finalDay = m_random.whole(12, 26);
        int codeSum = 0;
        for (unsigned char c : company.code)
            codeSum += c;
        // The months come from the sum of the code's characters: "ABC" sums to 198 and 198 % 6 is
        // 0, so the interim falls in January and the final in July.
        const int interimMonth = 1 + codeSum % 6;
        for (int year = firstYear; year <= lastYear + 1; ++year) {
            for (int half = 0; half < 2; ++half) {
                int32_t ex = weekdayFrom(DateFunctions::MakeDate(year, interimMonth + half * 6,
                                                                 half == 0 ? interimDay : finalDay));
                // Drops ex dates in the file's first 30 days and those more than 30 days after the
                // last day.
                if (ex < company.firstDate + 30 || ex > m_lastDay + 30)
                    continue;
                // A future ex date has no price yet, so it is priced at the last day.
                int32_t priceDate = std::min(ex, m_lastDay);
                const double price = DataFileRoutines::ReadCloseOnDate(company.path, priceDate, true);
                if (price <= 0)
                    continue;
                // Half the yearly yield, in cents to one decimal: a price of 20.00 at 4% gives
                // 0.40 dollars, so 40.0 cents.
                const double cents = std::round(price * yield / 2 * 1000) / 10;
                const int32_t book = weekdayFrom(ex + 6);
                const int32_t pay = weekdayFrom(ex + m_random.whole(24, 36));
                const char* type = half == 0 ? "Interim" : "Final";
                auto added = m_dividends.execute(
                    "INSERT INTO tblDividends (Symbol, Market, DivAmount, FrankPerc, DivType, DivBookDate, "
                    "DivEXDate, DivPayDate, SpecialNotes, SpecialTypeInx, SpecialMisc) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0)",
                    {company.code, "ASX", static_cast<float>(cents), static_cast<float>(franking), type, book, ex,
                     pay});
                if (!added)
                    return added.error();
                // Only dividends paid by the last day, within its calendar year, add to the total
                // that feeds DivTotal and Yield.
                if (DateFunctions::SplitDate(pay).year == DateFunctions::SplitDate(m_lastDay).year && pay <= m_lastDay)
                    lastYearTotal += cents;
            }
        }
        // Writes two cycle rows, for the interim and final months.
        if (cycleRows)
            for (int month : {interimMonth, interimMonth + 6}) {
                auto added = m_dividends.execute(
                    "INSERT INTO tblDividendCycle (Symbol, Market, DivMonth) VALUES (?, ?, ?)",
                    {company.code, "ASX", month});
                if (!added)
                    return added.error();
            }
        return {};
    }

    Database& m_fundamentals;
    Database& m_dividends;
    int32_t m_lastDay;
    Random m_random;
};

// Opens a database under the install's Common folder with the given password.
platform::db::Result<Database> openCommon(const std::string& folder, const char* name, const std::string& password)
{
    return Database::open(platform::paths::resolve(platform::paths::join({folder, "Common", name})), password);
}

} // namespace

std::string addDemoFundamentals(const std::string& folder, int32_t lastDay, uint64_t seed)
{
    auto& state = programState();
    state.ProgramFolder = folder;
    state.CurrentDataPath = platform::paths::join({folder, "data", "asx"});
    if (!platform::writeFileAtomic(platform::paths::join({folder, "Common", "IndGroup.csv"}), industryGroupFile()) ||
        !platform::writeFileAtomic(platform::paths::join({folder, "Common", "IndSectors.csv"}), kSectors))
        return "The sector tables of the demo could not be written.";

    // The passwords come from DataBaseDef, and each database opens with its own.
    const auto passwords = DataBaseDef::ReadDatabasePasswords();
    auto fundamentals = openCommon(folder, "Fundamental.MDB", passwords.Fundamentals);
    auto dividends = openCommon(folder, "TQDividend.MDB", passwords.Dividends);
    // The message names the database that failed, the fundamentals one when both did.
    if (!fundamentals || !dividends)
        return "The demo's fundamentals databases could not be opened: " +
               (fundamentals ? dividends.error() : fundamentals.error());

    std::vector<Company> companies;
    // kIndexCode names the market's index file, which is left out; shares whose last close is not
    // positive are left out too.
    for (const auto& name : platform::paths::list(state.CurrentDataPath, "???.EOD")) {
        Company company;
        company.code = platform::text::upper(platform::paths::stem(name));
        if (company.code == kIndexCode)
            continue; // an index has no company behind it
        company.path = platform::paths::join(state.CurrentDataPath, name);
        company.lastClose = DataFileRoutines::ReadLastClose(company.path);
        // FirstDate is taken from the program state's header buffer, so this relies on
        // ReadLastClose having just read this share's header.
        company.firstDate = platform::toInt32(state.EodHeaderBuffer.FirstDate);
        if (company.lastClose > 0)
            companies.push_back(company);
    }
    if (companies.empty())
        return "The demo market holds no shares for the fundamentals.";

    // Both transactions stay open over every company; an early return leaves them uncommitted.
    platform::db::Transaction fundamentalsWrite(*fundamentals);
    platform::db::Transaction dividendsWrite(*dividends);
    Builder builder(*fundamentals, *dividends, lastDay, seed);
    for (const Company& company : companies) {
        if (auto failed = builder.add(company); !failed.empty())
            return "The fundamentals of " + company.code + " could not be written: " + failed;
        int32_t date = lastDay;
        DataFileRoutines::ReadCloseOnDate(company.path, date, false);
    }
    // Fundamentals commit first; if that fails, the dividends are not committed.
    if (!fundamentalsWrite.commit() || !dividendsWrite.commit())
        return "The demo's fundamentals could not be saved.";
    return {};
}

// Writes three indicator cards into the cue-card database. INSERT OR REPLACE replaces a row that
// clashes on a unique key instead of failing.
std::string addDemoCueCards(const std::string& folder)
{
    auto cards = openCommon(folder, "QCards.mdb", DataBaseDef::ReadDatabasePasswords().CueCards);
    if (!cards)
        return "The cue-card database could not be opened: " + cards.error();
    struct Card {
        int id;
        const char* name;
        const char* abbreviation;
        const char* daily;
        const char* weekly;
        const char* monthly;
        const char* trading;
    };
    const Card rows[] = {
        {1, "Relative Strength Index", "RSI", "14 periods, levels 30 and 70", "", "9 periods",
         "Readings above 70 suggest the price has run too far too fast; below 30 that it has fallen too far. "
         "Look for the index to turn back through these levels, and for divergence between the index and the "
         "price at new highs or lows."},
        {7, "Moving Average Convergence Divergence", "MACD", "12, 26 and 9 periods", "", "",
         "A cross of the MACD line above its signal line is a buy signal, below it a sell signal. Crosses far "
         "from the zero line carry more weight; a cross of the zero line confirms the trend."},
        {37, "Average True Range", "ATR", "14 periods", "10 periods", "",
         "Measures how far the price moves in a bar, gaps included. Use a multiple of it to place stop losses "
         "beyond the normal noise of the market."},
    };
    for (const Card& c : rows) {
        auto added = cards->execute(
            "INSERT OR REPLACE INTO tblIndQCards (ID, Name, Abbreviation, DailyDefaults, WeeklyDefaults, "
            "MonlthyDefaults, Trading) VALUES (?, ?, ?, ?, ?, ?, ?)",
            {platform::db::Value(c.id), c.name, c.abbreviation, c.daily, c.weekly, c.monthly, c.trading});
        if (!added)
            return "The cue cards could not be written: " + added.error();
    }
    return {};
}

} // namespace demodata
