// The option database "Common\OptTree.mdb" of hostile rows (series,
// volatilities and the ZAP figures), read as the option windows read it:
// the tree editor's whole list, each parent code's series and volatility
// as the fair-price and best-value windows take them, the volatility list
// and a code's ZAP figures.

#include "database_rows.h"
#include "program_state.h"

#include <calculators/OptionTreeStore.h>

#include <common/DataBaseDef.h>
#include <common/DatabaseSchemas.h>

#include <platform/text.h>

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// The codes compare as SQLite's NOCASE compares them: ASCII letters
// without regard to case, every other byte as it is, up to a zero byte.
bool sameAsciiCaseless(std::string_view a, std::string_view b)
{
    a = a.substr(0, a.find('\0'));
    b = b.substr(0, b.find('\0'));
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

} // namespace

TQ_FUZZ_TARGET(option_database)
{
    tqfuzz::Input input(data, size);
    auto& state = tqfuzz::freshProgramState();
    state.TodaySerial = 46005;
    DataBaseDef::sharedDatabases() = DataBaseDef::SharedDatabases{};
    // A database holding a number that is not finite is refused by any read
    // that meets it.
    bool damaged = false;
    const std::string path = tqfuzz::writeScratchDatabase("Common/OptTree.mdb", DataBaseDef::OptionTreeSchema(),
                                                          DataBaseDef::ReadDatabasePasswords().OptionTree, input, 6,
                                                          &damaged);

    auto database = OptionTreeStore::OpenConnection();
    tqfuzz::check(database.has_value(), "a sound option database opens");
    auto all = OptionTreeStore::ReadSeries(*database, OptionTreeStore::EditorSelection("", 0));
    tqfuzz::check(all.ok() || damaged, "the tree editor's list reads");
    (void)OptionTreeStore::ListVolatilities(*database);
    auto parents = OptionTreeStore::ParentCodes(*database);
    tqfuzz::check(parents.ok() || damaged, "the parent codes read");
    if (!parents.ok()) {
        DataBaseDef::sharedDatabases() = DataBaseDef::SharedDatabases{};
        return 0;
    }
    for (const std::string& parent : *parents) {
        auto volatility = OptionTreeStore::VolatilityOf(*database, parent);
        auto series = OptionTreeStore::ReadSeries(*database, OptionTreeStore::ParentSeries(parent));
        (void)OptionTreeStore::ReadSeries(*database,
                                          OptionTreeStore::ExpiringSeries(parent, 'C', state.TodaySerial,
                                                                          state.TodaySerial + 400));
        tqfuzz::check((volatility.ok() && series.ok()) || damaged, "a parent's volatility and series read");
        if (!series.ok())
            continue;
        for (const auto& option : *series)
            tqfuzz::check(sameAsciiCaseless(platform::text::trim(option.ParentCode), parent),
                          "a parent's series are its own");
    }
    std::array<platform::db::Value, 8> zap;
    if (DataBaseDef::OpenOptionTreeDatabase() && !parents->empty())
        (void)DataBaseDef::OpenZapRecord(parents->front(), zap);
    DataBaseDef::sharedDatabases() = DataBaseDef::SharedDatabases{};
    return 0;
}
