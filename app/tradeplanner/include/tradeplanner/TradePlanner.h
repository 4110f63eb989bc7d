#pragma once
// Trade planning and the chart-information panel: the panel beside every
// chart (display area 5 of the chart window) with its Chart, Notes, Profile
// and Planner pages, the indicator cue card and the chart notes.

#include <chart/windows/InformationPanel.h>

#include <QPointF>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QScrollArea;
class QPushButton;
class QTableWidget;
class frmDisplayScreen;

namespace tradeplanner {

// Makes every new chart window build its information panel from
// frmChartInfo. Call once at start-up.
void InstallInformationPanels();

// Texts of the panel.
inline constexpr const char* kSaveNotesTitle = "Save Chart Notes";
inline constexpr const char* kSaveNotesQuestion = "The chart notes have changed. Do you wish to save them now?";
inline constexpr const char* kNotesNotSavedMessage = "The chart notes could not be saved to ";
inline constexpr const char* kMarketReportTitle = "Market Report File";
inline constexpr const char* kMarketReportPrompt = "Enter a File Name to SAVE";
inline constexpr const char* kMarketReportNameMessage = "The market report file name is not valid.";
inline constexpr const char* kPathErrorTitle = "Path Error";
inline constexpr const char* kPathErrorMessage = "Error creating the path.";
inline constexpr const char* kNoCueCardText = "No Cue Card information available for this indicator.";
inline constexpr const char* kNoIndicatorsText = "No Indicators Displayed";
inline constexpr const char* kTradePlannerTitle = "Trade Planner";
inline constexpr const char* kAlarmsAddedMessage = "Your trade plan has been added to the Alarm Manager.";

// The trade planner page of one chart window: the kind of trade, its
// details and results, and the actions on a calculated plan. The window's
// plan record and its planner file live in the page.
class frmTradePlanner : public QWidget {
public:
    frmTradePlanner(frmDisplayScreen& window, QWidget* parent);
    ~frmTradePlanner() override;

    // The page is being shown: the instrument's stored plan, or a fresh plan
    // of the default kind dated today.
    void PreparePage();
    // Arranges the page for a view `room` pixels high: the kinds and the
    // details together where the details fit under the kinds, else in two
    // steps (the kinds, then "Next >" to the details). The page's minimum
    // size is then what that arrangement takes; what the view does not show
    // is reached by scrolling.
    void fitHeight(int room);
    bool twoStep() const { return m_twoStep; }

    // Handlers.
    void optTradeUsing_Click(int index);
    void btnGetOption_Click();
    void PopulateTradePlanner();
    void btnCalculate_Click();
    void btnNext_Click();
    void btnBack_Click();
    void btnCalculateStopLoss_Click();
    void btnNumUnits_Click();
    void btnPlot_Click();
    void btnAddAlarm_Click();
    void btnReset_Click();
    void btnTPDate_Click();
    // The workbook: on its list of plans, or on this plan, unsaved ("Save..."
    // and "Print" alike).
    void btnOpenTP_Click();
    void btnSaveTP_Click();
    void txtPrice_LostFocus(int index);
    void txtTrade_LostFocus(int index);

    // The selected kind, 0 to 5.
    int tradeKind() const;
    // The window's plan record as a file would hold it (1024 bytes).
    std::string planBytes() const;
    // The planner file of the code shown.
    std::string plannerFile() const;

    QGroupBox* fmeTradeWhat = nullptr;
    QGroupBox* fmeAboutInstrument = nullptr;
    QLabel* Label4 = nullptr;
    QWidget* Line2 = nullptr;
    std::array<QRadioButton*, 6> optTradeUsing{};
    QLabel* labSymbol = nullptr;
    QLabel* labLastPrice = nullptr;
    QLabel* labOptInfo = nullptr;
    QPushButton* btnGetOption = nullptr;
    std::array<QLineEdit*, 3> txtPrice{};
    std::array<QLineEdit*, 7> txtTrade{};
    std::array<QLabel*, 28> Label5{};
    QLabel* labRRR = nullptr;
    QLabel* labBreakEven = nullptr;
    QLabel* labDailyInterest = nullptr;
    QLabel* labCFDTotalDailyInt = nullptr;
    QLabel* labCFDTotalInt = nullptr;
    QLabel* labExpectedProfit = nullptr;
    QLabel* labExpectedLoss = nullptr;
    QLabel* labROI = nullptr;
    QLabel* labAnnualisedReturn = nullptr;
    QLabel* labTPDate = nullptr;
    QPushButton* btnTPDate = nullptr;
    QPushButton* btnCalculateStopLoss = nullptr;
    QPushButton* btnNumUnits = nullptr;
    QPushButton* btnCalculate = nullptr;
    QPushButton* btnPlot = nullptr;
    QPushButton* btnAddAlarm = nullptr;
    QPushButton* btnReset = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnBack = nullptr;
    QPushButton* btnOpenTP = nullptr;
    QPushButton* btnSaveTP = nullptr;
    QPushButton* BtnPrintTP = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Plan;
    void buildControls();
    void setTwoStep(bool twoStep);
    // The details frame's title and Back button: none and shown in the
    // second step, "Trade Details" and hidden on the whole page.
    void dressDetails(bool secondStep);
    int detailsHeight(bool secondStep) const;
    int pageHeight(bool twoStep) const;
    void setRrrEnabled(bool enabled);
    float lastClose() const;

