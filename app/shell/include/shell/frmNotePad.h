#pragma once
// The note pad: a small plain-text editor, shown modally as the viewer of
// the program's change list (DialogMode 1: the file menus off) or as the
// editor of a text list file. The caller names the file in NotePadFileName
// before showing it.

#include <QDialog>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;

namespace NotePadFunctions {

// Files of this many bytes or more are refused by the open command.
inline constexpr int64_t kTooLargeBytes = 65001;

// Where the next search for find (ignoring case) selects in text, searching
// from the caret (one character later when the caret still stands where the
// previous search left it) and then once more from the top; nothing when
// find is not in the text.
std::optional<int> FindNext(const QString& text, const QString& find, int caret, int lastFindPosition);

// A file's text for the editor: Windows-1252 bytes, line breaks as single
// characters. Nothing when it cannot be read.
std::optional<QString> ReadNoteFile(const std::string& path);
// Writes the editor's text followed by a line break, with CR LF line
// breaks, replacing the file at once; the failure's description, or empty.
std::string SaveNoteFile(const std::string& path, const QString& text);

} // namespace NotePadFunctions

class frmNotePad : public QDialog {
public:
    explicit frmNotePad(QWidget* parent = nullptr);

    // The file the window loads when it is shown; empty for an untitled note.
    std::string NotePadFileName;

    void Form_Load();
    bool OpenFile(const std::string& fileName);
    bool SaveFileAs(const std::string& fileName);
    std::string GetFileName(const std::string& suggested);
    void FindIt();
    bool QueryChange();

    // Menu commands.
    void mnuFileNew_Click();
    void mnuFileOpen_Click();
    void mnuFileSave_Click();
    void mnuFileSaveAs_Click();
    void mnuFileExit_Click();
    void mnuEditCut_Click();
    void mnuEditCopy_Click();
    void mnuEditPaste_Click();
    void mnuEditDelete_Click();
    void mnuEditSelectAll_Click();
    void mnuEditTime_Click();
    void imgToolBarButtons_Click(int index);

    bool noteChanged() const { return m_noteChanged; }
    // The file the note was loaded from or saved to last; empty when none.
    const std::string& fileName() const { return m_fileName; }
    bool viewerMode() const { return m_viewer; }

    QMenuBar* menuBar = nullptr;
    QMenu* mnuFile = nullptr;
    QMenu* mnuEdit = nullptr;
    QWidget* picToolbar = nullptr;
    std::array<QLabel*, 7> imgToolBarButtons{};
    QLineEdit* txtFind = nullptr;
    QPlainTextEdit* Text1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    void reject() override;

private:
    void buildControls();
    void setCaptionFrom(const std::string& fileName);

    std::string m_fileName;
    bool m_noteChanged = false;
    bool m_loaded = false;
    bool m_viewer = false;
    int m_lastFindPosition = -1;
};
