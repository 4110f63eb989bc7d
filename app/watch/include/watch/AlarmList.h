#pragma once
// The alarm manager's list without the window: the grid's columns, how one
// alarm is rendered into them, the order a heading click asks for, the
// editing panel's testing value, and the chart list with the alarm markers
// that "Show Charts" hands to the auto-play panel.

#include <watch/AlarmStore.h>

#include <common/ChartLists.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Alarms {

inline constexpr int kListColumns = 13;
inline constexpr int kEmptyRowsBelow = 24;
// Twips of the heading row, and of the two SMS flag columns.
inline constexpr int kHeadingHeight = 680;

enum class CellAlign { Left, Right, Centre };

struct ListColumn {
    const char* heading;
    int width; // twips, at least (a wider text widens it); 0 hides the column
    CellAlign align;
};
const std::array<ListColumn, kListColumns>& ListColumns();

// "$" and the value with two decimals and a third when it is not 0
// ("$1.50", "$0.125"); the same without the "$"; a date in the long date
// display format.
std::string DollarText(double value);
std::string PriceText(double value);
std::string LongDateText(int32_t serial, const std::string& longDateFormat);

// One alarm as the list shows it.
struct ListRow {
    std::array<std::string, kListColumns> cells; // columns 0, 1 and 9 hold no text
    bool bulletinIncluded = true;
    bool alertsIncluded = true;
    bool met = false;    // the bell of column 9
    bool noData = false; // the last evaluation found no price
};
ListRow RenderListRow(const AlarmRecord& alarm, const std::string& longDateFormat);
// The text column 9 shows for an alarm without a price.
inline constexpr const char* kNoDataText = "No data";

// What a click on the heading of a column does: sort by the date, code,
// prices or status column; beep on the kind, figure and current-value
// columns; nothing on the others.
struct HeadingClick {
    enum class Action { Sort, Beep, Ignore };
    Action action = Action::Ignore;
    AlarmOrder order = AlarmOrder::Symbol;
};
HeadingClick HeadingClickOn(int column);

// The editing panel's testing value of kind index (kind - 1) from the latest
// price and the figure, in single precision: the level of the floating
// kinds, today for the date, the figure's text for the others, each followed
// by a blank; nullopt for an index outside the list.
std::optional<std::string> TestingValueText(int kindIndex, float latestPrice, float figure,
                                            const std::string& figureText, int32_t today,
                                            const std::string& longDateFormat);

// Puts one alarm into the next slot of a marker set: its kind and label, its
// current value as the level (a date alarm's as its date) and its reference
// price. False, and nothing put, when the set's 16 slots are full.
bool AddAlarmMarker(AlarmArrowSet& set, const AlarmRecord& alarm);

// The charts of the listed alarms: each instrument (code and market) once,
// in the order it first appears in the list, with its alarms in the order
// they were added (only the met ones with onlyMet), at most 16 of them, as
// an alarm-marker set. Instruments with no alarm to show are left out.
struct AlarmChart {
    std::string DataFile;
    AlarmArrowSet Markers;
};
Result<std::vector<AlarmChart>> AlarmCharts(const std::vector<AlarmRecord>& listed, bool onlyMet);

} // namespace Alarms
