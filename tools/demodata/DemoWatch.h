#pragma once
// The watch lists of the demo install: a quick-view list of BHP and the
// first shares of the market, and a style sheet of two price-pane
// indicators, so that the quick view and the style-sheet lists show
// something from the first start.

#include <string>

namespace demodata {

// Writes "QuickView/Blue Chips.QCV" and "StyleSheets/Trend.STY" into the
// install folder. Empty on success, else why it failed.
std::string addDemoWatchLists(const std::string& folder);

} // namespace demodata
