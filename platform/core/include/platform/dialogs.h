#pragma once
// The common dialogs (open, save, colour, folder, printer) behind one
// interface. The programs install the Qt implementation; tests a scripted one.

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

struct FileDialogRequest {
    std::string title;
    // Classic filter text: "Price files (*.EOD)|*.EOD|All files (*.*)|*.*".
    std::string filter;
    int filterIndex = 1; // 1-based like the original control
    std::string initialFolder;
    std::string fileName;
    std::string defaultExtension;
    bool mustExist = true;        // open: the chosen file must exist
    bool confirmOverwrite = true; // save: ask before replacing a file
};

struct PrinterChoice {
    std::string printerName; // empty: the default printer, or PDF output when there is none
    int copies = 1;
    bool landscape = false;
    std::string paper = "A4"; // "A3", "A4", "A5", "Letter" or "Legal"
    bool toPdf = false;       // a PDF file instead of a printer
};

class CommonDialogs {
public:
    virtual ~CommonDialogs() = default;
    // Each answers nullopt when the user cancels.
    virtual std::optional<std::string> openFile(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> saveFile(const FileDialogRequest& request) = 0;
    // Colours are RGB longs: red + green*256 + blue*65536.
    virtual std::optional<uint32_t> chooseColour(uint32_t initial, const std::string& title) = 0;
    virtual std::optional<std::string> chooseFolder(const std::string& title, const std::string& initialFolder) = 0;
    virtual std::optional<PrinterChoice> choosePrinter(const PrinterChoice& initial) = 0;
};

// Without an installed implementation every dialog answers "cancelled".
CommonDialogs& dialogs();
CommonDialogs* setDialogs(CommonDialogs* implementation); // returns the previous one; not owned

class ScopedDialogs {
public:
    explicit ScopedDialogs(CommonDialogs* implementation);
    ~ScopedDialogs();
    ScopedDialogs(const ScopedDialogs&) = delete;
    ScopedDialogs& operator=(const ScopedDialogs&) = delete;

private:
    CommonDialogs* m_previous;
};

} // namespace platform
