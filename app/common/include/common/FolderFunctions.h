#pragma once
// Folders typed by the user and made by the program: the check of a typed
// path, the completion of a folder text box, the making of a whole folder
// path, an existence test and the filling of a list or combo box with the
// files that match a pattern.
//
// Paths are native ("/home/me/TQTarnwick/Data") or stored ("%\Data", "%" the
// install folder; "C:\..." through the drive table); "/" and "\" both
// separate.

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

class QComboBox;
class QLineEdit;
class QListWidget;

namespace FolderFunctions {

// Checks a typed path and rewrites it: trimmed, ending with a separator when
// it names a folder and without one after a file name. It must be absolute
// (or start with "%"), hold no wildcard and no doubled separator, and every
// name in it may hold only letters A to Z (either case), digits, the blank and
// !#$%&'()-@^_`{}~. ; a name of at most 255 characters. The last name is
// taken as a file name when it holds a point and is not an existing folder:
// then at most three characters may follow its first point and no second
// point may follow.
bool ValidatePath(std::string& path);

// How a folder text box is completed: the new text (when it changes) and the
// selection, in characters of the box's text.
struct FolderTextEdit {
    std::optional<QString> text;
    int selectionStart = 0;
    int selectionLength = 0;
};
// mode 0 appends a separator; 1 selects the last folder name (or puts the
// caret at the end below the root); 2 selects everything below the first
// folder (or appends a separator when there is none); 3 selects the whole
// text. Nothing for any other mode.
std::optional<FolderTextEdit> CompleteFolderEdit(const QString& text, int16_t mode);
void CompleteFolderText(QLineEdit* box, int16_t mode);

// Checks the path with ValidatePath, ends it with a separator and makes every
// folder along it that is missing. On failure shows "There has been error n
// creating folder ..." (n 0 when the check refused the path) and answers
// false.
bool CreateFolderPath(std::string& path);

// Attribute of PathExists that lets folders match as well as files.
inline constexpr int32_t kFolderAttribute = 16;
// True when a file (or, with kFolderAttribute, a file or folder) matches the
// trimmed path; its last name may hold "*" and "?". A path ending in a
// separator matches anything inside that folder.
bool PathExists(const std::string& path, int32_t attributes);

// Adds the names of the plain files matching the pattern ("folder/*.QCV") to
// the box, after the entries it held; the number of entries then, or 0 when
// nothing matched or the folder cannot be listed.
int FillListWithFiles(QListWidget* list, const std::string& pattern);
int FillComboWithFiles(QComboBox* combo, const std::string& pattern);

} // namespace FolderFunctions
