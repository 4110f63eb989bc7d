/*
 * Runs a Configure dialog that shows one row per program option in a two-column grid and edits it
 * with a floating line edit or combo box. Free functions in ProgramOptions turn program state and
 * an OpenState snapshot into cell text and list positions, and turn edited text back into
 * settings. Moving off a cell commits the editor into the grid. OK then gathers every cell, checks
 * the numeric rows, and applies them in row order with ApplyOptions. When the check box is set (or
 * recolouring forces it), the settings are written to the INI file. Row 0 is a header, and rows 1
 * to kLastRow are options.
 */
#include <chartdialogs/frmConfigure.h>

#include <chartdialogs/DialogMessage.h>

#include "WindowHelpers.h"

#include <common/MainIni.h>
#include <common/MiscFunctions.h>
#include <common/ProgramState.h>

#include <indicatorsettings/SettingsFiles.h>
#include <indicatorsettings/SettingsStore.h>

#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/text.h>
#include <platform/twips.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

namespace ProgramOptions {

namespace {

using platform::text::plainNumber;

struct BackgroundColour {
    const char* name;
    int32_t colour;
};
// The colour values are matched exactly against the program's background colour; names are matched
// without regard to case.
constexpr BackgroundColour kBackgrounds[] = {
    {"Blue", 16777168}, {"Green", 14745552}, {"Grey", 14737632}, {"Orange", 12640511},
    {"White", 16777215}, {"Yellow", 13697023}, {"Black", 0},      {"Dark Blue", 8388608},
};
// This is the position of White in kBackgrounds, used when the current background is not in the
// table.
constexpr int kWhitePosition = 4;
constexpr int32_t kWhite = 16777215;
constexpr int32_t kBlack = 0;

// Indexed by grid row; entry 0 is blank because row 0 is the header.
constexpr const char* kCaptions[kLastRow + 1] = {
    "",
    "Chart Display Time",
    "GST Factor",
    "Chart Background Colour",
    "MultiScreen Enabled",
    "Default Load Period",
    "Display Bar Chart Using",
    "Countback Periods (1 to 9)",
    "Critical Time Projections",
    "Plot Trading Arrows",
    "Play Charts Continuously",
    "Overlay Plot as",
    "Show Alarms On Loading",
    "Automatically Adjust Data",
    "Allow MetaStock Data",
    "Auto Display Chart Statistics",
    "Display ARC Trend Lines",
    "Snap Trend Lines at Start",
    "Disable Splash Screen",
    "Magnify Tick Marker by",
    "Large Data Window",
    "Candlestick Chart Style",
    "Chart Scale on Right",
    "Show Grid Lines",
    "Auto Save Charts",
    "Open Charts Without Vol",
    "Display Dividend Chart as",
    "Show Avg Volume Line",
};

// Indexed by the tick step 0 to 5; TickStep maps a factor back to its index.
constexpr float kTickFactors[] = {0.0f, 1.25f, 1.5f, 1.75f, 2.0f, 2.25f};

// The text matches the False/True combo entries, so holds() with "T" or "F" can read it back.
std::string onOff(bool on)
{
    return on ? "True" : "False";
}

// A plain substring test: "True" holds "T", and "False" holds "F" but not "T".
bool holds(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// Returns '\0' for blank text, so no case of a letter switch matches it.
char firstLetter(const std::string& text)
{
    const std::string trimmed = platform::text::trim(text);
    return trimmed.empty() ? '\0' : trimmed[0];
}

char firstLetterUpper(const std::string& text)
{
    return platform::text::upperAscii(firstLetter(text));
}

// The on/off setting of a row that only switches; null for other rows.
bool* switchOf(int row, OpenState& open)
{
    // Rows 13 and 14 point into the OpenState argument rather than program state, so writes to
    // them land in that copy.
    auto& s = programState();
    switch (row) {
    case 4: return &s.MultiScreen;
    case 10: return &s.ContinuousPlay;
    case 12: return &s.DisplayAlarmsOnChart;
    case 13: return &open.adjustData;
    case 14: return &open.allowMetaStock;
    case 15: return &s.AutoStatsDisplay;
    case 16: return &s.DisplayArcTrends;
    case 17: return &s.SnapTrendAtStart;
    case 18: return &s.DisableSplashScreen;
    case 20: return &s.DataWindowLarge;
    case 22: return &s.RightScale;
    case 23: return &s.GridLines;
    case 24: return &s.AutoSaveChart;
    case 25: return &s.OpenWithoutVolume;
    case 27: return &s.ShowAvgVolume;
    default: return nullptr;
    }
}

// Shows the refusal with a fixed title; callers return the row that failed.
void refuse(const std::string& text)
{
    ChartDialogs::ShowError({text, "Configure Error"});
}

void saveColours(const SettingsStore& store)
{
    if (!IndicatorSettings::SaveColourSettings(store.Colours, programState().ProgramFolder))
        ChartDialogs::ShowError({"The colour settings could not be saved in \"" +
                                     std::string(IndicatorSettings::kColourSettingsFileName) + "\".",
                                 "File Error"});
}

const char* const kInvestmentWarning[] = {
    "With 'Plot Trading Arrows' set to true the software will",
    "display theoretical entry and exit points on some of the",
    "common indicators and a probability arrow on Continuation",
    "chart. These points can only be used as a guide and for",
    "education purposes as the theory of trading can often",
    "differ from the practise of trading. They do not take",
    "into account your financial objectives, financial",
    "situation or needs. You should assess whether the",
    "information is appropriate for you and consider talking",
    "to a licensed financial advisor before making any ",
    "investment decision. ",
    "The information is derived from sources that are",
    "believed to be accurate but the Brindle Markets accepts",
    "no liability of any kind to any person who relies on the",
    "information given by this software.",
    "Unless expressly stated none of the information should be",
    "be taken as a recommendation.",
    "Activating the 'Plot Trading Arrow' feature means you",
    "acknowledge and accept the above.",
};

// Lines are joined with CRLF and end with the yes/no question the message box asks.
std::string investmentWarning()
{
    std::string text;
    for (const char* line : kInvestmentWarning)
        text += std::string(line) + "\r\n";
    return text + "Continue to change 'Plot Trading Arrows' from OFF to ON?";
}

std::string number(double value)
{
    return platform::generalNumber(value);
}

} // namespace

// Rounds a factor up to the next step in kTickFactors. Example: 1.6 gives 3 (1.75), 1.9 gives 4
// (2.0), and anything above 2.25 also gives 4.
int TickStep(float factor)
{
    if (factor <= 1.0f)
        return 0;
    if (factor <= 1.25f)
        return 1;
    if (factor <= 1.5f)
        return 2;
    if (factor <= 1.75f)
        return 3;
    if (factor > 2.0f && factor <= 2.25f)
        return 5;
    return 4;
}

// Trims and upper-cases both sides, so " grey " matches Grey. Returns -1 when nothing matches,
// which callers treat as "leave unchanged".
int32_t BackgroundColourOf(const std::string& name)
{
    const std::string wanted = platform::text::upper(platform::text::trim(name));
    for (const auto& background : kBackgrounds)
        if (platform::text::upper(background.name) == wanted)
            return background.colour;
    return -1;
}

// Records the state that OK later compares against: the background and arrows at open, and the
// list positions. It also reads the two flags kept in their own INI section, where any leading
// number above zero counts as on.
OpenState ReadOpenState(const SettingsStore&)
{
    const auto& s = programState();
    OpenState open;
    {
        MainIni::ScopedIniSection section("RizuVorovod");
        open.adjustData = platform::text::leadingNumber(MainIni::ReadINI("tQAdjData", "1")) > 0;
        open.allowMetaStock = platform::text::leadingNumber(MainIni::ReadINI("Allow MSProcessing", "0")) > 0;
    }
    open.backgroundAtOpen = s.BackgroundColour;
    open.tradingArrowsAtOpen = s.PlotTradingArrows;
    // If the current background is in the table, the loop below replaces this default with its
    // position.
    open.backgroundPosition = kWhitePosition;
    for (int i = 0; i < static_cast<int>(std::size(kBackgrounds)); ++i)
        if (kBackgrounds[i].colour == s.BackgroundColour)
            open.backgroundPosition = i;
    open.multiScreenPosition = s.MultiScreen ? 1 : 0;
    open.tradingArrowsPosition = s.PlotTradingArrows ? 1 : 0;
    open.tickPosition = TickStep(s.TickLevel);
    return open;
}

// Out-of-range rows, including the header row 0, give an empty caption.
std::string RowCaption(int row)
{
    return row >= 1 && row <= kLastRow ? kCaptions[row] : "";
}

// These rows are edited with the text box; every other option row uses the combo box.
bool IsTextRow(int row)
{
    return row == 1 || row == 2 || row == 5 || row == 7 || row == 8;
}

std::vector<std::string> ListEntries(int row)
{
    switch (row) {
    case 3: {
        std::vector<std::string> names;
        for (const auto& background : kBackgrounds)
            names.emplace_back(background.name);
        return names;
    }
    case 6:
        return {"Standard Colours", "Day Colours", "Gann Colours", "Elder Impulse System Colours",
                "JB's Blue Bar Volatility", "Power Wave System"};
    case 11:
        return {"Line Chart", "Watermark Chart"};
    case 19:
        return {"0", "1", "2", "3", "4", "5"};
    case 21:
        return {"Standard Candle Chart", "Continuation Candle Chart", "American Candle Chart"};
    case 26:
        return {"Line Chart", "Area Chart"};
    default:
        // Every option row that is neither a text row nor listed above is a False/True switch.
        return IsTextRow(row) || row < 1 || row > kLastRow ? std::vector<std::string>{}
                                                           : std::vector<std::string>{"False", "True"};
    }
}

// Switch rows are answered by switchOf. Other rows are formatted from program state or the store,
// and unknown rows give "".
std::string CellText(int row, const SettingsStore& store, const OpenState& open)
{
    const auto& s = programState();
    // The copy exists because switchOf needs a mutable OpenState; nothing written to it escapes.
    OpenState working = open;
    if (bool* on = switchOf(row, working))
        return onOff(*on);
    switch (row) {
    case 1:
        // DisplayTime is in milliseconds. Example: 5000 gives "5 seconds", while exactly 1000
        // gives the singular "1 second".
        return platform::formatNumber(s.DisplayTime / 1000.0, "0") + (s.DisplayTime == 1000 ? " second" : " seconds");
    case 2:
        return platform::formatNumber(store.GSTRate, "0.00");
    case 3:
        for (const auto& background : kBackgrounds)
            if (background.colour == s.BackgroundColour)
                return background.name;
        // An unlisted background is shown as White, matching the position that ReadOpenState falls
        // back to.
        return "White";
    case 5:
        return platform::formatNumber(static_cast<double>(s.DefaultBarCount), "0");
    case 6:
        switch (s.BarColour) {
        case 1: return "Day Colours";
        case 2: return "Gann Colours";
        case 4: return "Elder Impulse";
        case 5: return "JB's Blue Bar Volatility System";
        case 6: return "Power Wave System";
        default: return "Standard Colours";
        }
    case 7:
        return s.CountBackSettings;
    case 8:
        return number(s.TimePeriodSetting);
    case 9:
        return onOff(s.PlotTradingArrows);
    case 11:
        return s.OverlayType == 0 ? "Line Chart" : s.OverlayType == 1 ? "Watermark Chart" : "";
    case 19:
        return std::to_string(TickStep(s.TickLevel));
    case 21:
        return s.CandleChartStyle == 1 ? "Continuation Candle Chart"
               : s.CandleChartStyle == 2 ? "American Candle Chart"
                                         : "Standard Candle Chart";
    case 26:
        return s.DisplayDivChart == 1 ? "Area Chart" : "Line Chart";
    default:
        return "";
    }
}

// Returns the combo index to preselect. Rows 3, 4, 9 and 19 use the positions stored at open,
// rather than the live state.
int ListPosition(int row, const OpenState& open)
{
    const auto& s = programState();
    OpenState working = open;
    switch (row) {
    case 3: return open.backgroundPosition;
    case 4: return open.multiScreenPosition;
    case 9: return open.tradingArrowsPosition;
    case 19: return open.tickPosition;
    // Bar colour 3 has no list entry, so values above it shift down by one. Example: Elder Impulse
    // (4) is list index 3.
    case 6: return s.BarColour < 3 ? s.BarColour : s.BarColour - 1;
    case 11: return s.OverlayType;
    case 21: return s.CandleChartStyle;
    case 26: return s.DisplayDivChart;
    default: {
        const bool* on = switchOf(row, working);
        return on && *on ? 1 : 0;
    }
    }
}

// Row 7 is trimmed and loses one trailing comma: "1,2,3," becomes "1,2,3". The number rows are
// reformatted only when the text is a plain number; otherwise the typed text is kept, so the
// number check on OK can catch it.
std::string CommittedText(int row, const std::string& typed)
{
    if (row == 7) {
        std::string text = platform::text::trim(typed);
        if (!text.empty() && text.back() == ',')
            text.pop_back();
        return text;
    }
    const auto value = plainNumber(typed);
    if (row == 5 && value)
        return platform::formatNumber(*value, "0");
    if ((row == 1 || row == 2 || row == 8) && value)
        return platform::formatNumber(*value, "0.00####");
    return typed;
}

// Returns the first of rows 1, 2, 5 and 8 whose text is not a number, or 0 when all pass; row 0 is
// the header, so 0 cannot be a failing row.
int FirstRowThatIsNoNumber(const std::array<std::string, kGridRows>& cells)
{
    for (const int row : {1, 2, 5, 8}) {
        std::string_view text = cells[static_cast<std::size_t>(row)];
        // The display time cell carries its unit, which is removed before the number test so "5
        // seconds" is checked as "5".
        if (row == 1)
            for (const std::string_view unit : {" seconds", " second"})
                if (text.ends_with(unit)) {
                    text.remove_suffix(unit.size());
                    break;
                }
        if (!MiscFunctions::BoxTextNumber(text))
            return row;
    }
    return 0;
}

// Returns true only when it changed colours, which tells the caller to save them. A change that
// neither enters nor leaves black changes nothing.
bool RecolourForBackground(SettingsStore& store, int32_t atOpen, int32_t now)
{
    if (now == atOpen)
        return false;
    // When switching to black, every black system colour is replaced (entry 1 with one colour, the
    // rest with another), and indicators coloured 0 are given a new colour.
    if (now == kBlack) {
        for (int entry = 1; entry <= SystemColourTable::size(); ++entry)
            if (store.Colours[entry] == kBlack)
                store.Colours[entry] = entry == 1 ? 16711935 : 255;
        for (auto& setting : store.Indicators)
            if (setting.Colour == 0)
                setting.Colour = 16711680;
        return true;
    }
    // When leaving black, white system and indicator colours become black.
    if (atOpen == kBlack) {
        for (auto& colour : store.Colours)
            if (colour == kWhite)
                colour = kBlack;
        for (auto& setting : store.Indicators)
            if (setting.Colour == static_cast<float>(kWhite))
                setting.Colour = 0;
        return true;
    }
    return false;
}

// Applies rows in order and stops at the first refusal, returning its row. Rows before it are
// already applied; 0 means all applied. It may rewrite cells, set saveDefaults and change the
// OpenState flags.
int ApplyOptions(std::array<std::string, kGridRows>& cells, SettingsStore& store, OpenState& open,
                 bool& saveDefaults)
{
    auto& s = programState();
    // Reads the leading number of a cell, so "5 seconds" gives 5.
    auto value = [&](int row) { return platform::text::leadingNumber(cells[static_cast<std::size_t>(row)]); };

    const double seconds = value(1);
    // Accepts 1 to 60 seconds. On refusal the cell is reset to the current time before returning.
    if (seconds * 1000 > 60000 || seconds * 1000 < 1000) {
        cells[1] = platform::formatNumber(s.DisplayTime / 1000.0, "0") + " seconds";
        refuse("Chart display time must be between 1 and 60 seconds.");
        return 1;
    }
    s.DisplayTime = platform::toInt32(seconds * 1000);

    const double rate = value(2);
    if (rate < 0 || rate > 1) {
        cells[2] = platform::formatNumber(store.GSTRate, "0.00#");
        refuse("The GST value must be between 0 and 1 (100%).");
        return 2;
    }
    store.GSTRate = rate;

    // An unknown name keeps the current background, and the checks below then see no change.
    if (const int32_t colour = BackgroundColourOf(cells[3]); colour >= 0)
        s.BackgroundColour = colour;
    if (s.BackgroundColour == kBlack && open.backgroundAtOpen != kBlack)
        platform::MsgBox("Changing the backgound colour to black will cause all previous\r\n"
                         "black settings (eg: the vertical scale) to be set to a factory\r\n"
                         "default colour. To change any of these settings to any other\r\n"
                         "colour see the 'Charting - Change colour' menu item.",
                         platform::MB_Information, "Colour Settings");
    // Recoloured tables are saved at once and force the defaults to be written, whatever the check
    // box said.
    if (RecolourForBackground(store, open.backgroundAtOpen, s.BackgroundColour)) {
        saveColours(store);
        saveDefaults = true;
    }

    s.MultiScreen = holds(cells[4], "T");

    const double loadPeriod = value(5);
    // The negated test also refuses NaN. A refusal sets both counts to 254 before returning.
    if (!(loadPeriod > 0) || loadPeriod > kMaxChartBars) {
        refuse("The default load period must be between 1 and 1500.");
        s.DefaultBarCount = 254;
        s.RecordsOfRun = 254;
        return 5;
    }
    s.DefaultBarCount = platform::toInt16(loadPeriod);
    s.RecordsOfRun = s.DefaultBarCount;

    // Only the first letter of the cell chooses the colour scheme; an unknown letter keeps the
    // current one.
    switch (firstLetterUpper(cells[6])) {
    case 'S': s.BarColour = 0; break;
    case 'D': s.BarColour = 1; break;
    case 'G': s.BarColour = 2; break;
    case 'E': s.BarColour = 4; break;
    case 'J': s.BarColour = 5; break;
    case 'P': s.BarColour = 6; break;
    default: break;
    }
    s.CountBackSettings = cells[7];
    s.TimePeriodSetting = static_cast<float>(value(8));

    // Turning arrows on needs a Yes to the warning. Its default button is the second one, so a
    // plain Enter leaves them off.
    if (holds(cells[9], "T") && !s.PlotTradingArrows) {
        platform::Beep();
        s.PlotTradingArrows = platform::MsgBox(investmentWarning(),
                                               platform::MB_YesNo + platform::MB_Exclamation +
                                                   platform::MB_DefaultButton2,
                                               "Investment Warning") == platform::IDYES;
    } else if (holds(cells[9], "F") && s.PlotTradingArrows) {
        s.PlotTradingArrows = false;
    }

    switch (firstLetterUpper(cells[11])) {
    case 'L': s.OverlayType = 0; break;
    case 'W': s.OverlayType = 1; break;
    default: break;
    }
    // Every switch row is written through its switchOf pointer; all these rows return non-null.
    // Row 4 is set again here with the same test as above.
    for (int row : {4, 10, 12, 13, 14, 15, 16, 17, 18, 20, 22, 23, 24, 25, 27})
        *switchOf(row, open) = holds(cells[static_cast<std::size_t>(row)], "T");

    const double step = value(19);
    // Only a whole step from 0 to 5 picks a factor; anything else falls back to 2.0. Example: "3"
    // gives 1.75, and TickStep maps that back to 3.
    s.TickLevel = step >= 0 && step <= 5 && step == std::floor(step) ? kTickFactors[static_cast<int>(step)] : 2.0f;
    // The comparison is case-sensitive, unlike the letter switches above.
    s.CandleChartStyle = firstLetter(cells[21]) == 'C' ? 1 : firstLetter(cells[21]) == 'A' ? 2 : 0;
    s.DisplayDivChart = holds(cells[26], "Area") ? 1 : 0;
    return 0;
}

void WriteOptionSettings(const SettingsStore& store, const OpenState& open)
{
    const auto& s = programState();
    // Switches are stored as "-1" for on and "0" for off.
    auto onOffValue = [](bool on) { return std::string(on ? "-1" : "0"); };
    // Trading arrows that were already on at open and are still on are written as "1" instead of
    // "-1".
    const std::pair<const char*, std::string> keys[] = {
        {"Display Time", std::to_string(s.DisplayTime)},
        {"GST Percentage", number(store.GSTRate)},
        {"Background Colour", std::to_string(s.BackgroundColour)},
        {"MultiScreen", onOffValue(s.MultiScreen)},
        {"Load Period", std::to_string(s.DefaultBarCount)},
        {"Bar Colour", std::to_string(s.BarColour)},
        {"Continuous Play", onOffValue(s.ContinuousPlay)},
        {"Count Back Settings", platform::text::trim(s.CountBackSettings)},
        {"Time Period Setting", number(s.TimePeriodSetting)},
        {"Plot Trading Arrows", open.tradingArrowsAtOpen && s.PlotTradingArrows ? "1" : onOffValue(s.PlotTradingArrows)},
        {"Overlay Type", std::to_string(s.OverlayType)},
        {"Display Alarms on Chart", onOffValue(s.DisplayAlarmsOnChart)},
        {"Auto Stats Display", onOffValue(s.AutoStatsDisplay)},
        {"Display Arc Trends", onOffValue(s.DisplayArcTrends)},
        {"Snap Trend at Start", onOffValue(s.SnapTrendAtStart)},
        {"Disable Splash Screen", onOffValue(s.DisableSplashScreen)},
        {"Tick Level", number(s.TickLevel)},
        {"Data Window Large", onOffValue(s.DataWindowLarge)},
        {"Candle Chart Style", platform::formatNumber(static_cast<double>(s.CandleChartStyle), "0")},
        {"Right Scale", onOffValue(s.RightScale)},
        {"Grid Lines", onOffValue(s.GridLines)},
        {"Auto Save Chart", onOffValue(s.AutoSaveChart)},
        {"Open Without Volume", onOffValue(s.OpenWithoutVolume)},
        {"Display Div Chart", platform::formatNumber(static_cast<double>(s.DisplayDivChart), "0")},
        {"Show Avg Volume", onOffValue(s.ShowAvgVolume)},
    };
    for (const auto& [key, text] : keys)
        MainIni::WriteINI(key, text);
    // The two flags from ReadOpenState are written under the same section name they were read
    // from.
    MainIni::ScopedIniSection section("RizuVorovod");
    MainIni::WriteINI("Allow MSProcessing", open.allowMetaStock ? "1" : "0");
    MainIni::WriteINI("tQAdjData", open.adjustData ? "1" : "0");
}

} // namespace ProgramOptions

using namespace ProgramOptions;

namespace {

int pixels(double twips)
{
    return static_cast<int>(platform::pixelsFromTwips(twips));
}

} // namespace

frmConfigure::frmConfigure(QWidget* parent) : frmConfigure(settingsStore(), parent) {}

frmConfigure::frmConfigure(SettingsStore& store, QWidget* parent) : QDialog(parent), m_store(store)
{
    ChartDialogs::Internal::SetUpDialog(this, "Configure ", Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* layout = new QGridLayout(this);
    // One row per option plus the header row.
    grdConfig = new QTableWidget(kGridRows, 2, this);
    grdConfig->horizontalHeader()->hide();
    grdConfig->verticalHeader()->hide();
    // Cells are never edited in place; editing goes through the floating editors placed over the
    // value column.
    grdConfig->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdConfig->setSelectionMode(QAbstractItemView::SingleSelection);
    // The columns are at least their 2000 twips, and wide enough for the
    // longest caption and value in the font in use.
    const QFontMetrics metrics(grdConfig->font());
    const int captionWidth = std::max(pixels(2000), metrics.horizontalAdvance("Auto Display Chart Statistics") + 12);
    const int valueWidth = std::max(pixels(2000), metrics.horizontalAdvance("JB's Blue Bar Volatility System") + 30);
    grdConfig->setColumnWidth(0, captionWidth);
    grdConfig->setColumnWidth(1, valueWidth);
    grdConfig->setFixedWidth(captionWidth + valueWidth + pixels(240));
    grdConfig->setMinimumHeight(360);
    layout->addWidget(grdConfig, 0, 0, 1, 3);

    // The editors are children of the viewport, so the cell rectangles from visualRect fit them
    // directly.
    txtEdit = new QLineEdit(grdConfig->viewport());
    txtEdit->hide();
    txtEdit->installEventFilter(this);
    cmbEdit = new QComboBox(grdConfig->viewport());
    cmbEdit->setEditable(false);
    cmbEdit->hide();
    // Rows take the line edit's preferred height so an editor fills a row exactly.
    grdConfig->verticalHeader()->setMinimumSectionSize(txtEdit->sizeHint().height());
    grdConfig->verticalHeader()->setDefaultSectionSize(txtEdit->sizeHint().height());

    Check1 = new QCheckBox("Set new values as the default", this);
    layout->addWidget(Check1, 1, 0, 1, 3);
    btnReturn = new QPushButton("OK", this);
    btnCancel = new QPushButton("Cancel", this);
    for (QPushButton* button : {btnReturn, btnCancel})
        button->setAutoDefault(false);
    layout->addWidget(btnReturn, 2, 1);
    layout->addWidget(btnCancel, 2, 2);

    // Leaving a cell commits the editor into the cell being left.
    connect(grdConfig, &QTableWidget::currentCellChanged, this,
            [this](int, int, int previousRow, int previousColumn) { commitEdit(previousRow, previousColumn); });
    connect(grdConfig, &QTableWidget::cellPressed, this, [this] { grdConfig_MouseDown(); });
    connect(grdConfig, &QTableWidget::cellClicked, this, [this] { grdConfig_MouseUp(); });
    connect(grdConfig->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { grdConfig_Scroll(); });
    connect(btnReturn, &QPushButton::clicked, this, [this] { btnReturn_Click(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });
    MiscFunctions::EscapeClicks(btnCancel);

    ChartDialogs::Internal::CentreOnMainWindow(this);
    m_open = ReadOpenState(m_store);
    fillGrid();
    // Cell signals raised before this point are ignored by the handlers that test m_loaded.
    m_loaded = true;
}

void frmConfigure::fillGrid()
{
    // Signals are blocked so filling cells and setting the current cell commit nothing.
    const QSignalBlocker blocker(grdConfig);
    auto header = [this](int column, const char* text) {
        auto* item = new QTableWidgetItem(text);
        QFont bold = item->font();
        bold.setBold(true);
        item->setFont(bold);
        item->setBackground(QColor(212, 208, 200));
        item->setFlags(Qt::ItemIsEnabled);
        grdConfig->setItem(0, column, item);
    };
    header(0, "Item");
    header(1, "Value");
    for (int row = 1; row <= kLastRow; ++row) {
        grdConfig->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(RowCaption(row))));
        setCell(row, CellText(row, m_store, m_open));
    }
    // Only program state gets the default; the row 7 cell keeps the text already written to it.
    if (programState().CountBackSettings.empty())
        programState().CountBackSettings = "1,2,3,4,5,6,7,8,9";
    grdConfig->setCurrentCell(1, 0);
}

// A row with no value item reads as empty.
std::string frmConfigure::cellText(int row) const
{
    const QTableWidgetItem* item = grdConfig->item(row, 1);
    return item ? item->text().toStdString() : std::string();
}

void frmConfigure::setCell(int row, const std::string& text)
{
    if (auto* item = grdConfig->item(row, 1))
        item->setText(QString::fromStdString(text));
    else
        grdConfig->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(text)));
}

