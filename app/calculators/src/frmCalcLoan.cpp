/*
 * A modal loan calculator where the user fills in three of the four figures (loan amount, term in
 * years, annual rate and periodic repayment) and Calculate has fc::SolveLoan work out the one left
 * blank. buildControls creates and wires the widgets, then Form_Load sets the defaults: today as
 * the start date, principal-and-interest and monthly repayments, plus an empty schedule grid. When
 * an answer asks for a schedule, BuildRepaymentSchedule reads the boxes again and fills grdResults
 * from fc::BuildSchedule, counting the rows in PaymentCount. btnPrint_Click prints the figures and
 * then reads back grid rows 1 to PaymentCount. Choosing interest-only clears the schedule and
 * writes "N/A" as the term, which Calculate treats as a blank box.
 */
#include <calculators/frmCalcLoan.h>

#include "CalcWindowKit.h"

#include <calculators/FinancialCalculations.h>

#include <print/PrintPreview.h>
#include <print/Printer.h>

#include <common/MainWindowLink.h>
#include <common/MiscFunctions.h>
#include <common/ProgramState.h>
#include <common/frmCalendar.h>

#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/text.h>

#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <vector>

using namespace calculators::Internal;
using MiscFunctions::CheckedBoxNumber;
namespace fc = FinancialCalculations;

namespace {

// Beeps, then shows the refusal's text and title, with the critical icon only when the refusal
// asks for an error icon and a plain OK box otherwise.
void showLoanRefusal(const fc::Refusal& refusal)
{
    platform::Beep();
    platform::MsgBox(refusal.Text, refusal.ErrorIcon ? platform::MB_Critical : platform::MB_OKOnly, refusal.Title);
}

} // namespace

// With no parent given, the dialog belongs to the main startup window. buildControls must run
// before Form_Load, because Form_Load writes to the labels and lists that buildControls creates.
frmCalcLoan::frmCalcLoan(QWidget* parent) : QDialog(parent ? parent : mainWindowLink().mdiMainStartup)
{
    setObjectName("frmCalcLoan");
    setWindowTitle("Loan Payment Calculator");
    setModal(true);
    // The start-date button reaches the calendar only through this callable. The calendar trades
    // dates with this form through programState rather than through a return value.
    ShowCalendar = [this] {
        frmCalendar calendar(this);
        calendar.exec();
    };
    buildControls();
    Form_Load();
}

