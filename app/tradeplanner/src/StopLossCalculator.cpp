/*
 * A dialog and the rule functions behind it that work out either a stop-loss price or a number of
 * units to buy for a trade. The free functions in StopLossCalculator take plain numbers and return
 * either result text or a RuleMessage to show. frmStopLossCalc reads its boxes, calls those
 * functions and puts the results or messages on screen. AskStopLoss and AskUnits build the window
 * in one of its two modes, run it modally, and return box texts only when OK accepted it. Every
 * control carries a one-letter rule tag, and choosing a rule enables only that rule's letter and
 * 'L'. Eight figures are loaded from the main INI at construction and written back at most once,
 * on OK or close.
 */
#include "StopLossCalculator.h"

#include <common/MainIni.h>
#include <common/MiscFunctions.h>
#include <common/TextBoxFocus.h>

#include <indicators/CalculateInds.h>

#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/qt/fonts.h>
#include <platform/qt/qtplatform.h>
#include <platform/text.h>

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace StopLossCalculator {

namespace {

// Every rule result goes through this wrapper, so its text always follows the pattern passed in.
std::string format(double value, const char* pattern)
{
    return platform::formatNumber(value, pattern);
}

// RoundToDecimals with 2 decimals, held as a single.
float cents(double value)
{
    // Rounds by formatting to two decimals and reading the number back, so later arithmetic uses
    // the same figure the text would show.
    return static_cast<float>(platform::text::leadingNumber(format(value, "0.00")));
}

// Every input check that fails shares the title "Data Error".
RuleMessage dataError(const char* text)
{
    return {"Data Error", text};
}

} // namespace

// A short trade puts the stop above the price and a long trade puts it below. For example, price
// 10 and distance 0.5 give "9.50" for a long trade and "10.50" for a short one.
std::string StopPrice(double price, double distance, bool shortTrade)
{
    return format(shortTrade ? price + distance : price - distance, "0.00#");
}

// Inputs are checked in order and the first failure is returned. The risk is investment × percent
// / 100, rounded to cents, and it is spread over the units. Example: investment 50000 at 2% gives
// risk 1000; price 10 × 2000 units gives outlay 20000, so the stop per unit is 0.50, the long stop
// is 9.50 and the percent of price is 5.
std::variant<TwoPercentStop, RuleMessage> TwoPercentStopLoss(double price, double investment, double percent,
                                                             double units, bool shortTrade)
{
    if (!(price > 0))
        return dataError("The purchase price must be greater than zero(0).");
    if (!(investment > 0))
        return dataError("Your investment value must be greater than zero(0).");
    if (!(percent > 0))
        return dataError("The percentage value must be greater than zero(0).");
    if (!(units > 0))
        return dataError("The number of units must be greater than zero(0).");
    const float risk = cents(investment * percent / 100);
    const float outlay = cents(price * units);
    // When the whole outlay is below the risk limit, losing all of it still stays within the
    // limit, so a message is returned instead of a stop.
    if (outlay > 0 && outlay < risk)
        return RuleMessage{"2 Percentage Stop Loss", "Your total outlay for this purchase will not exceed the limit loss."};
    const float perUnit = cents(risk / units);
    TwoPercentStop result;
    result.StopLoss = format(shortTrade ? price + perUnit : price - perUnit, "0.00#");
    result.StopPerUnit = format(perUnit, "0.00#");
    // The percentage is worked from the formatted per-unit text, so it agrees with the figure that
    // is shown.
    result.PercentOfPrice = format(platform::text::leadingNumber(result.StopPerUnit) / price * 100, "0.00#");
    return result;
}

// Returns empty text when the price is not positive. Example: 5000 / 12.5 gives "400".
std::string FixedDollarUnits(double amount, double price)
{
    return price > 0 ? format(amount / price, "0") : std::string();
}

// The amount is narrowed to float but not rounded to cents. Example: investment 100000 at 7% gives
// 7000, and at price 20 that is "350" units.
std::variant<std::string, RuleMessage> PercentInvestmentUnits(double price, double investment, double percent)
{
    if (!(price > 0))
        return dataError("The purchase price can not be zero(0).");
    if (!(investment > 0))
        return dataError("Your investment value must be greater than zero(0).");
    if (!(percent > 0))
        return dataError("The percentage value must be greater than zero(0).");
    const float amount = static_cast<float>(investment * percent / 100);
    return format(amount / price, "0");
}

// The distance is taken in the trade's direction and rounded to cents; only a zero distance is
// refused. Example: investment 50000 at 2% gives risk 1000; price 10 with stop 9.5 gives distance
// 0.50, so the result is 2000 units.
std::variant<std::string, RuleMessage> TwoPercentRiskUnits(double investment, double percent, double price,
                                                           double stop, bool shortTrade)
{
    if (!(investment > 0))
        return dataError("Your investment value must be greater than zero(0).");
    if (!(percent > 0))
        return dataError("The percentage value must be greater than zero(0).");
    const float risk = cents(investment * percent / 100);
    const float distance = cents(shortTrade ? stop - price : price - stop);
    if (distance == 0)
        return RuleMessage{"Stop Loss Error", "The unit price can not equal the stop loss amount."};
    return std::to_string(platform::roundHalfEven(static_cast<double>(risk) / distance));
}

// Returns "0" unless both figures are positive. Example: 2000 / 0.5 gives "4000".
std::string RiskDollarUnits(double amount, double riskPerUnit)
{
    return amount > 0 && riskPerUnit > 0 ? format(amount / riskPerUnit, "0") : std::string("0");
}

// Works on bars 1 to count, with bar 0 skipped, where count is capped by both loadedBars and the
// bars held. A single calc-only slot carries the period in Value1, and the value at the last bar
// is returned. The result is 0 when there is no bar or the calculation fails.
float LastAverageTrueRange(std::span<const PriceBar> bars, int loadedBars, float period)
{
    const int count = std::min<int>(loadedBars, static_cast<int>(bars.size()) - 1);
    if (count < 1)
        return 0;
    indicators::IndicatorSlot slot;
    slot.IndicatorId = 37;
    slot.CalcOnly = true;
    slot.LastBar = static_cast<int16_t>(count);
    slot.Value1 = period;
    indicators::IndicatorValues values(1, count);
    const auto view = indicators::BarView::of(bars.subspan(1, static_cast<std::size_t>(count)));
    if (!indicators::CalculateInds::CalculateATR(view, values, std::span<indicators::IndicatorSlot>(&slot, 1), 1))
        return 0;
    return values(1, count);
}

// Runs the window in stop-loss mode. The texts of the price box, the units box and the stop-loss
// price are returned only after OK.
std::optional<StopLossAnswer> AskStopLoss(QWidget* parent, const Request& request)
{
    frmStopLossCalc window(request, false, parent);
    window.exec();
    if (!window.accepted())
        return std::nullopt;
    return StopLossAnswer{platform::qt::fromQString(window.txtUnitPrice->text()),
                          platform::qt::fromQString(window.txtNumUnits->text()),
                          platform::qt::fromQString(window.labStopLossPrice->text())};
}

// Runs the window in units mode and returns the units box text only after OK.
std::optional<std::string> AskUnits(QWidget* parent, const Request& request)
{
    frmStopLossCalc window(request, true, parent);
    window.exec();
    if (!window.accepted())
        return std::nullopt;
    return platform::qt::fromQString(window.txtCalcNumUnits->text());
}

} // namespace StopLossCalculator

