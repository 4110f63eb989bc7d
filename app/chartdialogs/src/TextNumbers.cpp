/*
 * Strict parsing of typed numbers: the shape of the text is checked character by character before
 * its value is read.
 */
#include "TextNumbers.h"

#include <platform/text.h>

namespace ChartDialogs::Internal {

std::optional<double> StrictNumber(const std::string& text)
{
    const std::string trimmed = platform::text::trim(text);
    if (trimmed.empty())
        return std::nullopt;
    // One leading sign is allowed, and after it only digits and a single point, so "-.5" passes
    // while "1.2.3" and "12a" fail.
    std::size_t at = trimmed[0] == '-' || trimmed[0] == '+' ? 1 : 0;
    bool digits = false;
    bool point = false;
    for (; at < trimmed.size(); ++at) {
        if (trimmed[at] >= '0' && trimmed[at] <= '9')
            digits = true;
        else if (trimmed[at] == '.' && !point)
            point = true;
        else
            return std::nullopt;
    }
    // A text of only a sign or a point, such as "+" or ".", has no digits and is rejected.
    if (!digits)
        return std::nullopt;
    return platform::text::leadingNumber(trimmed);
}

} // namespace ChartDialogs::Internal
