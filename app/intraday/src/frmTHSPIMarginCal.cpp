/*
 * Works out SPI margin per contract, the number of contracts, and long and short reward, limit and
 * stop levels from nine text fields. It also keeps those fields in a small text file between
 * sessions. DoMarginCalculations works on the field texts alone and returns formatted strings, so
 * the window only copies texts in and results out. The window loads the file when it is built and
 * recalculates on some focus changes and on Calculate. It saves the fields once, in closeEvent, or
 * in the destructor if closeEvent never ran. The open window is tracked through one shared guarded
 * pointer.
 */
#include <intraday/frmTHSPIMarginCal.h>

#include <common/MiscFunctions.h>
#include <common/ProgramState.h>

#include <platform/files.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace intraday {

namespace {

std::string twoDecimals(double value)
{
    return platform::formatNumber(value, "0.00");
}

} // namespace

std::optional<MarginResults> DoMarginCalculations(const MarginFields& f)
{
    // v follows the field order: 0 balance, 1 risk %, 2 investment (skipped because it is an
    // output), 3 SPI value, 4 margin %, 5 long limit points, 6 long stop, 7 short limit, 8 short
    // stop. Any other field that holds no number makes the whole calculation return nullopt.
    std::array<double, 9> v{};
    for (std::size_t i = 0; i < f.size(); ++i) {
        if (i == 2)
            continue;
        const auto value = MiscFunctions::BoxTextNumber(f[i]);
        if (!value)
            return std::nullopt;
        v[i] = *value;
    }
    // Each step reads back what the one before it shows, as the window
    // does; what it shows is a number.
    auto shown = [](const std::string& text) { return MiscFunctions::BoxTextNumber(text).value_or(0.0); };
    MarginResults r;
    const double S = v[3];
    // A balance of 10000 at 2% risk gives "200.00".
    r.Investment = twoDecimals(v[1] * v[0] / 100);
    // An SPI value of 5000 at 4% margin gives 200.00 per contract.
    r.Results[0] = twoDecimals(v[4] * S / 100);
    const double margin = shown(r.Results[0]);
    // Investment and margin are read back from their two-decimal texts before dividing, so 200.00
    // / 200.00 gives "1". A margin of zero or less gives "0" contracts instead of dividing.
    r.Results[1] = margin > 0 ? platform::formatNumber(shown(r.Investment) / margin, "0") : "0";
    const double C = shown(r.Results[1]);
    // Result slots pair long with short: 2/3 are rewards, 4/5 limit levels and 6/7 stop levels,
    // matching the window's rows. Rewards multiply only limit points by contracts, so 1 contract
    // with 30 long limit points gives 30.00 and a long limit level of 5030.00. Long levels add the
    // limit and subtract the stop from the SPI value; short levels do the reverse.
    r.Results[2] = twoDecimals(v[5] * C);
    r.Results[4] = twoDecimals(S + v[5]);
    r.Results[6] = twoDecimals(S - v[6]);
    r.Results[3] = twoDecimals(v[7] * C);
    r.Results[5] = twoDecimals(S - v[7]);
    r.Results[7] = twoDecimals(S + v[8]);
    return r;
}

std::optional<MarginFields> ReadMarginFile(const std::string& path)
{
    // An unreadable file returns nullopt, and the caller then falls back to the defaults.
    const auto text = platform::readTextFile(path);
    if (!text)
        return std::nullopt;
    MarginFields fields = kMarginDefaults;
    std::size_t at = 0;
    // Lines past the ninth are ignored, and any field without a line keeps its default. A last
    // line with no newline still counts: find returns npos, and min clamps it to the end of the
    // text.
    for (std::size_t line = 0; line < fields.size() && at < text->size(); ++line) {
        const std::size_t end = std::min(text->find('\n', at), text->size());
        std::string_view row = std::string_view(*text).substr(at, end - at);
        // A line ending in CRLF loses its carriage return before trimming.
        if (!row.empty() && row.back() == '\r')
            row.remove_suffix(1);
        fields[line] = platform::text::trim(row);
        at = end + 1;
    }
    return fields;
}

bool WriteMarginFile(const std::string& path, const MarginFields& fields)
{
    std::string text;
    // Writes one field per line, each ending in CRLF, in the order ReadMarginFile reads them back.
    for (const std::string& field : fields)
        text += field + "\r\n";
    // A first field that begins "ï»¿" reads back whole, after a mark of its
    // own.
    return platform::writeTextFileAtomic(path, text);
}

std::string MarginFilePath()
{
    // The file sits in the Common folder under the program folder.
    return platform::paths::join({programState().ProgramFolder, "Common", "MarginAcc.dat"});
}

} // namespace intraday

