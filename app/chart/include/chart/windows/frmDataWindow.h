#pragma once
// The data window: a small tool window, one for the program, with one bar's
// values and the chart's indicator values in a two-column grid and a picture
// of whether the bar rose or fell. The chart window shows, lays out and
// fills it (DisplayDataInWindow); the main window's "Display Data...." item
// unloads it.

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class QLabel;
class QTableWidget;

class frmDataWindow : public QWidget {
public:
    explicit frmDataWindow(QWidget* parent = nullptr);

    // The window of the program: made on first use when `create`, else null
    // while none is loaded.
    static frmDataWindow* instance(bool create = true);
    // Unloads the window of the program.
    static void unload();
    // Run as the window unloads, however it is closed: the main window
    // unticks its item and ends the pointing mode.
    static std::function<void()>& unloadHook();

    // The grid's layout: column widths and minimum row height in twips, and
    // its font; the window is as wide as the columns.
    void layOut(bool large);
    // The rows, label and value each; the picture 0 rise, 1 fall, 2 no
    // change beside the "Inc/Dec" row; the window's height follows the rows,
    // and a column widens for a label or value it would cut.
    void fill(const std::vector<std::pair<std::string, std::string>>& rows, int changePicture);
    // Empties the rows' values and forgets the chart they came from.
    void clear();

    // The chart window whose bar the rows show (null when empty or when
    // that window is gone): a record number means nothing to another chart.
    QWidget* shownChart() const { return m_shownChart.data(); }
    void setShownChart(QWidget* chart) { m_shownChart = chart; }

    // The grid's text of a cell, for the program and its tests.
    std::string cellText(int row, int column) const;
    int rowCount() const;
    int shownPicture() const { return m_shownPicture; }
    // What a cell takes beside its text: padding, text margins, grid line.
    int cellMargins() const;

    QTableWidget* grdData = nullptr;
    QLabel* picChange = nullptr;
    std::array<QPixmap, 3> imgChange;
    int16_t LastRecNumber = 0;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    double rowHeightTwips() const;
    int m_shownPicture = 2;
    QPointer<QWidget> m_shownChart;
    double m_minRowHeight = 220;
    std::array<double, 2> m_columnWidths{750, 900};
};
