#pragma once
// Arrow markers: a filled arrow or triangle with its tip on a point of a
// pane, pointing down, up, left or right, with an optional text at one of
// four places around it. The trading-signal arrows, the user's arrows, the
// alarm arrows, the closing-price arrow and the continuation mark are drawn
// with it, normally into the arrow layer of a display area.

#include <chart/drawing/Layers.h>

#include <cstdint>
#include <string>

namespace chart {

// The direction of a marker: where its tip points. Callers pack further
// information into hundreds; a kind of 200 or more counts by its remainder
// modulo 200 and a negative kind by its absolute value.
namespace ArrowKind {
inline constexpr int Down = 0;  // body above the tip
inline constexpr int Up = 1;    // body below the tip
inline constexpr int Left = 2;  // body right of the tip
inline constexpr int Right = 3; // body left of the tip
} // namespace ArrowKind

inline constexpr int kArrowTriangle = 1; // any other shape is a seven-point arrow
inline constexpr int16_t kDefaultArrowSize = 40;

// Where the text goes; 0 and anything above 4 mean no text.
namespace ArrowText {
inline constexpr uint8_t None = 0;
inline constexpr uint8_t Above = 1;
inline constexpr uint8_t Right = 2;
inline constexpr uint8_t Below = 3;
inline constexpr uint8_t Left = 4;
} // namespace ArrowText

// The direction a kind stands for, 0 to 3; any other remainder gives a value
// outside 0 to 3, which draws nothing.
int ArrowDirection(int kind);

// Draws the marker with its tip at (x, y), filled and outlined in the colour.
// A triangle is 6 x size across its direction and 12 x size along it; an
// arrow has a head and a shaft as long as the head and half as wide. The
// text is placed from its width and height as the price pane's picture box
// measures them; without display surfaces the marker is drawn without it.
// Writes back: a size of 0 as 40, the text trimmed and a text position
// outside 1 to 4 as 0.
void DrawArrowMarker(LayerDC& dc, float x, float y, int kind, uint32_t colour, int shape, int16_t& size,
                     std::string& text, uint8_t& textPosition);

} // namespace chart
