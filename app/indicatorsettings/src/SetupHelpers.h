#pragma once
// What the set-up routines' files share: the label width and number forms,
// and the scales a line takes from the chart header at set-up.

#include <indicatorsettings/PlotSlots.h>

#include <platform/numeric.h>
#include <platform/text.h>

#include <string>

namespace IndicatorSettings::SetupHelpers {

inline constexpr std::size_t kLabelWidth = 32;

inline std::string label(const std::string& text)
{
    return platform::text::leftChars(text, kLabelWidth);
}

// A value as the labels print it: in general number form (20, 2.5), or
// rounded to a whole number (12.6 gives 13).
inline std::string general(float value)
{
    return platform::generalNumber(value);
}
inline std::string whole(float value)
{
    return platform::formatNumber(value, "0");
}

enum class Scale { Own, Price, Volume };

// The chart's price or volume scale at set-up; Own leaves the scale to the
// calculation.
inline void copyScale(indicators::IndicatorSlot& slot, const SetupHeader& header, Scale scale)
{
    if (scale == Scale::Price) {
        slot.ScaleMin = header.ScaleBottom;
        slot.ScaleMax = header.ScaleTop;
        slot.ScaleUnit = header.ScaleFactor;
    } else if (scale == Scale::Volume) {
        slot.ScaleMin = header.VolumeBottom;
        slot.ScaleMax = header.VolumeTop;
        slot.ScaleUnit = header.VolumeRange;
    }
}

inline void clearLevels(indicators::IndicatorSlot& slot)
{
    slot.Level1 = slot.Level2 = slot.Level3 = slot.Level4 = 0;
}

} // namespace IndicatorSettings::SetupHelpers
