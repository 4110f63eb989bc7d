#pragma once
// A chart as the set-up routines see it: factory settings, 32 slots holding
// what an earlier indicator left in them, a header of 200 bars in layout 2
// with price and volume scales, a layer table.

#include <indicatorsettings/FactorySettings.h>
#include <indicatorsettings/SetupRoutines.h>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace setuptest {

using namespace IndicatorSettings;
using indicators::IndicatorSlot;

struct Chart {
    IndicatorSettingsArray settings;
    std::vector<IndicatorSlot> plotSlots = std::vector<IndicatorSlot>(32);
    SetupHeader header{.PaneLayout = 2, .BarCount = 200, .FirstVisibleBar = 1, .LastVisibleBar = 200,
                       .BarSpacing = 80, .ScaleBottom = 500, .ScaleTop = 900, .ScaleFactor = 0.021f,
                       .VolumeTop = 3e6f, .VolumeBottom = 0, .VolumeRange = 150};
    std::array<std::array<bool, kLayersPerArea>, kDisplayAreaCount> taken{};
    LayerInUse layerInUse = [this](int area, int layer) { return taken[std::size_t(area)][std::size_t(layer)]; };

    Chart()
    {
        FactorySettings::DefaultIndicatorSettings(0, settings);
        // Free slots (group slot 0) that still hold a removed indicator's
        // values.
        for (IndicatorSlot& slot : plotSlots) {
            slot.Label = "old";
            slot.Value4 = 9;
            slot.Level1 = 33;
        }
    }
    Chart(const Chart&) = delete;
    Chart& operator=(const Chart&) = delete;

    SetupResult setUp(int16_t id, int16_t indColumn = 3)
    {
        const SetupRoutine routine = FindSetupRoutine(id);
        EXPECT_NE(routine, nullptr) << "id " << id;
        SetupContext context{settings, plotSlots, indColumn, header, layerInUse};
        return routine ? routine(context, id) : SetupResult::Unusable;
    }
    IndicatorSlot& slot(int n) { return plotSlots[std::size_t(n - 1)]; }
    void takeLayers(int area, int first, int last)
    {
        for (int layer = first; layer <= last; ++layer)
            taken[std::size_t(area)][std::size_t(layer)] = true;
    }
};

} // namespace setuptest
