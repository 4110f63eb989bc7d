#pragma once
// "Style Sheets Indicators": a small floating panel that replaces the
// indicators of the active chart with those of a saved style sheet, or
// removes them, through its list and its strip of three buttons (clear,
// plot, close). Opened by the chart's context-menu item "Show Style Sheets".

#include <QWidget>

#include <cstdint>
#include <string>

class QComboBox;
class QLabel;
class QPushButton;

class FrmFloatStyleSheets : public QWidget {
public:
    explicit FrmFloatStyleSheets(QWidget* parent = nullptr);
    ~FrmFloatStyleSheets() override;

    static FrmFloatStyleSheets* openWindow();
    static FrmFloatStyleSheets* ShowStyleSheets(QWidget* parent);

    void Form_Load();
    void cmbStyleSheets_Click();
    void btnPlot_Click();
    void btnClear_Click();
    void picButtonBar_MouseDown(float x);
    void picButtonBar_MouseMove(float x, float y);

    QComboBox* cmbStyleSheets = nullptr;
    QLabel* picButtonBar = nullptr;
    QLabel* picMouseOver = nullptr;
    QLabel* picSelected = nullptr;
    QPushButton* btnClear = nullptr;
    QPushButton* btnPlot = nullptr;
    float HighlightX = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_loading = false;
};
