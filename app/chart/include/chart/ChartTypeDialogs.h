#pragma once
// The point-and-figure value dialog of the chart-type commands: the box
// size and reversal. The swing values dialog is app/signals'.

#include <chart/ChartWindowCommands.h>

#include <QDialog>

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
