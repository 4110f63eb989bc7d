/*
 * Answers the file questions behind active charts and history notices without touching a window:
 * it turns a dialog's chosen name into a file name, finds where an active chart's data file now
 * is, picks a save extension, and turns a history notice into a chart request. ParseHistoryNotice
 * yields the notice that PrepareHistoryRequest clips to the data file's header dates and writes
 * into programState().ChartRequest, with HistoryBarCount sizing the load.
 */
#include <shell/ActiveChartCommands.h>

#include <chart/files/ActiveChartFile.h>

#include <common/ChartRequest.h>
#include <common/DataFileRoutines.h>
#include <common/DataFiles.h>
#include <common/DateFunctions.h>
#include <common/ProgramState.h>

#include <tqdates/exports.h>

#include <platform/files.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <algorithm>
#include <cmath>

namespace ActiveChartCommands {

namespace paths = platform::paths;
using platform::text::trim;

namespace {

constexpr int32_t kMaxHistoryBars = 1500;

int32_t roundWhole(const std::string& field)
{
    // Rounds the field's leading number halves to even, so "12.5" gives 12 and "13.5" gives 14.
    return static_cast<int32_t>(platform::roundHalfEven(platform::text::leadingNumber(field)));
}

} // namespace

std::string ChosenFileName(const std::string& chosen, const std::string& extension, bool opening)
{
    const std::string text = trim(chosen);
    const std::string title = paths::fileName(text);
    // A title with nothing before its first dot, such as ".ACT", gives no name.
    if (trim(title.substr(0, title.find('.'))).empty())
        return {};
    const std::string name = opening ? DataFileRoutines::InstrumentFileName(title, extension)
                                     : DataFileRoutines::MakeDataFileName(title, extension);
    if (name.empty())
        return {};
    const std::string folder = paths::parent(text);
    // A typed name that climbs out of the folder shown is no name.
    for (std::size_t start = 0; start <= folder.size();) {
        const std::size_t end = folder.find_first_of("/\\", start);
        if (trim(folder.substr(start, end == std::string::npos ? std::string::npos : end - start)) == "..")
            return {};
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return folder.empty() ? name : paths::join(folder, name);
}

DataFileLocation LocateActiveChartData(const std::string& activeChartFile, const std::string& marketFolder)
{
    DataFileLocation result;
    const bool marker = platform::fileExists(
        paths::resolve(paths::join(programState().ProgramFolder, chart::kOldActiveMarker)));
    const auto location = chart::ReadActiveChartLocation(activeChartFile, marker);
    if (!location)
        return result;
    std::string stored = trim(location->DataPath);
    // A leading % stands for the program folder: "%\DATA\X.DAT" becomes ProgramFolder followed by
    // "\DATA\X.DAT".
    if (!stored.empty() && stored.front() == '%')
        stored = programState().ProgramFolder + stored.substr(1);
    result.StoredPath = stored;
    if (!stored.empty() && platform::fileExists(paths::resolve(paths::fromStored(stored)))) {
        result.State = DataFileState::Present;
        return result;
    }
    // The data file's own name, whichever separator the stored path used.
    const std::string name = paths::fileName(stored);
    // Moved only when a file of the same name exists in the market folder; Candidate holds its
    // resolved path for the caller to offer.
    const std::string candidate = trim(paths::join(marketFolder, name));
    if (!name.empty() && platform::fileExists(paths::resolve(candidate))) {
        result.State = DataFileState::Moved;
        result.Candidate = paths::resolve(candidate);
        return result;
    }
    result.State = DataFileState::Missing;
    return result;
}

std::string SaveExtension(uint8_t activeFileType)
{
    // Type 1 saves as REC, 2 as PAC, any other as ACT.
    switch (activeFileType) {
    case 1:
        return "REC";
    case 2:
        return "PAC";
    default:
        return "ACT";
    }
}

std::optional<HistoryNotice> ParseHistoryNotice(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    int last = 0;
    auto fields = DataFileRoutines::Internal::splitFields(text, 5, ",", last);
    // Padded to five fields so every index below exists even for a short notice.
    fields.resize(5);
    HistoryNotice notice;
    notice.Code = roundWhole(fields[0]);
    // Code 1 brings a date range, a new-window flag and a period; code 103 a left and top; any
    // other code only itself.
    if (notice.Code == 1) {
        notice.Start = roundWhole(fields[1]);
        notice.End = roundWhole(fields[2]);
        notice.NewWindow = platform::text::leadingNumber(fields[3]) != 0;
        const double period = platform::text::leadingNumber(fields[4]);
        // Period field 1 gives 5 days per bar, 2 gives 21.25, anything else 1.
        notice.Period = period == 1 ? 5.0f : period == 2 ? 21.25f : 1.0f;
    } else if (notice.Code == 103) {
        notice.Left = roundWhole(fields[1]);
        notice.Top = roundWhole(fields[2]);
    }
    return notice;
}

int32_t HistoryBarCount(int32_t start, int32_t end, float period)
{
    // Periods above 20 count whole months: a start in month 3 and an end in month 1 of the next
    // year give 10 bars, at most 1500.
    if (period > 20) {
        const auto a = DateFunctions::SplitDate(start);
        const auto b = DateFunctions::SplitDate(end);
        return std::min((b.year - a.year) * 12 + (b.month - a.month), kMaxHistoryBars);
    }
    const int32_t days = ::GetDaysBetween(start, end);
    // Otherwise the days between divided by the period, whole part kept at most 1500: 100 days at
    // period 5 give 20 bars.
    return static_cast<int32_t>(platform::wholePart(days / static_cast<double>(period), INT32_MIN, kMaxHistoryBars));
}

bool PrepareHistoryRequest(const HistoryNotice& notice, const std::string& dataFile)
{
    int32_t start = notice.Start;
    int32_t end = notice.End;
    // A reversed range is swapped so start is never after end.
    if (end < start)
        std::swap(start, end);
    if (!DataFileRoutines::ReadDataFileHeader(dataFile, true))
        return false;
    auto& state = programState();
    // These dates come from the header that ReadDataFileHeader just read.
    const int32_t firstDate = DateFunctions::DayOf(state.EodHeaderBuffer.FirstDate);
    const int32_t lastDate = DateFunctions::DayOf(state.EodHeaderBuffer.LastDate);
    start = std::max(start, firstDate);
    // An end of 0 or past the file's last date means up to the last bar.
    if (end > lastDate || end == 0)
        end = lastDate;

    // Fills the request from the header first; the fields written below come after it and so
    // replace anything it set for them.
    DataFileRoutines::SetChartRequestFromHeader(dataFile);
    auto& request = state.ChartRequest;
    // Only a range ending before the last date is kept; one reaching the last date leaves both
    // range fields 0.
    if (end != lastDate) {
        request.RangeStart = start;
        request.RangeEnd = end;
    } else {
        request.RangeStart = 0;
        request.RangeEnd = 0;
    }
    const int32_t bars = HistoryBarCount(start, end, notice.Period);
    request.BarsToLoad = static_cast<float>(bars);
    request.LoadMode = 2;
    request.Period = notice.Period;
    // The right margin is FreeSpacePercent of the bars loaded: 10 percent of 200 bars gives 20.
    request.RightMarginBars = static_cast<float>(state.FreeSpacePercent) / 100.0f * request.BarsToLoad;
    return true;
}

} // namespace ActiveChartCommands
