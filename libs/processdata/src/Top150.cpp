// The Top 150 lists: the last-price records of the latest trading day,
// sorted by one figure, copied into the caller's array.

#include "EodFiles.h"
#include "LastPrices.h"
#include "LibraryState.h"

#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/records.h>
#include <platform/text.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

// The layout of Top150Entry is fixed at 140 bytes, with Code at 4, Market at 64, Open at 68 and
// Turnover at 132. Callers read the array by these offsets, so any change to the struct's fields
// stops the build here.
static_assert(sizeof(Top150Entry) == 140);
static_assert(offsetof(Top150Entry, Code) == 4);
static_assert(offsetof(Top150Entry, Market) == 64);
static_assert(offsetof(Top150Entry, Open) == 68);
static_assert(offsetof(Top150Entry, Turnover) == 132);

namespace tqprocessdata::Internal {

namespace {

// No list holds more than this many entries, whatever capacity the caller passes.
constexpr int32_t kListLength = 150;

// One list: a market text looked for anywhere in the upper-cased key, the data code the record's
// Market must equal, and the longest code (text before "!") accepted.
struct ListKind {
    char market[4];
    int16_t dataCode;
    std::size_t longestCode;
};
// listKind 1 is ASX codes of up to 3 characters, 2 is OPT codes of up to 30, and 3 is ASX codes of
// up to 30. GetTop150 maps any other listKind to the first.
constexpr std::array<ListKind, 3> kListKinds = {{{"ASX", 1, 3}, {"OPT", 4, 30}, {"ASX", 1, 30}}};

// Sort keys 2 to 12 pick a figure, widened to double. Any other key gives 0, so all records
// compare equal. Key 1 never reaches here: sortedRecords compares the raw records for it.
double sortValue(const LastPriceRecord& r, int32_t sortKey)
{
    switch (sortKey) {
    case 2: return r.Market;
    case 3: return r.Date;
    case 4: return r.Open;
    case 5: return r.High;
    case 6: return r.Low;
    case 7: return r.Close;
    case 8: return r.Volume;
    case 9: return r.OpenInterest;
    case 10: return r.Change;
    case 11: return r.PercentChange;
    case 12: return r.Turnover;
    default: return 0;
    }
}

// The records in list order; records that compare equal keep the table's
// (key) order. The table itself stays in key order for its look-ups.
std::vector<const LastPriceRecord*> sortedRecords(const LastPriceTable& table, int32_t sortKey, int32_t order)
{
    // Pointers into the table, not copies: they hold only while the table is not changed during
    // the call.
    std::vector<const LastPriceRecord*> sorted;
    sorted.reserve(table.count());
    for (const auto& record : table.records())
        sorted.push_back(&record);
    // A key outside 1 to 12 leaves the list in the table's key order.
    if (sortKey < 1 || sortKey > 12)
        return sorted;
    // Only order 1 sorts ascending; every other value sorts descending. Swapping the two arguments
    // reverses the test and still gives false for equal records, so stable_sort keeps their key
    // order in both directions.
    bool ascending = order == 1;
    std::stable_sort(sorted.begin(), sorted.end(), [=](const LastPriceRecord* a, const LastPriceRecord* b) {
        if (!ascending)
            std::swap(a, b);
        return sortKey == 1 ? recordBytesLess(*a, *b) : sortValue(*a, sortKey) < sortValue(*b, sortKey);
    });
    return sorted;
}

// The key's text before its first "!", in the file's code page.
std::string_view codeBytes(const LastPriceKey& key)
{
    // "BHP!ASX" gives "BHP". A key without "!" gives the whole key, because find returns npos and
    // substr then runs to the end.
    std::string_view text(key.data(), key.size());
    return text.substr(0, text.find('!'));
}

bool belongsTo(const LastPriceRecord& r, const ListKind& kind, int32_t latestDate)
{
    // Only ASCII a to z are raised, so "bhp!asx" becomes "BHP!ASX". That gives bang 3, a code
    // length of 3, and a match for list kind 1 (3 <= 3).
    std::string upperKey(r.Key.data(), r.Key.size());
    for (char& c : upperKey)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    auto bang = upperKey.find('!');
    // A key without "!" counts as a code of no characters.
    auto codeLength = bang == std::string::npos ? 0 : bang;
    // The market is searched in the whole key, not only after the "!". A latestDate of 0 turns the
    // date test off. A code of blanks only is left out.
    return upperKey.find(kind.market) != std::string::npos && r.Market == kind.dataCode
        && codeLength <= kind.longestCode && (latestDate == 0 || wholeDay(r.Date) == latestDate)
        && !platform::text::trim(codeBytes(r.Key)).empty();
}

void fillEntry(const LastPriceRecord& r, Top150Entry& entry)
{
    entry.Date = platform::toInt32(r.Date);
    // Windows-1252 lies in the basic plane: one UTF-16 unit a character.
    auto code = platform::text::fromCp1252(codeBytes(r.Key));
    // text16 writes at most std::size(entry.Code) UTF-16 units into the byte buffer, and each pair
    // is read back low byte first. For "BHP" this gives Code[0..2] = 'B', 'H', 'P', and every unit
    // from `used` on is set to 0.
    std::array<uint8_t, sizeof entry.Code> units{};
    platform::ByteWriter(units).text16(code, std::size(entry.Code));
    auto used = std::min(platform::text::charCount(code), std::size(entry.Code));
    for (std::size_t i = 0; i < std::size(entry.Code); ++i)
        entry.Code[i] = i < used ? static_cast<uint16_t>(units[2 * i] | units[2 * i + 1] << 8) : 0;
    entry.Market = r.Market;
    entry.Open = r.Open;
    entry.High = r.High;
    entry.Low = r.Low;
    entry.Close = r.Close;
    entry.Volume = r.Volume;
    entry.OpenInterest = r.OpenInterest;
    entry.Change = r.Change;
    entry.PercentChange = r.PercentChange;
    entry.Turnover = r.Turnover;
}

std::string programFolder()
{
    std::array<char, 4096> path{};
    // readlink writes no terminating NUL, so the returned length bounds the path. One byte is held
    // back from the buffer. On failure (-1) or an empty result the current folder "." is used.
    auto length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    return length > 0 ? platform::paths::parent(std::string_view(path.data(), static_cast<std::size_t>(length)))
                      : std::string(".");
}

std::string figure(double value, const char* pattern) { return platform::formatNumber(value, pattern); }

} // namespace

} // namespace tqprocessdata::Internal

