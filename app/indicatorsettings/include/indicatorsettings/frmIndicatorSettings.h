#pragma once
// "Indicator Settings": the modal window in which the user changes the
// stored settings of one indicator at a time. The page of the indicator
// chosen in CmbIndicators comes from SettingsPages; "&Save Changes" and OK
// store it into the settings array, and OK with "Set new values as the
// default" ticked also writes "I_Set.Dat". In preset mode (formCallMode 1)
// the My Indicators window lends a preset's records to the array and shows
// the window to edit them; Cancel then answers -1 through formCallMode().

#include <indicatorsettings/SettingsPages.h>
#include <indicatorsettings/SettingsStore.h>

#include <QDialog>

#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The palette of the window: swatch k's colour as an RGB value.
inline constexpr std::array<int32_t, 16> kSettingsPalette{
    0x000000, 0xC0C0C0, 0xFF00FF, 0x0000FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF0000,
    0x404080, 0x808080, 0x800080, 0x000080, 0x008080, 0x008000, 0x808000, 0x800000,
};

inline constexpr int kPresetMode = 1;
inline constexpr const char* kRecordChangesTitle = "Record Changes";
inline constexpr const char* kRecordChangesQuestion = "Do you wish to record changes?";
inline constexpr const char* kSettingsSaveTitle = "File Error";
inline constexpr const char* kSettingsSaveMessage = "The indicator settings could not be saved to I_Set.Dat.";

class frmIndicatorSettings : public QDialog {
public:
    // Opens at settingsIndicatorId (below 1: the first list entry) in the
    // mode formCallMode chooses, editing settings.
    frmIndicatorSettings(int settingsIndicatorId, int formCallMode,
                         IndicatorSettingsArray& settings = settingsStore().Indicators, QWidget* parent = nullptr);

    // 1 in preset mode until Cancel turns it into -1.
    int formCallMode() const { return m_FormCallMode; }
    bool changesPending() const { return m_ChangesPending; }
    int activeColourButton() const { return m_ActiveColourButton; }
    bool awaitingColour() const { return m_AwaitingColour; }
    // The face colour of colour button n (1 to 3).
    int32_t colourFace(int n) const { return m_colourFace[std::size_t(n)]; }
    // The id of the chosen list entry; 0 when none is chosen.
    int selectedIndicatorId() const;

    // Event handlers.
    void CmbIndicators_Click();
    void CmbIndicators_GotFocus();
    // False when a value was refused and nothing was stored.
    bool btnRecordChanges_Click();
    void btnOK_Click();
    void btnCancel_Click();
    void btnIndColour_Click(int index);
    void Picture1_Click(int index);
    void optDisplayArea_Click(int index);
    void cmbMAType_Change();

    // Esc and the window's close box cancel, as btnCancel does.
    void reject() override;

    std::array<QLabel*, 4> Label1{};
    QCheckBox* chkSaveChanges = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QComboBox* CmbIndicators = nullptr;
    std::array<QLabel*, 16> Picture1{};
    QFrame* Shape1 = nullptr;
    QLabel* labMaType = nullptr;
    QComboBox* cmbMAType = nullptr;
    QLabel* labIndVal1 = nullptr;
    QLabel* labIndVal2 = nullptr;
    QLabel* labIndVal3 = nullptr;
    QLineEdit* txtIndVal1 = nullptr;
    QLineEdit* txtIndVal2 = nullptr;
    QLineEdit* txtIndVal3 = nullptr;
    std::array<QPushButton*, 4> btnIndColour{}; // 1 to 3
    QLabel* labLimitLine1 = nullptr;
    QLabel* labLimitLine2 = nullptr;
    QLineEdit* txtLimitLine1 = nullptr;
    QLineEdit* txtLimitLine2 = nullptr;
    std::array<QLabel*, 2> LabNote{};
    QComboBox* cmbMAPrice = nullptr;
    QGroupBox* Frame1 = nullptr;
    std::array<QRadioButton*, 2> optDisplayArea{};
    QPushButton* btnRecordChanges = nullptr;
    QLabel* Image1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void Form_Load(int settingsIndicatorId);
    void showPage(const IndicatorSettings::SettingsPage& page);
    IndicatorSettings::PageEntries pageEntries() const;
    void setColourFace(int n, int32_t colour);
    void selectOption(int option);
    QLineEdit* boxOf(IndicatorSettings::PageBox box) const;
    // The key filter of the value and limit boxes: true when the key is used up.
    bool filterKey(QLineEdit* box, QKeyEvent* key);

    IndicatorSettingsArray& m_settings;
    int m_FormCallMode = 0;
    bool m_ChangesPending = false;
    bool m_AwaitingColour = false;
    int m_ActiveColourButton = 0;
    std::array<int32_t, 4> m_colourFace{};
};
