#pragma once
// The drawing tools of one chart window: its panes' mouse press, move and
// release, the Delete key and the focus, with the interaction state they
// share. The press starts the armed tool (programState().ToolMode) or, with
// no tool, selects by programState().SelectMode; the move keeps the
// read-outs and draws the tool's rubber band; the release completes the
// tool into the window's stores and layers. Which press, feedback and
// completion a tool has is its row of the tool table (ToolModes.h).
//
// Positions arrive in the pane's scale (twips); the band stays in pane
// units while the button is down and the release converts it to logical
// units (0 to 20000 each way) before it stores it. Focus rectangles are in
// pixels.

#include <tools/CountBack.h>
#include <tools/ToolModes.h>

#include <chart/geometry/ScalingFunctions.h>
#include <chart/state/ObjectLayers.h>
#include <chart/windows/PaneInput.h>

#include <QObject>
#include <QPoint>
#include <QRect>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class QLabel;
class QWidget;
class frmDisplayScreen;

namespace chart {
class DrawnObjectStore;
class PictureBox;
struct ChartState;
struct ChartText;
struct DrawnObjects;
} // namespace chart

namespace tools {

// What the tools ask of the main window; set once by it. Empty members
// are left out.
struct ToolHost {
    // Ends the armed tool in every chart window (checked: the tool items'
    // check marks).
    std::function<void(bool checked)> ClearToolMode;
    // A drawing-tool menu item's check mark.
    std::function<void(const std::string& item, bool checked)> SetChecked;
    // Whether "Display Data...." is ticked.
    std::function<bool()> DisplayDataChecked;
    // Pops up a context menu of the main window ("MMFloat", "MMEditText")
    // at a screen position.
    std::function<void(const std::string& menu, int area, QPoint globalPosition)> PopupMenu;
    // The mouse came over a chart: the tool bars' hover highlights go.
    std::function<void()> ChartHovered;
};
ToolHost& toolHost();

// Program-wide values of the tools, shared by every chart window.
struct ToolState {
    int16_t LastDisplayArea = 0; // pane of the last press or release
    bool ShortArrows = false;    // the arrow tool places short-trade arrows
    int16_t TimePostTime = 0;    // the three "Time Posts" values
    int16_t TimePostOutBand = 0;
    int16_t TimePostInBand = 0;
};
ToolState& toolState();

// A rectangle of four Longs, pixels.
struct PixelRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    bool operator==(const PixelRect&) const = default;
    QRect rect() const { return QRect(QPoint(Left, Top), QPoint(Right, Bottom)); }
};

// The 16-colour palette entries 0 to 9 of the selectable count-back lines.
uint32_t CountBackPaletteColour(int index);
// The logical Y of a pane Y; a pane of no height gives the Y itself.
float MouseYToLogicalY(float y, float paneHeight);

class WindowTools : public QObject, public chart::PaneInput {
public:
    explicit WindowTools(frmDisplayScreen& window);
    ~WindowTools() override;

    // The tools of a window; null when the window has none.
    static WindowTools* of(frmDisplayScreen& window);

    frmDisplayScreen& window() { return m_window; }
    chart::ChartState& state();
    chart::DrawnObjects& objects();
    chart::DrawnObjectStore& store();
    chart::ChartObjectLayers& layers();

    // chart::PaneInput
    void MouseDown(int area, int button, int shift, double x, double y) override;
    void MouseMove(int area, int button, int shift, double x, double y) override;
    void MouseUp(int area, int button, int shift, double x, double y) override;
    void KeyUp(int area, int keyCode, int shift) override;
    void GotFocus(int area) override;

    // The handlers, by the system's names (button 1 left, 2 right).
    void DisplayArea_MouseDown(int index, int button, int shift, float x, float y);
    void DisplayArea_MouseMove(int index, int button, int shift, float x, float y);
    void DisplayArea_MouseUp(int index, int button, int shift, float x, float y);
    void DisplayArea_KeyUp(int index, int keyCode, int shift);
    void DisplayArea_GotFocus(int index);

    // The band of pane `index` into logical units, in place.
    void ConvertBandToLogical(int index);

    // Selection handles: shows the two ends of a stored line in its pane
    // (visible false: hides every handle).
    void ShowSelectHandles(int16_t line, bool visible);
    void TurnOffSelectHandles();
    uint8_t GetSelectHandle(int area, float x, float y) const;
    bool handleShown(int handle) const;

    // The selected text: HideTextFocus takes its focus rectangle away and
    // unmarks it (TextFoundAt stays); ResetTextSelection unmarks every text.
    void HideTextFocus();
    void ResetTextSelection();
    // Takes the crosshair of the data read-out off every pane, when it is
    // shown (a tool chosen while the button is held must not leave it).
    void EraseCrosshair();

    // The floating volume read-out beside a point of pane `area`.
    void ShowVolumeReadout(int area, float x, float y);
    void HideVolumeReadout();
    std::string volumeReadoutText() const;

