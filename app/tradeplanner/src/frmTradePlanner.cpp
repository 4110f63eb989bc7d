/*
 * A chart window's trade planner panel: the user picks one of six ways to trade the loaded
 * instrument, types prices and trade figures, and Calculate fills in the results and saves them as
 * the plan file for that symbol. The working plan record lives in the Plan struct; PreparePage
 * loads it from the file when the page opens, PopulateTradePlanner copies it into the boxes,
 * Calculate copies the boxes back and writes the file, and Reset deletes the file and clears it.
 * The chosen trade kind decides which boxes are enabled and what some captions say. When the panel
 * is too short for the whole form, it splits into two steps: first the kinds with a Next button,
 * then the details frame laid over them with a Back button. The buttons also open helper dialogs
 * for stop loss, units, option, date and the workbook, and send the plan's prices to the chart and
 * the alarm list.
 */
#include <tradeplanner/TradePlanner.h>

#include "StopLossCalculator.h"
#include "TradePlan.h"
#include "frmTPWorkBook.h"

#include <calculators/CalculatorWindows.h>

#include <chart/geometry/ScalingFunctions.h>
#include <chart/state/DrawnObjects.h>
#include <chart/windows/DisplayScreens.h>
#include <chart/windows/frmDisplayScreen.h>

#include <common/DateFunctions.h>
#include <common/MainIni.h>
#include <common/MiscFunctions.h>
#include <common/ProgramState.h>
#include <common/TextBoxFocus.h>
#include <common/frmCalendar.h>

#include <indicators/CalculateInds.h>

#include <indicatorsettings/SettingsStore.h>

#include <tools/AnalysisTools.h>
#include <tools/ChartMarkers.h>
#include <tools/WindowTools.h>


#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/qt/fonts.h>
#include <platform/qt/qtplatform.h>
#include <platform/text.h>
#include <platform/twips.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

namespace tradeplanner {

using TradePlans::TradePlan;

// The planner's working plan. PreparePage fills it from the plan file, Calculate fills it from the
// boxes, Reset clears it, and Save hands it to the workbook.
struct frmTradePlanner::Plan {
    TradePlan Record;
};

using MiscFunctions::CheckedBoxNumber;

namespace {

constexpr uint32_t kRatioColour = 8421631; // RGB 255, 128, 128
// Slot in the indicator settings whose Value1 is passed to the average true range lookup for the
// stop loss calculator.
constexpr int kAtrIndicator = 37;

// Converts a design size in twips to whole pixels, rounding to nearest. Where a pixel is 15 twips,
// 1470 twips gives 98 pixels.
int plannerPx(double twips)
{
    return static_cast<int>(std::lround(twips / platform::kTwipsPerPixel));
}

QFont plannerFont(bool bold = false)
{
    // The panel's one typeface at 8 points; bold is used only for the title.
    QFont font(platform::qt::fontFamily("MS Sans Serif"));
    font.setPointSize(8);
    font.setBold(bold);
    return font;
}

std::string textOf(const QLineEdit* box)
{
    return platform::qt::fromQString(box->text());
}

std::string textOf(const QLabel* label)
{
    return platform::qt::fromQString(label->text());
}

void setText(QLabel* label, const std::string& text)
{
    label->setText(platform::qt::toQString(text));
}

void setText(QLineEdit* box, const std::string& text)
{
    box->setText(platform::qt::toQString(text));
}

double valueOf(const QLabel* label)
{
    // Takes the number at the start of a label's text, as platform::text::leadingNumber parses it.
    return platform::text::leadingNumber(textOf(label));
}

void setBack(QLabel* label, const QColor& colour)
{
    // Without auto-fill the label paints no background, and the palette colour would not show.
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, colour);
    label->setPalette(palette);
}

// Beeps and then shows a modal message box; the icon is critical unless the caller asks for
// another.
void failure(const std::string& title, const std::string& text, int icon = platform::MB_Critical)
{
    platform::Beep();
    platform::MsgBox(text, icon, title);
}

std::string longDate(int32_t serial)
{
    // A fixed day-month-year pattern. The date button instead uses the user's long date format.
    return CalendarFunctions::FormatDateWithPattern(serial, "DD-MMM-YYYY");
}

} // namespace

frmTradePlanner::frmTradePlanner(frmDisplayScreen& window, QWidget* parent)
    : QWidget(parent), m_window(window), m_plan(std::make_unique<Plan>())
{
    // Set before building, so the widgets created in buildControls inherit the 8-point font.
    setFont(plannerFont());
    buildControls();
}

frmTradePlanner::~frmTradePlanner() = default;

