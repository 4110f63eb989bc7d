/*
 * Drives the calculator windows as a user would: the fixed-interest form, the loan form and the
 * pocket calculator, through their click and focus handlers, mouse clicks and pasted text.
 * CalculatorFixture records message boxes and beeps in m_messages, whose replies must be queued
 * with answer() before the call that shows a box, and counts print jobs. PrintedTextTest instead
 * searches the text logged from the printed page. Fixed-interest results live on in
 * fixedInterestMemory from one window to the next, so both fixtures clear it around each test.
 * Screenshots and PDFs are kept with keepShot and keepPrintout.
 */
#include "CalculatorFixture.h"
#include "PastedText.h"
#include "PrintTestSupport.h"

#include <calculators/frmCalcFixInt.h>
#include <calculators/frmCalcLoan.h>
#include <calculators/frmCalculator.h>

#include <common/DateFunctions.h>

#include <platform/msgbox.h>
#include <platform/qt/qtplatform.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <platform/testing/shots.h>
#include <platform/testing/userinput.h>

namespace {

class CalculatorWindowsTest : public CalculatorFixture {
protected:
    // Cleared on both sides, so a test neither starts from another test's table nor leaves its own
    // behind.
    CalculatorWindowsTest() { fixedInterestMemory() = {}; }
    ~CalculatorWindowsTest() override { fixedInterestMemory() = {}; }