void frmConfigure::placeEditor(QWidget* editor)
{
    // The editor is laid over the value cell of the current row.
    const QRect cell = grdConfig->visualRect(grdConfig->model()->index(grdConfig->currentRow(), 1));
    editor->setGeometry(cell);
    editor->show();
    editor->raise();
    editor->setFocus();
}

void frmConfigure::hideEditors()
{
    txtEdit->hide();
    cmbEdit->hide();
}

void frmConfigure::ShowTextEditor()
{
    m_listMode = false;
    cmbEdit->hide();
    txtEdit->setText(QString::fromStdString(cellText(grdConfig->currentRow())));
    // A refusal names the box by its row.
    txtEdit->setAccessibleName(QString::fromStdString(RowCaption(grdConfig->currentRow())));
    placeEditor(txtEdit);
    txtEdit->selectAll();
}

void frmConfigure::ShowListEditor()
{
    m_listMode = true;
    txtEdit->hide();
    const int row = grdConfig->currentRow();
    cmbEdit->clear();
    for (const auto& entry : ListEntries(row))
        cmbEdit->addItem(QString::fromStdString(entry));
    // The preselected entry comes from ListPosition, not from the cell text.
    cmbEdit->setCurrentIndex(ListPosition(row, m_open));
    placeEditor(cmbEdit);
}

