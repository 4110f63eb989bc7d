#pragma once
// The geometry of a chart window's panes, in twips. Up to four panes stack
// above the time strip: price (0), indicator (1), histogram (2) and volume
// (3), each with a 60-twip splitter gap above it but the first; the
// information panel, when open, takes the right-hand part of the width.
// Which panes show follows from the height shares; the layout code of the
// chart header says which splitters a drop may move.
//
// Controls hold whole pixels: a place or size set on one reads back rounded
// to 15 twips, and the layout reads its running positions back the same way.

#include <array>
#include <cstdint>

namespace chart {

inline constexpr int kPaneCount = 4;       // price, indicator, histogram, volume
inline constexpr int kSplitterCount = 3;
inline constexpr double kSplitterHeight = 60;
inline constexpr double kTimeStripHeight = 480; // the strip keeps its designed height

// Share of the available height per pane; 0 hides the pane.
using PaneShareArray = std::array<float, kPaneCount>;

// A control's place and size in twips.
struct TwipsRect {
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;
    bool operator==(const TwipsRect&) const = default;
};

// What a control holds after a value in twips was set on it.
double ControlTwips(double twips);

struct PaneArrangement {
    TwipsRect TimeStrip;
    std::array<TwipsRect, kPaneCount> Panes{};
    std::array<bool, kPaneCount> PaneShown{};
    std::array<TwipsRect, kSplitterCount> Splitters{};
    TwipsRect DisplayValues; // the data readout strip, inside the price pane
};

// Lays the panes out for a window W twips wide and H high inside. A share
// of the width not above 0 counts as 1.0. When the window is shorter than
// the time strip only the strip moves; everything else keeps `previous`.
PaneArrangement ArrangePanes(double width, double height, const PaneShareArray& shares, float chartWidthShare,
                             bool largeDataWindow, const PaneArrangement& previous = {});

// The smallest share of the width the panes keep while the information
// panel is open, by the screen's width in twips.
float MinChartWidthShareFor(double screenWidth);

// The panes splitter `splitter` separates in layout code `layout` (1 price
// only, 2 volume, 3 indicator, 4 histogram, 5 indicator and volume, 6 all
// three, 7 indicator and histogram, 8 histogram and volume): a drop there
// moves it; a splitter that the layout hides moves on any pane.
bool SplitterDropAccepted(int splitter, int layout, int pane);

// Completes a splitter drag dropped on `pane` at y twips below its top:
// moves the splitter there and the panes after it, and writes the shares
// from the new heights. False, with nothing changed, when the drop is not
// one of the splitter's panes. `height` is the window's inner height.
bool MoveSplitter(PaneArrangement& geometry, PaneShareArray& shares, int splitter, int layout, int pane, double y,
                  double height);

} // namespace chart
