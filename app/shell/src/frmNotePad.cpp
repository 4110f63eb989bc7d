/*
 * Provides a small text editor dialog built around one QPlainTextEdit. A menu bar and a grey
 * toolbar of picture labels both drive the file, clipboard and find actions. The toolbar labels
 * act as buttons through eventFilter, which passes a completed click to imgToolBarButtons_Click
 * and from there to the same handlers the menus call. m_noteChanged is set by every text change
 * and cleared after a successful save or New; reject reads it to decide whether to offer a save.
 * Setup that depends on program state runs on the first show: viewer mode (DialogMode 1) removes
 * the editing and file actions, and NotePadFileName, if set, is loaded.
 */
#include <shell/frmNotePad.h>

#include "ShellPictures.h"
#include "ShellWidgets.h"

#include <common/MainWindowLink.h>
#include <common/ProgramState.h>

#include <platform/dialogs.h>
#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/qt/qtplatform.h>
#include <platform/twips.h>

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

namespace NotePadFunctions {

// Searches case-insensitively from the caret and, if that fails, once more from near the start, so
// repeated calls cycle through the matches. When the caret still sits on the previous match (caret
// equals lastFindPosition), the search starts one past it so the same match is not returned again.
// Example: in "abcabc" for "abc" with caret 3 and last 3, the search from 4 fails and the
// wrap-around from 0 returns 0.
std::optional<int> FindNext(const QString& text, const QString& find, int caret, int lastFindPosition)
{
    // An empty search term never matches.
    if (find.isEmpty())
        return std::nullopt;
    const int skip = caret == lastFindPosition ? 1 : 0;
    int found = text.indexOf(find, caret + skip, Qt::CaseInsensitive);
    // The wrap-around search starts at index 1 when lastFindPosition is 0, otherwise at index 0.
    if (found < 0)
        found = text.indexOf(find, lastFindPosition == 0 ? 1 : 0, Qt::CaseInsensitive);
    if (found < 0)
        return std::nullopt;
    return found;
}

} // namespace NotePadFunctions

namespace {

constexpr int kToolBarHeight = 30; // 450 twips

} // namespace

frmNotePad::frmNotePad(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmNotePad");
    // Only the widgets are built here; Form_Load waits for the first show.
    buildControls();
    setWindowTitle("Untitled");
}