void frmTradePlanner::buildControls()
{
    Label4 = new QLabel(QStringLiteral("Trade Planner"), this);
    Label4->setFont(plannerFont(true));
    // Placed in design twips converted to pixels, so the layout follows the twips design.
    Label4->move(plannerPx(75), plannerPx(135));
    Label4->adjustSize();
    Line2 = new QWidget(this);
    Line2->setAutoFillBackground(true);
    QPalette grey = Line2->palette();
    grey.setColor(QPalette::Window, QColor(128, 128, 128));
    Line2->setPalette(grey);
    // A one-pixel grey rule under the title, drawn as a filled widget.
    Line2->setGeometry(plannerPx(75), plannerPx(360), plannerPx(3600), 1);

    fmeTradeWhat = new QGroupBox(QStringLiteral("Trade This Instrument Using"), this);
    fmeTradeWhat->setGeometry(plannerPx(60), plannerPx(420), plannerPx(3735), plannerPx(1020));
    static const char* const kinds[] = {"Shares (Long)", "Shares (Short)", "Options (Call)",
                                        "Options (Put)",  "CFD (Long)",     "CFD (Short)"};
    auto* kindGrid = new QGridLayout(fmeTradeWhat);
    kindGrid->setContentsMargins(6, 2, 6, 2);
    kindGrid->setVerticalSpacing(0);
    for (int i = 0; i < 6; ++i) {
        auto* button = new QRadioButton(QString::fromLatin1(kinds[i]), fmeTradeWhat);
        optTradeUsing[static_cast<std::size_t>(i)] = button;
        // Three rows by two columns: index 0 to 2 fill column 0 and index 3 to 5 fill column 1.
        // For example, index 4 (CFD Long) sits at row 1, column 1.
        kindGrid->addWidget(button, i % 3, i / 3);
        connect(button, &QRadioButton::toggled, this, [this, i](bool on) {
            // A radio group fires toggled for the button going off as well as for the one coming
            // on; only the one coming on resets the form.
            if (on)
                optTradeUsing_Click(i);
        });
    }

    fmeAboutInstrument = new QGroupBox(QStringLiteral("Trade Details"), this);
    // In the second step the details lie over the kinds.
    fmeAboutInstrument->setAutoFillBackground(true);
    fmeAboutInstrument->setGeometry(plannerPx(60), plannerPx(1470), plannerPx(3735), plannerPx(7800));
    auto* grid = new QGridLayout(fmeAboutInstrument);
    grid->setContentsMargins(3, 2, 3, 2);
    grid->setVerticalSpacing(1);
    grid->setHorizontalSpacing(2);
    grid->setColumnStretch(0, 1);
    int row = 0;
    // Captions are kept in Label5 by their index, so code can later rename or disable them by
    // number. The "Potential Loss" and "Date" captions are left out of it.
    auto caption = [this](int index, const char* text) {
        auto* l = new QLabel(QString::fromLatin1(text), fmeAboutInstrument);
        Label5[static_cast<std::size_t>(index)] = l;
        return l;
    };
    // Read-only output fields: sunken panels of one fixed width, so the figures line up.
    auto value = [this] {
        auto* l = new QLabel(fmeAboutInstrument);
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setMinimumHeight(16);
        l->setFixedWidth(74);
        return l;
    };
    // Input boxes go through this panel's eventFilter, which reformats them on focus loss and
    // filters their keys.
    auto box = [this] {
        auto* b = new QLineEdit(fmeAboutInstrument);
        b->setAlignment(Qt::AlignRight);
        b->setFixedHeight(18);
        b->setFixedWidth(74);
        b->installEventFilter(this);
        TextBoxFocus::SelectAllOnFocus(b);
        return b;
    };
    auto dots = [this] {
        auto* b = new QPushButton(QStringLiteral("..."), fmeAboutInstrument);
        b->setFixedSize(22, 18);
        return b;
    };
    // Adds caption, field and an optional third widget (a "..." button or a unit caption) on the
    // next grid row, then moves to the next row.
    auto addRow = [&](QLabel* label, QWidget* field, QWidget* extra = nullptr) {
        // A refused figure is named by its caption.
        if (auto* edit = qobject_cast<QLineEdit*>(field))
            label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        if (extra)
            grid->addWidget(extra, row, 2);
        ++row;
    };
    labSymbol = value();
    addRow(caption(0, "Instrument Code"), labSymbol);
    labLastPrice = value();
    addRow(caption(1, "Last Price"), labLastPrice);
    // The option's strike and expiry are longer than a figure: they take a
    // row of their own under their caption.
    labOptInfo = value();
    // Unlike the other outputs, this field may grow, because it spans all three columns on its own
    // row.
    labOptInfo->setMinimumWidth(74);
    labOptInfo->setMaximumWidth(QWIDGETSIZE_MAX);
    btnGetOption = dots();
    grid->addWidget(caption(16, "Strike Price / Expiry Date"), row, 0, 1, 2);
    grid->addWidget(btnGetOption, row, 2);
    ++row;
    grid->addWidget(labOptInfo, row, 0, 1, 3);
    ++row;
    static const char* const prices[] = {"Enter Price", "Target Price", "Stop Loss Price"};
    // txtPrice holds entry, target and stop, in that order. The handlers index them as 0, 1 and 2.
    for (int i = 0; i < 3; ++i)
        txtPrice[static_cast<std::size_t>(i)] = box();
    addRow(caption(2, prices[0]), txtPrice[0]);
    addRow(caption(4, prices[1]), txtPrice[1]);
    btnCalculateStopLoss = dots();
    addRow(caption(6, prices[2]), txtPrice[2], btnCalculateStopLoss);
    labRRR = value();
    addRow(caption(3, "Risk Reward Ratio"), labRRR);
    // txtTrade holds units, units per contract, fees, margin, outlay, interest rate and duration
    // at index 0 to 6. The key filter and the focus-loss formatting depend on this order.
    for (int i = 0; i < 7; ++i)
        txtTrade[static_cast<std::size_t>(i)] = box();
    btnNumUnits = dots();
    addRow(caption(14, "Number of Units"), txtTrade[0], btnNumUnits);
    addRow(caption(5, "Units per Contract"), txtTrade[1]);
    addRow(caption(15, "Fees / Brokerage"), txtTrade[2]);
    addRow(caption(9, "Margin Percentage"), txtTrade[3], caption(19, "%"));
    addRow(caption(7, "Total Outlay"), txtTrade[4]);
    labBreakEven = value();
    addRow(caption(8, "Break Even Price"), labBreakEven, caption(17, "Per Share"));
    addRow(caption(10, "Annual Interest Rate"), txtTrade[5], caption(20, "%"));
    labDailyInterest = value();
    addRow(caption(11, "Accm Daily Interest"), labDailyInterest, caption(13, "Per Share"));
    labCFDTotalDailyInt = value();
    addRow(caption(18, "Total Daily Interest"), labCFDTotalDailyInt);
    labCFDTotalInt = value();
    addRow(caption(12, "Total Interest Paid"), labCFDTotalInt);
    addRow(caption(21, "Expected Trade Duration"), txtTrade[6], caption(22, "Days"));
    labExpectedProfit = value();
    addRow(caption(23, "Expected Profit"), labExpectedProfit);
    labExpectedLoss = value();
    addRow(new QLabel(QStringLiteral("Potential Loss"), fmeAboutInstrument), labExpectedLoss);
    labROI = value();
    addRow(caption(24, "Return On Outlay"), labROI, caption(26, "%"));
    labAnnualisedReturn = value();
    addRow(caption(25, "Annualised Return"), labAnnualisedReturn, caption(27, "%"));
    labTPDate = value();
    btnTPDate = dots();
    auto* dateCaption = new QLabel(QStringLiteral("Date"), fmeAboutInstrument);
    addRow(dateCaption, labTPDate, btnTPDate);
    // Total Outlay (txtTrade[4]) is filled only by Calculate.
    txtTrade[4]->setReadOnly(true);

    btnCalculate = new QPushButton(QStringLiteral("Calculate"), fmeAboutInstrument);
    btnReset = new QPushButton(QStringLiteral("Reset"), fmeAboutInstrument);
    btnPlot = new QPushButton(QStringLiteral("Plot Trade"), fmeAboutInstrument);
    btnAddAlarm = new QPushButton(QStringLiteral("Add to Alarm Manager"), fmeAboutInstrument);
    btnBack = new QPushButton(QStringLiteral("< Back..."), fmeAboutInstrument);
    btnOpenTP = new QPushButton(QStringLiteral("Open..."), fmeAboutInstrument);
    btnSaveTP = new QPushButton(QStringLiteral("Save..."), fmeAboutInstrument);
    BtnPrintTP = new QPushButton(QStringLiteral("Print"), fmeAboutInstrument);
    auto* files = new QHBoxLayout;
    files->addWidget(btnOpenTP);
    files->addWidget(btnSaveTP);
    files->addWidget(BtnPrintTP);
    grid->addLayout(files, row, 0, 1, 3);
    ++row;
    grid->addWidget(btnCalculate, row, 0);
    grid->addWidget(btnReset, row, 1, 1, 2);
    ++row;
    grid->addWidget(btnPlot, row, 0);
    grid->addWidget(btnAddAlarm, row, 1, 1, 2);
    ++row;
    grid->addWidget(btnBack, row, 0);
    // The stretch row under the buttons takes any spare height, so the rows stay packed at the
    // top.
    grid->setRowStretch(row + 1, 1);
    // Next is a child of the panel, not of the details frame, so it stays with the kinds in the
    // first step.
    btnNext = new QPushButton(QStringLiteral("Next >"), this);
    btnNext->setGeometry(plannerPx(2700), plannerPx(1500), plannerPx(1080), plannerPx(345));

    connect(btnGetOption, &QPushButton::clicked, this, [this] { btnGetOption_Click(); });
    connect(btnCalculate, &QPushButton::clicked, this, [this] { btnCalculate_Click(); });
    connect(btnReset, &QPushButton::clicked, this, [this] { btnReset_Click(); });
    connect(btnPlot, &QPushButton::clicked, this, [this] { btnPlot_Click(); });
    connect(btnAddAlarm, &QPushButton::clicked, this, [this] { btnAddAlarm_Click(); });
    connect(btnTPDate, &QPushButton::clicked, this, [this] { btnTPDate_Click(); });
    connect(btnCalculateStopLoss, &QPushButton::clicked, this, [this] { btnCalculateStopLoss_Click(); });
    connect(btnNumUnits, &QPushButton::clicked, this, [this] { btnNumUnits_Click(); });
    connect(btnNext, &QPushButton::clicked, this, [this] { btnNext_Click(); });
    connect(btnOpenTP, &QPushButton::clicked, this, [this] { btnOpenTP_Click(); });
    connect(btnSaveTP, &QPushButton::clicked, this, [this] { btnSaveTP_Click(); });
    connect(BtnPrintTP, &QPushButton::clicked, this, [this] { btnSaveTP_Click(); });
    connect(btnBack, &QPushButton::clicked, this, [this] { btnBack_Click(); });
    // Fonts are set on every child before measuring, because the measured heights depend on them.
    for (QWidget* w : fmeAboutInstrument->findChildren<QWidget*>())
        w->setFont(plannerFont());
    // What the details' rows take in this font and style, in either step.
    ensurePolished();
    // Measures the frame's minimum height in both dressings: second step first, then the first
    // step. The loop ends with the first-step dressing, and setTwoStep(false) then lays out the
    // one-page form.
    for (const bool secondStep : {true, false}) {
        dressDetails(secondStep);
        m_detailsRows[secondStep ? 1 : 0] = fmeAboutInstrument->minimumSizeHint().height();
    }
    setTwoStep(false);
}

