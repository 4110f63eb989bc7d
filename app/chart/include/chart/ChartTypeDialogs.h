#pragma once
// The two small value dialogs of the chart-type commands: the box size and
// reversal of a point-and-figure chart, and the swing period and variant of
// a swing chart with the choice to keep them as the program's defaults.

#include <chart/ChartWindowCommands.h>

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

// Point-and-figure values; the answer's box size is 0 when cancelled.
class frmGetValues : public QDialog {
public:
    explicit frmGetValues(const chart::PointFigureValues& offered, QWidget* parent = nullptr);

    void btnOK_Click();
    void btnCancel_Click();
    const chart::PointFigureValues& answer() const { return m_answer; }

    QLineEdit* txtBoxSize = nullptr;
    QLineEdit* txtReversal = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    chart::PointFigureValues m_answer;
};

// Swing values; the answer's third value is -99 when cancelled, 1 when the
// values are to become the program's defaults, else 0.
class frmGetSWPFValues : public QDialog {
public:
    explicit frmGetSWPFValues(const chart::SwingValues& offered, QWidget* parent = nullptr);

    void btnOK_Click();
    void btnCancel_Click();
    const chart::SwingValues& answer() const { return m_answer; }

    QLineEdit* txtSwingPeriod = nullptr;
    QLineEdit* txtSwingType = nullptr;
    QCheckBox* chkDefault = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    chart::SwingValues m_answer;
};