// A press outside the value column clears and hides the text editor.
void frmConfigure::grdConfig_MouseDown()
{
    if (grdConfig->currentColumn() != 1 || grdConfig->currentRow() > kLastRow) {
        txtEdit->clear();
        txtEdit->hide();
    }
}

// Opens the editor that suits the row, but only after loading and only on the value column of an
// option row.
void frmConfigure::grdConfig_MouseUp()
{
    const int row = grdConfig->currentRow();
    if (!m_loaded || grdConfig->currentColumn() != 1 || row < 1 || row > kLastRow)
        return;
    if (IsTextRow(row))
        ShowTextEditor();
    else
        ShowListEditor();
}

// Writes the open editor's value back into the given cell. m_listMode records which editor was
// opened last.
void frmConfigure::commitEdit(int row, int column)
{
    if (!m_loaded || column != 1 || row < 1 || row > kLastRow)
        return;
    if (m_listMode)
        setCell(row, cmbEdit->currentText().toStdString());
    else
        setCell(row, CommittedText(row, txtEdit->text().toStdString()));
}

void frmConfigure::grdConfig_LeaveCell()
{
    commitEdit(grdConfig->currentRow(), grdConfig->currentColumn());
}

// The editor is committed and hidden because after scrolling it would no longer sit over its cell.
void frmConfigure::grdConfig_Scroll()
{
    grdConfig_LeaveCell();
    hideEditors();
}

