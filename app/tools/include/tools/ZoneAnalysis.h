#pragma once
// The option zone analysis of a chart: the option expiry lines, a dashed
// line at each call strike of the instrument's earliest expiry (read from
// the option tree database), and the small always-on-top "Zone Analysis
// Statistics" window with the instrument's row of tblZAP, which follows
// whichever chart window is active.

#include <QDialog>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class frmDisplayScreen;

namespace tools {

// The call strikes of a code's earliest expiry, once each, as the database
// groups them; the expiry is `fallbackExpiry` when the code has no call.
// The code is bound as a value. Empty when the database cannot be opened
// (after its message) or holds no call.
std::vector<float> EarliestCallStrikes(const std::string& code, int32_t fallbackExpiry);

// A figure of the window: "n/a" for 0, else the value in the format ("0%"
// a whole percentage of it, "0.0", "0.00").
std::string ZapFigureText(double value, const char* format);

class frmZAP : public QDialog {
public:
    // The open window, or null.
    static frmZAP* openWindow();
    // Loads the window (or takes the open one) at the floating windows'
    // place.
    static frmZAP* load(QWidget* owner);
    static void unload();

    // Shows tblZAP's figures (Category, Zap_12, Zap_36, Move_12, Move_36,
    // ATR_3, ATR_12, ATR_36) of a code.
    void showFigures(const std::array<double, 8>& figures, const std::string& code);

    QLabel* labCategory = nullptr;
    std::array<QLabel*, 7> LabResult{};
    QPushButton* btnCancel2 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    explicit frmZAP(QWidget* owner);
    ~frmZAP() override;
};

// The "Zone Analysis Profile" command on a chart window: expiry lines,
// strike lines, then the statistics window.
void AutoZoneAnalysis(frmDisplayScreen& window);
// Shows the statistics of the window's instrument when it has a row and its
// analysis is on; otherwise hides an open statistics window.
void DisplayZap(frmDisplayScreen& window);

} // namespace tools