void frmCalcLoan::buildControls()
{
    setFixedSize(px(11100), px(5700));
    Heading(this, "Loan Repayment Calculator", twipsRect(240, 120, 4200, 360), 3);
    auto* note = Caption(this, "Any one field can be left blank and will be calculated when the Calculate button is clicked.",
                         twipsRect(240, 450, 3500, 700));
    note->setWordWrap(true);

    // Drives the four number boxes. Each entry's member pointer stays null until the loop below
    // stores the new QLineEdit through it.
    const struct {
        const char* caption;
        const char* name;
        QLineEdit** box;
    } boxes[] = {{" Amount of Loan", "txtAmount", &txtAmount},
                 {" Number of Years", "txtYears", &txtYears},
                 {" Annual Interest Rate", "txtInterest", &txtInterest},
                 {" Monthly Repayment", "txtRepayments", &txtRepayments}};
    // Rows step down by 420 from 1260, so the fourth box sits at 2520 and top leaves the loop at
    // 2940, where the repayment-rate row begins.
    int top = 1260;
    for (const auto& b : boxes) {
        QLabel* label = Caption(this, b.caption, twipsRect(240, top, 2000, 285));
        // The repayment label is kept because cmbRepayments_Click rewrites its caption whenever
        // the period changes.
        if (b.box == &txtRepayments)
            labRepayment = label;
        *b.box = new QLineEdit(this);
        label->setBuddy(*b.box);
        (*b.box)->setObjectName(b.name);
        (*b.box)->setGeometry(twipsRect(2600, top - 30, 1400, 315));
        (*b.box)->setAlignment(Qt::AlignRight);
        MakeNumberBox(*b.box, true);
        top += 420;
    }
    labRepayment->setObjectName("labRepayment");
    // The repayment box is left empty, so the first Calculate solves for the repayment from these
    // defaults.
    SetBoxText(txtAmount, "10000");
    SetBoxText(txtYears, "5");
    SetBoxText(txtInterest, "5");

    Caption(this, "Repayment Rate", twipsRect(240, top, 2000, 285));
    cmbRepayments = new QComboBox(this);
    cmbRepayments->setObjectName("cmbRepayments");
    cmbRepayments->addItems({"Weekly", "Fortnightly", "Monthly"});
    cmbRepayments->setGeometry(twipsRect(2600, top - 30, 1400, 315));
    top += 420;
    Caption(this, "Repayment Type", twipsRect(240, top, 2000, 285));
    cmbRepaymentType = new QComboBox(this);
    cmbRepaymentType->setObjectName("cmbRepaymentType");
    cmbRepaymentType->addItems({"Interest Only", "Principal and Interest"});
    cmbRepaymentType->setGeometry(twipsRect(1800, top - 30, 2200, 315));
    top += 420;
    Caption(this, "Starting date of loan", twipsRect(240, top, 2000, 285));
    labStartDate = Caption(this, "", twipsRect(2300, top - 30, 1300, 315));
    labStartDate->setObjectName("labStartDate");
    labStartDate->setFrameShape(QFrame::Panel);
    labStartDate->setFrameShadow(QFrame::Sunken);
    btnStartDate = new QPushButton("...", this);
    btnStartDate->setObjectName("btnStartDate");
    btnStartDate->setGeometry(twipsRect(3660, top - 30, 340, 315));
    top += 480;
    btnCalculate = new QPushButton("C&alculate", this);
    btnCalculate->setObjectName("btnCalculate");
    btnCalculate->setGeometry(twipsRect(2600, top, 1400, 375));

    grdResults = new FlexGrid(this, 6);
    grdResults->setObjectName("grdResults");
    btnPrint = PictureButton(this, QStyle::SP_FileDialogDetailedView, "btnPrint", "Print");
    btnPrint->setGeometry(twipsRect(240, 4920, 600, 480));
    btnOk = PictureButton(this, QStyle::SP_DialogOkButton, "btnOk", "OK");
    btnOk->setGeometry(twipsRect(3300, 4920, 700, 480));

    // These are connected after the items are added, so filling the lists fires nothing. The index
    // changes that Form_Load makes do reach the handlers.
    connect(cmbRepayments, &QComboBox::currentIndexChanged, this, [this] { cmbRepayments_Click(); });
    connect(cmbRepaymentType, &QComboBox::currentIndexChanged, this, [this] { cmbRepaymentType_Click(); });
    connect(btnStartDate, &QPushButton::clicked, this, [this] { btnStartDate_Click(); });
    connect(btnCalculate, &QPushButton::clicked, this, [this] { btnCalculate_Click(); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { btnPrint_Click(); });
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOk_Click(); });
}

void frmCalcLoan::Form_Load()
{
    LoanStartDate = programState().TodaySerial;
    labStartDate->setText(QString::fromStdString(LongDate(LoanStartDate)));
    // Index 1 is Principal and Interest, so the interest-only handler that this change triggers
    // returns without writing "N/A".
    cmbRepaymentType->setCurrentIndex(1);
    cmbRepayments->setCurrentIndex(2);
    // Called directly so that the label reads "Monthly Repayments" and the repayment box is empty
    // once loading ends.
    cmbRepayments_Click();
    SetupScheduleGrid(20);
}

// Besides sizing the grid, this zeroes PaymentCount, so printing never reads rows left over from
// an earlier schedule.
void frmCalcLoan::SetupScheduleGrid(int rows)
{
    grdResults->setRows(rows);
    grdResults->clearCells();
    PaymentCount = 0;
    grdResults->setHeadings(
        {"Pay Num", "Date", "Monthly Interest", "Total Interest", "Total Payments", "Outstanding Balance"});
    // One width and one alignment letter per column: the payment number is right-aligned and the
    // date left-aligned.
    grdResults->setColumns({500, 1200, 1000, 1200, 1200, 1200}, "RLRRRR");
    grdResults->setHeadingHeightTwips(600);
    grdResults->fitWidthToColumns(300);
    grdResults->setGeometry(px(4260), px(1200), grdResults->width(), px(4200));
}

