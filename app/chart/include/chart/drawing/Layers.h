#pragma once
// Drawing layers. Nothing a chart shows is painted straight onto the
// screen: it is recorded into layers, and a pane shows its layers played in
// order into its picture box. A layer is a list of drawing commands in the
// pane's logical space of 20000 x 20000 units (Y down); playing it stretches
// that space over the picture box, so a layer recorded once serves any pane
// size. Adding an object to a layer appends its commands: nothing already
// recorded is replayed or copied.
//
// Pens of width 0 are one device pixel whatever the stretch; wider pens are
// in the layer's units and stretch with it. Hatch patterns stay in device
// pixels. Texts stand with their top-left corner at a logical point and are
// drawn in the picture box's font, at the font's own size, so scale labels
// stay readable in any pane.

#include <chart/settings/ChartSettings.h>

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <string_view>
#include <vector>

class QPainter;

namespace chart {

// The display areas of a chart window and the layers of each.
inline constexpr int kDisplayAreas = 6;
inline constexpr int kLayersPerArea = 22;
namespace DisplayAreaId {
inline constexpr int Price = 0;
inline constexpr int Indicator = 1;
inline constexpr int Histogram = 2;
inline constexpr int Volume = 3;
inline constexpr int TimeAxis = 4;
inline constexpr int InfoPanel = 5;
} // namespace DisplayAreaId
namespace LayerId {
inline constexpr int Scales = 0;          // scales and grid
inline constexpr int Data = 1;            // the price chart, the volume bars
inline constexpr int DrawnLines = 2;
inline constexpr int Texts = 3;           // texts and other tools
inline constexpr int Arrows = 4;
inline constexpr int FirstIndicator = 5;  // one layer per plotted indicator, 5 to 20
inline constexpr int LastIndicator = 20;
inline constexpr int Dividends = 21;
} // namespace LayerId

// The platform's pen styles.
namespace PenStyle {
inline constexpr int32_t Solid = 0;
inline constexpr int32_t Dash = 1;
inline constexpr int32_t Dot = 2;
inline constexpr int32_t DashDot = 3;
inline constexpr int32_t DashDotDot = 4;
inline constexpr int32_t Null = 5;
} // namespace PenStyle

struct Pen {
    int32_t Style = PenStyle::Solid;
    int32_t Width = 0; // layer units; 0 is one device pixel
    uint32_t Colour = 0;
    bool operator==(const Pen&) const = default;
};

enum class BrushKind : uint8_t { Hollow, Solid, Cross, DiagonalCross };
struct Brush {
    BrushKind Kind = BrushKind::Hollow;
    uint32_t Colour = 0;
    bool operator==(const Brush&) const = default;
};

// How a text keeps readable when it is played (see TextPlacer): Free texts
// stand where they were recorded; the others are moved back inside the
// pane when they would run over its edge, and a moved one is drawn on a
// plate of the background over whatever the pane's layers draw there; an
// Inside text also moves left out from under what covers the pane, and is
// left out where there is no room for that; a Label also steps up or down
// out of the way of the labels drawn before it, and a Tick (a scale label)
// that would cover an earlier one is left out, as a crowded axis thins its
// labels.
enum class TextFit : uint8_t { Free, Inside, Label, Tick };
// Which end of a text its recorded point gives: its left (the top-left
// corner) or its right (the top-right corner). A text set against the
// pane's right edge keeps to it whatever size the pane is played at.
enum class TextAnchor : uint8_t { Left, Right };

class Layer {
public:
    enum class Shape : uint8_t { Line, Polyline, Polygon, Rectangle, RoundRectangle, Ellipse, Arc, Pixel, Text };

