/*
 * Reads and writes keys of the main INI file under the section held in programState(), and lets a
 * scope switch that section for a while.
 */
#include <common/MainIni.h>

#include <common/ProgramState.h>

#include <tqmain/tqmain.h>

#include <utility>

namespace MainIni {

bool WriteINI(const std::string& key, const std::string& value)
{
    const auto& state = programState();
    return WriteToINIFile(state.MainIniPath.c_str(), state.IniSection.c_str(), key.c_str(), value.c_str()) != 0;
}

std::string ReadINI(const std::string& key, const std::string& defaultValue, int16_t rangeCheck, float minimum,
                    float maximum)
{
    const auto& state = programState();
    const int16_t check = rangeCheck != 0 ? -1 : 0;
    return tqdates::takeText(ReadINIFile(state.MainIniPath.c_str(), state.IniSection.c_str(), key.c_str(),
                                         defaultValue.c_str(), &check, &minimum, &maximum));
}

// Swaps in the new section and keeps the old one; the destructor puts it back, so nested scopes
// restore in reverse order.
ScopedIniSection::ScopedIniSection(std::string section)
    : m_saved(std::exchange(programState().IniSection, std::move(section)))
{
}

ScopedIniSection::~ScopedIniSection()
{
    programState().IniSection = std::move(m_saved);
}

} // namespace MainIni
