/*
 * Carries out a group plan: it finds a plan by id, works out the area the lines go to, places the
 * group in a free layer of that area, then fills each line from the head record. The plan's repair
 * runs on the record before any line is copied, and its finish runs after every line is filled but
 * before the labels are set, so labels see the finished head line.
 */
#include "SetupGroups.h"

#include <algorithm>

namespace IndicatorSettings::SetupHelpers {

const GroupPlan& PlanOf(std::span<const GroupPlan> plans, int16_t id)
{
    return *std::find_if(plans.begin(), plans.end(), [id](const GroupPlan& plan) { return plan.id == id; });
}

std::string headWhole(const char* name, const indicators::IndicatorSlot& head)
{
    return std::string(name) + "(" + whole(head.Value1) + ")";
}

int32_t PlanArea(const GroupPlan& plan, const IndicatorSetting& record)
{
    // PricePane plans ignore the record's own DisplayArea entirely.
    return plan.placing == Placing::PricePane ? kAreaPricePane : record.DisplayArea;
}

SetupResult SetUpGroup(SetupContext& chart, const GroupPlan& plan)
{
    IndicatorSetting& record = chart.settings[plan.id];
    // The lines are drawn in the area whose layer they take, so a line never
    // lands in a pane that was not checked for room.
    const int32_t area = PlanArea(plan, record);
    // Only RecordArea plans pass the area's pane kind; RecordAreaOnly and PricePane pass 0.
    const uint8_t kind = plan.placing == Placing::RecordArea ? PaneKindForArea(area) : 0;
    int16_t layer = 0;
    // PlaceGroup hands back the free layer through layer; any result other than Placed returns
    // before the record or any slot is touched.
    const SetupResult placed = PlaceGroup(chart, area, kind, plan.lines, layer);
    if (placed != SetupResult::Placed)
        return placed;
    if (plan.repair)
        plan.repair(record);

    // The group's slots are taken from indColumn as it stands after placing: with indColumn 5 and
    // three lines they are plotSlots 4, 5 and 6.
    const std::span<indicators::IndicatorSlot> group =
        chart.plotSlots.subspan(std::size_t(chart.indColumn - 1), std::size_t(plan.lines));
    for (int line = 1; line <= plan.lines; ++line) {
        const auto id = int16_t(plan.id + line - 1);
        indicators::IndicatorSlot& slot = FillGroupLine(chart, line, id, record, chart.settings[id], layer);
        clearLevels(slot);
        slot.DisplayArea = int16_t(area);
        // With ByArea only the head line draws its own scale, and only when its area is not the
        // price pane; Never leaves every line false.
        slot.InPane = plan.inPane == InPaneRule::Always ||
                      (plan.inPane == InPaneRule::ByArea && line == 1 && area != kAreaPricePane);
        copyScale(slot, chart.header, plan.scale);
        slot.PriceScaled = plan.priceScaled;
        slot.IsHistogram = plan.histogram;
        slot.ScaleFactor = line == 1 ? plan.headScaleFactor : plan.otherScaleFactor;
        // With record.LineCount 3, HeadOnly gives 3, 0, 0; Every gives 3, 3, 3; SecondOne gives 3,
        // 1, 1; One gives 1 on each line.
        switch (plan.lineCounts) {
        case LineCounts::HeadOnly: slot.LineCount = line == 1 ? record.LineCount : 0; break;
        case LineCounts::Every: slot.LineCount = record.LineCount; break;
        case LineCounts::SecondOne: slot.LineCount = line == 1 ? record.LineCount : int16_t(1); break;
        case LineCounts::One: slot.LineCount = 1; break;
        }
    }
    if (plan.finish)
        plan.finish(group, record);
    for (int line = 1; line <= plan.lines; ++line)
        group[std::size_t(line - 1)].Label = label(plan.label(line, group[0]));
    return SetupResult::Placed;
}

} // namespace IndicatorSettings::SetupHelpers
