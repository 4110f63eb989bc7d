#include <chart/drawing/Layers.h>

#include <platform/numeric.h>
#include <platform/qt/fonts.h>
#include <platform/qt/qtplatform.h>

#include <QGuiApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QThread>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <utility>

namespace chart {

std::span<const QPoint> Layer::points(const Command& command) const
{
    return std::span<const QPoint>(m_points).subspan(command.firstPoint, command.pointCount);
}

QString Layer::text(const Command& command) const
{
    if (command.textIndex < 0 || static_cast<std::size_t>(command.textIndex) >= m_texts.size())
        return {};
    return m_texts[static_cast<std::size_t>(command.textIndex)];
}

void Layer::clear()
{
    m_commands.clear();
    m_points.clear();
    m_texts.clear();
}

void Layer::reserve(std::size_t commands, std::size_t points)
{
    m_commands.reserve(m_commands.size() + commands);
    m_points.reserve(m_points.size() + points);
}

void Layer::append(Command command, std::span<const QPoint> points, const QString& text)
{
    command.firstPoint = static_cast<uint32_t>(m_points.size());
    command.pointCount = static_cast<uint32_t>(points.size());
    m_points.insert(m_points.end(), points.begin(), points.end());
    if (command.shape == Shape::Text) {
        command.textIndex = static_cast<int32_t>(m_texts.size());
        m_texts.push_back(text);
    }
    m_commands.push_back(command);
}

FixedSurfaces::FixedSurfaces() : FixedSurfaces(QSize()) {}

FixedSurfaces::FixedSurfaces(QSize allAreas) : m_windowFont(defaultChartFont())
{
    m_sizes.fill(allAreas);
    m_fonts.fill(defaultChartFont());
}

QSize FixedSurfaces::clientSize(int area) const
{
    return area >= 0 && area < kDisplayAreas ? m_sizes[static_cast<std::size_t>(area)] : QSize();
}

QFont FixedSurfaces::areaFont(int area) const
{
    return area >= 0 && area < kDisplayAreas ? m_fonts[static_cast<std::size_t>(area)] : defaultChartFont();
}

void FixedSurfaces::setAreaFont(int area, const QFont& font)
{
    if (area >= 0 && area < kDisplayAreas)
        m_fonts[static_cast<std::size_t>(area)] = font;
}

void FixedSurfaces::setClientSize(int area, QSize size)
{
    if (area >= 0 && area < kDisplayAreas)
        m_sizes[static_cast<std::size_t>(area)] = size;
}

QFont chartFont(std::string_view name, int points)
{
    QFont font(platform::qt::fontFamily(name));
    font.setPointSize(points);
    return font;
}

QFont defaultChartFont()
{
    return chartFont("MS Sans Serif", 8);
}

namespace {

// The metrics textWidthPixels keeps: of the last font the application's
// thread measured.
struct LastFont {
    QFont font;
    QFontMetrics metrics;
};
LastFont* lastFont = nullptr;
// The application told to drop them.
const QCoreApplication* watched = nullptr;

} // namespace

int textWidthPixels(const QFont& font, const QString& text)
{
    // Measured on an image, as the picture boxes draw, so the width does not
    // depend on the screen.
    static const QImage device(1, 1, QImage::Format_RGB32);
    // Metrics made for the image resolve the font for it anew, which cost
    // more than the measuring: the application's thread, which measures
    // every scale label of a chart in one font, keeps those of the last font
    // it asked for until the fonts installed change. When the application
    // goes they are let go of undestroyed: the fonts they hold are gone.
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread())
        return QFontMetrics(font, &device).horizontalAdvance(text);
    if (lastFont && watched == application && lastFont->font == font)
        return lastFont->metrics.horizontalAdvance(text);
    if (watched != application) {
        lastFont = nullptr;
        watched = application;
        QObject::connect(application, &QObject::destroyed, [] {
            lastFont = nullptr;
            watched = nullptr;
        });
        if (auto* gui = qobject_cast<QGuiApplication*>(application))
            QObject::connect(gui, &QGuiApplication::fontDatabaseChanged, gui,
                             [] { delete std::exchange(lastFont, nullptr); });
    }
    delete std::exchange(lastFont, nullptr);
    lastFont = new LastFont{font, QFontMetrics(font, &device)};
    return lastFont->metrics.horizontalAdvance(text);
}

