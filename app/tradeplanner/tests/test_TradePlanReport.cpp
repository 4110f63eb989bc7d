/*
 * Checks the trade plan report functions and the workbook window that shows, saves, exports and
 * prints a plan. The report functions (PlanDateText, ExportLines, PrintedValue, ValueRows) are
 * called directly on a sample option plan. The workbook is then driven through showing, saving,
 * reopening, exporting, printing and leaving. WorkbookTest points the global programState at a
 * temporary folder with a fixed today, so dates and proposed file names stay stable. Dialog and
 * message box answers are queued before the click that raises them, and what was asked is read
 * back afterwards.
 */
#include "TradePlanReport.h"
#include "frmTPWorkBook.h"

#include <common/ProgramState.h>

#include <print/Printer.h>

#include <platform/files.h>
#include <platform/paths.h>
#include <platform/testing/shots.h>
#include <platform/testing/testing.h>
#include <platform/testing/userinput.h>

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace TradePlans;

namespace {

// Every report here is made as at this serial, so a stored date that is no day falls back to it
// and shows as this day.
constexpr int32_t kReportToday = 45354; // 3 March 2024

// Fields are stored as strings, as a plan file holds them: the outlay carries a grouping comma the
// export must quote, and the date is a day serial that PlanDateText turns into text.
TradePlan samplePlan()
{
    TradePlan plan;
    // Type code 2 is what the report and the workbook label show as an option call.
    plan.set(TradeType, "2");
    plan.set(Symbol, "BHP");
    plan.set(OptionInfo, "$45.00 / 28-Mar-2024");
    plan.set(LastPrice, "0.26");
    plan.set(EntryPrice, "0.25");
    plan.set(TotalOutlay, "1,515.00");
    plan.set(ExpectedProfit, "270.00");
    plan.set(PlanDate, "45300");
    return plan;
}

class WorkbookTest : public ::testing::Test {
protected:
    // programState is global, so it is replaced whole before the two fields are set, and no field
    // from an earlier test leaks in. The export folder is cleared so the export dialog works out
    // its starting folder again under the new program folder.
    WorkbookTest()
    {
        programState() = ProgramState{};
        programState().ProgramFolder = m_dir.path();
        programState().TodaySerial = kReportToday;
        frmTPWorkBook::ExportFolder().clear();
    }
    // Puts back a blank state so later suites don't keep pointing at a folder the TempDir removes.
    ~WorkbookTest() override { programState() = ProgramState{}; }

    // Owns the temporary folder that holds the program folder and every file written here.
    tqtest::TempDir m_dir;
};

// Keeps a picture of the window as name.png.
void snapshot(QWidget& window, const char* name)
{
    tqtest::keepShot(window, std::string(name) + ".png");
}

// One note line and the fixed today keep every line index below stable.
std::vector<std::string> ExportLinesFor(const TradePlan& plan)
{
    return TradePlanReport::ExportLines(plan, {"Watch the premium"}, kReportToday);
}

} // namespace

// A plan file's date field that is no day of the calendar (a damaged or
// hostile file) reads as no date: the report shows today, like a blank one.
TEST(TradePlanReport, APlanDateThatIsNoDayShowsToday)
{
    // Each stored text is paired with the date it must show. Empty, zero, out-of-range,
    // overflowing and negative serials all give today's text. The last two rows mark the upper
    // limit: 2958465 still shows, and one more is refused.
    const struct {
        const char* stored;
        const char* shown;
    } rows[] = {
        {"45300", "09-Jan-2024"},
        {"", "03-Mar-2024"},
        {"0", "03-Mar-2024"},
        {"10000000000", "03-Mar-2024"},
        {"-99999999999", "03-Mar-2024"},
        {"99999999999999999999999", "03-Mar-2024"},
        {"2958466", "03-Mar-2024"}, // the day after 31 December 9999
        {"2958465", "31-Dec-9999"},
    };
    // Each row starts from a fresh sample, so only the date differs, and the stored text is
    // streamed so a failure names its row.
    for (const auto& row : rows) {
        TradePlan plan = samplePlan();
        plan.set(PlanDate, row.stored);
        EXPECT_EQ(TradePlanReport::PlanDateText(plan, kReportToday), row.shown) << row.stored;
    }
}