void frmTradePlanner::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The frames keep their design width where the page has room for it.
    const int room = std::max(width() - fmeTradeWhat->x() - 2, 60);
    for (QWidget* frame : std::initializer_list<QWidget*>{fmeTradeWhat, fmeAboutInstrument})
        frame->resize(room, frame->height());
    // The rule under the title stays 30 twips shorter than the frames, and at least 10 pixels
    // wide.
    Line2->resize(std::max(room - plannerPx(30), 10), 1);
}

void frmTradePlanner::fitHeight(int room)
{
    // Two steps are used only when the given height cannot hold the one-page form.
    const bool twoStep = room < pageHeight(false);
    // The same arrangement again keeps the step the user is on.
    if (twoStep != m_twoStep)
        setTwoStep(twoStep);
    // The minimum width takes the wider of the two frames' needs, so neither frame is squeezed.
    const int frames = std::max(fmeTradeWhat->minimumSizeHint().width(), fmeAboutInstrument->minimumSizeHint().width());
    setMinimumSize(fmeTradeWhat->x() + frames + 2, pageHeight(twoStep));
}

void frmTradePlanner::setTwoStep(bool twoStep)
{
    m_twoStep = twoStep;
    btnNext->setVisible(twoStep);
    // In two-step mode the details are dressed for the second step, then btnBack_Click hides them,
    // leaving the kinds and Next showing.
    dressDetails(twoStep);
    if (twoStep) {
        btnBack_Click();
        return;
    }
    Label4->show();
    Line2->show();
    // One-page layout: the details sit below the kinds at their design offset of 1470 twips.
    fmeAboutInstrument->setGeometry(plannerPx(60), plannerPx(1470), std::max(width() - plannerPx(60) - 2, 60),
                                    detailsHeight(false));
    fmeAboutInstrument->show();
}

