#pragma once
// Numbers typed into text boxes.

#include <optional>
#include <string>

namespace ChartDialogs::Internal {

// The value of a text that is a number and nothing else (blanks around it
// allowed, an optional sign, digits and at most one point); nothing for any
// other text, the empty one included.
std::optional<double> StrictNumber(const std::string& text);

} // namespace ChartDialogs::Internal
