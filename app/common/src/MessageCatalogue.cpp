/*
 * Turns numbered message codes into message boxes using a fixed English catalogue of texts and
 * titles, with "{1}" and "{2}" filled from the caller's texts. DisplayMessage splits a code's
 * decimal digits into a language part, a reply flag and a message number, and looks the number up
 * only for language 200. It then beeps and shows the box. AskWarning answers yes without asking
 * when the warning's tag is set in programState(), and otherwise uses the main window's handler
 * when one is set. The file also holds the toolbar tooltip texts and applies them to the main
 * window's buttons.
 */
#include <common/MessageCatalogue.h>

#include <common/MainWindowLink.h>
#include <common/ProgramState.h>

#include <platform/msgbox.h>
#include <platform/text.h>

#include <QLabel>
#include <QString>

#include <array>

namespace MessageCatalogue {

namespace Internal {

namespace {

// The language part a code must carry for this catalogue to be used; any other language shows an
// empty box.
constexpr int kLanguage = 200;

// "{1}" and "{2}" stand for the caller's texts.
struct CatalogueRow {
    int number;
    const char* text;
    const char* title;
};

#define TQ_CRLF "\r\n"

// Searched linearly by number, so the numbers need not be contiguous or sorted.
constexpr CatalogueRow kCatalogue[] = {
    {1000, "About to close {1} and all the charts. Continue?", "Closing {1}"},
    {1005, "About to clear all of the workspace, CONTINUE?", "Clear The Screen"},
    {1008, "The Data Installation program can not be found or is not responding.", "CD Data Installer Error"},
    {1009, "TQ-Backup file can not be found.", "Missing TQ-Backup Program File"},
    {1010, "The TIC library file is an incorrect version.", "Version Error"},
    {1012, "No workspace files exist.", "Workspace Error"},
    {1014, "The ATR value can not be more that the Period value. Defaults will be used.", "Setting Error"},
    {1016, "File {1} can not be found.", "Load Error"},
    {1018, "You are about to access Brindle Markets web site." TQ_CRLF TQ_CRLF "Click 'OK' to proceed or 'Cancel' to quit.",
     "Brindle Markets Services"},
    {1020,
     "You are about to access the online Brindle Markets Bookstore." TQ_CRLF
     "Home to hundreds of books on charting and personal investment." TQ_CRLF TQ_CRLF
     "Click 'OK' to proceed or 'Cancel' to quit.",
     "{1}"},
    {1022,
     "There is a problem accessing the OnLine Support files." TQ_CRLF "To update these files go to the File menu and click" TQ_CRLF
     "the CATCHUP FUNDAMENTAL DATA... menu item and follow" TQ_CRLF "prompts.",
     "VU-Ruzeviz Error"},
    {1026, "The latest change list is not available. You will need to download the latest upgrade to see the changes.",
     "Change List"},
    {1028, "Defaults changed, You must NOW EXIT TQ-Tarnwick and RE-START for the changes to take effect.",
     "New Defaults"},
    {1030, "Invalid filter size so the default value of 8 will be used. Only values between 1 and 30 can be used.",
     "FIlter Values"},
    {1031, "There are no trend lines on this chart.", "Trend Line Properties"},
    {1033, "Load error {1} in Active Chart.", "Active FileError"},
    {1034, "File {1} can not be found." TQ_CRLF "but a file was found at {2}." TQ_CRLF "Do you wish to change to this file.",
     "Missing Data File"},
    {1035, "The file name '{1}' is invalid.", "File Name Error"},
    {1036, "Style Sheets must be saved in the '{1}' folder.", "Invalid Folder"},
    {1037, "About to delete {1}, CONTINUE?", "Delete Style Sheet"},
    {1038, "No overlayed data has been stored. See the 'Charting' menu to store overlay data.", "No Overlay Data"},
    {1039, "TIC data can not be edited.", "Function not allowed"},
    {1040, "About to copy the data from {1} to {2} Continue?", "Copy Data"},
    {1041, "{1} records have been copied.", "Copy Successful"},
    {1042, "A file can not be copied to itself.", "Copy Error"},
    {1043, "A copy file has not been selected.", "Copy Error"},
    {1044, "No active chart has been selected.", "Active Chart Not Available"},
    {1045,
     "A portfolio must be opened before a share can be added directly." TQ_CRLF
     "Use the 'Portfolio - View Portfolio' menu option to open your" TQ_CRLF
     "portfolio and click the 'Down Arrow' button to return to the" TQ_CRLF "charts.",
     "No Portfolio Available"},
    {1046, "There are too many labels, you will need to delete some unnecessary labels.", "Label Error"},
    {1047, "No entry positions have been marked.", "Trading Arrows Missing"},
    {1049, "No trading positions have been displayed with this optimisation value.", "No Trades"},
    {1050, "You can not change period on a zoomed chart.", "Range Chart"},
    {1051, "You can only step back over added records.", "Simulated Chart Error"},
    {1052, "You have come to the end of chart data.", "Simulated File End"},
    {1053, "Simulated chart error {1} - {2}.", "Simulated Chart Error"},
    {1054, "The indicator default values will now be used. Click this button again to re-activate the optimiser values.",
     "Optimiser values"},
    {1055, "Optimiser values will now be used for indicators, as available.", "Optimiser values"},
    {1056, "The SPI Master tools can only be displayed on the" TQ_CRLF "FUT-SPI, eMini and the OS-S&P charts.",
     "SPI Master Tool Kit"},
    {1057, "Screen Position Reset", "Reset Position"},
    {1058, "Valid HUG factors are between 2 and 25.", "Auto Trend Values"},
    {1059, "Valid HUG factors are between 2 and 25", "Auto Noise Values"},
};

#undef TQ_CRLF

// Indexed by toolbar button position; null entries are buttons that have no tip.
constexpr std::array<const char*, 40> kToolTips = {
    "Catchup Data",
    "Print Active Chart",
    "Open a New Chart",
    "Load an Active Chart",
    "Screen Play of Active Chart",
    "Save An Active Chart",
    "Tile Charts",
    "Clear All",
    "UnDo Last Drawing Tool",
    "Show Daily Chart",
    "Show Weekly Chart",
    "Show Monthly Chart",
    "Zoom In",
    "Zoom Out",
    "Display Data Window",
    "Bar Chart",
    "Line Chart",
    "Candlestick Chart",
    "Continuation Chart",
    "Swing Chart",
    "Reset Drawing Tools",
    "Select and Extend or Delete Trend Lines",
    "Draw Trend Lines",
    "Draw Channel Trend Line",
    "Draw Support and Resistance Lines",
    "Draw Vertical Lines",
    "Draw Retracements Lines",
    "Calculate Measured Moves",
    nullptr,
    "Automatic Support Lines",
    "Automatic Trend Channels",
    nullptr,
    "Draw Time Posts",
    "Automatic Fibonacci",
    "Add Text, Right Click to Select Text",
    "Build a Simulated Chart",
    "Add Long Trading Arrows",
    "Add Short Trading Arrows",
    "Add Marker Arrows",
    "Delete Client Arrows",
};

// The template with "{1}" and "{2}" replaced in one pass, so a caller's text
// that itself holds "{2}" stays as it is.
std::string fill(std::string_view pattern, const std::string& insert1, const std::string& insert2)
{
    // A "{" that is not followed by 1 or 2 and then "}" is copied as it is: "{3}" stays "{3}".
    std::string result;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' &&
            (pattern[i + 1] == '1' || pattern[i + 1] == '2')) {
            result += pattern[i + 1] == '1' ? insert1 : insert2;
            i += 2;
        } else {
            result += pattern[i];
        }
    }
    return result;
}

// The number formed by characters from..from+count of the code's digits.
int codePart(const std::string& digits, std::size_t from, std::size_t count)
{
    // A code shorter than the part's start gives 0 for that part.
    if (from >= digits.size())
        return 0;
    return static_cast<int>(platform::text::leadingNumber(digits.substr(from, count)));
}

} // namespace

} // namespace Internal

