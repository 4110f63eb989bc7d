#pragma once
// The program's value dialog: one small modal window with a page for each
// drawing tool or chart study that needs values before it runs
// (programState().DialogMode is the page). Every page reuses three value
// rows (prompt, text box, unit) and at most one frame: the hug factors, the
// arrow type, the Fibonacci stop-loss percentages, or the Elder impulse and
// Berg blue-bar settings with their colour boxes. The window draws nothing;
// its opener puts the current values into DialogValues, shows it, and acts
// on the values afterwards.
//
// Closed by its title bar, the window counts as closed by its Close button.

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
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
inline constexpr int CandlestickType = 11;
inline constexpr int GannRatios = 12;
inline constexpr int TimeBands = 13;
inline constexpr int ElderImpulse = 14;
inline constexpr int BergBlueBar = 15;
inline constexpr int ReversalPoints = 16;
} // namespace GetValuesPage

class frmGetValues : public QDialog {
public:
    // Builds the page of programState().DialogMode from DialogValues.
    explicit frmGetValues(QWidget* parent = nullptr);
    // The given page, whatever DialogMode holds.
    explicit frmGetValues(int page, QWidget* parent = nullptr);
    ~frmGetValues() override;

    int page() const { return m_page; }
    // Closed by OK (or Plot).
    bool accepted() const { return result() == QDialog::Accepted; }
    // The study pages' values as OK hands them back: the leading number of
    // each text box, then the colours of the colour boxes.
    std::vector<double> StudyValues() const;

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
    // Chooses candlestick type i at once (the cue card follows).
    void optCandlestick_Click(int index);
    // A colour box of the study pages: the colour dialog opens on the colour
    // it gave last in this window; cancelling leaves the box as it was.
    void ColourBox_Click(int index);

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
    QFrame* FmeEIS = nullptr;
    std::array<QLineEdit*, 4> txtMA{};
    std::array<QLabel*, 3> PicEIS{};
    QFrame* fmeCandlestick = nullptr;
    std::array<QRadioButton*, 3> optCandlestick{};
    std::array<QLabel*, 3> Image1{};
    QLabel* Label4 = nullptr; // the cue card
    QFrame* fmeGannRatios = nullptr;
    std::array<QCheckBox*, 8> chkGannRatio{};
    QFrame* fmeBerg = nullptr;
    std::array<QLineEdit*, 3> txtJB{};
    std::array<QLabel*, 2> PicJB{};

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void setUpPage();
    void row(int index, const QString& prompt, const QString& text, const QString& unit);
    void hideRow(int index, bool keepPrompt);
    void placeButtons(int okTop, int okLeft, int closeTop);
    // A row's unit stands whole right of its box and clear of the buttons.
    void fitUnits();
    void showFrame(QFrame* frame, int top, int left, int width, int height);
    bool decimalsIn(int row) const;
    void buildStudyFrame(bool elder);
    void buildCandlestickFrame();
    void buildGannFrame();
    QLabel* colourBox(QWidget* parent, const QString& name, uint32_t colour);
    std::vector<QLabel*> colourBoxes() const;

    int m_page = 0;
    bool m_closedByButton = false;
    uint32_t m_lastColour = 0;
};

// Shows the page modally with DialogValues as its inputs and puts
// DialogMode back to 0 afterwards; whether OK closed it. A test may take the
// place of the modal loop: the script runs on the built window instead.
bool ShowGetValues(int page);
// The Gann fan ratios the "Gann Fan Index" key holds, one bit a ratio
// (1:2, 1:3, 1:4, 1:8, 2:1, 3:1, 4:1, 8:1 from bit 0); a missing or
// unreadable key holds 1:2, 1:3, 1:4 and 4:1.
inline constexpr int kGannRatioCount = 8;
inline constexpr int kDefaultGannRatios = 71;
int ReadGannRatios();
// The cue-card text of candlestick type 0 standard, 1 continuation, 2
// American (any other: the standard text).
const char* CandlestickCueCard(int type);
// A study page (Elder impulse or Berg blue bar): its values after OK,
// nothing after Close.
std::optional<std::vector<double>> ShowStudyValues(int page);
std::function<void(frmGetValues&)>& GetValuesScript();

// Picks the date of the arrow page starting at a day serial (0 today): the
// day chosen, 0 when cancelled. The program's calendar unless a test puts
// another in its place.
std::function<int32_t(int32_t start)>& ArrowDatePicker();

} // namespace tools
