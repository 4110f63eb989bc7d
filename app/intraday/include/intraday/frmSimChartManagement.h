#pragma once
// "Simulated Chart Advanced Settings": the step of the open simulated chart
// and the alarms that watch it (an over price, an under price and one
// floating stop loss or breakout), kept as "DedUru!" rows of the alarms.

#include <QDialog>

#include <array>
#include <string>

class QComboBox;
class QLineEdit;
class QPushButton;

class frmSimChartManagement : public QDialog {
public:
    explicit frmSimChartManagement(QWidget* parent = nullptr);

    QComboBox* CmbStepSize = nullptr;
    std::array<QLineEdit*, 4> txtValues{}; // 1 over, 2 under, 3 floating percentage
    QComboBox* cmbFloatType = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    void btnOK_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_store = false;
};
