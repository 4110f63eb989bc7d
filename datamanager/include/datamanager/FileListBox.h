#pragma once
// The file list of the data manager's windows: the names of the files of
// one folder that match one wildcard pattern, sorted without regard to
// case. Patterns follow the classic rules: "*" matches any run of
// characters, "?" one character, or none at the end of the name or of the
// extension ("???.EOD" lists names of one to three characters).

#include <QListWidget>

#include <string>
#include <vector>

namespace FileListPatterns {

// pattern against a file name, without regard to case.
bool Matches(const std::string& pattern, const std::string& name);

// The position of the first name that begins with text (ignoring case), or
// -1.
int FindFirstStartingWith(const std::vector<std::string>& names, const std::string& text);

} // namespace FileListPatterns

class FileListBox : public QListWidget {
public:
    explicit FileListBox(QWidget* parent = nullptr);

    // Shows folder (found without regard to case); false, keeping the
    // folder shown, when it is no existing folder.
    bool setPath(const std::string& folder);
    const std::string& path() const { return m_path; }
    void setPattern(const std::string& pattern);
    const std::string& pattern() const { return m_pattern; }
    // Lists the folder again.
    void refresh();

    std::vector<std::string> names() const;
    // The name of the current entry; empty when none.
    std::string currentName() const;
    // The names of the selected entries, in list order.
    std::vector<std::string> selectedNames() const;
    // The full path of a name of the list.
    std::string pathOf(const std::string& name) const;

private:
    std::string m_path;
    std::string m_pattern = "*.*";
};