void frmNotePad::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    menuBar = new QMenuBar(this);
    layout->setMenuBar(menuBar);
    mnuFile = menuBar->addMenu("&File");
    mnuFile->setObjectName("mnuFile");
    // Creates a named menu action, sets a shortcut only when one is given, and binds the trigger
    // to a member handler through a member-function pointer, so each menu entry needs just one
    // call below.
    auto addItem = [this](QMenu* menu, const char* name, const char* caption, const QKeySequence& key,
                          void (frmNotePad::*handler)()) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(name);
        if (!key.isEmpty())
            action->setShortcut(key);
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    };
    addItem(mnuFile, "mnuFileNew", "&New", {}, &frmNotePad::mnuFileNew_Click);
    addItem(mnuFile, "mnuFileOpen", "&Open...", {}, &frmNotePad::mnuFileOpen_Click);
    addItem(mnuFile, "mnuFileSave", "&Save", {}, &frmNotePad::mnuFileSave_Click);
    addItem(mnuFile, "mnuFileSaveAs", "Save &As...", {}, &frmNotePad::mnuFileSaveAs_Click);
    mnuFile->addSeparator();
    addItem(mnuFile, "mnuFileExit", "E&xit", {}, &frmNotePad::mnuFileExit_Click);
    mnuEdit = menuBar->addMenu("&Edit");
    mnuEdit->setObjectName("mnuEdit");
    addItem(mnuEdit, "mnuEditCut", "Cu&t", QKeySequence("Ctrl+X"), &frmNotePad::mnuEditCut_Click);
    addItem(mnuEdit, "mnuEditCopy", "&Copy", QKeySequence("Ctrl+C"), &frmNotePad::mnuEditCopy_Click);
    addItem(mnuEdit, "mnuEditPaste", "&Paste", QKeySequence("Ctrl+V"), &frmNotePad::mnuEditPaste_Click);
    addItem(mnuEdit, "mnuEditDelete", "De&lete", QKeySequence("Del"), &frmNotePad::mnuEditDelete_Click);
    mnuEdit->addSeparator();
    addItem(mnuEdit, "mnuEditSelectAll", "Select &All", {}, &frmNotePad::mnuEditSelectAll_Click);
    addItem(mnuEdit, "mnuEditTime", "Time/&Date", {}, &frmNotePad::mnuEditTime_Click);

    // The toolbar is a plain widget, and its grey palette colour is painted only because
    // autoFillBackground is on.
    picToolbar = new QWidget(this);
    picToolbar->setObjectName("picToolbar");
    picToolbar->setFixedHeight(kToolBarHeight);
    picToolbar->setAutoFillBackground(true);
    QPalette grey = picToolbar->palette();
    grey.setColor(QPalette::Window, QColor(0xD8, 0xD8, 0xD8));
    picToolbar->setPalette(grey);
    // kTips is indexed by button number, and the same index reaches imgToolBarButtons_Click, so
    // this order must match the switch there.
    static const char* const kTips[] = {"Open", "Save", "Cut", "Copy", "Paste", "Find", "Exit"};
    int x = 6;
    for (int i = 0; i < 7; ++i) {
        auto* button = new QLabel(picToolbar);
        button->setObjectName(QString("imgToolBarButtons(%1)").arg(i));
        button->setPixmap(ShellPictures::NotePadPicture(i));
        button->setGeometry(x, 3, 23, 23);
        button->setToolTip(kTips[i]);
        button->installEventFilter(this);
        imgToolBarButtons[static_cast<std::size_t>(i)] = button;
        // Buttons step 26 px, with a wider 34 px gap after Paste (index 4). So x runs 6, 32, 58,
        // 84, 110, 144, 170 and ends at 196, and the Find What label starts 4 px further on.
        x += i == 4 ? 34 : 26;
    }
    auto* findLabel = new QLabel("Find What:", picToolbar);
    findLabel->move(x + 4, 8);
    findLabel->adjustSize();
    txtFind = new QLineEdit(picToolbar);
    txtFind->setObjectName("txtFind");
    txtFind->setToolTip("Text to Find");
    txtFind->setGeometry(findLabel->x() + findLabel->width() + 6, 4, 130, 22);
    // The Find button (index 5) leaves its loop slot and sits just right of the search box; the
    // Exit button (index 6) is placed by resizeEvent.
    imgToolBarButtons[5]->move(txtFind->x() + txtFind->width() + 6, 3);
    layout->addWidget(picToolbar);

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName("Text1");
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setFont(QFont("Liberation Mono", 10));
    layout->addWidget(Text1, 1);
    // Any edit marks the note as changed, including text loaded or cleared by code.
    connect(Text1, &QPlainTextEdit::textChanged, this, [this] { m_noteChanged = true; });
}

void frmNotePad::showEvent(QShowEvent* event)
{
    // m_loaded makes Form_Load run once, on the first show, so it reads the program state at
    // display time rather than at construction.
    if (!m_loaded)
        Form_Load();
    QDialog::showEvent(event);
}

void frmNotePad::Form_Load()
{
    m_loaded = true;
    m_viewer = programState().DialogMode == 1;
    // DialogMode 1 hides the Open, Save, Cut, Copy and Paste buttons and disables both menus,
    // leaving only Find and Exit.
    if (m_viewer) {
        for (int i = 0; i <= 4; ++i)
            imgToolBarButtons[static_cast<std::size_t>(i)]->hide();
        mnuFile->setEnabled(false);
        mnuEdit->setEnabled(false);
        // The menu bar entries are disabled through their actions as well as through the menus
        // themselves.
        mnuFile->menuAction()->setEnabled(false);
        mnuEdit->menuAction()->setEnabled(false);
    }
    // The viewer is wider; both widths are given in twips and converted to pixels, and the height
    // is a fixed 420 px.
    resize(static_cast<int>(platform::pixelsFromTwips(m_viewer ? 8670 : 6810)), 420);
    ShellWidgets::CentreOnMainWindow(this);
    if (!NotePadFileName.empty())
        OpenFile(NotePadFileName);
}

void frmNotePad::setCaptionFrom(const std::string& fileName)
{
    m_fileName = fileName;
    setWindowTitle(QString::fromStdString(fileName));
}

