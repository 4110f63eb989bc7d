#pragma once
// The data-folder manager: edits the data-folder table (mode 0) and the
// active-folder table (mode 1) of the program state in place, and on OK
// writes both to "datadir.au" and "ActiveDir.au". A caller shows it modally
// and rebuilds its own folder lists from the tables afterwards.

#include <common/DataRecords.h>

#include <chartdialogs/DialogMessage.h>

#include <QDialog>

#include <cstdint>
#include <optional>
#include <string>

class DirListBox;
class DriveListBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

// The manager's rules, without the window.
namespace DataFolderManager {

inline constexpr int16_t kDataFolders = 0;
inline constexpr int16_t kActiveFolders = 1;

using Message = ChartDialogs::Message;

// The row whose trimmed path names the same folder as path (letters in any
// case, a trailing separator ignored); 0 when none.
int16_t FindFolderRow(const DataFolderTable& table, const std::string& path);
// The row whose trimmed code equals the first four characters of code,
// trimmed, letter case counting; 0 when none.
int16_t FindCodeRow(const DataFolderTable& table, const std::string& code);

// The message refusing to add a folder the mode's table lists already;
// nothing when the folder may be added.
std::optional<Message> CheckNewFolder(const DataFolderTable& table, int16_t mode, const std::string& folder);

// What the details panel holds when its OK is pressed.
struct PanelEntry {
    std::string folder;
    std::string code;
    std::string description;
    bool createNew = false;
};
enum class PanelProblem { None, MissingCode, MissingDescription, FolderExists, CodeTaken, BadCharacter, TableFull };
struct PanelCheck {
    PanelProblem problem = PanelProblem::None;
    Message message;
};
// The panel's checks in order: a code, a description, in create mode a
// folder that does not exist yet, a code the table does not hold, texts the
// folder-list file can carry (no comma, no double quote) and room for one
// more row. Everything that can refuse the row is checked before a new
// folder is made, so a refused row leaves no folder behind.
PanelCheck CheckPanelEntry(const DataFolderTable& table, int16_t mode, const PanelEntry& entry);

// The row the panel appends: the folder as a native path without a
// trailing separator, the first four characters of the code and the first
// 20 of the description.
DataFolderEntry RowFromPanel(const PanelEntry& entry);
// Appends a row; false, the table unchanged, when it holds kMaxFolderEntries.
bool AppendFolderRow(DataFolderTable& table, const DataFolderEntry& row);
// Removes row (1 to Count), moving the rows after it up; false, nothing
// changed, for a row outside the table.
bool RemoveFolderRow(DataFolderTable& table, int row);

// "One data folder must exist." or its active-folder twin.
Message EmptyTableMessage(int16_t mode);

} // namespace DataFolderManager

class frmDataPath : public QDialog {
public:
    // Any mode but 0 and 1 opens on the data folders.
    explicit frmDataPath(int16_t mode = DataFolderManager::kDataFolders, QWidget* parent = nullptr);

    int16_t mode() const { return m_mode; }
    bool detailsShown() const;

    // Event handlers.
    void picButtonBar_MouseDown(int x);
    void picButtonBar_MouseMove(int x);
    void Drive1_Change();
    void btnAddNew_Click();
    void btnCreateNew_Click();
    void btnRemove_Click();
    void btnReturn_Click();
    void btnCancel_Click();
    void btnOK_Click();

    QLabel* labTitle = nullptr;
    QLabel* picButtonBar = nullptr;
    QLabel* picMouseOver = nullptr;
    QLabel* picSelected = nullptr;
    DriveListBox* Drive1 = nullptr;
    DirListBox* Dir1 = nullptr;
    QPushButton* btnAddNew = nullptr;
    QPushButton* btnRemove = nullptr;
    QPushButton* btnCreateNew = nullptr;
    QTableWidget* grdDataFolders = nullptr;
    QPushButton* btnOK = nullptr;
    QWidget* picMarketBits = nullptr;
    QLineEdit* txtCurrentFolder = nullptr;
    QLineEdit* txtMarketCode = nullptr;
    QLineEdit* txtMarketDesc = nullptr;
    QPushButton* btnReturn = nullptr;
    QPushButton* btnCancel = nullptr;

    // Every close (OK, the close box, Esc) runs the closing check: the window
    // stays open while the data-folder table is empty.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    DataFolderTable& table();
    void setUpLists();
    void fillGrid();
    void showDetails(bool createNew);
    void hideDetails();
    void setBrowsingEnabled(bool enabled);

    int16_t m_mode = DataFolderManager::kDataFolders;
    bool m_createNew = false;
    float m_highlighted = -1;
};