const ChartSettings& LayerDC::settings() const
{
    static const ChartSettings defaults;
    return m_env.Settings ? *m_env.Settings : defaults;
}

LayerDC LayerDC::withSettings(const ChartSettings& settings) const
{
    LayerDC other = *this;
    other.m_env.Settings = &settings;
    return other;
}

void LayerDC::record(Layer::Shape shape, std::span<const QPoint> points, const Pen& pen, const Brush& brush)
{
    if (!m_layer)
        return;
    Layer::Command command;
    command.shape = shape;
    command.pen = pen;
    command.brush = brush;
    m_layer->append(command, points);
}

void LayerDC::line(QPoint from, QPoint to, const Pen& pen)
{
    const QPoint points[] = {from, to};
    record(Layer::Shape::Line, points, pen);
}

void LayerDC::polyline(std::span<const QPoint> points, const Pen& pen)
{
    record(Layer::Shape::Polyline, points, pen);
}

void LayerDC::polygon(std::span<const QPoint> points, const Pen& pen, const Brush& brush)
{
    record(Layer::Shape::Polygon, points, pen, brush);
}

void LayerDC::rectangle(QPoint topLeft, QPoint bottomRight, const Pen& pen, const Brush& brush)
{
    const QPoint points[] = {topLeft, bottomRight};
    record(Layer::Shape::Rectangle, points, pen, brush);
}

void LayerDC::roundRectangle(QPoint topLeft, QPoint bottomRight, QSize corner, const Pen& pen, const Brush& brush)
{
    const QPoint points[] = {topLeft, bottomRight, QPoint(corner.width(), corner.height())};
    record(Layer::Shape::RoundRectangle, points, pen, brush);
}

void LayerDC::ellipse(QPoint topLeft, QPoint bottomRight, const Pen& pen, const Brush& brush)
{
    const QPoint points[] = {topLeft, bottomRight};
    record(Layer::Shape::Ellipse, points, pen, brush);
}

void LayerDC::arc(QPoint topLeft, QPoint bottomRight, QPoint start, QPoint end, const Pen& pen)
{
    const QPoint points[] = {topLeft, bottomRight, start, end};
    record(Layer::Shape::Arc, points, pen);
}

void LayerDC::pixel(QPoint at, uint32_t colour)
{
    record(Layer::Shape::Pixel, std::span<const QPoint>(&at, 1), Pen{PenStyle::Solid, 0, colour});
}

void LayerDC::textOut(QPoint at, const QString& text, TextFit fit, TextAnchor anchor)
{
    if (!m_layer)
        return;
    Layer::Command command;
    command.shape = Layer::Shape::Text;
    command.textColour = m_textColour;
    command.fit = fit;
    command.anchor = anchor;
    m_layer->append(command, std::span<const QPoint>(&at, 1), text);
}

namespace {

// Maps logical points onto the viewport the way the platform's stretched
// mapping did: scaled, then rounded to whole pixels, halves away from zero.
class Mapper {
public:
    explicit Mapper(const PlayMapping& mapping)
        : m_origin(mapping.Viewport.topLeft()),
          m_sx(mapping.Window.width() != 0 ? mapping.Viewport.width() / mapping.Window.width() : 0),
          m_sy(mapping.Window.height() != 0 ? mapping.Viewport.height() / mapping.Window.height() : 0)
    {
    }

