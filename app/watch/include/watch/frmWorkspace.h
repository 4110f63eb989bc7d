#pragma once
// "Save Workspace": lists the open charts that may go into a workspace,
// lets the user tick the ones to include and saves them, each as an active
// chart beside the workspace file, and the workspace file itself. The main
// window's "Save Workspace As..." opens it on the file chosen.

#include <chart/files/Workspaces.h>

#include <QDialog>

#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

class frmWorkspace : public QDialog {
public:
    // charts: the open chart windows in table order; path: the workspace
    // file to write.
    frmWorkspace(std::vector<chart::WorkspaceChart> charts, const std::string& path, QWidget* parent = nullptr);

    void Form_Load();
    // x and y in twips from the grid's top-left corner; button 1 left.
    void grdCharts_MouseDown(int button, int x, int y);
    void btnOK_Click();
    void btnCancel_Click();

    // The chart of each listed row (rows from 1) and its choice.
    int listedCount() const { return int(m_listed.size()); }
    bool chosen(int row) const;
    std::string cellText(int row, int column) const;
    // The charts listed in the workspace written, 0 before OK.
    int savedCount() const { return m_saved; }

    QLabel* Label1 = nullptr;
    QTableWidget* grdCharts = nullptr;
    QLabel* labNotes = nullptr;
    QCheckBox* chkHoldWarning = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    std::string WSFileName;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setChoice(int row, bool chosen);

    std::vector<chart::WorkspaceChart> m_charts;
    std::vector<std::size_t> m_listed; // index into m_charts of rows 1, 2, ...
    int m_saved = 0;
};

// The chart-type caption the window shows.
std::string WorkspaceChartTypeText(int16_t chartType);
