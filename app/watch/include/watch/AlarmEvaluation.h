#pragma once
// The evaluation of the alarms against the latest closes of the end-of-day
// files: the rule of each kind, and the run over the whole store.

#include <watch/AlarmStore.h>

#include <cstdint>
#include <functional>
#include <optional>

namespace Alarms {

// Evaluates one alarm on the latest close: sets LastPrice, AlarmStatus and,
// by kind, AlarmResult1 (a floating level follows the price: a stop level
// only rises, a breakout level only falls, and never on a run that finds
// the alarm met; a date alarm not yet reached keeps today) and
// AlarmCondition1 (the EPS of the price-earnings kinds). Equality meets
// every kind. Without a price (no data file, or no close in it) LastPrice
// becomes 0 and the alarm is not met; its level stays where it was.
void EvaluateAlarm(AlarmRecord& alarm, std::optional<double> price, double eps, int32_t today);

// Whether the list shows the alarm as having had no price at the last
// evaluation.
bool HasNoData(const AlarmRecord& alarm);

// The latest close of a data file as the alarms compare it: the close
// divided by the display multiplier, taken at the precision the file keeps
// (seven significant digits), with the file's AlarmFlag set. nullopt when the
// file is missing or holds no close.
std::optional<double> LatestAlarmPrice(const std::string& dataFile);

struct EvaluationReport {
    int rows = 0;     // rows visited
    int written = 0;  // rows whose stored values changed
    bool stopped = false;
};

// Evaluates every alarm, visiting the rows in the order given, and writes
// back the rows whose values changed. Market becomes EvaluationMarket's. The
// fundamentals are read only when a price-earnings alarm exists. progress
// (may be empty) is told after every batch of rows how many of how many are
// done, with everything before it stored; answering false stops the run
// there.
Result<EvaluationReport> EvaluateAlarms(AlarmOrder order, bool ascending, int32_t today,
                                        const std::function<bool(int done, int total)>& progress);

} // namespace Alarms
