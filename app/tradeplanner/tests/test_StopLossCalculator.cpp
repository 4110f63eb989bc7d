/*
 * Tests the stop-loss calculator window in both of its modes, and the rule functions it works
 * from. The fixture empties the global program state and points the main INI at a temporary
 * folder, so each test reads and writes only its own settings. A window built from a `Request`
 * works out its figures as soon as it is constructed, so tests read labels straight away or call
 * its click handlers directly. Rule functions return either a figure or a `RuleMessage` in a
 * variant, and the tests check which one came back.
 */
#include "StopLossCalculator.h"

#include <PastedText.h>

#include <common/MainIni.h>
#include <common/ProgramState.h>

#include <platform/testing/shots.h>
#include <platform/testing/testing.h>
#include <platform/testing/userinput.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <vector>

using namespace StopLossCalculator;

namespace {

class StopLossCalcTest : public ::testing::Test {
protected:
    StopLossCalcTest()
    {
        // Emptied first so no path or figure from an earlier test reaches this one; the INI in the
        // temp folder is where a closed window stores its settings and the next window reads them.
        programState() = ProgramState{};
        programState().MainIniPath = m_dir.file("TQ-Tarnwick.INI");
    }
    ~StopLossCalcTest() override { programState() = ProgramState{}; }

    // Both overloads give std::string so EXPECT_EQ can compare against plain literals.
    static std::string text(const QLabel* label) { return label->text().toStdString(); }
    static std::string text(const QLineEdit* box) { return box->text().toStdString(); }

    tqtest::TempDir m_dir;
};

} // namespace

TEST_F(StopLossCalcTest, StopLossModeRulesFromTheDefaultSettings)
{
    Request request;
    request.Entry = "10.00";
    request.Units = "700";
    request.AverageBarRange = 0.25f;
    request.AverageTrueRange = 0.4567f;
    {
        frmStopLossCalc window(request, false);
        tqtest::keepShot(window, "stop-loss-calculator.png");
        EXPECT_EQ(window.windowTitle().toStdString(), "Stop Loss Calculator");
        // Stop 9.70 lies 0.30 below the 10.00 entry, which is 3% of it.
        EXPECT_EQ(text(window.labPercentResult), "0.3000");
        EXPECT_EQ(text(window.labStopLossPrice), "9.70");
        EXPECT_EQ(text(window.txtNumUnits), ""); // the first rule choice empties the planner's units
        EXPECT_EQ(text(window.labATR), "0.4567");
        // Rule 3 is the ATR rule: 0.4567 times 2 is 0.9134, shown as 0.913, and 10.00 less 0.913
        // gives 9.087.
        window.optStopLossRule_Click(3);
        EXPECT_EQ(text(window.labATRResult), "0.913");
        EXPECT_EQ(text(window.labStopLossPrice), "9.087");
        // Rule 2 is the average range rule: 0.625 is 0.25 times 2.5, and 10.00 less 0.625 gives
        // 9.375.
        window.optStopLossRule_Click(2);
        EXPECT_EQ(text(window.labAvgRngResult), "0.625");
        EXPECT_EQ(text(window.labStopLossPrice), "9.375");
    }
    // A short trade puts the same 0.30 distance above the entry, so the stop becomes 10.30.
    request.ShortTrade = true;
    frmStopLossCalc shortWindow(request, false);
    EXPECT_EQ(text(shortWindow.labStopLossPrice), "10.30");
}

