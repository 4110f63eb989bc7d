#pragma once
// The floating chart window: a small always-on-top window that hosts a
// series chart drawn by another part of the program (an item of the company
// window's history, the quarter-by-quarter history of a chart). Its opener
// sets the caption, the title label and the chart in picChartIt, then shows
// it, modally with an owner where it waits for the user. At most one is
// open at a time.

#include <fundamentals/ChartIt.h>

#include <QDialog>

#include <string>

class QLabel;
class QPushButton;

class frmFloatChart : public QDialog {
public:
    explicit frmFloatChart(QWidget* owner = nullptr);
    ~frmFloatChart() override;

    // The open window, or null: the program's open-window flag of the
    // floating chart.
    static frmFloatChart* openWindow();
    // The open window, or a new one when none is open.
    static frmFloatChart* load(QWidget* owner);
    // Unloads the open window, if any.
    static void unload();

    QLabel* LabChartTitle = nullptr;
    ChartIt::SeriesChartBox* picChartIt = nullptr;
    QPushButton* btnOk = nullptr;

    void btnOk_Click();

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The quarter-by-quarter history chart of a price file in the floating
// chart window, shown modally; a message instead for a file that is not an
// end-of-day file or holds no data.
void ShowQuarterlyHistoryChart(const std::string& path, QWidget* owner);
