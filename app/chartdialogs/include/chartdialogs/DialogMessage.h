#pragma once
// A message of this module's rules: the text and title a window shows.

#include <string>

namespace ChartDialogs {

struct Message {
    std::string text;
    std::string title;
    bool operator==(const Message&) const = default;
};

// A beep, then the message with the error icon.
void ShowError(const Message& message);

} // namespace ChartDialogs
