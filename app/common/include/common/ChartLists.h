#pragma once
// The lists a window hands to the auto-play panel: the data files to play,
// one after another, and for the lists that show alarms the alarm markers
// of each chart. The owner of a list (the alarm manager, the quick view, the
// scanners, the portfolio window) fills programState().AutoPlay, then asks
// the main window to show the panel (MainWindowLink::ShowAutoPlayPanel).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The alarm markers of one instrument, slots 1 to 16 (element 0 unused).
struct AlarmArrowSet {
    static constexpr int kSlots = 16;
    std::array<int32_t, kSlots + 1> AlarmDates{}; // date serial of a date alarm, 0 none
    std::array<float, kSlots + 1> AlarmLevels{};  // the alarm's current level, 0 none
    std::array<float, kSlots + 1> RefPrices{};    // its reference price, 0 none
    std::array<uint8_t, kSlots + 1> AlarmTypes{}; // the alarm kind (tblAlarm.AlarmType)
    std::array<std::string, kSlots + 1> AlarmLabels{}; // the kind's chart label, at most 20 characters
    float HoldPrice = 0;    // price of a portfolio holding (SetKind 2)
    uint8_t AlarmCount = 0; // slots in use, 0 to 16
    int16_t SetKind = 0;    // 0 empty, 1 built from the alarm table, 2 by the portfolio window

    bool operator==(const AlarmArrowSet&) const = default;
};

// The list kinds of the auto-play panel that this module's owners set.
inline constexpr uint8_t kAutoPlayOptionTree = 8;  // "Option Tree"
inline constexpr uint8_t kAutoPlayAlarmList = 10; // "Playing SMS Alarms"

struct AutoPlayHandOver {
    uint8_t AutoPlayKind = 0;
    // Full paths of the data files to play, from element 1 (element 0 unused).
    std::vector<std::string> AutoPlayList;
    // The alarm markers of chart i of the list at element i (kinds 4 and 10).
    std::vector<AlarmArrowSet> AlarmArrowBuffer;
    // The lists of the kinds that play something else than data files, from
    // element 1: active-chart files of held instruments by full path (kind
    // 4), file names of the program's "Recommendations" folder (kind 9) and
    // of the workspace folder (kind 11). Kind 6 plays
    // programState().ActiveChartNames.
    std::vector<std::string> PortfolioChartList;
    std::vector<std::string> RecommendationNames;
    std::vector<std::string> WorkspaceNames;
    int16_t AutoPlayIndex = 0;      // the chart shown last, 0 before the first
    int16_t AutoPlayStyleSheet = 0; // position in StyleSheetNames, 0 for none
    // The bar period of the data-file charts played (1 daily, 5 weekly, 21
    // monthly); 0 for the chart settings' default. The panel clears it.
    float AutoPlayPeriod = 0;
    // Set by the owners of lists with alarm markers; the panel clears it.
    bool ListPlayActive = false;

    // The number of charts in the list.
    int count() const { return AutoPlayList.empty() ? 0 : static_cast<int>(AutoPlayList.size()) - 1; }
};
