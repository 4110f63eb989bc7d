#pragma once
// Starting programs: always a program and an argument list, never a shell
// command line. And the desktop's trash.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct RunResult {
    bool started = false;
    bool finished = false;  // ended within the time limit
    int exitCode = -1;      // when finished
};

// Starts program with args and waits for it to end, at most timeoutMs
// milliseconds (negative: no limit). A program still running at the limit is
// left running and reported as not finished.
RunResult runProgram(const std::string& program, const std::vector<std::string>& args, int timeoutMs);

// Starts program with args without waiting, in workingFolder when it is not
// empty; the process id, or nullopt when it could not be started (the folder
// missing included).
std::optional<int64_t> startProgram(const std::string& program, const std::vector<std::string>& args,
                                    const std::string& workingFolder = {});

// "Is that process alive and ours": the process exists, belongs to this user
// and, when programName is not empty, runs a program of that file name.
bool isProcessAlive(int64_t pid, const std::string& programName = {});

// The address is http:// or https:// with a host; nothing else is opened as a
// web page.
bool isWebAddress(const std::string& address);

int64_t currentProcessId();

// The user's trash as the desktop keeps it (the XDG convention):
// "$XDG_DATA_HOME/Trash", else "~/.local/share/Trash", with its folders
// "files" and "info" made when missing.
std::string trashFolder();
// Moves the file into the trash, with the note of where it came from and
// when that lets the desktop put it back; a name already in the trash gets
// a number. False, with the file left where it was and errno saying why,
// when it cannot be moved (no home folder, no such file, no room).
bool moveToTrash(const std::string& path);

} // namespace platform
