// The fundamentals' imports, each on a file made of the input (its first
// byte picks which): the dividend file reviewed line by line into the
// dividend database, the sector codes and the index members into the
// fundamentals database (then the quick-view files made from them), and
// the history window's quarterly figures, company names, profiles and its
// balance-sheet and share-information texts. The databases start with a
// few companies of the demo market and their history.

#include "database_rows.h"
#include "program_state.h"

#include <fundamentals/FundamentalImports.h>
#include <fundamentals/HistoryMaintenance.h>

#include <common/DataBaseDef.h>
#include <common/DatabaseSchemas.h>

#include <platform/paths.h>

namespace {

platform::db::Database startingDatabase(const char* name, const platform::db::SchemaDef& schema, const std::string& password)
{
    tqfuzz::Input none(nullptr, 0);
    auto opened = platform::db::Database::open(tqfuzz::writeScratchDatabase(name, schema, password, none), password);
    tqfuzz::check(opened.ok(), "a scratch database opens");
    return std::move(*opened);
}

} // namespace

TQ_FUZZ_TARGET(fundamental_imports)
{
    using platform::db::Value;
    tqfuzz::Input input(data, size);
    const auto which = input.take<uint8_t>() % 7;
    tqfuzz::freshProgramState().TodaySerial = 46005;
    const std::string file = tqfuzz::writeScratch("FundamentalData/import.txt", input.rest());
    const std::string output = platform::paths::join({tqfuzz::scratchFolder(), "FundamentalData", "out.txt"});
    const auto passwords = DataBaseDef::ReadDatabasePasswords();
    auto fundamentals = startingDatabase("Common/Fundamental.MDB", DataBaseDef::FundamentalSchema(), passwords.Fundamentals);
    for (const char* code : {"BHP", "NAB", "CBA"}) {
        fundamentals.execute("INSERT INTO tblFundamental (Symbol, Market, CompanyName, MemberIndex, GICSSector, "
                             "GICSIndustry) VALUES (?, 'ASX', ?, '1,4', 15, 1510)",
                             {Value(code), Value(std::string(code) + " Ltd")});
        for (int32_t year = 2005; year <= 2010; ++year)
            fundamentals.execute("INSERT INTO tblHistoryNew (Symbol, Market, Year) VALUES (?, 'ASX', ?)",
                                 {Value(code), Value(year)});
    }

    switch (which) {
    case 0: {
        auto dividends = startingDatabase("Common/TQDividend.MDB", DataBaseDef::DividendSchema(), passwords.Dividends);
        std::string refusal;
        const auto lines = FundamentalImports::OutsideTextFileLines(file, &refusal);
        tqfuzz::check(lines.has_value() != !refusal.empty(), "a file of the scratch folder reads or is refused");
        if (!lines)
            break;
        for (std::size_t i = 1; i < lines->size(); ++i) {
            std::string badDate;
            (void)FundamentalImports::StoreDividend(dividends, FundamentalImports::ReadDividendLine((*lines)[i]),
                                                    badDate);
        }
        break;
    }
    case 1:
        (void)FundamentalImports::ImportSectorCodes(fundamentals, file, [](auto&&...) { return true; });
        (void)FundamentalImports::BuildSectorViewFiles(fundamentals, platform::paths::join(tqfuzz::scratchFolder(), "Quickview"));
        break;
    case 2:
        (void)FundamentalImports::ImportIndexMembers(fundamentals, file);
        (void)FundamentalImports::BuildIndexViewFiles(fundamentals, platform::paths::join(tqfuzz::scratchFolder(), "Quickview"));
        break;
    case 3:
        (void)HistoryMaintenance::ImportQuarterly(fundamentals, file, output, [](const std::string&) {});
        break;
    case 4:
        (void)HistoryMaintenance::ImportSymbolNames(fundamentals, file, output);
        break;
    case 5:
        (void)HistoryMaintenance::ImportCompanyProfiles(fundamentals, file);
        break;
    default:
        (void)HistoryMaintenance::ExpandYearBlocks(file, output, 4, false);
        (void)HistoryMaintenance::ExpandYearBlocks(file, output, 6, true);
        break;
    }
    tqfuzz::clearScratch("Quickview");
    return 0;
}
