#pragma once
// Saving a chart window as an active chart and rebuilding it from one: the
// kinds of file and their folders and names, the header and records built
// from the window's state, the reload of the bars and the restore of the
// drawn objects, indicators and undo list on the new bars; the auto-save on
// closing and its merge when the instrument comes back; the simulated
// chart's save; the period changes through temporary charts; the value
// conversions of the panes. ActiveCharts works on a ChartState and its
// ChartOperations and asks the window for the rest through ActiveChartHost,
// so all of it is tested without a window.

#include <chart/files/ActiveChartFile.h>
#include <chart/state/ChartOperations.h>
#include <chart/state/ChartState.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace chart {

// ActiveFileType: the kind of a window's file.
namespace ActiveKind {
inline constexpr uint8_t Ordinary = 0;
inline constexpr uint8_t Recommendation = 1;
inline constexpr uint8_t Portfolio = 2;
inline constexpr uint8_t AutoSave = 3;
inline constexpr uint8_t TickDayStep = 4;
inline constexpr uint8_t TemporaryPeriod = 5;
} // namespace ActiveKind

// Program-wide state of the active charts: the stored overlay chart (one
// for the program), the window that shows the simulated instrument and the
// portfolio folder ("Path Portfolio").
struct ActiveChartGlobals {
    SavedOverlayRecord Overlay;
    int16_t SimChartScreen = 0;
    std::string PortfolioFolder;
};
ActiveChartGlobals& activeChartGlobals();

// Texts.
inline constexpr const char* kSaveActiveTitle = "Save Active Chart";
inline constexpr const char* kSimulatedNotSavedMessage = "A simulated chart cannot be saved as an active chart.";
inline constexpr const char* kZoomedNotSavedMessage = "A zoomed chart cannot be saved as an active chart.";
inline constexpr const char* kWrongVersionMessage =
    "There is an error in this active chart or it is the wrong version. The active chart will need to be setup "
    "again and re-saved.";
inline constexpr const char* kLoadingErrorMessage = "There has been error loading this chart.";
inline constexpr const char* kLoadingErrorTitle = "Active Loading Error";
inline constexpr const char* kRangeChartPeriodMessage = "You can not change period on a set range chart.";

// The extension of a kind (an auto-save file by the chart's period).
std::string ActiveKindExtension(uint8_t kind, float period);
// The folder of kinds 1 to 4; kinds 0 and 5 use the active-chart folder.
std::string ActiveKindFolder(uint8_t kind);
// The kind of a file by its name: 1 ".REC", 2 ".PAC", 5 ".TMP", else 0.
uint8_t ActiveKindOfFile(const std::string& fileName);

// The value at logical Y of a pane (price, indicator value, histogram
// value, volume); 0 for any other pane. GetLineValue is the same.
float GetYValue(const ChartState& state, float y, int area);
// The logical Y of a value in a pane; 0 for any other pane or no slot.
float GetValueY(const ChartState& state, float value, int area);

// What the active charts ask of the chart window and the main window. Every
// member may be empty: the step is then left out.
struct ActiveChartHost {
    std::function<bool()> VolumePaneVisible;
    // Opens the prepared request (intraday through the open-tick-chart
    // command); the bars loaded, 0 when the load failed.
    std::function<int32_t(const ChartRequestRecord& request, bool intraday, bool temporary)> OpenData;
    // Adds an indicator through the main window's indicator command; false
    // when its calculation failed.
    std::function<bool(int16_t id)> AddIndicator;
    // The tools kept in the header (Darvas boxes, wave, automatic channels,
    // option expiry lines), recomputed on the new bars.
    std::function<void(const ActiveChartHeader& header, bool optionExpiryLines)> RestoreTools;
    // Repaints the line, misc and arrow layers of the panes and replays them.
    std::function<void()> RepaintObjects;
    std::function<void()> UnloadWindow;
    // Steps of the reset that belong to the window: metafiles and panes.
    std::function<void()> ResetPanes;
    std::function<void()> AfterPeriodChange; // dividend markers, information panel
    // Applies the scale placed in ScaleDialogValues() (Zoom.h) without
    // asking: the window's ChangeScaleSettings(true).
    std::function<void()> ApplyStoredScale;
    // The number of the window table's current chart window: while it is
    // the simulated chart's, no chart is saved as an active chart.
    std::function<int16_t()> CurrentScreen;
};