    QPoint map(QPoint p) const
    {
        return {m_origin.x() + static_cast<int>(platform::roundHalfAway(p.x() * m_sx)),
                m_origin.y() + static_cast<int>(platform::roundHalfAway(p.y() * m_sy))};
    }
    double scaleX() const { return m_sx; }
    double scaleY() const { return m_sy; }

private:
    QPoint m_origin;
    double m_sx;
    double m_sy;
};

QPen qtPen(const Pen& pen, const Mapper& mapper)
{
    if (pen.Style == PenStyle::Null)
        return QPen(Qt::NoPen);
    const double stretched = pen.Width * mapper.scaleX();
    const int width = std::max(1, static_cast<int>(std::lround(stretched)));
    QPen result(platform::qt::colourFromRgb(pen.Colour));
    result.setWidth(width);
    result.setCapStyle(width > 1 ? Qt::RoundCap : Qt::FlatCap);
    result.setJoinStyle(Qt::RoundJoin);
    // Styled pens are one pixel wide; a wider pen draws solid.
    if (width == 1) {
        switch (pen.Style) {
        case PenStyle::Dash: result.setDashPattern({18, 6}); break;
        case PenStyle::Dot: result.setDashPattern({3, 3}); break;
        case PenStyle::DashDot: result.setDashPattern({9, 6, 3, 6}); break;
        case PenStyle::DashDotDot: result.setDashPattern({9, 3, 3, 3, 3, 3}); break;
        default: break;
        }
    }
    return result;
}

QBrush qtBrush(const Brush& brush)
{
    const QColor colour = platform::qt::colourFromRgb(brush.Colour);
    switch (brush.Kind) {
    case BrushKind::Solid: return QBrush(colour, Qt::SolidPattern);
    case BrushKind::Cross: return QBrush(colour, Qt::CrossPattern);
    case BrushKind::DiagonalCross: return QBrush(colour, Qt::DiagCrossPattern);
    case BrushKind::Hollow: break;
    }
    return QBrush(Qt::NoBrush);
}

// The box of two corner points in device pixels; the platform's boxes leave
// out their right and bottom edges.
QRect deviceBox(QPoint a, QPoint b)
{
    const QRect box = QRect(a, b).normalized();
    return QRect(box.left(), box.top(), std::max(box.width() - 1, 1), std::max(box.height() - 1, 1));
}

// The angle of a point seen from the centre of a box, in Qt's sixteenths of
// a degree, counter-clockwise from three o'clock on the screen.
int arcAngle(const QRectF& box, QPointF p)
{
    const double rx = box.width() / 2;
    const double ry = box.height() / 2;
    const QPointF c = box.center();
    const double dx = rx != 0 ? (p.x() - c.x()) / rx : 0;
    const double dy = ry != 0 ? (c.y() - p.y()) / ry : 0;
    const double degrees = std::atan2(dy, dx) * 180 / std::numbers::pi;
    return static_cast<int>(std::lround(degrees * 16));
}

void playArc(QPainter& painter, std::span<const QPoint> points, const Mapper& mapper)
{
    const QPoint a = mapper.map(points[0]);
    const QPoint b = mapper.map(points[1]);
    const QRect box = deviceBox(a, b);
    if (points[2] == points[3]) {
        painter.drawArc(box, 0, 360 * 16);
        return;
    }
    const QRectF logicalBox = QRectF(QPointF(points[0]), QPointF(points[1])).normalized();
    const int start = arcAngle(logicalBox, points[2]);
    int span = arcAngle(logicalBox, points[3]) - start;
    if (span <= 0)
        span += 360 * 16;
    painter.drawArc(box, start, span);
}

} // namespace

namespace {

// A rectangle moved the least way that puts it inside the bounds where it
// fits; one that lies wholly outside stays where it is.
QRect keptInside(QRect rect, const QRect& bounds)
{
    if (!rect.intersects(bounds))
        return rect;
    if (rect.right() > bounds.right())
        rect.moveRight(bounds.right());
    if (rect.left() < bounds.left())
        rect.moveLeft(bounds.left());
    if (rect.bottom() > bounds.bottom())
        rect.moveBottom(bounds.bottom());
    if (rect.top() < bounds.top())
        rect.moveTop(bounds.top());
    return rect;
}

} // namespace

