#pragma once
// Paths: the install folder, stored Windows-style paths, case-insensitive
// look-up of existing names and wildcard listings. All texts are UTF-8 native
// paths unless a function says it takes a stored path.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace platform::paths {

// The install folder ("%" in stored paths), without a trailing separator.
// Chosen once: the TQT_HOME environment variable when set, else the key
// "TQTPath" of section "Location" of TQTLoc.INI in configFolder(), else
// ~/TQTarnwick.
std::string installFolder();
// Pins the install folder (start-up, tests); an empty text chooses again.
void setInstallFolder(std::string folder);

// The user's configuration folder: TQT_CONFIG_HOME, else
// $XDG_CONFIG_HOME/TQTarnwick, else ~/.config/TQTarnwick.
std::string configFolder();

// Drive letters of stored paths map to folders; by default every drive maps
// to the install folder's parent, so "C:\TQTarnwick\Data" lands in a sibling
// of the install folder named like the original's.
void setDriveMapping(char letter, std::string folder);
void clearDriveMappings();
std::string driveFolder(char letter);

// A stored path to a native one: "%" stands for root (the install folder
// when root is empty), "\" and "/" both separate, "C:" goes through the
// drive table. A trailing separator is kept. Existing names are then found
// case-insensitively (see resolve).
std::string fromStored(std::string_view stored, std::string_view root = {});
// The same native path as written, without the look-up on disk: for a
// caller that opens the path and resolves it only when the open finds
// nothing.
std::string fromStoredAsWritten(std::string_view stored, std::string_view root = {});
// A native path under the install folder becomes "%\rel\path"; any other
// path is returned as it is.
std::string toStored(std::string_view native);

// The existing file or folder that path names, found case-insensitively
// component by component when the exact name is missing. Components that do
// not exist are kept as given, so the result also serves to create a file.
std::string resolve(std::string_view path);

enum class ListKind { Files, Folders, Both };
// Names (not paths) in folder that match pattern ("*", "?", case-insensitive:
// "*.EOD" finds "bhp.eod"), sorted case-insensitively. Missing folder: empty.
std::vector<std::string> list(std::string_view folder, std::string_view pattern,
                              ListKind kind = ListKind::Files);
bool wildcardMatch(std::string_view pattern, std::string_view name);

// CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9, with or without an extension.
bool isReservedDeviceName(std::string_view name);

// Joins with one "/" between; an empty part is skipped.
std::string join(std::string_view a, std::string_view b);
std::string join(std::initializer_list<std::string_view> parts);
// The last component (after the last "/" or "\").
std::string fileName(std::string_view path);
// Everything before the last component, without the trailing separator.
std::string parent(std::string_view path);
// The extension of the last component with its point ("" when none); points
// in folder names never count.
std::string extension(std::string_view path);
// The last component without its extension.
std::string stem(std::string_view path);
// Replaces (or adds) the extension of the last component; ext with or
// without its leading point.
std::string changeExtension(std::string_view path, std::string_view ext);
// Starts with a separator, or with a drive letter, ":" and a separator.
bool isAbsolute(std::string_view path);
// A name that can name one file of a folder and nothing else: not empty, a
// single component (no "/" or "\\", no drive "X:" in front), neither "." nor
// "..", and without NUL or any other control character (a NUL would end the
// name early on its way to the system).
bool isPlainName(std::string_view name);
// A name from outside (a list file, a socket) that names one file of folder:
// a plain name whose file (links followed) lies in folder itself.
bool isNameInFolder(std::string_view folder, std::string_view name);
// Ends the path with exactly one "/"; an empty path stays empty.
std::string withTrailingSeparator(std::string_view path);

bool exists(std::string_view path);
bool isFolder(std::string_view path);
bool isFile(std::string_view path);
// Creates the folder and its parents; existing components are found
// case-insensitively first (see resolve). True when it exists afterwards.
bool createFolders(std::string_view path);

} // namespace platform::paths
