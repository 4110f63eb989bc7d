/*
 * Exercises the edit-data window, frmEditData, over EOD files seeded in a temporary data folder.
 * Opening a file fills the grid, the record count and the header fields. The edit box adds,
 * inserts and edits rows, the multiply panel scales a date range, export writes CSV, and a
 * confirmed save keeps a backup and rewrites the file. The window reads its file path and new-file
 * mode from dataManagerState when it is constructed, so open() sets both first. Text helpers in
 * EditDataText are checked directly beside the window. Message boxes are answered from a
 * ScriptedMessageBox queue filled before the action that raises them.
 */
#include "DataManagerFixture.h"
#include "PastedText.h"

#include <datamanager/frmEditData.h>

#include <common/DataFiles.h>

#include <platform/qt/qtplatform.h>
#include <platform/testing/killing.h>
#include <platform/testing/shots.h>
#include <platform/testing/userinput.h>

#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <cstdlib>

using platform::qt::fromQString;
using tqmain::fixture::makeBar;

namespace {

// Registers the ASX folder and fixes today at 9 March 2012, the date a new file's first Add
// proposes.
class EditDataTest : public DataManagerFixture {
protected:
    EditDataTest()
    {
        loadWithFolderList("%\\Data\\ASX,ASX,Australian Stocks\r\n");
        programState().TodaySerial = day(2012, 3, 9);
    }

    // Thu 4, Fri 5 and Mon 8 March 2004 with flags 0, 2 and 4.
    std::string writeMarch()
    {
        // makeBar takes date, open, high, low, close, volume, open interest and flag; the grid
        // shows the open interest 5 of the second bar.
        return writeEod("Data/ASX/BHP.EOD", {makeBar(day(2004, 3, 4), 1.23f, 1.5f, 1.2f, 1.25f, 1000, 0, 0),
                                             makeBar(day(2004, 3, 5), 2.0f, 2.5f, 1.75f, 2.125f, 2000, 5, 2),
                                             makeBar(day(2004, 3, 8), 3.0f, 3.0f, 3.0f, 3.0f, 0, 0, 4)});
    }

    // The constructor reads SelectedFilePath and NewFileMode, so both must be set before the
    // window is made.
    std::unique_ptr<frmEditData> open(const std::string& path, bool newFile = false)
    {
        dataManagerState().SelectedFilePath = path;
        dataManagerState().NewFileMode = newFile;
        return std::make_unique<frmEditData>();
    }

    // Assumes the cell has an item, so only populated rows may be read.
    static std::string text(const QTableWidget* grid, int row, int column)
    {
        return fromQString(grid->item(row, column)->text());
    }
};

TEST_F(EditDataTest, AFileOpensAsRowsAndHeaderFieldsAndAnUnchangedSaveKeepsItButTheZeroFlag)
{
    const std::string path = writeMarch();
    const auto before = platform::readFile(path).value();
    auto window = open(path);
    EXPECT_EQ(fromQString(window->windowTitle()), "TQ-Data Manager - Edit Data");
    EXPECT_EQ(window->labNumOfRecords->text(), "3");
    ASSERT_EQ(window->MSFlexGrid1->rowCount(), 3);
    // Columns are flag, date, open, high, low, close, volume and open interest. Prices show two
    // decimals, or more when the value needs them, as in 2.125.
    const std::vector<std::vector<std::string>> rows = {
        {"Td", "04-Mar-2004", "1.23", "1.50", "1.20", "1.25", "1000", "0"},
        {"Ph", "05-Mar-2004", "2.00", "2.50", "1.75", "2.125", "2000", "5"},
        {"Nt", "08-Mar-2004", "3.00", "3.00", "3.00", "3.00", "0", "0"}};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 8; ++column)
            EXPECT_EQ(text(window->MSFlexGrid1, row, column), rows[row][column]) << row << "," << column;
    EXPECT_EQ(window->txtMarket->text(), "ASX");
    EXPECT_EQ(window->txtASXCode->text(), "BHP");
    EXPECT_EQ(window->txtCompanyName->text(), "BHP Billiton Ltd");
    EXPECT_EQ(window->cmbDispMulti->currentText(), "1.00");
    window->show();
    tqtest::keepShot(*window, "edit-data.png");

    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDYES);
    // An unchanged save still asks first; IDYES lets it write.
    window->btnSave_Click();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].title, "Save Changes");
    EXPECT_EQ(box.messages()[0].text,
              "Do you wish to save these changes?\nSaved changes will be displayed the\nnext time this instrument is "
              "loaded.");
    auto after = platform::readFile(path).value();
    ASSERT_EQ(after.size(), before.size());
    // The first record starts right after the header; the byte there is the only one that changes,
    // from the stored 0 to 1.
    const std::size_t firstFlag = tqmain::kEodHeaderSize;
    EXPECT_EQ(after[firstFlag], 1);
    after[firstFlag] = before[firstFlag];
    EXPECT_EQ(after, before);
    // The backup holds the file exactly as it was before the save.
    EXPECT_EQ(platform::readFile(DataFileRoutines::BackupFileName(path)).value(), before);
}

