#pragma once
// Text helpers the common services share: the check of typed names against
// the characters the system allows, and the lines of a text file.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace CommonInternal {

// The first character (a whole UTF-8 character) of text that is not one of
// the ASCII characters of allowed, or nothing when all are.
std::optional<std::string> FirstCharacterOutside(std::string_view text, std::string_view allowed);

// The lines of a Windows-1252 text file as UTF-8, without their line ends; a
// line end at the very end adds no empty line. Nothing when the file cannot
// be read.
std::optional<std::vector<std::string>> ReadTextLines(const std::string& path);

// Text cut or padded with blanks to width characters, as a fixed-length
// field holds it.
std::string FixedWidth(std::string_view text, std::size_t width);

} // namespace CommonInternal