    // Sets the text directly, with no key or focus events, so no LostFocus handler runs; tests
    // call those handlers themselves where they matter.
    static void type(QLineEdit* box, const char* text) { box->setText(QString::fromUtf8(text)); }
};

TEST_F(CalculatorWindowsTest, FixedInterestDefaultsTabulateTwoYearsMonthly)
{
    frmCalcFixInt window;
    EXPECT_EQ(window.windowTitle(), "Fixed Interest Calculator");
    EXPECT_EQ(window.txtAmount->text(), "100000");
    EXPECT_EQ(window.cmbIntCalc->currentText(), "Monthly");
    EXPECT_EQ(window.cmbIntPaid->currentText(), "Compounding");
    EXPECT_EQ(window.grdResults->horizontalHeaderItem(2)->text(), "Accumulated Interest");
    EXPECT_EQ(cell(*window.grdResults, 1, 0), "") << "no table before the first calculation";

    window.btnCalculate_Click();
    ASSERT_EQ(window.grdResults->rowCount(), 24);
    // 416.67 is one month's interest on 100000 at 5%: 100000 x 0.05 / 12. Compounded over 24
    // months, the total reaches 110494.13.
    EXPECT_EQ(cell(*window.grdResults, 1, 1), "416.67");
    EXPECT_EQ(cell(*window.grdResults, 1, 3), "100416.67");
    EXPECT_EQ(cell(*window.grdResults, 24, 0), "24");
    EXPECT_EQ(cell(*window.grdResults, 24, 3), "110494.13");
    window.show();
    tqtest::keepShot(window, "fixed-interest.png");

    // Daily over 28 years is refused and the table stays.
    window.cmbIntCalc->setCurrentIndex(0);
    // Daily periods over 28 years come to 28 x 365 = 10220, which is over the 10000 limit.
    type(window.txtYears, "28");
    // The reply is queued before the click that shows the box.
    m_messages.answer(platform::IDOK);
    window.btnCalculate_Click();
    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(m_messages.messages()[0].text,
              "With these settings there are more than 10000 payments. Please change settings before proceeding.");
    EXPECT_EQ(m_messages.messages()[0].title, "Tessarine");
    EXPECT_EQ(window.grdResults->rowCount(), 24);
    // The inputs are stored in the shared memory even though the size check then turns the table
    // down.
    EXPECT_EQ(fixedInterestMemory().InterestAddedText, "Daily") << "the input check had passed";

    // Opened again, the last table is shown under the default inputs.
    frmCalcFixInt again;
    // A new window starts from the default inputs, yet it shows the table that the last successful
    // calculation left in fixedInterestMemory.
    EXPECT_EQ(again.txtYears->text(), "2");
    EXPECT_EQ(cell(*again.grdResults, 24, 3), "110494.13");
}

TEST_F(CalculatorWindowsTest, FixedInterestPrintsItsRangeToPaper)
{
    frmCalcFixInt window;
    window.btnPrint_Click();
    // With no table yet, printing only beeps and opens no job.
    EXPECT_EQ(m_messages.beeps(), 1) << "nothing to print yet";
    EXPECT_EQ(printedJobs(), 0);

    window.btnCalculate_Click();
    window.btnPrint_Click();
    ASSERT_EQ(printedJobs(), 1);
    EXPECT_EQ(printtest::pdfPageCount(printout(1)), 1);
    keepPrintout(1, "fixed-interest.pdf");

    // An end past the table is cut to it as the box is left; a start after
    // the end is refused.
    type(window.txtEndPrintRange, "30");
    // The focus handler is called by hand, because type() raises no focus event.
    window.txtEndPrintRange_LostFocus();
    EXPECT_EQ(window.txtEndPrintRange->text(), "24");
    type(window.txtStartPrintRange, "0");
    window.txtStartPrintRange_LostFocus();
    EXPECT_EQ(window.txtStartPrintRange->text(), "1");
    type(window.txtStartPrintRange, "10");
    type(window.txtEndPrintRange, "5");
    m_messages.answer(platform::IDOK);
    window.btnPrint_Click();
    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(m_messages.messages()[0].text, "Start range can not exceed end print range.");
    EXPECT_EQ(m_messages.messages()[0].title, "Range Error");

    // 120 rows ask about 2 pages; No prints nothing.
    type(window.txtYears, "10");
    // All prints every row: 10 years monthly is 120 rows, which the question reports as 2 pages.
    type(window.txtEndPrintRange, "All");
    window.btnCalculate_Click();
    m_messages.answer(platform::IDNO);
    // With the reply No, the job count stays at the single job from the first print.
    window.btnPrint_Click();
    ASSERT_EQ(m_messages.messages().size(), 2u);
    EXPECT_EQ(m_messages.messages()[1].text, "You are about to print 2 pages. Do you wish to proceed?");
    EXPECT_EQ(m_messages.messages()[1].style, platform::MB_YesNo | platform::MB_Question | platform::MB_DefaultButton2);
    EXPECT_EQ(printedJobs(), 1);
}

class PrintedTextTest : public printtest::PrintFixture {
protected:
    PrintedTextTest()
    {
        // A fixed serial for today keeps the loan's start date, and so every date printed, the
        // same on each run.
        programState().TodaySerial = 45000;
        fixedInterestMemory() = {};
    }
    ~PrintedTextTest() override { fixedInterestMemory() = {}; }
    // Searches the text logged from every print job in this test.
    bool printed(const std::string& text) const { return log().find(text) != nullptr; }
};

TEST_F(PrintedTextTest, TheHeaderBlockAndTheTableGoOnThePage)
{
    frmCalcFixInt fixed;
    fixed.btnCalculate_Click();
    fixed.btnPrint_Click();
    // The default inputs, 100000 over 2 years at 5% monthly, appear both in the header block and
    // in the table.
    for (const char* text : {"Fixed Term Interest Calculations", "Amount Invested:", "$100,000.00", "2.00 Yrs",
                             "5.00%", "Monthly", "Accumulated", "Invested", "110494.13"})
        EXPECT_TRUE(printed(text)) << text;

    frmCalcLoan loan;
    loan.btnCalculate_Click();
    loan.btnPrint_Click();
    for (const char* text : {"Loan Repayment Schedule", "Amount of Loan", "$10,000.00", "Monthly Repayments",
                             "$188.71", "Balance", "11322.76", "15-Apr-2023"})
        EXPECT_TRUE(printed(text)) << text;
    EXPECT_EQ(log().jobs, 2);
}

TEST_F(CalculatorWindowsTest, LoanDefaultsSolveTheRepaymentAndFillTheSchedule)
{
    frmCalcLoan window;
    EXPECT_EQ(window.windowTitle(), "Loan Payment Calculator");
    EXPECT_EQ(window.labRepayment->text(), "Monthly Repayments");
    EXPECT_EQ(window.labStartDate->text(), "15-Mar-2023");
    EXPECT_EQ(window.grdResults->rowCount(), 19);

    window.show();
    tqtest::userinput::click(window.btnCalculate);
    EXPECT_EQ(window.txtRepayments->text(), "188.71");
    // 60 monthly repayments of 188.71 fall 0.16 short, so a 61st repays the rest.
    EXPECT_EQ(window.PaymentCount, 61);
    EXPECT_EQ(window.grdResults->rowCount(), 79) << "5 x 12 + 20 rows with the heading";
    EXPECT_EQ(cell(*window.grdResults, 1, 1), "15-Apr-2023");
    EXPECT_EQ(cell(*window.grdResults, 1, 2), "41.67");
    EXPECT_EQ(cell(*window.grdResults, 59, 5), "188.09");
    EXPECT_EQ(cell(*window.grdResults, 60, 5), "0.16");
    // The last repayment is the 0.16 still owed.
    EXPECT_EQ(cell(*window.grdResults, 61, 2), "0.00");
    EXPECT_EQ(cell(*window.grdResults, 61, 3), "1322.76");
    EXPECT_EQ(cell(*window.grdResults, 61, 4), "11322.76");
    EXPECT_EQ(cell(*window.grdResults, 61, 5), "0.00");
    window.grdResults->scrollToItem(window.grdResults->item(60, 0), QAbstractItemView::PositionAtCenter);
    tqtest::keepShot(window, "loan.png");

    // Another frequency empties the repayment; the next calculation solves it.
    window.cmbRepayments->setCurrentIndex(0);
    EXPECT_EQ(window.labRepayment->text(), "Weekly Repayments");
    EXPECT_EQ(window.txtRepayments->text(), "");
    window.btnCalculate_Click();
    EXPECT_EQ(window.txtRepayments->text(), "43.55");
    EXPECT_EQ(window.PaymentCount, 260) << "the second schedule's rows, not the sum";

    // The rate and the term.
    window.cmbRepayments->setCurrentIndex(2);
    type(window.txtRepayments, "188.71");
    // Blanking the rate makes it the field to solve: 188.71 a month over 5 years on 10000 comes
    // back as 5%, shown with two digits before the point.
    type(window.txtInterest, "");
    window.btnCalculate_Click();
    EXPECT_EQ(window.txtInterest->text(), "05.00");
    // Blanking the term instead: 200 a month repays the 10000 at 5% in 4.7 years.
    type(window.txtRepayments, "200");
    type(window.txtYears, "");
    window.btnCalculate_Click();
    EXPECT_EQ(window.txtYears->text(), "4.7");

    window.btnPrint_Click();
    EXPECT_EQ(printedJobs(), 1);
    EXPECT_EQ(printtest::pdfPageCount(printout(1)), 2) << "the header block and 58 rows, then the rest";
    keepPrintout(1, "loan.pdf");
}

TEST_F(CalculatorWindowsTest, LoanRefusalsAndInterestOnly)
{
    frmCalcLoan window;
    // With the amount and the rate both blank, more than one figure is unknown, so the calculation
    // is refused with a field error.
    type(window.txtAmount, "");
    type(window.txtInterest, "");
    m_messages.answer(platform::IDOK);
    window.btnCalculate_Click();
    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(m_messages.messages()[0].text, "Can not determine what to calculate.\r\nOne field must be blank.");
    EXPECT_EQ(m_messages.messages()[0].title, "Field Error");

    type(window.txtAmount, "10000");
    type(window.txtInterest, "12");
    type(window.txtYears, "");
    // At 12% a year, the first month's interest on 10000 is 100, the whole repayment, so the
    // balance never falls.
    type(window.txtRepayments, "100");
    m_messages.answer(platform::IDOK);
    window.btnCalculate_Click();
    ASSERT_EQ(m_messages.messages().size(), 2u);
    EXPECT_EQ(m_messages.messages()[1].text, "With these figures the loan can not be repaid");
    EXPECT_EQ(m_messages.messages()[1].title, "TQ-Tarnwick");
    EXPECT_EQ(m_messages.messages()[1].style, platform::MB_OKOnly);

    // Interest only: the term no longer applies and shows N/A. The repayment is one month's
    // interest, 10000 x 5% / 12 = 41.67, and no schedule is built, so PaymentCount is 0.
    window.cmbRepaymentType->setCurrentIndex(0);
    EXPECT_EQ(window.txtYears->text(), "N/A");
    type(window.txtInterest, "5");
    window.btnCalculate_Click();
    EXPECT_EQ(window.txtRepayments->text(), "41.67");
    EXPECT_EQ(window.PaymentCount, 0);

    // The calendar: a picked day is the start; the first repayment falls a
    // month after it.
    window.cmbRepaymentType->setCurrentIndex(1);
    // ShowCalendar is replaced so no dialog opens; it sets the result date that the handler then
    // shows as the picked start.
    window.ShowCalendar = [] { programState().CalendarResultDate = DateFunctions::MakeDate(2023, 1, 31); };
    window.btnStartDate_Click();
    EXPECT_EQ(window.labStartDate->text(), "31-Jan-2023");
    type(window.txtYears, "5");
    type(window.txtRepayments, "");
    window.btnCalculate_Click();
    // 31 January plus one month runs 3 days past the 28 days of February 2023, hence 3 March; the
    // repayments after it keep day 3.
    EXPECT_EQ(cell(*window.grdResults, 1, 1), "03-Mar-2023");
    EXPECT_EQ(cell(*window.grdResults, 2, 1), "03-Apr-2023");
}

// A rate of 0 typed in is an interest-free loan, not a second blank field.
TEST_F(CalculatorWindowsTest, LoanWithoutInterest)
{
    // Each case blanks one field, and a member pointer names the box that should show the solved
    // figure.
    struct Case {
        const char* amount;
        const char* years;
        const char* rate;
        const char* repayment;
        QLineEdit* frmCalcLoan::*solved;
        const char* shown;
        int payments;
    } cases[] = {
        {"10000", "5", "0", "", &frmCalcLoan::txtRepayments, "166.67", 60},
        {"", "5", "0", "100", &frmCalcLoan::txtAmount, "6000.00", 60},
        {"10000", "", "0.00", "200", &frmCalcLoan::txtYears, "4.2", 50},
    };
    // With no interest, each figure is plain arithmetic: 10000 / 60 = 166.67, 100 x 60 = 6000.00,
    // and 10000 / 200 = 50 repayments, shown as 4.2 years.
    for (const Case& c : cases) {
        // whileShown opens the window through ShowLoanCalculator and runs the checks while it is
        // on screen.
        whileShown<frmCalcLoan>([] { CalculatorWindows::ShowLoanCalculator(nullptr); }, [&](frmCalcLoan& window) {
            typeInto(window.txtAmount, c.amount);
            typeInto(window.txtYears, c.years);
            typeInto(window.txtInterest, c.rate);
            typeInto(window.txtRepayments, c.repayment);
            QTest::mouseClick(window.btnCalculate, Qt::LeftButton);
            EXPECT_EQ((window.*c.solved)->text().toStdString(), c.shown) << c.shown;
            EXPECT_EQ(window.PaymentCount, c.payments) << c.shown;
            EXPECT_EQ(cell(*window.grdResults, 1, 2), "0.00") << "no interest";
            // Keeps one screenshot, from the case that solves the repayment.
            if (c.payments == 60 && std::string(c.repayment).empty())
                tqtest::keepShot(window, "loan-free.png");
        });
        // No message box may appear for a rate of 0.
        EXPECT_TRUE(m_messages.messages().empty()) << c.shown;
    }

    // A rate box with words in it is blank as before: with the repayment
    // also blank, that is two blank fields.
    m_messages.answer(platform::IDOK);
    whileShown<frmCalcLoan>([] { CalculatorWindows::ShowLoanCalculator(nullptr); }, [](frmCalcLoan& window) {
        window.txtInterest->setText("N/A");
        QTest::mouseClick(window.btnCalculate, Qt::LeftButton);
    });
    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(m_messages.messages()[0].text, "Can not determine what to calculate.\r\nOne field must be blank.");
}

// A figure pasted as "5,5", "1,234.50" or "5abc" is named by its caption and
// nothing is worked out from it: never a rate of 5 or a loan of 1.
TEST_F(CalculatorWindowsTest, AFigureThatIsNoNumberIsRefusedByItsCaption)
{
    whileShown<frmCalcFixInt>([] { CalculatorWindows::ShowFixedInterestCalculator(nullptr); },
                              [&](frmCalcFixInt& window) {
        commontest::paste(window.txtInterest, "5,5");
        m_messages.answer(platform::IDOK);
        QTest::mouseClick(window.btnCalculate, Qt::LeftButton);
        // expectRefused holds the checks on the refusal for that box: its caption and the pasted
        // text.
        expectRefused(window.txtInterest, "Interest Rate", "5,5");
        // PeriodCount stays at the 0 the fixture cleared it to, since no table was built.
        EXPECT_EQ(fixedInterestMemory().PeriodCount, 0) << "nothing tabulated";
        tqtest::keepShot(window, "fixed-interest-refused.png");
    });
    // Each row pastes into one loan box chosen by member pointer. The repayment box, blank by
    // default, must stay blank because nothing is solved.
    const struct {
        QLineEdit* frmCalcLoan::*figure;
        const char* pasted;
        const char* caption;
    } rows[] = {
        {&frmCalcLoan::txtAmount, "1,234.50", "Amount of Loan"},
        {&frmCalcLoan::txtInterest, "5abc", "Annual Interest Rate"},
    };
    for (const auto& row : rows)
        whileShown<frmCalcLoan>([] { CalculatorWindows::ShowLoanCalculator(nullptr); }, [&](frmCalcLoan& window) {
            commontest::paste(window.*row.figure, row.pasted);
            m_messages.answer(platform::IDOK);
            QTest::mouseClick(window.btnCalculate, Qt::LeftButton);
            expectRefused(window.*row.figure, row.caption, row.pasted);
            EXPECT_EQ(window.txtRepayments->text(), "") << row.pasted << ": nothing worked out";
        });
}

// A figure typed at once after the click into its box, the keys waiting
// behind the click, replaces what the box held and stays whole.
TEST_F(CalculatorWindowsTest, AFigureTypedWithTheClickIsKeptWhole)
{
    namespace user = tqtest::userinput;
    whileShown<frmCalcLoan>([] { CalculatorWindows::ShowLoanCalculator(nullptr); }, [&](frmCalcLoan& window) {
        // The window is made active so that the click can move keyboard focus and the queued keys
        // reach the clicked box.
        QApplication::setActiveWindow(&window);
        // The amount has the focus as the window opens: it comes second.
        for (QLineEdit* box : {window.txtInterest, window.txtAmount}) {
            // typeAhead queues the keys behind the click; sendPostedEvents then delivers both, in
            // that order.
            user::typeAhead(box, QStringLiteral("12.50"));
            user::click(box);
            QApplication::sendPostedEvents();
            EXPECT_EQ(box->text().toStdString(), "12.50");
        }
    });
}

TEST_F(CalculatorWindowsTest, ThePocketCalculatorWorksWithTheMouse)
{
    using namespace CalculatorKeys;
    // Made on the heap because copy-and-close deletes the window later, through the deferred
    // delete processed near the end.
    auto* window = new frmCalculator;
    window->show();
    // openWindow reports the open pocket calculator; it goes back to null once this window is
    // destroyed.
    EXPECT_EQ(frmCalculator::openWindow(), window);
    EXPECT_EQ(window->windowTitle(), "Calculator");
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    // A tool window whose title bar holds its caption and a close button
    // only, and has room for the whole caption beside the minimise and
    // maximise buttons a desktop may draw all the same; its display and
    // keypad in the middle.
    EXPECT_EQ(window->windowType(), Qt::Tool);
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint) << "the desktop is told which buttons";
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(window->height(), calculators::Internal::px(1785));
    EXPECT_GE(window->width(), platform::qt::captionWidth(*window));
    EXPECT_GE(window->width(), calculators::Internal::px(2370));
    // The keypad image and the display are both centred, to within a pixel.
    EXPECT_NEAR(window->picNumUp->geometry().center().x(), window->width() / 2, 1);
    EXPECT_NEAR(window->Results->mapTo(window, window->Results->rect().center()).x(), window->width() / 2, 1);
    EXPECT_EQ(window->Results->text(), "0");
    EXPECT_FALSE(window->labMemoryFlag->isVisible());
    // Calls the mouse handlers directly at the centre of the key's image rectangle, with no Qt
    // mouse events.
    const auto click = [window](int16_t code) {
        const QPoint at = KeyImage(code).center();
        window->picNumUp_MouseDown(at.x(), at.y());
        window->picNumUp_MouseUp();
    };

