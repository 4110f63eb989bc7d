#pragma once
// The records every indicator calculation reads and writes: a read-only view
// of a chart's price bars, the value matrix the lines are written into, and
// the plot-slot record that carries an indicator's settings and display
// fields. Bars, lines and slots are numbered from 1, as the chart numbers
// them.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

namespace indicators {

// A view of price bars: bar 1 is the oldest. It never copies the bars; it
// reads each field through a pointer and a stride, so it can look at the
// chart's own bar records, at a scanner's private records, or at plain
// arrays of one field each. A field the caller has no data for may be left
// out; a calculation that reads it then fails.
class BarView {
public:
    BarView() = default;

    // Any record with the fields Open, High, Low, Close (float), Volume,
    // OpenInterest (int32_t) and Date (double); records[0] is bar 1.
    template <class Record>
    static BarView of(std::span<const Record> records);

    // One array per field, each holding count values; element 0 is bar 1.
    // Any pointer may be null.
    static BarView ofColumns(std::size_t count, const float* open, const float* high,
                             const float* low, const float* close, const int32_t* volume,
                             const int32_t* openInterest = nullptr, const double* date = nullptr);

    int count() const { return m_count; }
    bool hasBar(int bar) const { return bar >= 1 && bar <= m_count; }
    bool hasOpen() const { return m_open != nullptr; }
    bool hasHigh() const { return m_high != nullptr; }
    bool hasLow() const { return m_low != nullptr; }
    bool hasClose() const { return m_close != nullptr; }
    bool hasVolume() const { return m_volume != nullptr; }
    bool hasOpenInterest() const { return m_openInterest != nullptr; }
    bool hasDate() const { return m_date != nullptr; }

    // Precondition: hasBar(bar) and the field is present.
    float open(int bar) const { return field<float>(m_open, m_priceStride, bar); }
    float high(int bar) const { return field<float>(m_high, m_priceStride, bar); }
    float low(int bar) const { return field<float>(m_low, m_priceStride, bar); }
    float close(int bar) const { return field<float>(m_close, m_priceStride, bar); }
    int32_t volume(int bar) const { return field<int32_t>(m_volume, m_countStride, bar); }
    int32_t openInterest(int bar) const { return field<int32_t>(m_openInterest, m_countStride, bar); }
    double date(int bar) const { return field<double>(m_date, m_dateStride, bar); }

    // Views of the same records, field for field.
    friend bool operator==(const BarView&, const BarView&) = default;

private:
    // Copied out byte-wise, so a packed record with unaligned fields reads
    // as well as an aligned one.
    template <class T>
    static T field(const std::byte* first, std::size_t stride, int bar)
    {
        T value;
        std::memcpy(&value, first + static_cast<std::size_t>(bar - 1) * stride, sizeof(T));
        return value;
    }
    static const std::byte* bytes(const void* p) { return static_cast<const std::byte*>(p); }

    int m_count = 0;
    std::size_t m_priceStride = 0;
    std::size_t m_countStride = 0;
    std::size_t m_dateStride = 0;
    const std::byte* m_open = nullptr;
    const std::byte* m_high = nullptr;
    const std::byte* m_low = nullptr;
    const std::byte* m_close = nullptr;
    const std::byte* m_volume = nullptr;
    const std::byte* m_openInterest = nullptr;
    const std::byte* m_date = nullptr;
};

template <class Record>
BarView BarView::of(std::span<const Record> records)
{
    static_assert(std::is_same_v<decltype(Record::Open), float> && std::is_same_v<decltype(Record::High), float>
                      && std::is_same_v<decltype(Record::Low), float> && std::is_same_v<decltype(Record::Close), float>,
                  "bar prices must be singles");
    static_assert(std::is_same_v<decltype(Record::Volume), int32_t>
                      && std::is_same_v<decltype(Record::OpenInterest), int32_t>,
                  "bar volume and open interest must be 32-bit integers");
    static_assert(std::is_same_v<decltype(Record::Date), double>, "bar date must be a date serial");
    BarView view;
    if (records.empty())
        return view;
    view.m_count = static_cast<int>(records.size());
    view.m_priceStride = view.m_countStride = view.m_dateStride = sizeof(Record);
    view.m_open = bytes(&records[0].Open);
    view.m_high = bytes(&records[0].High);
    view.m_low = bytes(&records[0].Low);
    view.m_close = bytes(&records[0].Close);
    view.m_volume = bytes(&records[0].Volume);
    view.m_openInterest = bytes(&records[0].OpenInterest);
    view.m_date = bytes(&records[0].Date);
    return view;
}

// A matrix of singles indexed (line, bar), both from 1: a chart's
// `IndicatorValues` has 32 lines (one per plot slot), a scanner's or the
// optimiser's private matrix 6, a routine's private matrix 3. Each line's
// bars are contiguous, so a line can be handed to a drawer as one span.
class IndicatorValues {
public:
    static constexpr int ChartLines = 32;

