#pragma once
// The pages of the indicator settings window: which value rows, colour
// buttons, choices and display options an indicator's page shows, from which
// fields of its settings records, and how the page's entries are stored back.
// One description per page serves both directions, so a page stores exactly
// what it shows. Plain code; the window only copies a page onto its controls
// and its controls' entries back.

#include <indicatorsettings/IndicatorSetting.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace IndicatorSettings {

inline constexpr int32_t kWhiteFace = 0xFFFFFF;
inline constexpr const char* kIndicatorValueCaption = "Indicator Value";
inline constexpr const char* kLowerLimitCaption = "Lower Limit Line";
inline constexpr const char* kUpperLimitCaption = "Upper Limit Line";
inline constexpr const char* kInactiveText = "N/A";
inline constexpr const char* kInvalidValueTitle = "Invalid Value";
inline constexpr int kMultipleMovingAverageId = 25;

// The entries of the moving-average type list (index = stored type + 1) and
// of the price choice (index = stored price).
inline constexpr std::array<const char*, 4> kMovingAverageTypes{"N/A", "Simple", "Exponential", "Weighted"};
inline constexpr std::array<const char*, 5> kPriceChoices{"Close Price", "Open Price", "High Price", "Low Price",
                                                         "Median Price"};
inline constexpr std::array<const char*, 2> kDisplayOptionCaptions{"Display indicator over price chart",
                                                                   "Display in indicator window"};

enum class LabelLook : uint8_t {
    Disabled,
    Enabled, // enabled in normal weight
    Bold,    // enabled and bold: the row is active
};

// A value row or a limit row: its label, and its text box.
struct PageRow {
    std::string caption;
    LabelLook label = LabelLook::Disabled;
    bool boxEnabled = false;
    std::string text = kInactiveText;

    bool operator==(const PageRow&) const = default;
};

struct PageColour {
    bool enabled = false;
    int32_t face = kWhiteFace;

    bool operator==(const PageColour&) const = default;
};

// Everything the editing controls show for one indicator.
struct SettingsPage {
    std::array<PageRow, 3> rows;           // value rows 1 to 3
    std::array<PageColour, 3> colours;     // colour buttons 1 to 3
    // The price choice, shown instead of row 3's box and colour button.
    bool priceShown = false;
    int priceIndex = 0;
    LabelLook maTypeLabel = LabelLook::Disabled;
    bool maTypeEnabled = false;
    int maTypeIndex = 0;                   // -1: a stored type the list does not hold
    std::array<PageRow, 2> limits;         // lower, upper
    bool noteShown = false;
    std::string note;
    std::array<std::string, 2> optionCaptions;
    bool optionsEnabled = false;
    int selectedOption = -1;               // -1: neither

    bool operator==(const SettingsPage&) const = default;
};

// What the controls hold when a page is recorded.
struct PageEntries {
    std::array<std::string, 3> boxes;
    std::array<std::string, 2> limits;     // lower, upper
    std::array<int32_t, 3> colours{kWhiteFace, kWhiteFace, kWhiteFace};
    int maTypeIndex = 0;                   // -1: none selected
    int priceIndex = 0;
    int selectedOption = -1;
};

// The box a refused value was typed in.
enum class PageBox : uint8_t { None, Value1, Value2, Value3, LowerLimit, UpperLimit };

struct RecordOutcome {
    // True when a value was refused: nothing was stored.
    bool refused = false;
    // A message to show with kInvalidValueTitle and the critical icon before
    // anything else happens; empty for none.
    std::string message;
    PageBox box = PageBox::None;
    // The text the box gets after the message; empty to keep it.
    std::string replacementText;
};

// The neutral state every page starts from.
SettingsPage ResetPage();
// True for the ids that have a page (every id of the indicator list).
bool HasSettingsPage(int id);
// The page of id from the settings records. Laying out a page changes no
// record.
SettingsPage LayOutPage(int id, const IndicatorSettingsArray& settings);
// The entries the controls hold while they show the page unchanged.
PageEntries EntriesShownBy(const SettingsPage& page);

// The three value boxes of the multiple moving average for period set 0
// (Guppy) or 1 (Hull).
std::array<const char*, 3> PeriodSetTexts(int option);

// Stores the page's entries into the records of id. A typed value outside
// the range its indicator takes is refused with its message and nothing is
// stored; a big money index factor outside 50 to 150 becomes 150 after its
// message. An id without a page stores nothing.
RecordOutcome RecordPage(int id, const PageEntries& entries, IndicatorSettingsArray& settings);

// A value box read as a number: blanks skipped, then the longest leading
// number (sign, digits, one point, exponent); 0 when the text does not begin
// with one. Beyond the range of a single it is held at the largest single.
float ReadBoxNumber(std::string_view text);
// The shortest text that reads back as the single (14, 0.02, -20).
std::string ShowNumber(float value);

} // namespace IndicatorSettings