    // One recorded drawing call. Its points are, by shape: Line and
    // Polyline the vertices; Polygon the vertices (closed by the player);
    // Rectangle and Ellipse the top-left and bottom-right corners of the box;
    // RoundRectangle the box and the corner ellipse's width and height; Arc
    // the box, then the start and end points (counter-clockwise from the
    // start's radial to the end's; equal points draw the whole ellipse);
    // Pixel and Text the point.
    struct Command {
        Shape shape = Shape::Line;
        Pen pen;
        Brush brush;
        uint32_t firstPoint = 0;
        uint32_t pointCount = 0;
        int32_t textIndex = -1;
        std::optional<uint32_t> textColour; // none: the picture box's fore colour
        TextFit fit = TextFit::Free;
        TextAnchor anchor = TextAnchor::Left;
    };

    bool empty() const { return m_commands.empty(); }
    std::size_t commandCount() const { return m_commands.size(); }
    const std::vector<Command>& commands() const { return m_commands; }
    std::span<const QPoint> points(const Command& command) const;
    QString text(const Command& command) const;
    void clear();
    // Room for that many more commands and points, so that a recording of
    // known size (a bar for each of a chart's bars) grows the layer once
    // rather than by doubling into fresh memory.
    void reserve(std::size_t commands, std::size_t points);

    void append(Command command, std::span<const QPoint> points, const QString& text = {});

private:
    std::vector<Command> m_commands;
    std::vector<QPoint> m_points;
    std::vector<QString> m_texts;
};

// What recording asks of a chart window's display areas: their client sizes
// and fonts (scale labels are placed by their measured width) and the
// window's own font.
class DisplaySurfaces {
public:
    virtual ~DisplaySurfaces() = default;
    virtual QSize clientSize(int area) const = 0;
    virtual QFont areaFont(int area) const = 0;
    virtual void setAreaFont(int area, const QFont& font) = 0;
    virtual QFont windowFont() const = 0;
};

// Display areas of fixed sizes and fonts, for drawing without a window.
class FixedSurfaces : public DisplaySurfaces {
public:
    FixedSurfaces();
    explicit FixedSurfaces(QSize allAreas);

    QSize clientSize(int area) const override;
    QFont areaFont(int area) const override;
    void setAreaFont(int area, const QFont& font) override;
    QFont windowFont() const override { return m_windowFont; }

    void setClientSize(int area, QSize size);

private:
    std::array<QSize, kDisplayAreas> m_sizes;
    std::array<QFont, kDisplayAreas> m_fonts;
    QFont m_windowFont;
};

// The font of a picture box by its system name, in the metric-compatible
// face that stands for it here (platform/qt/fonts.h).
QFont chartFont(std::string_view name, int points);
// The default font of picture boxes and of the chart window.
QFont defaultChartFont();
// Width of a text in whole pixels as a picture box draws it.
int textWidthPixels(const QFont& font, const QString& text);

// The environment of a recording: the settings it reads, the display area
// it draws for (the thick-line rule depends on it) and the display areas'
// sizes and fonts (null: the default font, no size).
struct DrawEnv {
    const ChartSettings* Settings = nullptr;
    int CurrentDisplayArea = 0;
    DisplaySurfaces* Surfaces = nullptr;
};

// A recording context: everything drawn into it is appended to one layer.
// A default-made context records nothing.
class LayerDC {
public:
    LayerDC() = default;
    LayerDC(Layer& layer, const DrawEnv& env) : m_layer(&layer), m_env(env) {}

    bool isNull() const { return m_layer == nullptr; }
    Layer* layer() const { return m_layer; }
    const DrawEnv& env() const { return m_env; }
    const ChartSettings& settings() const;
    // A context on the same layer that reads other settings.
    LayerDC withSettings(const ChartSettings& settings) const;

    void setTextColour(uint32_t colour) { m_textColour = colour; }
    std::optional<uint32_t> textColour() const { return m_textColour; }

