#include "Helpers.h"

#include <tqdates/dates.h>

#include <platform/files.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <array>
#include <cstdio>
#include <optional>

namespace tqprocessdata::Internal {

namespace {

constexpr std::string_view kDayMonthYear = "DD-MM-YYYY";

// The characters of text at the place of token in pattern; empty when the
// pattern lacks the token or the text is too short.
std::string_view partAt(std::string_view text, std::string_view pattern, std::string_view token, std::size_t length)
{
    auto place = pattern.find(token);
    if (place == std::string_view::npos || place >= text.size())
        return {};
    return text.substr(place, length);
}

std::string twoDigits(int value)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02d", value);
    return digits;
}

int valueOf(std::string_view digits) { return static_cast<int>(platform::text::leadingNumber(digits)); }

void replaceAll(std::string& text, std::string_view token, std::string_view with)
{
    for (auto at = text.find(token); at != std::string::npos; at = text.find(token, at + with.size()))
        text.replace(at, token.size(), with);
}

std::string dayMonthYearText(std::string_view text, std::string_view pattern)
{
    if (platform::text::upper(pattern) == kDayMonthYear)
        return std::string(text);
    return ConvertDatePattern(text, pattern, kDayMonthYear);
}

// A price file's date: the pattern "YYYYMMDD" and a text of exactly eight
// digits, split by the date module without building the texts of the
// general path. Its answers are that path's: the text "DD-MM-YYYY" it
// builds splits into the same numbers, with the same year rule (a year
// below 80 gets 2000 added, 80-99 gets 1900). Any other text or pattern:
// nullopt.
std::optional<tqdates::CalendarDate> compactDate(std::string_view text, std::string_view pattern)
{
    // The pattern is ASCII, and no other character folds to an ASCII
    // letter, so a byte-wise comparison ignoring ASCII case is iequals here.
    constexpr std::string_view kCompact = "YYYYMMDD";
    if (pattern.size() != kCompact.size())
        return std::nullopt;
    for (std::size_t i = 0; i < kCompact.size(); ++i)
        if ((pattern[i] & ~0x20) != kCompact[i])
            return std::nullopt;
    auto date = tqdates::SplitJustDate(text);
    if (date && date->year < 80)
        date->year += 2000;
    else if (date && date->year < 100)
        date->year += 1900;
    return date;
}

} // namespace

std::string ConvertDatePattern(std::string_view text, std::string_view fromPattern, std::string_view toPattern)
{
    auto from = platform::text::upper(fromPattern);

    std::string year4, year2;
    if (from.find("YYYY") != std::string::npos) {
        year4 = partAt(text, from, "YYYY", 4);
        year2 = year4.substr(year4.size() > 2 ? year4.size() - 2 : 0);
    } else {
        year2 = partAt(text, from, "YY", 2);
        year4 = (valueOf(year2) > 50 ? "19" : "20") + year2;
    }

    std::string monthName, monthNumber;
    if (from.find("MMM") != std::string::npos) {
        monthName = partAt(text, from, "MMM", 3);
        monthNumber = twoDigits(MonthFromAbbreviation(monthName));
    } else {
        monthNumber = partAt(text, from, "MM", 2);
        monthName = tqdates::MONTHSHORTNAME(valueOf(monthNumber));
    }

    std::string day(partAt(text, from, "DD", 2));
    if (valueOf(day) <= 9)
        day = twoDigits(valueOf(day));

    auto out = platform::text::upper(toPattern);
    if (out.find("YYYY") != std::string::npos)
        replaceAll(out, "YYYY", year4);
    else
        replaceAll(out, "YY", year2);
    if (out.find("MMM") != std::string::npos)
        replaceAll(out, "MMM", monthName);
    else
        replaceAll(out, "MM", monthNumber);
    replaceAll(out, "DD", day);
    return out;
}

int32_t DateFromPattern(std::string_view text, std::string_view pattern)
{
    auto compact = compactDate(text, pattern);
    auto date = compact ? *compact : tqdates::SplitDateText(dayMonthYearText(text, pattern));
    return tqdates::DateSerial(date.year, date.month, date.day);
}

std::optional<int32_t> PatternDate(std::string_view text, std::string_view pattern)
{
    if (auto compact = compactDate(text, pattern)) {
        if (!tqdates::ValidCalendarDate(*compact))
            return std::nullopt;
        return tqdates::DateSerial(compact->year, compact->month, compact->day);
    }
    const auto dayMonthYear = dayMonthYearText(text, pattern);
    if (!tqdates::ValidDate(dayMonthYear))
        return std::nullopt;
    const auto date = tqdates::SplitDateText(dayMonthYear);
    return tqdates::DateSerial(date.year, date.month, date.day);
}

bool ValidPatternDate(std::string_view text, std::string_view pattern) { return PatternDate(text, pattern).has_value(); }

int MonthFromAbbreviation(std::string_view text)
{
    static constexpr std::array<std::string_view, 12> kMonths = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                                  "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    auto upper = platform::text::upper(text);
    for (std::size_t i = 0; i < kMonths.size(); ++i)
        if (upper == kMonths[i])
            return static_cast<int>(i) + 1;
    return 0;
}

std::string backupFileName(std::string_view file) { return platform::paths::changeExtension(file, "BAK"); }

bool MakeBackupFile(const std::string& file)
{
    if (!platform::fileExists(file))
        return true;
    return platform::copyFile(file, backupFileName(file));
}

} // namespace tqprocessdata::Internal
