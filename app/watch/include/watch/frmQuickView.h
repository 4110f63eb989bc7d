#pragma once
// The quick view: a quick-view list file as a market board of fifteen
// visible rows (name, last price, change, percentage and an arrow), with
// the counts of advancing, declining and unchanged instruments, sorting by
// any column, editing the list in the stock selection window and playing
// its charts. The board's rows are the window's own.

#include <common/QuickViews.h>

#include <QWidget>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollBar;

namespace QuickViewBoard {

using DataFileRoutines::QuickViewRow;

inline constexpr int kMaxRows = 5001;
inline constexpr int kVisibleRows = 15;

struct Counts {
    int16_t Up = 0;
    int16_t Down = 0;
    int16_t Steady = 0;
};

// The first 5001 entries of a list file as rows with their code and market;
// nullopt when the file cannot be read or is shorter than 10 bytes.
std::optional<std::vector<QuickViewRow>> ReadListRows(const std::string& path);
// Fills every row from its data file, counting, then drops the rows
// without a price; answers the last row's index.
int16_t PriceRows(std::vector<QuickViewRow>& rows, Counts& counts);
// The name cell: the name cut to 32 characters, " - (", the code and ")";
// the code alone for a row without a name or when only codes are shown.
std::string NameCell(const QuickViewRow& row, bool codeOnly);
// The scroll bar's maximum for a last row index.
int ScrollMaximum(int lastRow);
// The arrow of a change cell's text: 1 up, -1 down, 0 unchanged.
int ArrowOf(const std::string& changeText);
// The data file a row plays: its market's data folder and its code; empty
// for a code that is not a plain file name.
std::string RowDataFile(const QuickViewRow& row);

} // namespace QuickViewBoard

class frmQuickView : public QWidget {
public:
    explicit frmQuickView(QWidget* parent = nullptr);
    ~frmQuickView() override;

    static frmQuickView* openWindow();
    // Opens the quick view, or brings the open one back to normal size and
    // to the front.
    static frmQuickView* ShowQuickView(QWidget* parent);

    void Form_Load();
    void cmbFileList_Click();
    void DrawRows(int first);
    void VScroll1_Change();
    void chkShowByCode_Click();
    void imgSort_MouseDown(int column);
    void imgSort_MouseUp(int column);
    void labViewList_Click(int index);
    void labViewList_DblClick(int index);
    void btnShowCharts_Click();
    void BtnEditList_Click();

    const std::vector<QuickViewBoard::QuickViewRow>& rows() const { return QuickViewRows; }
    int lastRow() const { return LastRow; }
    std::string cellText(int index) const;
    int arrowOf(int line) const { return m_arrows[std::size_t(line)]; }

    QComboBox* cmbFileList = nullptr;
    QComboBox* cmbStyleSheet = nullptr;
    QCheckBox* chkShowByCode = nullptr;
    QPushButton* btnShowCharts = nullptr;
    QPushButton* BtnEditList = nullptr;
    QPushButton* btnCancel = nullptr;
    QScrollBar* VScroll1 = nullptr;
    std::array<QLabel*, 4> imgSort{};
    std::array<QLabel*, 60> labViewList{};
    std::array<QLabel*, 15> imgMovement{};
    std::array<QLabel*, 3> labAdvDec{};
    std::array<QLabel*, 2> Label1{};
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;

    int LastIndex = 0;
    bool ShowSingleChart = false;
    int32_t SortOrderFlag = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void showCounts(const QuickViewBoard::Counts& counts);
    void clearRowSelection();

    std::vector<QuickViewBoard::QuickViewRow> QuickViewRows;
    int LastRow = -1;
    std::array<int, 15> m_arrows{};
    std::array<int, 60> m_tags{};
    bool m_drawing = false;
};
