#pragma once
// Web addresses and program updates: the address table kept in the main INI
// with built-in defaults, the opener of web pages and documents, the two
// download prompts, and the reader of the downloader's log-on.

#include <cstdint>
#include <string>

namespace WebFunctions {

// The index the callers use for the maker's web site, to which download
// paths are appended.
inline constexpr int16_t kMakerSite = 99;

// The address of that index from the main INI; a missing or empty value gets
// the built-in default, which is written back (all but index 8). A stored
// maker's-site address that contains the program's name counts as missing.
std::string GetURL(int16_t index);

// Opens an http or https address in the browser, or an existing document
// with the desktop's program for it. Anything else (another kind of address,
// a missing file) beeps and shows message under "Internet Error" at once;
// so does the desktop's refusal (no program for it, the program failed, no
// opener), once the desktop's opener has answered. Always answers true; the
// callers go on regardless.
bool OpenURL(const std::string& target, const std::string& message);

// The downloader's log-on from "DAROR.INI" in the program folder (section
// "General"), each at most 63 characters. The file is kept readable by its
// owner only; the password is never logged or shown.
void ReadDownloaderLogon(std::string& userName, std::string& password);

// Asks before sending the user to the fundamentals update, opens the maker's
// download page and closes the fundamentals and dividend databases so that
// the update can replace them. False when the user cancelled.
bool DownloadFundamentalsUpdate();

// Asks whether to upgrade (an upgrade waits when "Do Upgrade" is -1), then
// whether the program may close; on Yes runs DownloadProgramUpgrade.
void OfferProgramUpgrade();

// Opens the maker's download page, clears "Do Upgrade" and closes the main
// window (with its usual exit, so the settings are saved) three seconds
// later. Nothing is downloaded or run by the program itself.
void DownloadProgramUpgrade();

} // namespace WebFunctions
