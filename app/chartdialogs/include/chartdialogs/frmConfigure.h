#pragma once
// The program options window: 27 program-wide settings in a grid, edited in
// place in a text box or a list. OK checks and applies the rows in order to
// the settings in memory and, with "Set new values as the default" ticked,
// writes them to the main INI file.

#include <QDialog>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
struct SettingsStore;

namespace ProgramOptions {

inline constexpr int kLastRow = 27;
inline constexpr int kGridRows = 30;

// What the window keeps from its opening: the data manager's two options
// (rows 13 and 14, read from the INI and kept nowhere else), the background
// colour and Plot Trading Arrows as they were, and the list positions of the
// rows whose cell text is derived from the setting.
struct OpenState {
    bool adjustData = true;       // "tQAdjData"
    bool allowMetaStock = false;  // "Allow MSProcessing"
    int32_t backgroundAtOpen = 16777215;
    bool tradingArrowsAtOpen = false;
    int backgroundPosition = 4;
    int multiScreenPosition = 0;
    int tradingArrowsPosition = 0;
    int tickPosition = 0;
};

// Reads the two data-manager options from section "RizuVorovod" and notes
// the rest from the settings.
OpenState ReadOpenState(const SettingsStore& store);

// The caption of a row (1 to 27).
std::string RowCaption(int row);
// True for the rows edited in the text box (1, 2, 5, 7 and 8).
bool IsTextRow(int row);
// The entries of a list row.
std::vector<std::string> ListEntries(int row);
// The cell text of a row from the settings.
std::string CellText(int row, const SettingsStore& store, const OpenState& open);
// The list entry a list row opens on: from the setting, not the cell.
int ListPosition(int row, const OpenState& open);
// The step (0 to 5) shown for a "Tick Level" factor.
int TickStep(float factor);
// The colour of a background name (any case); -1 for none.
int32_t BackgroundColourOf(const std::string& name);
// A text typed into a text row as the cell keeps it.
std::string CommittedText(int row, const std::string& typed);
// The first of the number rows (1, 2, 5 and 8) whose cell is no number as
// a whole, or 0; a blank cell is 0. The display time may carry the
// " second" or " seconds" the window shows after it.
int FirstRowThatIsNoNumber(const std::array<std::string, kGridRows>& cells);

// Changes the colour tables for a background change from the colour at
// opening to the new one: to black, black entries turn red (the axis
// magenta) and black indicator colours blue; from black, white entries and
// white indicator colours turn black. True when the tables were changed and
// are to be saved.
bool RecolourForBackground(SettingsStore& store, int32_t atOpen, int32_t now);

// Applies the cells (index 1 to 27) row by row, stopping at the first row
// that fails its check (its message shown, its cell reset where the row
// says). saveDefaults may be ticked on the way by a change to or from a
// black background. The row that failed, or 0.
int ApplyOptions(std::array<std::string, kGridRows>& cells, SettingsStore& store, OpenState& open,
                 bool& saveDefaults);

// Writes the settings to the main INI in the order the window always has.
void WriteOptionSettings(const SettingsStore& store, const OpenState& open);

} // namespace ProgramOptions

class frmConfigure : public QDialog {
public:
    explicit frmConfigure(QWidget* parent = nullptr);
    frmConfigure(SettingsStore& store, QWidget* parent);

    // Event handlers.
    void grdConfig_MouseDown();
    void grdConfig_MouseUp();
    void grdConfig_LeaveCell();
    void grdConfig_Scroll();
    void txtEdit_KeyDown(int key);
    void btnReturn_Click();
    void btnCancel_Click();

    QTableWidget* grdConfig = nullptr;
    QLineEdit* txtEdit = nullptr;
    QComboBox* cmbEdit = nullptr;
    QCheckBox* Check1 = nullptr;
    QPushButton* btnReturn = nullptr;
    QPushButton* btnCancel = nullptr;

    // The text of a value cell.
    std::string cellText(int row) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillGrid();
    void ShowTextEditor();
    void ShowListEditor();
    void hideEditors();
    void placeEditor(QWidget* editor);
    void setCell(int row, const std::string& text);
    void commitEdit(int row, int column);

    SettingsStore& m_store;
    ProgramOptions::OpenState m_open;
    bool m_loaded = false;
    bool m_listMode = false;
    int m_editRow = 0;
};
