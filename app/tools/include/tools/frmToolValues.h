#pragma once
// The tool values window: edits one of the six level lists the drawing
// tools take their levels from (measured moves, retracements, time spans,
// automatic Fibonacci, the SPI and eMini time lines). The user adds,
// deletes and clears values or, for the first three lists, picks preset
// sets; Save rewrites the list's file in the Common folder and the level
// table at once, so the next drawing uses the new levels and the next start
// reads them back.
//
// Tool-value files: plain text, one value a line ended by CR LF, ascending
// without repeats; percent lists as "23.60" (two decimals), time lists as
// "0830". A file the start-up loader would take for too short (9 bytes or
// less, 39 for the retracement and automatic Fibonacci lists) gets blanks
// after its last value, which the loader reads past.

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tools {

// The lists, by the mode the window opens in.
namespace ToolValuesMode {
inline constexpr int MeasuredMove = 0;
inline constexpr int Retracement = 1;
inline constexpr int TimeSpan = 2;
inline constexpr int AutoFibonacci = 8;
inline constexpr int SPITimeLines = 9;
inline constexpr int EMiniTimeLines = 10;
} // namespace ToolValuesMode

// The lines a list is saved as: percent values with two decimals, times as
// four digits; padded past the loader's shortest file.
std::string ToolValuesFileText(int mode, const std::vector<float>& values);
// The list's file, its level table and its file name.
std::string ToolValuesFilePath(int mode);
std::vector<float>* ToolValuesTable(int mode);

inline constexpr int kWorkValues = 101;
inline constexpr float kDeletedValue = 99999;

class frmToolValues : public QDialog {
public:
    explicit frmToolValues(int mode, QWidget* parent = nullptr);

    int mode() const { return m_mode; }
    bool timeKind() const;

    void btnADDValue_Click();
    void btnDeleteValues_Click();
    void btnClearAll_Click();
    void imgValues_Click(int index);
    void btnsave_Click();
    void btnCancel_Click();
    // The entry box's key filter: true keeps the key.
    bool txtAddValue_KeyPress(int16_t keyCode);
    void txtAddValue_LostFocus();

    // The list's texts as shown.
    std::vector<std::string> listTexts() const;

    QLabel* labTitle = nullptr;
    std::array<QLabel*, 6> imgValues{};
    std::array<QLabel*, 6> Label1{};
    QFrame* Frame1 = nullptr;
    QLineEdit* txtAddValue = nullptr;
    QPushButton* btnADDValue = nullptr;
    QPushButton* btnDeleteValues = nullptr;
    QPushButton* btnClearAll = nullptr;
    QListWidget* lstValues = nullptr;
    QPushButton* btnsave = nullptr;
    QPushButton* btnCancel = nullptr;

    // Working state: entries 0 to ValueCount - 1 of WorkValues are the list.
    std::array<float, kWorkValues> WorkValues{};
    int16_t ValueCount = 0;
    int16_t LastPresetSet = -1; // modes 0, 1 and 2: preset index + 1, -1 none

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void RefreshValueList();
    void HighlightPresetLabel(int index);
    void RemovePresetValues();
    // Appends a value; false with the list-full message when 101 are held.
    bool appendValue(float value);
    std::string formatValue(float value) const;
    float valueOfText(const std::string& text) const;

    int m_mode = 0;
};

// Shows the window modally on the list of `mode` (DialogMode is the mode
// while it is open). A test may take the place of the modal loop.
void ShowToolValues(int mode);
std::function<void(frmToolValues&)>& ToolValuesScript();

inline constexpr const char* kAddValuesTitle = "Add Values";
inline constexpr const char* kOneTimeMessage = "There must be at least 1 time value entered.";
inline constexpr const char* kTwoValuesMessage = "There must be at least 2 retracement values entered.";
inline constexpr const char* kInvalidTimeTitle = "Invalid Time";
inline constexpr const char* kHourMessage = "Time (HH) entered incorrectly.";
inline constexpr const char* kMinuteMessage = "Time (MM) entered incorrectly.";
inline constexpr const char* kTimeFormatMessage = "Time format must be HH:MM only.";
inline constexpr const char* kListFullMessage = "The list holds 101 values, the most it can: delete some first.";
inline constexpr const char* kSaveFailedTitle = "Save Error";

} // namespace tools