    // Pressed on 7 and released anywhere: 7 acts and its key is drawn up
    // again.
    const QImage before = window->picNumUp->pixmap().toImage();
    const QPoint seven = KeyImage(7).center();
    QTest::mousePress(window->picNumUp, Qt::LeftButton, {}, seven);
    EXPECT_NE(window->picNumUp->pixmap().toImage(), before) << "the key looks pressed";
    QTest::mouseRelease(window->picNumUp, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(window->Results->text(), "7");
    EXPECT_EQ(window->picNumUp->pixmap().toImage(), before);

    // A gap does nothing and paints nothing.
    window->picNumUp_MouseDown(28, 10);
    window->picNumUp_MouseUp();
    EXPECT_EQ(window->Results->text(), "7");
    EXPECT_EQ(window->picNumUp->pixmap().toImage(), before);

    click(kMemoryStore);
    EXPECT_TRUE(window->labMemoryFlag->isVisible());
    // Two Cs clear any entry and any sum; 5 / 0 followed by = then raises the divide-by-zero box.
    for (int16_t key : std::initializer_list<int16_t>{kClear, kClear, 5, kDivide, 0})
        click(key);
    m_messages.answer(platform::IDOK);
    click(kEquals);
    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(m_messages.messages()[0].text, "Can not divide by 0.");
    EXPECT_EQ(m_messages.messages()[0].title, "Calculator Error");
    // In the error state the point still appends, giving 0.
    click(kPoint);
    tqtest::keepShot(*window, "calculator.png");

    QGuiApplication::clipboard()->clear();
    click(kCopyAndClose);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "0.") << "the display as shown";
    // Processes the pending deferred delete, so the window is gone before openWindow is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmCalculator::openWindow(), nullptr);
}

