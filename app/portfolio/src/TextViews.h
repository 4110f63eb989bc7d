#pragma once
// Texts read in place: the summary's fields are trimmed many times a read.

#include <string_view>

namespace PortfolioStore {

// The text without leading and trailing blanks (spaces and tabs), as
// platform::text::trim gives it, without a copy.
inline std::string_view trimmedView(std::string_view s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

} // namespace PortfolioStore
