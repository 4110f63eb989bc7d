// The scan builder's vocabulary, line encoding, line table and saving.

#include <scan/ScanBuilder.h>
#include <scan/ScanDatabase.h>
#include <scan/ScanEvaluation.h>

#include <platform/files.h>
#include <platform/paths.h>

#include "DataFixture.h"

#include <gtest/gtest.h>

#include <array>

using namespace Scan;
using namespace Scan::Builder;

namespace {

// Builds a line from 1-based item numbers, so items 4 and 1 are the close price and the open
// price. Times are 0-based here and appear 1-based in the formula, so a time of 1 becomes P_O(2).
// The second item defaults to 4, the close price.
LineChoice choice(int first, int time1, int comparison, SecondPart part, int second = 4, int time2 = 0)
{
    // Built once and kept for every call, with setting 5 giving the first moving average its
    // period of 10.
    static std::array<IndicatorSetting, 100> settings = [] {
        std::array<IndicatorSetting, 100> s{};
        s[5].Value1 = 10;
        return s;
    }();
    const auto items = MakeCriteriaItems(settings);
    LineChoice c;
    c.FirstName = items[static_cast<std::size_t>(first - 1)].Name;
    c.FirstToken = items[static_cast<std::size_t>(first - 1)].Token;
    c.Time1 = time1;
    c.ComparisonIndex = comparison;
    c.Part = part;
    c.SecondName = items[static_cast<std::size_t>(second - 1)].Name;
    c.SecondToken = items[static_cast<std::size_t>(second - 1)].Token;
    c.Time2 = time2;
    return c;
}

TEST(ScanBuilderVocabulary, ItemsReferencesAndTimes)
{
    std::array<IndicatorSetting, 100> settings{};
    settings[5].Value1 = 10;
    settings[37].Value1 = 21.5f;
    const auto items = MakeCriteriaItems(settings);
    ASSERT_EQ(items.size(), 55u);
    // Settings 5 and 37 name items 8 and 9 with their values in brackets. The decimal stays a
    // point under every desktop locale.
    EXPECT_EQ(items[7].Name, "Moving Average One(10)");
    EXPECT_EQ(items[8].Name, "Moving Average Two(21.5)");
    for (const char* locale : tqtest::kDesktopLocales) {
        tqtest::ScopedLocale desktop(locale);
        EXPECT_EQ(MakeCriteriaItems(settings)[8].Name, "Moving Average Two(21.5)") << locale;
    }
    // The trailing space is part of the expected name.
    EXPECT_EQ(items[53].Name, "Jim Berg Volatility Trailing Stop ");
    EXPECT_EQ(items[54].Token, "I_SIROC(");

    // The RSI item pairs only with itself. Items 19 and 47 pair with the five price items or
    // themselves. The close price gets a list of 21 in which it stands at position 3, and each
    // call writes position.
    int position = -1;
    EXPECT_EQ(SecondReferenceItems(15, position), std::vector<int>{15});
    EXPECT_EQ(position, 0);
    EXPECT_EQ(SecondReferenceItems(19, position), (std::vector<int>{1, 2, 3, 4, 5, 19}));
    EXPECT_EQ(position, 0);
    EXPECT_EQ(SecondReferenceItems(4, position).size(), 21u);
    EXPECT_EQ(position, 3);
    EXPECT_EQ(SecondReferenceItems(47, position), (std::vector<int>{1, 2, 3, 4, 5, 47}));

    // Time 0 is Today and 1 is Yesterday; any other n reads n + 1 days ago. Period n reads n + 1,
    // so 6 gives 7 Periods.
    EXPECT_EQ(TimePointText(0), "Today");
    EXPECT_EQ(TimePointText(1), "Yesterday");
    EXPECT_EQ(TimePointText(253), "254 Days Ago");
    EXPECT_EQ(PeriodText(0), "1 Period");
    EXPECT_EQ(PeriodText(6), "7 Periods");
    EXPECT_EQ(ShortItemName("Moving Average One(10)"), "moving average one");
    EXPECT_EQ(ShortItemName("ATR Stop - Long"), "ATR Stop - Long");
}

TEST(ScanBuilderVocabulary, LinesAndSentences)
{
    struct Row {
        LineChoice c;
        const char* formula;
        const char* sentence;
    };
    // Span holds the repeat count less one, so a span of 2 gives Rep(3) and "the last 3 periods".
    auto value = [](LineChoice c, const char* v, int span = 0) {
        c.Value = v;
        c.Span = span;
        return c;
    };
    // Periods is stored as the count less one. For 20, the range runs from the bar after the time
    // point, P_C(2-20).
    auto periods = [](LineChoice c, int n) {
        c.Periods = n - 1;
        return c;
    };
    auto percent = [](LineChoice c, const char* p) {
        c.Percentage = p;
        return c;
    };
    // Comparison 0 is =, 1 is <, 3 is >, 4 is >=, 6 is highest, 8 is percent greater, 10 is "has
    // been greater" and 11 is "has been less". With a time of 2 the tested bar is P_C(3) and the
    // range becomes 4-20. An empty value still gives Val().
    const Row rows[] = {
        {choice(4, 0, 3, SecondPart::Reference, 1, 1), "P_C(1),>,P_O(2)",
         "The close price of today is greater than the open price of yesterday"},
        {value(choice(15, 0, 1, SecondPart::Value), "30"), "I_RSI(1),<,Val(30)",
         "The relative strength index of today is less than 30"},
        {value(choice(4, 0, 10, SecondPart::Value), "5", 2), "P_C(1),>),Val(5) Rep(3)",
         "The close price has been greater than 5 in the last 3 periods"},
        {value(choice(4, 0, 11, SecondPart::Value), "2.5", 6), "P_C(1),(<,Val(2.5) Rep(7)",
         "The close price has been less than 2.5 in the last 7 periods"},
        {periods(choice(4, 0, 6, SecondPart::PeriodOnly), 20), "P_C(1),^,P_C(2-20)",
         "The close price of today is the highest it has been in the previous 20 periods"},
        {periods(choice(4, 2, 6, SecondPart::PeriodOnly), 20), "P_C(3),^,P_C(4-20)",
         "The close price of 3 days ago is the highest it has been in the previous 20 periods"},
        {percent(choice(4, 0, 8, SecondPart::Reference, 4, 1), "5.00"), "P_C(1),%>,P_C(2) Per(5.00)",
         "The close price of today is greater than the close price of yesterday by 5.00%"},
        {choice(8, 0, 4, SecondPart::Reference, 9, 0), "I_MA1(1),>=,I_MA2(1)",
         "The moving average one of today is greater than or equal to the moving average two of today"},
        {value(choice(41, 0, 1, SecondPart::Value), ""), "I_ATRSS(1),<,Val()",
         "The ATR Stop - Short of today is less than "},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(LineFormula(row.c), row.formula);
        EXPECT_EQ(LineSentence(row.c), row.sentence);
    }
}

class ScanBuilderLines : public ::testing::Test {
protected:
    tqtest::ScriptedMessageBox m_messages;
    CriterionLines lines;
};

TEST_F(ScanBuilderLines, NewLineUndoDeleteAndClear)
{
    // A line that is still empty cannot be followed by a new one. An entered line is closed to a
    // second entry until a new line starts.
    EXPECT_FALSE(lines.StartNewLine()) << "nothing entered yet";
    EXPECT_EQ(m_messages.beeps(), 1);
    ASSERT_TRUE(lines.EnterLine(choice(4, 0, 3, SecondPart::Reference, 1, 1)));
    EXPECT_FALSE(lines.EnterLine(choice(4, 0, 3, SecondPart::Reference, 1, 1))) << "the line is closed";
    ASSERT_TRUE(lines.StartNewLine());
    EXPECT_TRUE(lines.NewLinePending());
    EXPECT_EQ(lines.LineCount, 2);
    // Undo drops the pending line and returns to the entered one. A second undo finds nothing and
    // shows a message.
    ASSERT_TRUE(lines.UndoNewLine());
    EXPECT_EQ(lines.LineCount, 1);
    EXPECT_TRUE(lines.LineEntered);
    m_messages.answer(platform::IDOK);
    EXPECT_FALSE(lines.UndoNewLine());
    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(m_messages.messages()[0].title, "Undo New Line");
    EXPECT_EQ(m_messages.messages()[0].text,
              "No new line to undo. To delete a formula select the formula and click the 'Delete Formula' tab.");

    auto rsi = choice(15, 0, 1, SecondPart::Value);
    rsi.Value = "30";
    for (auto c : {rsi, choice(4, 0, 4, SecondPart::Reference, 2, 0)}) {
        ASSERT_TRUE(lines.StartNewLine());
        ASSERT_TRUE(lines.EnterLine(c));
    }
    // The formula joins lines with " and ". The explanation adds a full stop to each sentence and
    // joins them with a line holding "and".
    EXPECT_EQ(lines.JoinedFormula(), "P_C(1),>,P_O(2) and I_RSI(1),<,Val(30) and P_C(1),>=,P_H(1)");
    EXPECT_EQ(lines.ExplanationText(),
              "The close price of today is greater than the open price of yesterday.\r\nand\r\n"
              "The relative strength index of today is less than 30.\r\nand\r\n"
              "The close price of today is greater than or equal to the high price of today.");
    // Formulas is 1-based and closes up on delete, so the third line moves to slot 2.
    // FormulaLength drops by that formula plus the 5 characters of " and ". Deleting every line
    // leaves one open, empty line and a length of 0.
    const int full = lines.FormulaLength;
    lines.DeleteLine(2);
    EXPECT_EQ(lines.LineCount, 2);
    EXPECT_EQ(lines.Formulas[2], "P_C(1),>=,P_H(1)");
    EXPECT_EQ(lines.FormulaLength, full - int(std::string("I_RSI(1),<,Val(30)").size()) - 5);
    EXPECT_FALSE(lines.LineOpen);
    lines.DeleteLine(1);
    lines.DeleteLine(1);
    EXPECT_EQ(lines.LineCount, 1);
    EXPECT_TRUE(lines.LineOpen);
    EXPECT_EQ(lines.FormulaLength, 0);
    EXPECT_EQ(lines.JoinedFormula(), "");
}

TEST_F(ScanBuilderLines, RefusesThePercentageOfZeroAndTheSixtyFourthLine)
{
    // A percentage comparison with Percentage left unset is refused with a Data Error.
    auto c = choice(4, 0, 8, SecondPart::Reference, 4, 1);
    m_messages.answer(platform::IDOK);
    EXPECT_FALSE(lines.EnterLine(c));
    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(m_messages.messages()[0].text, "The percentage value must be greater than a value of zero (0).");
    EXPECT_EQ(m_messages.messages()[0].title, "Data Error");
    m_messages.clear();

    const auto line = choice(1, 0, 0, SecondPart::Reference, 1, 0); // P_O(1),=,P_O(1): 15 + 5 characters
    // 63 lines of 20 characters come to 1260, less than the next test's two 700-digit lines, which
    // pass silently. So the 64th line is refused for its count, and so is StartNewLine.
    for (int n = 1; n <= 63; ++n) {
        ASSERT_TRUE(lines.EnterLine(line)) << n;
        ASSERT_TRUE(lines.StartNewLine()) << n;
    }
    EXPECT_EQ(lines.LineCount, 64);
    m_messages.answer(platform::IDOK);
    EXPECT_FALSE(lines.EnterLine(line));
    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(m_messages.messages()[0].text,
              "The formula buffer is full. Run this formula and then re-test the results.");
    EXPECT_EQ(m_messages.messages()[0].title, "Formula Buffer Full");
    EXPECT_FALSE(lines.StartNewLine());
}

TEST_F(ScanBuilderLines, TheFormulaBuffer)
{
    // Each line is 716 characters: 15 for I_RSI(1),<,Val( plus 700 digits and a bracket. The third
    // line fills the buffer and is kept with a warning. The fourth is refused, yet LineCount is 4
    // because StartNewLine opened it.
    auto c = choice(15, 0, 1, SecondPart::Value);
    c.Value = std::string(700, '1');
    ASSERT_TRUE(lines.EnterLine(c));
    ASSERT_TRUE(lines.StartNewLine());
    ASSERT_TRUE(lines.EnterLine(c));
    EXPECT_TRUE(m_messages.messages().empty());
    ASSERT_TRUE(lines.StartNewLine());
    m_messages.answer(platform::IDOK);
    ASSERT_TRUE(lines.EnterLine(c)) << "the line that fills the buffer is kept";
    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(m_messages.messages()[0].text, "This criteria has filled the formula buffer.");
    EXPECT_EQ(m_messages.messages()[0].title, "Full buffer");
    ASSERT_TRUE(lines.StartNewLine());
    m_messages.answer(platform::IDOK);
    EXPECT_FALSE(lines.EnterLine(c));
    EXPECT_EQ(m_messages.messages().back().text,
              "The formula buffer is full. Run this formula and then re-test the results.");
    EXPECT_EQ(lines.LineCount, 4);
}

TEST_F(ScanBuilderLines, OpensOnAStoredScan)
{
    // The stored text splits on " and " and on the upper-case AND line. Val comes back as VAL, and
    // the loaded lines count as entered and closed.
    ASSERT_TRUE(lines.LoadForEdit("P_C(1),>,P_O(2) and I_RSI(1),<,Val(30)",
                                  "The close price of today is greater than the open price of yesterday.\r\nAND\r\n"
                                  "The relative strength index of today is less than 30."));
    EXPECT_EQ(lines.LineCount, 2);
    EXPECT_EQ(lines.Formulas[1], "P_C(1),>,P_O(2)");
    EXPECT_EQ(lines.Formulas[2], "I_RSI(1),<,VAL(30)");
    EXPECT_EQ(lines.Sentences[2], "The relative strength index of today is less than 30.");
    EXPECT_TRUE(lines.LineEntered);
    EXPECT_FALSE(lines.LineOpen);
    EXPECT_TRUE(lines.StartNewLine());
}

class ScanBuilderSaving : public DataFixture {
protected:
    // SetUp creates the Common folder so that saving can write Standard.EXP there.
    std::string exp() { return m_dir.file("Common/Standard.EXP"); }
    void SetUp() override { platform::paths::createFolders(m_dir.file("Common")); }
};

TEST_F(ScanBuilderSaving, NewAndEditedOwnScans)
{
    ScanList list;
    // SavedTitle trims the ends and turns CR and LF into a space each, which gives the two spaces.
    // SavedFamily turns spaces into underscores and cuts the result to 20 characters, and when
    // given true it drops the brackets.
    BuiltScan scan{SavedTitle("  Two\r\nlines "), SavedFamily("My own family name that is long", false),
                   "P_C(1),>,P_O(2)", "The close price of today is greater than the open price of yesterday.", true,
                   0};
    EXPECT_EQ(scan.Title, "Two  lines");
    EXPECT_EQ(scan.Family, "My_own_family_name_t");
    EXPECT_EQ(SavedFamily("(User)", true), "User");
    // Index and record 0 add a new scan. The call returns its 1-based list place, sets ID to the
    // record number and adds one 2048-byte record.
    ASSERT_EQ(SaveBuiltScan(list, scan, 0, 0, false, exp()), 1);
    EXPECT_EQ(list[1].ID, 1);
    EXPECT_EQ(platform::fileSize(exp()), 2048);
    scan.Explanation = "Second";
    ASSERT_EQ(SaveBuiltScan(list, scan, 0, 0, false, exp()), 2);
    ASSERT_EQ(SaveBuiltScan(list, scan, 0, 0, false, exp()), 3);
    ASSERT_EQ(SaveBuiltScan(list, scan, 0, 0, false, exp()), 4);
    EXPECT_EQ(list[4].ID, 4);
    EXPECT_EQ(platform::fileSize(exp()), 4 * 2048);

    scan.Explanation = "Edited";
    scan.Selected = false;
    // Index 3 and record 3 rewrite that record in place. The file keeps four records, record 4 is
    // untouched and Selected follows the scan.
    ASSERT_EQ(SaveBuiltScan(list, scan, 3, 3, false, exp()), 3);
    EXPECT_EQ(list[3].ID, 3);
    EXPECT_FALSE(list[3].Selected);
    EXPECT_EQ(ReadExplanationRecord(exp(), 3), "Edited");
    EXPECT_EQ(ReadExplanationRecord(exp(), 4), "Second");
    EXPECT_EQ(platform::fileSize(exp()), 4 * 2048);

    // Hand-back leaves the file alone and writes no ID.
    ASSERT_EQ(SaveBuiltScan(list, scan, 0, 0, true, exp()), 5);
    // The hand-back entry takes list place 5 with ID 0.
    EXPECT_EQ(list[5].ID, 0);
    EXPECT_EQ(platform::fileSize(exp()), 4 * 2048);

    // An explanation longer than a record is cut to it.
    scan.Explanation = std::string(3000, 'x');
    ASSERT_EQ(SaveBuiltScan(list, scan, 0, 0, false, exp()), 6);
    EXPECT_EQ(platform::fileSize(exp()), 5 * 2048);
}

// Editing a scan whose stored record number lies beyond the explanation
// file (a damaged list) adds the record at the file's end instead of growing
// the file up to that number.
TEST_F(ScanBuilderSaving, ARecordNumberBeyondTheFileIsAddedAtItsEnd)
{
    ScanList list;
    const BuiltScan scan{"T", "F", "P_C(1),>,P_O(2)", "First", true, 0};
    ASSERT_EQ(SaveBuiltScan(list, scan, 0, 0, false, exp()), 1);
    // Each stored number lies past the one-record file. Each time the record is added as record 2,
    // the ID follows and record 1 keeps its text.
    for (const int32_t stored : {INT32_MAX, 3}) {
        list[1].ID = stored;
        BuiltScan edited = scan;
        edited.Explanation = "Edited " + std::to_string(stored);
        ASSERT_EQ(SaveBuiltScan(list, edited, 1, stored, false, exp()), 1) << stored;
        EXPECT_EQ(platform::fileSize(exp()), 2 * 2048) << stored;
        EXPECT_EQ(list[1].ID, 2) << stored;
        EXPECT_EQ(ReadExplanationRecord(exp(), 2), edited.Explanation) << stored;
        EXPECT_EQ(ReadExplanationRecord(exp(), 1), "First") << stored;
        // Cutting the file back to one record restores the starting state for the next pass.
        auto bytes = *platform::readFile(exp());
        bytes.resize(2048);
        ASSERT_TRUE(platform::writeFileAtomic(exp(), bytes));
    }
}

TEST_F(ScanBuilderSaving, AFailedWriteAddsNothing)
{
    ScanList list;
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    const BuiltScan scan{"T", "F", "P_C(1),>,P_O(2)", "E", true, 0};
    // The folder does not exist, so the write fails. Nothing is added, 0 is returned and a Filter
    // Error is shown.
    EXPECT_EQ(SaveBuiltScan(list, scan, 0, 0, false, m_dir.file("missing/folder/Standard.EXP")), 0);
    EXPECT_EQ(list.count(), 0);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "There has been an error writing to the Explanation file.");
    EXPECT_EQ(box.messages()[0].title, "Filter Error");
}

