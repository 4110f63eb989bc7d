#pragma once
// The fundamentals of the demo install: the sector and industry-group
// tables, a company record for every share of the demo market with eight
// years of history, and the dividends (half-yearly for most payers) with
// their cycles, so that the fundamentals windows and the charts' dividend
// markers show something from the first start.

#include <cstdint>
#include <string>

namespace demodata {

// Fills the fundamentals and dividend databases of the install folder (made
// already, empty) from its "data/asx" price files. Empty on success, else
// why it failed.
std::string addDemoFundamentals(const std::string& folder, int32_t lastDay, uint64_t seed = 1996);

// The indicator cue cards of the RSI, the MACD and the Average True Range,
// which the information panel's displayed-indicator list opens.
std::string addDemoCueCards(const std::string& folder);

} // namespace demodata
