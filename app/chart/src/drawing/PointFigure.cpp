/*
 * Turns bar closes into point-and-figure columns of X or O boxes and draws them.
 * BuildPointFigureColumns fills in missing box and reversal settings and sets the bar spacing. It
 * then runs ColumnBuilder over the closes, counted in hundredths, from bar 1. The builder tracks
 * the current direction and its extend and reversal thresholds, writing columns into slots 1 to
 * numColumns. Any Stop thrown during the build is shown to the user and leaves zero columns.
 * DrawPointFigureColumns lays those columns out left to right, drawing rising ones as X marks and
 * falling ones as circles.
 */
#include <chart/drawing/PointFigure.h>

#include <chart/drawing/DrawingFunctions.h>

#include <common/ProgramState.h>

#include <platform/msgbox.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace chart {

namespace {

constexpr const char* kTitle = "Point & Figure Error";
constexpr const char* kNoVariation = "The prices do not vary by a boxsize. Reduce boxsize and replot.";
constexpr const char* kBoxTooSmall =
    "the boxsize is too small to plot. You will need to increase the box size and re-plot.";
constexpr const char* kTooManyBoxes =
    "There are too many boxes to fit on the screen. You will need to change settings and re-plot.";

// The largest box ratio boxesBetween accepts before it stops the build.
constexpr double kFarthestBox = 32000;
// An O box is taken when the close touches its threshold to within this.
constexpr double kTouch = 0.000001;

// A build that cannot go on, with what the user is told.
struct Stop {
    // Text shown in the critical message box.
    const char* Message;
};

// Hundredths kept to two decimals, halves away from zero.
double twoDecimals(double value)
{
    // Removes float drift: 1234.567 becomes 1234.57.
    return std::round(value * 100) / 100;
}

class ColumnBuilder {
public:
    // columns and numColumns are written through during build.
    ColumnBuilder(BarArray bars, int loaded, double box, int reversal, PFColumnTable& columns, int16_t& numColumns)
        : m_bars(bars), m_loaded(loaded), m_box(box), m_reversal(reversal), m_columns(columns),
          m_numColumns(numColumns)
    {
    }

    int32_t build()
    {
        // Bars are read from index 1; index 0 is never used.
        const double first = close(1);
        startDirection(first);

        m_columns = PFColumnTable{};
        int firstBar = 1;
        double extreme = first;
        // numColumns arrives as 0, so the first column lands in slot 1.
        PFColumn* column = &openColumn(first, 1);
        for (int j = 1; j <= m_loaded;) {
            const double c = close(j);
            if (m_rising) {
                // A worked case with box 4 and reversal 3: a rising column starts at 1000 with
                // threshold 1004. A close of 1013 adds 3 boxes, making the extreme 1012. The
                // reversal threshold becomes 1000 and the next X threshold 1016.
                if (c >= m_xThreshold) {
                    addBoxes(boxesBetween(c, extreme));
                    extreme = twoDecimals(column->StartPrice + (m_boxes - 1) * m_box);
                    m_reversalThreshold = extreme - m_reversal * m_box;
                    m_xThreshold = extreme + m_box;
                } else if (c <= m_reversalThreshold) {
                    endColumn(*column, j - firstBar);
                    m_oThreshold = twoDecimals(extreme - boxesBetween(extreme, c) * m_box);
                    m_reversalThreshold = m_oThreshold + m_reversal * m_box;
                    column = &openColumn(extreme - m_box, j);
                    extreme = column->StartPrice;
                    m_rising = false;
                    firstBar = j;
                    continue; // the reversal bar's own boxes count at once
                }
            } else {
                // kTouch lets a close a hair above the threshold still take the box.
                if (c <= m_oThreshold + kTouch) {
                    addBoxes(boxesBetween(extreme, c));
                    extreme = twoDecimals(column->StartPrice - (m_boxes - 1) * m_box);
                    m_reversalThreshold = extreme + m_reversal * m_box;
                    m_oThreshold = extreme - m_box;
                } else if (c >= m_reversalThreshold) {
                    endColumn(*column, j - firstBar);
                    m_xThreshold = twoDecimals(boxesBetween(c, extreme) * m_box + extreme);
                    m_reversalThreshold = m_xThreshold - m_reversal * m_box;
                    column = &openColumn(extreme + m_box, j);
                    extreme = column->StartPrice;
                    m_rising = true;
                    firstBar = j;
                    continue;
                }
            }
            ++j;
        }
        // The bars ran out in the last column.
        m_boxes = boxesBetween(std::fabs(extreme - column->StartPrice), 0) + 1;
        endColumn(*column, m_loaded + 1 - firstBar);
        return m_total;
    }

private:
    double close(int bar) const
    {
        // The close in hundredths as the single it is.
        return static_cast<double>(m_bars[static_cast<std::size_t>(bar)].Close * 100.0f);
    }

