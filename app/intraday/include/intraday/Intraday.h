#pragma once
// Joins the intraday module to the chart windows: their minute loader,
// their time axis and the day stepping's view of the tick library.

namespace intraday {

void InstallIntraday();

} // namespace intraday