void frmTradePlanner::dressDetails(bool secondStep)
{
    // The second step drops the frame title, and Back is shown only there.
    fmeAboutInstrument->setTitle(secondStep ? QString() : QStringLiteral("Trade Details"));
    btnBack->setVisible(secondStep);
}

int frmTradePlanner::detailsHeight(bool secondStep) const
{
    // The design height, or what the rows take where the font makes them
    // taller: no row is ever cut off at the frame's foot.
    return std::max(plannerPx(secondStep ? 6930 : 7800), m_detailsRows[secondStep ? 1 : 0]);
}

int frmTradePlanner::pageHeight(bool twoStep) const
{
    constexpr int kFoot = 2;
    // One page: the details' top offset plus their height, plus a 2-pixel foot.
    if (!twoStep)
        return plannerPx(1470) + detailsHeight(false) + kFoot;
    // Two steps: the taller of the first step (the bottom of the kinds frame or of Next) and the
    // second step (the details placed at 120 twips), plus the foot.
    const int firstStep = std::max(fmeTradeWhat->geometry().bottom(), btnNext->geometry().bottom()) + 1;
    return std::max(firstStep, plannerPx(120) + detailsHeight(true)) + kFoot;
}

int frmTradePlanner::tradeKind() const
{
    // Returns the first checked kind, or 0 when none is checked.
    for (int i = 0; i < 6; ++i)
        if (optTradeUsing[static_cast<std::size_t>(i)]->isChecked())
            return i;
    return 0;
}

std::string frmTradePlanner::planBytes() const
{
    const auto& bytes = m_plan->Record.bytes();
    // A byte-for-byte copy of the record's bytes, returned as a string.
    return std::string(bytes.begin(), bytes.end());
}

std::string frmTradePlanner::plannerFile() const
{
    // The plan file is found by the symbol the label shows, which may be an option code picked
    // through btnGetOption rather than the chart's symbol.
    return TradePlans::PlannerFilePath(programState().CurrentDataPath, textOf(labSymbol));
}

float frmTradePlanner::lastClose() const
{
    const chart::ChartState& s = m_window.state();
    // The close of the last loaded bar, clamped to the bars held. With 250 loaded and 300 held
    // this reads bar 250. With no bars the index is -1, and 0 is returned. Index 0 also gives 0.
    const int last = std::min<int>(s.Header.LoadedBars, static_cast<int>(s.PriceBars.size()) - 1);
    return last >= 1 ? s.PriceBars[static_cast<std::size_t>(last)].Close : 0.0f;
}

void frmTradePlanner::setRrrEnabled(bool enabled)
{
    Label5[3]->setEnabled(enabled);
    labRRR->setEnabled(enabled);
    // The ratio background uses kRatioColour when enabled and grey when not.
    setBack(labRRR, enabled ? platform::qt::colourFromRgb(kRatioColour) : QColor(192, 192, 192));
}

void frmTradePlanner::PreparePage()
{
    setText(labSymbol, platform::text::trim(m_window.state().LoadedSymbol));
    const std::string path = plannerFile();
    // A saved plan for this symbol takes priority over the default trade kind.
    if (!path.empty() && platform::fileExists(path)) {
        if (const auto plan = TradePlans::ReadPlanFile(path)) {
            m_plan->Record = *plan;
            PopulateTradePlanner();
            return;
        }
        // A plan file that cannot be read leaves the form as it was.
        failure("Selection Error", "Error reading the trade plan " + path + " when selecting the Statistics Tab.");
        return;
    }
    const int kind = programState().Settings.DefaultTradePlanner;
    // The stored default is used only when it is 1 to 5; anything else selects index 0.
    QRadioButton* button = optTradeUsing[static_cast<std::size_t>(kind >= 1 && kind <= 5 ? kind : 0)];
    // setChecked on a button that is already checked fires no toggled signal, so the reset is
    // called directly in that case.
    if (button->isChecked())
        optTradeUsing_Click(kind >= 1 && kind <= 5 ? kind : 0);
    else
        button->setChecked(true);
    setRrrEnabled(false);
    setText(labTPDate, longDate(programState().TodaySerial));
    // An empty tag makes Calculate store today's serial as the plan date.
    labTPDate->setProperty("Tag", QString());
}