bool frmNotePad::OpenFile(const std::string& fileName)
{
    // The whole file is read first; on failure the method reports and returns false without
    // touching the caption or the text.
    const auto text = NotePadFunctions::ReadNoteFile(fileName);
    if (!text) {
        platform::MsgBox("Can't open file: " + fileName, platform::MB_OKOnly);
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setCaptionFrom(fileName);
    Text1->setPlainText(*text);
    QApplication::restoreOverrideCursor();
    return true;
}

bool frmNotePad::SaveFileAs(const std::string& fileName)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // SaveNoteFile returns an empty string on success and a message otherwise; the caption, the
    // stored file name and the change flag are updated only on success.
    const std::string failure = NotePadFunctions::SaveNoteFile(fileName, Text1->toPlainText());
    QApplication::restoreOverrideCursor();
    if (!failure.empty()) {
        platform::MsgBox(failure, platform::MB_Exclamation, programState().ProductName);
        return false;
    }
    setCaptionFrom(fileName);
    m_noteChanged = false;
    return true;
}

std::string frmNotePad::GetFileName(const std::string& suggested)
{
    platform::FileDialogRequest request;
    request.title = "Save As";
    request.filter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*";
    request.fileName = suggested;
    request.mustExist = false;
    // A cancelled dialog yields an empty string, which every caller treats as "do not save". The
    // filter lists label|pattern pairs.
    return platform::dialogs().saveFile(request).value_or(std::string());
}

// Returns false only for Cancel, which stops the caller. Yes saves to the current file, or asks
// for a name when there is none. No, or a cancelled name dialog, still returns true, so the caller
// goes on without saving.
bool frmNotePad::QueryChange()
{
    const std::string caption = windowTitle().toStdString();
    const int answer =
        platform::MsgBox("The text in [" + caption + "] has changed.\r\nDo you want to save the changes?",
                         platform::MB_YesNoCancel + platform::MB_Exclamation, caption);
    if (answer == platform::IDCANCEL)
        return false;
    if (answer == platform::IDYES) {
        const std::string name = m_fileName.empty() ? GetFileName("untitled.txt") : m_fileName;
        if (!name.empty())
            SaveFileAs(name);
    }
    return true;
}

void frmNotePad::mnuFileNew_Click()
{
    if (m_noteChanged && !QueryChange())
        return;
    Text1->clear();
    // A new note has no file: a later save asks for a name rather than
    // writing over the file loaded before.
    m_fileName.clear();
    setWindowTitle("Untitled");
    // This must follow clear(), whose textChanged signal sets the flag again.
    m_noteChanged = false;
}

void frmNotePad::mnuFileOpen_Click()
{
    platform::FileDialogRequest request;
    request.title = "Open";
    request.filter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*";
    const auto chosen = platform::dialogs().openFile(request);
    if (!chosen)
        return;
    // The size is checked before anything is read, so a file at or over kTooLargeBytes never
    // reaches ReadNoteFile.
    if (platform::fileSize(*chosen) >= NotePadFunctions::kTooLargeBytes) {
        platform::MsgBox("The file is too large to open.", platform::MB_OKOnly);
        return;
    }
    OpenFile(*chosen);
}

void frmNotePad::mnuFileSave_Click()
{
    // Save reuses the current file name and asks for one, with no suggestion, only when the note
    // has never been saved or opened.
    const std::string name = m_fileName.empty() ? GetFileName({}) : m_fileName;
    if (!name.empty())
        SaveFileAs(name);
}

void frmNotePad::mnuFileSaveAs_Click()
{
    // Save As always asks, suggesting the current name or Untitled.txt.
    const std::string name = GetFileName(m_fileName.empty() ? std::string("Untitled.txt") : m_fileName);
    if (!name.empty())
        SaveFileAs(name);
}

void frmNotePad::mnuFileExit_Click()
{
    // Exit goes through reject so the unsaved-changes check applies.
    reject();
}

void frmNotePad::mnuEditCut_Click()
{
    // QTextCursor::selectedText marks line breaks with U+2029, so they are turned into newlines
    // before reaching the clipboard.
    QApplication::clipboard()->setText(Text1->textCursor().selectedText().replace(QChar::ParagraphSeparator, '\n'));
    // The copy of the editor's cursor still edits the same document, so this removes the selection
    // from the editor.
    Text1->textCursor().removeSelectedText();
}

