#pragma once
// The arithmetic between the amount boxes of the transaction dialog: the
// total unit cost from units, price and units per contract, the brokerage
// split into brokerage and GST, the TOTAL paid or received, and the margin
// and outlay of a leveraged trade. Pure functions over a TransactionEntry,
// so the rules are tested without the dialog; the dialog reads its boxes
// into an entry, runs the step of the box the user left and shows the boxes
// the step rewrote.
//
// Every figure is taken as the box would show it after the step (the money
// boxes show two decimals, the outlay boxes three), so what the user sees is
// what is handed back and a figure is rounded once.

#include <portfolio/PortfolioRoutines.h>

#include <cstdint>
#include <string>
#include <vector>

namespace TransactionAmounts {

using PortfolioRoutines::TransactionEntry;
using platform::db::Currency;

enum class AmountBox {
    UnitPrice,
    NumOfUnits,
    TotalUnitCost,
    Brokerage,
    GST,
    StampDuty,
    TotalPaid,
    SharesPerContract,
    OutlayMargin,
    OutlayAmount,
    OutlayCosts,
    OutlayTotal,
};

// What the open dialog knows besides the boxes.
struct AmountContext {
    bool exitTrade = false;     // the trade type shown is "Exit a Position"
    bool shortPosition = false; // the position shown is "Short"
    int16_t currentType = 0;    // security type code selected
    bool gstIncluded = false;   // "Brokerage includes GST" ticked
    double gstRate = 0.1;       // as a fraction
    int32_t transactionDate = 0;
    float brokerageAtFocus = 0; // the brokerage box's value when it got the focus
    double unitsAtFocus = 0;    // the units box's value when it got the focus
    // The transaction was loaded as a sold margin trade (TradeAt 1 and a
    // sale date): its margin amount is not worked out again.
    bool soldMarginTrade = false;
};

// The boxes a step rewrote, and how.
struct AmountOutcome {
    std::vector<AmountBox> rewritten;
    // The total unit cost came from the price (shown with up to six
    // decimals) rather than from the units (two).
    bool costFromPrice = false;
    // More units than the box held at focus were typed on an exit; the
    // units were put back.
    bool tooManyUnits = false;
    bool rewrote(AmountBox box) const;
};

// The last day on which brokerage carried no GST.
int32_t LastDayWithoutGst();

// Runs the recalculation that leaving `left` starts. unitsPerContract is
// the units-per-contract box's value (it may be fractional for futures and
// becomes 1 when it is 0 and a cost is worked out).
AmountOutcome Recalculate(TransactionEntry& entry, double& unitsPerContract, AmountBox left,
                          const AmountContext& context);

// The parts of Recalculate, for the dialog's loading and its tests.
void RecalculateTotalPaid(TransactionEntry& entry, const AmountContext& context);
// which: 0 an amount box of the main area, 1 margin %, 2 margin amount,
// 3 associated costs.
void RecalculateOutlay(TransactionEntry& entry, int which, const AmountContext& context);

// The text a box shows for the value in the entry, after a step (cost from
// the price for the total unit cost when costFromPrice).
std::string BoxText(const TransactionEntry& entry, double unitsPerContract, AmountBox box, int16_t currentType,
                    bool costFromPrice = false);

// A number shown with a format mask and read back: what the box holds.
double Shown(double value, const char* mask);
Currency ShownMoney(double value, const char* mask);

} // namespace TransactionAmounts
