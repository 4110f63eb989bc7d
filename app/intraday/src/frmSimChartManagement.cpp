/*
 * Edits the simulated chart's step size and its alarms in a fixed-layout dialog. The constructor
 * fills the step list from the shared simulated chart state, then reads each alarm row whose
 * symbol matches the simulated symbol into three figure boxes and the float type list. The event
 * filter keeps the boxes numeric and tidies them when focus leaves. On OK the figures are checked
 * and the step is stored back. All simulated alarm rows are then deleted and written afresh from
 * what the dialog shows.
 */
#include <intraday/frmSimChartManagement.h>

#include <intraday/SimulatedCharts.h>

#include <watch/AlarmStore.h>

#include <common/MiscFunctions.h>
#include <common/ProgramState.h>

#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/text.h>

#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <cstdlib>

using MiscFunctions::CheckedBoxNumber;

namespace {

// The symbol on every alarm row this dialog writes, so that isSimulatedRow can find those rows
// again.
constexpr const char* kSimSymbol = "DedUru!";

QString twoDecimals(double value)
{
    return QString::fromStdString(platform::formatNumber(value, "0.00"));
}

// Case and surrounding spaces are ignored, so a stored row with stray spaces or other casing is
// still read and deleted.
bool isSimulatedRow(const Alarms::AlarmRecord& row)
{
    return platform::text::upper(platform::text::trim(row.Symbol)) == "DEDURU!";
}

} // namespace

frmSimChartManagement::frmSimChartManagement(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmSimChartManagement");
    setWindowTitle("Simulated Chart Advanced Settings");
    setFixedSize(340, 260);
    auto* heading = new QLabel("Advanced Settings ", this);
    heading->setStyleSheet("font-weight: bold");
    heading->setGeometry(10, 8, 200, 20);
    (new QLabel("Step Chart By", this))->setGeometry(10, 34, 100, 22);
    CmbStepSize = new QComboBox(this);
    CmbStepSize->setGeometry(120, 32, 70, 24);
    (new QLabel("Records", this))->setGeometry(200, 34, 80, 22);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setGeometry(10, 62, 320, 4);
    auto* alarms = new QLabel("Alarm Management", this);
    alarms->setStyleSheet("font-weight: bold");
    alarms->setGeometry(10, 70, 200, 20);
    const char* captions[] = {"", "Fixed Price Over Alarm", "Fixed Price Under Alarm", "Floating Percentage"};
    const char* units[] = {"", "$", "$", "%"};
    // Slot 0 of txtValues is never set here. Slot 1 is the over price, 2 the under price and 3 the
    // floating percentage, matching alarm types 1, 2 and 3/4. The percentage row sits at y 182,
    // below the float type list at 154, while the other two rows fall at 98 and 126.
    for (int i = 1; i <= 3; ++i) {
        const int y = i == 3 ? 182 : 70 + i * 28;
        auto* caption = new QLabel(captions[i], this);
        caption->setGeometry(10, y + 2, 170, 22);
        auto* box = new QLineEdit("0.00", this);
        // A refused figure is named by its caption.
        caption->setBuddy(box);
        box->setAlignment(Qt::AlignRight);
        box->setGeometry(180, y, 90, 24);
        box->installEventFilter(this);
        txtValues[static_cast<std::size_t>(i)] = box;
        (new QLabel(units[i], this))->setGeometry(276, y + 2, 20, 22);
    }
    (new QLabel("Floating Alarm Type", this))->setGeometry(10, 156, 170, 22);
    cmbFloatType = new QComboBox(this);
    cmbFloatType->addItems({"None", "Stop Loss", "Breakout"});
    cmbFloatType->setGeometry(180, 154, 110, 24);
    cmbFloatType->installEventFilter(this);
    btnOK = new QPushButton("OK", this);
    btnOK->setGeometry(170, 220, 76, 28);
    btnCancel = new QPushButton("Cancel", this);
    btnCancel->setGeometry(254, 220, 76, 28);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOK_Click(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    MiscFunctions::EscapeClicks(btnCancel);

    for (int i = 1; i <= 100; ++i)
        CmbStepSize->addItem(QString::number(i));
    // A stored step of 5 selects index 4, which shows "5". A value outside 1 to 100 leaves no item
    // selected.
    const auto step = static_cast<int>(platform::wholePart(std::abs(intraday::simChartState().Settings[0].number()), 0, 101));
    CmbStepSize->setCurrentIndex(step >= 1 && step <= 100 ? step - 1 : -1);

    // Without a store or a list the dialog opens with every box at 0.00.
    m_store = Alarms::OpenStore();
    if (!m_store)
        return;
    auto rows = Alarms::ListAlarms();
    if (!rows)
        return;
    // When several simulated rows share a type, the last one read sets the box.
    for (const Alarms::AlarmRecord& row : *rows) {
        if (!isSimulatedRow(row))
            continue;
        switch (row.AlarmType) {
        // Fixed alarms show AlarmResult1, while the floating one shows its percentage from
        // AlarmValue1. Type 3 selects "Stop Loss" and type 4 selects "Breakout".
        case 1:
            txtValues[1]->setText(twoDecimals(row.AlarmResult1));
            break;
        case 2:
            txtValues[2]->setText(twoDecimals(row.AlarmResult1));
            break;
        case 3:
        case 4:
            cmbFloatType->setCurrentIndex(row.AlarmType == 3 ? 1 : 2);
            txtValues[3]->setText(twoDecimals(row.AlarmValue1));
            break;
        default:
            break;
        }
    }
}

bool frmSimChartManagement::eventFilter(QObject* watched, QEvent* event)
{
    // Returning false lets the list handle every event itself. Leaving the list with "None" chosen
    // clears the percentage.
    if (watched == cmbFloatType) {
        if (event->type() == QEvent::FocusOut && cmbFloatType->currentIndex() == 0)
            txtValues[3]->setText("0");
        return false;
    }
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box)
        return false;
    if (event->type() == QEvent::FocusIn)
        MiscFunctions::SelectAllText(box);
    // A text that is no number stays as typed, for OK to name.
    if (event->type() == QEvent::FocusOut)
        if (const auto value = MiscFunctions::BoxNumber(box))
            box->setText(twoDecimals(*value));
    // For the figure boxes, the answer from FilterNumericKey decides whether the key press is
    // swallowed.
    if (event->type() == QEvent::KeyPress)
        return MiscFunctions::FilterNumericKey(this, static_cast<QKeyEvent*>(event), true);
    return false;
}

