/*
 * Turns the chart's bars into text: a one-line readout of a bar, the rows of the data window with
 * indicator values brought back to their shown units, a caption for screen captures, and a CSV
 * export of the loaded records. It also sizes the bar array and fills it record by record,
 * widening the header's scale extremes as bars arrive. Records are numbered from 1; slot 0 of the
 * array is never read, because every reader goes through holds before barAt. The formatting
 * helpers share the program's long date pattern and its number patterns.
 */
#include <chart/windows/DataReadout.h>

#include <common/CsvText.h>
#include <common/DateFunctions.h>
#include <common/ProgramState.h>
#include <common/frmCalendar.h>

#include <tqdates/exports.h>

#include <platform/dialogs.h>
#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <algorithm>
#include <cmath>

namespace chart {

namespace {

constexpr const char* kExportTitle = "Export Data";
constexpr int kIntradayData = 3;
constexpr int16_t kMostSuppliedBars = 1500;

// A valid record lies from 1 up to one below the array's size, so slot 0 and any index past the
// end are both rejected.
bool holds(BarArray bars, int rec)
{
    return rec >= 1 && static_cast<std::size_t>(rec) < bars.size();
}

// No bounds check here: callers test holds first.
const PriceBar& barAt(BarArray bars, int rec)
{
    return bars[static_cast<std::size_t>(rec)];
}

std::string longDate(double serial)
{
    // Flooring the serial drops the time of day before the date is formatted with the program's
    // long date pattern.
    return CalendarFunctions::FormatDateWithPattern(static_cast<int32_t>(std::floor(serial)),
                                                    programState().LongDateFormat);
}

std::string fmt(double value, std::string_view pattern)
{
    return platform::formatNumber(value, pattern);
}

// Two decimals from `from` on, three below it.
const char* priceFormat(double close, double from)
{
    // With from 0.5, a close of 0.42 gives "0.000" and a close of 0.5 gives "0.00"; the choice
    // rests on the raw close, not on any shifted value.
    return close < from ? "0.000" : "0.00";
}

// "yyyymmdd".
std::string compactDate(double serial)
{
    return tqdates::justDateText(std::floor(serial));
}

// "HH:MM" of the time of day, to the nearest second.
std::string clockTime(double serial)
{
    // The day fraction is turned into whole seconds, so a serial ending in .75 becomes 64800
    // seconds.
    const auto seconds = std::lround((serial - std::floor(serial)) * 86400);
    // Integer division splits off hours and minutes and drops the seconds: 45930 seconds gives 12
    // and 2730 / 60 = 45, so "12:45".
    return fmt(static_cast<double>(seconds / 3600), "00") + ":" + fmt(static_cast<double>(seconds % 3600 / 60), "00");
}

} // namespace

// A rec of 0 stands for the last visible bar and is written back through the reference, so the
// caller learns which bar was read. Out of range gives an empty string. In intraday mode (3) the
// line sums up the visible span: the first visible bar's open, the header's extremes and the
// chosen bar's close. Otherwise each price is shown less ReferenceLevel and the volume carries a
// "TH" suffix.
std::string ChartReadoutText(BarArray bars, const ChartHeader& header, int16_t& rec)
{
    if (rec == 0)
        rec = header.LastVisibleBar;
    if (!holds(bars, rec))
        return {};
    const PriceBar& bar = barAt(bars, rec);
    const char* f = priceFormat(bar.Close, 0.5);
    std::string text = "Date: " + longDate(bar.Date);
    if (header.DataMode == kIntradayData) {
        // With no valid first visible bar, the open reads as 0.
        const double open = holds(bars, header.FirstVisibleBar) ? barAt(bars, header.FirstVisibleBar).Open : 0;
        // The scale set-up leaves the extremes in price units.
        return text + ", O: " + fmt(open, f) + ", H: " + fmt(header.HighestHigh, f) +
               ", L: " + fmt(header.LowestLow, f) + ", C: " + fmt(bar.Close, f) +
               ", Vol: " + fmt(bar.Volume, "0");
    }
    // Each price is shifted by the same reference: a close of 105.25 against a reference of 100
    // shows "5.25", still in the format picked from the unshifted close.
    const double reference = header.ReferenceLevel;
    return text + ", O: " + fmt(bar.Open - reference, f) + ", H: " + fmt(bar.High - reference, f) +
           ", L: " + fmt(bar.Low - reference, f) + ", C: " + fmt(bar.Close - reference, f) +
           ", Vol: " + fmt(bar.Volume, "0") + "TH";
}

// A rec of -1 keeps the last shown record; anything below 1 or past the last visible bar falls
// back to the last visible bar. So -1 with lastShown 0 ends at LastVisibleBar.
int16_t DataWindowRecord(const ChartHeader& header, int16_t rec, int16_t lastShown)
{
    if (rec == -1)
        rec = lastShown;
    if (rec < 1 || rec > header.LastVisibleBar)
        rec = header.LastVisibleBar;
    return rec;
}

// The slot is 1-based into plotSlots, and an out-of-range slot returns the stored value unchanged.
// Otherwise the slot's offset, ValueOffset times ScaleFactor, is taken out in a way that depends
// on the indicator id.
double DataWindowIndicatorValue(std::span<const indicators::IndicatorSlot> plotSlots, int slot, float stored)
{
    if (slot < 1 || static_cast<std::size_t>(slot) > plotSlots.size())
        return stored;
    const indicators::IndicatorSlot& s = plotSlots[static_cast<std::size_t>(slot - 1)];
    const double v = stored;
    const double offset = static_cast<double>(s.ValueOffset) * s.ScaleFactor;
    switch (s.IndicatorId) {
    // These ids are stored as fractions: a stored 0.625 with an offset of 0.5 shows (0.625 - 0.5)
    // * 100 = 12.5.
    case 1: case 2: case 3: case 4: case 5: case 16: case 17: case 22: case 24:
        return (v - offset) * 100;
    case 8: {
        // The MACD trigger line takes the offset of the line before it.
        const indicators::IndicatorSlot& before = slot >= 2 ? plotSlots[static_cast<std::size_t>(slot - 2)] : s;
        return v - static_cast<double>(before.ValueOffset) * before.ScaleFactor;
    }
    case 65: {
        // TRIX lifts its trigger line with the oscillator, whose head slot
        // alone records the offset.
        const bool inGroup = s.GroupSlot >= 1 && static_cast<std::size_t>(s.GroupSlot) <= plotSlots.size();
        const indicators::IndicatorSlot& head = inGroup ? plotSlots[static_cast<std::size_t>(s.GroupSlot - 1)] : s;
        return v - static_cast<double>(head.ValueOffset) * head.ScaleFactor;
    }
    case 36:
        // The percentage is read from the top down: a stored 0.3 with no offset shows 70.
        return 100 - (v - offset) * 100;
    case 88:
        // Here the offset is taken after scaling, so it is in shown units: 0.42 with an offset of
        // 2 shows 40.
        return v * 100 - offset;
    default:
        return v - offset;
    }
}

// Returns empty content when rec is not a valid record. Prices get three decimals below a close of
// 2. Intraday charts show day, month and clock time and leave SelectedDateText empty. Others show
// the long date and record it for AdjustFileParameter. Indicator rows follow the nine bar rows.
DataWindowContent DataWindowValues(BarArray bars, const ChartHeader& header,
                                   std::span<const indicators::IndicatorSlot> plotSlots,
                                   const indicators::IndicatorValues& values, int16_t rec, float pointerPrice)
{
    DataWindowContent content;
    if (!holds(bars, rec))
        return content;
    const PriceBar& bar = barAt(bars, rec);
    const char* f = priceFormat(bar.Close, 2);
    // The change is 0 for the first record and for any record past the last visible bar, so those
    // show the no-change picture.
    const double change = rec > 1 && rec <= header.LastVisibleBar ? bar.Close - barAt(bars, rec - 1).Close : 0.0;
    const double reference = header.ReferenceLevel;

    std::string date;
    if (header.IntradayChart == 1) {
        date = CalendarFunctions::FormatDateWithPattern(DateFunctions::DayOf(bar.Date), "DD-MMM") + " " + clockTime(bar.Date);
    } else {
        date = longDate(bar.Date);
        content.SelectedDateText = date;
    }
    content.Rows = {
        {"Pointer", fmt(pointerPrice, "0.00#")},
        {"Date", date},
        {"Open", fmt(bar.Open - reference, f)},
        {"High", fmt(bar.High - reference, f)},
        {"Low", fmt(bar.Low - reference, f)},
        {"Close", fmt(bar.Close - reference, f)},
        {"Volume", fmt(bar.Volume, "0") + "TH"},
        {"Inc/Dec", fmt(change, f)},
        {"Range", fmt(static_cast<double>(bar.High) - bar.Low, f)},
    };
    // 0 marks a rise, 1 a fall and 2 no change; frmDataWindow draws these as a green arrow, a red
    // arrow and a grey bar.
    content.ChangePicture = change > 0 ? 0 : change < 0 ? 1 : 2;

    for (std::size_t k = 1; k <= plotSlots.size(); ++k) {
        const indicators::IndicatorSlot& s = plotSlots[k - 1];
        // Slots with no indicator or no group are skipped, so they get no row.
        if (s.IndicatorId <= 0 || s.GroupSlot <= 0)
            continue;
        const int line = static_cast<int>(k);
        // A missing value is taken as 0 before conversion, so it can show as the negated offset
        // rather than blank.
        const float stored = values.contains(line, rec) ? values(line, rec) : 0.0f;
        const double shown = DataWindowIndicatorValue(plotSlots, line, stored);
        // Values of 2 and above get two decimals; smaller ones, negatives included, get three.
        content.Rows.emplace_back(platform::text::trim(s.Label), fmt(shown, shown >= 2 ? "0.00" : "0.000"));
    }
    return content;
}

std::string ExportFileProposal(const std::string& symbol, float period)
{
    // Period 1 gives "_D", 5 gives "_W" and any other period "_M", so "ABC" with period 5 is
    // proposed as "ABC_W.CSV".
    const char* suffix = period == 1 ? "_D" : period == 5 ? "_W" : "_M";
    return symbol + suffix + ".CSV";
}

std::string WithCsvExtension(const std::string& path)
{
    // The folder part is kept as written, and the name is cut at its first dot: "dir/a.b.txt"
    // becomes "dir/a.CSV". A name with no dot keeps its whole text before ".CSV".
    const std::string name = platform::paths::fileName(path);
    const std::string folder = path.substr(0, path.size() - name.size());
    return folder + name.substr(0, name.find('.')) + ".CSV";
}

std::vector<std::string> ExportLines(BarArray bars, const std::string& symbol, int count)
{
    std::vector<std::string> lines;
    const std::string code = CsvText::Field(symbol);
    // Records 1 to count are written, stopping early at the array's end, so a count larger than
    // the data is harmless.
    for (int k = 1; k <= count && holds(bars, k); ++k) {
        const PriceBar& bar = barAt(bars, k);
        // Each line holds a leading 1, the symbol as a CSV field, the date as yyyymmdd, four
        // prices to three decimals, and the volume and open interest as whole numbers.
        lines.push_back("1," + code + "," + compactDate(bar.Date) + "," +
                        fmt(bar.Open, "0.000") + "," + fmt(bar.High, "0.000") + "," + fmt(bar.Low, "0.000") + "," +
                        fmt(bar.Close, "0.000") + "," + fmt(bar.Volume, "0") + "," + fmt(bar.OpenInterest, "0"));
    }
    return lines;
}

std::string ExportData(BarArray bars, const ChartHeader& header, const std::string& loadedSymbol, int loadedRecs)
{
    const std::string folder = platform::paths::join(programState().ProgramFolder, "ExportedData");
    // The export folder under the program folder is created before the dialog opens, so it can be
    // the dialog's starting place.
    platform::paths::createFolders(folder);
    platform::FileDialogRequest request;
    request.title = kExportTitle;
    request.filter = "Comma Seperated File (*.CSV)|*.CSV|";
    request.initialFolder = folder;
    request.fileName = ExportFileProposal(loadedSymbol, header.Period);
    request.mustExist = false;
    request.confirmOverwrite = true;
    request.writtenAs = WithCsvExtension;
    const std::optional<std::string> chosen = platform::dialogs().saveFile(request);
    // A cancelled dialog or an empty name ends here with an empty result and no message.
    if (!chosen || chosen->empty())
        return {};
    const std::string& path = *chosen;

    std::string text;
    for (const std::string& line : ExportLines(bars, loadedSymbol, loadedRecs))
        text += line + "\r\n";
    platform::AtomicFile file(path);
    // Each step runs only if the one before it succeeded, so a failed open skips both the write
    // and the commit.
    const bool saved = file.ok() && file.write(text) && file.commit();
    // The beep sounds on success and on failure alike; the message then tells which. The path is
    // returned only when the save succeeded.
    platform::Beep();
    if (!saved) {
        platform::MsgBox("Error saving " + path, platform::MB_Information, kExportTitle);
        return {};
    }
    platform::MsgBox(path + " has been saved.", platform::MB_Information, kExportTitle);
    return path;
}

std::string CaptureCaption(BarArray bars, const ChartHeader& header, const std::string& readout)
{
    const std::string first = holds(bars, header.FirstVisibleBar) ? longDate(barAt(bars, header.FirstVisibleBar).Date) : "";
    const std::string last = holds(bars, header.LastVisibleBar) ? longDate(barAt(bars, header.LastVisibleBar).Date) : "";
    // The readout's first field is its date, so only the text after the first comma, the prices
    // and volume, is kept.
    const std::size_t comma = readout.find(',');
    const std::string after = comma == std::string::npos ? std::string() : readout.substr(comma + 1);
    return platform::text::trim(header.Name) + " - " + platform::text::trim(header.Symbol) + " (" + first + " to " +
           last + ")" + std::string(7, ' ') + "Last:-" + after;
}

std::string AdjustFileParameter(const std::string& loadedFile, const std::string& selectedDateText)
{
    // With no selected date, as on intraday charts, the parameter ends in "0".
    return "3," + loadedFile + "," + (selectedDateText.empty() ? std::string("0") : selectedDateText);
}

void SetupChartArray(ChartState& state, int16_t& arraySize)
{
    // The size is clamped to 0..1500 and written back, so the caller fills no more records than
    // the array holds.
    arraySize = std::clamp<int16_t>(arraySize, 0, kMostSuppliedBars);
    // Two extra slots: slot 0 stays unused and records 1 to arraySize fit, with one more slot
    // beyond them.
    state.PriceBars.assign(static_cast<std::size_t>(arraySize) + 2, PriceBar{});
    state.SignalArrows.resize(arraySize);
    // Sentinel extremes let the first bar's high and low replace them through the max and min in
    // PopulateChartArray.
    state.Header.ScaleTop = -19999;
    state.Header.ScaleBottom = 99999;
}

void PopulateChartArray(ChartState& state, int16_t arrayPos, double date, float& close, float& open, float& high,
                        float& low, int32_t& volume)
{
    // The negated test also catches NaN: a missing open, high or low becomes the close and is
    // written back to the caller, so an open of 0 with a close of 10 becomes 10.
    if (!(open > 0))
        open = close;
    if (!(high > 0))
        high = close;
    if (!(low > 0))
        low = close;
    // Negative volume becomes 0. These repairs reach the caller even when the position below is
    // out of range.
    volume = std::max(volume, 0);
    if (arrayPos < 1 || static_cast<std::size_t>(arrayPos) >= state.PriceBars.size())
        return;
    PriceBar& bar = state.PriceBars[static_cast<std::size_t>(arrayPos)];
    bar.Date = date;
    bar.Open = open;
    bar.High = high;
    bar.Low = low;
    bar.Close = close;
    bar.Volume = volume;
    bar.OpenInterest = 0;
    // The scale extremes only widen, so after filling they span every bar stored since
    // SetupChartArray.
    state.Header.ScaleTop = std::max(state.Header.ScaleTop, high);
    state.Header.ScaleBottom = std::min(state.Header.ScaleBottom, low);
}

} // namespace chart
