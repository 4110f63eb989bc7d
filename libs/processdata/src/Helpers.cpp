#include "Helpers.h"

#include <tqdates/dates.h>

#include <platform/files.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <array>
#include <cstdio>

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
    auto date = tqdates::SplitDateText(dayMonthYearText(text, pattern));
    return tqdates::DateSerial(date.year, date.month, date.day);
}

bool ValidPatternDate(std::string_view text, std::string_view pattern)
{
    return tqdates::ValidDate(dayMonthYearText(text, pattern));
}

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

std::string GuardDeviceName(std::string_view code)
{
    auto device = platform::text::upper(platform::text::trim(code));
    // The platform's check also looks through an extension; a code is
    // compared whole.
    if (device.find('.') == std::string::npos && platform::paths::isReservedDeviceName(device))
        return device + "!";
    return std::string(code);
}

std::string backupFileName(std::string_view file) { return platform::paths::changeExtension(file, "BAK"); }

bool MakeBackupFile(const std::string& file)
{
    if (!platform::fileExists(file))
        return true;
    return platform::copyFile(file, backupFileName(file));
}

} // namespace tqprocessdata::Internal