using MiscFunctions::CheckedBoxNumber;

namespace {

using namespace StopLossCalculator;

// One stored figure: its INI key, the text used when the key is absent, and the pattern used when
// the figure is written back.
struct IniBox {
    const char* key;
    const char* fallback;
    const char* pattern;
};
// The order here must match the box arrays in the constructor and in saveSettings, which pair the
// entries with the boxes by index.
constexpr IniBox kIniBoxes[] = {{"TPFixPerc", "3.00", "0.00#"},     {"TPSLPerc", "2.00", "0.00#"},
                                {"TPARMult", "2.50", "0.00#"},      {"TPATRMult", "2.00", "0.00#"},
                                {"TPFixedAmt", "5000.00", "0.00"},  {"TPRiskPerc", "2.00", "0.00#"},
                                {"TPInvestPerc", "7.00", "0.00#"},  {"TPRiskAmt", "2000.00", "0.00"}};

// Result labels hold formatted figures; this reads the number at the start of the label's text.
double valueOf(const QLabel* label)
{
    return platform::text::leadingNumber(platform::qt::fromQString(label->text()));
}

void setText(QLineEdit* box, const std::string& text)
{
    box->setText(platform::qt::toQString(text));
}

void setText(QLabel* label, const std::string& text)
{
    label->setText(platform::qt::toQString(text));
}

// Beeps, then shows the message in an information box under the rule's title.
void showMessage(const RuleMessage& message)
{
    platform::Beep();
    platform::MsgBox(message.Text, platform::MB_Information, message.Title);
}

// The Qt property that holds a widget's rule letter. 'L' marks controls that stay enabled under
// every rule.
constexpr const char* kTagProperty = "ruleTag";

} // namespace

