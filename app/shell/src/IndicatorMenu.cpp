/*
 * Maps the indicator menu's items to indicator ids and runs them on the current chart, and reads
 * and saves the Elder and Berg bar-tool settings. kMenuCommands is the one table: RegisterHandlers
 * binds each item to Run, FindMenuCommand looks items up by name, and CommandForIndicator goes
 * from an id back to an item, so that CallIndicatorMenu can run an indicator by id. Run reaches
 * the chart only through the hooks set in the constructor. The setup items take values from a
 * dialog, check them into the stored tables and write the tables to files under the program's
 * Common folder.
 */
#include <shell/IndicatorMenu.h>

#include <shell/MainCommands.h>
#include <tools/frmGetValues.h>

#include <chart/windows/DisplayScreens.h>
#include <chart/windows/frmDisplayScreen.h>

#include <common/MessageCatalogue.h>
#include <common/ProgramState.h>

#include <indicatorsettings/SettingsStore.h>
#include <indicatorsettings/SetupRoutines.h>
#include <indicatorsettings/SettingsWindows.h>

#include <signals/OptimisedValues.h>

#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <algorithm>
#include <cmath>

namespace IndicatorMenu {

namespace {

// Each entry is a menu item name, the indicator id it places and, where given, how it is run;
// Alias entries carry id 0 and name the item they run.
constexpr MenuCommand kMenuCommands[] = {
    // Authors
    {"mnuIndForceInx", 66},
    {"mnuIndERBear", 68},
    {"mnuIndERBull", 67},
    {"MnuIndSIROC", 88},
    {"mnuIndDUI", 84},
    {"mnuIndDTI", 83},
    {"mnuIndParity", 89},
    {"mnuIndDIC", 86},
    {"mnuIndMMA", 25},
    {"mnuIndHMA", 80},
    {"mnuIndHMMA", 25, Kind::HullMultiple},
    {"mnuIndRIF", 45},
    {"mnuIndRIR", 42},
    {"mnuIndROR", 61},
    {"mnuIndJBPT", 81},
    {"mnuIndJBVTS", 82},
    {"mnuIndWRT", 76, Kind::Kestrel},
    {"mnuIndWR", 36},
    // Average Indicators
    {"mnuIndBB", 10},
    {"mnuIndCCI", 50},
    {"mnuIndMACD", 7},
    {"mnuIndMA1", 6},
    {"mnuIndMA2", 38},
    {"mnuIndMA3", 39},
    {"mnuIndMA4", 40},
    {"mnuIndMax", 62},
    {"mnuIndTB", 13},
    {"mnuIndTrix", 64},
    // Histograms
    {"mnuIndCoH", 79},
    {"mnuIndMACDH", 9},
    {"mnuIndPOH", 30},
    {"mnuIndWWOH", 58},
    // Momentum
    {"mnuIndATR(0)", 37},
    {"mnuIndATR(1)", 74},
    {"mnuIndATR(2)", 75},
    {"mnuIndADX", 19},
    {"mnuIndADXR", 20},
    {"mnuIndDMPlus", 16},
    {"mnuIndDMMinus", 17},
    {"mnuIndDX", 18},
    {"mnuIndROC", 32},
    {"mnuIndRSI", 1},
    // Oscillator Indicators
    {"mnuIndCo", 78},
    {"mnuIndDMO", 22},
    {"mnuIndMFI", 24},
    {"mnuIndMOM", 27},
    {"mnuIndPO", 29},
    {"mnuIndSTOF", 2},
    {"mnuIndSTOS", 4},
    // Swing Indicators
    {"mnuIndASI", 34},
    {"mnuIndGan", 35},
    {"MnuIndSI", 33},
    // Volume Indicators
    {"mnuIndAD", 55},
    {"mnuIndVOTH", 49},
    {"mnuIndOBV", 28},
    {"mnuIndPPV", 31},
    {"mnuIndVol", 0, Kind::VolumeChart},
    {"mnuIndMAV", 23},
    {"mnuIndVOT", 48},
    // Other Indicators
    {"mnuIndOther(0)", 41},
    {"mnuIndOther(1)", 70},
    {"mnuIndOther(2)", 21},
    {"mnuIndOther(3)", 85},
    {"mnuIndOther(4)", 56},
    {"mnuIndOther(5)", 51, Kind::Biorhythm},
    // The Risk-Mngr menu's stops run the indicator items.
    {"mnuRMARTSL", 0, Kind::Alias, "mnuIndATR(1)"},
    {"mnuRMATRSS", 0, Kind::Alias, "mnuIndATR(2)"},
    {"MnuRMJBPT", 0, Kind::Alias, "mnuIndJBPT"},
    {"mnuRMJBVTS", 0, Kind::Alias, "mnuIndJBVTS"},
};

// Ids whose menu item has no entry of CallIndicatorMenu: the World Wide
// Oscillator histogram and the XJO parity are placed from the menu only.
constexpr int16_t kMenuOnlyIds[] = {58, 89};

// These are the defaults for the first seven Elder settings, each taken in order when the entered
// value is not above zero.
constexpr int32_t kElderDefaults[] = {13, 12, 26, 9, 32768, 255, 16711680};
constexpr int kElderValues = 7;
// Only the first five Berg values are read from the dialog.
constexpr int kBergValues = 5;
// Message 1014, shown only: the ATR value above the period.
constexpr int32_t kBergSettingError = 200001014;

frmDisplayScreen* currentChart()
{
    return chart::displayScreens().currentScreen();
}

// A value past the end of the list reads as 0, which the callers then replace with a default.
double valueAt(std::span<const double> values, std::size_t index)
{
    return index < values.size() ? values[index] : 0.0;
}

std::string commonFile(const char* name)
{
    return platform::paths::resolve(platform::paths::join({programState().ProgramFolder, "Common", name}));
}

// Writes a bar-settings file whole or not at all; a failure is told, and
// the new values still hold for this run.
void saveBarSettings(const char* name, const std::string& text)
{
    const std::string path = commonFile(name);
    if (platform::writeFileAtomic(path, text))
        return;
    platform::Beep();
    platform::MsgBox("The file " + path + " could not be written. The new values are used until the program closes.",
                     platform::MB_Critical, "File Error");
}

} // namespace

// Exposes the whole table in its order, aliases included.
std::span<const MenuCommand> MenuCommands()
{
    return kMenuCommands;
}

const MenuCommand* FindMenuCommand(std::string_view name)
{
    // A linear search for the first entry whose name matches exactly, letter case included; an
    // unknown name gives null.
    const auto found = std::find_if(std::begin(kMenuCommands), std::end(kMenuCommands),
                                    [name](const MenuCommand& command) { return name == command.name; });
    return found == std::end(kMenuCommands) ? nullptr : found;
}

// For id 25 the loop returns "mnuIndMMA". Ids 59 and 60 go to the Darvas command, while ids of 0
// and below, menu-only ids and ids without an entry return an empty name. Alias entries have id 0,
// so they are never chosen.
std::string CommandForIndicator(int id)
{
    if (id == 59 || id == 60)
        return kDarvasCommand;
    if (id <= 0 || std::find(std::begin(kMenuOnlyIds), std::end(kMenuOnlyIds), id) != std::end(kMenuOnlyIds))
        return {};
    // The first item of an id: the multiple moving average's Guppy item
    // comes before its Hull item, which sets the Hull periods.
    for (const MenuCommand& command : kMenuCommands)
        if (command.id == id && command.kind != Kind::HullMultiple)
            return command.name;
    return {};
}

std::array<int32_t, 16> ElderSettingsFromValues(std::span<const double> values, const std::array<int32_t, 16>& current)
{
    std::array<int32_t, 16> table = current;
    // Only the first seven entries are replaced, and the rest of the sixteen keep their current
    // values; entered values of 13.4 and 0 give 13 and the default 12.
    for (int i = 0; i < kElderValues; ++i) {
        // Rounded first, so a fraction below a half cannot leave a period of
        // 0 behind.
        const int32_t value = platform::toInt32(valueAt(values, static_cast<std::size_t>(i)));
        table[static_cast<std::size_t>(i)] = value > 0 ? value : kElderDefaults[i];
    }
    return table;
}

BergValues BergSettingsFromValues(std::span<const double> values, const std::array<float, 8>& current)
{
    std::array<double, kBergValues> v{};
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = valueAt(values, i);
    // Entries past the fifth keep their current values.
    BergValues result{current, false};
    if (v[0] <= 0)
        v[0] = 20;
    if (v[1] <= 0)
        v[1] = 10;
    // This is checked after the defaults: entered values of 0 and 15 become 20 and 15 with no
    // error, but 10 and 14 set the error and reset the first three values to 20, 10 and 2.
    if (v[1] > v[0]) {
        result.settingError = true;
        v[0] = 20;
        v[1] = 10;
        v[2] = 2;
    }
    if (v[2] <= 0)
        v[2] = 2;
    if (v[3] <= 0)
        v[3] = 16711680;
    if (v[4] <= 0)
        v[4] = 255;
    for (std::size_t i = 0; i < v.size(); ++i)
        result.table[i] = static_cast<float>(v[i]);
    return result;
}

// Writes one value per line, each followed by CR LF.
std::string BarSettingsText(std::span<const int32_t> table)
{
    std::string text;
    for (const int32_t value : table)
        text += std::to_string(value) + "\r\n";
    return text;
}

std::string BarSettingsText(std::span<const float> table)
{
    std::string text;
    for (const float value : table) {
        // Whole numbers in all their digits: a colour such as 16711681 must
        // read back as itself, not as its seven-digit rounding.
        if (value == std::trunc(value) && std::abs(value) < 1e9f)
            text += std::to_string(static_cast<int64_t>(value)) + "\r\n";
        else
            text += platform::generalNumber(value) + "\r\n";
    }
    return text;
}

IndicatorCommands::IndicatorCommands(MainCommands::CommandCollection& commands) : m_commands(commands)
{
    // With no current chart the hooks do nothing, and ChartPeriod answers 0, which the Kestrel
    // check refuses.
    hooks.SetupIndicator = [](int16_t id) {
        if (frmDisplayScreen* window = currentChart())
            window->SetupIndicator(id);
    };
    hooks.ChartPeriod = [] {
        const frmDisplayScreen* window = currentChart();
        return window ? window->state().ChartPeriod : 0.0f;
    };
    hooks.RestoreVolume = [] {
        if (frmDisplayScreen* window = currentChart())
            window->RestoreVolume();
    };
    hooks.GetValues = tools::ShowStudyValues;
    hooks.ShowIndicatorSettings = [](int id) { SettingsWindows::ShowIndicatorSettings(id); };
    hooks.ShowMyIndicators = [] { SettingsWindows::ShowMyIndicators(); };
}

void IndicatorCommands::RegisterHandlers()
{
    // Each handler keeps the address of its static table entry and of this object, so the object
    // must outlive the collection's use of the handlers.
    for (const MenuCommand& command : kMenuCommands)
        m_commands.setHandler(command.name, [this, &command] { Run(command); });
    // The three setup items are named by index: Elder values, Berg values and the general
    // indicator settings.
    for (int index = 0; index < 3; ++index)
        m_commands.setHandler(MainCommands::ItemName("mnuIndicatorSetup", index),
                              [this, index] { mnuIndicatorSetup_Click(index); });
    m_commands.setHandler("mnuIndicatorMy", [this] { hooks.ShowMyIndicators(); });
}

void IndicatorCommands::Run(const MenuCommand& command)
{
    switch (command.kind) {
    case Kind::Plot: hooks.SetupIndicator(command.id); break;
    case Kind::HullMultiple:
        // The Hull periods stay chosen for the rest of the run and reach the
        // settings file with its next save.
        settingsStore().Indicators[25].Value5 = 1.0f;
        hooks.SetupIndicator(25);
        break;
    case Kind::Kestrel:
        // Only a chart period of exactly 1 places the Kestrel indicator; any other period,
        // including 0 when there is no chart, beeps and refuses.
        if (hooks.ChartPeriod() == 1.0f) {
            hooks.SetupIndicator(76);
        } else {
            platform::Beep();
            platform::MsgBox("The Kestrel Indicators can only be displayed on daily charts.", platform::MB_Critical,
                             "Incorrect Chart Period");
        }
        break;
    case Kind::Biorhythm: biorhythm(); break;
    case Kind::VolumeChart: hooks.RestoreVolume(); break;
    // An alias runs its target's own case, and a target name missing from the table does nothing.
    case Kind::Alias:
        if (const MenuCommand* target = FindMenuCommand(command.runs))
            Run(*target);
        break;
    }
}

void IndicatorCommands::CallIndicatorMenu(int16_t id)
{
    // Id 91 is placed with optimiser values off, and the switch is then put back to what it was,
    // whether on or off.
    if (id == 91) {
        auto& switches = TradingSignals::optimiserSwitches();
        const bool remembered = switches.UseOptimiserValues;
        switches.UseOptimiserValues = false;
        hooks.SetupIndicator(91);
        switches.UseOptimiserValues = remembered;
        return;
    }
    const std::string name = CommandForIndicator(id);
    // The Darvas command has no table entry, so it is triggered by name; an empty name finds no
    // entry and nothing runs.
    if (name == kDarvasCommand)
        m_commands.trigger(name);
    else if (const MenuCommand* command = FindMenuCommand(name))
        Run(*command);
}

void IndicatorCommands::biorhythm()
{
    // A stored birth date of 0 means none is known yet, so the box is shown.
    if (BiorhythmBirthDate == 0) {
        const auto answer = platform::InputBox("Enter your date of birth, (DD/MM/YYYY).", "Biorhythm Date of Birth",
                                               "15/07/1996");
        // A cancelled or empty box asks again next time. A typed date the
        // calendar lacks is refused by name, as the start date is, and
        // places nothing: the cycles would count from another day.
        const std::string text = platform::text::trim(answer.value_or(""));
        if (!text.empty()) {
            const std::optional<int32_t> birth = IndicatorSettings::BiorhythmDay(text);
            if (!birth) {
                platform::MsgBox(IndicatorSettings::BiorhythmRefusal(text, "DD/MM/YYYY"), platform::MB_Critical,
                                 IndicatorSettings::kBiorhythmFormatTitle);
                return;
            }
            BiorhythmBirthDate = *birth;
        }
    }
    // The birth date reaches indicator 51 as its first value before the indicator is placed.
    settingsStore().Indicators[51].Value1 = static_cast<float>(BiorhythmBirthDate);
    hooks.SetupIndicator(51);
}

void IndicatorCommands::mnuIndicatorSetup_Click(int index)
{
    // Indexes outside 0 to 2 do nothing.
    switch (index) {
    case 0: elderValues(); break;
    case 1: bergValues(); break;
    case 2: hooks.ShowIndicatorSettings(0); break;
    default: break;
    }
}

void IndicatorCommands::elderValues()
{
    const auto values = hooks.GetValues(kElderPage);
    // Closed without OK: the settings stay as they were.
    if (!values)
        return;
    auto& table = settingsStore().Tools.ElderBarSettings;
    // The stored table is replaced before saving, so the new values hold even when the file cannot
    // be written.
    table = ElderSettingsFromValues(*values, table);
    saveBarSettings("ElderTools.csv", BarSettingsText(table));
}

void IndicatorCommands::bergValues()
{
    const auto values = hooks.GetValues(kBergPage);
    if (!values)
        return;
    auto& table = settingsStore().Tools.BergBarSettings;
    const BergValues checked = BergSettingsFromValues(*values, table);
    // The error message is shown, but the reset values are still stored and saved.
    if (checked.settingError)
        MessageCatalogue::DisplayMessage(kBergSettingError, platform::MB_Critical);
    table = checked.table;
    saveBarSettings("JBTools.csv", BarSettingsText(table));
}

} // namespace IndicatorMenu
