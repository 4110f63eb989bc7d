/*
 * Recomputes a transaction entry's amount boxes after the user leaves one of them, and gives the
 * display text of any box. Recalculate switches on the box left. It rounds that box to what its
 * mask shows, then derives the amounts that depend on it: cost of units, the GST split, net
 * proceeds and the outlay figures. Each box it rewrites is recorded once in the AmountOutcome, so
 * the caller can refresh just those boxes. Rounding works by formatting the value and reading the
 * number back, so stored amounts equal the shown text, and BoxText formats with the same masks.
 */
#include <portfolio/TransactionAmounts.h>

#include <common/DateFunctions.h>

#include <platform/numeric.h>
#include <platform/text.h>

#include <algorithm>

namespace TransactionAmounts {

namespace {

// Display masks. Shown rounds through them, so a value's stored precision follows the mask of the
// box it lands in.
constexpr const char* kMoney = "0.00";
constexpr const char* kPrice = "0.00####";
constexpr const char* kOutlay = "0.00#";

// Security type codes compared with context.currentType.
constexpr int16_t kWarrant = 3;
constexpr int16_t kFutures = 6;
constexpr int16_t kFuturesOption = 7;

bool isFutures(int16_t type)
{
    return type == kFutures || type == kFuturesOption;
}

// Units per contract as the cost uses it: a blank or 0 box becomes 1.
double contractFactor(double& unitsPerContract, int16_t type)
{
    // The zero test is made at float precision, so a tiny nonzero size that becomes 0.0f is also
    // reset to 1. Callers spot the reset by comparing the value before and after the call.
    if (static_cast<float>(unitsPerContract) == 0.0f)
        unitsPerContract = 1;
    // A warrant's cost ignores the contract size (factor 1), though its box is still reset from 0
    // to 1. Other types use the size at float precision.
    return type == kWarrant ? 1.0 : static_cast<double>(static_cast<float>(unitsPerContract));
}

// Keeps each box once, in the order it was first rewritten.
void add(AmountOutcome& outcome, AmountBox box)
{
    if (!outcome.rewrote(box))
        outcome.rewritten.push_back(box);
}

// Any change to cost or fees flows on to net proceeds and, through path 0, to the outlay costs,
// amount and total. All four boxes are reported even when their values did not change.
void totalsAfterCostChange(TransactionEntry& entry, const AmountContext& context, AmountOutcome& outcome)
{
    RecalculateTotalPaid(entry, context);
    RecalculateOutlay(entry, 0, context);
    for (AmountBox box : {AmountBox::TotalPaid, AmountBox::OutlayCosts, AmountBox::OutlayAmount, AmountBox::OutlayTotal})
        add(outcome, box);
}

} // namespace

bool AmountOutcome::rewrote(AmountBox box) const
{
    return std::find(rewritten.begin(), rewritten.end(), box) != rewritten.end();
}

// Transactions dated after this day get GST added to brokerage; on or before it, GST is zero.
int32_t LastDayWithoutGst()
{
    return DateFunctions::MakeDate(1999, 9, 30);
}

// Formats the value with the mask, then reads the leading number back from the text, so the result
// carries no more precision than the mask shows.
double Shown(double value, const char* mask)
{
    return platform::text::leadingNumber(platform::formatNumber(value, mask));
}

Currency ShownMoney(double value, const char* mask)
{
    return Currency::fromDouble(Shown(value, mask));
}

// Fees lower a receipt and raise a payment. A receipt is an exit from a long position or an entry
// into a short one, that is, when exitTrade differs from shortPosition. For example, cost 1000
// with fees 30 gives 970 on a long sale and 1030 on a long purchase.
void RecalculateTotalPaid(TransactionEntry& entry, const AmountContext& context)
{
    const bool receipt = context.exitTrade != context.shortPosition;
    const Currency fees = entry.Brokerage + entry.GST + entry.StampDuty;
    entry.NetProceeds = receipt ? entry.CostOFUnits - fees : entry.CostOFUnits + fees;
}

// which picks the path. 0, 1 and 3 recompute the amount from the margin and then the total. 2
// keeps the typed amount and only totals it. Any other value refreshes only the costs.
void RecalculateOutlay(TransactionEntry& entry, int which, const AmountContext& context)
{
    entry.OutlayCosts = ShownMoney((entry.GST + entry.Brokerage + entry.StampDuty).toDouble(), kOutlay);
    if (which == 2) {
        entry.OutlayTotal = ShownMoney((entry.OutlayAmount + entry.OutlayCosts).toDouble(), kOutlay);
        return;
    }
    if (which != 0 && which != 1 && which != 3)
        return;
    // A sold margin trade has no outlay amount; OutlayTotal is left as it was.
    if (context.soldMarginTrade) {
        entry.OutlayAmount = Currency();
        return;
    }
    // OutlayMargin is a percentage of the cost. Margin 40 on cost 2500.00 gives amount 1000.00,
    // and with costs 29.95 the total is 1029.95.
    entry.OutlayAmount = ShownMoney(static_cast<double>(entry.OutlayMargin) / 100.0 * entry.CostOFUnits.toDouble(), kOutlay);
    entry.OutlayTotal = ShownMoney((entry.OutlayAmount + entry.OutlayCosts).toDouble(), kOutlay);
}

// unitsPerContract is read and written: it may be reset from 0 to 1 or re-rounded, and the outcome
// then lists SharesPerContract.
AmountOutcome Recalculate(TransactionEntry& entry, double& unitsPerContract, AmountBox left,
                          const AmountContext& context)
{
    AmountOutcome outcome;
    switch (left) {
    case AmountBox::UnitPrice: {
        // The price is rounded first, so the cost comes from the shown price. The cost keeps price
        // precision, and costFromPrice tells BoxText to show it that way.
        entry.UnitPrice = ShownMoney(entry.UnitPrice.toDouble(), kPrice);
        const double before = unitsPerContract;
        const double factor = contractFactor(unitsPerContract, context.currentType);
        if (before != unitsPerContract)
            add(outcome, AmountBox::SharesPerContract);
        // For example, 100 units at 2.50 with a factor of 1 gives cost 250.00.
        entry.CostOFUnits = ShownMoney(entry.NumOfUnits * entry.UnitPrice.toDouble() * factor, kPrice);
        outcome.costFromPrice = true;
        add(outcome, AmountBox::UnitPrice);
        add(outcome, AmountBox::TotalUnitCost);
        totalsAfterCostChange(entry, context, outcome);
        break;
    }
    case AmountBox::NumOfUnits: {
        // On an exit, units above those held when the box got focus are capped to that holding.
        // The float comparison ignores differences below float precision.
        if (context.exitTrade && static_cast<float>(entry.NumOfUnits) > static_cast<float>(context.unitsAtFocus)) {
            entry.NumOfUnits = context.unitsAtFocus;
            outcome.tooManyUnits = true;
            add(outcome, AmountBox::NumOfUnits);
        }
        const double before = unitsPerContract;
        const double factor = contractFactor(unitsPerContract, context.currentType);
        if (before != unitsPerContract)
            add(outcome, AmountBox::SharesPerContract);
        // Without a positive price and a positive unit count, the existing cost and totals stay as
        // they are.
        if (entry.UnitPrice.raw() > 0 && entry.NumOfUnits > 0) {
            // Here the cost is rounded with the money mask, and costFromPrice stays false.
            entry.CostOFUnits = ShownMoney(entry.NumOfUnits * entry.UnitPrice.toDouble() * factor, kMoney);
            add(outcome, AmountBox::TotalUnitCost);
            totalsAfterCostChange(entry, context, outcome);
        }
        break;
    }
    case AmountBox::TotalUnitCost:
    case AmountBox::GST:
    case AmountBox::StampDuty: {
        // Binds whichever of the three fields was left, so one path rounds it.
        Currency& box = left == AmountBox::TotalUnitCost ? entry.CostOFUnits
                        : left == AmountBox::GST         ? entry.GST
                                                         : entry.StampDuty;
        box = ShownMoney(box.toDouble(), kMoney);
        add(outcome, left);
        totalsAfterCostChange(entry, context, outcome);
        break;
    }
    case AmountBox::Brokerage: {
        add(outcome, AmountBox::Brokerage);
        add(outcome, AmountBox::GST);
        // A rate of zero or less clears GST.
        if (context.gstRate > 0) {
            const float b = static_cast<float>(entry.Brokerage.toDouble());
            const float rate = static_cast<float>(context.gstRate);
            // With GST included, the typed brokerage is split in two: 110 at rate 0.1 gives GST
            // 10.00 and brokerage 100.00.
            if (context.gstIncluded) {
                // Leaving the box unchanged must not split a split brokerage again.
                if (b != context.brokerageAtFocus) {
                    entry.GST = ShownMoney(static_cast<double>(b * rate / (1 + rate)), kMoney);
                    entry.Brokerage = ShownMoney(static_cast<double>(b / (1 + rate)), kMoney);
                }
            } else {
                // Otherwise GST is added on top, for transactions dated after the cutoff:
                // brokerage 100 at rate 0.1 gives GST 10.00.
                entry.GST = context.transactionDate > LastDayWithoutGst() ? ShownMoney(static_cast<double>(b * rate), kMoney)
                                                                          : Currency();
            }
        } else {
            entry.GST = Currency();
        }
        totalsAfterCostChange(entry, context, outcome);
        break;
    }
    // Editing net proceeds only rounds them; nothing is derived from them.
    case AmountBox::TotalPaid:
        entry.NetProceeds = ShownMoney(entry.NetProceeds.toDouble(), kMoney);
        add(outcome, AmountBox::TotalPaid);
        break;
    case AmountBox::SharesPerContract:
        // Futures contract sizes may keep decimals; other types round to whole units.
        unitsPerContract = Shown(unitsPerContract, isFutures(context.currentType) ? kOutlay : "0");
        add(outcome, AmountBox::SharesPerContract);
        break;
    case AmountBox::OutlayMargin:
    case AmountBox::OutlayAmount:
    case AmountBox::OutlayCosts:
        // Maps the box to a RecalculateOutlay path: margin to 1, amount to 2, costs to 3.
        RecalculateOutlay(entry, left == AmountBox::OutlayMargin ? 1 : left == AmountBox::OutlayAmount ? 2 : 3, context);
        for (AmountBox box : {AmountBox::OutlayCosts, AmountBox::OutlayAmount, AmountBox::OutlayTotal})
            add(outcome, box);
        break;
    // The total is only derived, so leaving its box changes nothing.
    case AmountBox::OutlayTotal:
        break;
    }
    return outcome;
}

// Passing the outcome's costFromPrice shows a cost worked out from the price at price precision.
std::string BoxText(const TransactionEntry& entry, double unitsPerContract, AmountBox box, int16_t currentType,
                    bool costFromPrice)
{
    using platform::formatNumber;
    switch (box) {
    case AmountBox::UnitPrice:
        return formatNumber(entry.UnitPrice.toDouble(), kPrice);
    case AmountBox::NumOfUnits:
        // Unit counts use general number text rather than a mask.
        return platform::generalNumber(entry.NumOfUnits);
    case AmountBox::TotalUnitCost:
        return formatNumber(entry.CostOFUnits.toDouble(), costFromPrice ? kPrice : kMoney);
    case AmountBox::Brokerage:
        return formatNumber(entry.Brokerage.toDouble(), kMoney);
    case AmountBox::GST:
        return formatNumber(entry.GST.toDouble(), kMoney);
    case AmountBox::StampDuty:
        return formatNumber(entry.StampDuty.toDouble(), kMoney);
    case AmountBox::TotalPaid:
        return formatNumber(entry.NetProceeds.toDouble(), kPrice);
    case AmountBox::SharesPerContract:
        return formatNumber(unitsPerContract, isFutures(currentType) ? kOutlay : "0");
    case AmountBox::OutlayMargin:
        return formatNumber(static_cast<double>(entry.OutlayMargin), kMoney);
    case AmountBox::OutlayAmount:
        return formatNumber(entry.OutlayAmount.toDouble(), kOutlay);
    case AmountBox::OutlayCosts:
        return formatNumber(entry.OutlayCosts.toDouble(), kOutlay);
    case AmountBox::OutlayTotal:
        return formatNumber(entry.OutlayTotal.toDouble(), kOutlay);
    }
    // Reached only for a value outside the listed cases.
    return {};
}

} // namespace TransactionAmounts