void frmTradePlanner::optTradeUsing_Click(int index)
{
    setText(labSymbol, platform::text::trim(m_window.state().LoadedSymbol));
    // Every field goes back to its default. Options get 1000 units per contract, and CFDs read
    // their margin and interest from the INI below.
    for (QLineEdit* price : txtPrice)
        price->setText(QStringLiteral("0.00"));
    static const char* const defaults[] = {"0", "1", "0.00", "100.00", "0.00", "0.00", "1"};
    for (int i = 0; i < 7; ++i)
        txtTrade[static_cast<std::size_t>(i)]->setText(QString::fromLatin1(defaults[i]));
    for (QLabel* l : {labBreakEven, labExpectedProfit, labExpectedLoss, labROI, labAnnualisedReturn, labDailyInterest,
                      labCFDTotalDailyInt, labCFDTotalInt})
        l->setText(QStringLiteral("0.00"));
    labRRR->clear();
    labOptInfo->clear();
    setBack(labOptInfo, QColor(224, 224, 224));
    Label5[7]->setText(QStringLiteral("Total Outlay"));
    Label5[8]->setText(QStringLiteral("Break Even Price"));
    Label5[17]->setText(QStringLiteral("Per Share"));
    setText(labLastPrice, platform::formatNumber(lastClose(), "0.00#"));

    // Enabling and disabling run in two passes: first the common state, then the case for the
    // chosen kind switches its own controls back on or off.
    for (QWidget* w : std::initializer_list<QWidget*>{txtTrade[6], Label5[21], Label5[22], Label5[24], Label5[25],
                                                       Label5[26], Label5[27], labROI, labAnnualisedReturn})
        w->setEnabled(true);
    for (QWidget* w : std::initializer_list<QWidget*>{
             txtTrade[1], txtTrade[3], txtTrade[5], btnGetOption, btnPlot, btnAddAlarm, labOptInfo, labDailyInterest,
             labCFDTotalDailyInt, labCFDTotalInt, Label5[5], Label5[9], Label5[10], Label5[11], Label5[12], Label5[13],
             Label5[16], Label5[18], Label5[19], Label5[20]})
        w->setEnabled(false);
    const auto returnsOff = [this] {
        for (QWidget* w : std::initializer_list<QWidget*>{Label5[24], Label5[25], Label5[26], Label5[27], labROI,
                                                           labAnnualisedReturn})
            w->setEnabled(false);
    };
    switch (index) {
    case TradePlans::SharesShort:
        Label5[7]->setText(QStringLiteral("Total Received"));
        returnsOff();
        break;
    case TradePlans::OptionCall:
    case TradePlans::OptionPut:
        Label5[5]->setEnabled(true);
        Label5[16]->setEnabled(true);
        labOptInfo->setEnabled(true);
        setBack(labOptInfo, QColor(255, 255, 208));
        btnGetOption->setEnabled(true);
        txtTrade[1]->setText(QStringLiteral("1000"));
        txtTrade[1]->setEnabled(true);
        Label5[17]->setText(QStringLiteral("Per Option"));
        break;
    case TradePlans::CfdLong:
    case TradePlans::CfdShort: {
        Label5[7]->setText(QStringLiteral("Margin Call"));
        for (QWidget* w : std::initializer_list<QWidget*>{
                 txtTrade[3], txtTrade[5], txtTrade[6], Label5[9], Label5[10], Label5[11], Label5[12], Label5[13],
                 Label5[18], Label5[19], Label5[20], Label5[21], Label5[22], labDailyInterest, labCFDTotalDailyInt,
                 labCFDTotalInt})
            w->setEnabled(true);
        // The CFD margin and interest last saved by Calculate (defaults 10.00 and 0.00) are read
        // from the "Tool Values" section, trimmed and cut to 27 characters.
        MainIni::ScopedIniSection section("Tool Values");
        setText(txtTrade[3], platform::text::leftChars(platform::text::trim(MainIni::ReadINI("CFD Margin", "10.00")), 27));
        setText(txtTrade[5], platform::text::leftChars(platform::text::trim(MainIni::ReadINI("CFD Interest", "0.00")), 27));
        if (index == TradePlans::CfdShort)
            returnsOff();
        break;
    }
    // Any kind not named above, including the 9 that Reset passes, keeps the common state.
    default:
        break;
    }
    // Remembers the chosen kind for PreparePage. Reset's 9 is stored as 0.
    programState().Settings.DefaultTradePlanner = static_cast<int16_t>(index == 9 ? 0 : index);
}

void frmTradePlanner::btnGetOption_Click()
{
    const int kind = tradeKind();
    if (kind != TradePlans::OptionCall && kind != TradePlans::OptionPut)
        return;
    auto& values = programState().ExchangeValues;
    // The picker's answer comes back in ExchangeValues: 0 the code, 1 the expiry, 2 the strike, 3
    // the price. A cancelled pick, or an empty code, leaves the form unchanged.
    if (!CalculatorWindows::PickOption(this, kind == TradePlans::OptionCall ? 'C' : 'P', textOf(labSymbol)))
        return;
    if (platform::text::trim(values[0]).empty())
        return;
    setText(labSymbol, values[0]);
    // The strike is shown as money followed by the expiry, for example "$12.50 / " and then the
    // expiry text.
    setText(labOptInfo, platform::formatNumber(platform::text::leadingNumber(values[2]), "$0.00") + " / " + values[1]);
    setText(labLastPrice, values[3]);
}

void frmTradePlanner::PopulateTradePlanner()
{
    const TradePlan& plan = m_plan->Record;
    using namespace TradePlans;
    // A plan with no stored day shows today, and its tag is set to today's serial.
    if (const auto day = PlanDay(plan)) {
        setText(labTPDate, longDate(*day));
        labTPDate->setProperty("Tag", platform::qt::toQString(plan.raw(PlanDate)));
    } else {
        setText(labTPDate, longDate(programState().TodaySerial));
        labTPDate->setProperty("Tag", QString::number(programState().TodaySerial));
    }
    // The kind is stored as text, so it is rounded to the nearest integer. A value outside 0 to 5
    // leaves the current kind selected.
    const int kind = static_cast<int>(platform::roundHalfEven(plan.number(TradeType)));
    if (kind >= 0 && kind <= 5) {
        // Checking the kind runs optTradeUsing_Click, which resets every field. That is why it
        // happens before the plan's values are copied in below.
        if (!optTradeUsing[static_cast<std::size_t>(kind)]->isChecked())
            optTradeUsing[static_cast<std::size_t>(kind)]->setChecked(true);
    }
    setText(labSymbol, plan.text(Symbol));
    setText(labOptInfo, plan.text(OptionInfo));
    // The last price always comes from the chart, not from the plan.
    setText(labLastPrice, platform::formatNumber(lastClose(), "0.00#"));
    setText(txtPrice[0], plan.text(EntryPrice));
    setText(txtPrice[1], plan.text(TargetPrice));
    setText(txtPrice[2], plan.text(StopLossPrice));
    setText(labRRR, plan.text(RiskRewardRatio));
    const std::pair<int, QLineEdit*> boxes[] = {{Units, txtTrade[0]},  {UnitsPerContract, txtTrade[1]},
                                                {Fees, txtTrade[2]},   {MarginPercent, txtTrade[3]},
                                                {TotalOutlay, txtTrade[4]}, {AnnualInterestRate, txtTrade[5]},
                                                {DurationDays, txtTrade[6]}};
    for (const auto& [field, box] : boxes)
        setText(box, plan.text(field));
    const std::pair<int, QLabel*> labels[] = {
        {BreakEvenPrice, labBreakEven},       {AccumDailyInterest, labDailyInterest},
        {TotalInterestPaid, labCFDTotalInt},  {TotalDailyInterest, labCFDTotalDailyInt},
        {ExpectedProfit, labExpectedProfit},  {ReturnOnOutlay, labROI},
        {AnnualisedReturn, labAnnualisedReturn}, {PotentialLoss, labExpectedLoss}};
    for (const auto& [field, label] : labels)
        setText(label, plan.text(field));
    // For CFDs the break-even caption names the trade's duration, for example "Day 30 Break Even".
    if (kind == CfdLong || kind == CfdShort)
        setText(Label5[8], "Day " + plan.text(DurationDays) + " Break Even");
    setRrrEnabled(true);
}