using namespace tqprocessdata::Internal;

// The root is trimmed and loses one trailing "/" or "\". A root of that one character is kept, so
// "/data/" becomes "/data" and "/" stays "/". The cached last prices are reset, and the return is
// always -1.
int32_t ResetTop150(const char* dataRoot)
{
    auto& state = libraryState();
    state.DataRoot = trimmedText(dataRoot);
    if (state.DataRoot.size() > 1 && (state.DataRoot.back() == '\\' || state.DataRoot.back() == '/'))
        state.DataRoot.pop_back();
    state.LastPrices.reset(0);
    return -1;
}

int32_t GetTop150(Top150Entry* list, int32_t capacity, int32_t sortKey, int32_t order, int32_t listKind)
{
    auto& state = libraryState();
    // With no root set, the folder of the running executable serves as the root.
    if (state.DataRoot.empty())
        state.DataRoot = programFolder();
    ensureLastPricesLoaded();

    const auto& kind = kListKinds[listKind >= 1 && listKind <= 3 ? static_cast<std::size_t>(listKind - 1) : 0];
    // A null list gives room 0, and a capacity of 0 or less makes the loop stop at once: both
    // return 0.
    int32_t room = list ? std::min(capacity, kListLength) : 0;
    int32_t filled = 0;
    // The whole table is sorted first and filtered after. The walk stops once room entries are
    // filled, so the result is the first matches in sort order.
    for (const auto* record : sortedRecords(state.LastPrices, sortKey, order)) {
        if (filled >= room)
            break;
        if (belongsTo(*record, kind, state.LatestDate))
            fillEntry(*record, list[filled++]);
    }
    return filled;
}

int32_t GetLastDBFiguresByCode(const char* key, Top150Entry* list, int32_t capacity)
{
    auto& state = libraryState();
    ensureLastPricesLoaded();
    // A null key is looked up as "". The built key is shown to the user before the look-up,
    // whether or not it is found.
    auto wanted = makeLastPriceKey(key ? key : "");
    platform::MsgBox(platform::text::fromCp1252(std::string_view(wanted.data(), wanted.size())), platform::MB_OKOnly,
                     "");
    int32_t number = state.LastPrices.find(wanted);
    // find returns 0 for a key not in the table, so 0 is the not-found result.
    if (number == 0)
        return 0;
    const auto& r = state.LastPrices.at(number);
    // Only the second entry, list[1], is filled, and only when capacity is 2 or more. list[0] is
    // never written.
    if (list && capacity >= 2)
        fillEntry(r, list[1]);
    // Volume is shown with four decimals like the prices; turnover is shown with two.
    auto text = platform::text::fromCp1252(codeBytes(r.Key)) + " ,O:" + figure(r.Open, "0.0000")
        + ", H:" + figure(r.High, "0.0000") + ", L:" + figure(r.Low, "0.0000") + ", C:" + figure(r.Close, "0.0000")
        + ", V:" + figure(r.Volume, "0.0000") + ", Ch:" + figure(r.Change, "0.0000")
        + ", Pc:" + figure(r.PercentChange, "0.0000") + ", To:" + figure(r.Turnover, "0.00");
    platform::MsgBox(text, platform::MB_Critical, "Last Price Information");
    return number;
}
