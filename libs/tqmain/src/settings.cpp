// INI values and the registry stand-in, with the defaults and range checks
// both programs read their settings through.

#include "fileio.h"

#include <tqdates/dates.h>
#include <tqmain/tqmain.h>

#include <platform/ini.h>
#include <platform/msgbox.h>
#include <platform/registry.h>
#include <platform/text.h>


namespace tqmain::Internal {

namespace {

// INI values come through a buffer of 256 bytes, registry values through
// one of 255; written registry names and values are cut to 127 characters.
constexpr std::size_t kIniBuffer = 256;
constexpr std::size_t kRegistryBuffer = 255;
constexpr std::size_t kRegistryTextLimit = 127;

// The value counts whole, as a price file's field does ("1,000" is 1000):
// a value that is not wholly a number is outside every range and gives the
// default, where its first digits could pass and be taken for it.
bool outsideRange(std::string_view value, float minimum, float maximum)
{
    const auto whole = platform::text::wholeNumber(value);
    if (!whole)
        return true;
    // Compared as a float, like the bounds; both bounds are inclusive.
    const auto number = static_cast<float>(*whole);
    return number < minimum || number > maximum;
}

void showRegistryError(int error, std::string_view doing)
{
    // The message reads "There is an error N " followed by the text of doing.
    platform::MsgBox("There is an error " + std::to_string(error) + " " + std::string(doing), platform::MB_Critical,
                     "Registry Error");
}

std::string registryText(std::string_view text)
{
    // Trimmed before it is cut, so the 127 characters kept start after any leading spaces.
    return platform::text::leftChars(platform::text::trim(text), kRegistryTextLimit);
}

} // namespace

std::string readIniValue(const std::string& file, std::string_view section, std::string_view key,
                         std::string_view defaultValue, bool check, float minimum, float maximum)
{
    // Reads with an empty default, so a missing key and an empty value both reach the default
    // below, and the range check never sees the default.
    auto value = platform::ini::readString(file, section, key, "", kIniBuffer);
    // Only the text before the first NUL counts; with no NUL the whole value stays.
    value = value.substr(0, value.find('\0'));
    if (value.empty())
        return std::string(defaultValue);
    // A value out of range, or not wholly a number, gives the default; the default itself is
    // returned unchecked.
    if (check && outsideRange(value, minimum, maximum))
        return std::string(defaultValue);
    return value;
}

// The null arguments choose the action. No section fails, no key deletes the whole section, no
// value deletes the key, and otherwise the value is written.
bool writeIniValue(const std::string& file, const char* section, const char* key, const char* value)
{
    if (!section)
        return false;
    if (!key)
        return platform::ini::deleteSection(file, section);
    if (!value)
        return platform::ini::deleteKey(file, section, key);
    return platform::ini::writeString(file, section, key, value);
}

// A leading '%' is replaced by root, with a backslash between them unless the rest already starts
// with a separator. Root C:\TQ gives C:\TQ\data for both "%data" and "%\data", and "%" alone gives
// C:\TQ\. Any other path, empty included, comes back unchanged.
std::string fillPath(std::string_view root, std::string_view path)
{
    if (path.empty() || path.front() != '%')
        return std::string(path);
    auto rest = path.substr(1);
    bool separated = !rest.empty() && (rest.front() == '\\' || rest.front() == '/');
    return std::string(root) + (separated ? "" : "\\") + std::string(rest);
}

// Name and value are trimmed and cut to 127 characters before writing. Returns -1 on success; on
// failure it beeps, shows a message box and returns 0.
int16_t writeRegistryValue(uint32_t root, std::string_view subKey, std::string_view name, std::string_view value)
{
    // setValue creates the key (and its parents) when it is missing.
    int error = platform::Registry::user().setValue(root, subKey, registryText(name), registryText(value));
    if (error != platform::REG_OK) {
        platform::Beep();
        showRegistryError(error, "writing to the registry.");
        return 0;
    }
    return -1;
}

std::string readRegistryValue(uint32_t root, std::string_view subKey, std::string_view name,
                              std::string_view defaultValue, bool check, float minimum, float maximum)
{
    // The name is trimmed here as it is on writing, but it is not cut to 127 characters.
    auto value = platform::Registry::user().value(root, subKey, platform::text::trim(name));
    if (!value)
        return std::string(defaultValue);
    // Keeps at most 254 characters, one less than the registry buffer.
    auto text = platform::text::leftChars(*value, kRegistryBuffer - 1);
    // An empty value gives the default, just as a missing one or a failed range check does.
    if (text.empty() || (check && outsideRange(text, minimum, maximum)))
        return std::string(defaultValue);
    return text;
}

// Deletes levels keys, starting at keyPath and moving one parent up each time: "Software\A\B" with
// levels 2 deletes Software\A\B, then Software\A. Zero or negative levels delete nothing and
// return -1. The first error shows a message and returns 0, and keys already deleted stay deleted.
int16_t deleteRegistryKeys(uint32_t root, std::string_view keyPath, int levels)
{
    std::string key(keyPath);
    for (int i = 0; i < levels; ++i) {
        // Trailing separators are dropped, so the parent is cut at the last real separator.
        while (!key.empty() && (key.back() == '\\' || key.back() == '/'))
            key.pop_back();
        // A path used up before all levels are done is reported as not found.
        int error = key.empty() ? platform::REG_FILE_NOT_FOUND : platform::Registry::user().deleteKey(root, key);
        if (error != platform::REG_OK) {
            showRegistryError(error, "deleting a key from the registry.");
            return 0;
        }
        auto parent = key.find_last_of("\\/");
        key.resize(parent == std::string::npos ? 0 : parent); // the next level up
    }
    return -1;
}

int16_t deleteRegistryValue(uint32_t root, std::string_view subKey, std::string_view name)
{
    // Returns -1 on success; on failure it shows a message and returns 0, without the beep that
    // writing gives.
    int error = platform::Registry::user().deleteValue(root, subKey, name);
    if (error != platform::REG_OK) {
        showRegistryError(error, "deleting a value from the registry.");
        return 0;
    }
    return -1;
}

} // namespace tqmain::Internal

