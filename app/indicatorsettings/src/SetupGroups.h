#pragma once
// The set-up of an indicator group as a row of a table: where its lines are
// placed, which scale they start on, their flags, line counts, scale factors
// and labels, the repair of an empty record and what a routine fixes on its
// lines afterwards. The routines of the price-scaled studies, the window
// oscillators and histograms, the biorhythms and the lines over the price
// chart are rows of such tables.

#include "SetupHelpers.h"

#include <span>
#include <string>

namespace IndicatorSettings::SetupHelpers {

enum class Placing {
    RecordArea,     // in the record's display area, adding that area's window to the layout
    RecordAreaOnly, // in the record's display area, the layout as it is
    PricePane,      // over the price pane, whatever the record says
};

enum class InPaneRule {
    ByArea, // the head line, when it is drawn in a window of its own
    Always, // every line: it draws a scale of its own
    Never,
};

enum class LineCounts {
    HeadOnly,  // the record's on the head line, 0 on the others
    Every,     // the record's on every line
    SecondOne, // the record's on the head line, 1 on the second
    One,       // 1 on the single line, whatever the record holds
};

using LabelRule = std::string (*)(int line, const indicators::IndicatorSlot& head);
// Fills what an empty record leaves at 0, in the settings array, before the
// lines are filled from it.
using RecordRepair = void (*)(IndicatorSetting& record);
// Fixes the lines of the group (the head first) once they are filled.
using GroupFinish = void (*)(std::span<indicators::IndicatorSlot> group, const IndicatorSetting& record);

struct GroupPlan {
    int16_t id;      // the head line's id and the governing record; line k has id + k - 1
    int lines;
    Placing placing;
    InPaneRule inPane;
    Scale scale;     // Price: the chart's price scale at set-up
    bool priceScaled;
    bool histogram;
    LineCounts lineCounts;
    float headScaleFactor;
    float otherScaleFactor;
    LabelRule label;
    RecordRepair repair = nullptr;
    GroupFinish finish = nullptr;
};

// The row of an id in a table of plans. Precondition: the table holds it.
const GroupPlan& PlanOf(std::span<const GroupPlan> plans, int16_t id);

// The label of a head line: the name and its Value1 as a whole number,
// such as "GSC(13)".
std::string headWhole(const char* name, const indicators::IndicatorSlot& head);

// The display area the plan's lines are placed and drawn in.
int32_t PlanArea(const GroupPlan& plan, const IndicatorSetting& record);

// Places the group and fills its lines by the plan: a free layer of the
// plan's area, the window of that area added (RecordArea), the record
// repaired, then every line filled from the record and its own record's
// colour. Nothing changes when the group cannot be placed.
SetupResult SetUpGroup(SetupContext& chart, const GroupPlan& plan);

} // namespace IndicatorSettings::SetupHelpers