// Builds the controls, loads the eight stored figures, then fills the window for its mode and
// selects the starting rule, which computes its first result at once.
frmStopLossCalc::frmStopLossCalc(const Request& request, bool unitsMode, QWidget* parent)
    : QDialog(parent), m_unitsMode(unitsMode), m_shortTrade(request.ShortTrade)
{
    QFont font(platform::qt::fontFamily("MS Sans Serif"));
    font.setPointSize(8);
    setFont(font);
    buildControls();
    resize(284, unitsMode ? 535 : 503);

    // This order matches kIniBoxes.
    QLineEdit* iniBoxes[] = {txtFixPercentage, txtPercentage,        txtAvgRangeMulti,        txtATRMulti,
                             txtFixedAmount,   txtCalcUnitRiskPerc, txtPercentageInvestment, txtRiskDollarAmount};
    for (std::size_t i = 0; i < std::size(kIniBoxes); ++i)
        setText(iniBoxes[i], MainIni::ReadINI(kIniBoxes[i].key, kIniBoxes[i].fallback));

    if (unitsMode) {
        setWindowTitle(QStringLiteral("Trade Planner Unit Calculator"));
        setText(txtUnitPrice, request.Entry);
        // Kept from the request for the At Risk Dollar Amount rule and not updated from the price
        // box afterwards. Example: entry 10 and stop 9.5 give 0.5.
        m_riskPerUnit = static_cast<float>(std::fabs(platform::text::leadingNumber(request.Entry) -
                                                     platform::text::leadingNumber(request.Stop)));
        setText(labCalcNumUnitsStoploss, request.Stop);
        // setChecked does not emit clicked, so the rule handler is called directly.
        optCalcNumUnits[1]->setChecked(true);
        optCalcNumUnits_Click(1);
        // Prefills the units for the fixed-dollar rule, for example 5000 / 12.5 = 400.
        if (price() > 0)
            setText(txtCalcNumUnits, FixedDollarUnits(CheckedBoxNumber(txtFixedAmount), price()));
    } else {
        setWindowTitle(QStringLiteral("Stop Loss Calculator"));
        setText(txtUnitPrice, request.Entry);
        setText(txtNumUnits, request.Units);
        setText(labAvgRange, platform::formatNumber(request.AverageBarRange, "0.0000"));
        setText(labATR, platform::formatNumber(request.AverageTrueRange, "0.0000"));
        // Each range rule's distance is shown before it is chosen. For example, multiplier 2.00 ×
        // range 0.4000 shows "0.800".
        setText(labATRResult, platform::formatNumber(CheckedBoxNumber(txtATRMulti) * valueOf(labATR), "0.000"));
        setText(labAvgRngResult,
                platform::formatNumber(CheckedBoxNumber(txtAvgRangeMulti) * valueOf(labAvgRange), "0.000"));
        setText(labPercentResult, platform::formatNumber(CheckedBoxNumber(txtFixPercentage) / 100 * price(), "0.000"));
        optStopLossRule[0]->setChecked(true);
        optStopLossRule_Click(0);
    }
}

frmStopLossCalc::~frmStopLossCalc() = default;

