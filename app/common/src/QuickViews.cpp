/*
 * Fills quick-view rows with closes read from end-of-day data files, counts advancing, declining
 * and unchanged rows, sorts rows by a column and lists data files in name order.
 * ReadPerformanceCloses leaves the file's header in programState().EodHeaderBuffer, and
 * FillQuickViewRow takes the row's name from it straight after, so no other file may be read
 * between the two calls.
 */
#include <common/QuickViews.h>

#include "EodAccess.h"
#include "TextHelpers.h"

#include <common/DataFolders.h>
#include <common/DateFunctions.h>
#include <common/ProgramState.h>

#include <tqmain/eod.h>
#include <tqmain/tqmain.h>

#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <algorithm>
#include <functional>

namespace DataFileRoutines {

namespace Internal {

namespace {

constexpr std::size_t kCodeWidth = 20;
constexpr std::size_t kNameWidth = 40;
constexpr std::size_t kFileNameWidth = 64;
// Months looked back for closes[4] to closes[8], in this order.
constexpr int kLookBackMonths[] = {1, 3, 6, 12, 36};

std::string cutAtNul(const std::string& text)
{
    return text.substr(0, text.find('\0'));
}

// The date the look-back of months starts from: the same day of the month
// that many months before date (a day the month lacks runs into the next).
int32_t lookBackDate(int32_t date, int months)
{
    const auto d = DateFunctions::SplitDate(date);
    int year = d.year;
    int month = d.month;
    // From 12 months on, whole years are taken off and the month is kept: 36 gives 3 years. Below
    // that the month wraps back: 3 months before month 2 gives month 11 of the year before.
    if (months > 11) {
        year -= static_cast<int>(platform::roundHalfEven(months / 12.0));
    } else {
        month -= months;
        if (month <= 0) {
            month += 12;
            --year;
        }
    }
    return DateFunctions::MakeDate(year, month, d.day);
}

bool readCloses(const std::string& native, PerformanceCloses& closes)
{
    EodReader file;
    EodHeader header{};
    if (file.open(native) != EodReader::Open::Opened || !file.readHeader(header))
        return false;
    // Saved before the record count is checked; FillQuickViewRow reads the company name from here.
    programState().EodHeaderBuffer = header;
    // Fewer than two records leave closes as given, all zero from FillQuickViewRow, which then
    // marks the row an error.
    if (header.RecordCount < 2)
        return true;

    PriceBar last{};
    PriceBar previous{};
    if (!file.readRecordFromEnd(1, last) || !file.readRecordFromEnd(2, previous))
        return false;
    closes[1] = last.Close;
    closes[2] = previous.Close;
    PriceBar weekAgo{};
    // Slot 3 holds the fifth record from the end, or 0 when that read fails.
    closes[3] = file.readRecordFromEnd(5, weekAgo) ? weekAgo.Close : 0;

    const int32_t lastDay = wholeDay(last.Date);
    std::size_t slot = 4;
    for (int months : kLookBackMonths) {
        const int32_t target = lookBackDate(lastDay, months);
        float close = 0;
        // A look-back date at or before the file's first date leaves its slot 0. Otherwise the
        // record as many places from the end as there are days between the dates is read, and a
        // failed read fails the whole call.
        if (target > header.FirstDate) {
            PriceBar record{};
            if (!file.readRecordFromEnd(GetDaysBetween(target, lastDay), record))
                return false;
            close = record.Close;
        }
        closes[slot++] = close;
    }
    return true;
}

template <class Key>
void sortRows(std::vector<QuickViewRow>& rows, int16_t lastIndex, bool descending, Key key)
{
    // The end is clamped to the vector; row 0 is sorted along with the rest.
    auto end = rows.begin() + std::min<std::ptrdiff_t>(lastIndex + 1, static_cast<std::ptrdiff_t>(rows.size()));
    // Stable: rows with equal keys keep their order in either direction.
    std::stable_sort(rows.begin(), end, [&](const QuickViewRow& a, const QuickViewRow& b) {
        return descending ? key(b, a) : key(a, b);
    });
}

} // namespace

} // namespace Internal

void ReadPerformanceCloses(const std::string& path, PerformanceCloses& closes)
{
    // A failed read zeroes only closes[1]; slots already read keep their values.
    if (!Internal::readCloses(Internal::nativePathAsWritten(path), closes))
        closes[1] = 0;
}

void FillQuickViewRow(std::vector<QuickViewRow>& rows, int index, int16_t& advancing, int16_t& declining,
                      int16_t& unchanged)
{
    if (index < 0 || static_cast<std::size_t>(index) >= rows.size())
        return;
    QuickViewRow& row = rows[static_cast<std::size_t>(index)];
    row.Code = platform::text::trim(Internal::cutAtNul(row.Code));
    row.Market = platform::text::trim(row.Market);

    const auto markError = [&row] {
        row.LastClose = 0;
        row.PreviousClose = 0;
        row.Name = CommonInternal::FixedWidth(row.Code, Internal::kCodeWidth) + " Error";
    };
    // A code from a list file names a file of its market's folder, never a
    // path out of it.
    const bool plainName = !row.Code.empty() && row.Code != "." && row.Code != ".." &&
                           row.Code.find_first_of("/\\:") == std::string::npos;
    PerformanceCloses closes{};
    if (plainName)
        ReadPerformanceCloses(GetDataFolderPath(row.Market) + row.Code, closes);
    // A code that is not a plain name, or a file giving neither close, makes the row an error that
    // is counted in no total.
    if (!plainName || (closes[1] == 0 && closes[2] == 0)) {
        markError();
        return;
    }
    row.Name = platform::text::leftChars(
        platform::text::trim(tqmain::fieldText(programState().EodHeaderBuffer.CompanyName)), Internal::kNameWidth);
    row.LastClose = closes[1];
    row.PreviousClose = closes[2];
    if (row.LastClose > row.PreviousClose)
        ++advancing;
    else if (row.LastClose == row.PreviousClose)
        ++unchanged;
    else
        ++declining;
    row.CloseWeekAgo = closes[3];
    row.Close1Month = closes[4];
    row.Close3Months = closes[5];
    row.Close6Months = closes[6];
    row.Close12Months = closes[7];
    row.Close36Months = closes[8];
    row.Change = row.LastClose - row.PreviousClose;
    // Last 10 and previous 8 give Change 2 and ChangeRatio 0.25. A zero previous close with a
    // nonzero last one clears the row to an error after it was counted.
    if (row.LastClose == 0) {
        row.ChangeRatio = 0;
    } else if (row.PreviousClose == 0) {
        markError();
    } else {
        row.ChangeRatio = row.Change / row.PreviousClose;
    }
}

int16_t DropUnpricedQuickViewRows(std::vector<QuickViewRow>& rows, int16_t lastIndex)
{
    if (lastIndex <= 0 || rows.empty())
        return 0;
    lastIndex = static_cast<int16_t>(std::min<std::size_t>(static_cast<std::size_t>(lastIndex), rows.size() - 1));
    int16_t byCode = 0;
    int32_t direction = 0;
    // SortQuickViewRows flips direction 0 to 1, so this sorts by last close, highest first,
    // sinking rows without a positive close to the end.
    SortQuickViewRows(rows, 1, lastIndex, direction, byCode);

    int16_t unpriced = 0;
    // Counts those rows from the end. Example: lastIndex 5 with two zero closes leaves lastIndex 3
    // and four rows.
    while (unpriced <= lastIndex && !(rows[static_cast<std::size_t>(lastIndex - unpriced)].LastClose > 0))
        ++unpriced;
    // A table cannot be emptied: with no priced row, row 0 stays.
    lastIndex = static_cast<int16_t>(std::max(lastIndex - unpriced, 0));
    rows.resize(static_cast<std::size_t>(lastIndex) + 1);

    // Flipped to 0, so the kept rows end sorted by last close, lowest first.
    direction = 1;
    SortQuickViewRows(rows, 1, lastIndex, direction, byCode);
    return lastIndex;
}

void SortQuickViewRows(std::vector<QuickViewRow>& rows, int16_t column, int16_t lastIndex, int32_t& direction,
                       int16_t& byCode)
{
    // Flips on every call, even with nothing to sort: 0 becomes 1 and anything else 0; 1 means
    // descending.
    direction = direction == 0 ? 1 : 0;
    // Only -1 survives, so column 0 sorts by Code only when byCode is -1, otherwise by Name.
    if (byCode != -1)
        byCode = 0;
    if (lastIndex <= 0)
        return;
    const bool descending = direction == 1;
    const auto byText = [](std::string QuickViewRow::*field) {
        return [field](const QuickViewRow& a, const QuickViewRow& b) {
            return platform::text::icompare(a.*field, b.*field) < 0;
        };
    };
    const auto byNumber = [](float QuickViewRow::*field) {
        return [field](const QuickViewRow& a, const QuickViewRow& b) { return a.*field < b.*field; };
    };
    switch (column) {
    case 0:
        Internal::sortRows(rows, lastIndex, descending, byText(byCode ? &QuickViewRow::Code : &QuickViewRow::Name));
        break;
    case 1: Internal::sortRows(rows, lastIndex, descending, byNumber(&QuickViewRow::LastClose)); break;
    case 2: Internal::sortRows(rows, lastIndex, descending, byNumber(&QuickViewRow::Change)); break;
    case 3: Internal::sortRows(rows, lastIndex, descending, byNumber(&QuickViewRow::ChangeRatio)); break;
    default: break;
    }
}

int32_t GetSortedFileList(std::vector<std::string>& names, const std::string& pattern, int32_t direction)
{
    const std::string stored = platform::text::trim(pattern);
    const std::string folder = platform::paths::fromStored(platform::paths::parent(stored));
    const auto found = platform::paths::list(folder, platform::paths::fileName(stored));
    if (found.empty())
        return 0;
    // Index 0 stays empty, and the found names fill 1 to the returned count. No match leaves names
    // untouched.
    names.assign(found.size() + 1, std::string());
    for (std::size_t i = 0; i < found.size(); ++i)
        names[i + 1] = platform::text::leftChars(platform::text::trim(Internal::cutAtNul(found[i])), Internal::kFileNameWidth);
    // Direction 1 sorts descending, ignoring case; any other value sorts ascending.
    std::stable_sort(names.begin() + 1, names.end(), [direction](const std::string& a, const std::string& b) {
        return direction == 1 ? platform::text::icompare(b, a) < 0 : platform::text::icompare(a, b) < 0;
    });
    return static_cast<int32_t>(found.size());
}

} // namespace DataFileRoutines
