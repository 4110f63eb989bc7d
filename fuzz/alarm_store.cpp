// The alarm store "Common\TQAlarm.mdb" of hostile rows, read as the alarm
// manager reads it: listed in every order, each alarm loaded, rendered as a
// list row and put on its chart's markers, then the whole store evaluated
// and written back.

#include "database_rows.h"
#include "program_state.h"

#include <watch/AlarmEvaluation.h>
#include <watch/AlarmList.h>
#include <watch/AlarmStore.h>

#include <common/DataBaseDef.h>
#include <common/DatabaseSchemas.h>

TQ_FUZZ_TARGET(alarm_store)
{
    tqfuzz::Input input(data, size);
    const auto order = static_cast<Alarms::AlarmOrder>(input.take<uint8_t>() % 6);
    const bool ascending = input.take<uint8_t>() % 2;
    auto& state = tqfuzz::freshProgramState();
    state.TodaySerial = 46005;
    DataBaseDef::sharedDatabases() = DataBaseDef::SharedDatabases{};
    // A store holding a number that is not finite is refused by any read
    // that meets it.
    bool damaged = false;
    tqfuzz::writeScratchDatabase("Common/TQAlarm.mdb", DataBaseDef::AlarmSchema(), {}, input, 6, &damaged);

    auto listed = Alarms::ListAlarms(order, ascending);
    tqfuzz::check(listed.ok() || damaged, "a sound alarm store lists");
    if (!listed.ok()) {
        Alarms::CloseStore();
        DataBaseDef::sharedDatabases() = DataBaseDef::SharedDatabases{};
        return 0;
    }
    for (const Alarms::AlarmRecord& alarm : *listed) {
        auto loaded = Alarms::LoadAlarm(alarm.Id);
        tqfuzz::check((loaded.ok() && loaded->has_value() && (*loaded)->Symbol == alarm.Symbol) || damaged,
                      "a listed alarm loads as listed");
        (void)Alarms::AlarmsOf(alarm.Symbol, alarm.Market);
        (void)Alarms::RenderListRow(alarm, state.LongDateFormat);
        (void)Alarms::TestingValueText(alarm.AlarmType - 1, static_cast<float>(alarm.LastPrice),
                                       static_cast<float>(alarm.AlarmValue1), "1", state.TodaySerial,
                                       state.LongDateFormat);
        (void)Alarms::BulletinListEntry(alarm.AlarmType, alarm.Symbol, alarm.AlarmValue1);
        (void)Alarms::HasNoData(alarm);
    }
    (void)Alarms::AlarmCharts(*listed, false);
    auto evaluated = Alarms::EvaluateAlarms(order, ascending, state.TodaySerial, {});
    tqfuzz::check((evaluated.ok() && evaluated->rows == static_cast<int>(listed->size())) || damaged,
                  "the evaluation visits every alarm");
    Alarms::CloseStore();
    DataBaseDef::sharedDatabases() = DataBaseDef::SharedDatabases{};
    return 0;
}
