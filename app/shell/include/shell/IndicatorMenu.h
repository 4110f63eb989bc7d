#pragma once
// The indicator commands of the main window: every item of the Indicators
// menu (and the two Berg items of the Risk-Mngr menu) is a row of one table
// that names the indicator id it places on the current chart and, for the
// few that do more, what else it does. The same rows serve the indicator
// tool bar and CallIndicatorMenu, through which style sheets, workspaces,
// chart requests, presets and the optimiser place indicators by id.
//
// The Elder impulse and Berg blue-bar values of the S&ettings submenu are
// checked here as plain functions, and their files written only once the
// values have passed.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace MainCommands {
class CommandCollection;
}

namespace IndicatorMenu {

// What a command does.
enum class Kind {
    Plot,         // places its id on the current chart
    HullMultiple, // turns the Hull period set of the multiple moving average on, then places 25
    Kestrel,      // places 76 on a daily chart; refuses any other period
    Biorhythm,    // asks for the birth date once per run, then places 51
    VolumeChart,  // re-creates the current chart's volume pane
    Alias,        // runs another command of this table
};

struct MenuCommand {
    const char* name;      // the control's name: "mnuIndRSI", "mnuIndOther(5)"
    int16_t id;            // the indicator id placed; 0 for none
    Kind kind = Kind::Plot;
    const char* runs = ""; // Alias: the command it runs
};

// The indicator commands, Indicators menu first, in menu order.
std::span<const MenuCommand> MenuCommands();
const MenuCommand* FindMenuCommand(std::string_view name);

// The command CallIndicatorMenu runs for an id: an indicator command, the
// Tools menu's "Draw Darvas Boxes" for 59 and 60, or empty when the id has
// no entry. 91 has none: it is placed by CallIndicatorMenu itself.
std::string CommandForIndicator(int id);
inline constexpr const char* kDarvasCommand = "mnuToolsDavas";

// ---- The bar-colour system values ----

// The Elder impulse table after the value dialog's page: values 0 to 6
// (average period, MACD fast, slow and signal periods, then the colours of
// the positive, negative and neutral signals), each 0 or less replaced by
// its default and rounded to a whole number; entries 7 to 15 keep what
// `current` holds.
std::array<int32_t, 16> ElderSettingsFromValues(std::span<const double> values, const std::array<int32_t, 16>& current);

// The Berg blue-bar table after its page: values 0 to 4 (period, ATR value,
// ATR multiple, entry and exit colours) with their defaults; an ATR value
// above the period sets the first three to 20, 10, 2 and raises
// settingError. Entries 5 to 7 keep what `current` holds.
struct BergValues {
    std::array<float, 8> table{};
    bool settingError = false;
};
BergValues BergSettingsFromValues(std::span<const double> values, const std::array<float, 8>& current);

// The text of "ElderTools.csv" and "JBTools.csv": one entry a line in the
// general number form (13, 16711680, 2.5).
std::string BarSettingsText(std::span<const int32_t> table);
std::string BarSettingsText(std::span<const float> table);

// The value dialog's pages these commands open.
inline constexpr int kElderPage = 14;
inline constexpr int kBergPage = 15;

// ---- The commands ----

class IndicatorCommands {
public:
    explicit IndicatorCommands(MainCommands::CommandCollection& commands);

    // Gives every command of the table and of the S&ettings submenu and
    // "My Indicators" its handler.
    void RegisterHandlers();

    // Runs the command of a row.
    void Run(const MenuCommand& command);
    // Runs the command of an indicator id as if the user had chosen its menu
    // item; nothing for an id without one. 91 is placed with the optimiser's
    // values off, and the switch is put back as it was.
    void CallIndicatorMenu(int16_t id);

    // "Elder Impulse System...", "Jim Berg's Blue Bar System...",
    // "Indicator Setup...".
    void mnuIndicatorSetup_Click(int index);

    // How the commands reach the current chart and the windows they open;
    // each defaults to the real one, a test puts its own in.
    struct Hooks {
        std::function<void(int16_t id)> SetupIndicator;
        std::function<float()> ChartPeriod;
        std::function<void()> RestoreVolume;
        // The value dialog's page; its values, or nothing when closed
        // without OK.
        std::function<std::optional<std::vector<double>>(int page)> GetValues;
        std::function<void(int id)> ShowIndicatorSettings;
        std::function<void()> ShowMyIndicators;
    };
    Hooks hooks;

    // The user's birth date as a day serial; 0 until one was read this run.
    int32_t BiorhythmBirthDate = 0;

private:
    void elderValues();
    void bergValues();
    void biorhythm();

    MainCommands::CommandCollection& m_commands;
};

} // namespace IndicatorMenu
