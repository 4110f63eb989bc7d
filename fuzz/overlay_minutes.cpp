// A futures minute file of the data service added to the chart's minute
// overlay ("FUT-TCE<year>.DAT") that already holds records. The
// input starts with the overlay's year (2020 plus a byte) and the number of
// its 16-byte records (a byte), taken off the input as they stand, a kill's
// short record after them when a third byte is odd; the rest is the minute
// file. A file taken grows each overlay by whole records of finite positive
// prices, each later than the last; a refused file changes none, and a file
// that stops inside its last line is refused.

#include "data_manager.h"

#include <datamanager/ServiceImport.h>

#include <platform/files.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Every overlay file of the folder and its bytes.
std::map<std::string, std::vector<uint8_t>> overlays(const std::string& folder)
{
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& name : platform::paths::list(folder, "*"))
        files[name] = platform::readFile(platform::paths::join(folder, name)).value_or(std::vector<uint8_t>{});
    return files;
}

template <class T>
T valueAt(const std::vector<uint8_t>& bytes, std::size_t at)
{
    T value{};
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

} // namespace

TQ_FUZZ_TARGET(overlay_minutes)
{
    tqfuzz::Input input(data, size);
    const int year = 2020 + input.take<uint8_t>() % 8;
    const std::size_t records = input.take<uint8_t>() % 16;
    const bool shortTail = input.take<uint8_t>() % 2;
    std::string overlay;
    for (std::size_t i = 0; i < records * 16 + (shortTail ? 5 : 0); ++i)
        overlay.push_back(static_cast<char>(input.take<uint8_t>()));
    // A folder of this target's own: no other target's files, and no other
    // name the data manager would find it by in another letter case.
    for (const char* folder : {"Overlays", "Import"})
        tqfuzz::clearScratch(folder);
    tqfuzz::freshDataManager();
    const std::string tic = platform::paths::join(tqfuzz::scratchFolder(), "Overlays");
    if (!overlay.empty())
        tqfuzz::writeScratch("Overlays/" + ServiceImport::OverlayFileName(ServiceImport::MinuteMarket::EMini, year),
                             overlay);
    const auto rest = input.rest();
    const std::string minutes = tqfuzz::writeScratch("Import/TC20240628.Dat", rest);
    // What follows the file's last line end: a minute cut short unless blank.
    const std::string_view text(reinterpret_cast<const char*>(rest.data()), rest.size());
    const std::size_t lastEnd = text.find_last_of("\r\n");
    const std::string_view tail = lastEnd == std::string_view::npos ? platform::text::skipByteOrderMark(text)
                                                                    : text.substr(lastEnd + 1);

    const auto before = overlays(tic);
    const ServiceImport::OverlayOutcome outcome =
        ServiceImport::AddMinutesToOverlay(minutes, ServiceImport::MinuteMarket::EMini, tic);
    const auto after = overlays(tic);
    if (!outcome.ok) {
        tqfuzz::check(!outcome.error.empty(), "a refusal says why");
        tqfuzz::check(after == before, "a refused minute file changes no overlay");
        return 0;
    }
    tqfuzz::check(platform::text::trimView(tail).empty(), "a file that stops inside a line is refused");
    int appended = 0;
    for (const auto& [name, bytes] : after) {
        const auto old = before.find(name);
        if (old != before.end() && old->second == bytes)
            continue;
        tqfuzz::check(bytes.size() % 16 == 0, "an overlay holds whole records");
        std::size_t kept = 0;
        double last = -INFINITY;
        if (old != before.end()) {
            kept = old->second.size() - old->second.size() % 16;
            tqfuzz::check(bytes.size() > kept && std::memcmp(bytes.data(), old->second.data(), kept) == 0,
                          "an overlay keeps its records and grows");
            if (kept > 0)
                last = valueAt<double>(bytes, kept - 16);
        }
        for (std::size_t at = kept; at < bytes.size(); at += 16) {
            const double dateTime = valueAt<double>(bytes, at);
            const float price = valueAt<float>(bytes, at + 12);
            tqfuzz::check(std::isfinite(price) && price > 0, "an added minute has a finite positive price");
            tqfuzz::check(std::isfinite(dateTime) && !(dateTime <= last), "added minutes come later, in time order");
            last = dateTime;
            ++appended;
        }
    }
    tqfuzz::check(appended == outcome.appended, "the count is the minutes added");
    return 0;
}