TEST(TradePlanReport, ExportLinesHoldNineteenLabelledValuesAndQuoteCommas)
{
    const auto lines = ExportLinesFor(samplePlan());
    // An option plan puts its strike and expiry line at index 2 ahead of the 19 value rows at 3 to
    // 21, followed by a blank line, the notes heading and one line per note. That makes 25 lines
    // with one note.
    ASSERT_GE(lines.size(), 25u);
    EXPECT_EQ(lines[0], "Trade Plan for BHP as at 09-Jan-2024");
    EXPECT_EQ(lines[1], "Trade Type: Option Trade - Call");
    EXPECT_EQ(lines[2], "Strike Price / Expiry Date: ,$45.00 / 28-Mar-2024");
    EXPECT_EQ(lines[3], "Last Price,0.26");
    // A value holding a comma is wrapped in double quotes, so a CSV reader keeps "1,515.00" as one
    // field.
    EXPECT_EQ(lines[13], "Total Outlay,\"1,515.00\"");
    // A row with nothing stored still gets its label and separating comma.
    EXPECT_EQ(lines[21], "Risk Reward Ratio,");
    EXPECT_EQ(lines[22], "");
    EXPECT_EQ(lines[23], "Trading Notes:");
    EXPECT_EQ(lines[24], "Watch the premium");
    EXPECT_EQ(TradePlanReport::ValueRows().size(), 19u);

    // A shares plan with no option info has no strike line, so Last Price moves up to index 2. Its
    // date "0" gives today, and with no notes the export ends at the heading.
    TradePlan shares = samplePlan();
    shares.set(TradeType, "0");
    shares.set(OptionInfo, "");
    shares.set(PlanDate, "0");
    const auto plain = TradePlanReport::ExportLines(shares, {}, kReportToday);
    EXPECT_EQ(plain[0], "Trade Plan for BHP as at 03-Mar-2024");
    EXPECT_EQ(plain[2], "Last Price,0.26");
    EXPECT_EQ(plain.back(), "Trading Notes:");
    // A line break in a field (a plan file's text) stays inside its field.
    const auto broken = TradePlanReport::ExportLines(shares, {"first\r\nsecond"}, kReportToday);
    EXPECT_EQ(broken.back(), "\"first\r\nsecond\"");
    // Printed values take 12 characters: "1.04" gets 8 leading spaces, and the 14-character
    // "1234567890.123" is brought down to "1234567890.1".
    EXPECT_EQ(TradePlanReport::PrintedValue("1.04"), "        1.04");
    EXPECT_EQ(TradePlanReport::PrintedValue("1234567890.123"), "1234567890.1");
}

