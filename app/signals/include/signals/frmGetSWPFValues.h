#pragma once
// The swing values dialog: the swing period (1 to 9) and type of a swing
// chart, and whether they become the program's defaults. It shows and
// returns values; the chart window stores them and draws.

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace TradingSignals {

// The values handed to the dialog and back. Third: 1 when the values are
// to become the defaults, 0 when not, -99 when the user closed the dialog
// with "Close". Closed by its close box, the dialog answers the values it
// was given with Third 0.
struct SwingValues {
    float SwingSize = 0;
    float SwingType = 0;
    float Third = -99;
};

inline constexpr float kSwingCancelled = -99;

} // namespace TradingSignals

class frmGetSWPFValues : public QDialog {
public:
    explicit frmGetSWPFValues(const TradingSignals::SwingValues& offered, QWidget* parent = nullptr);

    void btnPlot_Click();
    void btnClose_Click();
    const TradingSignals::SwingValues& answer() const { return m_answer; }

    QLabel* labTitle = nullptr;
    QComboBox* cmbPeriod = nullptr;
    std::array<QRadioButton*, 2> optSwingType{};
    QCheckBox* chkSave = nullptr;
    QPushButton* btnPlot = nullptr;
    QPushButton* btnClose = nullptr;

protected:
    void done(int result) override;

private:
    TradingSignals::SwingValues m_answer;
};