    // The first close that moves by more than a box sets the first column's
    // direction; it must not be the last bar.
    void startDirection(double first)
    {
        // Scans for the first close more than one box from the first close and sets the direction
        // and thresholds from it. If that close is the last bar, or none exists, the build stops.
        for (int i = 1; i <= m_loaded; ++i) {
            const double c = close(i);
            if (c > first + m_box) {
                m_rising = true;
                m_xThreshold = first + m_box;
                m_reversalThreshold = first - m_reversal * m_box;
            } else if (c < first - m_box) {
                m_rising = false;
                m_oThreshold = first - m_box;
                m_reversalThreshold = first + m_reversal * m_box;
            } else {
                continue;
            }
            if (i == m_loaded)
                break;
            return;
        }
        throw Stop{kNoVariation};
    }

    // Whole boxes from `low` up to `high`.
    int boxesBetween(double high, double low) const
    {
        const double ratio = (high - low) / m_box;
        // NaN fails this test too, as does a ratio beyond 32000 boxes either way.
        if (!(std::fabs(ratio) <= kFarthestBox))
            throw Stop{kBoxTooSmall};
        // The small slack counts a near-whole ratio as whole: 2.99995 gives 3.
        return static_cast<int>(std::floor(ratio + 0.0001));
    }

    void addBoxes(int n)
    {
        m_boxes += n;
        // BoxCount is an int16_t, so the running count must fit one.
        if (m_boxes > std::numeric_limits<int16_t>::max())
            throw Stop{kBoxTooSmall};
    }

    PFColumn& openColumn(double startPrice, int bar)
    {
        // The count is incremented first, so slot 0 stays unused; reaching kPFColumns stops the
        // build.
        if (++m_numColumns >= kPFColumns)
            throw Stop{kBoxTooSmall};
        PFColumn& column = m_columns[static_cast<std::size_t>(m_numColumns)];
        column.StartPrice = static_cast<float>(startPrice);
        column.StartDate = static_cast<int32_t>(std::lround(m_bars[static_cast<std::size_t>(bar)].Date));
        // A new column starts with its own first box.
        m_boxes = 1;
        return column;
    }

    void endColumn(PFColumn& column, int barCount)
    {
        column.BoxCount = static_cast<int16_t>(m_boxes);
        column.BarCount = static_cast<int16_t>(barCount);
        column.Rising = m_rising;
        // The running total of boxes over all columns, which the build returns.
        m_total += m_boxes;
    }

    BarArray m_bars;
    int m_loaded;
    double m_box;
    int m_reversal;
    PFColumnTable& m_columns;
    int16_t& m_numColumns;

    bool m_rising = false;
    double m_xThreshold = 0;
    double m_oThreshold = 0;
    double m_reversalThreshold = 0;
    int m_boxes = 0;
    int32_t m_total = 0;
};

} // namespace

