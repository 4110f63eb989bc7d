/*
 * Converts a chart's indicator slots into a fixed-size style-sheet record and back, and stores
 * that record in a file under the program folder. SaveStyleSheet filters the slots through
 * SaveIndicatorSlots and refuses when none is in use, then writes EncodeStyleSheet's bytes
 * atomically. ReadStyleSheet turns a bare name into a path with StyleSheetPath, reads the file and
 * rebuilds the record with DecodeStyleSheet. Failures beep and show a message box, and the caller
 * sees only 0 or an empty optional.
 */
#include <chart/files/StyleSheets.h>

#include <common/ProgramState.h>

#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/paths.h>
#include <platform/records.h>
#include <platform/text.h>

namespace chart {

SavedIndicatorSlots SaveIndicatorSlots(std::span<const indicators::IndicatorSlot> plotSlots, bool usedOnly)
{
    SavedIndicatorSlots entries{};
    // Copies at most as many slots as the saved array holds, so extra slots are dropped and
    // missing ones stay zeroed.
    for (std::size_t i = 0; i < entries.size() && i < plotSlots.size(); ++i) {
        const auto& slot = plotSlots[i];
        // With usedOnly, only a positive GroupSlot counts and other entries stay all zero. Without
        // it, any nonzero GroupSlot counts, and unused slots still keep their values and colour
        // but get IndicatorId 0.
        const bool used = usedOnly ? slot.GroupSlot > 0 : slot.GroupSlot != 0;
        if (usedOnly && !used)
            continue;
        SavedIndicatorSlot& entry = entries[i];
        entry.IndicatorId = used ? slot.IndicatorId : int16_t(0);
        entry.Values = {slot.Value1, slot.Value2, slot.Value3, slot.Value4, slot.Value5, slot.Value6};
        entry.Colour = slot.Colour;
    }
    return entries;
}

std::vector<uint8_t> EncodeStyleSheet(int16_t chartType, const SavedIndicatorSlots& entries)
{
    // The buffer is zero-filled to the full record size, so empty entries encode as zero bytes.
    std::vector<uint8_t> bytes(kStyleSheetSize, 0);
    platform::ByteWriter w(bytes);
    w.f32(kStyleSheetVersion).i16(chartType);
    // Entries start after the 6-byte header, a 4-byte float version and a 2-byte chart type. Entry
    // 2, for example, starts at 6 + 2 * kIndicatorEntrySize.
    for (std::size_t i = 0; i < entries.size(); ++i)
        EncodeIndicatorEntry(entries[i], std::span<uint8_t>(bytes).subspan(6 + i * kIndicatorEntrySize,
                                                                           kIndicatorEntrySize));
    return bytes;
}

std::optional<StyleSheet> DecodeStyleSheet(std::span<const uint8_t> bytes)
{
    // Longer input is accepted and its extra bytes are ignored. The version is read but not
    // checked.
    if (bytes.size() < kStyleSheetSize)
        return std::nullopt;
    StyleSheet sheet;
    sheet.Version = platform::getF32(bytes.data());
    sheet.ChartType = platform::getI16(bytes.data() + 4);
    for (std::size_t i = 0; i < sheet.Entries.size(); ++i)
        sheet.Entries[i] = DecodeIndicatorEntry(bytes.subspan(6 + i * kIndicatorEntrySize, kIndicatorEntrySize));
    return sheet;
}

bool HasStyleSheetIndicators(std::span<const indicators::IndicatorSlot> plotSlots)
{
    for (const auto& entry : SaveIndicatorSlots(plotSlots, true))
        if (entry.IndicatorId != 0)
            return true;
    platform::Beep();
    platform::MsgBox(kNoStyleIndicatorsMessage, platform::MB_Critical, kIndicatorErrorTitle);
    return false;
}

int16_t SaveStyleSheet(std::span<const indicators::IndicatorSlot> plotSlots, int16_t chartType,
                       const std::string& fileName)
{
    if (!HasStyleSheetIndicators(plotSlots))
        return 0;
    const SavedIndicatorSlots entries = SaveIndicatorSlots(plotSlots, true);
    if (!platform::writeFileAtomic(fileName, EncodeStyleSheet(chartType, entries))) {
        platform::Beep();
        platform::MsgBox("The style sheet " + fileName + " could not be written.", platform::MB_Critical,
                         "File Error");
        return 0;
    }
    // Success is reported as -1 and failure as 0.
    return -1;
}

std::optional<std::string> StyleSheetPath(const std::string& name)
{
    const std::string trimmed = platform::text::trim(name);
    // A name that is empty, is a dot entry, or holds a separator or a drive colon would reach
    // outside the style-sheet folder, so it gets no path.
    if (trimmed.empty() || trimmed == "." || trimmed == ".." || trimmed.find_first_of("/\\:") != std::string::npos)
        return std::nullopt;
    return platform::paths::resolve(
        platform::paths::join({programState().ProgramFolder, kStyleSheetFolder, trimmed}));
}

std::optional<StyleSheet> ReadStyleSheet(const std::string& name)
{
    const auto path = StyleSheetPath(name);
    // A missing file returns empty without a message; only an unreadable or too-short file is
    // reported.
    if (!path || !platform::fileExists(*path))
        return std::nullopt;
    const auto bytes = platform::readFile(*path);
    std::optional<StyleSheet> sheet;
    if (bytes)
        sheet = DecodeStyleSheet(*bytes);
    if (!sheet) {
        platform::Beep();
        platform::MsgBox("The style sheet " + *path + " could not be read.", platform::MB_Critical, "File Error");
    }
    return sheet;
}

} // namespace chart
