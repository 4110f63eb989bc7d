#pragma once
// "My Trading Workbook": the trade plans the user keeps as named files with
// notes, drawn as an open book. The first spread shows the list of saved
// plans, the second one plan's values and its notes, with saving, printing
// and export.

#include "TradePlan.h"

#include <QDialog>

#include <array>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class frmTPWorkBook : public QDialog {
public:
    explicit frmTPWorkBook(QWidget* parent = nullptr);
    ~frmTPWorkBook() override;

    // Takes a copy of the planner's plan, unsaved, onto the second spread.
    int32_t GetWorkBookData(const TradePlans::TradePlan& plan);
    // 3 the second spread; any other page the first.
    void TurnToPage(int page);

    void btnOpen_Click();
    void btnDeleteTP_Click();
    // True when the plan was written.
    bool btnSaveReport_Click();
    void btnPrint_Click();
    void btnExport_Click();
    void labFlipBack_Click() { TurnToPage(1); }
    void imgExit_Click();

    bool unsaved() const;
    int page() const { return m_page; }
    const TradePlans::TradePlan& plan() const { return m_plan; }
    // The notes as the box shows them, one entry per display line.
    std::vector<std::string> notesLines() const;
    // The folder the saved plans live in.
    static std::string PlansFolder();
    // Where the export dialog starts: the install folder's Temp folder until
    // a file is exported, then that file's folder, for the program's run.
    static std::string& ExportFolder();

    std::array<QLabel*, 2> labPageTitle{};
    std::array<QLabel*, 2> labPageNum{};
    QLabel* labFlipBack = nullptr;
    QLabel* labHelp = nullptr;
    QLabel* imgExit = nullptr;
    QWidget* fmePage1 = nullptr;
    QWidget* fmePage2 = nullptr;
    QWidget* FmePage3 = nullptr;
    QWidget* fmePage4 = nullptr;
    QListWidget* File1 = nullptr;
    QPushButton* btnOpen = nullptr;
    QPushButton* btnDeleteTP = nullptr;
    QLabel* LabTradeType = nullptr;
    std::array<QLabel*, 22> labTradeInfo{};
    QLabel* breakEvenCaption = nullptr;
    QPlainTextEdit* txtComments = nullptr;
    QPushButton* BtnExport = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnSaveReport = nullptr;
    QLabel* LabFileName = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void ShowTradePlan();
    void refreshFileList();
    // Asks about an unsaved plan: true when the caller may go on.
    bool mayLeaveUnsavedPlan();

    TradePlans::TradePlan m_plan;
    int m_page = 1;
};
