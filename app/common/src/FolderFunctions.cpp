/*
 * Checks, completes and creates folder paths written in either the stored form (backslashes, "%"
 * roots, drive letters) or the native form, and fills list and combo widgets with matching file
 * names. ValidatePath fixes up a path's root and trailing separator, then checks each name against
 * an allowed character set and length. CreateFolderPath runs that check, creates the folders and
 * reports failures in a message box. CompleteFolderEdit works out the text and selection a folder
 * box should show for a completion mode, and CompleteFolderText applies them to a QLineEdit.
 * PathExists and the fill functions convert stored paths to native ones before asking the platform
 * layer.
 */
#include <common/FolderFunctions.h>

#include "TextHelpers.h"

#include <platform/msgbox.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include <cctype>
#include <vector>

namespace FolderFunctions {

namespace Internal {

namespace {

// Names are compared after uppercasing, so lower-case letters pass; separators and ':' are absent,
// so each name is checked on its own.
constexpr std::string_view kFolderNameCharacters = "!#$%&'()-0123456789@ABCDEFGHIJKLMNOPQRSTUVWXYZ^_`{}~. ";
constexpr std::size_t kMaxNameLength = 255;
// The run-time error a failed folder creation raised in the original.
constexpr int kPathAccessError = 75;

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

bool isSeparator(QChar c)
{
    return c == '/' || c == '\\';
}

// The separator a path is written with: "\" for a path that holds only
// backslashes (the stored form), "/" otherwise.
char separatorOf(std::string_view path)
{
    return path.find('\\') != std::string_view::npos && path.find('/') == std::string_view::npos ? '\\' : '/';
}

char separatorOf(const QString& path)
{
    return path.contains('\\') && !path.contains('/') ? '\\' : '/';
}

// Characters of the root: "/" 1, "%\" 2, "C:\" 3; 0 when the path is not
// absolute.
template <class Text>
int rootLength(const Text& path)
{
    const auto size = path.size();
    if (size >= 1 && isSeparator(path[0]))
        return 1;
    if (size >= 2 && path[0] == '%' && isSeparator(path[1]))
        return 2;
    // Only the ':' is tested here, not that path[0] is a letter.
    if (size >= 3 && path[1] == ':' && isSeparator(path[2]))
        return 3;
    return 0;
}

// A drive or "%" that lacks the separator after it gets one ("%Data" is
// "%\Data", as the stored paths read).
void addRootSeparator(std::string& path)
{
    const char sep = separatorOf(path);
    // The separator is chosen before the insert, so "C:Data" becomes "C:/Data" and "%" alone
    // becomes "%/".
    if (!path.empty() && path[0] == '%' && (path.size() == 1 || !isSeparator(path[1])))
        path.insert(1, 1, sep);
    else if (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
             (path.size() == 2 || !isSeparator(path[2])))
        path.insert(2, 1, sep);
}

bool hasDoubledSeparator(const std::string& path)
{
    // Mixed pairs such as "\/" count as doubled too.
    for (std::size_t i = 1; i < path.size(); ++i)
        if (isSeparator(path[i]) && isSeparator(path[i - 1]))
            return true;
    return false;
}

// A name with a point is a file name unless it is an existing folder.
bool isFileName(const std::string& name, const std::string& pathToName)
{
    return name.find('.') != std::string::npos &&
           !platform::paths::isFolder(platform::paths::fromStored(pathToName));
}

bool validFileName(const std::string& name)
{
    // Only called for a name holding a point: "a.txt" passes, while "a.b.c" (extension "b.c") and
    // "a.html" (four characters) fail.
    const std::string extension = name.substr(name.find('.') + 1);
    return extension.find('.') == std::string::npos && platform::text::charCount(extension) <= 3;
}

bool failCreating(int error, const std::string& path)
{
    platform::Beep();
    platform::MsgBox("There has been error " + std::to_string(error) + " creating folder " + path + ".",
                     platform::MB_Critical, "Folder Error");
    // Returning false lets callers return this call's result directly.
    return false;
}

// The names of the plain files matching a pattern; nothing when its folder
// cannot be listed.
std::optional<std::vector<std::string>> matchingFiles(const std::string& pattern)
{
    const std::string native = platform::paths::fromStored(platform::text::trim(pattern));
    const std::string folder = platform::paths::parent(native);
    if (!platform::paths::isFolder(folder))
        return std::nullopt;
    return platform::paths::list(folder, platform::paths::fileName(native), platform::paths::ListKind::Files);
}

template <class AddItem, class Count>
int fillWithFiles(const std::string& pattern, AddItem addItem, Count count)
{
    const auto names = matchingFiles(pattern);
    // The return is the widget's whole count, which includes any items it held before this call.
    if (!names || names->empty())
        return 0;
    for (const auto& name : *names)
        addItem(QString::fromStdString(name));
    return count();
}

} // namespace

} // namespace Internal

bool ValidatePath(std::string& path)
{
    // Work is done on a trimmed copy, and path is written back only on success.
    std::string p = platform::text::trim(path);
    // The view has length 3 so that the NUL character is searched for as well.
    if (p.find_first_of(std::string_view("*?\0", 3)) != std::string::npos)
        return false;
    Internal::addRootSeparator(p);
    const int root = Internal::rootLength(p);
    if (root == 0)
        return false;
    // The trailing separator ends the last name for the loop below: "C:\Data" becomes "C:\Data\".
    if (!Internal::isSeparator(p.back()))
        p += Internal::separatorOf(p);
    if (p.size() == static_cast<std::size_t>(root)) {
        path = p;
        return true;
    }
    // Checked after the root is fixed up, so "//x" fails here.
    if (Internal::hasDoubledSeparator(p))
        return false;

    std::size_t start = static_cast<std::size_t>(root);
    while (start < p.size()) {
        std::size_t end = start;
        while (end < p.size() && !Internal::isSeparator(p[end]))
            ++end;
        const std::string name = p.substr(start, end - start);
        if (CommonInternal::FirstCharacterOutside(platform::text::upper(name), Internal::kFolderNameCharacters))
            return false;
        // end is the final separator's index when this is the last name.
        const bool last = end + 1 >= p.size();
        if (last && Internal::isFileName(name, p.substr(0, end))) {
            if (!Internal::validFileName(name))
                return false;
            // A valid file name drops the trailing separator, so "C:\Data\prices.dat" comes back
            // without one.
            p.pop_back();
        } else if (platform::text::charCount(name) > Internal::kMaxNameLength) {
            return false;
        }
        start = end + 1;
    }
    path = p;
    return true;
}

std::optional<FolderTextEdit> CompleteFolderEdit(const QString& text, int16_t mode)
{
    if (mode < 0 || mode > 3)
        return std::nullopt;
    // Leading blanks are counted so that selections index into the untrimmed text the box holds.
    int lead = 0;
    while (lead < text.size() && text[lead].isSpace())
        ++lead;
    QString search = text.trimmed();
    const QChar sep = QChar(Internal::separatorOf(search));
    const int root = Internal::rootLength(search);
    // A trailing separator is dropped unless it belongs to the root: "C:\Data\" becomes "C:\Data",
    // while "C:\" stays.
    if (search.size() > root && Internal::isSeparator(search.back()))
        search.chop(1);
    const int size = static_cast<int>(search.size());

    FolderTextEdit edit;
    auto caretAtEnd = [&](const QString& shown) {
        edit.selectionStart = static_cast<int>(shown.size());
        edit.selectionLength = 0;
    };
    auto selectFrom = [&](int at) {
        edit.selectionStart = lead + at;
        edit.selectionLength = size - at;
    };
    auto lastSeparator = [&] {
        return static_cast<int>(std::max(search.lastIndexOf('/'), search.lastIndexOf('\\')));
    };
    auto firstSeparatorBelowRoot = [&] {
        for (int i = root; i < size; ++i)
            if (Internal::isSeparator(search[i]))
                return i;
        return -1;
    };

    switch (mode) {
    case 0:
        edit.text = search + sep;
        caretAtEnd(*edit.text);
        break;
    case 1: {
        const int at = lastSeparator();
        // When the only separator ends the root ("C:\Data": at 2, root 3), the caret goes to the
        // end of the original text. Otherwise "C:\Data\Sub" selects "Sub", and text without any
        // separator is selected whole.
        if (at >= 0 && at == root - 1)
            caretAtEnd(text);
        else
            selectFrom(at + 1);
        break;
    }
    case 2: {
        // "C:\Data\Sub" selects "Sub", everything after the first folder; "C:\Data" has no such
        // separator and becomes "C:\Data\".
        const int at = firstSeparatorBelowRoot();
        if (at < 0) {
            edit.text = search + sep;
            caretAtEnd(*edit.text);
        } else {
            selectFrom(at + 1);
        }
        break;
    }
    default:
        // Mode 3 selects the whole untrimmed text.
        edit.selectionStart = 0;
        edit.selectionLength = static_cast<int>(text.size());
        break;
    }
    return edit;
}

void CompleteFolderText(QLineEdit* box, int16_t mode)
{
    if (!box)
        return;
    const auto edit = CompleteFolderEdit(box->text(), mode);
    if (!edit)
        return;
    if (edit->text)
        box->setText(*edit->text);
    box->setSelection(edit->selectionStart, edit->selectionLength);
    // An empty selection alone does not place the caret, so it is set explicitly.
    if (edit->selectionLength == 0)
        box->setCursorPosition(edit->selectionStart);
}

bool CreateFolderPath(std::string& path)
{
    // The trimmed path is kept even on failure, so the message shows it trimmed.
    path = platform::text::trim(path);
    std::string checked = path;
    if (!ValidatePath(checked))
        return Internal::failCreating(0, path);
    path = checked;
    // ValidatePath removes the separator after a name with a point; adding it back makes
    // createFolders treat that name as a folder as well.
    if (!Internal::isSeparator(path.back()))
        path += Internal::separatorOf(path);
    if (!platform::paths::createFolders(platform::paths::fromStored(path)))
        return Internal::failCreating(Internal::kPathAccessError, path);
    return true;
}

bool PathExists(const std::string& path, int32_t attributes)
{
    const std::string trimmed = platform::text::trim(path);
    if (trimmed.empty())
        return false;
    const bool folders = (attributes & kFolderAttribute) != 0;
    const std::string native = platform::paths::fromStored(trimmed);
    // With a trailing separator, the folder test applies, or, for files, whether the folder holds
    // any file.
    if (Internal::isSeparator(native.back())) {
        if (folders)
            return platform::paths::isFolder(native);
        return !platform::paths::list(native, "*", platform::paths::ListKind::Files).empty();
    }
    const std::string name = platform::paths::fileName(native);
    // A wildcard in the last name is matched by listing its parent folder.
    if (name.find_first_of("*?") != std::string::npos) {
        const auto kind = folders ? platform::paths::ListKind::Both : platform::paths::ListKind::Files;
        return !platform::paths::list(platform::paths::parent(native), name, kind).empty();
    }
    return folders ? platform::paths::exists(native) : platform::paths::isFile(native);
}

int FillListWithFiles(QListWidget* list, const std::string& pattern)
{
    if (!list)
        return 0;
    return Internal::fillWithFiles(
        pattern, [list](const QString& name) { list->addItem(name); }, [list] { return list->count(); });
}

int FillComboWithFiles(QComboBox* combo, const std::string& pattern)
{
    if (!combo)
        return 0;
    return Internal::fillWithFiles(
        pattern, [combo](const QString& name) { combo->addItem(name); }, [combo] { return combo->count(); });
}

} // namespace FolderFunctions
