/*
 * Draws a minute-level price line over an intraday chart from per-year files of fixed-size
 * records. ProgramMinuteFiles finds a market's file for a year under the program folder and
 * binary-searches it for the first record at or after a start time. It then feeds records to a
 * visitor in chunks until the visitor returns false. plotMinuteOverlay collects the visited prices
 * into a table keyed by HHMM, then walks the visible bars, looks up each bar's minute and draws
 * one polyline. The two public plot functions differ only in market, scaling and colour.
 */
#include <chart/overlays/MinuteOverlay.h>

#include <chart/drawing/DrawingFunctions.h>

#include <common/DateFunctions.h>

#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/records.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <vector>

namespace chart {

namespace {

constexpr int kLastMinuteKey = 2400;
constexpr uint32_t kMagenta = 0xFF00FF;
constexpr std::size_t kRecordsPerRead = 4096;

MinuteRecord decode(std::span<const uint8_t> bytes)
{
    platform::ByteReader reader(bytes);
    MinuteRecord record;
    record.DateTime = reader.f64();
    reader.seek(12);
    record.Price = reader.f32();
    return record;
}

// Reads records by number from an open file.
class RecordFile {
public:
    explicit RecordFile(const std::string& path) : m_in(path, std::ios::binary)
    {
        if (!m_in)
            return;
        m_in.seekg(0, std::ios::end);
        const auto size = static_cast<std::size_t>(std::max<std::streamoff>(m_in.tellg(), 0));
        // Only whole records count; a trailing partial record is never read.
        m_count = size / kMinuteRecordSize;
    }
    bool open() const { return static_cast<bool>(m_in); }
    std::size_t count() const { return m_count; }

