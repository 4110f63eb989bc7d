#pragma once
// "SPI Margin Calculator": the amount to risk from the account balance, the
// margin per SPI contract and how many contracts the amount covers, and the
// reward, limit and stop levels of a long and a short trade. The nine input
// fields are kept in Common/MarginAcc.dat from one run to the next.

#include <intraday/ClientToolWindow.h>

#include <array>
#include <functional>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace intraday {

// The nine input texts in tab order (the file's line order).
using MarginFields = std::array<std::string, 9>;
inline const MarginFields kMarginDefaults = {"10000.00", "25", "2500.00", "3500", "5", "0", "0", "0", "0"};

// The investment text and the eight result captions the calculation shows.
struct MarginResults {
    std::string Investment;
    std::array<std::string, 8> Results;
};
// Nothing when a figure it reads (every field but the investment, which it
// works out) is no number as a whole; a blank field is 0.
std::optional<MarginResults> DoMarginCalculations(const MarginFields& fields);

// The file's lines, trimmed; lines it lacks keep the defaults. nullopt when
// there is no file.
std::optional<MarginFields> ReadMarginFile(const std::string& path);
// The nine texts as they stand, CR LF after each; written whole or not at
// all.
bool WriteMarginFile(const std::string& path, const MarginFields& fields);
std::string MarginFilePath();

} // namespace intraday

class frmTHSPIMarginCal : public ClientToolWindow {
public:
    explicit frmTHSPIMarginCal(QWidget* parent = nullptr);
    ~frmTHSPIMarginCal() override;

    // The one window, shown (made when none is open); opened(true) when it
    // opens, opened(false) when it closes.
    static frmTHSPIMarginCal* Show(QWidget* parent, std::function<void(bool)> opened = {});
    static frmTHSPIMarginCal* openWindow();

    QLineEdit* txtAccBalance = nullptr;
    QLineEdit* txtRiskPerc = nullptr;
    QLineEdit* txtInvestment = nullptr;
    QLineEdit* txtSPIValue = nullptr;
    QLineEdit* txtMarginPerc = nullptr;
    QLineEdit* txtLimitLong = nullptr;
    QLineEdit* txtStopLong = nullptr;
    QLineEdit* txtLimitShort = nullptr;
    QLineEdit* txtStopShort = nullptr;
    std::array<QLabel*, 8> labResults{};
    QPushButton* btnCalculate = nullptr;
    QPushButton* btnExit = nullptr;

    void DoCalculations();
    intraday::MarginFields fields() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::array<QLineEdit*, 9> boxes() const;
    void btnCalculate_Click();
    bool m_saved = false;
};
