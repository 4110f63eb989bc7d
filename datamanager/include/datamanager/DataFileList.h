#pragma once
// The file list of the data manager's windows: the open-file module's file
// list, taking the classic wildcard patterns the windows were written for,
// in which each "?" at the end of the name or of the extension also matches
// no character ("???.EOD" lists codes of one to three letters).

#include <chartdialogs/FolderWidgets.h>

#include <string>
#include <vector>

namespace FileListPatterns {

// A classic pattern as the list's patterns: one per length the trailing
// "?"s allow ("???.EOD" gives "?.EOD;??.EOD;???.EOD").
std::string Expand(const std::string& classic);

} // namespace FileListPatterns

class DataFileList : public FileListBox {
public:
    using FileListBox::FileListBox;

    void setPattern(const std::string& classic);
    // The name of the current entry when it is selected; empty when none.
    std::string currentName() const;
    // The names of the selected entries, in list order.
    std::vector<std::string> selectedNames() const;
    // The full path of a name of the list.
    std::string pathOf(const std::string& name) const;
};
