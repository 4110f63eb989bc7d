#include <common/DateFunctions.h>

#include <common/ProgramState.h>

#include <platform/numeric.h>
#include <platform/text.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <string_view>

namespace DateFunctions {

namespace Internal {

namespace {

namespace chr = std::chrono;

constexpr chr::sys_days kSerialOrigin = chr::sys_days{chr::year{1899} / chr::December / 30};
constexpr int kSunday = 1;
constexpr int kMonday = 2;
constexpr int kFriday = 6;
constexpr int kSaturday = 7;

int64_t floorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Moves a Saturday back one day and a Sunday back two, to the Friday.
int32_t backToFriday(int32_t date)
{
    if (Weekday(date) == kSaturday)
        --date;
    if (Weekday(date) == kSunday)
        date -= 2;
    return date;
}

// 1-based position of needle in text, 0 when absent (needle not empty).
int position(std::string_view text, std::string_view needle)
{
    auto at = text.find(needle);
    return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

// The characters from 1-based start, at most length of them; empty when
// start lies outside the text.
std::string_view middle(std::string_view text, int start, std::size_t length = std::string_view::npos)
{
    if (start < 1 || static_cast<std::size_t>(start) > text.size())
        return {};
    return text.substr(static_cast<std::size_t>(start) - 1, length);
}

int wholeValue(std::string_view text)
{
    return static_cast<int>(platform::roundHalfEven(platform::text::leadingNumber(text)));
}

} // namespace

} // namespace Internal

int32_t MakeDate(int year, int month, int day)
{
    namespace chr = std::chrono;
    const int64_t months = static_cast<int64_t>(year) * 12 + (month - 1);
    const int64_t wholeYears = std::clamp<int64_t>(Internal::floorDiv(months, 12), -32767, 32767);
    const auto monthOfYear = static_cast<unsigned>(months - Internal::floorDiv(months, 12) * 12 + 1);
    const chr::sys_days first{chr::year{static_cast<int>(wholeYears)} / chr::month{monthOfYear} / 1};
    return static_cast<int32_t>((first - Internal::kSerialOrigin).count() + day - 1);
}

int32_t DayOf(double serial)
{
    if (std::isnan(serial))
        return 0;
    return static_cast<int32_t>(
        std::clamp(std::floor(serial), static_cast<double>(kFirstDateSerial), static_cast<double>(kLastDateSerial)));
}

std::optional<int32_t> StoredDay(double serial)
{
    const double day = std::floor(serial);
    if (!(day >= kFirstDateSerial && day <= kLastDateSerial))
        return std::nullopt;
    return static_cast<int32_t>(day);
}

CalendarDate SplitDate(int32_t date)
{
    namespace chr = std::chrono;
    const int32_t held = std::clamp(date, kFirstDateSerial, kLastDateSerial);
    const chr::year_month_day ymd{Internal::kSerialOrigin + chr::days{held}};
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

int16_t MonthLength(int32_t date)
{
    const auto d = SplitDate(date);
    return static_cast<int16_t>(MakeDate(d.year, d.month + 1, 1) - MakeDate(d.year, d.month, 1));
}

int32_t LastWeekdayOfMonth(int32_t date)
{
    const auto d = SplitDate(date);
    return Internal::backToFriday(MakeDate(d.year, d.month + 1, 0));
}

int32_t LastWeekdayOfPreviousMonth(int32_t date)
{
    const auto d = SplitDate(date);
    return Internal::backToFriday(MakeDate(d.year, d.month, 0));
}

int32_t LastWeekdayOfQuarter(int32_t date)
{
    const auto d = SplitDate(date);
    const int quarterEndMonth = ((d.month - 1) / 3 + 1) * 3;
    return Internal::backToFriday(MakeDate(d.year, quarterEndMonth + 1, 0));
}

int32_t OptionExpiryDate(int32_t date)
{
    // Days back from the month's last weekday to the Thursday before it, by
    // that weekday (Monday to Friday).
    static constexpr std::array<int, 8> kBack = {0, 0, 4, 5, 6, 7, 1, 0};
    const int32_t last = LastWeekdayOfMonth(date);
    return last - kBack[static_cast<std::size_t>(Weekday(last))];
}

int32_t NextWeekday(int32_t date)
{
    const int32_t next = date + 1;
    switch (Weekday(next)) {
    case Internal::kSaturday: return next + 2;
    case Internal::kSunday: return next + 1;
    default: return next;
    }
}

int32_t PreviousWeekday(int32_t date)
{
    return Internal::backToFriday(date - 1);
}

int32_t NextMonday(int32_t date)
{
    const int ahead = (Internal::kMonday + 7 - Weekday(date)) % 7;
    return date + (ahead == 0 ? 7 : ahead);
}

void FinancialYearBounds(int32_t date, int32_t& start, int32_t& end)
{
    const auto d = SplitDate(date);
    const int firstYear = d.month >= 7 ? d.year : d.year - 1;
    start = MakeDate(firstYear, 7, 1);
    end = MakeDate(firstYear + 1, 6, 30);
}

void CalendarYearBounds(int32_t date, int32_t& start, int32_t& end)
{
    const auto d = SplitDate(date);
    start = MakeDate(d.year, 1, 1);
    end = MakeDate(d.year, 12, 31);
}

int16_t MonthNumberFromName(const std::string& text)
{
    static constexpr std::string_view kMonths = "JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC";
    const std::string name = platform::text::upper(text);
    // An empty text is found at the first place, as a text search finds it.
    const int at = name.empty() ? 1 : Internal::position(kMonths, name);
    return static_cast<int16_t>(platform::roundHalfEven(at / 3.0 + 1));
}

void SetDateFormats(int16_t& index)
{
    static constexpr std::array<std::pair<const char*, const char*>, 4> kFormats = {{
        {"DD-MMM-YY", "DD-MMM-YYYY"},
        {"DD/MM/YY", "DD/MM/YYYY"},
        {"MM/DD/YY", "MM/DD/YYYY"},
        {"MMM.DD, YY", "MMM.DD, YYYY"},
    }};
    if (index < 0 || index > 3)
        index = 0;
    auto& state = programState();
    state.ShortDateFormat = kFormats[static_cast<std::size_t>(index)].first;
    state.LongDateFormat = kFormats[static_cast<std::size_t>(index)].second;
}

namespace {

int32_t parseDateText(std::string& text, std::string& mask, int16_t& separatorFlag)
{
    using Internal::middle;
    using Internal::position;
    using Internal::wholeValue;

    text = platform::text::trim(text);
    if (mask.empty())
        mask = "DDMMMYYYY";
    mask = platform::text::upper(mask);

    char separator = 0;
    for (char candidate : {'-', '/', ' '}) {
        if (text.find(candidate) != std::string::npos) {
            separator = candidate;
            separatorFlag = -1;
            break;
        }
    }
    const bool separated = separatorFlag != 0;
    const int length = static_cast<int>(text.size());

    int yearAt = position(mask, "YYYY");
    if (separated && yearAt != 1)
        yearAt += 2;

    int monthAt = position(mask, "MMM");
    int monthLength = 3;
    if (monthAt == 0) {
        monthAt = position(mask, "MM");
        monthLength = 2;
    }

    std::size_t yearLength = 0;
    if (yearAt != 1) {
        if (separated && monthAt != 1)
            monthAt += 1;
    } else if (separated && (length == 10 || length == 11)) {
        yearLength = 4;
        monthAt = 6;
    } else if (separated && (length == 8 || length == 9)) {
        yearLength = 2;
        monthAt = 4;
    } else if (!separated && (length == 8 || length == 9)) {
        yearLength = 4;
        monthAt = 5;
    } else if (!separated && (length == 6 || length == 7)) {
        yearLength = 2;
        monthAt = 3;
    }

    int dayAt = 0;
    std::size_t dayLength = 2;
    if (yearAt == 1) {
        dayAt = length - 1;
    } else {
        dayAt = position(mask, "DD");
        if (separated && dayAt >= 2 && dayAt <= 4)
            dayAt += 1;
        else if (separated && dayAt >= 5)
            dayAt += 2;
        if (dayAt == 1 && separator != 0 && position(text, std::string(1, separator)) == 2) {
            dayLength = 1;
            monthAt -= 1;
            yearAt -= 1;
        }
    }

    const int day = wholeValue(middle(text, dayAt, dayLength));
    if (day < 1 || day > 31)
        dayAt = 0;

    const std::string_view monthText = middle(text, monthAt, static_cast<std::size_t>(monthLength));
    const int month = monthLength == 3 ? MonthNumberFromName(std::string(monthText)) : wholeValue(monthText);
    if (month > 12)
        monthAt = 0;

    const std::string_view yearText =
        (yearAt == 0 || yearAt == 1) ? std::string_view(text).substr(0, yearLength) : middle(text, yearAt);
    int year = wholeValue(yearText);
    if (year >= 0 && year <= 49)
        year += 2000;
    else if (year >= 50 && year <= 99)
        year += 1900;

    if (monthAt == 0 || yearAt == 0 || dayAt == 0)
        return 0;
    return MakeDate(year, month, day);
}

bool allDigits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A file's date read whole: the day, the month and the year each the part
// the mask gives it, between the separators or, without them, by its
// width; every part all digits (a month name of three letters where the
// mask names the month), no day the calendar lacks and no year outside the
// calendar's exact span.
int32_t parseFileDate(std::string& text, std::string& mask, int16_t& separatorFlag)
{
    using Internal::position;

    text = platform::text::trim(text);
    if (mask.empty())
        mask = "DDMMMYYYY";
    mask = platform::text::upper(mask);
    const bool separated = text.find_first_of("-/ ") != std::string::npos;
    if (separated)
        separatorFlag = -1;

    int monthAt = position(mask, "MMM");
    const bool monthName = monthAt != 0;
    if (!monthName)
        monthAt = position(mask, "MM");
    struct Part {
        int at;
        char kind;
        std::string_view text;
    };
    std::array<Part, 3> parts = {{{position(mask, "YYYY"), 'Y', {}}, {monthAt, 'M', {}}, {position(mask, "DD"), 'D', {}}}};
    if (std::any_of(parts.begin(), parts.end(), [](const Part& part) { return part.at == 0; }))
        return 0;
    std::sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) { return a.at < b.at; });

    const std::string_view whole(text);
    if (separated) {
        std::size_t from = 0;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const std::size_t to = i + 1 < parts.size() ? whole.find_first_of("-/ ", from) : whole.size();
            if (to == std::string_view::npos)
                return 0;
            parts[i].text = whole.substr(from, to - from);
            from = to + 1;
        }
        if (whole.find_first_of("-/ ", parts[2].text.data() - whole.data()) != std::string_view::npos)
            return 0;
    } else {
        const std::size_t monthWidth = monthName ? 3 : 2;
        if (whole.size() != 2 + monthWidth + 4 && whole.size() != 2 + monthWidth + 2)
            return 0;
        std::size_t from = 0;
        for (Part& part : parts) {
            const std::size_t width = part.kind == 'D' ? 2 : part.kind == 'M' ? monthWidth : whole.size() - 2 - monthWidth;
            part.text = whole.substr(from, width);
            from += width;
        }
    }

