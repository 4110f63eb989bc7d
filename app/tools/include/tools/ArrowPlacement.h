#pragma once
// Hand-placed arrows at a nominated date and price, and the switch of the
// trading-signal arrows. The arrow store itself (the 256 arrows with their
// undo entries) is the chart window's (chart/DrawnObjects.h).

#include <cstdint>

class frmDisplayScreen;

namespace tools {

// Asks for a date, a price and a kind in the value dialog's arrow page and
// places that arrow in the price pane: a price outside the chart's price
// scale and a date outside its visible bars are refused with a message.
void PlaceArrowsAtPrice(frmDisplayScreen& window);

// Turns the trading-signal arrows of the price pane on or off (nothing on a
// chart without them); the hand-placed arrows always show. Answers 0.
int16_t DisplayArrowLayer(frmDisplayScreen& window);

inline constexpr const char* kArrowPriceMessage = "The price of the arrow is out side the trading range of the chart.";
inline constexpr const char* kArrowPriceTitle = "Arrow Price Error";
inline constexpr const char* kArrowDateMessage = "The date of the arrow is out side the trading range of the chart.";
inline constexpr const char* kArrowDateTitle = "Arrow Date Error";

} // namespace tools