void frmTradePlanner::btnCalculate_Click()
{
    // The outlay is worked out, never typed.
    if (MiscFunctions::RefuseNonNumber({txtPrice[0], txtPrice[1], txtPrice[2], txtTrade[0], txtTrade[1], txtTrade[2],
                                        txtTrade[3], txtTrade[5], txtTrade[6]}))
        return;
    TradePlans::PlanInputs in;
    in.Kind = tradeKind();
    in.Entry = textOf(txtPrice[0]);
    in.Target = textOf(txtPrice[1]);
    in.Stop = textOf(txtPrice[2]);
    in.Units = textOf(txtTrade[0]);
    in.UnitsPerContract = textOf(txtTrade[1]);
    in.Fees = textOf(txtTrade[2]);
    in.Margin = textOf(txtTrade[3]);
    in.InterestRate = textOf(txtTrade[5]);
    in.Duration = textOf(txtTrade[6]);
    // The sums are done in TradePlans::CalculatePlan. This method only moves text between the
    // boxes, the results and the record.
    const TradePlans::PlanOutcome outcome = TradePlans::CalculatePlan(in);
    // The ratio is shown even when the outcome carries an error.
    if (!outcome.RiskReward.empty())
        setText(labRRR, outcome.RiskReward);
    if (outcome.Error) {
        failure(outcome.Error->Title, outcome.Error->Text);
        return;
    }
    const TradePlans::PlanResults& r = *outcome.Results;
    // Duration is written back as returned by CalculatePlan.
    setText(txtTrade[6], r.Duration);
    setText(txtTrade[4], r.Outlay);
    setText(labBreakEven, r.BreakEven);
    if (!r.BreakEvenCaption.empty())
        setText(Label5[8], r.BreakEvenCaption);
    setText(labDailyInterest, r.DailyInterestPerUnit);
    setText(labCFDTotalDailyInt, r.TotalDailyInterest);
    setText(labCFDTotalInt, r.TotalInterest);
    setText(labExpectedProfit, r.Profit);
    setText(labExpectedLoss, r.Loss);
    setText(labROI, r.ReturnOnOutlay);
    setText(labAnnualisedReturn, r.Annualised);

    using namespace TradePlans;
    TradePlan& plan = m_plan->Record;
    plan.set(TradeType, std::to_string(in.Kind));
    plan.set(Symbol, textOf(labSymbol));
    plan.set(OptionInfo, textOf(labOptInfo));
    plan.set(LastPrice, textOf(labLastPrice));
    plan.set(EntryPrice, textOf(txtPrice[0]));
    plan.set(TargetPrice, textOf(txtPrice[1]));
    plan.set(StopLossPrice, textOf(txtPrice[2]));
    plan.set(RiskRewardRatio, textOf(labRRR));
    plan.set(Units, textOf(txtTrade[0]));
    plan.set(UnitsPerContract, textOf(txtTrade[1]));
    plan.set(Fees, textOf(txtTrade[2]));
    plan.set(MarginPercent, textOf(txtTrade[3]));
    plan.set(TotalOutlay, textOf(txtTrade[4]));
    plan.set(BreakEvenPrice, textOf(labBreakEven));
    plan.set(AnnualInterestRate, textOf(txtTrade[5]));
    plan.set(AccumDailyInterest, textOf(labDailyInterest));
    plan.set(TotalInterestPaid, textOf(labCFDTotalInt));
    plan.set(TotalDailyInterest, textOf(labCFDTotalDailyInt));
    plan.set(DurationDays, textOf(txtTrade[6]));
    plan.set(ExpectedProfit, textOf(labExpectedProfit));
    plan.set(ReturnOnOutlay, textOf(labROI));
    plan.set(AnnualisedReturn, textOf(labAnnualisedReturn));
    plan.set(PotentialLoss, textOf(labExpectedLoss));
    const std::string tag = platform::qt::fromQString(labTPDate->property("Tag").toString());
    // A tag whose leading number is 0 or missing stores today's serial instead.
    plan.set(PlanDate, platform::text::leadingNumber(tag) != 0 ? tag : std::to_string(programState().TodaySerial));
    const std::string path = plannerFile();
    // On a write failure the CFD defaults are not saved, and Plot and Alarm stay as they were.
    if (path.empty() || !TradePlans::WritePlanFile(path, plan)) {
        failure("Trade Planner Error", "Error writing the trade plan " + path + " in calculations.");
        return;
    }
    // The next CFD plan starts from the margin and interest used here.
    if (in.Kind == CfdLong || in.Kind == CfdShort) {
        MainIni::ScopedIniSection section("Tool Values");
        MainIni::WriteINI("CFD Margin", textOf(txtTrade[3]));
        MainIni::WriteINI("CFD Interest", textOf(txtTrade[5]));
    }
    // Plot and Alarm are enabled only after a plan has been calculated and saved.
    btnPlot->setEnabled(true);
    btnAddAlarm->setEnabled(true);
    setRrrEnabled(true);
}

void frmTradePlanner::btnNext_Click()
{
    dressDetails(true);
    // The details move to the top at 120 twips and cover the kinds. Their filled background hides
    // what lies beneath.
    fmeAboutInstrument->setGeometry(plannerPx(60), plannerPx(120), std::max(width() - plannerPx(60) - 2, 60),
                                    detailsHeight(true));
    fmeAboutInstrument->show();
    // raise keeps the frame above the kinds frame and the Next button, which are earlier siblings.
    fmeAboutInstrument->raise();
    Label4->hide();
    Line2->hide();
}

void frmTradePlanner::btnBack_Click()
{
    Label4->show();
    Line2->show();
    // Hiding the frame shows the kinds and Next again. This is also how setTwoStep starts two-step
    // mode on its first step.
    fmeAboutInstrument->hide();
}

