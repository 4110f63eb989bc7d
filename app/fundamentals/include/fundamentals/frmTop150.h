#pragma once
// "<product> Top 150": the 150 instruments of the last-price database with
// the largest percentage change, price change, volume or dollar value, for
// parent shares, options or all shares, fifteen rows at a time. Saves the
// list as a CSV file and plays its charts. One instance, modeless.

#include <tqprocessdata/tqprocessdata.h>

#include <QDateTime>
#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QToolButton;

class frmTop150 : public QDialog {
public:
    static constexpr int kVisibleRows = 15;
    static constexpr int kMostRows = 150;

    explicit frmTop150(QWidget* parent = nullptr);
    ~frmTop150() override;

    static frmTop150* openWindow();
    static void ShowFromMenu(QWidget* parent);
    // The clock of the export's file name and first line.
    static std::function<QDateTime()>& Now();
    // Where the rows come from: GetTop150 of the last-price database unless
    // replaced.
    using Fetcher = std::function<int32_t(Top150Entry* list, int32_t capacity, int32_t sortKey, int32_t order,
                                          int32_t listKind)>;
    static Fetcher& Fetch();

    // The export file's text: the two heading lines and one line per row,
    // each ended by CR LF. A name holding a comma or a quote is quoted.
    std::string ExportText(const QDateTime& savedAt) const;
    // The company name of a code from its data file's header; empty when
    // the file is missing or gives none.
    static std::string CompanyNameOf(const std::string& code);
    // A row's code without its padding.
    static std::string CodeOf(const Top150Entry& entry);

    // Fetches the list anew sorted by the heading's figure (0 percent
    // change, 1 price change, 2 volume, 3 dollar value).
    void imgSort_Click(int heading);
    void cmbDisplayBy_Click();
    // Fills the fifteen rows from the list row `first` (from 0).
    void DisplayTop150List(int first);
    void ClearViewList();
    void labViewList_Click(int label);
    void labViewList_DblClick(int label);
    void btnShowCharts_Click();
    void btnExport_Click();

    std::vector<Top150Entry> Top150List;
    int Top150Count = 0;
    int Top150SortIndex = 3;
    int LastIndex = 0;
    bool SingleChartRequest = false;
    bool Top150Loading = false;

    QComboBox* cmbDisplayBy = nullptr;
    std::array<QToolButton*, 4> imgSort{};
    std::array<QLabel*, kVisibleRows * 6> labViewList{};
    QScrollBar* VScroll1 = nullptr;
    QCheckBox* chkShowByCode = nullptr;
    QPushButton* btnShowCharts = nullptr;
    QComboBox* cmbStyleSheet = nullptr;
    QPushButton* btnExport = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