using namespace tqmain::Internal;

// A null file gives 0 and touches no INI file; the other nulls choose writeIniValue's action.
int16_t WriteToINIFile(const char* file, const char* section, const char* key, const char* value)
{
    return file && writeIniValue(file, section, key, value) ? -1 : 0;
}

char* ReadINIFile(const char* file, const char* section, const char* key, const char* defaultValue,
                  const int16_t* check, const float* minimum, const float* maximum)
{
    // Any non-zero check turns the range check on, and a missing bound counts as 0.
    bool checked = check && *check != 0;
    return tqdates::newText(readIniValue(std::string(textOf(file)), textOf(section), textOf(key),
                                         textOf(defaultValue), checked, minimum ? *minimum : 0,
                                         maximum ? *maximum : 0));
}

char* FillPath(const char* root, const char* path) { return tqdates::newText(fillPath(textOf(root), textOf(path))); }

int16_t WriteToRegisterA(const uint32_t* rootKey, const char* subKey, const char* valueName, const char* value)
{
    // A null root-key pointer is passed on as root 0.
    return writeRegistryValue(rootKey ? *rootKey : 0, textOf(subKey), textOf(valueName), textOf(value));
}

char* ReadFromRegisterA(const uint32_t* rootKey, const char* subKey, const char* valueName, const char* defaultValue,
                        int16_t* check, const float* minimum, const float* maximum)
{
    // check goes both ways: only -1 turns the range check on, and any other value is set to 0 in
    // the caller's variable. ReadINIFile, by contrast, takes any non-zero as on.
    if (check && *check != -1)
        *check = 0;
    bool checked = check && *check == -1;
    return tqdates::newText(readRegistryValue(rootKey ? *rootKey : 0, textOf(subKey), textOf(valueName),
                                              textOf(defaultValue), checked, minimum ? *minimum : 0,
                                              maximum ? *maximum : 0));
}

int16_t DeleteRegKeyA(const uint32_t* rootKey, const char* keyPath, const int16_t* levels)
{
    // A null levels pointer counts as 0 levels, so nothing is deleted and -1 comes back.
    return deleteRegistryKeys(rootKey ? *rootKey : 0, textOf(keyPath), levels ? *levels : 0);
}

int16_t DeleteRegValueA(const uint32_t* rootKey, const char* subKey, const char* valueName)
{
    return deleteRegistryValue(rootKey ? *rootKey : 0, textOf(subKey), textOf(valueName));
}
