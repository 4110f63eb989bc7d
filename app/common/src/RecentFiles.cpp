#include <common/RecentFiles.h>

#include <common/MainWindowLink.h>

#include "TextHelpers.h"

#include <platform/files.h>
#include <platform/paths.h>
#include <platform/records.h>
#include <platform/text.h>

#include <QAction>
#include <QString>

#include <algorithm>

namespace RecentFiles {

namespace Internal {

constexpr int kFieldWidth = 20;

// The entries in use, kept within the entries the program has.
int slotsInUse()
{
    return std::clamp<int>(programState().RecentSlotCount, 0, kRecentSlots);
}

void showMenuItem(int slot)
{
    const auto& items = mainWindowLink().mnuRecentFiles;
    QAction* item = items[static_cast<std::size_t>(slot - 1)];
    if (!item)
        return;
    item->setText(QString::fromStdString(RecentFileCaption(slot, programState().RecentFileSlots[slot])));
    item->setVisible(true);
}

std::string commonFile(const char* name)
{
    return platform::paths::resolve(platform::paths::join({programState().ProgramFolder, "Common", name}));
}

// Bytes a text takes on disk; the 16-bit length cannot say more.
std::size_t textBytes(const std::string& text)
{
    return std::min<std::size_t>(platform::text::toCp1252(text).size(), UINT16_MAX);
}

std::size_t encodedSize(const RecentFileEntry& entry)
{
    std::size_t size = 4 + 2 + 4;
    for (const std::string* text : {&entry.Path, &entry.Symbol, &entry.Market, &entry.FileName})
        size += 2 + textBytes(*text);
    return size;
}

void writeText(platform::ByteWriter& out, const std::string& text)
{
    const std::size_t bytes = textBytes(text);
    out.u16(static_cast<uint16_t>(bytes));
    out.text(text, bytes);
}

bool readText(platform::ByteReader& in, std::string& text)
{
    const uint16_t length = in.u16();
    text = in.text(length);
    return in.ok();
}

std::optional<RecentFileEntry> readEntry(platform::ByteReader& in)
{
    RecentFileEntry entry;
    for (std::string* text : {&entry.Path, &entry.Symbol, &entry.Market, &entry.FileName})
        if (!readText(in, *text))
            return std::nullopt;
    entry.Period = in.f32();
    entry.ChartType = in.i16();
    entry.BarsLoaded = in.i32();
    if (!in.ok())
        return std::nullopt;
    return entry;
}

} // namespace Internal

std::string RecentFileCaption(int slot, const RecentFileEntry& entry)
{
    const char* mark = entry.Period == 1.0f ? " (D)" : entry.Period == 5.0f ? " (W)" : " (M)";
    return std::to_string(slot) + ": " + platform::text::trim(entry.FileName) + mark;
}

void AddRecentFile(const ChartHeader& header, const std::string& sourcePath)
{
    auto& state = programState();
    const int inUse = Internal::slotsInUse();
    if (inUse < 1)
        return;
    int slot = state.CurrentRecentSlot + 1;
    // A stored slot outside the entries in use (the screen lowered their number,
    // or the file held a stray value) starts the ring again at slot 1.
    if (slot < 1 || slot > inUse)
        slot = 1;
    state.CurrentRecentSlot = static_cast<int16_t>(slot);

    RecentFileEntry& entry = state.RecentFileSlots[static_cast<std::size_t>(slot)];
    entry.ChartType = header.ChartType;
    entry.Period = header.Period;
    entry.Market = CommonInternal::FixedWidth(header.Market, Internal::kFieldWidth);
    entry.BarsLoaded = header.LoadedBars;
    entry.Symbol = CommonInternal::FixedWidth(header.Symbol, Internal::kFieldWidth);
    entry.Path = sourcePath;
    entry.FileName = platform::paths::fileName(sourcePath);
    Internal::showMenuItem(slot);
}

void ShowRecentFilesMenu()
{
    const auto& state = programState();
    for (int slot = 1; slot <= Internal::slotsInUse(); ++slot)
        if (!state.RecentFileSlots[static_cast<std::size_t>(slot)].FileName.empty())
            Internal::showMenuItem(slot);
}

std::string RecentFilesPath()
{
    return Internal::commonFile("RecentFiles.Dat");
}

std::string MessageTagsPath()
{
    return Internal::commonFile("MessageTags.Dat");
}

std::vector<uint8_t> EncodeRecentFiles(int16_t currentSlot, std::span<const RecentFileEntry> entries, int slotCount)
{
    const int count = std::clamp<int>(slotCount, 0, static_cast<int>(entries.size()) - 1);
    std::size_t size = 2;
    for (int slot = 1; slot <= count; ++slot)
        size += Internal::encodedSize(entries[static_cast<std::size_t>(slot)]);
    std::vector<uint8_t> bytes(size);
    platform::ByteWriter out(bytes);
    out.i16(currentSlot);
    for (int slot = 1; slot <= count; ++slot) {
        const RecentFileEntry& entry = entries[static_cast<std::size_t>(slot)];
        for (const std::string* text : {&entry.Path, &entry.Symbol, &entry.Market, &entry.FileName})
            Internal::writeText(out, *text);
        out.f32(entry.Period).i16(entry.ChartType).i32(entry.BarsLoaded);
    }
    return bytes;
}

bool SaveRecentFiles()
{
    const auto& state = programState();
    return platform::writeFileAtomic(
        RecentFilesPath(), EncodeRecentFiles(state.CurrentRecentSlot, state.RecentFileSlots, Internal::slotsInUse()));
}

bool LoadRecentFiles()
{
    auto& state = programState();
    state.RecentFileSlots.fill(RecentFileEntry{});
    const std::string path = RecentFilesPath();
    if (!platform::fileExists(path))
        return true;
    const auto bytes = platform::readFile(path);
    if (!bytes)
        return false;
    platform::ByteReader in(*bytes);
    const int16_t current = in.i16();
    if (!in.ok())
        return false;
    state.CurrentRecentSlot = current;
    const int inUse = Internal::slotsInUse();
    if (current < 1 || current > inUse)
        return true;
    for (int slot = 1; slot <= inUse; ++slot) {
        // A file saved with fewer slots in use (a small screen) simply ends:
        // the later slots stay empty.
        if (in.position() == bytes->size())
            break;
        auto entry = Internal::readEntry(in);
        if (!entry)
            return false;
        state.RecentFileSlots[static_cast<std::size_t>(slot)] = std::move(*entry);
    }
    return true;
}

bool SaveMessageTags()
{
    return platform::writeFileAtomic(MessageTagsPath(), programState().MessageTags);
}

void LoadMessageTags()
{
    auto& tags = programState().MessageTags;
    tags.fill(0);
    const std::string path = MessageTagsPath();
    if (!platform::fileExists(path))
        return;
    const auto bytes = platform::readFile(path);
    if (!bytes || bytes->size() < tags.size())
        return;
    std::copy_n(bytes->begin(), tags.size(), tags.begin());
}

} // namespace RecentFiles