    int year = 0;
    int month = 0;
    int day = 0;
    for (const Part& part : parts) {
        const std::string_view t = part.text;
        if (part.kind == 'M' && monthName) {
            const int at = t.size() == 3 ? position("JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC", platform::text::upper(t)) : 0;
            if (at % 3 != 1)
                return 0;
            month = at / 3 + 1;
            continue;
        }
        const bool yearPart = part.kind == 'Y';
        if (!allDigits(t) || (yearPart ? (t.size() != 2 && t.size() != 4) : (t.empty() || t.size() > 2)))
            return 0;
        const int value = Internal::wholeValue(t);
        if (yearPart)
            year = t.size() == 4 ? value : value + (value <= 49 ? 2000 : 1900);
        else
            (part.kind == 'M' ? month : day) = value;
    }
    if (year < kFirstFileYear || year > kLastFileYear || month < 1 || month > 12 || day < 1 ||
        day > MonthLength(MakeDate(year, month, 1)))
        return 0;
    return MakeDate(year, month, day);
}

} // namespace

int32_t ParseDateText(std::string& text, std::string& mask, int16_t& separatorFlag)
{
    return parseDateText(text, mask, separatorFlag);
}

int32_t ParseDateTextExact(std::string& text, std::string& mask, int16_t& separatorFlag)
{
    return parseFileDate(text, mask, separatorFlag);
}

} // namespace DateFunctions
