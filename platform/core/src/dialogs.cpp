#include <platform/dialogs.h>

#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/paths.h>

#include <filesystem>

namespace platform {

namespace {

// The entry a save to path would replace, found whatever its letters; empty
// when there is none. The entry itself: a link is replaced by the save,
// whatever it leads to. A folder is not replaced by a save.
std::string replacedEntry(const std::string& path)
{
    if (path.empty())
        return {};
    std::string existing = paths::resolve(path);
    std::error_code error;
    const auto status = std::filesystem::symlink_status(existing, error);
    if (error || !std::filesystem::exists(status) || std::filesystem::is_directory(status))
        return {};
    return existing;
}

} // namespace

std::string savedFilePath(const FileDialogRequest& request, const std::string& chosen)
{
    std::string written;
    if (request.writtenAs) {
        written = request.writtenAs(chosen);
        if (written.empty())
            return chosen;
    } else if (request.defaultExtension.empty() || paths::fileName(chosen).empty() ||
               !paths::extension(chosen).empty()) {
        written = chosen;
    } else {
        written = chosen + "." + request.defaultExtension;
    }
    // A name that differs only in its letters from a file there is that
    // file: a save writes over it rather than beside it.
    std::string existing = replacedEntry(written);
    return existing.empty() ? written : existing;
}

bool mayReplace(const FileDialogRequest& request, const std::string& path)
{
    if (!request.confirmOverwrite)
        return true;
    const std::string existing = replacedEntry(path);
    // A file that may not be rewritten is not asked about: no answer could
    // let it be replaced, and the caller's write says why.
    if (existing.empty() || writeRefusal(existing) != 0)
        return true;
    return MsgBox(paths::fileName(existing) + " already exists.\r\nDo you want to replace it?",
                  MB_YesNo + MB_Exclamation + MB_DefaultButton2, request.title) == IDYES;
}

namespace {

// Without a window system every dialog is cancelled, so a library used from a
// command-line tool never blocks on a dialog nobody can see.
class CancellingDialogs : public CommonDialogs {
public:
    std::optional<std::string> openFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> saveFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<uint32_t> chooseColour(uint32_t, const std::string&) override { return std::nullopt; }
    std::optional<std::string> chooseFolder(const std::string&, const std::string&) override { return std::nullopt; }
    std::optional<PrinterChoice> choosePrinter(const PrinterChoice&) override { return std::nullopt; }
};

CancellingDialogs g_cancelling;
CommonDialogs* g_dialogs = &g_cancelling;

} // namespace

CommonDialogs& dialogs() { return *g_dialogs; }

CommonDialogs* setDialogs(CommonDialogs* implementation)
{
    CommonDialogs* previous = g_dialogs;
    g_dialogs = implementation ? implementation : &g_cancelling;
    return previous;
}

ScopedDialogs::ScopedDialogs(CommonDialogs* implementation)
    : m_previous(setDialogs(implementation))
{
}

ScopedDialogs::~ScopedDialogs() { setDialogs(m_previous); }

} // namespace platform
