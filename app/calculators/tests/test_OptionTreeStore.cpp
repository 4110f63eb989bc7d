/*
 * Tests the option-tree store and the best-value rules by calling them directly, with no window
 * open. The store tests use the fixture's option database. Rows put in through addSeries and
 * addVolatility are read back through database() and the OptionTreeStore calls. ImportFile reads a
 * CSV file written into the fixture's directory. Each import is checked three ways: by counts, by
 * refused line numbers and by the report text built from them. The BestValueRules tests need no
 * database and use plain TEST.
 */
#include "CalculatorFixture.h"

#include <calculators/BestValueRules.h>

#include <common/DateFunctions.h>

#include <platform/numeric.h>

namespace {

using namespace OptionTreeStore;

class OptionTreeStoreTest : public CalculatorFixture {
protected:
    OptionTreeStoreTest() { makeOptionDatabase(); }
};

TEST_F(OptionTreeStoreTest, ImportLinesAreReadFieldByField)
{
    using Fault = ImportLine::Fault;
    // Each case gives a raw line and the fault expected; for accepted lines it also gives the six
    // fields as they must come out. The accepted cases show what reading tolerates. Spaces around
    // fields are trimmed. Quotes are removed and may hold a comma. A type of "2x" reads as 2 and
    // "E" as 0, and a strike of "abc" reads as 0. The expiry may be written 30MAR2023,
    // 30-Mar-2023, 30/Mar/2023 or 5 march 23. An empty, unreadable, impossible or 1899 expiry
    // gives Fault::Expiry; five or seven fields give Fault::FieldCount.
    struct Case {
        const char* line;
        Fault refused;
        const char* parent;
        const char* code;
        double type;
        const char* putCall;
        int32_t expiry;
        double strike;
    } cases[] = {
        {"BHP,BHPCK9,0,C,30MAR2023,10.5", Fault::None, "BHP", "BHPCK9", 0, "C", DateFunctions::MakeDate(2023, 3, 30),
         10.5},
        {" BHP , BHPCK9 , 1 , P , 30-Mar-2023 , 4.25 ", Fault::None, "BHP", "BHPCK9", 1, "P",
         DateFunctions::MakeDate(2023, 3, 30), 4.25},
        {"\"BHP\",\"BHP,K\",2x,C,30/Mar/2023,7", Fault::None, "BHP", "BHP,K", 2, "C",
         DateFunctions::MakeDate(2023, 3, 30), 7},
        {"BHP,BHPCK9,E,C,5 march 23,abc", Fault::None, "BHP", "BHPCK9", 0, "C", DateFunctions::MakeDate(2023, 3, 5), 0},
        {"BHP,BHPCK9,0,C,,10", Fault::Expiry, "", "", 0, "", 0, 0},
        {"BHP,BHPCK9,0,C,not a date,10", Fault::Expiry, "", "", 0, "", 0, 0},
        {"BHP,BHPCK9,0,C,31FEB2023,10", Fault::Expiry, "", "", 0, "", 0, 0},
        {"BHP,BHPCK9,0,C,30MAR1899,10", Fault::Expiry, "", "", 0, "", 0, 0},
        {"BHP,BHPCK9,0,C,30MAR2023", Fault::FieldCount, "", "", 0, "", 0, 0},
        {"BHP,BHPCK9,0,C,30MAR2023,1,2", Fault::FieldCount, "", "", 0, "", 0, 0},
    };
    for (const Case& c : cases) {
        const ImportLine read = ParseImportLine(c.line);
        ASSERT_EQ(read.Refused, c.refused) << c.line;
        // A refused line's Series is never compared, so the empty field values in refused cases
        // are unused.
        if (read.Refused != Fault::None)
            continue;
        const OptionSeries& row = read.Series;
        EXPECT_EQ(row.ParentCode, c.parent) << c.line;
        EXPECT_EQ(row.OptionCode, c.code) << c.line;
        EXPECT_EQ(row.OptionType, c.type) << c.line;
        EXPECT_EQ(row.PutCall, c.putCall) << c.line;
        EXPECT_EQ(row.ExpiryDate, c.expiry) << c.line;
        EXPECT_EQ(row.StrikePrice, c.strike) << c.line;
    }
}

TEST_F(OptionTreeStoreTest, AnImportIsWholeOrNothing)
{
    addSeries("BHP", "BHPCA1", "C", 45010, 10);
    auto db = database();
    const std::string file = m_dir.write("Common/OptionTree.CSV", "\r\nNAB,NABCA1,0,C,30MAR2023,30\r\n\r\nbad line\r\n");
    // With false the NAB line is added beside the stored BHP row, so two rows are read back below.
    auto outcome = ImportFile(db, file, false);
    ASSERT_TRUE(outcome) << outcome.error();
    EXPECT_EQ(outcome->Added, 1);
    EXPECT_EQ(outcome->RefusedLines, std::vector<int32_t>{4}) << "blank lines are passed over";
    EXPECT_EQ(ReadSeries(db, EditorSelection("", 0))->size(), 2u);

    // Nothing readable: the replace never happens.
    m_dir.write("Common/OptionTree.CSV", "only,four,fields,here\nNAB,NABCA1,0,C,31FEB2023,30\n");
    // With true the import replaces the table. Both lines here are refused, one for four fields
    // and one for a 31 February expiry, so nothing is added and the two earlier rows stay.
    outcome = ImportFile(db, file, true);
    ASSERT_TRUE(outcome) << outcome.error();
    EXPECT_EQ(outcome->Added, 0);
    // RefusalReport writes one paragraph per fault, separated by a blank line, each with its count
    // and line numbers; expiry faults also quote the field.
    EXPECT_EQ(RefusalReport(*outcome), "1 lines of the text file do not hold six fields and were left out: 1.\r\n\r\n"
                                       "1 lines of the text file hold an expiry that is not a date and were left "
                                       "out: 2 (\"31FEB2023\").");
    EXPECT_EQ(ReadSeries(db, EditorSelection("", 0))->size(), 2u);
    // A missing file gives an error value instead of an outcome.
    EXPECT_FALSE(ImportFile(db, m_dir.file("Common/Missing.CSV"), true));

    // Twelve unreadable lines come before one good line. Because one line reads, the replace goes
    // ahead and leaves a single row.
    std::string many;
    for (int n = 1; n <= 12; ++n)
        many += "x\n";
    many += "NAB,NABPA1,0,P,30MAR2023,30\n";
    m_dir.write("Common/OptionTree.CSV", many);
    outcome = ImportFile(db, file, true);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(ReadSeries(db, EditorSelection("", 0))->size(), 1u);
    // ImportReport puts the added count before the refusals. The list of line numbers stops after
    // ten, followed by an ellipsis.
    EXPECT_EQ(ImportReport(*outcome), "1 records have been added to the data base.\r\n\r\n12 lines of the text file do "
                                      "not hold six fields and were left out: 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 ...");
}

// The list comes from a spreadsheet saved in whatever encoding it chose.
TEST_F(OptionTreeStoreTest, AUtf8FileGivesTheSameCodesAndUtf16IsRefusedWhole)
{
    auto db = database();
    const std::string line = "\xC3\x89T\xC3\x89,\xC3\x89T\xC3\x89" "CA1,0,C,30MAR2023,30\r\n";
    // The same line is written in three byte forms, and each must store identical parent and
    // option codes. Every run replaces, so one row is left after each.
    for (const std::string& content : {std::string("\xC9T\xC9,\xC9T\xC9" "CA1,0,C,30MAR2023,30\r\n"), line, "\xEF\xBB\xBF" + line}) {
        auto outcome = ImportFile(db, m_dir.write("Common/OptionTree.CSV", content), true);
        ASSERT_TRUE(outcome) << outcome.error();
        EXPECT_EQ(outcome->Added, 1);
        auto rows = ReadSeries(db, EditorSelection("", 0));
        ASSERT_EQ(rows->size(), 1u);
        EXPECT_EQ((*rows)[0].ParentCode, "\xC3\x89T\xC3\x89");
        EXPECT_EQ((*rows)[0].OptionCode, "\xC3\x89T\xC3\x89" "CA1");
    }
    // Each content here refuses every line, even the readable NAB line before the bad one. The row
    // left by the loop above therefore stays.
    const struct {
        std::string bytes;
        std::string report;
    } refused[] = {
        {std::string("\xFF\xFE" "B\0H\0P\0,\0", 10),
         "No line of the text file is imported: it is UTF-16 text; save it as UTF-8 or ANSI text."},
        {"NAB,NABCA1,0,C,30MAR2023,30\r\n\xC5\x81KO,\xC5\x81KOCA1,0,C,30MAR2023,30\r\n",
         "No line of the text file is imported: line 2 holds \"\xC5\x81\" (U+0141), a character the data files' "
         "code page (Windows-1252) lacks."},
    };
    for (const auto& c : refused) {
        auto outcome = ImportFile(db, m_dir.write("Common/OptionTree.CSV", c.bytes), true);
        ASSERT_TRUE(outcome) << outcome.error();
        EXPECT_EQ(outcome->Added, 0);
        EXPECT_EQ(RefusalReport(*outcome), c.report);
        EXPECT_EQ(ReadSeries(db, EditorSelection("", 0))->size(), 1u) << "the replace never happens";
    }
}

TEST_F(OptionTreeStoreTest, CodesAreBoundNeverPartOfTheQuery)
{
    // A parent code holding a double quote must come back unchanged through the parent query.
    addSeries("B\"HP", "B\"HPC1", "C", 45010, 10);
    addSeries("BHP", "BHPC1", "C", 45010, 10);
    auto db = database();
    auto quoted = ReadSeries(db, ParentSeries("B\"HP"));
    ASSERT_TRUE(quoted) << quoted.error();
    ASSERT_EQ(quoted->size(), 1u);
    EXPECT_EQ((*quoted)[0].OptionCode, "B\"HPC1");
    // Text shaped to close a quoted literal and add a condition matches no row.
    auto injected = ReadSeries(db, EditorSelection("x\" or \"1\"=\"1", 'C'));
    ASSERT_TRUE(injected);
    EXPECT_TRUE(injected->empty());
    // ParentCodes gives each parent code once, in this order.
    EXPECT_EQ(*ParentCodes(db), (std::vector<std::string>{"B\"HP", "BHP"}));
}

TEST_F(OptionTreeStoreTest, VolatilitiesAreKeptOnePerCode)
{
    auto db = database();
    // AddVolatility trims and upper-cases the code and answers whether it added a row. The later
    // BHP call answers false, and 25 is kept.
    EXPECT_TRUE(*AddVolatility(db, " bhp ", 25));
    EXPECT_FALSE(*AddVolatility(db, "BHP", 40)) << "the code is there already";
    auto listed = ListVolatilities(db);
    ASSERT_EQ(listed->size(), 1u);
    EXPECT_EQ((*listed)[0].Symbol, "BHP");
    EXPECT_EQ((*listed)[0].Volatility, 25);
    ASSERT_TRUE(SetVolatility(db, "BHP", 27.5));
    EXPECT_EQ(VolatilityOf(db, "BHP")->value(), 27.5);
    // After DeleteVolatility the lookup still succeeds but holds no value.
    ASSERT_TRUE(DeleteVolatility(db, "BHP"));
    EXPECT_FALSE(VolatilityOf(db, "BHP")->has_value());
}

TEST_F(OptionTreeStoreTest, UpdatingAMissingRowWritesNothing)
{
    addSeries("BHP", "BHPCA1", "C", 45010, 10);
    auto db = database();
    OptionSeries s = ReadSeries(db, EditorSelection("", 0))->at(0);
    s.StrikePrice = 11;
    EXPECT_TRUE(*UpdateSeries(db, s));
    // UpdateSeries matches rows by ID and answers whether one changed. An ID 100 past the only row
    // changes nothing, so the strike stays 11.
    s.ID += 100;
    s.StrikePrice = 99;
    EXPECT_FALSE(*UpdateSeries(db, s));
    EXPECT_EQ(ReadSeries(db, EditorSelection("", 0))->at(0).StrikePrice, 11);
}

TEST(BestValueRules, TheWorkedExamples)
{
    using BestValueRules::FiguresOf;
    // Each case gives the share price, target, strike, last sale and option kind. The expected
    // figures are intrinsic value, time value, adjusted premium and percent return, to two places.
    // In the call case, 0.50 is 10.5 − 10 and 0.30 is 0.80 − 0.50. In the put case, 0.70 is 0.20 +
    // 0.50, and 500.00 is the put's 1.00 at a target of 9 over its 0.20 last sale. A zero last
    // sale gives all zeros.
    struct Case {
        const char* name;
        float share, target, strike, last;
        const char* putCall;
        const char* figures;
    } cases[] = {
        {"call in the money", 10.5f, 11, 10, 0.8f, "C", "0.50 0.30 0.30 125.00"},
        {"put out of the money", 10.5f, 9, 10, 0.2f, "P", "0.00 0.20 0.70 500.00"},
        {"target at the strike", 10.5f, 10, 10, 0.8f, "C", "0.50 0.30 0.30 0.00"},
        {"no target", 10.5f, 0, 10, 0.8f, "C", "0.50 0.30 0.30 0.00"},
        {"no last sale", 10.5f, 11, 10, 0, "C", "0.00 0.00 0.00 0.00"},
        {"lower-case c: a call's value, a put's return", 10.5f, 9, 10, 0.8f, "c", "0.50 0.30 0.30 125.00"},
    };
    for (const Case& c : cases) {
        const auto f = FiguresOf(c.share, c.target, c.strike, c.last, c.putCall);
        const std::string shown = platform::formatNumber(f.IntrinsicValue, "0.00") + " "
            + platform::formatNumber(f.TimeValue, "0.00") + " " + platform::formatNumber(f.AdjustedPremium, "0.00") + " "
            + platform::formatNumber(f.PercentReturn, "0.00");
        EXPECT_EQ(shown, c.figures) << c.name;
    }
}

TEST(BestValueRules, ExpiryRanges)
{
    using BestValueRules::ExpiryRange;
    using DateFunctions::MakeDate;
    // With neither year nor month the range is a fixed span. A year alone spans 1 January to 30
    // December, and a month spans its 1st to its 30th.
    EXPECT_EQ(BestValueRules::ExpiryRangeOf(0, 0), (ExpiryRange{28000, 54000}));
    EXPECT_EQ(BestValueRules::ExpiryRangeOf(2023, 0), (ExpiryRange{MakeDate(2023, 1, 1), MakeDate(2023, 12, 30)}));
    EXPECT_EQ(BestValueRules::ExpiryRangeOf(2023, 3), (ExpiryRange{MakeDate(2023, 3, 1), MakeDate(2023, 3, 30)}));
    // The 30th of a short month runs on into the next. 30 February 2023 falls on 2 March, and in
    // leap year 2024 it falls on 1 March.
    EXPECT_EQ(BestValueRules::ExpiryRangeOf(2023, 2).Last, MakeDate(2023, 3, 2));
    EXPECT_EQ(BestValueRules::ExpiryRangeOf(2024, 2).Last, MakeDate(2024, 3, 1));
}

} // namespace
