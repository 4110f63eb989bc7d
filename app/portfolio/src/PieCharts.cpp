/*
 * Draws a tilted pie chart with an optional legend into a QImage. DrawPieWithLegend caps the slice
 * count, gathers the shares and hands them to DrawPercentPie. DrawPercentPie turns the values into
 * percentages, gets the ellipse from PieGeometryFor and the angles from WedgesOf, then paints
 * darkened layers under a bright top face. Colours come from one table shared by the whole
 * process, which stays zero until SetPieColours fills it, so SetPieColours must run before any
 * drawing.
 */
#include <portfolio/PieCharts.h>

#include <platform/numeric.h>
#include <platform/qt/qtplatform.h>
#include <platform/text.h>

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace PortfolioPies {

namespace {

// A full turn in radians, used both to turn percentages into angles and to convert radians to
// degrees.
constexpr double kTurn = 6.2831853;

// Packs red into the low byte, then green, then blue; for example rgb(0, 255, 0) gives 65280. Each
// channel must stay within 0 to 255, or it spills into the next byte.
int32_t rgb(int red, int green, int blue)
{
    return red + green * 256 + blue * 65536;
}

QColor colour(int32_t packed)
{
    return platform::qt::colourFromRgb(static_cast<uint32_t>(packed));
}

// For example, kTurn / 4 gives 90.
double degreesOf(double radians)
{
    return radians * 360.0 / kTurn;
}

} // namespace

// A function-local static, so every caller shares one table; it is returned by reference so that
// SetPieColours can assign the whole array.
std::array<int32_t, kPieColourCount>& PieColours()
{
    static std::array<int32_t, kPieColourCount> colours{};
    return colours;
}

void SetPieColours()
{
    // Entry j colours slice j and legend item j + 1.
    PieColours() = {rgb(0, 255, 0),   rgb(255, 0, 255), rgb(0, 0, 255),     rgb(248, 245, 210), rgb(0, 255, 255),
                    rgb(192, 192, 192), rgb(255, 0, 0), rgb(255, 255, 255), rgb(255, 255, 0)};
}

// Subtracts 80 from each channel and stops at zero, so (192, 192, 192) becomes (112, 112, 112) and
// (0, 255, 0) becomes (0, 175, 0); the result colours the pie's sides.
int32_t DarkenColour(int32_t colour)
{
    auto darker = [](int part) { return part - 80 < 0 ? 0 : part - 80; };
    return rgb(darker(colour & 0xFF), darker((colour >> 8) & 0xFF), darker((colour >> 16) & 0xFF));
}

// Leaves a 5-pixel margin on each side. For a width of 200, height 130 and aspect 0.5: Radius 95,
// CentreX 100, BaseY 130 / 2.1 ≈ 61.9, VerticalRadius 47.5.
PieGeometry PieGeometryFor(int width, int height, double aspect)
{
    PieGeometry g;
    g.Radius = width / 2.0 - 5;
    g.CentreX = g.Radius + 5;
    g.BaseY = height / (aspect + 1.6);
    g.VerticalRadius = g.Radius * aspect;
    return g;
}

std::vector<Wedge> WedgesOf(const std::vector<double>& percentages, double startRadians)
{
    std::vector<Wedge> wedges;
    double before = 0;
    for (double percent : percentages) {
        // The start angle is the running percentage before this wedge, less startRadians, in
        // degrees. fmod keeps the sign of its argument, so a negative start is lifted by 360 into
        // the range 0 to 360. With {25, 75} and a start of 0 the wedges are (0, 90) and (90, 270).
        double start = std::fmod(degreesOf(kTurn * before / 100.0 - startRadians), 360.0);
        if (start < 0)
            start += 360.0;
        wedges.push_back({start, 360.0 * percent / 100.0});
        before += percent;
    }
    return wedges;
}

// With a zero total it returns false and leaves everything untouched. Otherwise it rewrites the
// caller's values as percentages and the caller's startAngle from degrees to radians: 45.4 rounds
// to 45, which becomes about 0.785.
bool DrawPercentPie(QImage& target, std::vector<double>& values, double total, double aspect, double& startAngle)
{
    if (total == 0)
        return false;
    for (double& value : values)
        value = value * 100.0 / total;
    const double degrees = static_cast<double>(std::fmod(static_cast<double>(platform::roundHalfEven(startAngle)), 360.0));
    startAngle = degrees * kTurn / 360.0;

    target.fill(Qt::white);
    QPainter painter(&target);
    painter.setRenderHint(QPainter::Antialiasing);
    const PieGeometry g = PieGeometryFor(target.width(), target.height(), aspect);
    const auto wedges = WedgesOf(values, startAngle);
    // Draws every wedge into the ellipse shifted down by offset, in darkened colours when side is
    // true. Wedges past the colour table are skipped. Qt's drawPie takes angles in sixteenths of a
    // degree.
    auto drawWedges = [&](double offset, bool side) {
        const QRectF box(g.CentreX - g.Radius, g.BaseY + offset - g.VerticalRadius, 2 * g.Radius,
                         2 * g.VerticalRadius);
        for (std::size_t j = 0; j < wedges.size() && j < kPieColourCount; ++j) {
            const int32_t packed = PieColours()[j];
            const QColor fill = colour(side ? DarkenColour(packed) : packed);
            painter.setPen(fill);
            painter.setBrush(fill);
            painter.drawPie(box, static_cast<int>(std::lround(wedges[j].StartDegrees * 16)),
                            static_cast<int>(std::lround(wedges[j].SpanDegrees * 16)));
        }
    };
    // Ten darkened layers are drawn from offset 15 up to 6, so each one covers the one below it.
    // The face at offset 4 is drawn last and sits on top.
    for (int offset = 15; offset >= 6; --offset)
        drawWedges(offset, true);
    drawWedges(4, false);
    return true;
}

// Items 1 to 3 go at x = 2, items 4 to 6 at a third of the width, and the rest at two thirds; item
// 5 at a width of 300 lands at 101.
double LegendColumnX(int item, int width)
{
    if (item <= 3)
        return 2;
    return (item <= 6 ? 0.33 : 0.66) * width + 2;
}

// count is clamped to the colour table and to the number of slices, and the caller sees the
// clamped value. The pie always starts at angle 0, and the legend is skipped when it is hidden or
// count is below 1.
void DrawPieWithLegend(QImage& target, int16_t& count, const std::vector<SummaryGrid::PieSlice>& slices,
                       bool showLegend, double aspect, const QFont& font)
{
    if (count > kPieColourCount)
        count = kPieColourCount;
    if (count > static_cast<int16_t>(slices.size()))
        count = static_cast<int16_t>(slices.size());
    std::vector<double> values;
    double total = 0;
    for (int k = 0; k < count; ++k) {
        values.push_back(slices[static_cast<std::size_t>(k)].Share);
        total += values.back();
    }
    double start = 0;
    DrawPercentPie(target, values, total, aspect, start);
    if (!showLegend || count < 1)
        return;

    QPainter painter(&target);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const double rowHeight = static_cast<double>(platform::roundHalfEven(metrics.height()));
    const int width = target.width();
    double y = 2;
    // i is 1-based to suit LegendColumnX. y goes back to 2 after every third item, so each column
    // starts at the top. The swatch is a fourteenth of the width, and each name is trimmed and cut
    // to 12 characters.
    for (int i = 1; i <= count; ++i) {
        const double x = LegendColumnX(i, width);
        painter.setPen(Qt::black);
        painter.setBrush(colour(PieColours()[static_cast<std::size_t>(i - 1)]));
        painter.drawRect(QRectF(x, y, width / 14.0, rowHeight / 1.5));
        const std::string name = platform::text::leftChars(platform::text::trim(slices[static_cast<std::size_t>(i - 1)].Name), 12);
        painter.drawText(QPointF(x + width / 14.0 + 3, y + metrics.ascent()), platform::qt::toQString(name));
        y += rowHeight * 1.05;
        if (i % 3 == 0)
            y = 2;
    }
}

} // namespace PortfolioPies
