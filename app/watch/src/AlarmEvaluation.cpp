#include <watch/AlarmEvaluation.h>

#include <common/DataBaseDef.h>
#include <common/DataFiles.h>
#include <common/DataFolders.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Alarms {

namespace {

namespace db = platform::db;

// Rows written in one transaction before progress is reported.
constexpr int kBatch = 64;

// Levels are kept to six decimals, so that a close typed or read as 6.57
// meets a level computed as 6.57 rather than missing it by a rounding error.
double keptLevel(double level)
{
    return std::round(level * 1e6) / 1e6;
}

bool isPriceEarnings(int16_t kind)
{
    return kind == static_cast<int16_t>(AlarmKind::PERise) || kind == static_cast<int16_t>(AlarmKind::PEFall);
}

// A floating level: a stop (below the price) only rises, a breakout (above
// it) only falls; the test uses the level of the previous run.
bool followLevel(AlarmRecord& alarm, double price, double candidate, bool stop)
{
    const double level = alarm.AlarmResult1;
    const bool met = stop ? price <= level : price >= level;
    if (!met && (stop ? candidate > level : candidate < level))
        alarm.AlarmResult1 = keptLevel(candidate);
    return met;
}

} // namespace

void EvaluateAlarm(AlarmRecord& alarm, std::optional<double> price, double eps, int32_t today)
{
    if (isPriceEarnings(alarm.AlarmType))
        alarm.AlarmCondition1 = eps;
    if (!price) {
        alarm.LastPrice = 0;
        alarm.AlarmStatus = 0;
        return;
    }
    const double p = *price;
    const double figure = alarm.AlarmValue1;
    alarm.LastPrice = p;
    bool met = false;
    switch (alarm.kind()) {
    case AlarmKind::FixedRise: met = p >= figure; break;
    case AlarmKind::FixedFall: met = p <= figure; break;
    case AlarmKind::FloatingPercentStopLoss: met = followLevel(alarm, p, p - p * figure / 100, true); break;
    case AlarmKind::FloatingPercentBreakout: met = followLevel(alarm, p, p + p * figure / 100, false); break;
    case AlarmKind::FloatingPriceStopLoss: met = followLevel(alarm, p, p - figure, true); break;
    case AlarmKind::FloatingPriceBreakout: met = followLevel(alarm, p, p + figure, false); break;
    case AlarmKind::PERise: met = eps > 0 && p / eps >= figure; break;
    case AlarmKind::PEFall: met = eps > 0 && p / eps <= figure; break;
    case AlarmKind::DateReached:
        met = figure <= today;
        if (!met)
            alarm.AlarmResult1 = today;
        break;
    case AlarmKind::WatchOnly: break;
    }
    alarm.AlarmStatus = met ? 1 : 0;
}

bool HasNoData(const AlarmRecord& alarm)
{
    return alarm.LastPrice <= 0;
}

std::optional<double> LatestAlarmPrice(const std::string& dataFile)
{
    if (dataFile.empty())
        return std::nullopt;
    const float close = DataFileRoutines::SetDataFileAlarmFlag(dataFile, -1);
    if (!(close > 0))
        return std::nullopt;
    // The decimal the single-precision close stands for (2.1, not
    // 2.0999999046), so that it meets a figure typed as 2.1.
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, close);
    double price = close;
    std::from_chars(text, written.ptr, price);
    return price;
}

Result<EvaluationReport> EvaluateAlarms(AlarmOrder order, bool ascending, int32_t today,
                                        const std::function<bool(int done, int total)>& progress)
{
    // The row list is kept from run to run: a large watch list read afresh
    // on every update would otherwise be allocated anew each time, and the
    // allocator hands such blocks back to the system only to fault them in
    // again on the next run.
    static std::vector<AlarmRecord> list;
    if (Status status = ListAlarmsForEvaluation(order, ascending, list); !status)
        return status;
    std::vector<AlarmRecord>* rows = &list;
    EvaluationReport report;
    const int total = static_cast<int>(rows->size());

    const bool anyPriceEarnings =
        std::any_of(rows->begin(), rows->end(), [](const AlarmRecord& r) { return isPriceEarnings(r.AlarmType); });
    if (anyPriceEarnings)
        DataBaseDef::OpenFundamentalView(0, false, -2);

    auto& shared = DataBaseDef::sharedDatabases();
    std::optional<db::Transaction> batch;
    Status failure = Status::success();
    // Alarms come in runs of one market: its folder is looked up once a run.
    std::string folderMarket;
    std::string folder;
    for (AlarmRecord& row : *rows) {
        const AlarmRecord before = row;
        row.Market = EvaluationMarket(row.Symbol, row.Market);
        if (folder.empty() || row.Market != folderMarket) {
            folderMarket = row.Market;
            folder = DataFileRoutines::GetDataFolderPath(folderMarket);
        }
        const double eps = isPriceEarnings(row.AlarmType) ? DataBaseDef::GetEPS(row.Symbol, row.Market) : 0.0;
        EvaluateAlarm(row, LatestAlarmPrice(AlarmDataFileIn(folder, row.Symbol)), eps, today);
        ++report.rows;
        if (!(row == before)) {
            if (!batch) {
                if (!OpenStore()) {
                    failure = Status::failure("The alarm database can not be opened.");
                    break;
                }
                batch.emplace(shared.AlarmDatabase);
            }
            if (failure = WriteEvaluation(row); !failure)
                break;
            ++report.written;
        }
        if (report.rows % kBatch == 0 || report.rows == total) {
            if (batch) {
                if (failure = batch->commit(); !failure)
                    break;
                batch.reset();
            }
            if (progress && !progress(report.rows, total)) {
                report.stopped = report.rows < total;
                break;
            }
        }
    }
    if (batch && failure)
        failure = batch->commit();
    batch.reset();
    if (anyPriceEarnings)
        DataBaseDef::CloseFundamentalDatabases();
    if (!failure)
        return failure;
    return report;
}

} // namespace Alarms