// BHP's open of 24.97 and low of 24.38 as the user met them: the grid shows
// the shortest decimal of each stored single, whole in its column; the
// edit box shows the same, a typed 24.969999 becomes the 24.97 it stores,
// and a save with nothing changed keeps every byte.
TEST_F(EditDataTest, StoredSinglesShowAsTheirShortestDecimal)
{
    namespace user = tqtest::userinput;
    // Values that are not exact as singles: 24.97f and 1234.5677f must not show as long decimal
    // tails.
    const std::string path =
        writeEod("Data/ASX/BHP.EOD", {makeBar(day(2024, 3, 4), 24.97f, 25.1f, 24.38f, 24.95f, 1000, 0, 1),
                                      makeBar(day(2024, 3, 5), 1234.5677f, 1234.6f, 1234.5f, 1234.5677f, 10, 0, 1)});
    const auto before = platform::readFile(path).value();
    auto window = open(path);
    window->show();
    QApplication::setActiveWindow(window.get());
    QTableWidget* grid = window->MSFlexGrid1;
    const std::vector<std::vector<std::string>> rows = {{"24.97", "25.10", "24.38", "24.95"},
                                                        {"1234.5677", "1234.60", "1234.50", "1234.5677"}};
    // Every price must fit its column with 4 pixels to spare, so wider values such as 1234.5677
    // are not clipped.
    const QFontMetrics metrics(grid->font());
    for (int row = 0; row < 2; ++row)
        for (int column = 2; column <= 5; ++column) {
            const std::string shown = text(grid, row, column);
            EXPECT_EQ(shown, rows[row][column - 2]) << row << "," << column;
            EXPECT_LE(metrics.horizontalAdvance(QString::fromStdString(shown)), grid->columnWidth(column) - 4)
                << shown << " shows whole";
        }
    tqtest::keepShot(*window, "edit-data-singles.png");

    // Selecting the date cell of row 0 makes it the current row that Edit loads into the box.
    user::click(grid->viewport(), grid->visualRect(grid->model()->index(0, 1)).center());
    user::click(window->btnEdit);
    ASSERT_TRUE(window->picEditBox->isVisible());
    EXPECT_EQ(window->txtOpen->text(), "24.97");
    EXPECT_EQ(window->txtLow->text(), "24.38");
    // 24.969999 rounds to the same single as 24.97, so after Tab the box shows the stored value's
    // shortest decimal.
    user::type(window->txtOpen, "24.969999");
    QTest::keyClick(window->txtOpen, Qt::Key_Tab);
    EXPECT_EQ(window->txtOpen->text(), "24.97") << "the single it stores";
    tqtest::keepShot(*window, "edit-data-singles-box.png");
    user::click(window->btnReturn);
    EXPECT_EQ(text(grid, 0, 2), "24.97");

    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDYES);
    user::click(window->btnSave);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].title, "Save Changes");
    // Nothing really changed, so the rewritten file is byte for byte the one seeded.
    EXPECT_EQ(platform::readFile(path).value(), before) << "every single as it was";
}

