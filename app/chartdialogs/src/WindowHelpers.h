#pragma once
// Small helpers the windows of this module share.

#include <QApplication>
#include <QString>

class DirListBox;
class DriveListBox;
class QDialog;
class QKeyEvent;
class QLabel;
class QWidget;

namespace ChartDialogs::Internal {

// Centres the window over the main window (the screen without one).
void CentreOnMainWindow(QWidget* window);

// A modal dialog with a white background, the caption given and the window
// flags of its kind.
void SetUpDialog(QDialog* dialog, const QString& caption, Qt::WindowFlags flags);

// A bold label for the title of a window or panel, grown by points.
QLabel* TitleLabel(const QString& text, QWidget* parent, int growPoints = 0);

// The numeric key filter of a text box on a key press: true when the key
// is consumed (dropped, or Enter moving the focus on from owner's focus).
bool FilterNumericKey(QWidget* owner, QKeyEvent* key, bool decimals);

// Opens the drive's root in the folder list; when that fails, "Drive not
// Ready" and the root of the file system.
void OpenDrive(DirListBox* folders, const DriveListBox* drive);

// The hourglass pointer while a window works; the normal pointer comes back
// when restored or destroyed.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { restore(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
    void restore()
    {
        if (m_active)
            QApplication::restoreOverrideCursor();
        m_active = false;
    }

private:
    bool m_active = true;
};

} // namespace ChartDialogs::Internal