    // What the routines of the tools use.
    chart::PictureBox& pane(int area);
    double paneWidth(int area);  // ScaleWidth, twips
    double paneHeight(int area); // ScaleHeight, twips
    QSize paneClient(int area);  // pixels
    float logicalX(int area, float x);
    float logicalY(int area, float y);
    // The value (price, indicator value, volume) at a logical Y of a pane.
    float GetLineValue(int area, float y);
    // Stores a line (layer 2, width 0) and draws it at once into the pane's
    // line layer, its value label with labelled.
    void storeAndDraw(int area, float x1, float y1, float x2, float y2, int32_t penStyle, uint32_t colour,
                      int16_t kind, int16_t numInSet, float endValue, bool labelled = false,
                      const std::string& notes = {});
    void RePaintLines(int area, int layer, bool updateNow);
    void UpdateDisplayAreas(int startArea, int endArea, int startLayer, int endLayer);
    // The window's pointer: 0 default, 2 the cross, another number a
    // drawing-tool cursor.
    void setPointer(int pointer);
    int pointer() const { return m_pointer; }

    // Interaction state (pane units unless said).
    float BandX1 = 0;
    float BandY1 = 0;
    float BandX2 = 0;
    float BandY2 = 0;
    float AnchorX = 0;
    float AnchorY = 0;
    float CircleRadius = 0;
    float DragOriginX = 0;
    float DragOriginY = 0;
    bool LeftPressed = false;
    std::array<QPoint, 4> ClickPoints{}; // points 1 to 3
    bool CrosshairOn = false;
    std::array<int32_t, 9> CrosshairLines{}; // 1 to 4 horizontal, 5 to 8 vertical
    int CrosshairPane = 0;                   // the pane of its horizontal line
    PixelRect DragRect;
    PixelRect DrawnRect;
    float TextGrabX = 0;
    float TextGrabY = 0;
    bool TextMoved = false;
    int32_t VolumeStartBar = 0;
    double VolumeTotal = 0;
    double VolumeAverage = 0;
    bool SkipAreaUpdate = false;
    chart::LinePoints LinePoints;
    chart::SelectHandles Handles;
    CountBackLevels LastCountBack;

private:
    // Press.
    void startTool(int index, int button, float x, float y);
    void startAnchor(int index, float x, float y);
    void startCountBack(int index, float x);
    void startArrow(int index, int button, float x, float y);
    void startClickPoint(int index, float x, float y, bool caret);
    void startCrosshair(int index, float x, float y);
    void selectByMode(int index, float x, float y);
    void selectLine(int index, float x, float y);
    void selectText(int index, float x, float y);
    void deleteArrows(int index, float x, float y);
    // A text's box in pixels of its pane.
    PixelRect textFrame(const chart::ChartText& text);
    // Move.
    void updateReadouts(int index, float x, float y, int16_t& bar);
    void drawFeedback(int index, float x, float y);
    void moveLineFeedback(int index, float x, float y);
    void crosshairFeedback(int index, float x, float y);
    void transientShape(int index, float x, float y);
    void updateVolumeReadout(int index, float x, float y);
    // Release.
    enum class End { CommonAndReset, Reset, Stop };
    End complete(int index, float x, float y);
    End completeTwoPoint(int index);
    End completeHorizontal(int index, float y);
    End completeVertical(int index, float x);
    End completeZoom(int index);
    End completeMoveLine(int index, float x, float y);
    End completeThreeClick(int index);
    End completePitchfork(int index);
    End completeFibStopLoss(int index);
    End completeNeckline(int index, float y);
    End completeCircle(int index, float x, float y);
    End completeCrosshair(int index);
    void contextMenu(int index, float x, float y);
    void endTextDrag(int index);
    void resetBand();
    // Lines of a pane and the others.
    void xorColumn(int area, float x);
    bool paneShown(int area) const;
    int16_t lastStoredLine() const;
    void refreshTrendStats();
    void showFloatingReadout(int area, float x, float y, const std::string& text);

    frmDisplayScreen& m_window;
    int m_pointer = 0;
    // Where the window lays out the read-outs after the X read-out; a
    // longer text pushes them right.
    std::array<QWidget*, 9> m_handleWidgets{};
    QLabel* m_readout = nullptr;
};

// The point B of a pitchfork lies left of its A-C span (B before C): false
// refuses the fork.
bool PitchforkPointsValid(const std::array<QPoint, 3>& points);

inline constexpr const char* kIncorrectLayerMessage = "The selected line is not part of this layer.";
inline constexpr const char* kIncorrectLayerTitle = "Incorrect Layer";
inline constexpr const char* kPitchforkMessage = "Point B must be to the left of the A-C line";
inline constexpr const char* kPitchforkTitle = "Andrews Pitch Fork Error";

} // namespace tools