TEST_F(EditDataTest, AddProposesTheNextWeekdayInsertThePreviousOneAboveTheCurrentRow)
{
    auto window = open(writeMarch());
    tqtest::ScriptedMessageBox box;
    // The last record is Monday 8 March, so Add proposes the next weekday, Tuesday 9 March.
    window->btnAdd_Click();
    EXPECT_EQ(window->labEditBoxTitle->text(), "Add New Data Record");
    EXPECT_EQ(window->labDate->text(), "09-Mar-2004");
    // Save stays disabled while the edit box is open.
    EXPECT_FALSE(window->btnSave->isEnabled());
    window->txtOpen->setText("4");
    window->txtHigh->setText("4.5");
    window->txtLow->setText("3.5");
    window->txtClose->setText("4");
    window->show();
    tqtest::keepShot(*window, "edit-data-box.png");
    // 4, 4.5, 3.5 and 4 pass every price check, so the row is added without a message.
    window->btnReturn_Click();
    EXPECT_TRUE(box.messages().empty());
    EXPECT_EQ(window->rowCount(), 4);
    EXPECT_EQ(window->labNumOfRecords->text(), "4");
    EXPECT_EQ(text(window->MSFlexGrid1, 3, 1), "09-Mar-2004");
    EXPECT_TRUE(window->btnSave->isEnabled());

    // Insert on Monday 8 March proposes the weekday before it, Friday 5 March, and puts the new
    // row above the current one.
    window->MSFlexGrid1->setCurrentCell(2, 0); // Monday 8 March
    window->btnInsertData_Click();
    EXPECT_EQ(window->labEditBoxTitle->text(), "Insert Data");
    EXPECT_EQ(window->labDate->text(), "05-Mar-2004");
    window->cmbTradingFlag->setCurrentIndex(2);
    for (QLineEdit* boxText : {window->txtOpen, window->txtHigh, window->txtLow, window->txtClose})
        boxText->setText("1.5");
    window->btnReturn_Click();
    EXPECT_EQ(window->rowCount(), 5);
    EXPECT_EQ(text(window->MSFlexGrid1, 2, 0), "Pd");
    EXPECT_EQ(text(window->MSFlexGrid1, 2, 1), "05-Mar-2004");
    EXPECT_EQ(text(window->MSFlexGrid1, 3, 1), "08-Mar-2004");

    // Cancelling an add and then editing changes the current row only.
    window->btnAdd_Click();
    window->btnCancel_Click();
    window->MSFlexGrid1->setCurrentCell(0, 0);
    window->btnEdit_Click();
    EXPECT_EQ(window->txtOpen->text(), "1.23");
    // Only the volume is changed, from 1000 to 7, in the row that was current.
    window->txtVolume->setText("7");
    window->btnReturn_Click();
    EXPECT_EQ(window->rowCount(), 5);
    EXPECT_EQ(text(window->MSFlexGrid1, 0, 6), "7");
}

TEST_F(EditDataTest, ThePriceChecksGiveTheMessageOfTheLastFailingTest)
{
    struct Case {
        double open, high, low, close;
        const char* message;
    };
    const std::vector<Case> cases = {
        {10, 9, 9.5, 9.6, "High is lower than Low."},
        {10, 9, 9.5, 9.1, "Close is lower than Low."},
        {10, 9, 8, 9, "Open is greater than High."},
        {5, 9, 4, 9.5, "Close is greater than High."},
        {3, 9, 4, 5, "Open is lower than Low."},
        {0, 0, 0, 0, "Low can not be zero."},
        {0, 0, -1, 0, "Low can not be zero."},
        {-2, -1, 1, -2, "High can not be zero."},
        {1.5, 1.5, 1.5, 1.5, ""},
    };
    // Later failing checks overwrite earlier messages. For 10, 9, 9.5, 9.6, three checks fail:
    // open above high, close above high and high below low. The last of these, high below low, is
    // the message kept. An all-passing row gives an empty string.
    for (const auto& c : cases)
        EXPECT_EQ(EditDataText::PriceCheckMessage(c.open, c.high, c.low, c.close), c.message)
            << c.open << " " << c.high << " " << c.low << " " << c.close;
    // "Low is greater than High." is always replaced by the second group.
    EXPECT_EQ(EditDataText::PriceCheckMessage(5, 5, 6, 5), "Open is lower than Low.");

    // Through the window, the same figures are refused with a Data Error, the box stays open and
    // no row is added.
    auto window = open(writeMarch());
    tqtest::ScriptedMessageBox box;
    window->btnAdd_Click();
    window->txtOpen->setText("10");
    window->txtHigh->setText("9");
    window->txtLow->setText("9.5");
    window->txtClose->setText("9.6");
    box.answer(platform::IDOK);
    window->btnReturn_Click();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "High is lower than Low.");
    EXPECT_EQ(box.messages()[0].title, "Data Error");
    EXPECT_TRUE(window->picEditBox->isVisibleTo(window.get()));
    EXPECT_EQ(window->rowCount(), 3);
    // PriceText keeps at least two decimals and uses as many as the value needs: one third shows
    // six, and 1e40 is written out in full rather than in exponent form.
    EXPECT_EQ(EditDataText::PriceText(1.0 / 3.0), "0.333333");
    EXPECT_EQ(EditDataText::PriceText(123), "123.00");
    EXPECT_EQ(EditDataText::PriceText(24.969999313354492), "24.97") << "the single 24.97f";
    EXPECT_EQ(EditDataText::PriceText(1e40), "10000000000000000000000000000000000000000.00") << "past a single";
}