int32_t BuildPointFigureColumns(BarArray bars, ChartHeader& header, PFColumnTable& columns, int16_t& numColumns)
{
    numColumns = 0;
    ProgramState& state = programState();
    // The reversal default is only filled in together with the box default.
    if (state.DefaultPFBoxSize == 0) {
        state.DefaultPFBoxSize = 4;
        if (state.DefaultPFReversal == 0)
            state.DefaultPFReversal = 3;
    }
    if (header.PFBoxSize == 0)
        header.PFBoxSize = state.DefaultPFBoxSize;
    if (header.PFReversal == 0)
        header.PFReversal = state.DefaultPFReversal;
    const double box = header.PFBoxSize;
    // Rounding uses the current rounding mode, halves to even by default, so 2.5 gives 2.
    const auto reversal = static_cast<int>(std::nearbyint(header.PFReversal)); // halves to even
    // Loaded bars are capped at the last index the array holds.
    const int loaded = std::min<int>(header.LoadedBars, bars.empty() ? 0 : static_cast<int>(bars.size()) - 1);
    const float places = std::trunc(header.FreeSpaceBars) + static_cast<float>(header.LoadedBars);
    // The plot width is shared among loaded bars plus whole free-space bars.
    if (places > 0)
        header.BarSpacing = kPlotWidth / places;

    try {
        // A zero, negative, NaN or infinite box stops the build.
        if (!(box > 0) || !std::isfinite(box))
            throw Stop{kBoxTooSmall};
        const int32_t total = ColumnBuilder(bars, loaded, box, reversal, columns, numColumns).build();
        // The defaults take this box and reversal even when the total then proves too large.
        state.DefaultPFBoxSize = static_cast<float>(box);
        state.DefaultPFReversal = static_cast<float>(reversal);
        if (total > kMostPFBoxes)
            throw Stop{kTooManyBoxes};
        return total;
    } catch (const Stop& stop) {
        platform::Beep();
        platform::MsgBox(stop.Message, platform::MB_Critical, kTitle);
        // The table may be partly written, but the count reports none.
        numColumns = 0;
        return 0;
    }
}

void DrawPointFigureColumns(LayerDC& dc, const ChartHeader& header, const PFColumnTable& columns,
                            int16_t numColumns)
{
    const PaneGeometry geometry(header, {});
    // Half a box's height.
    float h = (kLogicalExtent - geometry.ConvertPriceToY((header.PFBoxSize + header.ScaleBottom) / 100)) / 2;
    // Nothing is drawn for a box of zero, negative or non-finite height.
    if (!(h > 0) || !std::isfinite(h))
        return;
    const int count = std::clamp<int>(numColumns, 0, kPFColumns);
    // Columns normally sit 2.25 half-boxes apart. If they overrun the plot they are packed at 2
    // half-boxes, and if that still overruns, the box size is scaled down by kPlotWidth / g.
    float step = 2.25f * h;
    if (static_cast<float>(count * h * 2.25 + kPlotLeft) > kPlotRight) {
        const float g = static_cast<float>(count) * h * 2 + kPlotLeft;
        if (g > kPlotRight)
            h = kPlotWidth / g * h;
        step = 2 * h;
    }
    const uint32_t up = dc.settings().colour(ColourEntry::CandleUp);
    const uint32_t down = dc.settings().colour(ColourEntry::CandleDown);
    const float boxPrice = header.PFBoxSize / 100;
    // The first column's centre is at kPlotLeft - h + step, which is kPlotLeft + 1.25h at the
    // normal spacing.
    float x = kPlotLeft - h;
    for (int k = 1; k <= count; ++k) {
        const PFColumn& column = columns[static_cast<std::size_t>(k)];
        x += step;
        // Prices are stored in hundredths; rising columns step up from the start price and falling
        // ones step down.
        float price = column.StartPrice / 100;
        for (int box = 0; box < column.BoxCount; ++box) {
            const float y = geometry.ConvertPriceToY(price);
            if (column.Rising) {
                DrawXMark(dc, x, y, h, up);
                price += boxPrice;
            } else {
                DrawCircle(dc, x, y, h, down);
                price -= boxPrice;
            }
        }
    }
}

} // namespace chart
