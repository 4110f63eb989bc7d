#pragma once
// The chart colour settings: the user picks a chart element and one of
// sixteen colours for it. A pick changes the program's colour table at once;
// OK refreshes the weekday bar colours and, when asked, saves the table as
// "C_Set.Dat".

#include <QDialog>

#include <array>
#include <cstdint>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
struct SettingsStore;

namespace ColourSettings {

struct Element {
    const char* text;
    int entry; // of the colour table, from 1
};
// The 46 elements in list order (entries 30 and 48 to 50 are not listed).
inline constexpr int kElementCount = 46;
const std::array<Element, kElementCount>& Elements();

// The sixteen swatches as RGB values (red in the low byte), 0 to 7 the left
// column, 8 to 15 the right.
inline constexpr int kSwatchCount = 16;
const std::array<int32_t, kSwatchCount>& Swatches();

} // namespace ColourSettings

class frmColourSettings : public QDialog {
public:
    explicit frmColourSettings(QWidget* parent = nullptr);
    // The window works on that store (the program's by default).
    frmColourSettings(SettingsStore& store, QWidget* parent);

    // The colour the sample shows (RGB, red in the low byte).
    int32_t sampleColour() const { return m_sample; }

    void lstSystemColours_Click();
    void Picture1_Click(int index);
    void btnRecordChanges_Click();
    void btnOK_Click();
    void btnCancel_Click();

    QListWidget* lstSystemColours = nullptr;
    QLabel* picSampleColour = nullptr;
    std::array<QLabel*, ColourSettings::kSwatchCount> Picture1{};
    QCheckBox* chkSaveChanges = nullptr;
    QPushButton* btnRecordChanges = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillList();
    void showSample(int32_t colour);

    SettingsStore& m_store;
    int32_t m_sample = 0xFFFFFF;
};
