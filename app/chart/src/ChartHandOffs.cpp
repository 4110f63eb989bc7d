// The value dialogs of the chart-type commands and the program's own
// hand-offs of the chart window.

#include <chart/ChartTypeDialogs.h>
#include <chart/ChartWindowCommands.h>
#include <chart/TickDayStep.h>

#include <common/DataFileRoutines.h>
#include <common/MainWindowLink.h>
#include <common/ProgramState.h>

#include <print/frmPrintChart.h>

#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/qt/qtplatform.h>
#include <platform/text.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Formats a value with up to four decimal places for the dialog's boxes, so an offered value of
// 2.5 shows as "2.5".
QString number(float value)
{
    return platform::qt::toQString(platform::formatNumber(value, "0.####"));
}

// Reads the number at the start of the box's text, so the user's entry is taken as a number.
float typed(const QLineEdit* box)
{
    return static_cast<float>(platform::text::leadingNumber(platform::qt::fromQString(box->text())));
}

// Two labelled boxes over the OK and Cancel buttons.
QGridLayout* valueLayout(QDialog* dialog, const QString& first, QLineEdit* firstBox, const QString& second,
                         QLineEdit* secondBox, QPushButton* ok, QPushButton* cancel)
{
    // The grid is installed on the dialog and the labels it creates are owned by the dialog. Row 2
    // stays empty, which leaves a gap above the buttons.
    auto* grid = new QGridLayout(dialog);
    grid->addWidget(new QLabel(first, dialog), 0, 0);
    grid->addWidget(firstBox, 0, 1);
    grid->addWidget(new QLabel(second, dialog), 1, 0);
    grid->addWidget(secondBox, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    // The button row spans both columns so OK and Cancel sit right-aligned under the boxes.
    grid->addLayout(buttons, 3, 0, 1, 2);
    // Enter presses OK.
    ok->setDefault(true);
    return grid;
}

} // namespace

frmGetValues::frmGetValues(const chart::PointFigureValues& offered, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Point & Figure Values"));
    // Both boxes start with the offered values, so accepting without typing hands them back
    // unchanged.
    txtBoxSize = new QLineEdit(number(offered.BoxSize), this);
    txtReversal = new QLineEdit(number(offered.Reversal), this);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    valueLayout(this, QStringLiteral("Box Size (cents)"), txtBoxSize, QStringLiteral("Reversal (boxes)"), txtReversal,
                btnOK, btnCancel);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOK_Click(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });
}

void frmGetValues::btnOK_Click()
{
    // The answer is read before accept() so the caller can take it once exec() returns.
    m_answer = {typed(txtBoxSize), typed(txtReversal)};
    accept();
}

void frmGetValues::btnCancel_Click()
{
    // Cancel resets the answer to an empty value rather than keeping the offered one.
    m_answer = {};
    reject();
}

namespace chart {

// Builds the hand-offs the running program uses. Each dialog is modal over the main window's MDI
// area.
ChartWindowHandOffs ChartWindowHandOffs::programHandOffs()
{
    ChartWindowHandOffs h;
    h.AskPointFigureValues = [](const PointFigureValues& offered) {
        frmGetValues dialog(offered, mainWindowLink().mdiMainStartup);
        // The dialog's answer is returned whether it was accepted or cancelled; after Cancel it is
        // the empty value set in btnCancel_Click.
        dialog.exec();
        return dialog.answer();
    };
    h.AskSwingValues = [](const SwingValues& offered) {
        frmGetSWPFValues dialog(offered, mainWindowLink().mdiMainStartup);
        dialog.exec();
        return dialog.answer();
    };
    // Trade statistics and printing are passed on as plain function pointers, while the data
    // manager is wrapped so its parameter is passed through by reference.
    h.ShowTradeStats = &TradingSignals::ShowTradeStatistics;
    h.RunDataManager = [](std::string& parameter) { DataFileRoutines::RunDataManager(parameter); };
    h.ShowPrintForm = print::DrawChartOnPrintForm;
    // The folder is joined on every call, so it follows the current ProgramFolder.
    h.TickDataFolder = [] { return platform::paths::join({programState().ProgramFolder, "Data", "TIC"}); };
    return h;
}

ChartWindowHandOffs& chartHandOffs()
{
    // Built once, on the first call; it is returned by reference, so members replaced by a caller
    // stay replaced for every later caller.
    static ChartWindowHandOffs handOffs = ChartWindowHandOffs::programHandOffs();
    return handOffs;
}

} // namespace chart
