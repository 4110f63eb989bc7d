/*
 * Tests TransactionAmounts::Recalculate, which reworks a TransactionEntry's figures after the user
 * leaves one amount box, and BoxText, which formats one box's figure. Each test builds an entry
 * and a copy of the default AmountContext, changes only the context fields its case needs, and
 * calls Recalculate with the box that was left. It then checks the entry's fields and the returned
 * outcome, which records the boxes that were rewritten. perContract is passed by reference, so
 * Recalculate can change it as well as the entry.
 */
#include "TestMoney.h"

#include <portfolio/TransactionAmounts.h>

#include <common/DateFunctions.h>

#include <gtest/gtest.h>

using namespace TransactionAmounts;
using PortfolioRoutines::TransactionEntry;

namespace {

// Shared defaults are a 10% GST rate, a fixed transaction date and current type 1. Each test
// copies them and changes only the fields it tests.
AmountContext context()
{
    AmountContext c;
    c.gstRate = 0.1;
    c.transactionDate = DateFunctions::MakeDate(2020, 3, 2);
    c.currentType = 1;
    return c;
}

TEST(TransactionAmounts, BrokerageIncludingGstIsSplitOnceAndNotAgainWhenLeftUnchanged)
{
    TransactionEntry entry;
    double perContract = 1;
    entry.Brokerage = money(33);
    auto c = context();
    c.gstIncluded = true;
    c.brokerageAtFocus = 0;
    // With GST included, 33 splits at 10% into 30 of brokerage and 3 of GST (33 / 1.1 = 30), and
    // the GST box is rewritten.
    auto outcome = Recalculate(entry, perContract, AmountBox::Brokerage, c);
    EXPECT_EQ(entry.GST, money(3));
    EXPECT_EQ(entry.Brokerage, money(30));
    EXPECT_TRUE(outcome.rewrote(AmountBox::GST));
    EXPECT_EQ(BoxText(entry, perContract, AmountBox::Brokerage, 1), "30.00");

    // Entering and leaving the box again without a change.
    c.brokerageAtFocus = 30;
    // brokerageAtFocus now equals the 30 in the box, so the box counts as unchanged. A second
    // split would have turned 30 into about 27.27 and 2.73.
    Recalculate(entry, perContract, AmountBox::Brokerage, c);
    EXPECT_EQ(entry.GST, money(3));
    EXPECT_EQ(entry.Brokerage, money(30));
}

TEST(TransactionAmounts, GstOnBrokerageExcludingGstStartsAfterSeptember1999)
{
    struct Case {
        int year, month, day;
        double rate;
        double gst;
    } cases[] = {{1999, 10, 1, 0.1, 3.0}, {1999, 9, 30, 0.1, 0.0}, {2020, 1, 1, 0.0, 0.0}};
    for (const auto& k : cases) {
        TransactionEntry entry;
        double perContract = 1;
        entry.Brokerage = money(30);
        entry.GST = money(9); // whatever the box held
        auto c = context();
        c.gstRate = k.rate;
        c.transactionDate = DateFunctions::MakeDate(k.year, k.month, k.day);
        Recalculate(entry, perContract, AmountBox::Brokerage, c);
        // GST is preset to 9, so every case shows the figure is worked out afresh and not kept.
        EXPECT_EQ(entry.GST, money(k.gst)) << k.year << "-" << k.month << "-" << k.day << " rate " << k.rate;
        EXPECT_EQ(entry.Brokerage, money(30));
    }
}

TEST(TransactionAmounts, TotalAddsFeesToPaymentsAndTakesThemOffReceipts)
{
    struct Case {
        bool exit, isShort;
        double total;
    } cases[] = {{false, false, 1035}, {true, false, 965}, {false, true, 965}, {true, true, 1035}};
    for (const auto& k : cases) {
        TransactionEntry entry;
        double perContract = 1;
        entry.CostOFUnits = money(1000);
        entry.Brokerage = money(30);
        entry.GST = money(3);
        entry.StampDuty = money(2);
        auto c = context();
        c.exitTrade = k.exit;
        c.shortPosition = k.isShort;
        Recalculate(entry, perContract, AmountBox::StampDuty, c);
        EXPECT_EQ(entry.NetProceeds, money(k.total)) << "exit " << k.exit << " short " << k.isShort;
    }
}

TEST(TransactionAmounts, MarginGivesAmountCostsAndOutlayAndATypedAmountKeepsItsCosts)
{
    TransactionEntry entry;
    double perContract = 1;
    entry.CostOFUnits = money(10000);
    entry.Brokerage = money(30);
    entry.GST = money(3);
    entry.OutlayMargin = 25;
    auto c = context();
    // A margin of 25 on a cost of 10000 gives an amount of 2500. Brokerage and GST give costs of
    // 33, so the total outlay is 2533.
    Recalculate(entry, perContract, AmountBox::OutlayMargin, c);
    EXPECT_EQ(entry.OutlayCosts, money(33));
    EXPECT_EQ(entry.OutlayAmount, money(2500));
    EXPECT_EQ(entry.OutlayTotal, money(2533));
    EXPECT_EQ(BoxText(entry, perContract, AmountBox::OutlayTotal, 1), "2533.00");

    entry.OutlayAmount = money(3000);
    // A typed amount of 3000 is kept, and the costs of 33 are added to it: 3033.
    Recalculate(entry, perContract, AmountBox::OutlayAmount, c);
    EXPECT_EQ(entry.OutlayTotal, money(3033));

    // A sold margin trade keeps its total outlay and shows no margin amount.
    c.soldMarginTrade = true;
    Recalculate(entry, perContract, AmountBox::OutlayMargin, c);
    EXPECT_EQ(entry.OutlayAmount, money(0));
    EXPECT_EQ(entry.OutlayTotal, money(3033));
}

TEST(TransactionAmounts, TotalUnitCostUsesTheWarrantRatioOnlyAsARatioAndFuturesDollarsPerPoint)
{
    struct Case {
        int16_t type;
        double units, price, perContract, cost;
    } cases[] = {{3, 1000, 0.5, 10, 500}, {6, 2, 5000, 25, 250000}, {2, 5, 0.065, 1000, 325}, {1, 100, 2.5, 0, 250}};
    for (const auto& k : cases) {
        // Leaving either the price box or the units box must give the same cost and rewrite the
        // total paid box.
        for (AmountBox left : {AmountBox::UnitPrice, AmountBox::NumOfUnits}) {
            TransactionEntry entry;
            entry.NumOfUnits = k.units;
            entry.UnitPrice = money(k.price);
            double perContract = k.perContract;
            auto c = context();
            c.currentType = k.type;
            auto outcome = Recalculate(entry, perContract, left, c);
            EXPECT_EQ(entry.CostOFUnits, money(k.cost)) << "type " << k.type;
            EXPECT_TRUE(outcome.rewrote(AmountBox::TotalPaid));
            if (k.perContract == 0) {
                EXPECT_EQ(perContract, 1);
                EXPECT_TRUE(outcome.rewrote(AmountBox::SharesPerContract));
            }
        }
    }
}

TEST(TransactionAmounts, LeavingUnitsWithoutAPriceWorksNothingOutButThePriceBoxAlwaysDoes)
{
    TransactionEntry entry;
    entry.NumOfUnits = 100;
    entry.CostOFUnits = money(77);
    double perContract = 1;
    // With no price, leaving the units box keeps the old cost of 77 and rewrites nothing. Leaving
    // the price box works the cost out as 100 x 0 = 0.
    auto outcome = Recalculate(entry, perContract, AmountBox::NumOfUnits, context());
    EXPECT_EQ(entry.CostOFUnits, money(77));
    EXPECT_FALSE(outcome.rewrote(AmountBox::TotalUnitCost));
    Recalculate(entry, perContract, AmountBox::UnitPrice, context());
    EXPECT_EQ(entry.CostOFUnits, money(0));
    EXPECT_EQ(BoxText(entry, perContract, AmountBox::TotalUnitCost, 1, true), "0.00");
}

TEST(TransactionAmounts, AnExitOfMoreUnitsThanHeldPutsTheUnitsBack)
{
    TransactionEntry entry;
    entry.NumOfUnits = 1500;
    entry.UnitPrice = money(2);
    double perContract = 1;
    auto c = context();
    c.exitTrade = true;
    c.unitsAtFocus = 1000;
    // 1500 units are exited when 1000 were in the box at focus. The units go back to 1000, and the
    // cost is 1000 x 2 = 2000.
    auto outcome = Recalculate(entry, perContract, AmountBox::NumOfUnits, c);
    EXPECT_TRUE(outcome.tooManyUnits);
    EXPECT_EQ(entry.NumOfUnits, 1000);
    EXPECT_EQ(entry.CostOFUnits, money(2000));

    entry.NumOfUnits = 400;
    // The context still has 1000 units at focus, so 400 stands and costs 400 x 2 = 800.
    outcome = Recalculate(entry, perContract, AmountBox::NumOfUnits, c);
    EXPECT_FALSE(outcome.tooManyUnits);
    EXPECT_EQ(entry.CostOFUnits, money(800));
}

} // namespace