enum class SaveOutcome { NotSaved, Saved };
enum class LoadOutcome {
    Loaded,
    Refused,     // message shown; the caller unloads the window
    Stopped,     // the window stays as it is
    NoData,      // the data file is missing or has no last price: FileName emptied
};

class ActiveCharts {
public:
    ActiveCharts(ChartState& state, ChartOperations& operations, ChartWindowSide& side, ActiveChartHost& host)
        : m_state(state), m_operations(operations), m_side(side), m_host(host)
    {
    }

    // The active-chart file of the window as it stands (header, records
    // converted to bar offsets and values, indicator entries, undo list,
    // the program's overlay record).
    ActiveChartFile BuildActiveChartFile(const std::string& comments) const;

    // Saves the window as an active chart. fileName: empty to derive it;
    // on return the full path written. comments: empty takes the window's
    // comments, "#" stores none. isRec not 0 makes a recommendation chart;
    // holdWarning -1 asks nothing and stays silent on a zoomed chart.
    SaveOutcome SaveActiveChart(std::string& fileName, const std::string& comments, int16_t& isRec,
                                int16_t& holdWarning);

    // Rebuilds the window from an active chart.
    LoadOutcome LoadActiveChart(std::string& fileName);

    // Lays the instrument's auto-saved objects (or those of the file named)
    // onto the loaded chart, shifted to its first bar. Never while an
    // active chart loads.
    void GetAutoSaveChart(std::string fileName);
    // The auto-save file of the loaded instrument.
    std::string AutoSaveFileName() const;
    // The auto-save on closing: nothing while the program closes (it saves
    // every chart itself), with the setting off or on a zoomed chart.
    void QueryUnload(int unloadMode);
    // Saves a simulated chart as an ordinary active chart under a code and
    // a file name the user types. False when nothing was saved.
    bool ForceSimSave();

    // Switches between daily (0), weekly (1) and monthly (2) bars, keeping
    // the work of each period in a temporary chart of this window.
    void ChangeChartPeriod(int16_t periodFlag);
    // Reloads the chart with the request the caller prepared (the history
    // window's period views).
    void ChangeDisplayPeriod();
    // Empties the window of everything drawn and calculated.
    void ResettheDisplay();
    // Saves the chart's indicators as a style sheet at fileName (a full
    // path): -1 when written, else 0 after a message.
    int16_t SaveStyleSheet(const std::string& fileName);
    // Adds the indicators of the named style sheet (inside the StyleSheets
    // folder) to the chart; a point-and-figure or linear swing chart takes
    // none. Always 0.
    int16_t LoadStyleSheet(const std::string& name);

    // The temporary chart of a period flag for this window.
    std::string TemporaryChartPath(int16_t periodFlag) const;

private:
    // Puts the file's lines, texts and arrows onto the new bars, dropping
    // what shifts left of the first bar; the undo list follows.
    struct RestoreCounts {
        bool optionExpiry = false;
        bool strikeZone = false;
    };
    RestoreCounts restoreObjects(const ActiveChartFile& file, int32_t droppedBars, int textRecords, bool merge);
    void restoreUndoList(const ActiveChartFile& file);
    // Darvas boxes, wave and automatic channels kept in the header.
    void restoreHeaderTools(const ActiveChartHeader& header, bool optionExpiryLines);
    void clearObjectCounts();
    float storedX(float x) const;
    float restoredX(float offset) const;

    ChartState& m_state;
    ChartOperations& m_operations;
    ChartWindowSide& m_side;
    ActiveChartHost& m_host;
};

// The bars between two first-bar dates by the chart's period: weekdays on
// a daily chart, weeks on a weekly chart, months otherwise; 0 when the new
// first bar is not later.
int32_t BarsBetween(int32_t savedFirstDate, int32_t newFirstDate, float period);

} // namespace chart
