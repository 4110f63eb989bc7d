/*
 * Splits a comma-separated command caption into numbered text fields and reads its parts: the
 * command number from the first field, a portfolio name from the second, and a code for a chart
 * period.
 */
#include <shell/CommandItem.h>

#include <platform/text.h>

#include <algorithm>

namespace CommandItem {

// For "1,Growth" the first comma ends field 0 as "1", no comma follows, so field 1 runs to the end
// as "Growth", and 2 is returned; at most kFieldCount fields are filled.
int SplitDDECommand(const std::string& command, Fields& fields)
{
    // Positions count from 1, as the command's fields are described.
    const auto length = static_cast<int>(command.size());
    int n = -1;
    int start = 1;
    do {
        const auto comma = command.find(',', static_cast<std::size_t>(start - 1));
        const int end = comma == std::string::npos ? length + 1 : static_cast<int>(comma) + 1;
        ++n;
        const int fieldLength = std::max(end - start, 1);
        fields[static_cast<std::size_t>(n)] =
            start <= length ? command.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(fieldLength))
                            : std::string();
        start = end + 1;
    } while (start <= length && n < kFieldCount - 1);
    return n + 1;
}

double CommandNumber(const Fields& fields)
{
    return platform::text::leadingNumber(platform::text::trim(fields[0]));
}

std::string PortfolioName(const Fields& fields)
{
    const std::string& field = fields[1];
    return platform::text::trim(field.substr(0, field.find('\0')));
}

int16_t HistoryPeriodCode(float chartPeriod)
{
    if (chartPeriod == 1)
        return 0;
    return chartPeriod == 5 ? 1 : 2;
}

} // namespace CommandItem
