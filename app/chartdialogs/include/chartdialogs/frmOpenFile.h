#pragma once
// The open-file window: the user picks a data folder and an instrument's
// end-of-day file, sees its header statistics and chooses how much of it to
// load and how. OK fills programState().ChartRequest (LoadMode 1 or 2);
// every other close leaves LoadMode 0, which tells the caller to open
// nothing. The header of the file shown last stays in
// programState().EodHeaderBuffer.

#include <QDialog>

#include <array>
#include <cstdint>
#include <string>

class FileListBox;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

class frmOpenFile : public QDialog {
public:
    explicit frmOpenFile(QWidget* parent = nullptr);

    // The file selected in the list last, or composed by a data-manager
    // button.
    std::string DataFile;

    float currentPeriod() const { return m_period; }
    bool keyboardOpen() const;

    // Event handlers of the file half.
    void cmbInstrumentType_Click();
    void cmbDataFolders_Click();
    void File1_Click();
    void File1_DblClick();
    void File1_KeyUp();
    void txtSelectedInstrument_Change();
    void btnFileFilter_Click();
    void chkShowAllCodes_Click();
    void btnBrowse_Click();
    void btnSearch_Click();
    void btnQES_Click();
    void picABC123_MouseDown(int x, int y);
    void picABC123_MouseUp();
    void btnEdit_Click();
    void btnAdjust_Click();
    void btnCreateNew_Click();
    void btnDataManager_Click();
    void btnRebuildPrices_Click();
    void labLicNumber_Click();
    void Command1_Click();

    // Event handlers of the load settings.
    void optCompression_Click(int index);
    void optLoadType_Click(int index);
    void optSeasonal_Click();
    void chkLockStartDate_Click();
    void chkOpenWithVolume_Click();
    void Slider1_Scroll();
    void Picture1_Click(int index);
    void txtRecordsToLoad_LostFocus();
    void btnStartDate_Click();
    void BtnEndDate_Click();
    void btnOK_Click();
    void btnCancel_Click();

    // Every close: without an accepted OK the request's LoadMode becomes 0;
    // the style list's position is remembered.
    void done(int result) override;

    // The file half.
    QComboBox* cmbDataFolders = nullptr;
    QPushButton* btnBrowse = nullptr;
    QComboBox* cmbInstrumentType = nullptr;
    QLineEdit* txtFileFilter = nullptr;
    QPushButton* btnFileFilter = nullptr;
    QCheckBox* chkShowAllCodes = nullptr;
    FileListBox* File1 = nullptr;
    // Says how many files of the pattern the list leaves out; hidden when
    // none is.
    QLabel* labFilesLeftOut = nullptr;
    QLineEdit* txtSelectedInstrument = nullptr;
    QPushButton* btnQES = nullptr;
    QFrame* fmeKeyboard = nullptr;
    QLabel* picABC123_Up = nullptr;
    QLabel* picABC123_Dwn = nullptr;
    QLabel* picABC123_Hold = nullptr;
    QPushButton* btnSearch = nullptr;
    QLabel* labCompanyName = nullptr;
    QLabel* labASXCode = nullptr;
    QLabel* labIndGroup = nullptr;
    QLabel* labFirstDate = nullptr;
    QLabel* labLastDate = nullptr;
    QLabel* labNumRecords = nullptr;
    QLabel* labExpiryDate = nullptr;
    QLabel* labStrikePrice = nullptr;
    QLabel* labLicNumber = nullptr;
    std::array<QLabel*, 2> labAdjustment{};
    QPushButton* btnEdit = nullptr;
    QPushButton* btnDataManager = nullptr;
    QPushButton* btnCreateNew = nullptr;
    QPushButton* btnAdjust = nullptr;
    QPushButton* btnRebuildPrices = nullptr;
    QPushButton* Command1 = nullptr;

    // The load settings.
    std::array<QRadioButton*, 4> optCompression{};
    std::array<QRadioButton*, 2> optLoadType{};
    QLabel* labStartDate = nullptr;
    QPushButton* btnStartDate = nullptr;
    QLabel* labEndDate = nullptr;
    QPushButton* BtnEndDate = nullptr;
    std::array<QLabel*, 16> Label1{}; // 14 "Start Date", 15 "End Date"
    QCheckBox* chkLockStartDate = nullptr;
    QLineEdit* txtRecordsToLoad = nullptr;
    QSlider* Slider1 = nullptr;
    std::array<QPushButton*, 2> Picture1{};
    QLineEdit* txtFreeSpace = nullptr;
    QComboBox* cmbStyleSheet = nullptr;
    QRadioButton* optSeasonal = nullptr;
    QCheckBox* chkOpenWithVolume = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // The date serial a date label stores beside its caption.
    static double StoredDate(const QLabel* label);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildControls();
    void buildFileHalf();
    void buildSettingsHalf();
    void openWindow();
    void fillFolderList();
    void selectFolderItem(int index);
    std::string folderOfItem(int index) const;
    std::string listFolder() const;
    std::string selectedPath() const;
    std::string fileTypeExtension() const;
    void selectFileRow(int row);
    void searchAsYouType();
    void showStatistics();
    void applySelectionDefaults();
    void setUpSlider();
    void setRecordsFromDates();
    void setDateLabel(QLabel* label, double serial);
    void setEndOfFile();
    void pickDate(QLabel* label);
    void closeKeyboard();
    bool checkInstrumentChosen();
    void runDataManager(std::string argument);
    void setKeyboardState(bool open);
    void beepAndShow(const std::string& text, const std::string& title);

    bool m_filling = false;
    bool m_typing = false;
    bool m_quiet = false;
    bool m_accepted = false;
    float m_period = 1.0f;
    int m_keyColumn = 0;
    int m_keyRow = 0;
};
