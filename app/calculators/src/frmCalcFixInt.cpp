/*
 * Runs the fixed interest calculator dialog. The user enters amount, years and rate, how often
 * interest is added, and whether it compounds or is paid out. Calculate checks these and passes
 * them to TabulateInterest, keeping the resulting table in fixedInterestMemory(), which outlives
 * the dialog, so a reopened window shows the last table in its grid. Print lays out a block of the
 * entered figures and then the table rows in the chosen period range. Sizes are given in twips and
 * turned into pixels by px and twipsRect.
 */
#include <calculators/frmCalcFixInt.h>

#include "CalcWindowKit.h"

#include <print/PrintPreview.h>
#include <print/Printer.h>

#include <common/MainWindowLink.h>
#include <common/MiscFunctions.h>

#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/text.h>

#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace calculators::Internal;
using MiscFunctions::CheckedBoxNumber;
using FinancialCalculations::InterestPeriod;

FixedInterestMemory& fixedInterestMemory()
{
    // One memory for the whole program, kept between openings of the dialog.
    static FixedInterestMemory memory;
    return memory;
}

// With no parent given, the dialog sits over the main startup window.
frmCalcFixInt::frmCalcFixInt(QWidget* parent) : QDialog(parent ? parent : mainWindowLink().mdiMainStartup)
{
    setObjectName("frmCalcFixInt");
    setWindowTitle("Fixed Interest Calculator");
    setModal(true);
    buildControls();
    Form_Load();
}

