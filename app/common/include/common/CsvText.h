#pragma once
// The fields of the comma-separated files the program exports.

#include <string>
#include <vector>

namespace CsvText {

// A field of a comma-separated line: in double quotes (doubled inside) when
// it holds a comma, a quote or a line break, as it stands otherwise.
std::string Field(const std::string& text);
// The fields of a comma-separated line as they stand: a double quote opens
// or closes a stretch whose commas belong to the field, and is dropped.
std::vector<std::string> Fields(const std::string& line);

} // namespace CsvText