    // Records first .. first + n - 1 (fewer at the end of the file).
    std::vector<MinuteRecord> records(std::size_t first, std::size_t n)
    {
        // n is cut to the records left after first, or to 0 when first is at or past the end.
        n = std::min(n, m_count > first ? m_count - first : 0);
        std::vector<uint8_t> bytes(n * kMinuteRecordSize);
        // A previous read that hit the end leaves the stream failed, which would make the seek and
        // read do nothing until it is cleared.
        m_in.clear();
        m_in.seekg(static_cast<std::streamoff>(first * kMinuteRecordSize));
        m_in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Records are decoded only from bytes actually read, so a short read yields fewer records.
        const auto got = static_cast<std::size_t>(std::max<std::streamsize>(m_in.gcount(), 0)) / kMinuteRecordSize;
        std::vector<MinuteRecord> result;
        result.reserve(got);
        for (std::size_t k = 0; k < got; ++k)
            result.push_back(decode(std::span<const uint8_t>(bytes).subspan(k * kMinuteRecordSize, kMinuteRecordSize)));
        return result;
    }

private:
    std::ifstream m_in;
    std::size_t m_count = 0;
};

struct OverlayKind {
    MinuteMarket Market;
    bool ScaledToChart;
    const char* NoDataText;
};

constexpr OverlayKind kEMini{MinuteMarket::EMini, true, "No eMini overlay data available for this date range."};
constexpr OverlayKind kXJO{MinuteMarket::XJO, false, "No XJO overlay TIC data available for this date range."};

void plotMinuteOverlay(LayerDC& dc, BarArray bars, const ChartHeader& header, const MinuteOverlayFiles& files,
                       const OverlayKind& kind)
{
    const int held = bars.empty() ? 0 : static_cast<int>(bars.size()) - 1;
    const int lastLoaded = std::min<int>(header.LoadedBars, held);
    if (lastLoaded < 1)
        return;
    const double firstDay = std::floor(bars[1].Date);
    const double last = bars[static_cast<std::size_t>(lastLoaded)].Date;
    // Only the file for the first bar's year is opened, and reading starts at that bar's whole
    // day.
    const int year = DateFunctions::SplitDate(static_cast<int32_t>(firstDay)).year;

    // The price of each minute of the chart's range by its HHMM; a later
    // record of a minute replaces an earlier one.
    std::array<float, kLastMinuteKey + 1> minutes{};
    int counted = 0;
    int firstKey = 0;
    // The visitor returns true to keep reading and false to stop. Records past the last loaded
    // bar, at midnight or beyond 2400 end the scan.
    const bool found = files.read(kind.Market, year, firstDay, [&](const MinuteRecord& record) {
        if (record.DateTime < firstDay)
            return true;
        if (record.DateTime > last)
            return false;
        const int key = MinuteKey(record.DateTime);
        // A midnight stamp ends the day's minutes.
        if (key == 0 || key > kLastMinuteKey)
            return false;
        minutes[static_cast<std::size_t>(key)] = record.Price;
        if (counted++ == 0)
            firstKey = key;
        return true;
    });
    // A missing or unopenable file draws nothing silently. A file with no records in range shows
    // the market's message.
    if (!found)
        return;
    if (counted == 0) {
        platform::MsgBox(kind.NoDataText, platform::MB_Critical, "No Available Data");
        return;
    }
    double ratio = 1;
    if (kind.ScaledToChart) {
        const float firstPrice = minutes[static_cast<std::size_t>(firstKey)];
        // Scaled overlays are multiplied so the first minute's price matches the first bar's
        // close: close 5000 and first price 2500 give a ratio of 2. A non-positive first price
        // falls back to a fixed ratio.
        ratio = firstPrice > 0 ? bars[1].Close / static_cast<double>(firstPrice) : 4;
    }
    if (header.ScaleFactor == 0 || !std::isfinite(header.ScaleFactor))
        return;

    std::vector<QPoint> points;
    double x = kPlotLeft;
    for (int bar = header.FirstVisibleBar; bar <= header.LastVisibleBar; ++bar) {
        // x advances before the skips, so every bar, drawn or not, keeps the position BarToX gives
        // it.
        x += header.BarSpacing;
        if (bar < 1 || bar > held)
            continue;
        const int key = MinuteKey(bars[static_cast<std::size_t>(bar)].Date);
        if (key <= 0 || key > kLastMinuteKey)
            continue;
        // Minutes that never got a record stay 0 and are skipped below.
        const double v = ratio * minutes[static_cast<std::size_t>(key)] * 100;
        if (!(v > 0))
            continue;
        // Uses the same hundredths mapping as ConvertPriceToY, clamped between kPriceTop and the
        // bottom.
        double y = kLogicalExtent - (v - header.ScaleBottom) / header.ScaleFactor;
        y = std::clamp(y, static_cast<double>(kPriceTop), static_cast<double>(kLogicalExtent));
        points.push_back(QPoint(platform::toInt32(x), platform::toInt32(y)));
    }
    if (points.empty())
        return;
    int32_t width = 0;
    DrawPolyline(dc, points, PenStyle::Solid, width,
                 kind.ScaledToChart ? dc.settings().colour(ColourEntry::LineChart) : kMagenta);
}

} // namespace

std::string MinuteOverlayFileName(MinuteMarket market, int year)
{
    return std::string(market == MinuteMarket::EMini ? "FUT-TCE" : "FUT-XJO") + std::to_string(year) + ".DAT";
}

ProgramMinuteFiles::ProgramMinuteFiles(std::string programFolder) : m_programFolder(std::move(programFolder)) {}

std::string ProgramMinuteFiles::path(MinuteMarket market, int year) const
{
    return platform::paths::resolve(
        platform::paths::join({m_programFolder, "Data", "TIC", MinuteOverlayFileName(market, year)}));
}

bool ProgramMinuteFiles::read(MinuteMarket market, int year, double from,
                              const std::function<bool(const MinuteRecord&)>& visit) const
{
    const std::string file = path(market, year);
    // Returns false only when the file is absent or cannot be opened. A file with nothing in range
    // still returns true.
    if (!platform::paths::isFile(file))
        return false;
    RecordFile records(file);
    if (!records.open())
        return false;
    // The first record not earlier than `from`.
    std::size_t low = 0;
    std::size_t high = records.count();
    // The search needs records in DateTime order. Each probe reads one record, and low ends at the
    // first record not earlier than from, or at count.
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        const auto probe = records.records(mid, 1);
        if (!probe.empty() && probe[0].DateTime < from)
            low = mid + 1;
        else
            high = mid;
    }
    // Reads kRecordsPerRead records at a time from there until the file ends or the visitor stops.
    for (std::size_t next = low; next < records.count(); next += kRecordsPerRead) {
        for (const MinuteRecord& record : records.records(next, kRecordsPerRead))
            if (!visit(record))
                return true;
    }
    return true;
}

int MinuteKey(double dateTime)
{
    // Keeps the fraction of the day, rounded to whole seconds: 0.5 is 43200 s, giving 1200. A
    // stamp that rounds up to 86400 s gives 2400, the table's last slot.
    const double time = dateTime - std::floor(dateTime);
    const auto seconds = static_cast<int>(std::lround(time * 86400));
    return seconds / 3600 * 100 + seconds % 3600 / 60;
}

void PlotEMiniOverlayLine(LayerDC& dc, BarArray bars, const ChartHeader& header, const MinuteOverlayFiles& files)
{
    plotMinuteOverlay(dc, bars, header, files, kEMini);
}

void PlotXJOOverlayLine(LayerDC& dc, BarArray bars, const ChartHeader& header, const MinuteOverlayFiles& files)
{
    plotMinuteOverlay(dc, bars, header, files, kXJO);
}

} // namespace chart
