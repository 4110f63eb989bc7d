// The optimiser's kept values in tblOptimisation.

#include "DatabaseTestSupport.h"

#include <signals/OptimisationStore.h>

#include <indicatorsettings/FactorySettings.h>
#include <indicatorsettings/SettingsStore.h>

using namespace TradingSignals;

namespace {

class OptimisationStoreTest : public DataBaseDefTest {
protected:
    OptimisationStoreTest()
    {
        // The settings store is reset and loaded with factory defaults, so indicator 7's name in
        // the cells is known.
        settingsStore() = SettingsStore{};
        FactorySettings::DefaultIndicatorSettings(0);
    }

    // Only tests that call this get a database. Without it, the store functions should report that
    // none exists.
    void makeStore() { make(common("Optimisation.mdb"), DataBaseDef::OptimisationSchema(), ""); }

    static OptimisationKey Key(const std::string& symbol, float period, int16_t id)
    {
        // The market "asx " is lowercase with a trailing space, so the saved "ASX" shows that the
        // store trims and upper-cases.
        return {symbol, "asx ", period, id};
    }
};

TEST(ResultRowValues, EachIndicatorKeepsItsOwnValues)
{
    struct Case {
        int16_t id;
        const char* label;
        OptimisedSettingValues values;
    };
    // Fixed values "9" and "3", moving-average type 2.
    const Case cases[] = {
        {1, "14", {14, 0, 0, 0, 0, 0}},     {24, "14", {14, 0, 0, 0, 0, 0}},
        {2, "14", {14, 9, 3, 2, 0, 0}},     {4, "14", {14, 9, 3, 2, 0, 0}},
        {6, "14", {14, 2, 0, 0, 0, 0}},     {41, "14", {14, 2, 0, 0, 0, 0}},
        {66, "14", {14, 2, 0, 0, 0, 0}},    {7, "12/26", {12, 26, 9, 0, 0, 0}},
        {21, "0.02", {0.02f, 9, 0, 0, 0, 0}}, {29, "12/26", {12, 2, 26, 0, 0, 0}},
        {62, "12/26", {12, 2, 26, 0, 0, 0}}, {64, "14", {14, 2, 9, 0, 0, 0}},
        {70, "12/26", {12, 1, 26, 0, 0, 0}}, {80, "14", {14, 2, 0, 0, 0, 0}},
        {3, "14", {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResultRowValues(c.id, c.label, "9", "3", 2), c.values) << "indicator " << c.id;
    // A fixed value of "N/A" or an empty one, with type 0, gives zeros beside the tested value.
    EXPECT_EQ(ResultRowValues(2, "14", "N/A", "", 0), (OptimisedSettingValues{14, 0, 0, 0, 0, 0}));
}

TEST_F(OptimisationStoreTest, SavingAgainReplacesTheValuesOfTheSameRecord)
{
    makeStore();
    ASSERT_EQ(SaveOptimisedValues(Key(" bhp", 1, 7), {12, 26, 9, 0, 0, 0}), SaveOutcome::Saved);
    const auto first = ListSavedOptimisations();
    ASSERT_TRUE(first && first->size() == 1);
    EXPECT_EQ(first->front().Symbol, "BHP");
    EXPECT_EQ(first->front().Market, "ASX");
    ASSERT_EQ(SaveOptimisedValues(Key("BHP", 1, 7), {10, 20, 5, 0, 0, 0}), SaveOutcome::Saved);
    // A different period makes a separate record, giving two BHP rows.
    ASSERT_EQ(SaveOptimisedValues(Key("BHP", 5, 7), {8, 17, 9, 0, 0, 0}), SaveOutcome::Saved);
    // A code holding a quote is stored as itself.
    ASSERT_EQ(SaveOptimisedValues(Key("A\"B", 1, 1), {14, 0, 0, 0, 0, 0}), SaveOutcome::Saved);
    const auto all = ListSavedOptimisations();
    ASSERT_TRUE(all);
    ASSERT_EQ(all->size(), 3u);
    EXPECT_EQ((*all)[0].Symbol, "A\"B") << "ordered by code";
    // The test does not fix the order of the two BHP rows, so the daily one is picked by its
    // period.
    const SavedOptimisation& daily = (*all)[1].Period == 1 ? (*all)[1] : (*all)[2];
    EXPECT_EQ(daily.ID, first->front().ID);
    EXPECT_EQ(daily.Value0, 10);
    EXPECT_EQ(daily.Value1, 20);
    EXPECT_EQ(daily.Value2, 5);

    const auto cells = SavedOptimisationCells(daily);
    EXPECT_EQ(cells[0], "BHP");
    EXPECT_EQ(cells[1], "Daily");
    EXPECT_EQ(cells[2], settingsStore().Indicators[7].trimmedName());
    EXPECT_EQ(cells[3], "10");
    EXPECT_EQ(cells[7], std::to_string(daily.ID));
    EXPECT_EQ(PeriodText(5), "Weekly");
    EXPECT_EQ(PeriodText(20), "Monthly");

    EXPECT_EQ(DeleteQuestion("BHP", "Daily"), "About to delete BHP (Daily) , Continue?");
    EXPECT_TRUE(DeleteSavedOptimisation(daily.ID));
    // ID 0 is what an empty grid row carries, and deleting it reports false.
    EXPECT_FALSE(DeleteSavedOptimisation(0)) << "an empty row has no record";
    EXPECT_EQ(ListSavedOptimisations()->size(), 2u);
}

TEST_F(OptimisationStoreTest, WithoutTheDatabaseNothingIsWrittenOrListed)
{
    EXPECT_EQ(SaveOptimisedValues(Key("BHP", 1, 7), {12, 26, 9, 0, 0, 0}), SaveOutcome::NoDatabase);
    EXPECT_FALSE(ListSavedOptimisations());
    EXPECT_FALSE(DeleteSavedOptimisation(1));
    EXPECT_FALSE(platform::paths::exists(common("Optimisation.mdb"))) << "the program never creates it";
}

} // namespace
