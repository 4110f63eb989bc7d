#pragma once
// The demo install's portfolio: "MyShares.TWP", made from the portfolio
// template, holding nine shares of the demo market (one of them sold
// short) valued at their last close, and a note on the first of them, so
// that the portfolio window shows holdings, totals and a pie from the first
// start.

#include <cstdint>
#include <string>

namespace demodata {

// Adds the portfolio to the install folder's "Portfolios" folder (the
// template and the notes database made already). Empty on success, else
// why it failed.
std::string addDemoPortfolio(const std::string& folder, int32_t lastDay);

} // namespace demodata
