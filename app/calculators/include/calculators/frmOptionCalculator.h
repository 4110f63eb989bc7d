#pragma once
// "Options Fair Price Evaluation": prices the calls and puts of an
// underlying over a range of strikes with their sensitivities
// (CalculateOptValues). The underlying is picked from the option tree's
// parent codes, which fills in its last close, its volatility and its
// series; a series picked sets the expiry and the strike. Modal, from the
// main window's "The Greeks...". The risk-free rate is remembered in the
// main INI ("Risk Free ROR").

#include <calculators/OptionTreeStore.h>

#include <QDialog>

#include <cstdint>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace calculators::Internal {
class FlexGrid;
}

class frmOptionCalculator : public QDialog {
public:
    explicit frmOptionCalculator(QWidget* parent = nullptr);
    // Every way of closing runs Form_Unload once.
    void done(int result) override;

    void Form_Load();
    void Form_Unload();
    int LoadParentCodes();
    void cmbParentCode_Click();
    void UpdateOptions();
    void grdOptionTree_Click();
    void btnStartDate_Click();
    void btnExpiryDate_Click();
    void btnVolatility_Click();
    void btnCalculate_Click();
    // option 0 the call rows, 1 the put rows.
    void UpdateGrid(int option);
    // A press and a release on the call (0) or put (1) picture.
    void picture_MouseDown(int option);
    void picture_MouseUp(int option);
    void btnExit_Click();

    bool OptionDbOpen = false;
    int16_t CallRowCount = 0;
    int16_t PutRowCount = 0;
    int32_t SelectedStartDate = 0;
    int32_t SelectedExpiryDate = 0;
    int32_t ConfirmedExpiryDate = 0;
    int32_t SeriesCount = 0;

    // The calendar and the volatility table, shown modally; tests put
    // stand-ins here.
    std::function<void()> ShowCalendar;
    std::function<void()> ShowVolatilityTable;

    QComboBox* cmbParentCode = nullptr;
    calculators::Internal::FlexGrid* grdOptionTree = nullptr;
    QLabel* labStartDate = nullptr;
    QPushButton* btnStartDate = nullptr;
    QLabel* labExpiryDate = nullptr;
    QPushButton* btnExpiryDate = nullptr;
    QLineEdit* txtSharePrice1 = nullptr;
    QLineEdit* txtStrikePrice1 = nullptr;
    QLineEdit* txtStrikePrice2 = nullptr;
    QLineEdit* txtIncStepOpt = nullptr;
    QLineEdit* txtVolitility = nullptr;
    QPushButton* btnVolatility = nullptr;
    QLineEdit* txtIntRate = nullptr;
    QPushButton* btnCalculate = nullptr;
    QLabel* labGridTitle = nullptr;
    calculators::Internal::FlexGrid* grdCall = nullptr;
    QLabel* imgCall = nullptr;
    QLabel* imgPut = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void readVolatility(const std::string& code);
    void DoGridHeadings();
    void DoTreeHeadings();

    std::optional<OptionTreeStore::Database> m_database;
    std::vector<OptionTreeStore::OptionSeries> m_series; // the selected code's series
    bool m_unloaded = false;
};
