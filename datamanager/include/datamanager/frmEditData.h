#pragma once
// The record editor: one end-of-day file as a grid of records beside its
// header fields. Adding, inserting, editing and deleting change only the
// grid; Save writes the whole file (a .BAK of the old one first, then a
// temporary file renamed over it) and closes the window. Opened for a new
// file it starts with an empty grid and default header fields.

#include <tqmain/tqmain.h>

#include <QDialog>
#include <QPoint>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace EditDataText {
// A price as the single a record keeps it, the shortest decimal that reads
// back as that single, in "0.00####": at least two, at most six decimals. A
// value past the single's range shows as it is.
std::string PriceText(double value);
// The grid's two-letter code of a trading flag (0 and 1 "Td").
std::string TradingCode(int16_t flag);
// The flag a code is saved as ("Td" and anything unknown 1).
int16_t TradingFlagOfCode(const std::string& code);
// The message of the price checks, empty when the bar passes; the last
// failing check wins.
std::string PriceCheckMessage(double open, double high, double low, double close);
// The date in one of the export's eight formats (0 "DD-MMM-YYYY" .. 7
// "MM-DD-YYYY").
std::string ExportDate(int32_t date, int format);
// A new file asked for under the name of one that exists ("Existing Data
// File"): that file is edited through Add/Edit, never started afresh.
inline constexpr const char* kExistingFileMessage =
    "This file already exists. Use the 'Add/Edit' button to edit this file.";
inline constexpr const char* kExistingFileTitle = "Existing Data File";
} // namespace EditDataText

class frmEditData : public QDialog {
public:
    explicit frmEditData(QWidget* parent = nullptr);

    void Form_Load();
    void UpdateViewList();
    void DisplayEditBox(bool show);
    void ClearEditBox();

    void btnAdd_Click();
    void btnInsertData_Click();
    void btnEdit_Click();
    void btnDelete_Click();
    void btnReturn_Click();
    void btnCancel_Click();
    void btnDate_Click();
    void btnSave_Click();
    void btnCancel2_Click();
    void Image1_Click();
    void btnCloseAdjust_Click();
    void btnRun_Click();
    void btnExport_Click();
    void btnCancel3_Click();
    void btnBrowse_Click();
    void btnExportData_Click();

    int rowCount() const { return m_rowCount; }
    // The file could not be opened for a new file because it exists: Save
    // refuses.
    bool refused() const { return m_refused; }

    // Shows the calendar modally; tests put a scripted pick in its place.
    std::function<void()> ShowCalendar;

    QLabel* labInstrumentName = nullptr;
    QLabel* labNumOfRecords = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel2 = nullptr;
    QGroupBox* fmeEditData = nullptr;
    QTableWidget* MSFlexGrid1 = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnInsertData = nullptr;
    QPushButton* btnEdit = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnExport = nullptr;
    QGroupBox* fmeEditHeader = nullptr;
    QLineEdit* txtMarket = nullptr;
    QLineEdit* txtASXCode = nullptr;
    QLineEdit* txtCompanyName = nullptr;
    QComboBox* cmbIndGroup = nullptr;
    QComboBox* cmbInstrumentType = nullptr;
    QComboBox* cmbInstrumentSubType = nullptr;
    QLabel* labExpiryDate = nullptr;
    QPushButton* btnGetDate2 = nullptr;
    QLineEdit* txtStrikePrice = nullptr;
    QComboBox* cmbDispMulti = nullptr;

    QPushButton* Image1 = nullptr;
    QFrame* PicAdjustaData = nullptr;
    QLineEdit* txtMultPrices = nullptr;
    QLineEdit* txtMultVol = nullptr;
    QLineEdit* txtMultOI = nullptr;
    QLabel* labStartDate = nullptr;
    QPushButton* btnStartDate = nullptr;
    QLabel* labEndDate = nullptr;
    QPushButton* btnEndDate = nullptr;
    QCheckBox* chkResetAdjustment = nullptr;
    QPushButton* btnRun = nullptr;
    QPushButton* btnCloseAdjust = nullptr;
    void setMultiplyRange(int32_t start, int32_t end);
    const EodHeader& header() const { return m_header; }

    QGroupBox* fmeExport = nullptr;
    QLabel* labExportFile = nullptr;
    QPushButton* btnBrowse = nullptr;
    QComboBox* cmbDateFormat = nullptr;
    QCheckBox* chkSymbol = nullptr;
    QCheckBox* ChkOI = nullptr;
    QCheckBox* chkIncFolderTag = nullptr;
    QLabel* labExpStartDate = nullptr;
    QPushButton* btnExpSDate = nullptr;
    QLabel* labExpEndDate = nullptr;
    QPushButton* btnExpEndDate = nullptr;
    QPushButton* btnExportData = nullptr;
    QPushButton* btnCancel3 = nullptr;
    int32_t exportStart() const { return m_exportStart; }
    int32_t exportEnd() const { return m_exportEnd; }
    void setExportRange(int32_t start, int32_t end);

    QFrame* picEditBox = nullptr;
    QLabel* labEditBoxTitle = nullptr;
    QComboBox* cmbTradingFlag = nullptr;
    QLabel* labDate = nullptr;
    QPushButton* btnDate = nullptr;
    QLineEdit* txtOpen = nullptr;
    QLineEdit* txtHigh = nullptr;
    QLineEdit* txtLow = nullptr;
    QLineEdit* txtClose = nullptr;
    QLineEdit* txtVolume = nullptr;
    QLineEdit* txtOpnInt = nullptr;
    QPushButton* btnReturn = nullptr;
    QPushButton* btnCancel = nullptr;

    // Where the edit box and the multiply panel were last dropped; both open
    // there (0, 0: not yet dragged, they open centred).
    QPoint panelPosition() const { return {m_panelLeft, m_panelTop}; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    void buildEditBox();
    void buildExport();
    void buildMultiply();
    bool dragPanel(QWidget* panel, QEvent* event);
    void exportBounds(int32_t& first, int32_t& last) const;
    void pickExportDate(int32_t& date, QLabel* shown);
    void fillSubTypes(int type);
    void setRecordButtons(bool enabled);
    void setRow(int row, const QStringList& cells);
    void showCount();
    std::string cell(int row, int column) const;
    // The edit box's figures, from open to open interest, in the order OK
    // names one that holds no number.
    std::array<QLineEdit*, 6> figureBoxes() const
    {
        return {txtOpen, txtHigh, txtLow, txtClose, txtVolume, txtOpnInt};
    }

    EodHeader m_header{};
    std::vector<EodRecord> m_records; // 1-based, as loaded
    bool m_newFile = false;
    bool m_refused = false;
    int m_rowCount = 0;
    std::array<qsizetype, 8> m_widestText{}; // the longest text each grid column was given
    int m_editRow = 0;
    bool m_addMode = false;
    bool m_insertMode = false;
    bool m_unloaded = false;
    std::string m_exportFile;
    int32_t m_multiplyStart = 0;
    int32_t m_multiplyEnd = 0;
    int32_t m_exportStart = 0;
    int32_t m_exportEnd = 0;
    int m_panelLeft = 0;
    int m_panelTop = 0;
    bool m_dragging = false;
    QPoint m_dragOffset;
};
