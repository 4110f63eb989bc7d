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

struct Placement {
    std::string pattern;
    std::string folder;
    OnExisting existing = OnExisting::Replace;
    std::function<std::string(const std::string&)> targetName = [](const std::string& name) { return name; };
    std::function<void(const std::string&)> moved = [](const std::string&) {};
    std::vector<std::string> leave = {}; // names left where they are
};

// Moves the matching files of the import folder; the count moved, stopping
// at the first file that cannot be placed.
int16_t place(const Placement& how)
{
    if (!platform::folderExists(how.folder) && !platform::paths::createFolders(how.folder))
        return 0;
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
        bool copy = true;
        if (how.existing == OnExisting::CompareFirst) {
            copy = CompareFilesByCRC(source.c_str(), target.c_str()) == 0;
        } else if (how.existing == OnExisting::Backup && CanOpenFile(target)) {
            // The old file is kept whole as the backup before the delivered
            // one takes its place in one rename.
            const std::string backup = target.substr(0, target.size() - std::min<std::size_t>(3, target.size())) + "BAK";
            if (!platform::copyFile(target, backup, true))
                return count;
        }
        if ((copy && !platform::copyFile(source, target, true)) || !platform::removeFile(source))
            return count;
        if (copy) {
            ++count;
            how.moved(name);
        }
    }
    return count;
}

} // namespace

bool CanOpenFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

int16_t MoveRecommendationFiles()
{
    return place({"*.REC", installSubfolder("Recommendations"), OnExisting::CompareFirst});
}

int16_t MoveDeliveredEODFiles()
{
    return place({"*.EOD", platform::paths::resolve(programState().CurrentDataPath), OnExisting::Backup});
}

int16_t MoveTHChartFiles()
{
    Placement how{"*.TH", installSubfolder("THCharts")};
    how.targetName = [](const std::string& name) { return platform::paths::changeExtension(name, "ACT"); };
    return place(how);
}

int16_t MoveWRTFiles()
{
    place({"WR*.CSV", installSubfolder("ASCII/WRTFiles")});
    return 0;
}

int16_t MoveTHWorkbooks()
{
    return place({"HW*.INI", installSubfolder("THWorkBooks")});
}

int16_t MoveIntradayFiles(IntradayKind kind, std::string& lastDate, const std::vector<std::string>& leave)
{
    static const char* const patterns[] = {"SI*.CSV", "TC*.Dat", "XC*.Dat", "SP*.CSV"};
    std::string folder = dataManagerState().TicDataFolder;
    if (!platform::folderExists(platform::paths::resolve(folder)) && !DataManagerHelpers::CreateFolderPath(folder))
        return 0;
    Placement how{patterns[static_cast<int>(kind)], platform::paths::resolve(dataManagerState().TicDataFolder)};
    if (kind != IntradayKind::SP)
        how.moved = [&lastDate](const std::string& name) { lastDate = name.substr(2, 8); };
    how.leave = leave;
    return place(how);
}

} // namespace DeliveredFiles