// Produces captions such as "Weekly Repayments". The old repayment is cleared because it was for
// another period, which leaves that box blank for the next solve.
void frmCalcLoan::cmbRepayments_Click()
{
    labRepayment->setText(cmbRepayments->currentText() + " Repayments");
    txtRepayments->clear();
}

// Only index 0 (Interest Only) acts here. Switching back to principal-and-interest leaves "N/A" in
// the years box until the user replaces it.
void frmCalcLoan::cmbRepaymentType_Click()
{
    if (cmbRepaymentType->currentIndex() != 0)
        return;
    grdResults->clearCells();
    PaymentCount = 0;
    SetBoxText(txtYears, "N/A");
}

// The calendar starts from the current start date. A result of 0 means no date was picked, so the
// previous start date stays and is shown again.
void frmCalcLoan::btnStartDate_Click()
{
    auto& state = programState();
    state.CalendarStartDate = LoanStartDate;
    ShowCalendar();
    if (state.CalendarResultDate != 0)
        LoanStartDate = state.CalendarResultDate;
    labStartDate->setText(QString::fromStdString(LongDate(LoanStartDate)));
}

void frmCalcLoan::btnCalculate_Click()
{
    // "N/A", which the window shows for the term of an interest-only loan,
    // is a field left blank; any other text must be a number.
    std::vector<QLineEdit*> figures;
    for (QLineEdit* box : {txtAmount, txtYears, txtInterest, txtRepayments})
        if (platform::text::trim(BoxText(box)) != "N/A")
            figures.push_back(box);
    // Stops here when RefuseNonNumber reports a box it will not accept. Boxes holding "N/A" were
    // left out of the check above.
    if (MiscFunctions::RefuseNonNumber(figures))
        return;
    fc::LoanFields fields;
    fields.Repayment = CheckedBoxNumber(txtRepayments);
    fields.Years = CheckedBoxNumber(txtYears);
    fields.Rate = CheckedBoxNumber(txtInterest);
    // ZeroRate is set only when the rate box really holds a number equal to zero. This lets
    // SolveLoan tell a typed 0% apart from a rate box that yields 0 without holding a number.
    fields.ZeroRate = fields.Rate == 0 && HoldsNumber(txtInterest);
    fields.Amount = CheckedBoxNumber(txtAmount);
    // An index of -1 means the list has no selection; the member PeriodsPerYear then keeps the
    // value from the last calculation.
    if (cmbRepayments->currentIndex() >= 0)
        PeriodsPerYear = fc::PeriodsPerYear(cmbRepayments->currentIndex());
    fields.PeriodsPerYear = PeriodsPerYear;
    // The first argument is true for an interest-only loan.
    const fc::LoanAnswer answer = fc::SolveLoan(cmbRepaymentType->currentIndex() == 0, fields);
    if (answer.Refused) {
        showLoanRefusal(*answer.Refused);
        return;
    }
    // Only the box of the solved field is written. LoanField::None changes no box.
    switch (answer.Solved) {
    case fc::LoanField::Amount: SetBoxText(txtAmount, answer.Text); break;
    case fc::LoanField::Years: SetBoxText(txtYears, answer.Text); break;
    case fc::LoanField::Rate: SetBoxText(txtInterest, answer.Text); break;
    case fc::LoanField::Repayment: SetBoxText(txtRepayments, answer.Text); break;
    case fc::LoanField::None: break;
    }
    if (answer.BuildSchedule)
        BuildRepaymentSchedule();
}

