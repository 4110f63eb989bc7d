#pragma once
// The market quick view "<product> Market Viewer": the instruments of a
// quick-view list (".QCV") with their latest close and their value
// yesterday, a week, one, three, six and twelve months and three years ago,
// as values, point differences or percentages, each cell coloured by
// whether the value lies below, above or at the latest close, with the
// list's averages beneath. Plays the list's charts. One instance, modeless.

#include <common/QuickViews.h>

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;

class frmSectorView : public QDialog {
public:
    explicit frmSectorView(QWidget* parent = nullptr);
    ~frmSectorView() override;

    static frmSectorView* openWindow();
    static void ShowFromMenu(QWidget* parent);

    // The sort of the last heading press, kept for the run: the column, and
    // true when it sorted ascending.
    struct Carried {
        int SortColumn = 0;
        bool SortAscending = false;
    };
    static Carried& carried();

    // The three cell colours: less than, greater than, the same as the
    // latest close.
    static const std::array<QColor, 3>& LegendColours();
    // Edits a list of (file name, market) pairs in the stock-selection
    // window, modally; false when the window could not be shown. The
    // program installs it (that window lies above this module).
    using ListEditor = std::function<bool(std::vector<std::pair<std::string, std::string>>& list, QWidget* parent)>;
    static ListEditor& ListEditorHook();
    void BtnEditList_Click();

    std::vector<DataFileRoutines::QuickViewRow> Rows;
    int16_t DisplayMode = 0; // 0 values, 1 points, 2 percent
    bool Loading = false;

    // Reads a list file of the quick-view folder by name; false after
    // "Error reading <path>".
    bool ReadList(const std::string& fileName);
    void FillQuickViewGrid();
    void optDisplayBy_Click(int index);
    // A press on a heading: the column 0 to 8.
    void HeadingPress(int column);
    // All rows in the grid's order, or the current row alone.
    void ShowCharts(bool oneRow);

    QComboBox* cmbFileList = nullptr;
    QPushButton* BtnEditList = nullptr;
    QPushButton* btnShowCharts = nullptr;
    QComboBox* cmbStyleSheet = nullptr;
    QCheckBox* chkShowByCode = nullptr;
    std::array<QRadioButton*, 3> optDisplayBy{};
    QTableWidget* grdQuickView = nullptr;
    std::array<QLabel*, 8> labAvg{};
    QPushButton* btnCancel = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sortRows(int column, bool ascending);
};
