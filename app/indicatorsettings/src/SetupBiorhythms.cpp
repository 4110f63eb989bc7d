// Set-up of the biorhythms: the one set-up that asks the user something,
// the start date of the four cycles.

#include <indicatorsettings/SetupRoutines.h>

#include "SetupGroups.h"

#include <common/DateFunctions.h>

#include <platform/msgbox.h>

#include <platform/text.h>

namespace IndicatorSettings {
namespace {

using namespace SetupHelpers;
using indicators::IndicatorSlot;

constexpr int16_t kBiorhythm = 51;

const GroupPlan biorhythmPlan{
    kBiorhythm,
    4,
    Placing::RecordArea,
    InPaneRule::Always,
    Scale::Price,
    true,
    false,
    LineCounts::Every,
    0.01f,
    0.01f,
    [](int line, const IndicatorSlot&) {
        static const char* const names[] = {"Physical", "Emotional", "Intellectual", "Intuition"};
        return std::string("Biorythms - ") + names[line - 1];
    },
    nullptr,
    // The start date is the only setting the cycles take.
    [](std::span<IndicatorSlot> group, const IndicatorSetting&) {
        IndicatorSlot& head = group[0];
        head.Value2 = head.Value3 = head.Value4 = head.Value5 = head.Value6 = 0;
    },
};

} // namespace

std::optional<int32_t> BiorhythmDay(std::string_view answer)
{
    std::string text(answer);
    std::string mask = "DDMMYYYY";
    int16_t separators = 0;
    const int32_t day = DateFunctions::ParseDateText(text, mask, separators);
    if (day == 0)
        return std::nullopt;
    return day;
}

std::string BiorhythmRefusal(std::string_view answer, std::string_view form)
{
    const std::string text = platform::text::trim(std::string(answer));
    if (text.empty())
        return kBiorhythmFormatMessage;
    return "\"" + text + "\" is not a date. Must be in the form of '" + std::string(form) + "'";
}

SetupResult SetupBiorhythms(SetupContext& chart, int16_t)
{
    IndicatorSetting& record = chart.settings[kBiorhythm];
    // Nobody is asked for a date that cannot be used, and a refused answer
    // leaves the chart as it was.
    const SetupResult fits = GroupFits(chart, PlanArea(biorhythmPlan, record), biorhythmPlan.lines);
    if (fits != SetupResult::Placed)
        return fits;
    platform::Beep();
    const std::optional<std::string> answer = platform::InputBox(kBiorhythmPrompt, kBiorhythmTitle, kBiorhythmProposal);
    const std::optional<int32_t> startDay = BiorhythmDay(answer.value_or(std::string()));
    if (!startDay) {
        platform::MsgBox(BiorhythmRefusal(answer.value_or(std::string())), platform::MB_Critical,
                         kBiorhythmFormatTitle);
        return SetupResult::Refused;
    }
    record.Value1 = static_cast<float>(*startDay);
    return SetUpGroup(chart, biorhythmPlan);
}

} // namespace IndicatorSettings