    IndicatorValues() = default;
    // All cells 0. Preconditions: lines >= 0, bars >= 0.
    IndicatorValues(int lines, int bars);

    int lines() const { return m_lines; }
    int bars() const { return m_bars; }
    bool contains(int line, int bar) const
    {
        return line >= 1 && line <= m_lines && bar >= 1 && bar <= m_bars;
    }

    // Precondition: contains(line, bar).
    float& operator()(int line, int bar) { return m_cells[offset(line, bar)]; }
    float operator()(int line, int bar) const { return m_cells[offset(line, bar)]; }

    // Bars 1..bars() of a line as elements 0..bars()-1. Precondition:
    // 1 <= line <= lines().
    std::span<const float> line(int line) const;
    // The same cells to write: bar b at element b - 1.
    float* cells(int line) { return m_cells.data() + offset(line, 1); }
    void fill(float value);

private:
    std::size_t offset(int line, int bar) const
    {
        return static_cast<std::size_t>(line - 1) * static_cast<std::size_t>(m_bars)
               + static_cast<std::size_t>(bar - 1);
    }

    int m_lines = 0;
    int m_bars = 0;
    std::vector<float> m_cells;
};

// One output line of a plotted indicator. The head slot of a group (the
// first of its consecutive slots) carries the indicator's settings in
// Value1..Value6; the calculation writes FirstValidBar, the scale fields,
// ValueOffset and HShift. Booleans of the stored record are bools here.
struct IndicatorSlot {
    std::string Label;            // up to 32 characters
    int16_t IndicatorId = 0;
    bool CalcOnly = false;        // numbers only: display fields left alone
    int16_t GroupSlot = 0;        // 0: the slot is free
    int16_t LineCount = 0;        // on the head slot; 0 counts as 1
    int16_t LineStyle = 0;
    int32_t Colour = 0;
    float FirstValidBar = 0;
    int16_t FirstPlotBar = 0;
    int16_t LastBar = 0;          // last bar to calculate
    int16_t LastPlotBar = 0;
    bool LogPrices = false;
    int16_t DisplayArea = 0;      // 0 price pane, 1 indicator, 2 histogram, 3 volume pane
    int16_t AreaPosition = 0;
    bool InPane = false;
    bool PlotAsDots = false;
    float ScaleMin = 0;           // displayed units (stored value x 100)
    float ScaleMax = 0;
    float ScaleUnit = 0;
    float ScaleFactor = 1.0f;
    int16_t HShift = 0;
    float BarSpacing = 0;
    bool IsHistogram = false;
    float ValueOffset = 0;        // displayed units carried by the stored values
    float PriceScaleStart = 0;    // the price pane's ScaleStart and ScaleStep, copied by
    float PriceScaleStep = 0;     // the Gann swing set-up for its value axis
    float Level1 = 0;
    float Level2 = 0;
    float Level3 = 0;
    float Level4 = 0;
    float Value1 = 0;
    float Value2 = 0;
    float Value3 = 0;
    float Value4 = 0;
    float Value5 = 0;
    float Value6 = 0;
    bool PriceScaled = false;
    int16_t SignalColumn = 0;
};

} // namespace indicators
