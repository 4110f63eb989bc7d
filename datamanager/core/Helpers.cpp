/*
 * Helpers for the data manager: making a folder from user-typed text, listing and coding the data
 * file types, sending a data file to the trash, and showing the data processor's version error.
 * Each failure is shown to the user in a critical message box and reported as false.
 */
#include <datamanager/Helpers.h>

#include <common/FolderFunctions.h>

#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/paths.h>
#include <platform/shell.h>
#include <platform/text.h>

#include <cerrno>

namespace DataManagerHelpers {

// Trims path in place and validates a copy. On success, path becomes the native form with a
// trailing separator. A path that ValidatePath refuses is reported as error 0.
bool CreateFolderPath(std::string& path)
{
    path = platform::text::trim(path);
    int error = 0;
    std::string checked = path;
    if (FolderFunctions::ValidatePath(checked)) {
        const std::string native = platform::paths::fromStored(checked);
        errno = 0;
        if (platform::paths::createFolders(native)) {
            path = platform::paths::withTrailingSeparator(native);
            return true;
        }
        error = errno;
    }
    platform::Beep();
    platform::MsgBox("Error " + std::to_string(error) + " creating folder.", platform::MB_Critical, "Folder Error");
    return false;
}

std::vector<std::string> FillDataFileTypes()
{
    return {"EOD - End Of Day Files"};
}

std::string FileTypeCode(const std::string& entry)
{
    // Example: "EOD - End Of Day Files" gives "EOD " from its first four characters, which is
    // trimmed to "EOD".
    return platform::text::upper(platform::text::trim(platform::text::leftChars(entry, 4)));
}

bool DeleteDataFile(const std::string& path)
{
    const std::string file = platform::paths::resolve(platform::text::trim(path));
    const bool found = platform::fileExists(file);
    if (found && platform::moveToTrash(file))
        return true;
    const std::string reason = found ? platform::systemErrorText(errno) : "File not found";
    platform::MsgBox(reason + ". Close TQT and try this opertation again.", platform::MB_Critical, "File Error");
    return false;
}

void ShowProcessDataVersionError()
{
    platform::Beep();
    platform::MsgBox("Data processor DLL error. This can be caused by not\r\n"
                     "having the correct version of the DLL or a corrupt \r\n"
                     "support file. You will need to upgrade now.",
                     platform::MB_Critical, "Version Error");
}

} // namespace DataManagerHelpers