TEST_F(EditDataTest, ANewFileStartsEmptyIsRefusedInOrderAndSavesItsDefaults)
{
    platform::paths::createFolders(m_dir.file("Data/ASX"));
    const std::string path = m_dir.file("Data/ASX/NEW.EOD");
    // A new file starts with no rows, and only Add is enabled.
    auto window = open(path, true);
    EXPECT_EQ(window->txtMarket->text(), "ASX");
    EXPECT_EQ(window->labNumOfRecords->text(), "0");
    EXPECT_TRUE(window->btnAdd->isEnabled());
    EXPECT_FALSE(window->btnEdit->isEnabled());
    EXPECT_FALSE(window->btnDelete->isEnabled());
    EXPECT_FALSE(window->btnInsertData->isEnabled());

    tqtest::ScriptedMessageBox box;
    // Three answers for three refusals, which come one per save in this order: market, instrument
    // code, then the lack of data.
    box.answer(platform::IDOK).answer(platform::IDOK).answer(platform::IDOK);
    // A market of a single space counts as not entered.
    window->txtMarket->setText(" ");
    window->btnSave_Click();
    window->txtMarket->setText("ASX");
    window->btnSave_Click();
    window->txtASXCode->setText("NEW");
    window->btnSave_Click();
    ASSERT_EQ(box.messages().size(), 3u);
    EXPECT_EQ(box.messages()[0].text, "The market code must be entered.");
    EXPECT_EQ(box.messages()[1].text, "The instrument code must be entered.");
    EXPECT_EQ(box.messages()[2].text, "There is no data to save.");
    EXPECT_EQ(box.messages()[2].title, "Error In Data");

    window->btnAdd_Click();
    // With no rows, Add proposes today, 9 March 2012.
    EXPECT_EQ(window->labDate->text(), "09-Mar-2012");
    for (QLineEdit* boxText : {window->txtOpen, window->txtHigh, window->txtLow, window->txtClose})
        boxText->setText("2");
    window->txtVolume->setText("2.5"); // halves round to even
    window->btnReturn_Click();
    box.answer(platform::IDYES);
    window->btnSave_Click();
    // A first save writes the header defaults: version 1, provider code 123, a display multiplier
    // of 1, and first and last dates equal to the single record's date.
    const EodHeader header = headerOf(path);
    EXPECT_EQ(header.FileVersion, 1);
    EXPECT_EQ(header.ProviderCode, 123);
    EXPECT_EQ(header.RecordCount, 1);
    EXPECT_EQ(header.FirstDate, day(2012, 3, 9));
    EXPECT_EQ(header.LastDate, day(2012, 3, 9));
    EXPECT_FLOAT_EQ(header.DisplayMultiplier, 1.0f);
    const auto records = recordsOf(path);
    ASSERT_EQ(records.size(), 1u);
    // The new record is saved with flag 1.
    EXPECT_EQ(records[0].TradingFlag, 1);
    EXPECT_EQ(records[0].Volume, 2);
    // No backup is made, since there was no file to copy.
    EXPECT_FALSE(platform::fileExists(DataFileRoutines::BackupFileName(path)));
}

TEST_F(EditDataTest, ANewFileThatExistsIsRefusedAndCannotBeSavedOver)
{
    const std::string path = writeMarch();
    const auto before = platform::readFile(path).value();
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    // Opening an existing path in new-file mode shows its refusal from the constructor, so the
    // answer must be queued before open().
    auto window = open(path, true);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "This file already exists. Use the 'Add/Edit' button to edit this file.");
    EXPECT_EQ(box.messages()[0].title, "Existing Data File");
    EXPECT_TRUE(window->refused());
    EXPECT_FALSE(window->btnAdd->isEnabled());
    box.answer(platform::IDOK);
    // The save is refused with a second message, and the existing file is left untouched.
    window->btnSave_Click();
    EXPECT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(platform::readFile(path).value(), before);
}

TEST_F(EditDataTest, DeletingAsksAndTheLastRowLeavesOnlyAdd)
{
    const std::string path = writeEod("Data/ASX/ONE.EOD", tqmain::fixture::weekdayRecords(day(2004, 3, 1), 1));
    auto window = open(path);
    tqtest::ScriptedMessageBox box;
    // The first delete is answered No and keeps the row; the second is answered Yes and removes
    // it.
    box.answer(platform::IDNO).answer(platform::IDYES);
    window->btnDelete_Click();
    EXPECT_EQ(window->rowCount(), 1);
    window->btnDelete_Click();
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[0].text, "About to delete this record, continue?");
    EXPECT_EQ(box.messages()[0].title, "Delete Record");
    EXPECT_EQ(window->rowCount(), 0);
    EXPECT_EQ(window->labNumOfRecords->text(), "0");
    // With no rows left, only Add remains enabled.
    EXPECT_TRUE(window->btnAdd->isEnabled());
    EXPECT_FALSE(window->btnEdit->isEnabled());
}

