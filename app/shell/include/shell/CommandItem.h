#pragma once
// The main window's links to outside programs: the command item
// "DDE_Interface", which another program of the same user pokes with a
// comma-separated command (a local socket, platform/qt/ddeitem.h), and the
// history button that opens TQ-History's full-history window on the
// current chart.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace CommandItem {

// The socket of the item: program and item name.
inline constexpr const char* kProgram = "TQ-Tarnwick";
inline constexpr const char* kItem = "DDE_Interface";

inline constexpr int kFieldCount = 6;
using Fields = std::array<std::string, kFieldCount>;

// Splits command at "," into fields 0 to 5 and answers how many it stored
// (1 to 6). There is no quoting; an empty field between two commas is
// stored as ","; a trailing comma adds no field; text after the sixth
// field is ignored; entries beyond the count keep earlier texts.
int SplitDDECommand(const std::string& command, Fields& fields);

// The command number of field 0 (its leading number).
double CommandNumber(const Fields& fields);
// Command 1's portfolio file: field 1 cut at its first NUL and trimmed.
std::string PortfolioName(const Fields& fields);

// The history window's period code of a chart period: 1 (daily) gives 0,
// 5 (weekly) 1, anything else 2 (monthly).
int16_t HistoryPeriodCode(float chartPeriod);

} // namespace CommandItem

// The portfolio window as the command item and "Add Active Share" use it;
// filled where the portfolio window is built. Show defaults to the
// "&View Portfolio...." command.
struct PortfolioWindowCalls {
    std::function<bool()> IsOpen;
    std::function<void()> Unload;
    std::function<void()> Show;
    // The transaction dialog for a new position of the current chart's
    // share, filled from the chart.
    std::function<void()> AddActiveShare;
};
