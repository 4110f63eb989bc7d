#pragma once
// The main INI file "TQ-Tarnwick.INI": the one way the windows read and write
// their settings by key. Both helpers use the current section of the program
// state (programState().IniSection, "General" after start-up); a caller that
// needs another section switches it with ScopedIniSection.

#include <cstdint>
#include <string>

namespace MainIni {

// Writes Value under Key in the current section; the file and the section are
// made when missing. False when the file could not be written (errno then
// says why); most callers expect no answer and leave it.
bool WriteINI(const std::string& key, const std::string& value);

// The value of Key in the current section (at most 255 characters), or
// Default when the key is missing or empty. With rangeCheck non-zero, a value
// whose leading number lies below minimum or above maximum gives Default too.
std::string ReadINI(const std::string& key, const std::string& defaultValue, int16_t rangeCheck = 0,
                    float minimum = 0, float maximum = 0);

// Switches the current section for its lifetime and puts the previous one
// back, also when the caller returns early.
class ScopedIniSection {
public:
    explicit ScopedIniSection(std::string section);
    ~ScopedIniSection();
    ScopedIniSection(const ScopedIniSection&) = delete;
    ScopedIniSection& operator=(const ScopedIniSection&) = delete;

private:
    std::string m_saved;
};

} // namespace MainIni
