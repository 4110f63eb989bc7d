#include <platform/dialogs.h>

namespace platform {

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