TEST_F(EditDataTest, ExportWritesTheGridRowsOfTheRangeAndCountsThem)
{
    auto window = open(writeMarch());
    tqtest::ScriptedMessageBox box;
    // The export frame replaces the header frame, and the target defaults to the data file's path
    // with a CSV extension.
    window->btnExport_Click();
    EXPECT_TRUE(window->fmeExport->isVisibleTo(window.get()));
    EXPECT_FALSE(window->fmeEditHeader->isVisibleTo(window.get()));
    const std::string csv = m_dir.file("Data/ASX/BHP.CSV");
    EXPECT_EQ(fromQString(window->labExportFile->text()), csv);
    window->show();
    tqtest::keepShot(*window, "edit-data-export.png");
    box.answer(platform::IDOK);
    window->btnExportData_Click();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "3 records have been written to the export file.");
    EXPECT_EQ(box.messages()[0].title, "Export Data");
    // The default line is code, yyyymmdd date, the four prices and volume, each ending in CRLF,
    // and the open interest is left out.
    EXPECT_EQ(m_dir.read("Data/ASX/BHP.CSV"), "BHP,20040304,1.23,1.50,1.20,1.25,1000\r\n"
                                              "BHP,20040305,2.00,2.50,1.75,2.125,2000\r\n"
                                              "BHP,20040308,3.00,3.00,3.00,3.00,0\r\n");

    // No keeps the file; all three boxes and a range of one day.
    box.answer(platform::IDNO);
    // The folder tag and open interest boxes each add a column, and date format 0 writes
    // dd-Mmm-yyyy.
    window->chkIncFolderTag->setChecked(true);
    window->ChkOI->setChecked(true);
    window->cmbDateFormat->setCurrentIndex(0);
    window->setExportRange(day(2004, 3, 5), day(2004, 3, 5));
    window->btnExportData_Click();
    // IDNO keeps the earlier export, which still holds the 4 March line.
    EXPECT_EQ(box.messages().back().text, "File exists. Do you wish to overwrite it?");
    EXPECT_NE(m_dir.read("Data/ASX/BHP.CSV").find("20040304"), std::string::npos);
    box.answer(platform::IDYES).answer(platform::IDOK);
    // A code containing a comma is written in double quotes, so the CSV keeps its column count.
    window->txtASXCode->setText("B,X");
    window->btnExportData_Click();
    EXPECT_EQ(m_dir.read("Data/ASX/BHP.CSV"), "1,\"B,X\",05-Mar-2004,2.00,2.50,1.75,2.125,2000,5\r\n");
    EXPECT_EQ(box.messages().back().text, "1 records have been written to the export file.");

    // A range that starts before the file, ends after it, or runs backwards is refused before
    // anything is written.
    const std::vector<std::pair<std::pair<int32_t, int32_t>, std::string>> refusals = {
        {{day(2004, 3, 3), day(2004, 3, 8)}, "The start date can not be before the first date in the file."},
        {{day(2004, 3, 4), day(2004, 3, 9)}, "The end date can not be after the last date in the file."},
        {{day(2004, 3, 8), day(2004, 3, 5)}, "The start date can not be after the end date."}};
    for (const auto& [range, message] : refusals) {
        box.answer(platform::IDOK);
        window->setExportRange(range.first, range.second);
        window->btnExportData_Click();
        EXPECT_EQ(box.messages().back().text, message);
        EXPECT_EQ(box.messages().back().title, "Export Data");
    }
    // Date format 4 gives yymmdd and format 6 gives mm-dd-yy, so 5 January 2004 becomes "040105"
    // and "01-05-04".
    EXPECT_EQ(EditDataText::ExportDate(day(2004, 1, 5), 4), "040105");
    EXPECT_EQ(EditDataText::ExportDate(day(2004, 1, 5), 6), "01-05-04");

    // Esc does what the frame's Cancel does: the frame goes, the window and
    // its header fields stay.
    QApplication::setActiveWindow(window.get());
    window->cmbDateFormat->setFocus();
    // Esc is sent to the combo that has focus, not to the window.
    tqtest::typeKey(window->cmbDateFormat, Qt::Key_Escape);
    EXPECT_FALSE(window->fmeExport->isVisible());
    EXPECT_TRUE(window->fmeEditHeader->isVisible());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(EditDataTest, MultiplyingChangesTheRowsOfTheRangeOnlyAndRefusesWhatCannotBeStored)
{
    // No flag argument is passed, and the open interests are 7, 9 and 1.
    const std::string path = writeEod("Data/ASX/BHP.EOD", {makeBar(day(2004, 3, 4), 1.23f, 1.5f, 1.2f, 1.25f, 1001, 7),
                                                           makeBar(day(2004, 3, 5), 1.23f, 1.5f, 1.2f, 0.4f, 1003, 9),
                                                           makeBar(day(2004, 3, 8), 1.23f, 1.5f, 1.2f, 1.23f, 5, 1)});
    auto window = open(path);
    // The multiply range defaults to the file's first and last dates.
    EXPECT_EQ(window->labStartDate->text(), "04-Mar-2004");
    EXPECT_EQ(window->labEndDate->text(), "08-Mar-2004");
    window->Image1_Click();
    window->show();
    tqtest::keepShot(*window, "edit-data-multiply.png");
    // The price multiplier starts at 100 and the volume multiplier leaves volumes as they are.
    // Only 5 and 8 March are in the range, so row 0 keeps 1.23.
    window->setMultiplyRange(day(2004, 3, 5), day(2004, 3, 8));
    window->btnRun_Click();
    EXPECT_EQ(text(window->MSFlexGrid1, 0, 2), "1.23");
    EXPECT_EQ(text(window->MSFlexGrid1, 1, 2), "123.00");
    EXPECT_EQ(text(window->MSFlexGrid1, 2, 5), "123.00");
    EXPECT_EQ(text(window->MSFlexGrid1, 1, 6), "1003");

    window->txtMultPrices->setText("0.001");
    // For example, 1001 × 0.5 = 500.5 shows 500 and 1003 × 0.5 = 501.5 shows 502: halves round to
    // the even neighbour.
    window->txtMultVol->setText("0.5");
    window->setMultiplyRange(day(2004, 3, 4), day(2004, 3, 4));
    window->btnRun_Click();
    EXPECT_EQ(text(window->MSFlexGrid1, 0, 5), "0.001");
    EXPECT_EQ(text(window->MSFlexGrid1, 0, 6), "500");
    window->setMultiplyRange(day(2004, 3, 5), day(2004, 3, 5));
    window->btnRun_Click();
    EXPECT_EQ(text(window->MSFlexGrid1, 1, 5), "0.04");
    EXPECT_EQ(text(window->MSFlexGrid1, 1, 6), "502");

    tqtest::ScriptedMessageBox box;
    // Zero or negative multipliers are refused. A product that overflows a stored single or a
    // stored volume is refused too, naming the 1-based record; the range at this point is 5 March
    // only, which is record 2.
    const std::vector<std::array<const char*, 4>> refusals = {
        {"0", "1", "1", "Price multiplier must be greater then 0."},
        {"1", "-1", "1", "Volume multiplier must be greater then 0."},
        {"1", "1", "0", "Open Interest multiplier must be greater then 0."},
        {"10000000000000000000000000000000000000000", "1", "1", "Record 2: the multiplied price is too large to store. Nothing has been changed."},
        {"1", "10000000000", "1",
         "Record 2: the multiplied volume or open interest is too large to store. Nothing has been changed."}};
    for (const auto& refusal : refusals) {
        box.answer(platform::IDOK);
        window->txtMultPrices->setText(refusal[0]);
        window->txtMultVol->setText(refusal[1]);
        window->txtMultOI->setText(refusal[2]);
        window->btnRun_Click();
        EXPECT_EQ(box.messages().back().text, refusal[3]);
        EXPECT_EQ(box.messages().back().title, "Adjustment Error");
    }
    // Row 1's open is still the 0.123 from the last successful run, so none of the refusals
    // changed a row.
    EXPECT_EQ(text(window->MSFlexGrid1, 1, 2), "0.123");

    // Reset clears the header's adjusted flag and adjustment date, even when the range holds no
    // rows.
    window->chkResetAdjustment->setChecked(true);
    window->txtMultVol->setText("1");
    window->setMultiplyRange(day(2010, 1, 1), day(2010, 1, 1));
    window->btnRun_Click();
    EXPECT_EQ(window->header().AdjustedFlag, 0);
    EXPECT_EQ(window->header().AdjustmentDate, 0);
}

