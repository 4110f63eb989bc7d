// The optimiser's stored values standing in an indicator's settings.

#include "DatabaseTestSupport.h"

#include <signals/OptimisedValues.h>

#include <common/DatabaseSchemas.h>

#include <indicatorsettings/FactorySettings.h>
#include <indicatorsettings/SettingsStore.h>

namespace {

class OptimisedValuesTest : public DataBaseDefTest {
protected:
    OptimisedValuesTest()
    {
        settingsStore() = SettingsStore{};
        FactorySettings::DefaultIndicatorSettings(0);
    }

    // Each call makes the database afresh and inserts one row. Values follow the column list:
    // symbol, market, period, indicator, trade type, then Value0 to Value3.
    void store(std::initializer_list<platform::db::Value> row)
    {
        auto database = make(common("Optimisation.mdb"), DataBaseDef::OptimisationSchema(), "");
        ASSERT_TRUE(database.execute("INSERT INTO tblOptimisation (Symbol, Market, Period, hndIndicator, TradeType, "
                                     "Value0, Value1, Value2, Value3) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                                     row));
    }

    static ChartHeader chart(const std::string& code, float period)
    {
        ChartHeader header;
        header.Symbol = code;
        header.Market = "asx ";
        header.Period = period;
        return header;
    }
};

TEST_F(OptimisedValuesTest, StoredValuesStandInTheSettingsUntilRestored)
{
    store({"BHP", "ASX", 1, 7, 0, 12, 26, 9, 0});
    IndicatorSetting& macd = settingsStore().Indicators[7];
    macd.Value1 = 10;
    macd.Value6 = 3;
    // A copy taken before applying, compared after restoring to show that every field comes back.
    const IndicatorSetting own = macd;

    // The code " bhp" finds the row stored as "BHP", so the code is trimmed and upper-cased before
    // the lookup.
    ASSERT_TRUE(TradingSignals::ApplyOptimisedValues(7, chart(" bhp", 1)));
    EXPECT_EQ(macd.Value1, 12);
    EXPECT_EQ(macd.Value2, 26);
    EXPECT_EQ(macd.Value3, 9);
    // Value6 was 3 and is not among the stored values, yet the test expects it cleared to 0.
    EXPECT_EQ(macd.Value6, 0);
    TradingSignals::RestoreIndicatorValues(7);
    EXPECT_EQ(macd, own);

    // Another period, another indicator or a code that reads like SQL finds
    // nothing and changes nothing.
    EXPECT_FALSE(TradingSignals::ApplyOptimisedValues(7, chart("BHP", 5)));
    EXPECT_FALSE(TradingSignals::ApplyOptimisedValues(1, chart("BHP", 1)));
    // The quotes are treated as part of the code, so the condition inside matches no row.
    EXPECT_FALSE(TradingSignals::ApplyOptimisedValues(7, chart("X\" or \"1\"=\"1", 1)));
    EXPECT_EQ(macd, own);
}

TEST_F(OptimisedValuesTest, EachIndicatorTakesItsOwnValues)
{
    // RSI takes only Value0 into Value1, and the test expects the other stored numbers to be
    // ignored.
    store({"BHP", "ASX", 1, 1, 0, 9, 50, 60, 70});
    IndicatorSetting& rsi = settingsStore().Indicators[1];
    const IndicatorSetting own = rsi;
    ASSERT_TRUE(TradingSignals::ApplyOptimisedValues(1, chart("BHP", 1)));
    EXPECT_EQ(rsi.Value1, 9);
    EXPECT_EQ(rsi.Value2, own.Value2);
    TradingSignals::RestoreIndicatorValues(1);
    EXPECT_EQ(rsi, own);
}

TEST_F(OptimisedValuesTest, WithoutTheDatabaseNothingChanges)
{
    const IndicatorSetting own = settingsStore().Indicators[7];
    EXPECT_FALSE(TradingSignals::ApplyOptimisedValues(7, chart("BHP", 1)));
    EXPECT_EQ(settingsStore().Indicators[7], own);
}

} // namespace
