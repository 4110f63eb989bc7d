/*
 * Checks both directions of CsvText. Field quotes a value only when it holds a comma, quote or
 * line break, doubling any quote inside. Fields splits a line at the commas that stand outside
 * quotes.
 */
#include <common/CsvText.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CsvText, QuotesOnlyTheFieldsThatNeedIt)
{
    const struct {
        const char* text;
        const char* field;
    } table[] = {
        {"", ""},
        {"BHP", "BHP"},
        {"A,B", "\"A,B\""},
        {"A,B \"C\"", "\"A,B \"\"C\"\"\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"line\n", "\"line\n\""},
    };
    for (const auto& row : table)
        EXPECT_EQ(CsvText::Field(row.text), row.field) << row.text;
}

TEST(CsvText, SplitsOnTheCommasOutsideQuotes)
{
    using Fields = std::vector<std::string>;
    // An empty line gives one empty field, not none, and a trailing comma gives a final empty
    // field.
    EXPECT_EQ(CsvText::Fields(""), Fields{""});
    EXPECT_EQ(CsvText::Fields("BHP,ASX"), (Fields{"BHP", "ASX"}));
    EXPECT_EQ(CsvText::Fields("\"BHP, Billiton\",ASX,"), (Fields{"BHP, Billiton", "ASX", ""}));
    // Blanks stay where they are; the quotes go wherever they stand.
    EXPECT_EQ(CsvText::Fields(" a ,b\"c,d\"e"), (Fields{" a ", "bc,de"}));
}

} // namespace