std::optional<CatalogueMessage> CatalogueText(int number, const std::string& insert1, const std::string& insert2)
{
    for (const auto& row : Internal::kCatalogue)
        if (row.number == number)
            return CatalogueMessage{Internal::fill(row.text, insert1, insert2),
                                    Internal::fill(row.title, insert1, insert2)};
    return std::nullopt;
}

int16_t DisplayMessage(int32_t code, int32_t style, const std::string& insert1, const std::string& insert2)
{
    // Example: code 200011000 has digits "200011000": language 200, reply "01" = 1, number "1000".
    // It therefore shows message 1000 and returns the button pressed.
    const std::string digits = std::to_string(code);
    const int language = Internal::codePart(digits, 0, 3);
    const int reply = Internal::codePart(digits, 3, 2);
    const int number = Internal::codePart(digits, 5, 4);
    const auto message =
        language == Internal::kLanguage ? CatalogueText(number, insert1, insert2) : std::nullopt;
    platform::Beep();
    const int answer = platform::MsgBox(message ? message->text : std::string(), style,
                                        message ? message->title : std::string());
    // Without the reply flag the answer is dropped and 0 is returned.
    return reply != 0 ? static_cast<int16_t>(answer) : 0;
}

// Only kStartDateWarning has text; any other number gives an empty warning.
Warning WarningText(int32_t number)
{
    if (number == kStartDateWarning)
        return {"The start date is more that 1500 periods back. Continue to load?", "Data Warning"};
    return {};
}

int AskWarning(int32_t number)
{
    auto& state = programState();
    // A set tag for a number from 1 to kMessageTagCount skips the question and counts as yes.
    if (number >= 1 && number <= kMessageTagCount && state.MessageTags[static_cast<std::size_t>(number - 1)] != 0)
        return platform::IDYES;
    platform::Beep();
    // The main window's handler, when set, replaces the plain box; any answer other than yes
    // becomes no.
    if (const auto& show = mainWindowLink().ShowWarningMessage)
        return show(number) == platform::IDYES ? platform::IDYES : platform::IDNO;
    const Warning warning = WarningText(number);
    return platform::MsgBox(warning.text, platform::MB_YesNo + platform::MB_Exclamation, warning.caption);
}

std::string ToolBarToolTip(int button)
{
    if (button < 0 || button >= static_cast<int>(Internal::kToolTips.size()))
        return {};
    const char* tip = Internal::kToolTips[static_cast<std::size_t>(button)];
    return tip ? tip : std::string();
}

void SetToolBarToolTips()
{
    // Buttons that are null are skipped, and a button past the end of the tip table gets an empty
    // tip.
    const auto& buttons = mainWindowLink().imgTBButton;
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i])
            buttons[i]->setToolTip(QString::fromStdString(ToolBarToolTip(static_cast<int>(i))));
}

} // namespace MessageCatalogue
