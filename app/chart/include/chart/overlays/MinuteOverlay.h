#pragma once
// The minute-data overlays of an intraday futures chart: the line of the
// eMini's or the index's minute prices drawn over the chart's own bars, minute
// by minute. The minute prices come from one file per market and year,
// "Data/TIC/FUT-TCE2005.DAT" (eMini) or "FUT-XJO2005.DAT" (index) under the
// program folder, which the data manager writes: 16-byte little-endian
// records in time order, no header (bytes 0-7 the date and time as a date
// serial with the time as fraction, 8-11 a value not read here, 12-15 the
// price as a single).

#include <chart/drawing/Layers.h>
#include <chart/geometry/ScalingFunctions.h>

#include <common/DataRecords.h>

#include <cstdint>
#include <functional>
#include <string>

namespace chart {

enum class MinuteMarket { EMini, XJO };

struct MinuteRecord {
    double DateTime = 0;
    float Price = 0;
};
inline constexpr std::size_t kMinuteRecordSize = 16;

// "FUT-TCE2005.DAT" / "FUT-XJO2005.DAT".
std::string MinuteOverlayFileName(MinuteMarket market, int year);

// Where the overlays read their minutes.
class MinuteOverlayFiles {
public:
    virtual ~MinuteOverlayFiles() = default;
    // Hands visit the records of the market's file of the year in file
    // order, from the first not earlier than `from`, until visit answers
    // false or the file ends. False when there is no such file.
    virtual bool read(MinuteMarket market, int year, double from,
                      const std::function<bool(const MinuteRecord&)>& visit) const = 0;
};

// The files of the "Data/TIC" folder of a program folder. The records are
// in time order, so the reading starts at `from` without reading what lies
// before it; a short record at the end of a file is not read.
class ProgramMinuteFiles : public MinuteOverlayFiles {
public:
    explicit ProgramMinuteFiles(std::string programFolder);
    std::string path(MinuteMarket market, int year) const;
    bool read(MinuteMarket market, int year, double from,
              const std::function<bool(const MinuteRecord&)>& visit) const override;

private:
    std::string m_programFolder;
};

// The time of day of a date serial as the number HHMM (935 for 09:35),
// to the nearest second.
int MinuteKey(double dateTime);

// The line of the market's minute prices at the times of the chart's visible
// bars, read from the file of the year of the chart's first bar over the
// chart's own dates. The eMini line is scaled to the chart (the chart's first
// close over the first minute's price, or 4 when that price is not above 0)
// and drawn in the "Line Chart" colour; the index shares the chart's price
// level and is drawn in magenta. Bars at midnight or without a minute are
// passed over. No file: nothing is drawn or said; a file without a minute in
// the chart's range: "No eMini overlay data available for this date range."
// (or "No XJO overlay TIC data available for this date range."), titled "No
// Available Data".
void PlotEMiniOverlayLine(LayerDC& dc, BarArray bars, const ChartHeader& header, const MinuteOverlayFiles& files);
void PlotXJOOverlayLine(LayerDC& dc, BarArray bars, const ChartHeader& header, const MinuteOverlayFiles& files);

} // namespace chart
