/*
 * Prepares charts of portfolio holdings for auto-play and quick view. Each holding's chart is a
 * .PAC file in the portfolio's Active folder, named by ChartCode. BuildChartList creates the
 * missing ones from the market's data file. It then fills the program-state auto-play lists with
 * the chart paths and one alarm arrow set per chart, and both lists keep an empty slot 0.
 * ResetActiveCharts deletes those chart files. ViewFilePath and WriteHoldingsViewFile write a
 * quick-view list of the summary table's codes.
 */
#include <portfolio/HoldingCharts.h>

#include <chart/files/ActiveChartFile.h>

#include <common/DataBaseDef.h>
#include <common/DataFiles.h>
#include <common/DataFolders.h>
#include <common/FolderFunctions.h>
#include <common/IndustryGroups.h>
#include <common/ProgramState.h>

#include <platform/files.h>
#include <platform/paths.h>
#include <platform/text.h>

namespace HoldingCharts {

using PortfolioStore::HoldingSummary;
using platform::text::trim;
using platform::text::upper;

namespace {

// The auto-play panel's kind for a portfolio list.
constexpr uint8_t kPortfolioList = 4;

float unitCostOf(const HoldingSummary& h)
{
    // Average cost per unit, 0 when no units are held: a total cost of 1500 over 1000 units gives
    // 1.5.
    return h.NumOfUnits > 0 ? static_cast<float>(h.TotalCost.toDouble() / h.NumOfUnits) : 0.0f;
}

} // namespace

std::string ActiveChartFolder()
{
    return platform::paths::join(PortfolioStore::PortfolioFolder(), "Active");
}

std::string ChartCode(const std::string& code)
{
    std::string trimmed = trim(code);
    // A stem that the check rejects gets "!" appended. The same code always maps to the same name,
    // so chart paths and data-file paths agree.
    if (!DataFileRoutines::IsSafeFileStem(trimmed))
        trimmed += "!";
    return trimmed;
}

std::string ActiveChartPath(const std::string& code)
{
    return platform::paths::join(ActiveChartFolder(), ChartCode(code) + ".PAC");
}

AlarmArrowSet LoadHoldingAlarms(const std::string& code, float unitCost)
{
    AlarmArrowSet set;
    // The hold price and kind are set first, so a set returned early still carries them, with
    // AlarmCount 0.
    set.HoldPrice = unitCost;
    set.SetKind = 2;
    auto& shared = DataBaseDef::sharedDatabases();
    if (!shared.AlarmDatabaseOpen && !DataBaseDef::OpenAlarmDatabase())
        return set;
    // The alarms are matched on this symbol and the program's current market.
    auto alarms = shared.AlarmDatabase.openCursor(
        "Select AlarmType, RefPrice, AlarmResult1, AlarmDate From tblAlarm where Symbol = ? and Market = ? "
        "Order By CompanyName Asc",
        {code, programState().CurrentMarketCode});
    if (!alarms)
        return set;
    int k = 0;
    // Slots are filled from index 1, so slot 0 stays empty. At most kSlots alarms are read, and
    // AlarmCount ends as the number filled.
    while (k < AlarmArrowSet::kSlots && alarms->next()) {
        ++k;
        const auto type = static_cast<int16_t>(alarms->integer(0));
        set.AlarmTypes[static_cast<std::size_t>(k)] = static_cast<uint8_t>(type);
        set.RefPrices[static_cast<std::size_t>(k)] = static_cast<float>(alarms->real(1));
        set.AlarmLevels[static_cast<std::size_t>(k)] = static_cast<float>(alarms->real(2));
        set.AlarmDates[static_cast<std::size_t>(k)] = static_cast<int32_t>(alarms->integer(3));
        set.AlarmLabels[static_cast<std::size_t>(k)] = IndustryGroups::GetAlarmTypeLabel(type);
    }
    set.AlarmCount = static_cast<uint8_t>(k);
    return set;
}

bool ResetActiveCharts()
{
    const auto charts = platform::paths::list(ActiveChartFolder(), "*.PAC");
    // An empty folder gives false, just as a failed delete does. Deleting stops at the first
    // failure, leaving the remaining files in place.
    if (charts.empty())
        return false;
    for (const auto& name : charts)
        if (!platform::removeFile(platform::paths::join(ActiveChartFolder(), name)))
            return false;
    return true;
}

int BuildChartList(const std::vector<HoldingSummary>& holdings, int count, int only, bool holdingsOnly,
                   int16_t styleSheet)
{
    std::string folder = ActiveChartFolder();
    if (!FolderFunctions::CreateFolderPath(folder))
        return 0;
    auto& state = programState();
    auto& play = state.AutoPlay;
    // Slot 0 of both lists is a placeholder, so a chart's index in one list matches its alarm set
    // in the other.
    play.PortfolioChartList.assign(1, std::string());
    play.AlarmArrowBuffer.assign(1, AlarmArrowSet{});
    const std::string extension = state.DefaultDataExtension.empty() ? "EOD" : state.DefaultDataExtension;
    // A positive only lists that single holding. Otherwise holdings 1 to count are listed, never
    // past the end of the vector, and index 0 is never read.
    const int first = only > 0 ? only : 1;
    const int last = only > 0 ? only : count;
    for (int n = first; n <= last && n < static_cast<int>(holdings.size()); ++n) {
        const HoldingSummary& h = holdings[static_cast<std::size_t>(n)];
        // The zero-unit filter applies only when every holding is listed; a holding picked by only
        // is always charted.
        if (only == 0 && holdingsOnly && h.NumOfUnits == 0)
            continue;
        const std::string path = ActiveChartPath(h.ASXCode);
        // An existing chart file is reused as it stands. When creating one fails, that holding is
        // skipped, not the whole list.
        if (!platform::fileExists(path)) {
            const std::string data =
                DataFileRoutines::GetDataFolderPath(trim(h.Market)) + ChartCode(h.ASXCode) + "." + extension;
            if (!chart::CreateActiveChartFile(path, trim(h.ASXCode), data, trim(h.Market), 1.0f, only == 0, ""))
                continue;
        }
        play.PortfolioChartList.push_back(path);
        play.AlarmArrowBuffer.push_back(LoadHoldingAlarms(trim(h.ASXCode), unitCostOf(h)));
    }
    // The count excludes the placeholder, and list play turns on only when at least one chart is
    // listed.
    const int listed = static_cast<int>(play.PortfolioChartList.size()) - 1;
    play.AutoPlayIndex = 0;
    play.AutoPlayKind = kPortfolioList;
    play.AutoPlayStyleSheet = styleSheet;
    play.ListPlayActive = listed > 0;
    return listed;
}

std::string ViewFilePath(const std::string& nameLabel)
{
    const auto& state = programState();
    const std::string folder = state.Settings.QuickViewFolder.empty()
                                   ? platform::paths::join(state.ProgramFolder, "QuickView")
                                   : state.Settings.QuickViewFolder;
    // A name that gives no file name gives no path, never a bare "PF_".
    const std::string name = DataFileRoutines::MakeDataFileName(trim(nameLabel), "QCV");
    return name.empty() ? std::string() : platform::paths::join(folder, "PF_" + name);
}

bool WriteHoldingsViewFile(platform::db::Database& database, const std::string& path, bool holdingsOnly)
{
    // Writes one "data file, market" line per code, with CRLF endings. Rows arrive by code, so a
    // repeated code is adjacent and is skipped. A zero-unit row that is skipped does not set
    // lastCode, so a later row of the same code that has units is still written.
    auto rows = database.openCursor("Select ASXCode, Market, NumOfUnits From tblSummary Order by ASXCode");
    if (!rows)
        return false;
    std::string text;
    std::string lastCode;
    bool any = false;
    while (rows->next()) {
        any = true;
        const std::string code = upper(trim(rows->text(0)));
        if (code == lastCode)
            continue;
        if (holdingsOnly && !(rows->real(2) > 0))
            continue;
        lastCode = code;
        text += DataFileRoutines::MakeDataFileName(code, "EOD") + ", " + trim(rows->text(1)) + "\r\n";
    }
    // A cursor error or an empty table gives false. If every row is filtered out, the file is
    // still written, empty.
    if (!rows->status() || !any)
        return false;
    return platform::writeFileAtomic(path, text);
}

} // namespace HoldingCharts
