/*
 * Rules of the open-file window, kept apart from its widgets: file patterns and names, date
 * defaults, slider and record-count limits, the checks run before a load and the filling of the
 * chart request. The functions take plain values and return plain values or messages, so the
 * window calls them and then shows the results. CheckLoadSettings is the gate before
 * FillChartRequest copies the choice and the file header into the request.
 */
#include <chartdialogs/OpenFileRules.h>

#include <common/DataFiles.h>
#include <common/DateFunctions.h>

#include <tqmain/eod.h>

#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <cmath>

namespace OpenFileRules {

namespace {

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

Message recordError(std::string text)
{
    return {std::move(text), "Record Error"};
}

} // namespace

std::string FileTypeExtension(const std::string& item)
{
    // The first four characters of a type-list item, trimmed, are its extension.
    return platform::text::trim(platform::text::leftChars(item, 4));
}

std::string InstrumentPattern(bool showAllInstruments, const std::string& extension)
{
    // With every instrument shown, any file of the chosen extension is listed; otherwise a fixed
    // set of EOD patterns is used.
    if (showAllInstruments)
        return "*." + extension;
    return "???.EOD;AUD-*.EOD;COM-*.EOD;FUT-*.EOD;OS-*.EOD";
}

std::string UserFilePattern(const std::string& filterText, const std::string& currentPattern)
{
    // Typing the pattern already in force widens it to every EOD file. Otherwise the extension is
    // forced to EOD: "BHP" gives "BHP.EOD" and "B*.TXT" gives "B*.EOD".
    if (filterText == currentPattern)
        return "*.EOD";
    const auto point = filterText.find('.');
    if (point == std::string::npos)
        return filterText + ".EOD";
    return filterText.substr(0, point + 1) + "EOD";
}

std::string DataFileNameFor(const std::string& text, const std::string& extension)
{
    const std::string trimmed = platform::text::trim(text);
    // nameStart ends just after the last / or \, so only the final name goes to InstrumentFileName
    // and any folder part is kept as typed.
    std::size_t nameStart = 0;
    for (std::size_t i = 0; i < trimmed.size(); ++i)
        if (isSeparator(trimmed[i]))
            nameStart = i + 1;
    return trimmed.substr(0, nameStart) +
           DataFileRoutines::InstrumentFileName(trimmed.substr(nameStart), extension);
}

bool IsFullPath(const std::string& text)
{
    // A leading '/' or a colon as the second character counts as a full path, so "C:x" qualifies.
    return (!text.empty() && text[0] == '/') || (text.size() >= 2 && text[1] == ':');
}

std::string InstrumentPath(const std::string& folder, const std::string& text)
{
    if (IsFullPath(text))
        return text;
    return platform::paths::withTrailingSeparator(folder) + text;
}

std::string FilesLeftOutNote(int count)
{
    // Empty for a zero or negative count, so the caller can hide the note.
    if (count <= 0)
        return {};
    if (count == 1)
        return "1 file is not listed: its name holds a line break, another control character or bytes that are "
               "not UTF-8 text. Rename it to open it.";
    return std::to_string(count) +
           " files are not listed: their names hold line breaks, other control characters or bytes that are not "
           "UTF-8 text. Rename them to open them.";
}

std::string ProviderName(int32_t providerCode)
{
    // A known header code gets its provider name; any other code gets the unknown name.
    switch (providerCode) {
    case 123:
        return "Brindle Markets Data";
    case 3211786:
        return "Meridian Quote Data";
    default:
        return "Unknown Provider";
    }
}

int32_t IndustryGroupKey(int16_t industry, int16_t sector)
{
    // The industry's digits followed by the sector formatted with "00", read back as a number:
    // industry 45 and sector 12 give 4512.
    const std::string text = std::to_string(industry) + platform::formatNumber(static_cast<double>(sector), "00");
    return static_cast<int32_t>(platform::text::leadingNumber(text));
}

int32_t StepBackOverWeekend(int32_t date)
{
    // Weekday 7 moves back one day and weekday 1 moves back two; any other day comes back
    // unchanged.
    switch (DateFunctions::Weekday(date)) {
    case 7:
        return date - 1;
    case 1:
        return date - 2;
    default:
        return date;
    }
}

double DefaultStartDate(double firstDate, double lastDate, int32_t recordCount, int loadPeriod)
{
    // A file shorter than the load period starts at its first date. Otherwise loadPeriod trading
    // days become calendar days at seven per five: a period of 250 on last date 45000 gives 45000
    // - 350 = 44650.
    if (recordCount < loadPeriod)
        return firstDate;
    return static_cast<double>(platform::roundHalfEven(lastDate - loadPeriod / 5.0 * 7.0));
}

int32_t SeasonalStartDate(double lastDate)
{
    // Starts at January 1st of the year before the last date's year, moved forward two days on
    // weekday 7 and one day on weekday 1.
    const auto last = DateFunctions::SplitDate(DateFunctions::DayOf(lastDate));
    const int32_t start = DateFunctions::MakeDate(last.year - 1, 1, 1);
    switch (DateFunctions::Weekday(start)) {
    case 7:
        return start + 2;
    case 1:
        return start + 1;
    default:
        return start;
    }
}

int MonthsBetween(double firstDate, double lastDate)
{
    const auto first = DateFunctions::SplitDate(DateFunctions::DayOf(firstDate));
    const auto last = DateFunctions::SplitDate(DateFunctions::DayOf(lastDate));
    // Counts whole calendar months and ignores days: March 2020 to January 2022 is 24 + 1 - 3 =
    // 22.
    return (last.year - first.year) * 12 + last.month - first.month;
}

double NumberValue(const std::string& text)
{
    return platform::text::leadingNumber(text);
}

int WholeNumber(double value)
{
    return platform::toInt32(value);
}

std::optional<SliderSetup> SetUpSlider(double firstDate, double lastDate, int32_t recordCount, float period,
                                       int recordsOfRun, int loadPeriod)
{
    // Gives nothing when the file has no first date or the period is not positive. Periods above
    // 20 count months across the file; others count records per period, so 1000 records at period
    // 5 give a maximum of 200, capped at kMaxRecords.
    if (firstDate == 0 || period <= 0)
        return std::nullopt;
    int maximum = period > 20 ? MonthsBetween(firstDate, lastDate)
                              : static_cast<int>(platform::wholePart(std::floor(static_cast<double>(recordCount) / period),
                                                                     INT32_MIN, INT32_MAX));
    if (maximum <= 0)
        return std::nullopt;
    maximum = std::min(maximum, kMaxRecords);
    int adjustment = 0;
    // A one-step slider is widened to two steps, and adjustment keeps its value at 1 when the
    // requested count is above the maximum.
    if (maximum == 1) {
        maximum = 2;
        adjustment = 1;
    }
    SliderSetup slider;
    // A run shorter than the load period is raised to it when the slider can reach it. The slider
    // then shows the run, or maximum - adjustment when the run is longer. Ticks are 5% of the
    // maximum, so 200 gives 10.
    slider.recordsOfRun = recordsOfRun < loadPeriod && maximum >= loadPeriod ? loadPeriod : recordsOfRun;
    slider.maximum = maximum;
    slider.tickSpacing = WholeNumber(maximum * 0.05);
    slider.value = maximum < slider.recordsOfRun ? maximum - adjustment : slider.recordsOfRun;
    return slider;
}

// Checks the records box when it loses focus. A non-number, or a count above the slider maximum,
// resets the text to the maximum with an error. A count above kMaxRecords resets the text to
// kMaxRecords and moves the slider only when it reaches that far. A count below 1 stays as typed,
// without a message. recordsOfRun is always read back from the final text.
RecordsEntry LeaveRecordsText(const std::string& text, int sliderMaximum)
{
    RecordsEntry entry;
    entry.text = text;
    const auto number = platform::text::plainNumber(text);
    if (!number) {
        entry.message = recordError("You are trying to load an incorrect number of records.");
        entry.text = std::to_string(sliderMaximum);
    } else {
        const int n = WholeNumber(*number);
        if (n <= sliderMaximum) {
            if (n >= 1)
                entry.sliderValue = n;
        } else if (n <= kMaxRecords) {
            entry.message =
                recordError("You are trying to set a value which is greater than the number of records available.");
            entry.text = std::to_string(sliderMaximum);
            entry.sliderValue = sliderMaximum;
        } else {
            entry.message = recordError("You are trying to load more than " + std::to_string(kMaxRecords) + " records.");
            entry.text = std::to_string(kMaxRecords);
            if (sliderMaximum >= kMaxRecords)
                entry.sliderValue = kMaxRecords;
        }
    }
    entry.recordsOfRun = WholeNumber(NumberValue(entry.text));
    return entry;
}

std::optional<LoadFailure> CheckLoadSettings(const LoadSettings& s)
{
    auto fail = [](int check, std::string text, std::string title, Focus focus = Focus::None) {
        return LoadFailure{check, {std::move(text), std::move(title)}, focus};
    };
    // The checks run in this order and stop at the first failure. check holds a number for the
    // kind (1 selection, 2 dates, 6 to 11 file and records), and focus tells the window where to
    // put the cursor.
    if (s.instrumentText.find('*') != std::string::npos)
        return fail(1, "An instrument has not been selected.", "Selection Error");
    if (s.dateRange) {
        // Dates are checked only for a date-range load.
        if (s.firstDate > s.startDate)
            return fail(2, "The start date is before the start of the available data.", "Date Error");
        if (s.lastDate < s.endDate)
            return fail(2, "The end date is after the end of the available data.", "Date Error");
        if (s.endDate < s.startDate)
            return fail(2, "The start date is after the end date.", "Date Error");
    }
    if (!s.fileExists)
        return fail(6, s.path + " does not exist.", "File Error", Focus::InstrumentOrList);
    if (s.headerVersion != 1)
        return fail(7, "This file is corrupt or is not an compatible file.", "Incorrect File Version");
    const double records = NumberValue(s.recordsText);
    if (records > kMaxRecords)
        return fail(8, "There is a limit of " + std::to_string(kMaxRecords) + " records that can be loaded.",
                    "Record Error", Focus::Records);
    if (records <= 0)
        return fail(9, "You can not load zero records.", "Record Error", Focus::Records);
    // Each record to load covers period file records, so 300 records at period 5 need 1500 and
    // fail against 1200.
    if (records * s.period > s.headerRecords)
        return fail(10, "You are trying to load too many records.", "Record Error", Focus::List);
    const double freeSpace = NumberValue(s.freeSpaceText);
    // Free space must be a percentage from 0 to 100 inclusive.
    if (freeSpace < 0 || freeSpace > 100)
        return fail(11, "Free space must be between 0% and 100%.", "Freespace Error");
    return std::nullopt;
}

void FillChartRequest(ChartRequestRecord& request, const EodHeader& header, const RequestChoice& choice)
{
    request.DataPath = choice.path;
    request.Market = choice.market;
    request.FileListIndex = choice.listPosition;
    request.Name = platform::text::trim(tqmain::fieldText(header.CompanyName));
    request.Symbol = choice.symbol;
    request.BarsToLoad = choice.barsToLoad;
    request.RecordCount = header.RecordCount;
    request.TickPeriod = 1;
    request.Period = choice.period;
    // A seasonal chart is flagged as -1, otherwise 0.
    request.SeasonalChart = choice.seasonal ? -1 : 0;
    request.RangeStart = choice.rangeStart;
    request.RangeEnd = choice.rangeEnd;
    request.IntradayChart = header.IntradayFlag;
    request.AlarmsSet = header.AlarmFlag;
    request.SpareFlag = header.Reserved146;
    // The right margin in bars: 10% free space on 500 bars gives 50.
    request.RightMarginBars = choice.freeSpacePercent / 100.0f * choice.barsToLoad;
    request.LoadMode = choice.loadMode;
    request.SuppliedValue = 0;
    request.DividendExDate = 0;
    request.DividendPayDate = 0;
    request.ExpiryDate = header.ExpiryDate;
    request.StrikePrice = header.StrikePrice;
    request.SecurityType = header.SecurityType;
    request.SecuritySubType = header.SecuritySubType;
    request.GICSIndustry = header.GICSIndustry;
    request.GICSSector = header.GICSSector;
    // A style sheet of 0 or less leaves the indicator string empty.
    request.IndicatorString = choice.styleSheet > 0 ? std::to_string(choice.styleSheet) : std::string();
    request.Comments = tqmain::fieldText(header.Comments);
}

} // namespace OpenFileRules