namespace {

QPointer<frmTHSPIMarginCal>& marginInstance()
{
    // A QPointer becomes null once its window is destroyed, so a closed window is never handed
    // out.
    static QPointer<frmTHSPIMarginCal> window;
    return window;
}

} // namespace

frmTHSPIMarginCal::frmTHSPIMarginCal(QWidget* parent) : ClientToolWindow(parent)
{
    setObjectName("frmTHSPIMarginCal");
    setWindowTitle("SPI Margin Calculator");
    auto* grid = new QGridLayout(this);
    auto* heading = new QLabel("Vuvov Uvediz Ovoderovid", this);
    heading->setStyleSheet("font-weight: bold");
    grid->addWidget(heading, 0, 0, 1, 3, Qt::AlignHCenter);
    grid->addWidget(new QLabel("Halvern Tools", this), 1, 0, 1, 3, Qt::AlignHCenter);
    // Every input box sends its events through this window's eventFilter.
    auto box = [this](const char* name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setAlignment(Qt::AlignRight);
        edit->setFixedWidth(90);
        edit->installEventFilter(this);
        return edit;
    };
    // Each label is stored at its index in labResults, so the index passed here must match the
    // result slot DoMarginCalculations fills.
    auto result = [this](int index) {
        auto* label = new QLabel("0", this);
        label->setObjectName(QString("labResults%1").arg(index));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setMinimumWidth(90);
        labResults[static_cast<std::size_t>(index)] = label;
        return label;
    };
    txtAccBalance = box("txtAccBalance");
    txtRiskPerc = box("txtRiskPerc");
    txtInvestment = box("txtInvestment");
    txtSPIValue = box("txtSPIValue");
    txtMarginPerc = box("txtMarginPerc");
    txtLimitLong = box("txtLimitLong");
    txtStopLong = box("txtStopLong");
    txtLimitShort = box("txtLimitShort");
    txtStopShort = box("txtStopShort");

    int row = 2;
    const std::pair<const char*, QLineEdit*> upper[] = {{"Account Balance", txtAccBalance},
                                                        {"Risk Percentage", txtRiskPerc},
                                                        {"Investment Amount", txtInvestment},
                                                        {"SPI Value", txtSPIValue},
                                                        {"Margin Percentage", txtMarginPerc}};
    for (const auto& [caption, edit] : upper) {
        auto* label = new QLabel(caption, this);
        // A refused figure is named by its caption.
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        if (edit == txtRiskPerc || edit == txtMarginPerc)
            grid->addWidget(new QLabel("%", this), row, 2);
        ++row;
    }
    grid->addWidget(new QLabel("Margin Per Contract", this), row, 0);
    grid->addWidget(result(0), row++, 1);
    grid->addWidget(new QLabel("Number of Contracts", this), row, 0);
    grid->addWidget(result(1), row++, 1);
    auto* lower = new QLabel("Limit, Stop and Reward Calculations", this);
    lower->setStyleSheet("font-weight: bold");
    grid->addWidget(lower, row++, 0, 1, 3);
    grid->addWidget(new QLabel("Long Trades", this), row, 1);
    grid->addWidget(new QLabel("Short Trades", this), row++, 2);
    grid->addWidget(new QLabel("Limit Points", this), row, 0);
    grid->addWidget(txtLimitLong, row, 1);
    grid->addWidget(txtLimitShort, row++, 2);
    grid->addWidget(new QLabel("Stop Points", this), row, 0);
    grid->addWidget(txtStopLong, row, 1);
    grid->addWidget(txtStopShort, row++, 2);
    const std::pair<const char*, std::pair<int, int>> lowerResults[] = {
        {"Reward", {2, 3}}, {"Limit Level", {4, 5}}, {"Stop Level", {6, 7}}};
    for (const auto& [caption, pair] : lowerResults) {
        grid->addWidget(new QLabel(caption, this), row, 0);
        grid->addWidget(result(pair.first), row, 1);
        grid->addWidget(result(pair.second), row++, 2);
    }
    btnCalculate = new QPushButton("Calculate", this);
    btnExit = new QPushButton("Exit", this);
    grid->addWidget(btnCalculate, row, 1);
    grid->addWidget(btnExit, row, 2);
    // The point boxes share their row's caption with the other trade's.
    txtLimitLong->setAccessibleName("Long Limit Points");
    txtStopLong->setAccessibleName("Long Stop Points");
    txtLimitShort->setAccessibleName("Short Limit Points");
    txtStopShort->setAccessibleName("Short Stop Points");
    connect(btnCalculate, &QPushButton::clicked, this, [this] { btnCalculate_Click(); });
    connect(btnExit, &QPushButton::clicked, this, [this] { close(); });
    // Tab runs down the upper boxes, then through the long limit and stop, then the short ones.
    setTabOrder(txtAccBalance, txtRiskPerc);
    setTabOrder(txtRiskPerc, txtInvestment);
    setTabOrder(txtInvestment, txtSPIValue);
    setTabOrder(txtSPIValue, txtMarginPerc);
    setTabOrder(txtMarginPerc, txtLimitLong);
    setTabOrder(txtLimitLong, txtStopLong);
    setTabOrder(txtStopLong, txtLimitShort);
    setTabOrder(txtLimitShort, txtStopShort);

    // A missing or unreadable file fills the boxes with kMarginDefaults, and the results are
    // worked out at once.
    const intraday::MarginFields texts = intraday::ReadMarginFile(intraday::MarginFilePath()).value_or(intraday::kMarginDefaults);
    const auto all = boxes();
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i]->setText(QString::fromStdString(texts[i]));
    DoCalculations();
    adjustSize();
    move(10, 40);
}

