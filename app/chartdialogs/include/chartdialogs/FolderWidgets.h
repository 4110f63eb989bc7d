#pragma once
// The drive, folder and file lists of the windows that choose folders and
// data files. There are no drive letters here: the drive list shows one fixed
// drive, the file system's root. The folder list shows the open folder's
// path, one level a line from the root down, then the folders inside it; a
// double click opens a line. The file list shows the plain files of one
// folder that match its pattern, in name order.

#include <QComboBox>
#include <QListWidget>

#include <functional>
#include <string>
#include <vector>

namespace FolderLists {

// The names of the plain files of folder that match any of the patterns
// (separated by ";", letters in any case), in name order. The folder is read
// once, however many patterns there are. A name that a list cannot show and
// give back as it is (one holding a line break or another control
// character, or bytes that are not UTF-8) is left out, and counted in
// leftOut when given: chosen from a list it would name no file.
std::vector<std::string> MatchingFiles(const std::string& folder, const std::string& patterns,
                                       int* leftOut = nullptr);

} // namespace FolderLists

class DriveListBox : public QComboBox {
public:
    explicit DriveListBox(QWidget* parent = nullptr);
    // The drive of a path: the root, whatever the path.
    std::string drive() const;
    // False when the drive cannot be shown.
    bool setDrive(const std::string& path);
    std::function<void()> onChange;
};

class DirListBox : public QListWidget {
public:
    explicit DirListBox(QWidget* parent = nullptr);
    // The open folder, native, without a trailing separator ("/" for the
    // root).
    const std::string& path() const { return m_path; }
    // Opens the folder; false (nothing changed) when it is not a folder that
    // can be listed.
    bool setPath(const std::string& folder);
    // The folder of the highlighted line, or the open folder when no line is
    // highlighted.
    std::string highlightedPath() const;
    // Lists the open folder again.
    void refresh();
    // Runs after every change of the open folder.
    std::function<void()> onChange;

private:
    void fill();
    std::string m_path;
};

class FileListBox : public QListWidget {
public:
    explicit FileListBox(QWidget* parent = nullptr);
    const std::string& path() const { return m_path; }
    // Shows the folder's files; false (nothing changed) when it is not a
    // folder that can be listed.
    bool setPath(const std::string& folder);
    // Patterns separated by ";" ("???.EOD;AUD-*.EOD"), letters in any case.
    const std::string& pattern() const { return m_pattern; }
    void setPattern(const std::string& pattern);
    // Lists the folder again.
    void refresh();
    // The file names shown, in order.
    std::vector<std::string> names() const;
    // The first entry from the top whose name begins with text, any case;
    // -1 when none does.
    int findPrefix(const std::string& text) const;
    // How many files that match the pattern the last listing left out, as
    // MatchingFiles does.
    int leftOut() const { return m_leftOut; }
    // Runs after every listing.
    std::function<void()> onRefresh;

private:
    std::string m_path;
    std::string m_pattern = "*.*";
    int m_leftOut = 0;
};