// Builds the window top to bottom in one vertical layout. The helper lambdas create widgets, tag
// them with a rule letter and place them in a rule's grid.
void frmStopLossCalc::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(3);
    auto* heading = new QLabel(m_unitsMode ? QStringLiteral("Calculate Units") : QStringLiteral("Trade Planner Stop Loss"),
                               this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    // Stores the one-letter tag that enableRuleControls matches against.
    auto tag = [](QWidget* w, char letter) { w->setProperty(kTagProperty, QString(QLatin1Char(letter))); };
    auto edit = [&](QWidget* parent, char letter) {
        // Each figure box routes its focus events to eventFilter, which reformats the box and
        // recalculates.
        auto* e = new QLineEdit(parent);
        e->setAlignment(Qt::AlignRight);
        e->installEventFilter(this);
        TextBoxFocus::SelectAllOnFocus(e);
        tag(e, letter);
        return e;
    };
    auto result = [&](QWidget* parent, char letter) {
        auto* l = new QLabel(parent);
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setMinimumWidth(60);
        tag(l, letter);
        return l;
    };
    auto caption = [&](QWidget* parent, const char* text, char letter) {
        auto* l = new QLabel(QString::fromLatin1(text), parent);
        tag(l, letter);
        return l;
    };
    auto button = [&](QWidget* parent, const char* text, char letter) {
        auto* b = new QPushButton(QString::fromLatin1(text), parent);
        tag(b, letter);
        return b;
    };
    // A caption and the box or result beside it, on one line of the window.
    auto windowRow = [&](const char* text, QWidget* field) {
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(QString::fromLatin1(text), this);
        // A refused figure is named by its caption.
        if (auto* box = qobject_cast<QLineEdit*>(field))
            label->setBuddy(box);
        row->addWidget(label);
        row->addWidget(field);
        layout->addLayout(row);
    };

    // The price box gets no tag, so enableRuleControls skips it and it stays enabled under every
    // rule.
    txtUnitPrice = new QLineEdit(this);
    txtUnitPrice->installEventFilter(this);
    TextBoxFocus::SelectAllOnFocus(txtUnitPrice);
    windowRow("Purchase Price", txtUnitPrice);

    // A rule's frame, its option button across the first row; the rest of
    // the frame is put together by the rows below.
    struct RuleFrame {
        QGroupBox* box;
        QGridLayout* grid;
        char letter;
    };
    // The group box is tagged 'L' because disabling it would also disable the children Qt places
    // inside it. Keeping it enabled lets each inner control follow its own rule letter.
    auto ruleFrame = [&](QRadioButton*& option, const char* text, char letter) {
        auto* box = new QGroupBox(this);
        auto* grid = new QGridLayout(box);
        grid->setContentsMargins(6, 2, 6, 2);
        grid->setVerticalSpacing(2);
        layout->addWidget(box);
        tag(box, 'L');
        option = new QRadioButton(QString::fromLatin1(text), box);
        grid->addWidget(option, 0, 0, 1, 3);
        return RuleFrame{box, grid, letter};
    };
    auto captionAt = [&](const RuleFrame& f, int row, const char* text) {
        f.grid->addWidget(caption(f.box, text, f.letter), row, 0);
    };
    // The caption must be added to column 0 before the box, or the box gets no buddy.
    auto editAt = [&](const RuleFrame& f, int row, int column) {
        QLineEdit* e = edit(f.box, f.letter);
        f.grid->addWidget(e, row, column);
        // The caption on the box's row names it when its figure is refused.
        if (auto* item = f.grid->itemAtPosition(row, 0))
            if (auto* label = qobject_cast<QLabel*>(item->widget()))
                label->setBuddy(e);
        return e;
    };
    auto resultAt = [&](const RuleFrame& f, int row, int column) {
        QLabel* l = result(f.box, f.letter);
        f.grid->addWidget(l, row, column);
        return l;
    };
    // A rule's Calculate button; the stop-loss window's one button is
    // tagged for every rule, so it stays enabled whichever is chosen.
    auto calculateAt = [&](const RuleFrame& f, int row, char letter) {
        QPushButton* b = button(f.box, "Calculate", letter);
        f.grid->addWidget(b, row, 2);
        return b;
    };
    // Portfolio value, cash and the investment value they make, on rows 1
    // to 3 of a rule's frame; three rules ask for them.
    auto investmentRows = [&](const RuleFrame& f, int index) {
        const auto i = static_cast<std::size_t>(index);
        captionAt(f, 1, "Value of Portfolio");
        txtPortfolioValue[i] = editAt(f, 1, 1);
        captionAt(f, 2, "Cash Reserves");
        txtCash[i] = editAt(f, 2, 1);
        captionAt(f, 3, "Investment Value");
        labNetWorth[i] = resultAt(f, 3, 1);
    };
    // A multiplier, the range it multiplies and the distance they make.
    auto multiplierRow = [&](const RuleFrame& f, QLineEdit*& multiplier, QLabel*& range, QLabel*& distance,
                             const char* name) {
        // The box sits in column 0, where a caption would be, so it gets no buddy and is named
        // through its accessible name instead.
        multiplier = editAt(f, 1, 0);
        multiplier->setAccessibleName(QString::fromLatin1(name));
        range = resultAt(f, 1, 1);
        distance = resultAt(f, 1, 2);
    };
    static const char* const stopRules[] = {"Fixed Percentage", "2% Stop Loss Rule",
                                            "Average Chart Range (Price Chart)", "Average True Range (Indicator)"};
    static const char* const unitRules[] = {"2% Risk Rule", "Fixed Dollar Investment", "Fixed Percentage Investment",
                                            "At Risk Dollar Amount"};
    // The frames are tagged A–D in stop-loss mode and G, E, F, H in units mode. The click handlers
    // map an option index to these letters in the same order.
    if (!m_unitsMode) {
        const RuleFrame a = ruleFrame(optStopLossRule[0], stopRules[0], 'A');
        captionAt(a, 1, "Percentage to use");
        txtFixPercentage = editAt(a, 1, 1);
        labPercentResult = resultAt(a, 1, 2);

        const RuleFrame b = ruleFrame(optStopLossRule[1], stopRules[1], 'B');
        investmentRows(b, 0);
        captionAt(b, 4, "Percentage to use");
        txtPercentage = editAt(b, 4, 1);
        captionAt(b, 5, "Number of Units");
        txtNumUnits = editAt(b, 5, 1);
        // Tagged 'L' rather than 'B'; btnCalculate_Click ignores it unless the 2% rule is
        // selected.
        BtnCalculate = calculateAt(b, 5, 'L');
        captionAt(b, 6, "Amount of Stop Loss $");
        labStopLossAmt = resultAt(b, 6, 1);
        labPercentageStopLoss = resultAt(b, 6, 2);

        multiplierRow(ruleFrame(optStopLossRule[2], stopRules[2], 'C'), txtAvgRangeMulti, labAvgRange, labAvgRngResult,
                      "Average Chart Range");
        multiplierRow(ruleFrame(optStopLossRule[3], stopRules[3], 'D'), txtATRMulti, labATR, labATRResult,
                      "Average True Range");

        // The result line and the option buttons are tagged 'L' so they stay usable whichever rule
        // is chosen.
        labStopLossPrice = result(this, 'L');
        windowRow("Stop Loss Price $", labStopLossPrice);
        for (int i = 0; i < 4; ++i) {
            tag(optStopLossRule[static_cast<std::size_t>(i)], 'L');
            connect(optStopLossRule[static_cast<std::size_t>(i)], &QRadioButton::clicked, this,
                    [this, i] { optStopLossRule_Click(i); });
        }
        connect(BtnCalculate, &QPushButton::clicked, this, [this] { btnCalculate_Click(); });
    } else {
        const RuleFrame g = ruleFrame(optCalcNumUnits[0], unitRules[0], 'G');
        investmentRows(g, 2);
        captionAt(g, 4, "Percentage to use");
        txtCalcUnitRiskPerc = editAt(g, 4, 1);
        captionAt(g, 5, "Stop Loss Price");
        labCalcNumUnitsStoploss = resultAt(g, 5, 1);
        btnCalculateUnits = calculateAt(g, 5, 'G');

        const RuleFrame e = ruleFrame(optCalcNumUnits[1], unitRules[1], 'E');
        captionAt(e, 1, "Amount To Invest");
        txtFixedAmount = editAt(e, 1, 1);
        btnInvestFixedAmount = calculateAt(e, 1, 'E');

        const RuleFrame f = ruleFrame(optCalcNumUnits[2], unitRules[2], 'F');
        investmentRows(f, 1);
        captionAt(f, 4, "Percentage To Invest");
        txtPercentageInvestment = editAt(f, 4, 1);
        btnCalcPercInvestment = calculateAt(f, 4, 'F');

        const RuleFrame h = ruleFrame(optCalcNumUnits[3], unitRules[3], 'H');
        captionAt(h, 1, "Amount To Risk ($)");
        txtRiskDollarAmount = editAt(h, 1, 1);
        btnRiskDollarAmt = calculateAt(h, 1, 'H');
        h.grid->addWidget(caption(h.box, "(Not including brokerage and fixed costs)", 'H'), 2, 0, 1, 3);

        txtCalcNumUnits = edit(this, 'L');
        windowRow("Number Of Units", txtCalcNumUnits);
        for (int i = 0; i < 4; ++i) {
            tag(optCalcNumUnits[static_cast<std::size_t>(i)], 'L');
            connect(optCalcNumUnits[static_cast<std::size_t>(i)], &QRadioButton::clicked, this,
                    [this, i] { optCalcNumUnits_Click(i); });
        }
        connect(btnCalculateUnits, &QPushButton::clicked, this, [this] { btnCalculateUnits_Click(); });
        connect(btnInvestFixedAmount, &QPushButton::clicked, this, [this] { btnInvestFixedAmount_Click(); });
        connect(btnCalcPercInvestment, &QPushButton::clicked, this, [this] { btnCalcPercInvestment_Click(); });
        connect(btnRiskDollarAmt, &QPushButton::clicked, this, [this] { btnRiskDollarAmt_Click(); });
    }
    // The boxes of the other mode exist too, unseen, so every rule reads and
    // writes one set of boxes.
    auto hidden = [this](QLineEdit*& box) {
        // Only missing boxes are created. The portfolio, cash and investment slots of the other
        // mode stay null, which is why figureBoxes and NetWorth check for null.
        if (!box) {
            box = new QLineEdit(this);
            box->hide();
        }
    };
    for (QLineEdit** box : {&txtFixPercentage, &txtPercentage, &txtAvgRangeMulti, &txtATRMulti, &txtFixedAmount,
                            &txtCalcUnitRiskPerc, &txtPercentageInvestment, &txtRiskDollarAmount, &txtNumUnits,
                            &txtCalcNumUnits})
        hidden(*box);
    // The OK button is tagged 'L' so it is enabled in both modes under every rule.
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    tag(btnOk, 'L');
    layout->addWidget(btnOk, 0, Qt::AlignRight);
    layout->addStretch(1);
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOK_Click(); });
}