void frmNotePad::mnuEditCopy_Click()
{
    QApplication::clipboard()->setText(Text1->textCursor().selectedText().replace(QChar::ParagraphSeparator, '\n'));
}

void frmNotePad::mnuEditPaste_Click()
{
    Text1->textCursor().insertText(QApplication::clipboard()->text());
}

void frmNotePad::mnuEditDelete_Click()
{
    // The Del shortcut also fires while the search box has focus, so the deletion goes to that box
    // instead of the note.
    if (txtFind->hasFocus()) {
        txtFind->del();
        return;
    }
    QTextCursor cursor = Text1->textCursor();
    if (!cursor.hasSelection()) {
        if (cursor.atEnd())
            return;
        // A line break is one character here, so it goes as a whole.
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    }
    cursor.removeSelectedText();
    // Setting the cursor back moves the editor's caret to where the removal happened.
    Text1->setTextCursor(cursor);
}

void frmNotePad::mnuEditSelectAll_Click()
{
    Text1->selectAll();
}

void frmNotePad::mnuEditTime_Click()
{
    // Inserts the current date and time at the caret in the locale's short format, replacing any
    // selection.
    Text1->textCursor().insertText(QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
}

void frmNotePad::FindIt()
{
    const QString find = txtFind->text().trimmed();
    QTextCursor cursor = Text1->textCursor();
    // The search starts at the selection start, so a match that is still selected counts as the
    // caret position FindNext skips past.
    const int caret = cursor.selectionStart();
    const auto found = NotePadFunctions::FindNext(Text1->toPlainText(), find, caret, m_lastFindPosition);
    if (!found) {
        platform::MsgBox("Cannot find \"" + find.toStdString() + "\"", platform::MB_OKOnly,
                         programState().ProductName);
        // On failure the caret position is stored, so the next search begins there without
        // skipping.
        m_lastFindPosition = caret;
        return;
    }
    cursor.setPosition(*found);
    cursor.setPosition(*found + static_cast<int>(find.size()), QTextCursor::KeepAnchor);
    Text1->setTextCursor(cursor);
    // The match is now selected, and storing its start lets the next call step past it.
    m_lastFindPosition = *found;
}

void frmNotePad::imgToolBarButtons_Click(int index)
{
    // Indices follow kTips in buildControls.
    switch (index) {
    case 0: mnuFileOpen_Click(); break;
    case 1: mnuFileSave_Click(); break;
    case 2: mnuEditCut_Click(); break;
    case 3: mnuEditCopy_Click(); break;
    case 4: mnuEditPaste_Click(); break;
    case 5: FindIt(); break;
    case 6: mnuFileExit_Click(); break;
    default: break;
    }
}

// Makes the toolbar labels act as buttons. A press draws a box frame; a release clears it and
// fires the button only if the pointer is still inside the label, so dragging off cancels the
// click. Both events are consumed, and all other events go to the base class.
bool frmNotePad::eventFilter(QObject* watched, QEvent* event)
{
    for (std::size_t i = 0; i < imgToolBarButtons.size(); ++i) {
        if (watched != imgToolBarButtons[i])
            continue;
        if (event->type() == QEvent::MouseButtonPress) {
            imgToolBarButtons[i]->setFrameShape(QFrame::Box);
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            imgToolBarButtons[i]->setFrameShape(QFrame::NoFrame);
            if (imgToolBarButtons[i]->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
                imgToolBarButtons_Click(static_cast<int>(i));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmNotePad::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Nothing moves while minimized; otherwise the Exit button is kept at the toolbar's right end,
    // 300 twips in from the window edge.
    if (isMinimized())
        return;
    QLabel* exitButton = imgToolBarButtons[6];
    exitButton->move(width() - static_cast<int>(platform::pixelsFromTwips(300)) - exitButton->width(), 3);
}

// Every way of closing (Exit, Esc, the window's close box) asks about
// unsaved changes, except in the viewer.
void frmNotePad::reject()
{
    if (!m_viewer && m_noteChanged && !QueryChange())
        return;
    QDialog::reject();
}
