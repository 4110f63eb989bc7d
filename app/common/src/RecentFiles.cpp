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
#include <filesystem>
#include <map>
#include <set>
#include <system_error>
#include <vector>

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

// The file a stored path names, the same text for every spelling of it:
// "%" and drive letters, either separator, another case of an existing
// name, "." and "..", and links to folders on the way.
std::string fileKey(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path named(platform::paths::fromStored(platform::text::trim(path)));
    const std::filesystem::path file = std::filesystem::weakly_canonical(named, error);
    return (error ? named.lexically_normal() : file).string();
}

// Drops the older entry of every file listed twice, and every entry of the
// file `opening` names (a chart about to be listed again), and closes the
// ring up: the entries keep their order of use from the slot of the oldest
// one on, the newest becomes the current slot, and the slots freed follow
// it, the next to be filled. The slots stay as they are when nothing is
// dropped; true when they moved.
bool closeUpRing(const std::string& opening)
{
    auto& state = programState();
    const int inUse = slotsInUse();
    const int current = state.CurrentRecentSlot;
    if (current < 1 || current > inUse)
        return false;
    const auto slotAfter = [inUse](int slot, int steps) { return (slot - 1 + steps) % inUse + 1; };
    // The filled slots from the oldest to the newest entry.
    std::vector<int> filled;
    for (int step = 1; step <= inUse; ++step) {
        const int slot = slotAfter(current, step);
        const RecentFileEntry& entry = state.RecentFileSlots[static_cast<std::size_t>(slot)];
        if (!platform::text::trim(entry.Path).empty() || !entry.FileName.empty())
            filled.push_back(slot);
    }
    // Two paths name one file only where their file names agree but for
    // case: the file behind a path is looked up only for such a name, so a
    // list of different names costs no look-up on disk.
    std::map<std::string, int> names;
    const auto nameOf = [](const std::string& path) {
        return platform::text::lower(platform::paths::fileName(platform::text::trim(path)));
    };
    if (!platform::text::trim(opening).empty())
        ++names[nameOf(opening)];
    for (const int slot : filled)
        ++names[nameOf(state.RecentFileSlots[static_cast<std::size_t>(slot)].Path)];
    std::vector<RecentFileEntry> kept; // newest first
    std::set<std::string> files;
    if (!platform::text::trim(opening).empty() && names[nameOf(opening)] > 1)
        files.insert(fileKey(opening));
    for (auto slot = filled.rbegin(); slot != filled.rend(); ++slot) {
        const RecentFileEntry& entry = state.RecentFileSlots[static_cast<std::size_t>(*slot)];
        const std::string path = platform::text::trim(entry.Path);
        if (path.empty() || names[nameOf(path)] < 2 || files.insert(fileKey(path)).second)
            kept.push_back(entry);
    }
    if (kept.size() == filled.size())
        return false;
    const int first = filled.front();
    for (int slot = 1; slot <= inUse; ++slot)
        state.RecentFileSlots[static_cast<std::size_t>(slot)] = RecentFileEntry{};
    const int count = static_cast<int>(kept.size());
    for (int i = 0; i < count; ++i)
        state.RecentFileSlots[static_cast<std::size_t>(slotAfter(first, i))] = kept[static_cast<std::size_t>(count - 1 - i)];
    state.CurrentRecentSlot = static_cast<int16_t>(slotAfter(first, count - 1));
    return true;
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
    // The same file opened before leaves its older place first, so a full
    // ring loses no other file to it: every item is captioned again and an
    // emptied one hidden.
    if (Internal::closeUpRing(sourcePath)) {
        const auto& items = mainWindowLink().mnuRecentFiles;
        for (int other = 1; other <= inUse; ++other) {
            if (!state.RecentFileSlots[static_cast<std::size_t>(other)].FileName.empty())
                Internal::showMenuItem(other);
            else if (QAction* item = items[static_cast<std::size_t>(other - 1)])
                item->setVisible(false);
        }
    }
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
    // A list saved with a file twice (by an earlier version) shows it once.
    Internal::closeUpRing({});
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