void frmConfigure::txtEdit_KeyDown(int key)
{
    const int row = grdConfig->currentRow();
    int next = 0;
    // Up and Down wrap around: Up from row 1 goes to kLastRow, and Down from kLastRow goes to row
    // 1.
    if (key == Qt::Key_Up)
        next = row <= 1 ? kLastRow : row - 1;
    else if (key == Qt::Key_Down)
        next = row >= kLastRow ? 1 : row + 1;
    else
        return;
    // The current row is committed first, because the blocked signals below stop
    // currentCellChanged from doing it.
    grdConfig_LeaveCell();
    {
        const QSignalBlocker blocker(grdConfig);
        // Past row 12 the view scrolls so that row next-12 is at the top. Example: moving to row
        // 20 puts row 8 at the top. The scroll bar is blocked so grdConfig_Scroll does not hide
        // the editor.
        if (next > 12) {
            const QSignalBlocker scrolling(grdConfig->verticalScrollBar());
            grdConfig->scrollToItem(grdConfig->item(next - 12, 0), QAbstractItemView::PositionAtTop);
        }
        grdConfig->setCurrentCell(next, 1);
    }
    // This reopens the right editor on the new row.
    grdConfig_MouseUp();
}

void frmConfigure::btnReturn_Click()
{
    grdConfig_LeaveCell();
    hideEditors();
    std::array<std::string, kGridRows> cells;
    for (int row = 1; row <= kLastRow; ++row)
        cells[static_cast<std::size_t>(row)] = cellText(row);
    // A figure that is no number applies no row: its editor opens on it
    // again for the user to put right.
    if (const int row = FirstRowThatIsNoNumber(cells)) {
        {
            // The signals are blocked so the move commits no stale editor text over the bad cell.
            const QSignalBlocker blocker(grdConfig);
            const QSignalBlocker scrolling(grdConfig->verticalScrollBar());
            grdConfig->scrollToItem(grdConfig->item(row, 1));
            grdConfig->setCurrentCell(row, 1);
        }
        // The text editor opens on the bad row before the refusal is shown for it.
        grdConfig_MouseUp();
        MiscFunctions::RefuseBoxText(txtEdit, "a number");
        return;
    }
    // ApplyOptions may turn this on when the colour tables change.
    bool saveDefaults = Check1->isChecked();
    const int failed = ApplyOptions(cells, m_store, m_open, saveDefaults);
    // Cells are copied back even on failure, since ApplyOptions may have reset the refused cell.
    for (int row = 1; row <= kLastRow; ++row)
        setCell(row, cells[static_cast<std::size_t>(row)]);
    // The check box reflects a save that was forced by recolouring.
    Check1->setChecked(saveDefaults);
    if (failed != 0)
        return;
    // The settings are applied to program state either way; they reach the INI file only when
    // defaults are saved.
    if (saveDefaults)
        WriteOptionSettings(m_store, m_open);
    accept();
}

void frmConfigure::btnCancel_Click()
{
    reject();
}

bool frmConfigure::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtEdit && event->type() == QEvent::FocusIn)
        MiscFunctions::SelectAllText(txtEdit);
    if (watched == txtEdit && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            txtEdit_KeyDown(key->key());
            return true;
        }
        // A comma is let through only on the countback row. Returning false hands it to the editor
        // untouched.
        if (key->text() == "," && grdConfig->currentRow() == 7)
            return false;
        // Every other key is screened as a number, with the flag set.
        if (ChartDialogs::Internal::FilterNumericKey(this, key, true))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}
