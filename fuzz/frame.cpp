/*
 * Keeps the registry of fuzz targets and the per-process scratch folder that targets write their
 * files into. The registry map is built on first use, so targets registered from other files'
 * static initialisers land in it whatever order those run in. The first call of scratchFolder,
 * writeScratch or clearScratch makes the folder, points the home and config variables into it and
 * installs the silent message handler; both are undone when the static is destroyed at exit.
 */
#include "frame.h"

#include <platform/msgbox.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace tqfuzz {

namespace {

std::map<std::string, Target>& registry()
{
    static std::map<std::string, Target> targets;
    return targets;
}

struct Scratch {
    std::string folder;
    platform::SilentMessageHandler messages;

    Scratch()
    {
        // scripts/fuzz gives each run a folder of its own, which it removes
        // even after a finding ended the program.
        std::error_code error;
        const char* base = std::getenv("TQT_FUZZ_SCRATCH");
        if (!base)
            base = std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(base) + "/tqfuzz-XXXXXX";
        // mkdtemp replaces the XXXXXX in place, so pattern then holds the new folder's name.
        if (!::mkdtemp(pattern.data()))
            fail("cannot make the scratch folder");
        folder = pattern;
        std::filesystem::create_directories(folder + "/config", error);
        ::setenv("TQT_HOME", folder.c_str(), 1);
        ::setenv("TQT_CONFIG_HOME", (folder + "/config").c_str(), 1);
        // The desktop's trash and every other file of the user's own stay
        // inside the scratch folder.
        std::filesystem::create_directories(folder + "/.local/share", error);
        ::setenv("HOME", folder.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (folder + "/.local/share").c_str(), 1);
        platform::setMessageHandler(&messages);
    }

    ~Scratch()
    {
        platform::setMessageHandler(nullptr);
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
};

Scratch& scratch()
{
    static Scratch made;
    return made;
}

} // namespace

bool registerTarget(const char* name, Target target)
{
    // emplace leaves an existing entry alone, so a second target of the same name is dropped.
    registry().emplace(name, target);
    return true;
}

const std::map<std::string, Target>& targets() { return registry(); }

const std::string& scratchFolder() { return scratch().folder; }

std::string writeScratch(std::string_view name, std::span<const uint8_t> bytes)
{
    std::filesystem::path path = std::filesystem::path(scratchFolder()) / name;
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // A failure to make the folders is ignored above; a file that then cannot be opened or written
    // shows up here as a failed stream.
    if (!out)
        fail("cannot write a scratch file");
    return path.string();
}

std::string writeScratch(std::string_view name, std::string_view bytes)
{
    return writeScratch(name, {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
}

void clearScratch(std::string_view folder)
{
    std::error_code error;
    // The error_code overload does not throw, so clearing a folder that does not exist yet is no
    // failure.
    std::filesystem::remove_all(std::filesystem::path(scratchFolder()) / folder, error);
}

void fail(const char* what)
{
    std::fprintf(stderr, "fuzz: broken invariant: %s\n", what);
    std::abort();
}

} // namespace tqfuzz
