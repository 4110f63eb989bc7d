#include <common/DateFunctions.h>

#include <common/ProgramState.h>

#include <platform/numeric.h>
#include <platform/text.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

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

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Between the parts of a date: the separators a user or a file writes, and
// the full stop and comma of the "MMM.DD, YYYY" display format.
bool isSeparator(char c)
{
    return c == '-' || c == '/' || c == ' ' || c == '.' || c == ',';
}

// 1 to 12 for a month's three-letter abbreviation or its whole name, in
// any case; 0 for any other text.
int monthOfName(std::string_view text)
{
    static constexpr std::array<std::string_view, 12> kNames = {
        "JANUARY", "FEBRUARY", "MARCH", "APRIL", "MAY", "JUNE", "JULY", "AUGUST", "SEPTEMBER", "OCTOBER",
        "NOVEMBER", "DECEMBER"};
    const std::string name = platform::text::upper(text);
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (name == kNames[i] || name == kNames[i].substr(0, 3))
            return static_cast<int>(i) + 1;
    return 0;
}

// The value of one to maxDigits digits and nothing else; -1 otherwise.
int digitsValue(std::string_view text, std::size_t maxDigits)
{
    if (text.empty() || text.size() > maxDigits || !std::all_of(text.begin(), text.end(), isDigit))
        return -1;
    int value = 0;
    for (char c : text)
        value = value * 10 + (c - '0');
    return value;
}

// The parts of a date text: runs of digits and runs of letters, split at
// separators and where digits and letters meet ("15Mar2012"). Nothing when
// the text holds any other character, starts or ends with a separator, or
// has more than three parts.
std::optional<std::vector<std::string_view>> dateParts(std::string_view text)
{
    std::vector<std::string_view> parts;
    std::size_t at = 0;
    while (at < text.size()) {
        if (isSeparator(text[at])) {
            if (parts.empty())
                return std::nullopt;
            while (at < text.size() && isSeparator(text[at]))
                ++at;
            if (at == text.size())
                return std::nullopt;
            continue;
        }
        bool (*const sameKind)(char) = isDigit(text[at]) ? isDigit : isLetter(text[at]) ? isLetter : nullptr;
        if (!sameKind || parts.size() == 3)
            return std::nullopt;
        const std::size_t from = at;
        while (at < text.size() && sameKind(text[at]))
            ++at;
        parts.push_back(text.substr(from, at - from));
    }
    return parts;
}

} // namespace

int32_t ParseDateText(std::string& text, std::string& mask, int16_t& separatorFlag)
{
    using Internal::position;

    text = platform::text::trim(text);
    if (mask.empty())
        mask = "DDMMMYYYY";
    mask = platform::text::upper(mask);
    if (text.find_first_of("-/ ") != std::string::npos)
        separatorFlag = -1;

    // The mask gives only the order of the parts; "MMM" and "MM" alike take
    // a month's number or its name.
    struct Part {
        int at;
        char kind;
        std::string_view text;
    };
    std::array<Part, 3> order = {{{position(mask, "YYYY"), 'Y', {}}, {position(mask, "MM"), 'M', {}},
                                  {position(mask, "DD"), 'D', {}}}};
    if (std::any_of(order.begin(), order.end(), [](const Part& part) { return part.at == 0; }))
        return 0;
    std::sort(order.begin(), order.end(), [](const Part& a, const Part& b) { return a.at < b.at; });

    const auto parts = dateParts(text);
    if (!parts)
        return 0;
    if (parts->size() == 3) {
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i].text = (*parts)[i];
    } else if (parts->size() == 1 && isDigit(text.front()) && (text.size() == 6 || text.size() == 8)) {
        // Digits alone: two for the day, two for the month, the rest the year.
        const std::string_view whole(text);
        std::size_t from = 0;
        for (Part& part : order) {
            const std::size_t width = part.kind == 'Y' ? whole.size() - 4 : 2;
            part.text = whole.substr(from, width);
            from += width;
        }
    } else if (parts->size() == 2 && text.find_first_of("-/ .,") == std::string::npos) {
        // A month name first or last and the day and year run together
        // between it and the text's end ("SEP242001", "2001SEP23" has three
        // parts): two digits for the day, the rest the year.
        const bool nameFirst = isLetter((*parts)[0].front());
        const std::string_view name = (*parts)[nameFirst ? 0 : 1];
        const std::string_view digits = (*parts)[nameFirst ? 1 : 0];
        const std::size_t nameAt = nameFirst ? 0 : 2;
        if (order[nameAt].kind != 'M' || !isLetter(name.front()) || digits.size() < 2)
            return 0;
        order[nameAt].text = name;
        std::size_t from = 0;
        for (std::size_t i = nameFirst ? 1 : 0, end = i + 2; i < end; ++i) {
            const std::size_t width = order[i].kind == 'D' ? 2 : digits.size() - 2;
            order[i].text = digits.substr(from, width);
            from += width;
        }
    } else {
        return 0;
    }

    int year = -1;
    int month = -1;
    int day = -1;
    for (const Part& part : order) {
        const std::string_view t = part.text;
        if (part.kind == 'D') {
            day = digitsValue(t, 2);
        } else if (part.kind == 'M') {
            month = isLetter(t.front()) ? monthOfName(t) : digitsValue(t, 2);
        } else if (t.size() == 2 || t.size() == 4) {
            year = digitsValue(t, 4);
            if (year >= 0 && t.size() == 2)
                year += year <= 49 ? 2000 : 1900;
        }
    }
    if (year < kFirstDateYear || year > kLastDateYear || month < 1 || month > 12 || day < 1 ||
        day > MonthLength(MakeDate(year, month, 1)))
        return 0;
    return MakeDate(year, month, day);
}

} // namespace DateFunctions
