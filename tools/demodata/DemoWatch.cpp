/*
 * Writes two starter files into a demo install folder: a quick-view list built from the
 * three-character price files found under data/asx, with BHP first, and a style sheet holding two
 * indicator slots filled from factory defaults. The list is written before the style sheet, and
 * the function returns at the first failure, so a failed style sheet can leave the list already on
 * disk. Both files are written atomically after their parent folders are created, and an empty
 * string means success.
 */
#include "DemoWatch.h"

#include <watch/SelectionLists.h>

#include <chart/files/StyleSheets.h>

#include <indicatorsettings/FactorySettings.h>

#include <platform/files.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <vector>

namespace demodata {

std::string addDemoWatchLists(const std::string& folder)
{
    namespace paths = platform::paths;
    const std::string data = paths::join({folder, "data", "asx"});
    std::vector<SelectionLists::ListEntry> entries{{"BHP.EOD", "ASX"}};
    // Each "?" matches one character, so only three-character codes are taken, uppercased; BHP is
    // skipped in any case because it is already first, and the size check before each push caps
    // the list at 24 entries including BHP.
    for (const auto& name : paths::list(data, "???.EOD"))
        if (!platform::text::iequals(name, "BHP.EOD") && entries.size() < 24)
            entries.push_back({platform::text::upper(name), "ASX"});
    // The check runs before anything is written. For example, a market with 12 matching files
    // gives 12 entries, and the function fails without creating the QuickView folder.
    if (entries.size() < 16)
        return "The demo market holds too few shares for the demo quick-view list.";
    const std::string list = paths::join({folder, "QuickView", "Blue Chips.QCV"});
    if (!paths::createFolders(paths::parent(list)) ||
        !platform::writeFileAtomic(list, SelectionLists::ListText(entries)))
        return "The demo quick-view list could not be written.";

    // A moving average and Bollinger bands at their factory settings.
    static IndicatorSettingsArray settings;
    chart::SavedIndicatorSlots slots{};
    const int16_t ids[] = {6, 10};
    for (std::size_t i = 0; i < std::size(ids); ++i) {
        FactorySettings::DefaultIndicatorSettings(ids[i], settings);
        slots[i].IndicatorId = ids[i];
        // Factory values are numbered from 1, while a slot's Values array starts at 0. So value(1)
        // lands in Values[0] and value(6) lands in Values[5].
        for (int v = 1; v <= 6; ++v)
            slots[i].Values[std::size_t(v - 1)] = settings[ids[i]].value(v);
        slots[i].Colour = int32_t(settings[ids[i]].Colour);
    }
    const auto bytes = chart::EncodeStyleSheet(1, slots);
    const std::string sheet = paths::join({folder, chart::kStyleSheetFolder, "Trend.STY"});
    if (!paths::createFolders(paths::parent(sheet)) || !platform::writeFileAtomic(sheet, bytes))
        return "The demo style sheet could not be written.";
    return {};
}

} // namespace demodata
