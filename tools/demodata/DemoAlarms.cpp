/*
 * Seeds the demo install's alarm database. It points the program state at the install's ASX data,
 * picks BHP and four other shares, and builds six alarms from a fixed plan priced off each share's
 * latest close. It stores them, then evaluates them all once for today and closes the store. Any
 * failure returns its message at once; the empty string means every alarm was stored and
 * evaluated.
 */
#include "DemoAlarms.h"

#include <watch/AlarmEvaluation.h>
#include <watch/AlarmStore.h>

#include <common/DataFolders.h>
#include <common/ProgramState.h>

#include <platform/paths.h>
#include <platform/text.h>

#include <algorithm>
#include <cmath>

namespace demodata {

namespace {

// Rounds to whole cents: 12.3456 becomes 1234.56, rounds to 1235 and returns 12.35.
double rounded(double price)
{
    return std::round(price * 100) / 100;
}

} // namespace

std::string addDemoAlarms(const std::string& folder, int32_t today)
{
    auto& state = programState();
    state.ProgramFolder = folder;
    state.TodaySerial = today;
    state.CurrentDataPath = platform::paths::join({folder, "data", "asx"});
    DataFileRoutines::LoadDataFolders();

    // BHP and the first few other shares of the market, by code.
    std::vector<std::string> codes{"BHP"};
    // Listing order decides which four shares join BHP. BHP is skipped here because it already
    // heads the list, and no more codes are added once there are five.
    for (const auto& name : platform::paths::list(state.CurrentDataPath, "???.EOD")) {
        const std::string code = platform::text::upper(platform::paths::stem(name));
        if (code != "BHP" && codes.size() < 5)
            codes.push_back(code);
    }
    if (codes.size() < 5)
        return "The demo market holds too few shares for the demo alarms.";

    struct Plan {
        Alarms::AlarmKind kind;
        double figure;    // by kind: a multiple of the close, a percentage or days
        double reference; // a multiple of the close, 0 for none
    };
    // Worked for a close of 10.00: FixedRise alarms at 10.50 with reference 9.50, the stop loss
    // keeps 10 as its percentage, FixedFall alarms at 10.20, the breakout keeps 5, and DateReached
    // falls due ten days after today.
    const Plan plans[] = {
        {Alarms::AlarmKind::FixedRise, 1.05, 0.95},
        {Alarms::AlarmKind::FloatingPercentStopLoss, 10, 0},
        {Alarms::AlarmKind::FixedFall, 1.02, 0},
        {Alarms::AlarmKind::FloatingPercentBreakout, 5, 0},
        {Alarms::AlarmKind::DateReached, 10, 0},
        {Alarms::AlarmKind::WatchOnly, 0, 0},
    };
    // Plan i runs on codeOfPlan[i], so the first two plans both go on BHP and the rest on one
    // other share each.
    const std::string codeOfPlan[] = {codes[0], codes[0], codes[1], codes[2], codes[3], codes[4]};
    for (std::size_t i = 0; i < std::size(plans); ++i) {
        const Plan& plan = plans[i];
        const std::string& code = codeOfPlan[i];
        const auto close = Alarms::LatestAlarmPrice(Alarms::AlarmDataFile(code, "ASX"));
        if (!close)
            return "The demo file of " + code + " has no close.";
        Alarms::AlarmRecord alarm;
        alarm.Symbol = code;
        alarm.Market = "ASX";
        // The name comes from the program state's header buffer, so this relies on the close's
        // read having left this share's header there; the fixed-width field is decoded from CP1252
        // and trimmed.
        const auto& header = state.EodHeaderBuffer;
        alarm.CompanyName = platform::text::trim(
            platform::text::fromCp1252(std::string_view(header.CompanyName, sizeof header.CompanyName)));
        alarm.Date = today - 7;
        alarm.LastPrice = *close;
        alarm.AlarmType = static_cast<int16_t>(plan.kind);
        alarm.RefPrice = plan.reference > 0 ? rounded(*close * plan.reference) : 0;
        switch (plan.kind) {
        case Alarms::AlarmKind::FixedRise:
        case Alarms::AlarmKind::FixedFall:
            alarm.AlarmValue1 = rounded(*close * plan.figure);
            alarm.AlarmResult1 = alarm.AlarmValue1;
            break;
        case Alarms::AlarmKind::FloatingPercentStopLoss:
            alarm.AlarmValue1 = plan.figure;
            // The stop-loss and breakout results start 20% below and above the close, e.g. 8.00
            // and 12.00 for a close of 10.00.
            alarm.AlarmResult1 = rounded(*close * 0.8);
            break;
        case Alarms::AlarmKind::FloatingPercentBreakout:
            alarm.AlarmValue1 = plan.figure;
            alarm.AlarmResult1 = rounded(*close * 1.2);
            break;
        case Alarms::AlarmKind::DateReached:
            alarm.AlarmValue1 = today + plan.figure;
            alarm.AlarmResult1 = today;
            break;
        default: break;
        }
        alarm.AListString = Alarms::BulletinListEntry(alarm.AlarmType, alarm.Symbol, alarm.AlarmValue1);
        if (auto added = Alarms::AddAlarm(alarm); !added)
            return "The demo alarms could not be stored: " + added.error();
    }
    // The store is closed whether evaluation succeeded or not, before its result becomes the
    // return text.
    auto evaluated = Alarms::EvaluateAlarms(Alarms::AlarmOrder::Symbol, true, today, {});
    Alarms::CloseStore();
    return evaluated ? std::string() : "The demo alarms could not be evaluated: " + evaluated.error();
}

} // namespace demodata