bool TextPlacer::blocked(const QRect& rect, TextFit fit) const
{
    // A scale label gives way to the scale labels before it; a line's label
    // to every text that keeps readable; a caption only to what covers the
    // pane.
    auto inTheWay = [fit](const Placed& other) {
        return fit == TextFit::Label ? other.fit != TextFit::Free : fit != TextFit::Inside && other.fit == fit;
    };
    return std::any_of(m_placed.begin(), m_placed.end(),
                       [&](const Placed& other) { return inTheWay(other) && other.rect.intersects(rect); }) ||
           std::any_of(m_covers.begin(), m_covers.end(), [&](const QRect& cover) { return cover.intersects(rect); });
}

std::optional<QRect> TextPlacer::place(const Layer* layer, const QString& text, QRect wanted, TextFit fit,
                                       const QRect& viewport, TextAnchor anchor)
{
    QRect rect = fit == TextFit::Free ? wanted : keptInside(wanted, viewport);
    if (fit == TextFit::Tick && blocked(rect, fit))
        return std::nullopt;
    if (fit == TextFit::Inside) {
        // Left of each cover it lies under, as long as it stays in the pane;
        // every step moves it left, so the walk ends.
        constexpr int kGap = 4;
        for (bool moved = true; moved;) {
            moved = false;
            for (const QRect& cover : m_covers)
                if (cover.intersects(rect) && cover.left() - kGap - rect.width() >= viewport.left()) {
                    rect.moveRight(cover.left() - kGap - 1);
                    moved = true;
                }
        }
        if (blocked(rect, fit))
            return std::nullopt;
    }
    if (fit == TextFit::Label && blocked(rect, fit)) {
        // The nearest free place above or below, or else to the left,
        // next to one of the labels or covers in the way; where there is
        // none the label stays.
        std::vector<QPoint> places;
        auto besides = [&](const QRect& other) {
            if (other.left() <= rect.right() && other.right() >= rect.left()) {
                places.emplace_back(rect.left(), other.bottom() + 1);
                places.emplace_back(rect.left(), other.top() - rect.height());
            }
            if (other.top() <= rect.bottom() && other.bottom() >= rect.top())
                places.emplace_back(other.left() - rect.width() - 2, rect.top());
        };
        for (const Placed& other : m_placed)
            if (other.fit != TextFit::Free)
                besides(other.rect);
        for (const QRect& cover : m_covers)
            besides(cover);
        const QPoint from = rect.topLeft();
        std::stable_sort(places.begin(), places.end(), [&](const QPoint& a, const QPoint& b) {
            return (a - from).manhattanLength() < (b - from).manhattanLength();
        });
        if (anchor == TextAnchor::Right)
            std::stable_partition(places.begin(), places.end(),
                                  [&](const QPoint& place) { return place.y() == from.y() && place.x() < from.x(); });
        for (const QPoint& place : places) {
            const QRect moved(place, rect.size());
            if (viewport.contains(moved) && !blocked(moved, fit)) {
                rect = moved;
                break;
            }
        }
    }
    m_placed.push_back({layer, text, rect, fit, false, QColor()});
    return rect;
}

void TextPlacer::forget(const Layer* layer)
{
    std::erase_if(m_placed, [layer](const Placed& placed) { return placed.layer == layer; });
}

void TextPlacer::raiseLast(const QColor& colour)
{
    if (!m_placed.empty()) {
        m_placed.back().raised = true;
        m_placed.back().colour = colour;
    }
}

