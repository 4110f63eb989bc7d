#pragma once
// Bars, charts and worked-example tables shared by the indicator tests.

#include "SampleCharts.h"

#include <indicators/CalculateInds.h>
#include <indicators/IndicatorCatalogue.h>

#include <platform/testing/testing.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace indicators::testing {

// Open, high and low equal the close.
Bars closes(std::vector<float> values, std::vector<int32_t> volumes = {});
// (high, low, close) triples; the open is the low.
Bars highLowClose(std::vector<std::array<float, 3>> values);
Bars withVolumes(Bars bars, std::vector<int32_t> volumes);
Bars withoutVolume(Bars bars);
Bars flat(int count, float price, int32_t volume);

constexpr float Untouched = -12345.5f;

// A chart's bars, value matrix and 32 slots, every cell set to Untouched.
struct Chart {
    explicit Chart(Bars chartBars, int matrixBars = -1);

    BarView view() const { return BarView::of<TestBar>(bars); }
    IndicatorSlot& slot(int index) { return slots[static_cast<std::size_t>(index - 1)]; }
    // Fills the slots of an indicator's group as its set-up would: the ids
    // of its lines, LastBar, the factory settings on the head slot.
    void place(const CatalogueEntry& entry, int index, int lastBar, bool calcOnly);
    bool run(CalculateInds::Routine routine, int index);
    // The row's calculation; a row that reads more than the bars gets the
    // sources of ChartFiles.
    bool run(const CatalogueEntry& entry, int index);

    Bars bars;
    IndicatorValues values;
    std::array<IndicatorSlot, IndicatorValues::ChartLines> slots{};
};

// One worked example: the settings placed on the head slot (at slot 3), the
// result, cells expected (line 1 = the head's line) and display fields
// expected on the head slot and the slot after it.
struct Cell {
    int line;
    int bar;
    double value;
};

// Members carry default initializers so that a table row names only what
// it states.
struct Fields {
    std::optional<float> firstValidBar{};
    std::optional<float> scaleMin{};
    std::optional<float> scaleMax{};
    std::optional<float> scaleUnit{};
    std::optional<float> valueOffset{};
    std::optional<int> hShift{};
};

struct Example {
    std::string name{};
    Bars bars{};
    CalculateInds::Routine routine = nullptr;
    int16_t id = 0;
    std::array<float, 6> settings{};
    bool histogram = false;
    bool calcOnly = false;
    bool result = true;
    std::vector<Cell> cells{};
    Fields head{};
    Fields second{};
    std::vector<Cell> untouched{}; // cells that must keep Untouched (value ignored)
};

std::ostream& operator<<(std::ostream& out, const Example& example);
std::string exampleName(const ::testing::TestParamInfo<Example>& info);
// Runs the example and checks everything it states.
void checkExample(const Example& example);

constexpr int ExampleSlot = 3;

// Exactly one message with this text, title and style, after `beeps` beeps.
void expectOneMessage(const tqtest::ScriptedMessageBox& messages, const std::string& text, const std::string& title,
                      int style, int beeps = 1);

} // namespace indicators::testing
