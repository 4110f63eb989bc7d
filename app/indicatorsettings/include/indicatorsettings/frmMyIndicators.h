#pragma once
// "My Indicators": the small floating window of the user's presets. Compact,
// it shows the fifteen preset buttons (a click plots the preset on the
// active chart) and "Settings >>"; expanded, it adds the preset grid with
// New, Edit, Delete and Save, and the edit panel whose "Change Values" edits
// a preset's values in the indicator settings window in preset mode.

#include <indicatorsettings/IndicatorPresets.h>
#include <indicatorsettings/SettingsStore.h>

#include <QPoint>
#include <QWidget>

#include <array>
#include <cstdint>

class QComboBox;
class QEventLoop;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

inline constexpr const char* kMyIndicatorsCaption = "My Indicators";
inline constexpr int kMyIndicatorsCompactWidth = 1425;  // twips
inline constexpr int kMyIndicatorsCompactHeight = 4850;
inline constexpr int kMyIndicatorsExpandedWidth = 7475;
inline constexpr int kMyIndicatorsExpandedHeight = 5300;
inline constexpr int kButtonBarCellWidth = 87;          // pixels
inline constexpr const char* kPresetSaveFailedMessage = "Error saving MyIndicators.Val. The changes have not been saved.";

class frmMyIndicators : public QWidget {
public:
    // Loads the presets into presets and shows them; settings is the array
    // the presets are lent to.
    explicit frmMyIndicators(MyIndicatorPresetTable& presets = settingsStore().MyIndicatorPresets,
                             IndicatorSettingsArray& settings = settingsStore().Indicators, QWidget* parent = nullptr);

    int presetCount() const { return m_PresetCount; }
    int selectedPreset() const { return m_SelectedPreset; }
    bool addingPreset() const { return m_AddingPreset; }
    bool changesPending() const { return m_ChangesPending; }
    float highlightedButtonX() const { return m_HighlightedButtonX; }
    int formWidth() const { return m_formWidth; }   // twips
    int formHeight() const { return m_formHeight; } // twips
    QString gridText(int row, int column) const;
    int gridRowData(int row) const;
    // The grid's current row; 1 when no row is current.
    int currentGridRow() const;

    // Event handlers and the window's procedures.
    void BtnMyInd_Click(int n);
    void btnSetup_Click();
    void picButtonBar_MouseDown(float x);
    void picButtonBar_MouseMove(float x);
    void Form_MouseMove();
    void grdButtonAssign_DblClick();
    void btnEdit_Click();
    void btnCloseEdit_Click();
    void btnMsgBoxOK_Click();
    void btnCancel2_Click();
    void NewPreset();
    void EditPreset();
    void DeletePreset();
    void SavePresetsWithNotice();
    void FillPresetGrid();
    void ShowPanelMessage(int code);

    std::array<QPushButton*, 16> BtnMyInd{}; // 1 to 15
    QPushButton* btnSetup = nullptr;
    QLabel* Label2 = nullptr;
    QTableWidget* grdButtonAssign = nullptr;
    QLabel* picButtonBar = nullptr;
    QLabel* picMouseOver = nullptr;
    QLabel* picSelected = nullptr;
    QLabel* labSaveMsg = nullptr;
    QFrame* picEditButtons = nullptr;
    std::array<QLabel*, 2> Label1{};
    QLineEdit* txtMyName = nullptr;
    QComboBox* CmbIndicators = nullptr;
    QPushButton* btnEdit = nullptr;
    QPushButton* btnCloseEdit = nullptr;
    QFrame* picMsgBox = nullptr;
    QLabel* labmsgboxtitle = nullptr;
    QLabel* labMsgBoxDesc = nullptr;
    QPushButton* btnMsgBoxOK = nullptr;
    QPushButton* btnCancel2 = nullptr;

protected:
    // Every way of closing passes through the window's unload steps.
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void Form_Load();
    void Form_Unload();
    void setFormSize(int widthTwips, int heightTwips);
    void showEditPanel();
    void setCommandsEnabled(bool enabled);
    bool savePresets();

    MyIndicatorPresetTable& m_presets;
    IndicatorSettingsArray& m_settings;
    int m_PresetCount = 0;
    int m_SelectedPreset = 0;
    bool m_AddingPreset = false;
    float m_HighlightedButtonX = -1;
    bool m_MessageAcknowledged = false;
    bool m_ChangesPending = false;
    int m_formWidth = 0;
    int m_formHeight = 0;
    QEventLoop* m_messageLoop = nullptr;
    // Dragging the edit panel: the pointer's place in the panel when the
    // drag began.
    bool m_dragging = false;
    QPoint m_dragStart;
};