// A figure pasted as "3,5", "1,000" or "2,5" stays as pasted, nothing is
// worked out from it, and Calculate or OK names its box; closing the window
// keeps the stored setting of a box that holds no number.
TEST_F(StopLossCalcTest, AFigureThatIsNoNumberIsRefusedByItsCaptionAndNotSaved)
{
    namespace user = tqtest::userinput;
    Request request;
    request.Entry = "10.00";
    request.Units = "700";
    request.AverageTrueRange = 0.5f;
    frmStopLossCalc window(request, false);
    window.show();
    tqtest::ScriptedMessageBox messages;
    const struct {
        std::size_t rule;
        QLineEdit* figure;
        const char* pasted;
        QPushButton* button;
        const char* caption;
    } rows[] = {
        {0, window.txtFixPercentage, "3,5", window.btnOk, "Percentage to use"},
        {1, window.txtNumUnits, "1,000", window.BtnCalculate, "Number of Units"},
        {3, window.txtATRMulti, "2,5", window.btnOk, "Average True Range"},
    };
    // Each row picks a rule, pastes a comma figure into that rule's box, then presses OK or
    // Calculate and expects one "Input Error" message naming the box's caption.
    for (const auto& row : rows) {
        QRadioButton* rule = window.optStopLossRule[row.rule];
        // Clicking at x=8 lands on the radio indicator, so the click cannot miss the button on its
        // caption.
        user::click(rule, QPoint(8, rule->height() / 2)); // on its button, not past its caption
        const std::string stop = text(window.labStopLossPrice);
        commontest::paste(row.figure, row.pasted);
        EXPECT_EQ(text(row.figure), row.pasted) << "left as pasted";
        EXPECT_EQ(text(window.labStopLossPrice), stop) << row.pasted << ": nothing is worked out";
        messages.clear();
        // This scripts the reply to the one message box the refused press is expected to raise.
        messages.answer(platform::IDOK);
        user::click(row.button);
        ASSERT_EQ(messages.messages().size(), 1u) << row.pasted;
        EXPECT_EQ(messages.messages()[0].text,
                  std::string("The ") + row.caption + " \"" + row.pasted + "\" is not a number.");
        EXPECT_EQ(messages.messages()[0].title, "Input Error");
        // A refused figure leaves the window unaccepted and puts the focus back in the box that
        // holds it.
        EXPECT_FALSE(window.accepted()) << row.pasted;
        EXPECT_EQ(window.focusWidget(), row.figure) << row.pasted;
        if (&row == &rows[0])
            tqtest::keepShot(window, "stop-loss-calculator-refused.png");
    }
    window.close();
    // Closing stores no multiplier or percentage for a box that held no number, so the "none"
    // default comes back.
    EXPECT_EQ(MainIni::ReadINI("TPATRMult", "none"), "none") << "no figure read from \"2,5\"";
    EXPECT_EQ(MainIni::ReadINI("TPFixPerc", "none"), "none") << "no figure read from \"3,5\"";
    // The average range multiplier of 2.5, seen in the first test, is still written out as 2.50.
    EXPECT_EQ(MainIni::ReadINI("TPARMult", "none"), "2.50") << "the other settings are kept";
}

TEST(StopLossRules, TwoPercentStopAndItsChecks)
{
    // 2% of 50000 is 1000 at risk; over 1000 units that is 1.00 a unit, so the stop is 9.00, and
    // 1.00 is 10.00% of the 10.00 price.
    const auto stop = TwoPercentStopLoss(10.0, 50000.0, 2.0, 1000.0, false);
    ASSERT_TRUE(std::holds_alternative<TwoPercentStop>(stop));
    EXPECT_EQ(std::get<TwoPercentStop>(stop).StopLoss, "9.00");
    EXPECT_EQ(std::get<TwoPercentStop>(stop).StopPerUnit, "1.00");
    EXPECT_EQ(std::get<TwoPercentStop>(stop).PercentOfPrice, "10.00");

    const struct {
        double price, investment, percent, units;
        const char* title;
        const char* text;
    } failures[] = {
        {1.0, 50000, 2, 500, "2 Percentage Stop Loss", "Your total outlay for this purchase will not exceed the limit loss."},
        {0, 50000, 2, 500, "Data Error", "The purchase price must be greater than zero(0)."},
        {1.0, 0, 2, 500, "Data Error", "Your investment value must be greater than zero(0)."},
        {1.0, 50000, 0, 500, "Data Error", "The percentage value must be greater than zero(0)."},
        {1.0, 50000, 2, 0, "Data Error", "The number of units must be greater than zero(0)."},
    };
    for (const auto& f : failures) {
        const auto outcome = TwoPercentStopLoss(f.price, f.investment, f.percent, f.units, false);
        ASSERT_TRUE(std::holds_alternative<RuleMessage>(outcome)) << f.text;
        EXPECT_EQ(std::get<RuleMessage>(outcome).Title, f.title);
        EXPECT_EQ(std::get<RuleMessage>(outcome).Text, f.text);
    }
}

