#pragma once
// The folder picker: the user picks a folder from the drive and folder lists,
// or types a new one and has it made. Callers use FolderPicker::BrowseFolder.

#include <QDialog>

#include <string>

class DirListBox;
class DriveListBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace FolderPicker {

// The folder the picker opens in: start (trimmed, stored or native) when it
// names an existing folder, else the install folder.
std::string StartFolder(const std::string& start, const std::string& installFolder);

// What OK hands back for the folder shown: trimmed, one trailing separator
// removed (the root stays "/"). Letter case is kept: on this system a
// folder's name in other letters is another folder.
std::string ChosenFolder(const std::string& current);

// Shows the picker modally, starting in startFolder; the folder chosen, or
// an empty text when the user cancelled.
std::string BrowseFolder(const std::string& startFolder, QWidget* parent = nullptr);

} // namespace FolderPicker

class frmBrowse : public QDialog {
public:
    explicit frmBrowse(const std::string& startFolder, QWidget* parent = nullptr);

    // The result: the chosen folder after OK, empty after Cancel or the
    // close box.
    const std::string& BrowseFolder() const { return m_result; }
    const std::string& currentFolder() const { return m_current; }
    bool newFolderMode() const { return m_newFolderMode; }

    // Event handlers.
    void Drive1_Change();
    void Dir1_Change();
    void txtSelectedFolder_GotFocus();
    void txtSelectedFolder_LostFocus();
    void btnNewFolder_Click();
    void btnOK_Click();
    void btnCancel_Click();

    DriveListBox* Drive1 = nullptr;
    DirListBox* Dir1 = nullptr;
    QLineEdit* txtSelectedFolder = nullptr;
    QLabel* labSelectedFolder = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnNewFolder = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void showFolder(const std::string& folder);
    void backToStart();
    void setTextBackground(const QColor& colour);

    std::string m_current;
    std::string m_start;
    std::string m_result;
    bool m_newFolderMode = false;
};
