/*
 * Checks the db layer's fixed-point Currency, the Value variant and fitToColumn from the internal
 * header: Currency keeps amounts as an integer count of ten-thousandths that stays at its range's
 * ends, Value converts between kinds the way stored fields are read, and fitToColumn reshapes a
 * value to a column's type text.
 */
#include <platform/db/value.h>

#include "../src/internal.h"

#include <gtest/gtest.h>

using platform::db::Currency;
using platform::db::Value;
using Kind = platform::db::Value::Kind;

TEST(DbCurrency, KeepsTenThousandthsExactly)
{
    // The raw count is the amount times 10000: 12.3456 gives 123456 and -0.5 gives -5000.
    EXPECT_EQ(Currency::fromDouble(12.3456).raw(), 123456);
    EXPECT_EQ(Currency::fromDouble(-0.5).raw(), -5000);
    Currency sum;
    // Each 0.1 is raw 1000, so ten of them sum to exactly raw 10000, the raw of 1.0, with none of
    // the drift a double sum would have.
    for (int i = 0; i < 10; ++i)
        sum = sum + Currency::fromDouble(0.1);
    EXPECT_EQ(sum, Currency::fromDouble(1.0));
    EXPECT_DOUBLE_EQ(Currency::fromRaw(25).toDouble(), 0.0025);
}

TEST(DbCurrency, SumsBeyondTheRangeStayAtItsEnds)
{
    // A damaged file's amounts: fromDouble holds them at the ends, and
    // adding to or taking from them stays there.
    const Currency highest = Currency::fromDouble(1e300);
    // 1e300 lies far outside the range, so these two hold the highest and lowest amounts.
    const Currency lowest = Currency::fromDouble(-1e300);
    const Currency ten = Currency::fromDouble(10);
    EXPECT_EQ(highest + ten, highest);
    EXPECT_EQ(lowest + Currency::fromDouble(-10), lowest);
    EXPECT_EQ(lowest - ten, lowest);
    EXPECT_EQ(highest - Currency::fromDouble(-10), highest);
    // Ten is raw 100000, so leaving an end moves it by exactly that count.
    EXPECT_EQ((highest - ten).raw(), highest.raw() - 100000);
    EXPECT_EQ((lowest + ten).raw(), lowest.raw() + 100000);
}

TEST(DbValue, ConvertsLikeTheStoredFieldsAreRead)
{
    struct Case {
        const char* name;
        Value value;
        int64_t asInt;
        double asDouble;
        std::string asText;
        bool asBool;
    };
    // Boolean true reads as -1 in every numeric and text form; 2.5 rounds to 2 and 3.5 to 4 (half
    // to even); "12abc" reads as its leading 12; raw 15000 is 1.5 and rounds to 2.
    const Case cases[] = {
        {"null", Value(), 0, 0.0, "", false},
        {"half rounds to even", Value(2.5), 2, 2.5, "2.5", true},
        {"odd half rounds up", Value(3.5), 4, 3.5, "3.5", true},
        {"text leading number", Value("12abc"), 12, 12.0, "12abc", true},
        {"stored true", Value::boolean(true), -1, -1.0, "-1", true},
        {"stored false", Value::boolean(false), 0, 0.0, "0", false},
        {"currency", Value(Currency::fromRaw(15000)), 2, 1.5, "1.5", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.toInt(), c.asInt);
        EXPECT_DOUBLE_EQ(c.value.toDouble(), c.asDouble);
        EXPECT_EQ(c.value.toText(), c.asText);
        EXPECT_EQ(c.value.toBool(), c.asBool);
    }
    EXPECT_TRUE(Value().isNull());
    // An empty text is a value, not null.
    EXPECT_FALSE(Value("").isNull());
}

TEST(DbValue, FitsTheKindOfTheColumnWrittenTo)
{
    using platform::db::Internal::fitToColumn;
    // Whole-number columns round half to even (2.5 to 2, -2.5 to -2); FLOAT narrows to single
    // precision; CURRENCY scales by 10000 (1.5 to 15000, 3 to 30000); a text column, or text put
    // into SMALLINT, keeps the value unchanged; null stays null.
    EXPECT_EQ(fitToColumn(Value(2.5), "SMALLINT"), Value(2));
    EXPECT_EQ(fitToColumn(Value(-2.5), "INTEGER"), Value(-2));
    EXPECT_EQ(fitToColumn(Value(2.53), "FLOAT"), Value(static_cast<double>(2.53f)));
    EXPECT_EQ(fitToColumn(Value(1.5), "CURRENCY"), Value(Currency::fromRaw(15000)));
    EXPECT_EQ(fitToColumn(Value(3), "CURRENCY"), Value(Currency::fromRaw(30000)));
    EXPECT_EQ(fitToColumn(Value(2.5), "TEXT(20)"), Value(2.5));
    EXPECT_EQ(fitToColumn(Value("abc"), "SMALLINT"), Value("abc"));
    EXPECT_TRUE(fitToColumn(Value(), "FLOAT").isNull());
}