// Every rule reads the purchase price through CheckedBoxNumber on this box.
double frmStopLossCalc::price() const
{
    return CheckedBoxNumber(txtUnitPrice);
}

// Every figure box of the window. Null portfolio and cash slots, which belong to the other mode,
// are dropped.
std::vector<QLineEdit*> frmStopLossCalc::figureBoxes() const
{
    std::vector<QLineEdit*> boxes = {txtUnitPrice,   txtFixPercentage,        txtPercentage,       txtNumUnits,
                                     txtAvgRangeMulti, txtATRMulti,            txtCalcUnitRiskPerc, txtFixedAmount,
                                     txtPercentageInvestment, txtRiskDollarAmount, txtCalcNumUnits};
    for (std::size_t i = 0; i < txtPortfolioValue.size(); ++i)
        boxes.insert(boxes.end(), {txtPortfolioValue[i], txtCash[i]});
    std::erase(boxes, nullptr);
    return boxes;
}

// True when a box is refused; the callers then stop without calculating.
bool frmStopLossCalc::refuseFigures()
{
    return MiscFunctions::RefuseNonNumber(figureBoxes());
}

// Unlike refuseFigures this only checks and reports nothing, so the automatic recalculations can
// skip quietly while a box holds text that is no number.
bool frmStopLossCalc::unreadableFigure() const
{
    const auto boxes = figureBoxes();
    return std::any_of(boxes.begin(), boxes.end(), [](const QLineEdit* box) { return !MiscFunctions::BoxNumber(box); });
}

