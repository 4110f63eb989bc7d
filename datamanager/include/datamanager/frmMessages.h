#pragma once
// The message note window: one note of the data service (a title and a
// block of text) shown after a download. The caller fills labTitle and
// labTheMessage and shows the window modally; its one button closes it.
// The message's background changes with the day of the month, so that a
// new note does not look like yesterday's.

#include <QColor>
#include <QDialog>

class QLabel;
class QPushButton;

namespace MessageNote {

// The message background on a day of the month (1 to 31).
QColor BackgroundForDay(int dayOfMonth);

} // namespace MessageNote

class frmMessages : public QDialog {
public:
    explicit frmMessages(QWidget* parent = nullptr);

    void Form_Load();
    void btnOK_Click();

    QLabel* labTitle = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* labTheMessage = nullptr;
    QPushButton* btnOK = nullptr;
};