namespace {

struct Label {
    QPoint at;
    QString text;
    QColor colour;
    // Moved off its place, the label may stand over the bars and lines.
    std::optional<QRect> overPlot;
};

// In a halo of the background, so that bars and lines under it do not run
// through its letters; one moved over the plot on a plate of the
// background, as the bars there would bury its letters.
void drawLabel(QPainter& painter, const Label& label, const PlayMapping& mapping)
{
    if (label.overPlot)
        painter.fillRect(label.overPlot->adjusted(-1, 0, 1, 0), mapping.BackColour);
    painter.setPen(mapping.BackColour);
    for (const QPoint step : {QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1)})
        painter.drawText(label.at + step, label.text);
    painter.setPen(label.colour);
    painter.drawText(label.at, label.text);
}

} // namespace

void PlayLayer(QPainter& painter, const Layer& layer, const PlayMapping& mapping, TextPlacer* placer)
{
    TextPlacer own;
    if (!placer)
        placer = &own;
    placer->forget(&layer);
    if (layer.empty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBackgroundMode(Qt::TransparentMode);
    // A clip of the whole picture cuts nothing, but with it the raster
    // engine writes hairline pixels straight into the picture rather than
    // through its span blender, several times faster.
    if (QPaintDevice* device = painter.device();
        device && device->devType() == QInternal::Image && !painter.hasClipping() && painter.transform().isIdentity())
        painter.setClipRect(QRect(0, 0, device->width(), device->height()));
    const Mapper mapper(mapping);
    std::vector<QPoint> device;
    bool penSet = false;
    Pen currentPen;
    bool brushSet = false;
    Brush currentBrush;
    bool fontSet = false;

    // Labels go on top of the layer's shapes: a marker drawn after a label
    // would cover it.
    std::vector<Label> labels;

    // A run of lines in one solid hairline pen goes to the painter in
    // batches: each line is drawn on its own all the same, without the
    // painter's set-up for every one of a chart's thousands of bar strokes.
    // A batch of fixed size asks no memory of the heap, however long the
    // run.
    std::array<QLine, 256> lines;
    std::size_t pendingLines = 0;
    bool batchLines = false;
    auto drawPendingLines = [&] {
        if (pendingLines > 0)
            painter.drawLines(lines.data(), static_cast<int>(pendingLines));
        pendingLines = 0;
    };
    auto addLine = [&](QPoint from, QPoint to) {
        if (pendingLines == lines.size())
            drawPendingLines();
        lines[pendingLines++] = QLine(from, to);
    };

    for (const Layer::Command& command : layer.commands()) {
        const auto points = layer.points(command);
        if (command.shape == Layer::Shape::Line && batchLines && penSet && currentPen == command.pen) {
            addLine(mapper.map(points[0]), mapper.map(points[1]));
            continue;
        }
        drawPendingLines();
        if (command.shape == Layer::Shape::Text) {
            if (!fontSet) {
                painter.setFont(mapping.Font);
                fontSet = true;
            }
            const QColor colour = command.textColour ? platform::qt::colourFromRgb(*command.textColour)
                                                     : mapping.ForeColour;
            painter.setPen(colour);
            penSet = false;
            const QString text = layer.text(command);
            const QFontMetrics metrics = painter.fontMetrics();
            const QSize size(metrics.horizontalAdvance(text), metrics.height());
            QPoint corner = mapper.map(points[0]);
            if (command.anchor == TextAnchor::Right)
                corner.rx() -= size.width();
            const QRect wanted(corner, size);
            const std::optional<QRect> rect =
                placer->place(&layer, text, wanted, command.fit, mapping.Viewport, command.anchor);
            if (!rect)
                continue;
            const bool raised = command.fit != TextFit::Free && *rect != wanted;
            if (raised)
                placer->raiseLast(colour);
            if (raised || command.fit == TextFit::Label)
                labels.push_back({QPoint(rect->x(), rect->y() + metrics.ascent()), text, colour,
                                  raised ? std::optional<QRect>(*rect) : std::nullopt});
            else
                painter.drawText(QPoint(rect->x(), rect->y() + metrics.ascent()), text);
            continue;
        }
        if (!penSet || !(currentPen == command.pen)) {
            const QPen pen = qtPen(command.pen, mapper);
            painter.setPen(pen);
            currentPen = command.pen;
            penSet = true;
            batchLines = pen.style() == Qt::SolidLine && pen.width() == 1;
        }
        if (!brushSet || !(currentBrush == command.brush)) {
            painter.setBrush(qtBrush(command.brush));
            currentBrush = command.brush;
            brushSet = true;
        }
        device.resize(points.size());
        std::transform(points.begin(), points.end(), device.begin(), [&](QPoint p) { return mapper.map(p); });

        switch (command.shape) {
        case Layer::Shape::Line:
            if (batchLines)
                addLine(device[0], device[1]);
            else
                painter.drawLine(device[0], device[1]);
            break;
        case Layer::Shape::Polyline:
            if (device.size() >= 2)
                painter.drawPolyline(device.data(), static_cast<int>(device.size()));
            break;
        case Layer::Shape::Polygon:
            if (device.size() >= 2)
                painter.drawPolygon(device.data(), static_cast<int>(device.size()), Qt::OddEvenFill);
            break;
        case Layer::Shape::Rectangle:
            painter.drawRect(deviceBox(device[0], device[1]));
            break;
        case Layer::Shape::RoundRectangle: {
            const double rx = points[2].x() * mapper.scaleX() / 2;
            const double ry = points[2].y() * mapper.scaleY() / 2;
            painter.drawRoundedRect(deviceBox(device[0], device[1]), rx, ry);
            break;
        }
        case Layer::Shape::Ellipse:
            painter.drawEllipse(deviceBox(device[0], device[1]));
            break;
        case Layer::Shape::Arc:
            playArc(painter, points, mapper);
            break;
        case Layer::Shape::Pixel:
            painter.drawPoint(device[0]);
            break;
        case Layer::Shape::Text:
            break;
        }
    }
    drawPendingLines();
    for (const Label& label : labels)
        drawLabel(painter, label, mapping);
    // The raised texts of the pane's other layers stay over what this one
    // drew (most panes have none, and their layers ask no font for them).
    const auto& placed = placer->placed();
    const auto raisedElsewhere = [&layer](const TextPlacer::Placed& text) {
        return text.raised && text.layer != &layer;
    };
    if (std::any_of(placed.begin(), placed.end(), raisedElsewhere)) {
        if (!fontSet)
            painter.setFont(mapping.Font);
        const int ascent = painter.fontMetrics().ascent();
        for (const TextPlacer::Placed& text : placed)
            if (raisedElsewhere(text))
                drawLabel(painter, {QPoint(text.rect.x(), text.rect.y() + ascent), text.text, text.colour, text.rect},
                          mapping);
    }
    painter.restore();
}

bool ChartLayers::contains(int area, int layer)
{
    return area >= 0 && area < kDisplayAreas && layer >= 0 && layer < kLayersPerArea;
}

Layer& ChartLayers::at(int area, int layer)
{
    return m_layers[static_cast<std::size_t>(area)][static_cast<std::size_t>(layer)];
}

const Layer& ChartLayers::at(int area, int layer) const
{
    return m_layers[static_cast<std::size_t>(area)][static_cast<std::size_t>(layer)];
}

LayerDC ChartLayers::CreateNewMetaFile(int area, int layer, const DrawEnv& env)
{
    if (!contains(area, layer))
        return {};
    return ReopenMetaFile(at(area, layer), env);
}

void ChartLayers::DeleteAllMetaFiles(int startArea, int endArea)
{
    for (int area = std::max(startArea, 0); area <= std::min(endArea, kDisplayAreas - 1); ++area)
        for (Layer& layer : m_layers[static_cast<std::size_t>(area)])
            layer.clear();
}

} // namespace chart