void frmCalcLoan::BuildRepaymentSchedule()
{
    // The busy cursor lasts until this method returns, so it covers filling the grid and any
    // refusal box.
    BusyCursor busy;
    fc::LoanFields fields;
    // The figures as the boxes show them, a value just worked out rounded to
    // its pattern.
    fields.Repayment = CheckedBoxNumber(txtRepayments);
    fields.Years = CheckedBoxNumber(txtYears);
    fields.Rate = CheckedBoxNumber(txtInterest);
    fields.ZeroRate = fields.Rate == 0 && HoldsNumber(txtInterest);
    fields.Amount = CheckedBoxNumber(txtAmount);
    // Here the list index is passed without the -1 check that btnCalculate_Click makes.
    fields.PeriodsPerYear = fc::PeriodsPerYear(cmbRepayments->currentIndex());
    // A start date of 0 falls back to today's serial.
    const int32_t start = LoanStartDate != 0 ? LoanStartDate : programState().TodaySerial;
    fc::Schedule schedule;
    // BuildSchedule can return a refusal and still fill rows. Those rows are put in the grid
    // first, and the refusal is shown after them.
    const auto refusal = fc::BuildSchedule(fields, start, schedule);
    // The grid keeps at least one row even when the schedule has none.
    SetupScheduleGrid(std::max(schedule.GridRows, 1));
    for (const fc::ScheduleRow& row : schedule.Rows) {
        ++PaymentCount;
        // Each row's Number is used as its grid row, and PaymentCount counts the rows written.
        // Printing later reads grid rows 1 to PaymentCount.
        grdResults->setText(row.Number, 0, platform::formatNumber(static_cast<double>(row.Number), "0"));
        grdResults->setText(row.Number, 1, LongDate(row.Date));
        grdResults->setText(row.Number, 2, platform::formatNumber(row.Interest, "0.00"));
        grdResults->setText(row.Number, 3, platform::formatNumber(row.TotalInterest, "0.00"));
        grdResults->setText(row.Number, 4, platform::formatNumber(row.TotalPayments, "0.00"));
        grdResults->setText(row.Number, 5, platform::formatNumber(row.Balance, "0.00"));
    }
    if (refusal)
        showLoanRefusal(*refusal);
}

// The inner block ends the busy cursor before EndReportJob runs. EndReportJob runs even when the
// layout fails and nothing is printed.
void frmCalcLoan::btnPrint_Click()
{
    {
        BusyCursor busy;
        // Label and value pairs for the figures block. The rate box holds a percentage such as 5,
        // and dividing by 100 gives 0.05, which the % pattern shows as 5.00%.
        const ReportTable block = FigureBlock({
            {" Amount of Loan ", " " + platform::formatNumber(CheckedBoxNumber(txtAmount), "$###,###,###.00") + " "},
            {" Period of Load (Yrs)  ", " " + platform::formatNumber(CheckedBoxNumber(txtYears), "#.00")},
            {" Annual Interest Rate  ", " " + platform::formatNumber(CheckedBoxNumber(txtInterest) / 100, "##.00%")},
            {" " + labRepayment->text().toStdString() + " ",
             " " + platform::formatNumber(CheckedBoxNumber(txtRepayments), "$###,###,###.00")},
            {" ", " "},
        });
        PrintPreview::Report& r = PrintPreview::report();
        // If the figures block can't be laid out, nothing else is printed.
        if (LayOutReport(block)) {
            r.Settings.FooterFontBold = false;
            r.Settings.FooterFontSize = 8;
            PrintTitledBlock("Loan Repayment Schedule");
            // Six columns with two heading rows. The headings are stacked, so column 3 reads
            // "Interest" over "Payments".
            ReportTable table = FigureTable(6, {2, 1, 2, 2, 2, 2, 2, 2, 0, 0, 0, 0, 0, 3, 3, 3},
                                            {std::vector<std::string>{"Pay", " ", "Interest", "Total", "Total", " "},
                                             std::vector<std::string>{"Num", "Date", "Payments", "Interest",
                                                                      "Payments", "Balance"}});
            // The table copies the grid's text, so the printout matches what the window shows
            // without working anything out again.
            for (int row = 1; row <= PaymentCount; ++row) {
                std::vector<std::string> cells;
                for (int c = 0; c < 6; ++c)
                    cells.push_back(grdResults->text(row, c));
                table.Rows.push_back(std::move(cells));
            }
            // The schedule table is printed only when the grid has payment rows.
            if (PaymentCount > 0 && LayOutReport(table)) {
                r.Settings.FooterFontBold = false;
                r.Settings.FooterFontSize = 8;
                PrintTableHere();
            }
        }
    }
    PrintPreview::EndReportJob();
    txtAmount->setFocus();
}

void frmCalcLoan::btnOk_Click()
{
    // OK closes the dialog as accepted.
    accept();
}
