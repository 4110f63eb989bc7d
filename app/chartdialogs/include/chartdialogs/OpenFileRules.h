#pragma once
// The open-file window's rules without the window: the file patterns, the
// statistics panel's texts, the records slider, the default dates, the
// checks of OK and the chart request it fills.

#include <chartdialogs/DialogMessage.h>

#include <common/DataRecords.h>

#include <tqmain/tqmain.h>

#include <cstdint>
#include <optional>
#include <string>

namespace OpenFileRules {

inline constexpr int kMaxRecords = kMaxChartBars; // 1500
inline constexpr float kDaily = 1.0f;
inline constexpr float kWeekly = 5.0f;
inline constexpr float kMonthly = 21.25f;

using Message = ChartDialogs::Message;

// ---- Files -------------------------------------------------------------------

// The extension of a file-type item: its first four characters, trimmed
// ("EOD - End Of Day Files" gives "EOD").
std::string FileTypeExtension(const std::string& item);
// The file list's pattern: every file of the type, or only the codes of
// three characters and the currency, commodity, futures and overseas
// families.
std::string InstrumentPattern(bool showAllInstruments, const std::string& extension);
// The pattern "..." gives for the filter text: the text without "." gets
// ".EOD", a text with "." keeps what is up to its first "." and gets "EOD";
// a text equal to the current pattern gives "*.EOD" instead.
std::string UserFilePattern(const std::string& filterText, const std::string& currentPattern);

// The file name of the instrument text with the extension: the name after
// the last separator made the instrument's file name (a file's whole name,
// as the list shows it, stays itself; a code gets the extension), the
// folders of a full path kept as they are.
std::string DataFileNameFor(const std::string& text, const std::string& extension);
// The file the instrument text names: a full path as it is, else the name
// inside the folder.
std::string InstrumentPath(const std::string& folder, const std::string& text);
// True for a text that names a full path.
bool IsFullPath(const std::string& text);
// The note under the file list when files of the pattern were left out of
// it for names it cannot show; empty when none was.
std::string FilesLeftOutNote(int count);

// ---- Statistics panel ----------------------------------------------------------

// The data provider shown for a header's provider code.
std::string ProviderName(int32_t providerCode);
// The industry-group key of a header: the industry code followed by the
// sector code in two digits (10 and 5 give 1005).
int32_t IndustryGroupKey(int16_t industry, int16_t sector);

// ---- Dates ---------------------------------------------------------------------

// A Saturday moved back one day, a Sunday two.
int32_t StepBackOverWeekend(int32_t date);
// The start of the default date range: the first date when the file holds
// fewer records than loadPeriod, else the last date less loadPeriod / 5
// weeks, to the nearest day.
double DefaultStartDate(double firstDate, double lastDate, int32_t recordCount, int loadPeriod);
// 1 January of the year before the last date's, moved off a weekend to the
// Monday.
int32_t SeasonalStartDate(double lastDate);
// Calendar months from the first date to the last (month ends crossed).
int MonthsBetween(double firstDate, double lastDate);

// ---- Records -------------------------------------------------------------------

// The number value of a text (the number it begins with, 0 for none) and
// the nearest whole number, halves to even.
double NumberValue(const std::string& text);
int WholeNumber(double value);

struct SliderSetup {
    int maximum = 0;
    int value = 0;
    int tickSpacing = 0;
    int recordsOfRun = 0; // possibly raised to the load period
};
// The records slider for a file: nothing before a file is shown (first date
// 0) or when no bar fits. Monthly charts count the months between the
// dates, other periods the whole bars of the records; at most 1500; a
// maximum of 1 becomes 2 with the value one below it.
std::optional<SliderSetup> SetUpSlider(double firstDate, double lastDate, int32_t recordCount, float period,
                                       int recordsOfRun, int loadPeriod);

// What leaving the records text does: the message (if any), the text and
// the slider value it leaves (no slider change when not set), and the
// records of the run.
struct RecordsEntry {
    std::optional<Message> message;
    std::string text;
    std::optional<int> sliderValue;
    int recordsOfRun = 0;
};
RecordsEntry LeaveRecordsText(const std::string& text, int sliderMaximum);

// ---- OK --------------------------------------------------------------------------

enum class Focus { None, InstrumentOrList, Records, List };

// Everything OK checks, as the window holds it when OK is pressed.
struct LoadSettings {
    std::string instrumentText;
    bool dateRange = false;
    double firstDate = 0, lastDate = 0;   // the statistics panel's dates
    double startDate = 0, endDate = 0;    // the date labels' stored dates
    std::string path;                      // the file OK would open
    bool fileExists = false;
    int16_t headerVersion = 1;            // of the header read last
    std::string recordsText;
    float period = kDaily;
    int32_t headerRecords = 0;            // of the header read last
    std::string freeSpaceText;
};
struct LoadFailure {
    int check = 0; // 1 to 11, the checks in the order OK runs them
    Message message;
    Focus focus = Focus::None;
};
// The first check that fails; nothing when the chart may open. Checks 1 and
// 2 (instrument, dates) come before OK changes anything, the rest after it
// has taken the folder's settings and named the file.
std::optional<LoadFailure> CheckLoadSettings(const LoadSettings& settings);

// What OK puts into the chart request besides the header's values.
struct RequestChoice {
    std::string path;
    std::string market;
    int16_t listPosition = -1;
    std::string symbol;
    float barsToLoad = 0;
    float period = kDaily;
    bool seasonal = false;
    double rangeStart = 0, rangeEnd = 0; // 0 unless an explicit date range
    float freeSpacePercent = 10;
    int16_t loadMode = 1;                // 1 fixed, 2 floating periods
    int styleSheet = 0;                  // position in the style list, 0 none
};
// Fills the request's fields for the chart; TickStart, TickEnd and
// StartRecord keep their values.
void FillChartRequest(ChartRequestRecord& request, const EodHeader& header, const RequestChoice& choice);

} // namespace OpenFileRules