// A figure pasted into the edit box, the multiply panel or the header as
// "24,97", "1,234.50" or "12abc" stays as pasted, and the button that would
// take it names the box instead of reading its first digits (24, 1 or 12)
// into the grid or the file; the file is left as it was.
TEST_F(EditDataTest, AFigureThatIsNoNumberIsRefusedByItsBoxAndNotWritten)
{
    namespace user = tqtest::userinput;
    const std::string path = writeMarch();
    const auto before = platform::readFile(path).value();
    auto window = open(path);
    window->show();
    QApplication::setActiveWindow(window.get());
    QTableWidget* grid = window->MSFlexGrid1;
    user::click(grid->viewport(), grid->visualRect(grid->model()->index(0, 1)).center());
    user::click(window->btnEdit);
    ASSERT_TRUE(window->picEditBox->isVisible());
    const std::vector<std::string> shown = {"1.23", "1.50", "1.20", "1.25", "1000", "0"};
    const struct {
        QLineEdit* figure;
        const char* pasted;
        QPushButton* button;
        const char* caption;
    } rows[] = {
        {window->txtOpen, "24,97", window->btnReturn, "Open"},
        {window->txtHigh, "1,234.50", window->btnReturn, "High"},
        {window->txtVolume, "12abc", window->btnReturn, "Volume"},
        {window->txtOpnInt, "1e3", window->btnReturn, "Open Interest"},
        {window->txtMultPrices, "1,5", window->btnRun, "Multiply Prices By"},
        {window->txtMultOI, "1,0", window->btnRun, "Multiply Open Int By"},
        {window->txtStrikePrice, "12,50", window->btnSave, "Strike Price"},
        {window->cmbDispMulti->lineEdit(), "0,01", window->btnSave, "Display Multiplication Factor"},
    };
    for (const auto& row : rows) {
        // The multiply panel cannot be opened while the edit box is up, so the box is cancelled
        // first.
        if (row.button == window->btnRun && window->picEditBox->isVisible()) {
            user::click(window->btnCancel);
            user::click(window->Image1);
        }
        // The valid text is kept so it can be pasted back after the row, leaving the next row to
        // fail only on its own box.
        const QString good = row.figure->text();
        tqtest::ScriptedMessageBox box;
        commontest::paste(row.figure, row.pasted);
        EXPECT_EQ(fromQString(row.figure->text()), row.pasted) << "left as pasted";
        box.answer(platform::IDOK);
        user::click(row.button);
        ASSERT_EQ(box.messages().size(), 1u) << row.pasted;
        EXPECT_EQ(box.messages()[0].text, std::string("The ") + row.caption + " \"" + row.pasted + "\" is not a number.");
        EXPECT_EQ(box.messages()[0].title, "Input Error");
        EXPECT_EQ(row.figure->selectedText(), row.figure->text()) << row.pasted;
        // Row 0's figures in columns 2 to 7 stay as first shown.
        for (int column = 2; column <= 7; ++column)
            EXPECT_EQ(text(grid, 0, column), shown[static_cast<std::size_t>(column - 2)]) << row.pasted;
        EXPECT_EQ(platform::readFile(path).value(), before) << row.pasted;
        if (&row == &rows[0])
            tqtest::keepShot(*window, "edit-data-figure-refused.png");
        commontest::paste(row.figure, good);
    }

    // After the multiply panel is closed, a valid 1.3 goes through the box, shows as 1.30 and is
    // saved as the single 1.3.
    user::click(window->btnCloseAdjust);
    user::click(window->btnEdit);
    commontest::paste(window->txtOpen, "1.3");
    user::click(window->btnReturn);
    EXPECT_EQ(text(grid, 0, 2), "1.30");
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDYES);
    user::click(window->btnSave);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].title, "Save Changes");
    EXPECT_EQ(recordsOf(path).front().Open, 1.3f);
}

