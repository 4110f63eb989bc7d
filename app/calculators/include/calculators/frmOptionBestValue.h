#pragma once
// "Option Best Value Calculations": the series of one parent code (calls,
// puts or both; a month, a year or all) with each one's last sale, volume and
// open interest from its end-of-day file, and its intrinsic value, time
// value, adjusted premium and return at a target price (BestValueRules).
// One window: modeless from the main window's "Best Buy Calculations...",
// or modal as the trade planner's option picker (programState().DialogMode
// 1), which answers in programState().ExchangeValues.

#include <calculators/OptionTreeStore.h>

#include <QDialog>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace calculators::Internal {
class FlexGrid;
}

class frmOptionBestValue : public QDialog {
public:
    explicit frmOptionBestValue(QWidget* parent = nullptr);
    ~frmOptionBestValue() override;
    void done(int result) override;

    // The open window, or null.
    static frmOptionBestValue* openWindow();

    void Form_Load();
    void Form_Unload();
    int LoadParentCodes();
    void cmbParentCode_Click();
    void BuildOptionQuery();
    void UpdateOptions();
    void btnShowCharts_Click();
    void grdOptionTree_DblClick();
    void btnReCal_Click();
    void btnVolatility_Click();
    void btnExit_Click();

    // The last sale, volume and open interest of an option's end-of-day
    // file; all 0 without a last sale.
    static void GetOptionInfo(const std::string& code, float& lastSale, int32_t& volume, int32_t& openInterest);

    bool OptionDbOpen = false;
    int16_t SelectionCount = 0;
    bool PickerMode = false;

    // The volatility table, shown modally; tests put a stand-in here.
    std::function<void()> ShowVolatilityTable;

    QComboBox* cmbParentCode = nullptr;
    QComboBox* cmbOptionType = nullptr;
    QComboBox* cmbTimePeriod = nullptr;
    QComboBox* cmbYear = nullptr;
    QPushButton* btnVolatility = nullptr;
    QLineEdit* txtSharePrice = nullptr;
    QLineEdit* txtTargetPrice = nullptr;
    QPushButton* btnReCal = nullptr;
    QPushButton* btnShowCharts = nullptr;
    calculators::Internal::FlexGrid* grdOptionTree = nullptr;
    QPushButton* btnExit = nullptr;

private:
    void buildControls();
    void DoTreeHeadings();
    void clearGrid();
    void answerPicker();

    std::optional<OptionTreeStore::Database> m_database;
    std::vector<OptionTreeStore::OptionSeries> m_selection;
    bool m_suppress = false;
    bool m_singleRow = false;
    bool m_unloaded = false;
};