TEST(StopLossRules, UnitRulesRoundAsTheirRulesSay)
{
    EXPECT_EQ(FixedDollarUnits(5000, 10), "500");
    // 5000 / 2000 = 2.5, and this rule rounds it up to 3.
    EXPECT_EQ(FixedDollarUnits(5000, 2000), "3"); // 2.5 away from zero
    EXPECT_EQ(FixedDollarUnits(5000, 0), "");
    EXPECT_EQ(std::get<std::string>(TwoPercentRiskUnits(100000, 2, 10, 9.5, false)), "4000");
    // 2% of 50000 is 1000; 1000 / (410 − 10) = 2.5, and this rule rounds it to the even 2, unlike
    // FixedDollarUnits.
    EXPECT_EQ(std::get<std::string>(TwoPercentRiskUnits(50000, 2, 410, 10, false)), "2"); // 2.5 to even
    EXPECT_EQ(std::get<RuleMessage>(TwoPercentRiskUnits(100000, 2, 10, 10, false)).Text,
              "The unit price can not equal the stop loss amount.");
    EXPECT_EQ(std::get<std::string>(PercentInvestmentUnits(10, 100000, 7)), "700");
    EXPECT_EQ(std::get<RuleMessage>(PercentInvestmentUnits(0, 100000, 7)).Text, "The purchase price can not be zero(0).");
    EXPECT_EQ(RiskDollarUnits(2000, 0.5), "4000");
    // A zero risk per unit gives "0", not a message.
    EXPECT_EQ(RiskDollarUnits(2000, 0), "0");
}

TEST_F(StopLossCalcTest, UnitsModeStartsWithTheFixedDollarRuleAndKeepsItsSettings)
{
    Request request;
    request.Entry = "10.00";
    request.Stop = "9.50";
    {
        // `true` opens the unit calculator mode; its fixed dollar rule starts at 500 units, which
        // is 5000 / 10.00.
        frmStopLossCalc window(request, true);
        tqtest::keepShot(window, "unit-calculator.png");
        EXPECT_EQ(window.windowTitle().toStdString(), "Trade Planner Unit Calculator");
        EXPECT_EQ(text(window.txtCalcNumUnits), "500");
        window.txtFixedAmount->setText(QStringLiteral("2500"));
        window.optCalcNumUnits_Click(3);
        window.btnRiskDollarAmt_Click();
        // The risk per unit is 10.00 − 9.50 = 0.50.
        EXPECT_EQ(text(window.txtCalcNumUnits), "4000"); // 2000.00 at risk over 0.50 a unit

        // OK with the 2% risk rule not yet calculated asks and stays open.
        window.optCalcNumUnits_Click(0);
        tqtest::ScriptedMessageBox messages;
        messages.answer(platform::IDOK);
        // The 2% risk rule is selected but has not been calculated, so OK only asks and the window
        // stays open.
        window.btnOK_Click();
        EXPECT_FALSE(window.accepted());
        ASSERT_EQ(messages.messages().size(), 1u);
        EXPECT_EQ(messages.messages()[0].title, "Re-Calculate");
        EXPECT_EQ(messages.messages()[0].text, "You will need to calculate the 2% Risk Rule.");
        // Even though OK was refused, closing still stores the 2500 fixed amount.
        window.close();
    }
    frmStopLossCalc again(request, true);
    // The new window reads the amount back as 2500.00 and starts at 2500 / 10.00 = 250 units.
    EXPECT_EQ(text(again.txtFixedAmount), "2500.00");
    EXPECT_EQ(text(again.txtCalcNumUnits), "250");
}
