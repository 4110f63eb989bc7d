#pragma once
// The SPI report: the index-futures price at a moment beside the XJO index
// close and the ratio of the XJO close to the S&P close, in the tick
// library's gauge window.

#include <string>

namespace intraday {

// dateTime above 0: the report is for that moment, else for the SPI file's
// last record. Shows its own messages.
void CalculateSPIReport(double& dateTime);

// The chart window's report command: the chart's last bar when its code
// names an SPI contract ("SPI2"), else the SPI file's last record.
void SPIReportForChart(const std::string& loadedSymbol, double lastBarDate);

// Closes the gauge window while one is shown.
void ReleaseGaugeWindow();

} // namespace intraday
