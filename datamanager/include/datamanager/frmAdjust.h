#pragma once
// The share-issue adjustment window: the user states an offer (N new shares
// for every M held) or a price multiple and the last date to adjust; the
// window makes one factor of them and adjusts the selected end-of-day file
// (ShareAdjustment). Other programs drive it through the DDE item
// "DDEAdjustItem": "STARTA", an adjustment line
// (path,type,N,M,DD-MMM-YYYY), "ADJUST", and at the end "FIN".

#include <QDialog>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::qt {
class DdeItemServer;
}

class frmAdjust : public QDialog {
public:
    explicit frmAdjust(QWidget* parent = nullptr);
    ~frmAdjust() override;

    // Event handlers.
    void Form_Load();
    void Form_Unload();
    void cmbAdjustmentType_Click();
    void btnDate_Click();
    void btnAdjustData_Click();
    void btnOK_Click();
    void DDEAdjustItem_Change(const std::string& text);
    void HandleAdjustCommand(const std::string& command);

    // The factor the figures and the type now give.
    float CurrentFactor() const;
    int32_t lastDate() const { return m_lastDate; }
    // The file to adjust (the label shows it shortened when it is long).
    const std::string& filePath() const { return m_filePath; }

    // Shows the calendar modally; tests put a scripted pick in its place.
    std::function<void()> ShowCalendar;

    QLabel* labInstrumentName = nullptr;
    QComboBox* cmbAdjustmentType = nullptr;
    QLabel* labAdjustMsg = nullptr;
    QLineEdit* txtOffer1 = nullptr;
    QLabel* labNewShares = nullptr; // "new shares for every"
    QLineEdit* txtOffer2 = nullptr;
    QLabel* labHeld = nullptr; // "held."
    QLabel* labDate = nullptr;
    QPushButton* btnDate = nullptr;
    QCheckBox* chkBackup = nullptr;
    QPushButton* btnAdjustData = nullptr;
    QPushButton* btnOK = nullptr;
    QLabel* DDEAdjustItem = nullptr;

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void selectType(int type);
    void showDate(int32_t date);
    void showFile(const std::string& path);

    std::string m_filePath;
    int32_t m_lastDate = 0;
    bool m_unloaded = false;
    std::unique_ptr<platform::qt::DdeItemServer> m_ddeItem;
};