// Untagged widgets are left alone. A tagged widget is enabled only when its letter is the rule's
// letter or 'L'.
void frmStopLossCalc::enableRuleControls(char letter)
{
    for (QWidget* w : findChildren<QWidget*>()) {
        const QString tag = w->property(kTagProperty).toString();
        if (tag.isEmpty())
            continue;
        w->setEnabled(tag == QString(QLatin1Char(letter)) || tag == QStringLiteral("L"));
    }
}

void frmStopLossCalc::showStopLossPrice()
{
    setText(labStopLossPrice, StopPrice(price(), m_stopDistance, m_shortTrade));
}

// Clears the 2% rule's inputs and results so no stale stop survives a change of rule. Rules A, C
// and D recompute at once; rule B waits for Calculate.
void frmStopLossCalc::optStopLossRule_Click(int index)
{
    m_stopRule = index;
    for (QLabel* l : {labStopLossPrice, labNetWorth[0], labStopLossAmt, labPercentageStopLoss})
        l->clear();
    for (QLineEdit* e : {txtPortfolioValue[0], txtCash[0], txtNumUnits})
        e->clear();
    static const char letters[] = {'A', 'B', 'C', 'D'};
    enableRuleControls(letters[index]);
    switch (index) {
    case 0:
        FixedPercentageRule();
        txtFixPercentage->setFocus();
        break;
    case 1:
        txtPortfolioValue[0]->setFocus();
        break;
    case 2:
        AverageRangeRule();
        txtAvgRangeMulti->setFocus();
        break;
    default:
        AverageTrueRangeRule();
        txtATRMulti->setFocus();
        break;
    }
}

// Clears the previous answer and moves focus to the chosen rule's first box. Note that option 0
// uses investment slot 2 and option 2 uses slot 1.
void frmStopLossCalc::optCalcNumUnits_Click(int index)
{
    m_unitsRule = index;
    txtCalcNumUnits->clear();
    static const char letters[] = {'G', 'E', 'F', 'H'};
    enableRuleControls(letters[index]);
    QLineEdit* focus[] = {txtPortfolioValue[2], txtFixedAmount, txtPortfolioValue[1], txtRiskDollarAmount};
    focus[index]->setFocus();
}

