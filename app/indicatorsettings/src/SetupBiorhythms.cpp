// Set-up of the biorhythms: the one set-up that asks the user something,
// the start date of the four cycles.

#include <indicatorsettings/SetupRoutines.h>

#include "SetupGroups.h"

#include <common/DateFunctions.h>

#include <platform/msgbox.h>

#include <cctype>

namespace IndicatorSettings {
namespace {

using namespace SetupHelpers;
using indicators::IndicatorSlot;

constexpr int16_t kBiorhythm = 51;
// 15 July 1952, the start date a date before the calendar's first day
// falls back to.
constexpr int32_t kFallbackStartDay = 19190;

// A whole number of digits only.
std::optional<int> digits(std::string_view text)
{
    int value = 0;
    for (const char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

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

std::optional<int32_t> BiorhythmStartDay(std::string_view answer)
{
    const std::string text = platform::text::trim(std::string(answer));
    if (text.size() != 10)
        return std::nullopt;
    // Characters 3 and 6 separate the parts, whatever they are.
    const std::string_view view(text);
    const auto day = digits(view.substr(0, 2));
    const auto month = digits(view.substr(3, 2));
    auto year = digits(view.substr(6, 4));
    if (!day || !month || !year)
        return std::nullopt;
    if (*year <= 29)
        *year += 2000;
    else if (*year <= 99)
        *year += 1900;
    const int32_t serial = DateFunctions::MakeDate(*year, *month, *day);
    if (serial > DateFunctions::kLastDateSerial)
        return std::nullopt;
    return serial < 1 ? kFallbackStartDay : serial;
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
    const std::optional<int32_t> startDay = BiorhythmStartDay(answer.value_or(std::string()));
    if (!startDay) {
        platform::MsgBox(kBiorhythmFormatMessage, platform::MB_Critical, kBiorhythmFormatTitle);
        return SetupResult::Refused;
    }
    record.Value1 = static_cast<float>(*startDay);
    return SetUpGroup(chart, biorhythmPlan);
}

} // namespace IndicatorSettings
