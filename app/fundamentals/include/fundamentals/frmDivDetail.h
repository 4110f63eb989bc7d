#pragma once
// The dividend detail window "Dividend Detail": every recorded dividend of
// one code in a grid (ex date, pay date, cents per share, type) and beside
// it a chart of the amounts over the ex dates, as a line or a hatched area
// ("Display Div Chart"). Opened modally by the company window, the dividend
// report and the chart's dividend lamp through ShowDividendDetail.

#include <fundamentals/ChartIt.h>

#include <QDialog>

#include <string>

class QLabel;
class QPushButton;
class QTableWidget;

class frmDivDetail : public QDialog {
public:
    explicit frmDivDetail(QWidget* owner = nullptr);

    // Fills the grid and the chart with the code's dividends; name titles
    // the chart (the code when it is blank, also in the caller's name).
    // False after the window's message when the code has no dividend or the
    // window cannot be prepared; the window is then not to be shown.
    bool Prepare(const std::string& symbol, std::string& name);

    QTableWidget* grdDividend = nullptr;
    ChartIt::SeriesChartBox* picChartIt = nullptr;
    QLabel* LabChartTitle = nullptr;
    QPushButton* btnOk = nullptr;

    // The points of the chart last drawn: ex dates and cents per share.
    ChartIt::SeriesTable Series;
};

// Shows the window modally for the code and returns when the user closes
// it; a code without dividends gets "There is no dividend information for
// this code." instead.
void ShowDividendDetail(const std::string& symbol, std::string& name, QWidget* owner);
