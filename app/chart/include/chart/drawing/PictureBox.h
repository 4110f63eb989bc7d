#pragma once
// The picture box of a chart pane and the display areas of a chart window.
//
// A PictureBox keeps its picture in an image of its client size: layers are
// played into the image, transient shapes (the rubber band of a mouse tool)
// are XOR-ed onto it and XOR-ed off again, and painting the widget copies the
// image. Like the platform's picture box it has back and fore colours, a
// font, and line and print methods in its own scale units (twips). With
// AutoRedraw switched off it keeps the picture as it stood beside the one
// shown, so that a tool can wipe what it drew since (ClsTransient) and draw
// afresh over the chart.
//
// DisplayAreas holds the six picture boxes of one chart window and plays the
// window's layers into them; when a box is resized its layers are played
// again at the new size.

#include <chart/drawing/Layers.h>

#include <QImage>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

namespace chart {

class PictureBox : public QWidget {
    Q_OBJECT

public:
    explicit PictureBox(QWidget* parent = nullptr);

    // The picture as it stands, the box's size.
    const QImage& image() { return picture(); }

    uint32_t BackColor() const { return m_backColour; }
    void setBackColor(uint32_t rgb);
    uint32_t ForeColor() const { return m_foreColour; }
    void setForeColor(uint32_t rgb) { m_foreColour = rgb; }

    // Clears the picture to the back colour.
    void Cls();
    // Off: what is drawn from now on is transient, over the picture as it
    // stands; on: the picture shown becomes the one kept.
    bool AutoRedraw() const { return m_autoRedraw; }
    void setAutoRedraw(bool on);
    // Wipes what was drawn while AutoRedraw was off: the picture as it
    // stood when AutoRedraw first went off shows again (with the layers
    // played since with AutoRedraw on). Cls does this while AutoRedraw is
    // off; nothing when nothing transient was drawn.
    void ClsTransient();
    // Shows the picture as it now stands.
    void Refresh();

    // Plays a layer stretched over the whole picture, over what is there;
    // window is the layer's logical extent. With AutoRedraw off it is
    // transient.
    void playLayer(const Layer& layer, QSizeF window = {20000, 20000});
    // The texts of the layers played since the picture was last cleared,
    // where they were drawn.
    const TextPlacer& texts() const { return m_texts; }

    // Transient shapes, in pixels: drawn by XOR with the colour, so drawing
    // the same shape again restores the picture.
    void xorLine(QPoint from, QPoint to, uint32_t colour);
    void xorRectangle(const QRect& box, uint32_t colour);
    // The platform's focus rectangle: a dotted frame inverting what lies
    // under it; drawn twice it is gone.
    void DrawFocusRect(const QRect& box);

    // The box's own scale: twips, the unit of mouse positions.
    double ScaleWidth() const;
    double ScaleHeight() const;
    // A line between two points of the box's scale, straight onto the
    // picture (gone at the next replay of the layers).
    void Line(double x1, double y1, double x2, double y2, uint32_t colour);
    // Prints a text at the current position (box scale) in the fore colour;
    // the position moves to the start of the next line.
    void setCurrentPosition(double x, double y);
    void Print(const QString& text);

signals:
    // The box's size changed; its picture is blank at the new size.
    void Resize();
    // The mouse over the box, at x and y of the box's scale (twips): button
    // 1 left, 2 right, 4 middle (for MouseMove the buttons held, summed);
    // shift 1 Shift, 2 Ctrl, 4 Alt, summed.
    void MouseDown(int button, int shift, double x, double y);
    void MouseMove(int button, int shift, double x, double y);
    void MouseUp(int button, int shift, double x, double y);
    void DblClick();
    // A key released while the box has the focus: the platform's key code
    // (46 Delete, 8 Backspace, 27 Escape, 13 Enter, letters and digits as
    // their capitals' codes).
    void KeyUp(int keyCode, int shift);
    // The box took the focus (a press gives it the focus first).
    void GotFocus();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    QImage& picture();
    QPoint toPixels(double x, double y) const;

    // Repaints the part of the widget a shape drawn straight onto the
    // picture touched.
    void updateAround(const QRect& pixels);
    // Draws onto the picture and, with AutoRedraw on, onto the kept one.
    void drawLasting(const std::function<void(QImage&)>& draw);

    QImage m_image;
    // The lasting picture while the one shown holds transient drawing.
    QImage m_kept;
    bool m_keptValid = false;
    bool m_autoRedraw = true;
    uint32_t m_backColour = 0xFFFFFF;
    uint32_t m_foreColour = 0;
    double m_currentX = 0;
    double m_currentY = 0;
    TextPlacer m_texts;
};

// What the chart window's redraw depends on.
struct RedrawState {
    bool SuspendRedraw = false;
    bool StyleSheetLoading = false;
    bool InfoPanelClosed = true;          // the chart takes the window's whole width
    uint32_t BackgroundColour = 0xFFFFFF; // "Background Colour"
};

class DisplayAreas : public DisplaySurfaces {
public:
    std::array<PictureBox*, kDisplayAreas> DisplayArea{};
    QWidget* VertDisplayArea = nullptr; // the information panel's container
    QWidget* Window = nullptr;          // the chart window, for its font

    // Plays one layer into an area, stretched to the box; clears it first
    // when asked.
    void PlayLayerToDisplayArea(const Layer& layer, int area, bool clear);
    // Plays a layer recorded in twips of the box (a mouse tool's rubber band).
    void PlayTwipsMetaFile(const Layer& layer, int area);

    // Plays one layer over what the area shows.
    void UpdateLayer(const ChartLayers& layers, int area, int layer);
    // Plays layers startLayer to endLayer of areas startArea to endArea; a
    // startLayer outside 1 to 21 clears each area and plays from layer 0, an
    // endLayer outside 1 to 21 plays to layer 21. Nothing while redraws are
    // suspended; area 5 only while the information panel is open.
    void UpdateDisplayAreas(const ChartLayers& layers, int startArea, int endArea, int startLayer, int endLayer,
                            const RedrawState& state);
    // Clears areas 0 to 4 on the screen; the layers stay.
    void ClearDisplayAreas();

    // From now on a resized box plays the area's layers again at its new
    // size. The layers and the state function must outlive the boxes.
    void replayOnResize(const ChartLayers& layers, std::function<RedrawState()> state);

    QSize clientSize(int area) const override;
    QFont areaFont(int area) const override;
    void setAreaFont(int area, const QFont& font) override;
    QFont windowFont() const override;

private:
    PictureBox* box(int area) const;
    void playArea(const ChartLayers& layers, int area, int startLayer, int endLayer, uint32_t background) const;
};

} // namespace chart