frmTHSPIMarginCal::~frmTHSPIMarginCal()
{
    // Saves only when closeEvent has not already done so, so a window destroyed without being
    // closed still keeps its figures.
    if (!m_saved)
        intraday::WriteMarginFile(intraday::MarginFilePath(), fields());
}

// This order is both the file's line order and the index order DoMarginCalculations reads, so
// reordering it changes the meaning of saved files.
std::array<QLineEdit*, 9> frmTHSPIMarginCal::boxes() const
{
    return {txtAccBalance, txtRiskPerc, txtInvestment, txtSPIValue, txtMarginPerc,
            txtLimitLong,  txtStopLong, txtLimitShort, txtStopShort};
}

intraday::MarginFields frmTHSPIMarginCal::fields() const
{
    intraday::MarginFields texts;
    const auto all = boxes();
    for (std::size_t i = 0; i < all.size(); ++i)
        texts[i] = all[i]->text().toStdString();
    return texts;
}

void frmTHSPIMarginCal::DoCalculations()
{
    // With a box that holds no number nothing is worked out; Calculate
    // names it.
    const std::optional<intraday::MarginResults> r = intraday::DoMarginCalculations(fields());
    if (!r)
        return;
    // The investment is written back into its box, so a figure typed there is replaced on every
    // calculation.
    txtInvestment->setText(QString::fromStdString(r->Investment));
    for (std::size_t i = 0; i < r->Results.size(); ++i)
        labResults[i]->setText(QString::fromStdString(r->Results[i]));
}

void frmTHSPIMarginCal::btnCalculate_Click()
{
    // The investment box is not read: the calculation writes it.
    if (MiscFunctions::RefuseNonNumber({txtAccBalance, txtRiskPerc, txtSPIValue, txtMarginPerc, txtLimitLong,
                                        txtStopLong, txtLimitShort, txtStopShort}))
        return;
    DoCalculations();
}

void frmTHSPIMarginCal::closeEvent(QCloseEvent* event)
{
    // Writing here and setting m_saved keeps the destructor from writing the same figures again.
    intraday::WriteMarginFile(intraday::MarginFilePath(), fields());
    m_saved = true;
    QWidget::closeEvent(event);
}

bool frmTHSPIMarginCal::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    // Only line edits are handled; events for any other watched object pass through untouched.
    if (!edit)
        return false;
    if (event->type() == QEvent::FocusIn)
        MiscFunctions::SelectAllText(edit);
    // Leaving the risk, SPI value or either trade's first distances
    // recalculates; the other boxes wait for "Calculate".
    if (event->type() == QEvent::FocusOut &&
        (edit == txtRiskPerc || edit == txtSPIValue || edit == txtLimitLong || edit == txtStopLong ||
         edit == txtLimitShort))
        DoCalculations();
    if (event->type() == QEvent::KeyPress && edit != txtLimitLong)
        return MiscFunctions::FilterNumericKey(this, static_cast<QKeyEvent*>(event), true);
    return false;
}

frmTHSPIMarginCal* frmTHSPIMarginCal::openWindow()
{
    // Returns null when no window is open.
    return marginInstance();
}

frmTHSPIMarginCal* frmTHSPIMarginCal::Show(QWidget* parent, std::function<void(bool)> opened)
{
    // The shared pointer is handed to showOne together with the caller's callback.
    return showOne(marginInstance(), parent, std::move(opened));
}
