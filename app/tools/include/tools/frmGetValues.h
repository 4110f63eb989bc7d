#pragma once
// The tool parameter dialog: one small modal window with a page for each
// drawing tool that needs values before it runs (programState().DialogMode
// is the page). Every page reuses three value rows (prompt, text box, unit)
// and at most one option frame: the hug factors, the arrow type or the
// Fibonacci stop-loss percentages. The window draws nothing; its opener
// puts the current values into DialogValues, shows it, and acts on the
// values afterwards.
//
// Closed by its title bar, the window counts as closed by its Close button.

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tools {

// The values the openers and the dialog exchange, entries 0 to 6; an empty
// entry is 0.
using DialogValueList = std::array<double, 7>;
DialogValueList& DialogValues();
void EraseDialogValues();

// The pages of the drawing tools.
namespace GetValuesPage {
inline constexpr int StrikeZone = 0;
inline constexpr int SupportPrice = 1;
inline constexpr int PointFigure = 2;
inline constexpr int TrendNoiseShift = 4;
inline constexpr int ElliotFilter = 5;
inline constexpr int AutoTrendHug = 6;
inline constexpr int AutoNoiseHug = 7;
inline constexpr int ArrowAtPrice = 8;
inline constexpr int TimePosts = 9;
inline constexpr int FibStopLoss = 10;
inline constexpr int TimeBands = 13;
inline constexpr int ReversalPoints = 16;
} // namespace GetValuesPage

class frmGetValues : public QDialog {
public:
    // Builds the page of programState().DialogMode from DialogValues.
    explicit frmGetValues(QWidget* parent = nullptr);
    ~frmGetValues() override;

    int page() const { return m_page; }

    void btnPlot_Click();
    void btnClose_Click();
    void optHugValue_Click(int index);
    void optArrType_Click(int index);
    void optFSL_Click(int index);
    void btnArrDate_Click();
    void txtValue_LostFocus(int index);
    void txtNoise_LostFocus(bool up);
    void txtArrPrice_LostFocus();
    // Whether a key typed into value row `row` is taken (the number filter;
    // a point only where the page takes decimals).
    bool txtValue_KeyPress(int row, int16_t keyCode);

    QLabel* labTitle = nullptr;
    std::array<QLabel*, 5> Label1{};   // prompts of rows 0 to 2, units of rows 0 and 1
    std::array<QLineEdit*, 3> txtValue{};
    QPushButton* btnPlot = nullptr;
    QPushButton* btnClose = nullptr;
    QLabel* imgRightHandEnd = nullptr;
    QFrame* fmeHug = nullptr;
    std::array<QRadioButton*, 5> optHugValue{};
    QLineEdit* txtNoiseUp = nullptr;
    QLineEdit* txtNoiseDwn = nullptr;
    QFrame* fmeArrowType = nullptr;
    QLabel* labArrDate = nullptr;
    QPushButton* btnArrDate = nullptr;
    QLineEdit* txtArrPrice = nullptr;
    std::array<QRadioButton*, 6> optArrType{};
    QFrame* FmeFSL = nullptr;
    std::array<QRadioButton*, 5> optFSL{};

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void setUpPage();
    void row(int index, const QString& prompt, const QString& text, const QString& unit);
    void hideRow(int index, bool keepPrompt);
    void placeButtons(int okTop, int okLeft, int closeTop);
    void showFrame(QFrame* frame, int top, int left, int width, int height);
    bool decimalsIn(int row) const;

    int m_page = 0;
    bool m_closedByButton = false;
};

// Shows the page modally with DialogValues as its inputs and puts
// DialogMode back to 0 afterwards. A test may take the place of the modal
// loop: the script runs on the built window instead.
void ShowGetValues(int page);
std::function<void(frmGetValues&)>& GetValuesScript();

// Picks the date of the arrow page starting at a day serial (0 today): the
// day chosen, 0 when cancelled. The program's calendar unless a test puts
// another in its place.
std::function<int32_t(int32_t start)>& ArrowDatePicker();

} // namespace tools
