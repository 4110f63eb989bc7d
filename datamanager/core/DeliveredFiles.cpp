/*
 * Moves files delivered into the import folder into the program's own folders, one kind of file
 * per public Move function. Each Move function describes its kind in a Placement: the name
 * pattern, the target folder, what to do with a file already at the target, an optional renaming
 * and a callback for each counted file. place does the work for all of them: it lists the matches,
 * skips the excluded names, copies each file over its target and then removes it from the import
 * folder. Each Move function returns how many files were counted and sets failure at the first
 * file that stops the run.
 */
#include <datamanager/DeliveredFiles.h>

#include <datamanager/DataManagerState.h>
#include <datamanager/Helpers.h>

#include <common/ProgramState.h>

#include <tqmain/tqmain.h>

#include <platform/files.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>

namespace DeliveredFiles {

namespace {

std::string importFolder()
{
    return platform::paths::resolve(dataManagerState().ImportFolder);
}

std::string installSubfolder(std::string_view relative)
{
    return platform::paths::resolve(platform::paths::join(programState().ProgramFolder, relative));
}

enum class OnExisting { Replace, Backup, CompareFirst };

// One kind of delivered file and how place treats it; the defaults keep the name, do nothing per
// file and leave no names out.
struct Placement {
    std::string pattern;
    std::string folder;
    OnExisting existing = OnExisting::Replace;
    std::function<std::string(const std::string&)> targetName = [](const std::string& name) { return name; };
    std::function<void(const std::string&)> moved = [](const std::string&) {};
    std::vector<std::string> leave = {}; // names left where they are
};

// Moves the matching files of the import folder; the count moved, stopping
// at the first file that cannot be placed, which failure (when given) names
// with the system's reason.
int16_t place(const Placement& how, std::string* failure)
{
    auto failed = [&](const std::string& what, int error) {
        if (failure)
            *failure = what + ": " + platform::systemErrorText(error) + ".";
    };
    if (!platform::folderExists(how.folder)) {
        // errno is cleared first so a stale value is not reported; when createFolders leaves it 0,
        // EACCES is reported instead.
        errno = 0;
        if (!platform::paths::createFolders(how.folder)) {
            failed("The folder " + how.folder + " could not be made", errno ? errno : EACCES);
            return 0;
        }
    }
    const std::string from = importFolder();
    int16_t count = 0;
    for (const auto& name : platform::paths::list(from, how.pattern, platform::paths::ListKind::Files)) {
        const std::string targetName = how.targetName(name);
        // A link that leads out of the import folder is no delivered file,
        // and nothing is placed outside the target folder.
        if (!platform::paths::isNameInFolder(from, name) || !platform::paths::isNameInFolder(how.folder, targetName) ||
            std::find(how.leave.begin(), how.leave.end(), name) != how.leave.end())
            continue;
        const std::string source = platform::paths::join(from, name);
        const std::string target = platform::paths::resolve(platform::paths::join(how.folder, targetName));
        // copy says whether the source is written over the target; counted says whether it adds to
        // the count and reaches moved. In both compare modes a file CompareFilesByCRC does not
        // report as 0 is still removed from the import folder but is not copied.
        bool copy = true;
        bool counted = true;
        if (how.existing == OnExisting::CompareFirst) {
            copy = counted = CompareFilesByCRC(source.c_str(), target.c_str()) == 0;
        } else if (how.existing == OnExisting::Backup && CanOpenFile(target)) {
            // A file already in its place is one a run killed before it
            // removed the source had placed: the target's backup holds the
            // file before it, and must stay so.
            copy = CompareFilesByCRC(source.c_str(), target.c_str()) == 0;
            // The old file is kept whole as the backup before the delivered
            // one takes its place in one rename.
            const std::string backup = target.substr(0, target.size() - std::min<std::size_t>(3, target.size())) + "BAK";
            if (copy && !platform::copyFile(target, backup, true)) {
                failed(name + " could not be placed in " + how.folder + ": its old file could not be kept as " +
                           platform::paths::fileName(backup),
                       errno);
                return count;
            }
        }
        if (copy && !platform::copyFile(source, target, true)) {
            failed(name + " could not be placed in " + how.folder, errno);
            return count;
        }
        // The source is removed only after its copy succeeded, or after its copy was skipped.
        if (!platform::removeFile(source)) {
            failed(name + " was placed in " + how.folder + " but could not be removed from the import folder",
                   errno ? errno : EACCES);
            return count;
        }
        if (counted) {
            ++count;
            how.moved(name);
        }
    }
    return count;
}

} // namespace

// True when the path can be opened for reading; the descriptor is closed again at once.
bool CanOpenFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

int16_t MoveRecommendationFiles(std::string* failure)
{
    // Only recommendation files for which CompareFilesByCRC returns 0 are copied and counted.
    return place({"*.REC", installSubfolder("Recommendations"), OnExisting::CompareFirst}, failure);
}

int16_t MoveDeliveredEODFiles(std::string* failure)
{
    return place({"*.EOD", platform::paths::resolve(programState().CurrentDataPath), OnExisting::Backup}, failure);
}

int16_t MoveTHChartFiles(std::string* failure)
{
    // The file keeps its name but takes the ACT extension, so X.TH lands as X.ACT.
    Placement how{"*.TH", installSubfolder("THCharts")};
    how.targetName = [](const std::string& name) { return platform::paths::changeExtension(name, "ACT"); };
    return place(how, failure);
}

int16_t MoveWRTFiles(std::string* failure)
{
    // The count from place is dropped and 0 is returned.
    place({"WR*.CSV", installSubfolder("ASCII/WRTFiles")}, failure);
    return 0;
}

int16_t MoveTHWorkbooks(std::string* failure)
{
    return place({"HW*.INI", installSubfolder("THWorkBooks")}, failure);
}

int16_t MoveIntradayFiles(IntradayKind kind, std::string& lastDate, const std::vector<std::string>& leave,
                          std::string* failure)
{
    // Indexed by IntradayKind, so this order must match the order of that enum.
    static const char* const patterns[] = {"SI*.CSV", "TC*.Dat", "XC*.Dat", "SP*.CSV"};
    std::string folder = dataManagerState().TicDataFolder;
    // The folder is checked in its resolved form but created from the stored form through
    // CreateFolderPath.
    if (!platform::folderExists(platform::paths::resolve(folder)) && !DataManagerHelpers::CreateFolderPath(folder)) {
        if (failure)
            *failure = "The intraday folder " + dataManagerState().TicDataFolder + " could not be made.";
        return 0;
    }
    Placement how{patterns[static_cast<int>(kind)], platform::paths::resolve(dataManagerState().TicDataFolder)};
    if (kind != IntradayKind::SP)
        how.moved = [&lastDate](const std::string& name) { lastDate = name.substr(2, 8); };
    how.leave = leave;
    return place(how, failure);
}

} // namespace DeliveredFiles