TEST_F(WorkbookTest, APlanSavedAsReopensIdenticalWithItsNotes)
{
    // A new workbook opens on page 1, the list of plan files. GetWorkBookData moves it to page 3
    // and marks the shown plan unsaved.
    frmTPWorkBook workbook;
    EXPECT_EQ(workbook.page(), 1);
    workbook.GetWorkBookData(samplePlan());
    EXPECT_EQ(workbook.page(), 3);
    EXPECT_TRUE(workbook.unsaved());
    EXPECT_EQ(workbook.LabTradeType->text().toStdString(), "Trade Type: Option Trade - Call");
    EXPECT_EQ(workbook.labTradeInfo[1]->text().toStdString(), "BHP");
    workbook.txtComments->setPlainText(QStringLiteral("Watch the premium"));
    snapshot(workbook, "workbook-plan");

    // The save dialog is answered with a path under the TradePlans folder. The proposed name is
    // the symbol, an underscore and today in year-month-day digits.
    tqtest::ScriptedDialogs dialogs;
    const std::string path = m_dir.file("TradePlans/BHP_20240303.TPL");
    dialogs.answerSave(path);
    ASSERT_TRUE(workbook.btnSaveReport_Click());
    ASSERT_EQ(dialogs.fileRequests().size(), 1u);
    EXPECT_EQ(dialogs.fileRequests()[0].fileName, "BHP_20240303.TPL");
    EXPECT_EQ(dialogs.fileRequests()[0].title, "Save Trade Plan");
    // The plan file is written at 2048 bytes here, whatever the lengths of its values.
    EXPECT_EQ(platform::fileSize(path), 2048);
    EXPECT_EQ(workbook.LabFileName->text().toStdString(), "BHP_20240303.TPL");
    EXPECT_FALSE(workbook.unsaved());

    // Saved again under its name without ".TPL", the plan file is asked
    // about first: No keeps it and shows the dialog again.
    {
        // The typed name has no extension, so ".TPL" is added and the existing file is found. No
        // shows the dialog again, which is cancelled, so the click returns false and the file
        // keeps its bytes.
        const auto before = platform::readFile(path);
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDNO);
        dialogs.answerSave(m_dir.file("TradePlans/BHP_20240303")).answerSave(std::nullopt);
        EXPECT_FALSE(workbook.btnSaveReport_Click());
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].text, "BHP_20240303.TPL already exists.\r\nDo you want to replace it?");
        EXPECT_EQ(box.messages()[0].title, "Save Trade Plan");
        EXPECT_EQ(platform::readFile(path), before);
    }

    // A fresh workbook lists the one saved file. Opening it must give back a plan equal to the
    // sample, with its notes and file name.
    frmTPWorkBook again;
    snapshot(again, "workbook-list");
    ASSERT_EQ(again.File1->count(), 1);
    again.File1->setCurrentRow(0);
    again.btnOpen_Click();
    EXPECT_EQ(again.plan(), samplePlan());
    EXPECT_EQ(again.txtComments->toPlainText().toStdString(), "Watch the premium");
    EXPECT_EQ(again.LabFileName->text().toStdString(), "BHP_20240303.TPL");

    // A file too short to be a plan is refused and the shown plan stays.
    m_dir.write("TradePlans/AAA.TPL", "short");
    again.TurnToPage(1);
    again.File1->setCurrentRow(0);
    tqtest::ScriptedMessageBox messages;
    messages.answer(platform::IDOK);
    again.btnOpen_Click();
    EXPECT_EQ(messages.messages().at(0).title, "Trade Plan");
    EXPECT_EQ(again.LabFileName->text().toStdString(), "BHP_20240303.TPL");
    EXPECT_EQ(again.plan(), samplePlan());
}

TEST_F(WorkbookTest, ExportAndPrintTheShownPlan)
{
    frmTPWorkBook workbook;
    workbook.GetWorkBookData(samplePlan());
    // Surrounding spaces test the trim: the exported note and the box itself both end up without
    // them.
    workbook.txtComments->setPlainText(QStringLiteral("  Watch the premium  "));
    tqtest::ScriptedDialogs dialogs;
    const std::string csv = m_dir.file("Temp/BHP_TP.CSV");
    // The export dialog proposes symbol_TP.CSV in the Temp folder under the program folder and
    // asks to confirm an overwrite.
    dialogs.answerSave(csv);
    workbook.btnExport_Click();
    ASSERT_EQ(dialogs.fileRequests().size(), 1u);
    EXPECT_EQ(dialogs.fileRequests()[0].fileName, "BHP_TP.CSV");
    EXPECT_EQ(dialogs.fileRequests()[0].initialFolder, m_dir.file("Temp"));
    EXPECT_TRUE(dialogs.fileRequests()[0].confirmOverwrite);
    const auto text = platform::readTextFile(csv);
    ASSERT_TRUE(text);
    int valueRows = 0;
    // Every exported label followed by its comma is counted once, so 19 proves each value row made
    // it into the file.
    for (const auto& row : TradePlanReport::ValueRows())
        valueRows += text->find(std::string(row.Exported) + ",") != std::string::npos ? 1 : 0;
    EXPECT_EQ(valueRows, 19);
    EXPECT_NE(text->find("Trading Notes:\r\nWatch the premium\r\n"), std::string::npos);
    EXPECT_EQ(workbook.txtComments->toPlainText().toStdString(), "Watch the premium");

    const std::string pdf = m_dir.file("plan.pdf");
    {
        // For this block, the printer factory sends printing to a PDF file; a non-empty file shows
        // the page was printed.
        print::ScopedPrintDeviceFactory factory([pdf] { return print::makePdfDevice(pdf); });
        workbook.btnPrint_Click();
    }
    EXPECT_GT(platform::fileSize(pdf), 0);
}