void frmTradePlanner::btnCalculateStopLoss_Click()
{
    if (MiscFunctions::RefuseNonNumber({txtPrice[0], txtTrade[0]}))
        return;
    // A negated test, so a value that is not a number is also refused.
    if (!(CheckedBoxNumber(txtPrice[0]) > 0)) {
        failure("Price Error", "The Enter Price must be greater than zero(0).", platform::MB_Information);
        return;
    }
    const chart::ChartState& s = m_window.state();
    StopLossCalculator::Request request;
    request.Entry = textOf(txtPrice[0]);
    request.Units = textOf(txtTrade[0]);
    request.ShortTrade = TradePlans::IsShortTrade(tradeKind());
    request.AverageBarRange = s.Header.AverageBarRange;
    // The calculator gets the chart's average bar range and the last average true range of the
    // loaded bars.
    request.AverageTrueRange = StopLossCalculator::LastAverageTrueRange(
        s.PriceBars, s.Header.LoadedBars, settingsStore().Indicators[kAtrIndicator].Value1);
    const auto answer = StopLossCalculator::AskStopLoss(this, request);
    if (!answer)
        return;
    // Only what the calculator worked out comes back: the planner keeps its
    // own units when the calculator's box was left empty.
    if (!platform::text::trim(answer->Units).empty())
        setText(txtTrade[0], answer->Units);
    if (!platform::text::trim(answer->StopLoss).empty())
        setText(txtPrice[2], answer->StopLoss);
}

void frmTradePlanner::btnNumUnits_Click()
{
    if (MiscFunctions::RefuseNonNumber({txtPrice[0], txtPrice[2]}))
        return;
    const double entry = CheckedBoxNumber(txtPrice[0]);
    const double stop = CheckedBoxNumber(txtPrice[2]);
    if (!(entry > 0)) {
        failure("Price Error", "The Enter Price must be greater than zero (0).", platform::MB_Information);
        return;
    }
    if (!(stop > 0)) {
        failure("Stop loss Error", "The Stop Loss value must be greater than zero(0).", platform::MB_Information);
        return;
    }
    const bool shortTrade = TradePlans::IsShortTrade(tradeKind());
    // For example, in a long trade an entry of 10 with a stop of 12 is refused, and so is a short
    // trade with an entry of 12 and a stop of 10. Equal prices pass both tests.
    if (shortTrade && entry > stop) {
        failure("Stop Loss Error", "In a short sell the stop loss must be greater then the purchase price");
        return;
    }
    if (!shortTrade && entry < stop) {
        failure("Stop Loss Error", "In a long trade the stop loss must be less then the purchase price");
        return;
    }
    StopLossCalculator::Request request;
    request.Entry = textOf(txtPrice[0]);
    request.Stop = textOf(txtPrice[2]);
    request.ShortTrade = shortTrade;
    const auto units = StopLossCalculator::AskUnits(this, request);
    if (!units)
        return;
    const double count = platform::text::leadingNumber(*units);
    // An empty answer or one under 1 leaves the units box unchanged. Any other answer is written
    // with no decimals.
    if (platform::text::trim(*units).empty() || !(count >= 1))
        return;
    setText(txtTrade[0], platform::formatNumber(count, "0"));
}

void frmTradePlanner::btnPlot_Click()
{
    tools::WindowTools* windowTools = tools::WindowTools::of(m_window);
    // Nothing is drawn without the window's drawing tools, or while any of the three prices is not
    // a number.
    if (!windowTools || MiscFunctions::RefuseNonNumber(txtPrice))
        return;
    chart::ChartState& s = m_window.state();
    const bool right = programState().RightScale;
    struct Line {
        float price;
        int32_t style;
        const char* label;
        const char* shortLabel;
    };
    // Pen styles: 0 entry, 1 stop, 2 target, 3 break-even. The entry must stay first, since its Y
    // position is the reference for the break-even label.
    std::vector<Line> lines = {{static_cast<float>(CheckedBoxNumber(txtPrice[0])), 0, "Enter", "EP"},
                               {static_cast<float>(CheckedBoxNumber(txtPrice[1])), 2, "Target", "TP"},
                               {static_cast<float>(CheckedBoxNumber(txtPrice[2])), 1, "Stop", "SP"}};
    if (programState().Settings.PlotBreakEven)
        lines.push_back({static_cast<float>(valueOf(labBreakEven)), 3, "Even", "BE"});
    // The plan is seen whole: a price beyond the price scale (a target above
    // the highest bars, most often) widens the scale to take it in.
    std::vector<float> prices;
    for (const Line& line : lines)
        prices.push_back(line.price);
    // The scale is widened before the geometry is built, so the geometry maps prices to the new
    // scale.
    m_window.TakeIntoScale(prices);
    const chart::PaneGeometry geometry(s.Header, s.PriceBars);
    const int32_t colour = settingsStore().Colours[4];
    float entryY = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        // The scale bounds hold prices times 100. For example, 12.34 is compared as 1234. A line
        // outside the bounds is skipped.
        const float scaled = line.price * 100;
        if (scaled < s.Header.ScaleBottom || scaled > s.Header.ScaleTop)
            continue;
        // With the right-hand scale the short labels, such as "EP", are used.
        std::string label = right ? line.shortLabel : line.label;
        if (i == 0)
            entryY = geometry.ConvertPriceToY(line.price);
        // The break-even label is dropped when its line lies within 200 Y units of the entry line,
        // so the two labels do not overlap.
        if (i == 3 && std::fabs(geometry.ConvertPriceToY(line.price) - entryY) <= 200)
            label.clear();
        // Plotting the same plan again leaves one line per price.
        bool drawn = false;
        const auto& o = s.Objects;
        // Drawn lines are numbered from 1. A match is a kind-2 line in area 0 at the same price
        // with the same pen. Style 0 is compared as Solid.
        for (int k = 1; k <= o.LineCount && !drawn; ++k) {
            const chart::DrawnLine& existing = o.Lines[static_cast<std::size_t>(k)];
            drawn = existing.LineKind == 2 && existing.DisplayArea == 0 && existing.EndValue == line.price &&
                    existing.PenStyle == (line.style == 0 ? chart::PenStyle::Solid : line.style);
        }
        if (!drawn)
            tools::DrawHorizLineGivenPrice(*windowTools, 2, line.price, colour, line.style, label);
    }
    // Redraws the window so the new lines and any widened scale show.
    m_window.UpdateDisplayAreas(0, 0, 0, 0);
}

