#pragma once
// "Open Tic File": the modal window in which the user chooses the minute
// file, the day, the session, the bar interval and the bar colouring of a
// new intraday chart. OK fills programState().ChartRequest with load mode 3;
// Cancel leaves load mode 0. Two panels maintain the files behind intraday
// charts: the scroll-back charts and the minute files themselves.

#include <intraday/OpenTicFileRules.h>

#include <QDialog>

#include <array>
#include <string>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

class frmOpenTicFile : public QDialog {
public:
    explicit frmOpenTicFile(QWidget* parent = nullptr);

    QComboBox* cmbDataFolders = nullptr;
    QPushButton* btnBrowse = nullptr;
    QListWidget* lstTicFiles = nullptr;
    QLabel* labNumFiles = nullptr;
    QLineEdit* txtSelectedInstrument = nullptr;
    std::array<QRadioButton*, 2> optDataType{};
    QListWidget* lstAvailabledates = nullptr;
    std::array<QRadioButton*, 7> optTicInterval{};
    std::array<QRadioButton*, 3> OptStartTime{};
    std::array<QRadioButton*, 3> OptEndTime{};
    std::array<QRadioButton*, 2> OptColours{};
    QComboBox* cmbXbars = nullptr;
    QComboBox* cmbColour = nullptr;
    QLineEdit* txtNumBars = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnReset = nullptr;
    QPushButton* btnDeleteAutoScrollfiles = nullptr;

    // The scroll-back panel.
    QFrame* Picture1 = nullptr;
    QListWidget* List1 = nullptr;
    QLabel* Label1_0 = nullptr;
    QLabel* labActiveChart = nullptr;
    QLabel* labDataFile = nullptr;
    QPushButton* btnDeleteFile = nullptr;
    QPushButton* btnDeleteAll = nullptr;
    QPushButton* BtnDeleteDataFile = nullptr;
    QPushButton* btnClose = nullptr;

    // The reset panel.
    QFrame* picCutFile = nullptr;
    QLineEdit* txtFileName = nullptr;
    QLabel* labStartDate = nullptr;
    QLabel* labEndDate = nullptr;
    std::array<QLabel*, 2> Label4{};
    QPushButton* btnStartDate = nullptr;
    QPushButton* BtnEndDate = nullptr;
    QPushButton* btnCutDataFile = nullptr;
    QPushButton* BtnExit = nullptr;

    // Event handlers.
    void optDataType_Click(int index);
    void OptStartTime_Click(int index);
    void OptEndTime_Click(int index);
    void optTicInterval_Click(int index);
    void OptColours_Click(int index);
    void cmbDataFolders_Click();
    void btnBrowse_Click();
    void lstTicFiles_Click();
    void txtSelectedInstrument_KeyPress();
    void btnOK_Click();
    void btnCancel_Click();
    void btnDeleteAutoScrollfiles_Click();
    void List1_Click();
    void btnDeleteFile_Click();
    void btnDeleteAll_Click();
    void BtnDeleteDataFile_Click();
    void btnClose_Click();
    void btnReset_Click();
    void btnStartDate_Click();
    void BtnEndDate_Click();
    void btnCutDataFile_Click();
    void BtnExit_Click();

    double SessionStart = 0; // time of day
    double SessionEnd = 0;
    double KeepFromDate = 0;
    double KeepToDate = 0;
    std::vector<std::string> ScrollBackFiles;

private:
    void buildControls();
    void fillFolders();
    void listTypeFiles();
    void chooseKeepDate(double& kept, QLabel* label, int keepMinutes);
    void pickSessionTime(const std::array<intraday::SessionOption, 3>& options, int index, double& time,
                         int16_t& spiIndex, int16_t& eMiniIndex);
    intraday::TickDataType dataType() const;
    std::string scrollBackFolder() const;

    bool m_loading = false;
};
