#pragma once
// The common dialogs (open, save, colour, folder, printer) behind one
// interface. The programs install the Qt implementation; tests a scripted one.

#include <cstdint>
#include <functional>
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
    // save: the extension a name typed without one gets ("WSP", no point).
    std::string defaultExtension;
    // save, in place of defaultExtension: the path the caller writes for
    // the one chosen, for a caller that names its files by a rule of its
    // own (an extension put in place of the one typed, the letters
    // changed); empty when the rule refuses the name.
    std::function<std::string(const std::string& chosen)> writtenAs;
    bool mustExist = true;        // open: the chosen file must exist
    // save: ask before replacing the file that the name, its extension
    // added, reaches
    bool confirmOverwrite = true;
};

// The path a save dialog answers for the one chosen: the file it is written
// as (writtenAs, else defaultExtension added to a name without an
// extension), and where a file of that name is there whatever its letters,
// that file's own name, so that the file a save replaces is the one its
// question named. The caller writes the path answered as it is. A name
// writtenAs refuses is answered as chosen, for the caller to refuse with
// its own message.
std::string savedFilePath(const FileDialogRequest& request, const std::string& chosen);

// The save dialogs' replace question, asked of the path a save dialog
// answers: with confirmOverwrite and a file there (found whatever its
// letters, as every look-up finds names; a folder is not replaced by a
// save, and a file writeRefusal refuses is not asked about, the caller's
// write saying why), asks "<name> already exists.\r\nDo you want to replace it?" under
// the dialog's title, No the default. True when the save may go on: no
// question, or Yes.
bool mayReplace(const FileDialogRequest& request, const std::string& path);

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
    // Each answers nullopt when the user cancels. A save dialog answers
    // savedFilePath of the name chosen, asked mayReplace of it: a No
    // returns to the dialog.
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