    void line(QPoint from, QPoint to, const Pen& pen);
    void polyline(std::span<const QPoint> points, const Pen& pen);
    void polygon(std::span<const QPoint> points, const Pen& pen, const Brush& brush);
    void rectangle(QPoint topLeft, QPoint bottomRight, const Pen& pen, const Brush& brush);
    void roundRectangle(QPoint topLeft, QPoint bottomRight, QSize corner, const Pen& pen, const Brush& brush);
    void ellipse(QPoint topLeft, QPoint bottomRight, const Pen& pen, const Brush& brush);
    void arc(QPoint topLeft, QPoint bottomRight, QPoint start, QPoint end, const Pen& pen);
    void pixel(QPoint at, uint32_t colour);
    // The text's top-left corner (top-right with TextAnchor::Right) at the
    // point, in the current text colour.
    void textOut(QPoint at, const QString& text, TextFit fit = TextFit::Free, TextAnchor anchor = TextAnchor::Left);

private:
    void record(Layer::Shape shape, std::span<const QPoint> points, const Pen& pen, const Brush& brush = {});

    Layer* m_layer = nullptr;
    DrawEnv m_env;
    std::optional<uint32_t> m_textColour;
};

// A recording context that adds to the layer: what it holds stays
// underneath whatever is drawn next.
inline LayerDC ReopenMetaFile(Layer& layer, const DrawEnv& env)
{
    return LayerDC(layer, env);
}

// How a layer is played: its logical window stretched over the device
// viewport.
struct PlayMapping {
    QRect Viewport;                              // device pixels
    QSizeF Window{20000, 20000};                 // logical extent
    QColor ForeColour = Qt::black;               // texts recorded without a colour
    QColor BackColour = Qt::white;               // the halo that keeps labels readable
    QFont Font;                                  // the font of texts
};

// Where the texts of a pane were drawn, and where the next ones may go: a
// pane's layers share one placer while they are played over each other, so
// a label keeps clear of the labels of the layers played before it, and
// labels and scale labels keep clear of what covers the pane (its buttons,
// the read-out strip). A layer played again first takes its own texts back.
class TextPlacer {
public:
    struct Placed {
        const Layer* layer = nullptr;
        QString text;
        QRect rect; // device pixels
        TextFit fit = TextFit::Free;
        // Moved off its place (in from the pane's edge, out of another
        // text's way or from under a cover), it may stand over the bars and
        // lines of any layer: it is drawn on a plate of the background,
        // again after every other layer played over it.
        bool raised = false;
        QColor colour;
    };

    // The rectangle a text of that size goes into, or none when it is left
    // out; the placer keeps it. A label set by its right end that is in the
    // way of something moves to the left of it first.
    std::optional<QRect> place(const Layer* layer, const QString& text, QRect wanted, TextFit fit,
                               const QRect& viewport, TextAnchor anchor = TextAnchor::Left);
    // Marks the text placed last as raised, drawn in that colour.
    void raiseLast(const QColor& colour);
    void forget(const Layer* layer);
    void clear() { m_placed.clear(); }
    const std::vector<Placed>& placed() const { return m_placed; }
    // What covers the pane, device pixels.
    void setCovers(std::vector<QRect> covers) { m_covers = std::move(covers); }

private:
    bool blocked(const QRect& rect, TextFit fit) const;
    std::vector<Placed> m_placed;
    std::vector<QRect> m_covers;
};

// Plays a layer; the texts go through the placer (a placer of the layer's
// own when none is given).
void PlayLayer(QPainter& painter, const Layer& layer, const PlayMapping& mapping, TextPlacer* placer = nullptr);

// The layers of a chart window: 22 for each of its 6 display areas.
class ChartLayers {
public:
    static bool contains(int area, int layer);
    // Precondition: contains(area, layer).
    Layer& at(int area, int layer);
    const Layer& at(int area, int layer) const;

    // A recording context that adds to the layer (what the layer holds stays
    // underneath); null for a layer outside the table. To record a layer
    // from scratch, clear it first.
    LayerDC CreateNewMetaFile(int area, int layer, const DrawEnv& env);
    // Empties every layer of the areas startArea to endArea.
    void DeleteAllMetaFiles(int startArea, int endArea);

private:
    std::array<std::array<Layer, kLayersPerArea>, kDisplayAreas> m_layers;
};

} // namespace chart