void frmTradePlanner::btnAddAlarm_Click()
{
    // The alarm adding counts a call option as long and a put as short, as
    // the underlying's moves decide them.
    if (MiscFunctions::RefuseNonNumber(txtPrice))
        return;
    const int kind = tradeKind();
    tools::TradePlanAlarm plan;
    plan.Entry = static_cast<float>(CheckedBoxNumber(txtPrice[0]));
    plan.Target = static_cast<float>(CheckedBoxNumber(txtPrice[1]));
    plan.Stop = static_cast<float>(CheckedBoxNumber(txtPrice[2]));
    // Every other kind (short shares, puts, short CFDs) is sent as a short trade.
    plan.Long = kind == TradePlans::SharesLong || kind == TradePlans::OptionCall || kind == TradePlans::CfdLong;
    // The success message appears only when the alarms were added.
    if (!tools::AddToAlarmDB(m_window, plan))
        return;
    platform::Beep();
    platform::MsgBox(kAlarmsAddedMessage, platform::MB_Information, kTradePlannerTitle);
}

void frmTradePlanner::btnReset_Click()
{
    // The path is taken before the reset, because the reset writes the chart's symbol into the
    // label, and that could change the path.
    const std::string path = plannerFile();
    if (optTradeUsing[0]->isChecked())
        optTradeUsing_Click(9);
    else {
        // Checking index 0 already resets the form through toggled. The call with 9 then stores 0
        // as the default kind.
        optTradeUsing[0]->setChecked(true);
        optTradeUsing_Click(9);
    }
    setRrrEnabled(false);
    setText(labTPDate, longDate(programState().TodaySerial));
    // The plan file is deleted and the record cleared, so reopening the page starts from the
    // defaults.
    if (!path.empty() && platform::fileExists(path))
        platform::removeFile(path);
    m_plan->Record.clear();
}

void frmTradePlanner::btnTPDate_Click()
{
    auto& state = programState();
    const std::string tag = platform::qt::fromQString(labTPDate->property("Tag").toString());
    // The tag holds a day the planner put there, or the plan's own date.
    const int32_t tagged = DateFunctions::StoredDay(platform::text::leadingNumber(tag)).value_or(0);
    // The calendar opens on the tagged day. A result of 0 means no day was picked.
    state.CalendarStartDate = tagged;
    state.CalendarResultDate = 0;
    {
        frmCalendar calendar(this);
        calendar.exec();
    }
    if (state.CalendarResultDate != 0) {
        setText(labTPDate, CalendarFunctions::FormatDateWithPattern(state.CalendarResultDate, state.LongDateFormat));
        // The tag gets the picked serial with a leading space. The plan is then recalculated,
        // which also saves the new date.
        labTPDate->setProperty("Tag", QString::fromStdString(" " + std::to_string(state.CalendarResultDate)));
        btnCalculate_Click();
    } else {
        // After a cancel the label is reformatted from the tagged day, in the user's long date
        // format.
        setText(labTPDate, CalendarFunctions::FormatDateWithPattern(tagged, state.LongDateFormat));
    }
}

void frmTradePlanner::btnOpenTP_Click()
{
    frmTPWorkBook workbook(this);
    // Modal: the planner waits until the workbook is closed.
    workbook.exec();
}

void frmTradePlanner::btnSaveTP_Click()
{
    frmTPWorkBook workbook(this);
    auto& state = programState();
    // DialogMode is 1 only while the workbook takes its copy of the plan, and is back to 0 before
    // the dialog shows.
    state.DialogMode = 1;
    workbook.GetWorkBookData(m_plan->Record);
    state.DialogMode = 0;
    workbook.exec();
}

// A figure that is no number stays as typed, for Calculate to name it.
void frmTradePlanner::txtPrice_LostFocus(int index)
{
    QLineEdit* box = txtPrice[static_cast<std::size_t>(index)];
    if (const auto figure = MiscFunctions::BoxNumber(box))
        setText(box, platform::formatNumber(*figure, "0.00##"));
}

void frmTradePlanner::txtTrade_LostFocus(int index)
{
    QLineEdit* box = txtTrade[static_cast<std::size_t>(index)];
    // Only fees, margin, outlay and interest rate (index 2 to 5) are reformatted. Units, units per
    // contract and duration stay as typed.
    if (const auto figure = MiscFunctions::BoxNumber(box); figure && index >= 2 && index <= 5)
        setText(box, platform::formatNumber(*figure, "0.00##"));
}

bool frmTradePlanner::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    // Only the line edits are handled here. Everything else goes to the base filter.
    if (!box)
        return QWidget::eventFilter(watched, event);
    const auto price = std::find(txtPrice.begin(), txtPrice.end(), box);
    const auto trade = std::find(txtTrade.begin(), txtTrade.end(), box);
    const int priceIndex = price != txtPrice.end() ? static_cast<int>(price - txtPrice.begin()) : -1;
    const int tradeIndex = trade != txtTrade.end() ? static_cast<int>(trade - txtTrade.begin()) : -1;
    // Focus loss is passed on to the base filter after reformatting, so the box still handles it.
    if (event->type() == QEvent::FocusOut) {
        if (priceIndex >= 0)
            txtPrice_LostFocus(priceIndex);
        else if (tradeIndex >= 0)
            txtTrade_LostFocus(tradeIndex);
    } else if (event->type() == QEvent::KeyPress) {
        // A decimal point is allowed in the prices and in trade boxes 2 to 5. The filter's result
        // decides whether the key is eaten.
        const bool decimal = priceIndex >= 0 || (tradeIndex >= 2 && tradeIndex <= 5);
        return MiscFunctions::FilterNumericKey(this, static_cast<QKeyEvent*>(event), decimal);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tradeplanner
