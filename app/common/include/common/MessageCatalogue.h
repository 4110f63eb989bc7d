#pragma once
// The main window's message catalogue and the tool tips of its main tool
// bar. A message is asked for by a nine-digit code LLLRRMMMM: language LLL
// (200, the only one), reply flag RR (01 to get the pressed button back, 00
// to show only) and message number MMMM (1000 to 1059).

#include <cstdint>
#include <optional>
#include <string>

namespace MessageCatalogue {

struct CatalogueMessage {
    std::string text;
    std::string title;
};

// The text and title of a catalogue message with the caller's two texts put
// in; nothing for a number the catalogue does not hold.
std::optional<CatalogueMessage> CatalogueText(int number, const std::string& insert1, const std::string& insert2);

// Beeps and shows the message of the code in a message box of the caller's
// style (an empty box for a code outside the catalogue); answers the button
// pressed when the reply flag is set, else 0.
int16_t DisplayMessage(int32_t code, int32_t style, const std::string& insert1 = {},
                       const std::string& insert2 = {});

// The warnings of the warning window, which offers "Don't show this
// message again" for each; 1 is the start-date warning of an active chart.
inline constexpr int32_t kStartDateWarning = 1;
struct Warning {
    std::string text;
    std::string caption;
};
// The text and caption of warning number; empty for a number without one.
Warning WarningText(int32_t number);

// Asks warning number: IDYES at once, without asking, when the user chose
// not to see it again; else beeps and asks through the main window's
// warning window (a Yes/No message box where no main window is there, as in
// a module's own tests), answering IDYES or IDNO.
int AskWarning(int32_t number);

// The tool tip of main tool-bar button 0 to 39; empty for the missing
// buttons 28 and 31 and outside the bar.
std::string ToolBarToolTip(int button);

// Gives every image button of the main tool bar its tool tip.
void SetToolBarToolTips();

} // namespace MessageCatalogue