TEST_F(EditDataTest, BothPanelsOpenWhereEitherWasDroppedAndTheNumberBoxesFilterKeys)
{
    auto window = open(writeMarch());
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    window->btnAdd_Click();
    QFrame* box = window->picEditBox;
    // The edit box opens centred in the window.
    EXPECT_EQ(box->pos(), QPoint((window->width() - box->width()) / 2, (window->height() - box->height()) / 2));
    const auto mouse = [](QWidget* target, QEvent::Type type, QPoint at) {
        QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    };
    // A press on a control is the control's; on the background it drags.
    const QPoint start = box->pos();
    // A press that lands on a child control's area does not start a drag, so the later move leaves
    // the box where it was.
    mouse(box, QEvent::MouseButtonPress, window->txtOpen->geometry().center());
    mouse(box, QEvent::MouseMove, QPoint(0, 0));
    EXPECT_EQ(box->pos(), start);
    // A press on the background at (500, 40) moved to (470, 20) drags the box by (-30, -20).
    mouse(box, QEvent::MouseButtonPress, QPoint(500, 40));
    mouse(box, QEvent::MouseMove, QPoint(470, 20));
    mouse(box, QEvent::MouseButtonRelease, QPoint(470, 20));
    EXPECT_EQ(box->pos(), start - QPoint(30, 20));
    // The window remembers where the box was dropped.
    EXPECT_EQ(window->panelPosition(), start - QPoint(30, 20));

    // Digits, a point and a minus pass; a letter beeps; the volume takes no
    // point; open interest takes anything; Enter moves on, Esc is dropped
    // and does not close the window while the box is open.
    tqtest::ScriptedMessageBox messages;
    const auto type = [](QLineEdit* target, Qt::Key key, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
    };
    window->txtOpen->setFocus();
    // Digits, the point and the minus pass; the letter is refused with a beep.
    for (QChar c : QString("-1.5a"))
        type(window->txtOpen, Qt::Key_unknown, QString(c));
    // The volume refuses the point, which is the second beep, but takes the 7.
    type(window->txtVolume, Qt::Key_Period, ".");
    type(window->txtVolume, Qt::Key_7, "7");
    // Open interest takes any key without a beep.
    type(window->txtOpnInt, Qt::Key_X, "x");
    EXPECT_EQ(window->txtOpen->text(), "-1.5");
    EXPECT_EQ(window->txtVolume->text(), "7");
    EXPECT_EQ(window->txtOpnInt->text(), "x");
    EXPECT_EQ(messages.beeps(), 2);
    window->txtHigh->setFocus();
    // Enter moves focus from High to Low.
    type(window->txtHigh, Qt::Key_Return, "\r");
    EXPECT_EQ(QApplication::focusWidget(), window->txtLow);
    type(window->txtLow, Qt::Key_Escape, "\x1b");
    type(window->txtOpnInt, Qt::Key_Escape, "\x1b");
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(box->isVisible());
    window->btnCancel_Click();

    // The multiply panel opens where the edit box was dropped.
    window->Image1_Click();
    // The multiply panel opens at the remembered drop point, not centred.
    EXPECT_EQ(window->PicAdjustaData->pos(), start - QPoint(30, 20));
    // Its price box refuses a letter too, the third beep, and keeps its default 100.
    type(window->txtMultPrices, Qt::Key_A, "a");
    EXPECT_EQ(window->txtMultPrices->text(), "100");
    EXPECT_EQ(messages.beeps(), 3);
}