// The distance is price × percent / 100. Example: price 20 at 3.00% gives 0.6000, so the long stop
// is 19.40.
void frmStopLossCalc::FixedPercentageRule()
{
    if (unreadableFigure())
        return;
    setText(txtFixPercentage, platform::formatNumber(CheckedBoxNumber(txtFixPercentage), "0.00#"));
    m_stopDistance = static_cast<float>(price() * (CheckedBoxNumber(txtFixPercentage) / 100));
    setText(labPercentResult, platform::formatNumber(m_stopDistance, "0.0000"));
    showStopLossPrice();
}

void frmStopLossCalc::AverageRangeRule()
{
    RangeMultipleRule(txtAvgRangeMulti, labAvgRange, labAvgRngResult);
}

void frmStopLossCalc::AverageTrueRangeRule()
{
    RangeMultipleRule(txtATRMulti, labATR, labATRResult);
}

// The distance is the multiplier × the range read back from its label, so the range is the
// four-decimal figure shown. Example: 2.50 × 0.4000 gives 1.000, so a price of 20 gives a long
// stop of 19.00.
void frmStopLossCalc::RangeMultipleRule(QLineEdit* multiplier, const QLabel* range, QLabel* distance)
{
    if (unreadableFigure())
        return;
    setText(multiplier, platform::formatNumber(CheckedBoxNumber(multiplier), "0.00#"));
    m_stopDistance = static_cast<float>(CheckedBoxNumber(multiplier) * valueOf(range));
    setText(distance, platform::formatNumber(m_stopDistance, "0.000"));
    showStopLossPrice();
}

// Returns without change when this slot belongs to the other mode. Otherwise it shows portfolio
// value plus cash as the investment value.
void frmStopLossCalc::NetWorth(int index)
{
    const auto i = static_cast<std::size_t>(index);
    if (!txtPortfolioValue[i] || !txtCash[i] || !labNetWorth[i])
        return;
    setText(labNetWorth[i],
            platform::formatNumber(CheckedBoxNumber(txtPortfolioValue[i]) + CheckedBoxNumber(txtCash[i]), "0.00#"));
}

// The button is enabled under every stop rule, but only the 2% rule uses it. The investment value
// comes from labNetWorth[0], which is filled when the portfolio or cash box loses focus.
void frmStopLossCalc::btnCalculate_Click()
{
    if (refuseFigures())
        return;
    if (!(price() > 0)) {
        showMessage(RuleMessage{"Data Error", "The purchase price must be greater than zero(0)."});
        return;
    }
    if (m_stopRule != 1)
        return;
    const auto outcome = TwoPercentStopLoss(price(), valueOf(labNetWorth[0]), CheckedBoxNumber(txtPercentage),
                                            CheckedBoxNumber(txtNumUnits), m_shortTrade);
    if (const auto* message = std::get_if<RuleMessage>(&outcome)) {
        showMessage(*message);
        return;
    }
    const auto& stop = std::get<TwoPercentStop>(outcome);
    setText(labStopLossPrice, stop.StopLoss);
    setText(labStopLossAmt, stop.StopPerUnit);
    setText(labPercentageStopLoss, stop.PercentOfPrice);
}

// Shows a rule message, or else puts the unit count in the units box.
void frmStopLossCalc::showUnits(const std::variant<std::string, RuleMessage>& outcome)
{
    if (const auto* message = std::get_if<RuleMessage>(&outcome))
        showMessage(*message);
    else
        setText(txtCalcNumUnits, std::get<std::string>(outcome));
}

// Recomputes the investment value here instead of relying on focus-out having filled it.
void frmStopLossCalc::btnCalculateUnits_Click()
{
    if (refuseFigures())
        return;
    setText(labNetWorth[2],
            platform::formatNumber(CheckedBoxNumber(txtPortfolioValue[2]) + CheckedBoxNumber(txtCash[2]), "0.00"));
    showUnits(TwoPercentRiskUnits(valueOf(labNetWorth[2]), CheckedBoxNumber(txtCalcUnitRiskPerc), price(),
                                  valueOf(labCalcNumUnitsStoploss), m_shortTrade));
}

// Does nothing when the price is not positive, leaving the units box as it was.
void frmStopLossCalc::btnInvestFixedAmount_Click()
{
    if (refuseFigures())
        return;
    if (price() > 0)
        setText(txtCalcNumUnits, FixedDollarUnits(CheckedBoxNumber(txtFixedAmount), price()));
}