TEST(ScanBuilderFormula, BuiltScanFindsWhatAHandWrittenOneFinds)
{
    CriterionLines lines;
    ASSERT_TRUE(lines.EnterLine(choice(4, 0, 3, SecondPart::Reference, 1, 1)));
    ASSERT_TRUE(lines.StartNewLine());
    auto high = choice(4, 0, 6, SecondPart::PeriodOnly);
    // Periods 9 encodes the range 2-10, as in the hand-written formula. The joined "and" stands
    // where that formula writes "AND".
    high.Periods = 9;
    ASSERT_TRUE(lines.EnterLine(high));

    std::array<IndicatorSetting, 100> settings{};
    std::vector<PriceBar> bars(41);
    ScanEvaluator evaluator(settings, nullptr, 1);
    ScanStepTable built, written;
    for (int shape = 0; shape < 6; ++shape) {
        for (int b = 1; b <= 40; ++b) {
            // For shape 0 and bar 40 the close is 10 + (40 × 3) mod 7 = 11, plus the shape, 0.
            // Each shape varies both the closes and the last bar.
            const float close = 10 + float((b * (shape + 3)) % 7) + (b == 40 ? float(shape) : 0);
            bars[b] = PriceBar{1, double(b), close - 0.2f * float(shape % 3), close + 0.5f, close - 0.5f, close, 10, 0};
        }
        evaluator.setInstrument(bars, 40, "X");
        const auto a = CompileScanFormula(built, lines.JoinedFormula(), LookBackContext{settings, 60});
        const auto b = CompileScanFormula(written, "P_C(1),>,P_O(2) AND P_C(1),^,P_C(2-10)", LookBackContext{settings, 60});
        // Both formulas are compiled for each shape, and their results must agree every time.
        EXPECT_EQ(evaluator.TestInstrument(built, a.count, a.operatorFlag),
                  evaluator.TestInstrument(written, b.count, b.operatorFlag))
            << shape;
    }
}

} // namespace