TEST_F(EditDataTest, ASaveKilledAtAnyPointLeavesTheOldFileOrTheNew)
{
    const std::string path = writeMarch();
    const auto bytes = platform::readFile(path).value();
    const std::string before(bytes.begin(), bytes.end());
    auto window = open(path);
    // A change straight in the grid's open-price cell, so the saved file differs from the seeded
    // one.
    window->MSFlexGrid1->item(0, 5)->setText("1.3");
    // The save runs in a traced child killed as it enters its n-th call that
    // changes a file, for every n in turn.
    const auto save = [&] {
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDYES);
        window->btnSave_Click();
    };
    // Run 0 is never killed; it gives the finished file and the number of file-changing calls to
    // try.
    const tqtest::TracedRun whole = tqtest::runKilledAt(0, save);
    ASSERT_TRUE(whole.failure.empty()) << whole.failure;
    const std::string after = m_dir.read("Data/ASX/BHP.EOD");
    ASSERT_NE(after, before);
    EXPECT_EQ(m_dir.read("Data/ASX/BHP.BAK"), before);
    for (int killAt = 1; killAt <= whole.fileChanges; ++killAt) {
        // The seeded file is restored before each run, so every kill point starts from the same
        // bytes.
        m_dir.write("Data/ASX/BHP.EOD", before);
        const tqtest::TracedRun run = tqtest::runKilledAt(killAt, save);
        ASSERT_TRUE(run.failure.empty()) << run.failure;
        EXPECT_TRUE(run.killed) << killAt;
        const std::string left = m_dir.read("Data/ASX/BHP.EOD");
        // Whichever call the save is killed at, the file is the whole old one or the whole new
        // one.
        EXPECT_TRUE(left == before || left == after) << "killed at file change " << killAt;
    }
}

TEST_F(EditDataTest, TheCommandLineOpensTheEditorForAnExistingAndANewFile)
{
    const std::string path = writeMarch();
    // Mode 2 opens the editor on an existing file as the start window, so its second cancel ends
    // the data manager.
    auto started = DataManagerStartup::Main("2," + path);
    auto* window = dynamic_cast<frmEditData*>(started.get());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->rowCount(), 3);
    EXPECT_EQ(dataManagerState().StartMode, StartModes::EditFile);
    window->btnCancel2_Click();
    EXPECT_EQ(m_exits, 1);

    // Mode 4 opens a path that does not exist yet as a new file: no rows, and no refusal.
    auto created = DataManagerStartup::Main("4," + m_dir.file("Data/ASX/XYZ.EOD"));
    auto* newWindow = dynamic_cast<frmEditData*>(created.get());
    ASSERT_NE(newWindow, nullptr);
    EXPECT_EQ(newWindow->rowCount(), 0);
    EXPECT_FALSE(newWindow->refused());
}

} // namespace
