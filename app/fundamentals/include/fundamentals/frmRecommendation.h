#pragma once
// The market reports window "Market Reports": the saved market reports of
// the install folder's "Recommendations" folder ("Author!Name.REC" or
// "Name.REC") with their date and author, the comment of the selected one,
// and a button bar that deletes a report (after asking), plays the listed
// reports' charts and reads the folder again. One instance, modeless.

#include <QDialog>

#include <cstdint>
#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

class frmRecommendation : public QDialog {
public:
    explicit frmRecommendation(QWidget* parent = nullptr);
    ~frmRecommendation() override;

    static frmRecommendation* openWindow();
    // From the main menu: shows the window, or restores and raises an open
    // one unless the "MultiScreen" setting is on.
    static void ShowFromMenu(QWidget* parent);
    // Direction of the next heading sort, kept for the run: true ascending.
    static bool& ReportSortAscending();

    int16_t ReportCount = 0;
    bool HeadingClicked = false;

    void LoadReportList();
    void ShowReportComment();
    void DeleteReport();
    // All listed reports, or the current row's alone.
    void PlayReports(bool oneRow);
    // The file name of a row's report: "Author!Name" or the name alone.
    std::string GetReportFileName(int row) const;
    // A press on a heading: 0 report, 1 date, 2 author.
    void HeadingPress(int column);
    // Button bar: 1 Delete Report, 2 Show Charts, 3 Refresh List.
    void picButtonBar_Press(int button);

    QTableWidget* grdReco = nullptr;
    QPlainTextEdit* txtComments = nullptr;
    QWidget* picButtonBar = nullptr;
    QPushButton* btnOk = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::string folder() const;
};
