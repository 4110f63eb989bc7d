// The scanning windows of the Scans menu reached from the main window: the
// list builder and the market scanner's scan builder.

#include "ShellFixture.h"
#include "ShippedScans.h"

#include <scan/ScanList.h>
#include <scan/frmScanBuilder.h>
#include <scan/frmScanMarket.h>

#include <watch/frmSelectStocks.h>

#include <platform/testing/userinput.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <cstdlib>

namespace {

class ScanWindowsTest : public StartedShellFixture {
protected:
    ~ScanWindowsTest() override
    {
        if (frmSelectStocks* builder = frmSelectStocks::openWindow())
            builder->close();
        if (frmScanMarket* scanner = frmScanMarket::openWindow())
            scanner->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    bool choose(const char* item) { return tqtest::chooseMenuItem(window().commands().action(item)); }

    // Chooses an entry of a drop-down list as its user does: a click opens
    // the list, which is scrolled to the entry, and a click takes it.
    static void pick(QComboBox* box, const QString& entry)
    {
        const int row = box->findText(entry);
        ASSERT_GE(row, 0) << entry.toStdString();
        tqtest::userinput::click(box);
        QAbstractItemView* list = box->view();
        ASSERT_TRUE(list->isVisible()) << entry.toStdString();
        const QModelIndex item = list->model()->index(row, box->modelColumn());
        list->scrollTo(item);
        tqtest::userinput::click(list->viewport(), list->visualRect(item).center());
        ASSERT_EQ(box->currentText(), entry);
    }
};

// "Save As" of the list builder with nothing selected says so.
TEST_F(ScanWindowsTest, TheListBuildersSaveAsWithNothingSelectedSaysSo)
{
    ASSERT_TRUE(m_started.ok);
    ASSERT_TRUE(choose("MnuScans(0)"));
    frmSelectStocks* builder = frmSelectStocks::openWindow();
    ASSERT_NE(builder, nullptr);
    ASSERT_EQ(builder->SelectedFiles->count(), 0);
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    QTest::mouseClick(builder->btnSaveSelection, Qt::LeftButton);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "There are no selected files to save.");
    EXPECT_EQ(box.messages()[0].title, "Save Selection");
    shoot(*builder, "list-builder.png");
}

// The scan builder's "Show Formula" shows, in place of the steps, the
// formula of each line entered, as the scan will hold it: a comparison
// with a reference, one over a number of periods and one with a value.
TEST_F(ScanWindowsTest, TheScanBuildersShowFormulaShowsTheFormulaOfEachLine)
{
    ASSERT_TRUE(m_started.ok);
    write("Common/.keep", "");
    programState().DataFolders.Count = 1;
    programState().DataFolders.Rows[1] = {install("Data/ASX"), "ASX", "Australia"};
    tqtest::typeKey(&window(), Qt::Key_F8);
    frmScanMarket* scanner = frmScanMarket::openWindow();
    ASSERT_NE(scanner, nullptr);
    std::vector<std::string> formula;
    bool formulaInPlaceOfSteps = false;
    tqtest::whenModalOpens([&](QWidget* modal) {
        auto* builder = dynamic_cast<frmScanBuilder*>(modal);
        ASSERT_NE(builder, nullptr);
        using namespace tqtest::userinput;
        shoot(*builder, "scan-builder-start.png");
        click(builder->Image2);
        formulaInPlaceOfSteps = builder->labSteps->isHidden() && builder->lstFormula->isVisible();
        shoot(*builder, "scan-builder-formula-empty.png");
        // The close price of today greater than that of yesterday.
        pick(builder->cmbMaths, "Greater Than");
        pick(builder->cmbTime2, "Yesterday");
        click(builder->StripButtons[0]); // Enter Formula
        // And today's high the highest of the 10 periods before.
        click(builder->StripButtons[1]); // New Line
        pick(builder->cmbCriteriaPart1, "High Price");
        pick(builder->cmbMaths, "Highest");
        pick(builder->cmbTime4, "10 Periods");
        click(builder->StripButtons[0]);
        // And today's volume greater than 100000.
        click(builder->StripButtons[1]);
        pick(builder->cmbCriteriaPart1, "Volume");
        pick(builder->cmbMaths, "Greater Than");
        click(builder->OptPart2[1], QPoint(8, builder->OptPart2[1]->height() / 2)); // on its round button
        type(builder->txtValue, "100000");
        click(builder->StripButtons[0]);
        for (int i = 0; i < builder->lstFormula->count(); ++i)
            formula.push_back(builder->lstFormula->item(i)->text().toStdString());
        shoot(*builder, "scan-builder-formula.png");
        builder->reject();
    });
    QTest::mouseClick(scanner->picButtonBar[1], Qt::LeftButton);
    EXPECT_TRUE(formulaInPlaceOfSteps);
    EXPECT_EQ(formula, (std::vector<std::string>{"P_C(1),>,P_C(2)", "P_H(1),^,P_H(2-10)", "V_(1),>,Val(100000)"}));
}

} // namespace

// A scan built from the main window's scanner and saved with "Save &
// Return" is listed in the scanner's grid among the own scans, ticked; the
// grid of own scans shows no scrap of the shipped scans' icon column.
TEST_F(ScanWindowsTest, ANewOwnScanIsListedTickedAmongTheOwnScans)
{
    ASSERT_TRUE(m_started.ok);
    write("Common/.keep", "");
    programState().DataFolders.Count = 1;
    programState().DataFolders.Rows[1] = {install("Data/ASX"), "ASX", "Australia"};
    // As the demo install has them: the shipped scans and two own scans.
    ASSERT_TRUE(writeShippedScans(install("Common/TQ-Scans.MDB")));
    Scan::ScanList own;
    for (const char* title : {"Up two days running", "Rising RSI"}) {
        Scan::ScanDefinition scan;
        scan.Title = title;
        scan.FormulaString = "P_C(1),>,P_C(2)";
        scan.FamilyName = "My Price";
        scan.ID = static_cast<int32_t>(own.Entries.size()) + 1;
        own.Entries.push_back(scan);
    }
    write("Common/Standard.scn", Scan::OwnScansText(own));
    write("Common/Standard.EXP", std::string(2 * 2048, ' '));
    tqtest::typeKey(&window(), Qt::Key_F8);
    frmScanMarket* scanner = frmScanMarket::openWindow();
    ASSERT_NE(scanner, nullptr);
    ASSERT_TRUE(scanner->optScans[0]->isChecked());
    tqtest::whenModalOpens([&](QWidget* modal) {
        auto* builder = dynamic_cast<frmScanBuilder*>(modal);
        ASSERT_NE(builder, nullptr);
        QTest::mouseClick(builder->StripButtons[0], Qt::LeftButton); // Enter Formula
        tqtest::userinput::type(builder->txtTitle, "My close scan");
        QTest::mouseClick(builder->btnOK, Qt::LeftButton);
        if (builder->isVisible())
            builder->reject();
    });
    QTest::mouseClick(scanner->picButtonBar[1], Qt::LeftButton);
    EXPECT_TRUE(scanner->optScans[1]->isChecked());
    ASSERT_EQ(scanner->NumOfCriteria, 3);
    ASSERT_NE(scanner->grdScans->item(0, 2), nullptr);
    EXPECT_EQ(scanner->grdScans->item(0, 2)->text(), "My close scan") << "ticked scans come first";
    EXPECT_EQ(scanner->labNumFiltersSelected->text(), "1");
    EXPECT_LE(scanner->grdScans->columnWidth(1), 1);
    shoot(*scanner, "scanner-own-scan.png");
}
