/*
 * Works on text by UTF-8 character: finding the first one outside an allowed ASCII set, reading a
 * Windows-1252 file as UTF-8 lines, and fitting text to a fixed character width.
 */
#include "TextHelpers.h"

#include <platform/files.h>
#include <platform/text.h>

#include <algorithm>

namespace CommonInternal {

namespace {

std::size_t characterLength(std::string_view text, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    // The lead byte gives the length: under 0x80 one byte, 0xC0 up two, 0xE0 up three, 0xF0 up
    // four. A stray continuation byte counts as one, and a character cut off by the end of text is
    // clamped to the bytes that remain.
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return std::min(length, text.size() - at);
}

} // namespace

std::optional<std::string> FirstCharacterOutside(std::string_view text, std::string_view allowed)
{
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = characterLength(text, at);
        const std::string_view character = text.substr(at, length);
        // Any multi-byte character fails at once; a single byte fails when allowed does not
        // contain it.
        if (length != 1 || allowed.find(character[0]) == std::string_view::npos)
            return std::string(character);
        at += length;
    }
    return std::nullopt;
}

std::optional<std::vector<std::string>> ReadTextLines(const std::string& path)
{
    const auto bytes = platform::readTextFile(path);
    if (!bytes)
        return std::nullopt;
    const std::string text = platform::text::fromCp1252(*bytes);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

std::string FixedWidth(std::string_view text, std::size_t width)
{
    std::string result = platform::text::leftChars(text, width);
    result.append(width - platform::text::charCount(result), ' ');
    return result;
}

} // namespace CommonInternal
