#pragma once
// Writes small zip archives for the tests of the unzip stand-in and of the
// windows that use it.

#include <string>
#include <utility>
#include <vector>

namespace tqtest {

// Writes a zip archive at path holding each (name, content) as a stored
// item, names as given (so a test can write "../x"). False on failure.
bool WriteZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& items);

} // namespace tqtest