    frmDisplayScreen& m_window;
    std::unique_ptr<Plan> m_plan;
    bool m_twoStep = false;
    // The height the details' rows take, on the whole page and in the
    // second step.
    std::array<int, 2> m_detailsRows{};
};

// The panel of one chart window. Controls keep the names the chart
// window's panel is known by; positions are laid out in twips.
class frmChartInfo : public QWidget, public chart::InformationPanel {
public:
    explicit frmChartInfo(frmDisplayScreen& window);
    ~frmChartInfo() override;

    // chart::InformationPanel
    QWidget* widget() override { return this; }
    void layoutPages(double screenHeightTwips) override;
    void populate(uint8_t what) override;
    void selectPage(int16_t page, bool isRecFile) override;
    bool notesChanged() const override { return NotesChanged; }
    void askSaveChartNotes() override { AskSaveChartNotes(); }
    void hideCueCard() override;

    // The pages' fills.
    void PopulateChartStats();
    void PopulateIndicatorStats();
    void PopulateFundamentalStats();

    // Handlers.
    void picTabControl_MouseDown(double x);
    void imgDA5Width_MouseDown(double x);
    void btnsave_Click();
    void btnClear_Click();
    void AskSaveChartNotes();
    // A click in the indicator grid at x twips from its left on a row.
    void grdIndStats_MouseUp(int row, double x);
    void Picture1_MouseDown(double x, double y);
    void Picture1_MouseMove(double x, double y);
    void Picture1_MouseUp();

    // The page shown: 0 Chart, 1 Notes, 2 Profile, 3 Planner.
    int currentPage() const { return m_page; }
    bool marketReportMode() const;
    // The cue card's place in twips within the Chart page.
    QPointF cueCardTwips() const;

    bool NotesChanged = false;

    QWidget* picDA5FormTitle = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* imgDA5Width = nullptr;
    QLabel* btnDA5Close = nullptr;
    QWidget* picTabControl = nullptr;
    QWidget* fmeChart = nullptr;
    QWidget* fmeNotes = nullptr;
    QWidget* fmeProfile = nullptr;
    // The planner's page: the planner in a view that scrolls where the
    // panel is too short (or narrow) for it.
    QScrollArea* fmeTradePlanner = nullptr;
    std::array<QLabel*, 5> Label1{};
    QWidget* Line1 = nullptr;
    QTableWidget* grdStats = nullptr;
    QTableWidget* grdFundStats = nullptr;
    QTableWidget* grdIndStats = nullptr;
    QWidget* picQCard = nullptr;
    QWidget* Picture1 = nullptr;
    QLabel* imgQCardHide = nullptr;
    QLabel* labQCardName = nullptr;
    QLabel* labQCardAbbreviation = nullptr;
    std::array<QLabel*, 3> labQCardValues{};
    QPlainTextEdit* txtQCard = nullptr;
    QPushButton* btnClear = nullptr;
    QPushButton* btnSave = nullptr;
    QPlainTextEdit* txtMemo = nullptr;
    QPlainTextEdit* txtProfile = nullptr;
    frmTradePlanner* planner = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildCueCard();
    // The planner's page over the page frames' place, across the panel's
    // width and down to its foot, its arrangement fitted to that height.
    void placePlanner();
    // Whether the planner's page, as fitted, scrolls up and down in its view.
    bool plannerScrollsDown() const;
    // Saves the notes into their stores; false when a store failed.
    bool saveNotes();
    bool saveMarketReport();
    void moveCueCard(QPointF twipsAt);

    frmDisplayScreen& m_window;
    int m_page = 0;
    bool m_smallScreen = false;
    QPointF m_cueCard{80, 570}; // twips within the Chart page
};

} // namespace tradeplanner
