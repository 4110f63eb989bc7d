// The option database "Common\OptTree.mdb" of hostile rows (series,
// volatilities and the ZAP figures), read as the option windows read it:
// the tree editor's whole list, each parent code's series and volatility
// as the fair-price and best-value windows take them, the volatility list,
// and the fair prices of each series at its parent's volatility.

#include "database_rows.h"
#include "program_state.h"

#include <calculators/BestValueRules.h>
#include <calculators/CalculateOptValues.h>
#include <calculators/OptionTreeStore.h>

#include <common/DataBaseDef.h>
#include <common/DatabaseSchemas.h>

#include <array>

TQ_FUZZ_TARGET(option_database)
{
    tqfuzz::Input input(data, size);
    const auto sharePrice = input.take<float>();
    auto& state = tqfuzz::freshProgramState();
    state.TodaySerial = 46005;
    DataBaseDef::sharedDatabases() = DataBaseDef::SharedDatabases{};
    const std::string path = tqfuzz::writeScratchDatabase("Common/OptTree.mdb", DataBaseDef::OptionTreeSchema(),
                                                          DataBaseDef::ReadDatabasePasswords().OptionTree, input);

    auto database = OptionTreeStore::OpenConnection();
    tqfuzz::check(database.has_value(), "a sound option database opens");
    auto all = OptionTreeStore::ReadSeries(*database, OptionTreeStore::EditorSelection("", 0));
    tqfuzz::check(all.ok(), "the tree editor's list reads");
    (void)OptionTreeStore::ListVolatilities(*database);
    auto parents = OptionTreeStore::ParentCodes(*database);
    tqfuzz::check(parents.ok(), "the parent codes read");
    for (const std::string& parent : *parents) {
        auto volatility = OptionTreeStore::VolatilityOf(*database, parent);
        auto series = OptionTreeStore::ReadSeries(*database, OptionTreeStore::ParentSeries(parent));
        (void)OptionTreeStore::ReadSeries(*database,
                                          OptionTreeStore::ExpiringSeries(parent, 'C', state.TodaySerial,
                                                                          state.TodaySerial + 400));
        if (!series.ok())
            continue;
        for (const auto& option : *series) {
            CalculateOptValues::GreekInputs inputs;
            inputs.Volatility = volatility.ok() && volatility->has_value() ? static_cast<float>(**volatility) : 0;
            inputs.RiskFreeRate = 5;
            inputs.StartDate = state.TodaySerial;
            inputs.ExpiryDate = option.ExpiryDate;
            inputs.SharePrice = sharePrice;
            inputs.StrikeFrom = static_cast<float>(option.StrikePrice);
            inputs.StrikeTo = static_cast<float>(option.StrikePrice);
            CalculateOptValues::GreekTable calls{};
            CalculateOptValues::GreekTable puts{};
            int16_t count = 0;
            if (!CalculateOptValues::ComputeGreeks(inputs, calls, puts, count))
                tqfuzz::check(count >= 1 && count <= CalculateOptValues::kMaxStrikes, "a calculation gives rows");
            (void)BestValueRules::FiguresOf(sharePrice, sharePrice * 1.1f, static_cast<float>(option.StrikePrice),
                                           0, option.PutCall);
        }
    }
    std::array<platform::db::Value, 8> zap;
    if (DataBaseDef::OpenOptionTreeDatabase() && !parents->empty())
        (void)DataBaseDef::OpenZapRecord(parents->front(), zap);
    DataBaseDef::sharedDatabases() = DataBaseDef::SharedDatabases{};
    return 0;
}