// The investment value is read from labNetWorth[1], which NetWorth sets when the portfolio or cash
// box of this rule loses focus.
void frmStopLossCalc::btnCalcPercInvestment_Click()
{
    if (refuseFigures())
        return;
    showUnits(PercentInvestmentUnits(price(), valueOf(labNetWorth[1]), CheckedBoxNumber(txtPercentageInvestment)));
}

// Uses the risk per unit taken from the request, not from the price box as it now stands.
void frmStopLossCalc::btnRiskDollarAmt_Click()
{
    if (refuseFigures())
        return;
    setText(txtCalcNumUnits, RiskDollarUnits(CheckedBoxNumber(txtRiskDollarAmount), m_riskPerUnit));
}

// In units mode with no unit count, the fixed-dollar and risk-dollar rules are calculated on the
// spot. The 2% risk and percentage rules show a prompt, and the window stays open whichever button
// is pressed.
void frmStopLossCalc::btnOK_Click()
{
    if (refuseFigures())
        return;
    if (m_unitsMode && CheckedBoxNumber(txtCalcNumUnits) == 0) {
        switch (m_unitsRule) {
        case 1:
            btnInvestFixedAmount_Click();
            break;
        case 0:
            platform::MsgBox("You will need to calculate the 2% Risk Rule.", platform::MB_OKCancel, "Re-Calculate");
            return;
        case 2:
            platform::MsgBox("You will need to calculate Percentage of Portfolio.", platform::MB_OKCancel,
                             "Re-Calculate");
            return;
        default:
            btnRiskDollarAmt_Click();
            break;
        }
    }
    // accepted() reports this flag to AskStopLoss and AskUnits. The settings are saved before the
    // dialog closes.
    m_accepted = true;
    saveSettings();
    accept();
}

// m_saved lets both OK and closeEvent call this while the figures are written at most once.
void frmStopLossCalc::saveSettings()
{
    if (m_saved)
        return;
    m_saved = true;
    const QLineEdit* iniBoxes[] = {txtFixPercentage, txtPercentage,        txtAvgRangeMulti,        txtATRMulti,
                                   txtFixedAmount,   txtCalcUnitRiskPerc, txtPercentageInvestment, txtRiskDollarAmount};
    // A box closed with a text that is no number keeps the figure stored.
    for (std::size_t i = 0; i < std::size(kIniBoxes); ++i)
        if (const auto figure = MiscFunctions::BoxNumber(iniBoxes[i]))
            MainIni::WriteINI(kIniBoxes[i].key, platform::formatNumber(*figure, kIniBoxes[i].pattern));
}

// Figures are stored even when the window is closed without OK.
void frmStopLossCalc::closeEvent(QCloseEvent* event)
{
    saveSettings();
    QDialog::closeEvent(event);
}

// Never consumes an event. On focus-in to the fixed-amount or risk-amount box it clears the
// previous answer. On focus-out it reformats the figure and reruns the rule it feeds.
bool frmStopLossCalc::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && event->type() == QEvent::FocusIn) {
        if (box == txtFixedAmount || box == txtRiskDollarAmount)
            txtCalcNumUnits->clear();
    } else if (box && event->type() == QEvent::FocusOut) {
        // A figure that is no number stays as typed, for a Calculate or OK
        // to name it.
        if (unreadableFigure())
            return QDialog::eventFilter(watched, event);
        if (box == txtUnitPrice)
            setText(box, platform::formatNumber(CheckedBoxNumber(box), "0.00#"));
        else if (box == txtFixPercentage)
            FixedPercentageRule();
        else if (box == txtAvgRangeMulti)
            AverageRangeRule();
        else if (box == txtATRMulti)
            AverageTrueRangeRule();
        else if (box == txtPercentage)
            setText(box, platform::formatNumber(CheckedBoxNumber(box), "0.00#"));
        else if (box == txtFixedAmount || box == txtRiskDollarAmount)
            setText(box, platform::formatNumber(CheckedBoxNumber(box), "0.00"));
        // Null slots never match, because box is not null here. A portfolio or cash box updates
        // its rule's investment value.
        for (int i = 0; i < 3; ++i) {
            const auto k = static_cast<std::size_t>(i);
            if (box == txtPortfolioValue[k] || box == txtCash[k]) {
                setText(box, platform::formatNumber(CheckedBoxNumber(box), box == txtCash[k] ? "0.00" : "0.00#"));
                NetWorth(i);
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