void frmSimChartManagement::btnOK_Click()
{
    // Non-numbers are refused first, so the three figures read next come only from numeric text.
    if (MiscFunctions::RefuseNonNumber({txtValues[1], txtValues[2], txtValues[3]}))
        return;
    const double over = CheckedBoxNumber(txtValues[1]);
    const double under = CheckedBoxNumber(txtValues[2]);
    const double percentage = CheckedBoxNumber(txtValues[3]);
    const int floating = cmbFloatType->currentIndex();
    struct Check {
        bool failed;
        const char* text;
        const char* title;
    };
    // The checks run in order. The first that fails beeps, shows its message and keeps the dialog
    // open. A 5% figure with type "None" fails the third check, and 0% with "Stop Loss" fails the
    // fourth.
    const Check checks[] = {
        {over < 0, "Invalid over price figure.", "Invalid Over Price"},
        {under < 0, "Invalid under price figure.", "Invalid Under Price"},
        {percentage > 0 && floating == 0, "A float type needs to be provided.", "Invalid Float Type"},
        {percentage <= 0 && floating > 0, "A valid float percentage type needs to be provided.", "Invalid Float Figures"},
    };
    for (const Check& check : checks)
        if (check.failed) {
            platform::Beep();
            platform::MsgBox(check.text, platform::MB_Critical, check.title);
            return;
        }
    // Index 4 is stored as a step of 5. The step is saved even when the alarm store cannot be
    // opened, and the dialog is still accepted.
    intraday::simChartState().Settings[0].set(CmbStepSize->currentIndex() + 1);
    // Every simulated row is deleted before new ones are added, so a figure of zero leaves no
    // alarm of that type behind.
    if (m_store || Alarms::OpenStore()) {
        if (auto rows = Alarms::ListAlarms())
            for (const Alarms::AlarmRecord& row : *rows)
                if (isSimulatedRow(row))
                    Alarms::DeleteAlarm(row.Id);
        const auto& program = programState();
        auto add = [&](int16_t type, double value, double result) {
            Alarms::AlarmRecord row;
            row.Symbol = kSimSymbol;
            // An empty market code falls back to ASX.
            row.Market = program.CurrentMarketCode.empty() ? "ASX" : program.CurrentMarketCode;
            row.CompanyName = "Simulated Chart";
            row.Date = program.TodaySerial;
            row.AlarmType = type;
            row.AlarmValue1 = value;
            row.AlarmResult1 = result;
            Alarms::AddAlarm(row);
        };
        if (over > 0)
            add(1, over, over);
        if (under > 0)
            add(2, under, under);
        // Float type 1 is written as alarm type 3 and float type 2 as type 4, each with a fixed
        // result figure. The constructor maps these types back to the list.
        if (floating == 1)
            add(3, percentage, 0.001);
        if (floating == 2)
            add(4, percentage, 99999);
    }
    accept();
}
