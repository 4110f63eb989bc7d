/*
 * Turns date serials into text and reads dates and date-times back from text, all on top of
 * DateSerial, TimeSerial and SplitSerial. Reading works by fixed character places:
 * serialFromPlaces pulls each field with fieldValue at the places a layout gives and adds the time
 * to the date. SplitDateText handles the looser d/m/y forms and is checked by ValidCalendarDate.
 * newText copies a result into malloc'd memory for callers that need a C string.
 */
#include <tqdates/dates.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace tqdates {

namespace Internal {

constexpr const char* kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kDayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// The number a field of a fixed-place text holds: the characters from place
// (counted from 1) for length characters, blanks skipped, then digits up to
// the first other character; 0 when there are none.
int fieldValue(std::string_view text, std::size_t place, std::size_t length = std::string_view::npos)
{
    if (place < 1 || place > text.size())
        return 0;
    auto field = text.substr(place - 1, length);
    std::size_t at = 0;
    while (at < field.size() && field[at] == ' ')
        ++at;
    int value = 0;
    for (; at < field.size() && field[at] >= '0' && field[at] <= '9'; ++at) {
        // No field of a date is that long, and stopping here before the next digit keeps the value
        // within int.
        if (value > 99'999'999)
            break; // no field of a date is that long; stay clear of overflow
        value = value * 10 + (field[at] - '0');
    }
    return value;
}

// The 1-based place of each field in a layout; each time field is read as two characters.
struct DateTimePlaces {
    std::size_t year, month, day, hour, minute, second;
};

double serialFromPlaces(std::string_view text, const DateTimePlaces& at)
{
    double time = TimeSerial(fieldValue(text, at.hour, 2), fieldValue(text, at.minute, 2),
                             fieldValue(text, at.second, 2));
    // A time of a whole day or more, such as hour 25, is dropped to 0 and leaves only the date.
    if (time >= 1)
        time = 0;
    return DateSerial(fieldValue(text, at.year, 4), fieldValue(text, at.month, 2), fieldValue(text, at.day, 2)) + time;
}

} // namespace Internal

std::string FormatDate(double serial)
{
    auto date = SplitSerial(wholeDay(serial));
    auto time = SplitTimeOfDay(serial);
    char text[64];
    // Gives day-month-year with a four-digit year, then the time, such as 15-03-2024 14:30:00.
    std::snprintf(text, sizeof text, "%02d-%02d-%04d %02d:%02d:%02d", date.day, date.month, date.year, time.hour,
                  time.minute, time.second);
    return text;
}

std::string FormatJustDate(double serial)
{
    auto date = SplitSerial(wholeDay(serial));
    char text[32];
    // Gives yyyymmdd, the form SplitJustDate reads back.
    std::snprintf(text, sizeof text, "%04d%02d%02d", date.year, date.month, date.day);
    return text;
}

std::optional<CalendarDate> SplitJustDate(std::string_view text)
{
    // Only exactly eight digits are accepted; anything else gives no date.
    if (text.size() != 8)
        return std::nullopt;
    int digits[8];
    for (std::size_t i = 0; i < 8; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        digits[i] = text[i] - '0';
    }
    return CalendarDate{digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3], digits[4] * 10 + digits[5],
                        digits[6] * 10 + digits[7]};
}

int32_t JustDateSerial(std::string_view text)
{
    const auto date = SplitJustDate(text);
    // Returns 0 both for text that is not eight digits and for a date that does not exist.
    return date && ValidCalendarDate(*date) ? DateSerial(date->year, date->month, date->day) : 0;
}

double ConvertDateTimeToSerial(std::string_view text)
{
    // Separated fits 2024-03-15 14:30:00, and compact fits 20240315 143000.
    static constexpr Internal::DateTimePlaces separated{1, 6, 9, 12, 15, 18};
    static constexpr Internal::DateTimePlaces compact{1, 5, 7, 10, 12, 14};
    // Any dash, slash or backslash picks the separated layout.
    bool hasSeparator = text.find_first_of("-/\\") != std::string_view::npos;
    return Internal::serialFromPlaces(text, hasSeparator ? separated : compact);
}

double ConvertUSDateTimeToSerial(std::string_view text)
{
    // Month first, as in 03/15/2024 14:30:00.
    static constexpr Internal::DateTimePlaces us{7, 1, 4, 12, 15, 18};
    return Internal::serialFromPlaces(text, us);
}

CalendarDate SplitDateText(std::string_view text)
{
    std::string t(text);
    // Backslashes, dashes and dots all count as slashes, so 15-03-2024, 15.03.2024 and 15/03/2024
    // are read the same.
    for (char& c : t)
        if (c == '\\' || c == '-' || c == '.')
            c = '/';
    auto firstSlash = t.find('/');
    // With no separator, the text is read as yyyymmdd.
    if (firstSlash == std::string::npos)
        return {Internal::fieldValue(t, 1, 4), Internal::fieldValue(t, 5, 2), Internal::fieldValue(t, 7)};
    CalendarDate date;
    // A slash in the second character means a one-digit day, as in 5/03/2024; otherwise the day
    // takes two characters, as in 15/03/2024.
    if (firstSlash == 1) {
        date = {Internal::fieldValue(t, 6), Internal::fieldValue(t, 3, 2), Internal::fieldValue(t, 1, 1)};
    } else {
        date = {Internal::fieldValue(t, 7), Internal::fieldValue(t, 4, 2), Internal::fieldValue(t, 1, 2)};
    }
    // Two-digit years below 80 go to the 2000s and 80 to 99 to the 1900s; for example, 24 gives
    // 2024 and 85 gives 1985.
    if (date.year < 80)
        date.year += 2000;
    else if (date.year < 100)
        date.year += 1900;
    return date;
}

bool ValidDate(std::string_view text)
{
    if (text.empty())
        return false;
    return ValidCalendarDate(SplitDateText(text));
}

bool ValidCalendarDate(const CalendarDate& date)
{
    // The day must exist in that month, with February by the full leap rule, and the year must be
    // 1900 or later.
    return date.month >= 1 && date.month <= 12 && date.day >= 1 && date.day <= DaysInMonth(date.month, date.year)
        && date.year >= 1900;
}

std::string MONTHSHORTNAME(int month)
{
    return month >= 1 && month <= 12 ? Internal::kMonthNames[month - 1] : "";
}

// Day 1 is Sunday and day 7 Saturday; any other number gives UnKnown.
std::string GetDayName(int day) { return day >= 1 && day <= 7 ? Internal::kDayNames[day - 1] : "UnKnown"; }

std::string CurrDateTime()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // Takes the local time, in the same form FormatDate gives.
    localtime_r(&now, &local);
    return FormatDate(DateSerial(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday)
                      + TimeSerial(local.tm_hour, local.tm_min, local.tm_sec));
}

char* newText(std::string_view text)
{
    // The caller owns the copy and releases it with free; a failed allocation gives null.
    auto* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (!copy)
        return nullptr;
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

} // namespace tqdates