void frmCalcFixInt::buildControls()
{
    setFixedSize(px(8760), px(5460));
    labTitle = Heading(this, "Fixed Interest Calculator", twipsRect(240, 120, 4000, 360), 3);
    Label1 = Caption(this, "Calculations do not include any bank or government charges.", twipsRect(240, 480, 7800, 255));

    const struct {
        const char* caption;
        QLineEdit** box;
    } boxes[] = {{" Amount to Invest", &txtAmount}, {" Number of Years", &txtYears}, {"Interest Rate", &txtInterest}};
    int top = 900;
    for (const auto& b : boxes) {
        QLabel* label = Caption(this, b.caption, twipsRect(240, top, 1600, 285));
        *b.box = new QLineEdit(this);
        label->setBuddy(*b.box);
        (*b.box)->setGeometry(twipsRect(1900, top - 30, 1400, 315));
        (*b.box)->setAlignment(Qt::AlignRight);
        MakeNumberBox(*b.box, true);
        top += 420;
    }
    txtAmount->setObjectName("txtAmount");
    txtYears->setObjectName("txtYears");
    txtInterest->setObjectName("txtInterest");

    Caption(this, "Interest Calculated", twipsRect(240, top, 1600, 285));
    cmbIntCalc = new QComboBox(this);
    cmbIntCalc->setObjectName("cmbIntCalc");
    // The item index is cast to InterestPeriod when calculating and set from it on load, so this
    // order must follow that enum.
    cmbIntCalc->addItems({"Daily", "Monthly", "Quarterly", "6 Monthly", "Yearly", "On Maturity"});
    cmbIntCalc->setGeometry(twipsRect(1900, top - 30, 1700, 315));
    top += 420;
    Caption(this, "Interest Payment", twipsRect(240, top, 1600, 285));
    cmbIntPaid = new QComboBox(this);
    cmbIntPaid->setObjectName("cmbIntPaid");
    // Index 0, Compounding, is what the calculation reads as compounding.
    cmbIntPaid->addItems({"Compounding", "Paid out"});
    cmbIntPaid->setGeometry(twipsRect(1900, top - 30, 1700, 315));
    top += 480;
    btnCalculate = new QPushButton("Calculate", this);
    btnCalculate->setObjectName("btnCalculate");
    btnCalculate->setGeometry(twipsRect(1900, top, 1400, 375));

    Frame3D4 = new QGroupBox("Print Range", this);
    Frame3D4->setGeometry(twipsRect(240, 3900, 3060, 1320));
    QLabel* startCaption = Caption(Frame3D4, " Start Period", twipsRect(120, 330, 1200, 285));
    // The range starts as "1" to "All"; Print takes the word All in the end box as the whole
    // table.
    txtStartPrintRange = new QLineEdit("1", Frame3D4);
    startCaption->setBuddy(txtStartPrintRange);
    txtStartPrintRange->setObjectName("txtStartPrintRange");
    txtStartPrintRange->setGeometry(twipsRect(1320, 300, 900, 315));
    QLabel* endCaption = Caption(Frame3D4, " End Period ", twipsRect(120, 780, 1200, 285));
    txtEndPrintRange = new QLineEdit("All", Frame3D4);
    endCaption->setBuddy(txtEndPrintRange);
    txtEndPrintRange->setObjectName("txtEndPrintRange");
    txtEndPrintRange->setGeometry(twipsRect(1320, 750, 900, 315));
    MakeNumberBox(txtStartPrintRange, true, [this] { txtStartPrintRange_LostFocus(); });
    MakeNumberBox(txtEndPrintRange, true, [this] { txtEndPrintRange_LostFocus(); });
    btnPrint = PictureButton(Frame3D4, QStyle::SP_FileDialogDetailedView, "btnPrint", "Print");
    btnPrint->setGeometry(twipsRect(2340, 500, 570, 450));

    grdResults = new FlexGrid(this, 4);
    grdResults->setObjectName("grdResults");
    btnOK = PictureButton(this, QStyle::SP_DialogOkButton, "btnOK", "OK");
    btnOK->setGeometry(twipsRect(7740, 4740, 780, 480));

    connect(btnCalculate, &QPushButton::clicked, this, [this] { btnCalculate_Click(); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { btnPrint_Click(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOK_Click(); });
}

void frmCalcFixInt::Form_Load()
{
    grdResults->setColumns({800, 1200, 1200, 1200}, "RRRR");
    grdResults->fitWidthToColumns(240);
    grdResults->setHeadingHeightTwips(600);
    grdResults->setGeometry(px(3840), px(900), grdResults->width(), px(3720));
    // Before any calculation the grid shows 20 empty rows.
    grdResults->setRows(20);
    cmbIntCalc->setCurrentIndex(static_cast<int>(InterestPeriod::Monthly));
    cmbIntPaid->setCurrentIndex(0);
    SetBoxText(txtAmount, "100000");
    SetBoxText(txtYears, "2");
    SetBoxText(txtInterest, "5");
    FillResultsGrid();
}

void frmCalcFixInt::FillResultsGrid()
{
    const FixedInterestMemory& memory = fixedInterestMemory();
    grdResults->clearCells();
    grdResults->setHeadings({"Period", "Interest", "Accumulated Interest", "Total Invested"});
    // A PeriodCount of 0 means nothing has been calculated yet, so only the headings show.
    if (memory.PeriodCount > 0) {
        // One more row than the table, for the heading row.
        grdResults->setRows(static_cast<int>(memory.ResultTable.size()) + 1);
        for (std::size_t i = 0; i < memory.ResultTable.size(); ++i) {
            const auto& row = memory.ResultTable[i];
            const int r = static_cast<int>(i) + 1;
            grdResults->setText(r, 0, platform::formatNumber(row.Period, "0"));
            grdResults->setText(r, 1, platform::formatNumber(row.Interest, "0.00"));
            grdResults->setText(r, 2, platform::formatNumber(row.Accumulated, "0.00"));
            grdResults->setText(r, 3, platform::formatNumber(row.Total, "0.00"));
        }
    }
}

void frmCalcFixInt::btnCalculate_Click()
{
    if (MiscFunctions::RefuseNonNumber({txtAmount, txtYears, txtInterest}))
        return;
    const double rate = CheckedBoxNumber(txtInterest);
    const double years = CheckedBoxNumber(txtYears);
    const double amount = CheckedBoxNumber(txtAmount);
    if (auto refusal = FinancialCalculations::CheckInvestment(rate, years, amount)) {
        platform::Beep();
        platform::MsgBox(refusal->Text, platform::MB_Critical, refusal->Title);
        return;
    }
    BusyCursor busy;
    FixedInterestMemory& memory = fixedInterestMemory();
    // The chosen text is kept for the print heading, and is stored even if the tabulation then
    // fails.
    memory.InterestAddedText = cmbIntCalc->currentText().toStdString();
    FinancialCalculations::InterestTable table;
    if (auto refusal = FinancialCalculations::TabulateInterest(
            rate, years, amount, static_cast<InterestPeriod>(cmbIntCalc->currentIndex()),
            cmbIntPaid->currentIndex() == 0, table)) {
        platform::Beep();
        platform::MsgBox(refusal->Text, platform::MB_Critical, refusal->Title);
        return;
    }
    // The remembered table changes only when the tabulation succeeds.
    memory.PeriodCount = table.PeriodCount;
    memory.ResultTable = std::move(table.Rows);
    FillResultsGrid();
    // The print range can be edited only once a table exists.
    txtStartPrintRange->setEnabled(memory.PeriodCount > 0);
    txtEndPrintRange->setEnabled(memory.PeriodCount > 0);
}

// A period that is no number stays as typed, for Print to name it.
void frmCalcFixInt::txtStartPrintRange_LostFocus()
{
    // A number of 0 or below becomes 1.
    if (const auto first = MiscFunctions::BoxNumber(txtStartPrintRange); first && !(*first > 0))
        SetBoxText(txtStartPrintRange, "1");
}

void frmCalcFixInt::txtEndPrintRange_LostFocus()
{
    const double periods = fixedInterestMemory().PeriodCount;
    // An end past the table is pulled back to its count, e.g. 30 with 24 periods becomes "24";
    // before any calculation the box is left as it is.
    if (const auto last = MiscFunctions::BoxNumber(txtEndPrintRange); periods != 0 && last && *last > periods)
        SetBoxText(txtEndPrintRange, platform::formatNumber(periods, "0"));
}

void frmCalcFixInt::btnPrint_Click()
{
    const FixedInterestMemory& memory = fixedInterestMemory();
    // With nothing calculated there is nothing to print.
    if (!(memory.PeriodCount > 0)) {
        platform::Beep();
        return;
    }
    const auto tableRows = static_cast<int64_t>(memory.ResultTable.size());
    // The figures print beside the table.
    if (MiscFunctions::RefuseNonNumber({txtAmount, txtYears, txtInterest, txtStartPrintRange}))
        return;
    int64_t first = 1;
    int64_t last = 0;
    // With All the start box is not read, and printing runs from period 1.
    if (platform::text::upper(platform::text::trim(BoxText(txtEndPrintRange))) == "ALL") {
        last = platform::roundHalfEven(memory.PeriodCount);
    } else {
        if (MiscFunctions::RefuseNonNumber({txtEndPrintRange}))
            return;
        if (CheckedBoxNumber(txtEndPrintRange) > memory.PeriodCount)
            SetBoxText(txtEndPrintRange, std::to_string(tableRows));
        if (CheckedBoxNumber(txtStartPrintRange) > memory.PeriodCount)
            SetBoxText(txtStartPrintRange, "1");
        // A first period below 1 would lie before the table.
        first = std::max<int64_t>(1, platform::roundHalfEven(CheckedBoxNumber(txtStartPrintRange)));
        // The last row is capped at the table's size whatever the box holds.
        last = std::min(tableRows, platform::roundHalfEven(CheckedBoxNumber(txtEndPrintRange)));
    }
    if (first > last) {
        platform::Beep();
        platform::MsgBox("Start range can not exceed end print range.", platform::MB_Critical, "Range Error");
        return;
    }
    const int64_t count = last - first + 1;
    bool proceed = true;
    // A hundred rows or more ask first, at 55 rows to a page: 150 rows give about 2.7, shown as 3
    // pages, with No as the default.
    if (count >= 100) {
        platform::Beep();
        const std::string pages = std::to_string(platform::roundHalfEven(static_cast<double>(count) / 55));
        proceed = platform::MsgBox("You are about to print " + pages + " pages. Do you wish to proceed?",
                                   platform::MB_YesNo | platform::MB_Question | platform::MB_DefaultButton2,
                                   "Printing") == platform::IDYES;
    }
    if (proceed) {
        BusyCursor busy;
        // For example, amount 100000 prints as "$100,000.00", and rate 5 is divided by 100 to
        // print as "5.00%".
        const ReportTable block = FigureBlock({
            {"Amount Invested:", " " + platform::formatNumber(CheckedBoxNumber(txtAmount), "$###,###,###.00") + " "},
            {"Investment Period:", platform::formatNumber(CheckedBoxNumber(txtYears), "#.00") + " Yrs "},
            {"Annual Interest Rate:", platform::formatNumber(CheckedBoxNumber(txtInterest) / 100, "##.00%") + " "},
            {"Interest Added:", memory.InterestAddedText},
        });
        if (LayOutReport(block)) {
            PrintTitledBlock("Fixed Term Interest Calculations");
            ReportTable table = FigureTable(4, {2, 2, 2, 2, 2, 2, 2, 2, 0, 0, 0, 0, 0, 3, 3, 3},
                                            {std::vector<std::string>{"Interest", "Interest ", "Accumulated", "Total"},
                                             std::vector<std::string>{"Period ", "Payment", "Interest", "Invested"}});
            for (int64_t n = first; n <= last; ++n) {
                const auto& row = memory.ResultTable[static_cast<std::size_t>(n - 1)];
                table.Rows.push_back({platform::formatNumber(row.Period, "0"), platform::formatNumber(row.Interest, "0.00"),
                                      platform::formatNumber(row.Accumulated, "0.00"),
                                      platform::formatNumber(row.Total, "0.00")});
            }
            if (LayOutReport(table)) {
                // An empty line separates the figure block from the table.
                print::printer().Print("");
                PrintTableHere();
            }
        }
    }
    // Reached whether or not the user chose to go on, so the report job is ended either way.
    PrintPreview::EndReportJob();
    txtAmount->setFocus();
}

void frmCalcFixInt::btnOK_Click()
{
    accept();
}