// Whole sums keyed with the mouse on the window the "Standard Calculator"
// item opens, each from a fresh window.
TEST_F(CalculatorWindowsTest, ThePocketCalculatorAnswersWholeSumsKeyedWithTheMouse)
{
    using namespace CalculatorKeys;
    struct Case {
        const char* keys; // as written on the keys; "/" divides, "*" multiplies
        const char* display;
        int divideMessages = 0;
    } cases[] = {
        {"12+3=", "15"},
        {"200+10%", "20"},
        {"2+3==7+1=", "8"},
        {"200+10%=7+3=", "10"},
        {"12+5C6=", "18"},
        {"12+5CC6=", "6"},
        {"5/0=", "0", 1},
        {"5/0=CC2+3=", "5", 1},
        {"5/0=C2+3=", "023", 1},
        {"200+10%=C7+3=", "10"},
        {"5/0=+*=CC6*7=", "42", 1},
        {"9-12*2=", "-6"},
        {"34C5", "05"},
    };
    // Maps each written character to its key code; digits fall to the default, key - '0', so '7'
    // becomes 7.
    auto codeOf = [](char key) -> int16_t {
        switch (key) {
        case 'C': return kClear;
        case '.': return kPoint;
        case '/': return kDivide;
        case '*': return kMultiply;
        case '-': return kSubtract;
        case '+': return kAdd;
        case '%': return kPercent;
        case '=': return kEquals;
        default: return static_cast<int16_t>(key - '0');
        }
    };
    // For 5/0=C2+3=, one C leaves the error state on, so + and = are ignored and the digits append
    // to the 0 left shown, giving 023.
    for (const Case& c : cases) {
        CalculatorWindows::ShowStandardCalculator(nullptr);
        frmCalculator* window = frmCalculator::openWindow();
        ASSERT_TRUE(window);
        // Drops the messages recorded in earlier cases, so that the counts and indexes below refer
        // to this sequence only.
        m_messages.clear();
        // One reply for each expected divide-by-zero box, all queued before any key is clicked.
        for (int i = 0; i < c.divideMessages; ++i)
            m_messages.answer(platform::IDOK);
        for (const char* key = c.keys; *key; ++key)
            tqtest::userinput::click(window->picNumUp, KeyImage(codeOf(*key)).center());
        EXPECT_EQ(window->Results->text().toStdString(), c.display) << c.keys;
        ASSERT_EQ(m_messages.messages().size(), static_cast<std::size_t>(c.divideMessages)) << c.keys;
        if (c.divideMessages > 0) {
            EXPECT_EQ(m_messages.messages()[0].text, "Can not divide by 0.");
            EXPECT_EQ(m_messages.messages()[0].title, "Calculator Error");
        }
        if (std::string(c.keys) == "200+10%=C7+3=")
            tqtest::keepShot(*window, "calculator-sum.png");
        // Deleting the window lets the next case start from a fresh one.
        delete window;
    }
}

} // namespace
