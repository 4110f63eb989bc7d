#pragma once
// The active-folder pick list: saves the current chart as an active chart
// into the active-chart folder the user clicks. The main window supplies the
// save (the current chart window's SaveActiveChart with an empty file name,
// which saves into programState().CurrentActivePath) and places the window
// below its tool bar before showing it modally.

#include <common/DataRecords.h>

#include <QDialog>

#include <functional>
#include <string>

class QListWidget;
class QPushButton;

namespace ActiveFolderList {

// The list's text for a row: the trimmed path, a tab, the trimmed
// description.
std::string EntryText(const DataFolderEntry& row);
// The entry (from 0) to preselect: the last row whose trimmed path is the
// current folder, letters in any case; the first entry when none is.
int PreselectedEntry(const DataFolderTable& table, const std::string& currentFolder);

} // namespace ActiveFolderList

class frmActiveList : public QDialog {
public:
    explicit frmActiveList(std::function<void()> saveChart, QWidget* parent = nullptr);

    void List1_Click();
    void btnAddAcitive_Click();

    QPushButton* btnAddAcitive = nullptr;
    QListWidget* List1 = nullptr;

private:
    void fillList();

    std::function<void()> m_saveChart;
    bool m_loading = false;
};