// A name typed in other letters than a plan or an export already there is
// that file: the question names it, No keeps it and shows the dialog again,
// Yes replaces it, and the folder holds the one file.
TEST_F(WorkbookTest, ANameInOtherLettersSavesOverTheFileTheQuestionNamed)
{
    // Each row is an existing file and a typed name that differs in letter case or extension,
    // tried with No and then Yes. The question must name the file as it is spelled on disk. The
    // folder must end up with that one name, never a second file in the typed case.
    struct Row {
        bool exportIt;
        const char* existing;
        const char* typed;
        const char* title;
    } rows[] = {
        {false, "TradePlans/plan1.TPL", "TradePlans/PLAN1", "Save Trade Plan"},
        {false, "TradePlans/plan1.TPL", "TradePlans/PLAN1.tpl", "Save Trade Plan"},
        {true, "Temp/bhp_tp.csv", "Temp/BHP_TP", "Export Trade Planner"},
    };
    for (const Row& row : rows) {
        for (const int answer : {platform::IDNO, platform::IDYES}) {
            const std::string label = std::string(row.typed) + (answer == platform::IDYES ? ", Yes" : ", No");
            // "old" is written again on every pass, so a Yes on the pass before doesn't decide
            // what this pass reads.
            m_dir.write(row.existing, "old");
            frmTPWorkBook workbook;
            workbook.GetWorkBookData(samplePlan());
            workbook.show();
            tqtest::ScriptedDialogs dialogs;
            tqtest::ScriptedMessageBox box;
            tqtest::answerSaveAndReplace(dialogs, box, m_dir.file(row.typed), answer);
            // A real click on the button, so the slot runs as it does for the user.
            tqtest::userinput::click(row.exportIt ? workbook.BtnExport : workbook.btnSaveReport);
            ASSERT_EQ(box.messages().size(), 1u) << label;
            const std::string name = platform::paths::fileName(row.existing);
            EXPECT_EQ(box.messages()[0].text, name + " already exists.\r\nDo you want to replace it?") << label;
            EXPECT_EQ(box.messages()[0].title, row.title) << label;
            const std::string folder = m_dir.file(platform::paths::parent(row.existing));
            EXPECT_EQ(platform::paths::list(folder, "*"), std::vector<std::string>{name}) << label;
            if (answer == platform::IDYES)
                EXPECT_NE(m_dir.read(row.existing), "old") << label;
            else
                EXPECT_EQ(m_dir.read(row.existing), "old") << label;
        }
    }
}

TEST_F(WorkbookTest, LeavingAnUnsavedPlanAsksFirst)
{
    frmTPWorkBook workbook;
    workbook.GetWorkBookData(samplePlan());
    tqtest::ScriptedMessageBox messages;
    messages.answer(platform::IDNO);
    // Leaving with an unsaved plan asks first. No lets the form go without saving.
    workbook.imgExit_Click();
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].title, "Save Current Plan");
    EXPECT_EQ(messages.messages()[0].text, "The current Trade Plan has not been saved. Do you wish to save now?");

    frmTPWorkBook kept;
    kept.GetWorkBookData(samplePlan());
    tqtest::ScriptedDialogs dialogs;
    dialogs.answerSave(std::nullopt);
    messages.answer(platform::IDYES);
    // Yes opens the save dialog; cancelling it keeps the plan shown on page 3.
    kept.labFlipBack_Click(); // Yes, then the save dialog cancelled: the plan stays shown
    EXPECT_EQ(kept.page(), 3);
}
