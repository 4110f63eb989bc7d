// The scanner window: what it shows when it opens, ticking scans, a run
// with its results and progress, the stop question and the settings it
// writes when it closes.

#include <scan/frmScanBuilder.h>
#include <scan/frmScanMarket.h>

#include <common/DataBaseDef.h>
#include <common/DatabaseSchemas.h>
#include <common/MainIni.h>
#include <common/MainWindowLink.h>

#include <indicatorsettings/SettingsStore.h>

#include <platform/db/schema.h>
#include <platform/files.h>
#include <platform/ini.h>
#include <platform/longop.h>
#include <platform/paths.h>
#include <platform/testing/shots.h>
#include <platform/testing/userinput.h>

#include "DataFixture.h"
#include "PastedText.h"

#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Scan;

namespace {

// The fixture writes six EOD files and a scans database of three scans: "Close up", "RSI above
// zero" and "Close down".
class ScannerWindowTest : public DataFixture {
protected:
    void SetUp() override
    {
        auto& state = programState();
        state.TodaySerial = 44400;
        state.DataFolders.Count = 1;
        // The market code is stored in lower case. It reappears as "asx" in the saved result
        // lists.
        state.DataFolders.Rows[1] = {m_dir.file("Data/ASX"), "asx", "Australia"};
        state.CurrentFolderIndex = 5; // beyond the list: the first folder
        state.IndustryGroupTable.Count = 4;
        state.IndustryGroupTable.Entries = {{0, "None"}, {1, "Any"}, {1010, "Energy"}, {9999, "Last"}};
        settingsStore() = SettingsStore{};
        settingsStore().Indicators[1].Value1 = 14;
        platform::paths::createFolders(m_dir.file("Common"));
        // AXX, CXX and EXX (even k) end one above the previous close, and BXX, DXX and FXX end one
        // below. "Close up" therefore finds AXX, CXX and EXX.
        for (int k = 0; k < 6; ++k) {
            auto records = weekdays(44000, 44399);
            if (k % 2 == 0)
                records.back().Close = records[records.size() - 2].Close + 1;
            else
                records.back().Close = records[records.size() - 2].Close - 1;
            const std::string code = std::string(1, char('A' + k)) + "XX";
            writeEod("Data/ASX/" + code + ".EOD", tqmain::fixture::headerFor(records, code, code + " Ltd"), records);
        }
        const std::string scans = m_dir.file("Common/TQ-Scans.MDB");
        ASSERT_TRUE(platform::db::createDatabase(scans, DataBaseDef::ScansSchema(),
                                                 DataBaseDef::ReadDatabasePasswords().Scans));
        auto db = platform::db::Database::open(scans, DataBaseDef::ReadDatabasePasswords().Scans);
        ASSERT_TRUE(db);
        struct Row {
            const char* title;
            const char* formula;
            const char* family;
        };
        for (const Row& row : {Row{"Close up", "P_C(1),>,P_C(2)", "Price"},
                               Row{"RSI above zero", "I_RSI(1),>,VAL(0)", "Momentum"},
                               Row{"Close down", "P_C(1),<,P_C(2)", "Price"}}) {
            ScanDefinition scan;
            scan.Title = row.title;
            scan.FormulaString = row.formula;
            scan.FamilyName = row.family;
            ASSERT_TRUE(SaveNewScan(*db, scan, true, ""));
        }
    }

    std::unique_ptr<frmScanMarket> open()
    {
        auto window = std::make_unique<frmScanMarket>();
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        return window;
    }

    // Scan rows are numbered from 1 to NumOfCriteria. The helper returns 0 when no scan has the
    // given title.
    static int rowOf(frmScanMarket& window, const std::string& title)
    {
        for (int n = 1; n <= window.NumOfCriteria; ++n)
            if (window.ScanList[n].Title == title)
                return n;
        return 0;
    }

    tqtest::ScriptedMessageBox m_messages;
};

TEST_F(ScannerWindowTest, OpensWithTheFolderTheScansAndTheSavedPreFilters)
{
    {
        MainIni::ScopedIniSection section("Scan Settings");
        MainIni::WriteINI("Range Lower", "12.5");
        // A volume that is no number opens as "0".
        MainIni::WriteINI("Volume", "abc");
    }
    programState().Settings.IndicatorLeadIn = 45;
    auto window = open();
    EXPECT_EQ(window->windowTitle(), "TQ-Tarnwick Market Scanner");
    EXPECT_EQ(programState().CurrentFolderIndex, 1);
    EXPECT_EQ(window->cmbDataFolders->currentText().toStdString(), m_dir.file("Data/ASX") + " - Australia");
    EXPECT_EQ(window->lstTestFiles->count(), 6);
    EXPECT_EQ(window->labNumFiles->text(), "6");
    EXPECT_TRUE(window->optTestCodes[1]->isChecked()) << "the ASX market tests parent codes only";
    // Of the four industry groups, only two entries appear in the box, with Energy second.
    EXPECT_EQ(window->cmbGICS->count(), 2);
    EXPECT_EQ(window->cmbGICS->itemText(1), "Energy");
    EXPECT_EQ(window->cmbLeadIn->currentText(), "50") << "45 / 10 - 3 = 1.5 rounds to 2";
    EXPECT_TRUE(window->optScans[0]->isChecked());
    EXPECT_FALSE(window->optScans[2]->isEnabled());
    EXPECT_EQ(window->cmbAddOnScans->currentText(), "No Add-in Scans available");
    EXPECT_EQ(window->NumOfCriteria, 3);
    EXPECT_EQ(window->cmbFilterFamily->itemText(0), "(Selected Filters)");
    EXPECT_EQ(window->txtPriceRange[0]->text(), "12.50");
    EXPECT_EQ(window->txtPriceRange[1]->text(), "0.00");
    EXPECT_EQ(window->txtVolumeRange->text(), "0");
    EXPECT_EQ(window->grdScans->rowCount(), 13);
}

// The pre-filters come back as they were saved: under a desktop's decimal
// comma 0.5 showed as "0,50", which the close saved and the next opening
// read as 0; and a value typed into the file counts whole, "1,000" as 1000
// where its first digit was read and saved.
TEST_F(ScannerWindowTest, PreFiltersComeBackAsSavedUnderEveryDesktopLanguage)
{
    // Every desktop locale is tried in turn, so values are read and written the same way whatever
    // the decimal sign.
    for (const char* locale : tqtest::kDesktopLocales) {
        tqtest::ScopedLocale desktop(locale);
        {
            MainIni::ScopedIniSection section("Scan Settings");
            MainIni::WriteINI("Range Lower", "0.5");
            MainIni::WriteINI("Volume", "1,000");
            MainIni::WriteINI("Turnover", "2.5x");
        }
        auto window = open();
        window->show();
        EXPECT_EQ(window->txtPriceRange[0]->text().toStdString(), "0.50") << locale;
        EXPECT_EQ(window->txtVolumeRange->text().toStdString(), "1000") << locale;
        // "2.5x" is no number, so the box shows its default of "0.00".
        EXPECT_EQ(window->txtScanTurnOver->text().toStdString(), "0.00") << locale << ": no number, the default";
        tqtest::keepShot(*window, std::string("scanner-pre-filters-") + locale + ".png");
        // Closing writes the boxes back to the INI in dot form. The next opening reads "0.50"
        // unchanged.
        window->close();
        MainIni::ScopedIniSection section("Scan Settings");
        EXPECT_EQ(MainIni::ReadINI("Range Lower", ""), "0.50") << locale;
        EXPECT_EQ(MainIni::ReadINI("Volume", ""), "1000") << locale;
        auto again = open();
        EXPECT_EQ(again->txtPriceRange[0]->text().toStdString(), "0.50") << locale;
    }
}

TEST_F(ScannerWindowTest, TickedScansRunOverTheFolder)
{
    auto window = open();
    window->show();
    // ToggleScan switches the tick of the given row. Two ticks show "2" as the count of selected
    // filters.
    window->ToggleScan(rowOf(*window, "Close up"));
    window->ToggleScan(rowOf(*window, "RSI above zero"));
    EXPECT_EQ(window->labNumFiltersSelected->text(), "2");
    window->RunMarketScan();
    ASSERT_TRUE(window->PicResults->isVisible());
    // Only the files whose last close rose pass, because both scans must hold. Results are listed
    // in file order.
    ASSERT_EQ(window->lstResults->count(), 3);
    EXPECT_EQ(window->lstResults->item(0)->text(), "AXX.EOD");
    EXPECT_EQ(window->lstResults->item(2)->text(), "EXX.EOD");
    EXPECT_EQ(window->labNumTestResults->text(), "3");
    EXPECT_EQ(window->ScanIndicatorList, "1");
    EXPECT_TRUE(window->btnResults->isEnabled());
    EXPECT_TRUE(window->btnShowCharts->isEnabled());
    EXPECT_FALSE(window->btnRunScan->isEnabled()) << "the set-up stays locked until the panel closes";
    EXPECT_EQ(window->ProgressBar1->value(), 0);
    tqtest::keepShot(*window, "scanner-results.png");

    // The ticks were written to the scans database.
    window->btnResults_Click();
    // btnResults_Click closes the results panel and unlocks the set-up again.
    EXPECT_FALSE(window->PicResults->isVisible());
    EXPECT_TRUE(window->btnRunScan->isEnabled());
    // The ticks were stored in the scans database, so a new window counts two selected filters
    // again.
    window->close();
    auto again = open();
    EXPECT_EQ(again->labNumFiltersSelected->text(), "2");
}

// A pre-filter pasted as "12,50", "1,234.50" or "30abc" is named when the
// scan is started, and nothing is scanned: it is never read by its first
// digits (a price limit of 12, a volume of 1, 30 days). Put right, the scan
// runs.
TEST_F(ScannerWindowTest, APreFilterThatIsNoNumberIsRefusedByItsName)
{
    namespace user = tqtest::userinput;
    auto window = open();
    window->show();
    window->ToggleScan(rowOf(*window, "Close up"));
    const struct {
        QLineEdit* filter;
        const char* pasted;
        const char* caption;
    } rows[] = {
        {window->txtPriceRange[0], "12,50", "Lowest Price"},
        {window->txtVolumeRange, "1,234.50", "Volume"},
        {window->txtScanDays, "30abc", "Days Traded"},
    };
    for (const auto& row : rows) {
        const QString good = row.filter->text();
        commontest::paste(row.filter, row.pasted);
        m_messages.clear();
        m_messages.answer(platform::IDOK);
        // Each click must give exactly one Input Error naming the box, put focus back in it and
        // leave the results panel hidden.
        user::click(window->btnRunScan);
        ASSERT_EQ(m_messages.messages().size(), 1u) << row.pasted;
        EXPECT_EQ(m_messages.messages()[0].text,
                  std::string("The ") + row.caption + " \"" + row.pasted + "\" is not a number.");
        EXPECT_EQ(m_messages.messages()[0].title, "Input Error");
        EXPECT_EQ(window->focusWidget(), row.filter) << row.pasted;
        EXPECT_FALSE(window->PicResults->isVisible()) << row.pasted;
        if (&row == &rows[0])
            tqtest::keepShot(*window, "scanner-filter-refused.png");
        // The good text is put back so that only the next row's box is wrong.
        commontest::paste(row.filter, good);
    }
    m_messages.clear();
    user::click(window->btnRunScan);
    ASSERT_TRUE(window->PicResults->isVisible());
    EXPECT_EQ(window->lstResults->count(), 3);
}

TEST_F(ScannerWindowTest, AStoredScanReachingBeyondAChartIsRefusedAndTheWindowStaysUsable)
{
    {
        auto db = platform::db::Database::open(m_dir.file("Common/TQ-Scans.MDB"), DataBaseDef::ReadDatabasePasswords().Scans);
        ASSERT_TRUE(db);
        ScanDefinition scan;
        scan.Title = "Far back";
        // The formula reaches two billion bars back, beyond any chart. The run is refused with one
        // message, and the Run button stays enabled.
        scan.FormulaString = "P_C(2000000000),>,VAL(1)";
        scan.FamilyName = "Price";
        ASSERT_TRUE(SaveNewScan(*db, scan, true, ""));
    }
    auto window = open();
    window->show();
    window->ToggleScan(rowOf(*window, "Far back"));
    m_messages.answer(platform::IDOK);
    window->btnRunScan->click();
    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(m_messages.messages()[0].text, "The maximum number of filters has been exceeded.\r\nChange the number "
                                             "of testing periods or select a\r\nlesser number of tests.");
    EXPECT_EQ(m_messages.messages()[0].title, "Filter error");
    EXPECT_FALSE(window->PicResults->isVisible());
    EXPECT_EQ(window->lstResults->count(), 0);
    EXPECT_TRUE(window->btnRunScan->isEnabled());
}

TEST_F(ScannerWindowTest, StopAsksBeforeItStops)
{
    auto window = open();
    window->ToggleScan(rowOf(*window, "Close up"));
    int pumped = 0;
    // The event pump is called while the scan runs. On its second call it clicks Abort, and the
    // queued Yes confirms the stop.
    platform::setEventPump([&] {
        if (++pumped == 2)
            window->btnAbort->click();
    });
    m_messages.answer(platform::IDYES);
    window->RunMarketScan();
    // The pump is cleared so that later runs are not stopped.
    platform::setEventPump({});
    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(m_messages.messages()[0].text, "Are you sure you stop this operation.");
    EXPECT_EQ(m_messages.messages()[0].title, "Stop Operation");
    // AXX was already tested and passed before the stop took effect.
    EXPECT_EQ(window->lstResults->count(), 1) << "AXX passed before the stop";
    EXPECT_TRUE(window->btnResults->isEnabled());
    window->btnResults_Click();
    EXPECT_TRUE(window->btnRunScan->isEnabled());
}

TEST_F(ScannerWindowTest, RefusesARunWithoutScansAndWritesTheSettingsOnClose)
{
    auto window = open();
    m_messages.answer(platform::IDOK);
    window->RunMarketScan();
    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(m_messages.messages()[0].text, "No scans have been selected.");
    EXPECT_FALSE(window->PicResults->isVisible());
    window->txtPriceRange[1]->setText("25");
    window->txtScanTurnOver->setText("1.5");
    // Closing writes the boxes to "Scan Settings" as typed. No open window remains afterwards.
    window->close();
    MainIni::ScopedIniSection section("Scan Settings");
    EXPECT_EQ(MainIni::ReadINI("Range Upper", ""), "25");
    EXPECT_EQ(MainIni::ReadINI("Turnover", ""), "1.5");
    EXPECT_EQ(frmScanMarket::openWindow(), nullptr);
}

// The pre-filters are read again for every file, so that one put right
// while the scan runs counts for the files still to come. One pasted as
// "1,000" then was read as 1, a highest price that left out every later
// file; it now leaves the filter in use as it was.
TEST_F(ScannerWindowTest, APreFilterEditedDuringTheScanCountsOnlyAsANumber)
{
    auto window = open();
    window->show();
    window->ToggleScan(rowOf(*window, "Close up"));
    // The box is edited from the progress bar's valueChanged signal, at value 1, while the scan is
    // running. The helper disconnects afterwards, collects the results, closes the panel and
    // resets the highest price to "0.00" for the next call.
    const auto scanWhileEditing = [&](const char* pasted) {
        const auto edit = QObject::connect(window->ProgressBar1, &QProgressBar::valueChanged, window.get(),
                                           [&window, pasted](int file) {
                                               if (file == 1)
                                                   commontest::paste(window->txtPriceRange[1], pasted);
                                           });
        tqtest::userinput::click(window->btnRunScan);
        QObject::disconnect(edit);
        std::vector<std::string> passed;
        for (int i = 0; i < window->lstResults->count(); ++i)
            passed.push_back(window->lstResults->item(i)->text().toStdString());
        window->btnResults_Click();
        commontest::paste(window->txtPriceRange[1], "0.00");
        return passed;
    };
    const std::vector<std::string> all = {"AXX.EOD", "CXX.EOD", "EXX.EOD"};
    // "1,000" is no number, so the limit in use stays as it was and all three rising files pass
    // without a message.
    EXPECT_EQ(scanWhileEditing("1,000"), all) << "no limit, as at the start";
    EXPECT_TRUE(m_messages.messages().empty());
    // "1.00" takes effect for the files scanned after the edit, which leaves only AXX.
    EXPECT_EQ(scanWhileEditing("1.00"), std::vector<std::string>{"AXX.EOD"}) << "a number counts at once";
}

// A pre-filter left as "12,50" went into the INI as typed on closing and
// came back as 0.00 (or by its first digits) on the next opening. Closing is
// never refused: such a box keeps the value stored before, and the others,
// "12.50" among them, are stored as typed.
TEST_F(ScannerWindowTest, ClosingKeepsTheStoredPreFilterOfABoxThatHoldsNoNumber)
{
    namespace user = tqtest::userinput;
    {
        MainIni::ScopedIniSection section("Scan Settings");
        MainIni::WriteINI("Range Lower", "1.25");
        MainIni::WriteINI("Volume", "500");
        MainIni::WriteINI("Trading Days", "20");
    }
    auto window = open();
    window->show();
    const struct {
        QLineEdit* filter;
        const char* pasted;
        const char* key;
        const char* stored; // after closing
    } rows[] = {
        {window->txtPriceRange[0], "12,50", "Range Lower", "1.25"},
        {window->txtVolumeRange, "1,234.50", "Volume", "500"},
        {window->txtScanDays, "30abc", "Trading Days", "20"},
        {window->txtPriceRange[1], "12.50", "Range Upper", "12.50"},
    };
    // Every box is pasted before closing. The three that hold no number keep their stored values,
    // and "12.50" is stored as typed.
    for (const auto& row : rows)
        commontest::paste(row.filter, row.pasted);
    user::click(window->btnClose);
    EXPECT_TRUE(m_messages.messages().empty());
    EXPECT_FALSE(window->isVisible());
    {
        MainIni::ScopedIniSection section("Scan Settings");
        for (const auto& row : rows)
            EXPECT_EQ(MainIni::ReadINI(row.key, "<missing>"), row.stored) << row.pasted;
    }
    auto again = open();
    EXPECT_EQ(again->txtPriceRange[0]->text(), "1.25");
    EXPECT_EQ(again->txtVolumeRange->text(), "500");
    EXPECT_EQ(again->txtPriceRange[1]->text(), "12.50");
}

// Esc typed in a box of the scanner does what its Cancel button does: the
// window closes, keeping its settings.
TEST_F(ScannerWindowTest, EscapeClosesTheWindowAsCancelDoes)
{
    auto window = open();
    window->show();
    // The window is made active so that the Escape key reaches the focused box.
    QApplication::setActiveWindow(window.get());
    window->txtPriceRange[1]->setText("25");
    window->txtPriceRange[1]->setFocus();
    tqtest::typeKey(window->txtPriceRange[1], Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(frmScanMarket::openWindow(), nullptr);
    MainIni::ScopedIniSection section("Scan Settings");
    EXPECT_EQ(MainIni::ReadINI("Range Upper", ""), "25");
}

// The lead-in is the chosen item of a fixed list, never typed text.
TEST_F(ScannerWindowTest, OKKeepsTheLeadInChosenFromItsList)
{
    // A lead-in of 60 gives 60 / 10 - 3 = 3, the "60" item. Two Down presses then select "80", and
    // OK stores 80 in the settings.
    programState().Settings.IndicatorLeadIn = 60;
    auto window = open();
    window->show();
    QApplication::setActiveWindow(window.get());
    QComboBox* leadIn = window->cmbLeadIn;
    EXPECT_FALSE(leadIn->isEditable());
    leadIn->setFocus();
    QTest::keyClick(leadIn, Qt::Key_Down);
    QTest::keyClick(leadIn, Qt::Key_Down);
    EXPECT_EQ(leadIn->currentText(), "80");
    tqtest::userinput::click(window->btnOK);
    EXPECT_EQ(programState().Settings.IndicatorLeadIn, 80);
}

TEST_F(ScannerWindowTest, OwnScansAndAddInFiles)
{
    // The scans database is created by CreateMissingDatabases and then removed again. This leaves
    // only FILTER.DAT, which the window takes up as its own scans.
    platform::removeFile(m_dir.file("Common/TQ-Scans.MDB"));
    ASSERT_TRUE(DataBaseDef::CreateMissingDatabases(m_dir.path()).ok());
    platform::removeFile(m_dir.file("Common/TQ-Scans.MDB"));
    // FILTER.DAT holds two records of six CRLF lines each, with the title on the second line, the
    // formula on the third and the family on the sixth.
    m_dir.write("Common/FILTER.DAT", "-1\r\nClose up\r\nP_C(1),>,P_C(2)\r\n0\r\n0\r\nPrice\r\n"
                                     "0\r\nDown\r\nP_C(1),<,P_C(2)\r\n0\r\n0\r\nPrice\r\n");
    auto window = open();
    EXPECT_TRUE(window->optScans[1]->isChecked()) << "the legacy scan file became Standard.scn";
    EXPECT_EQ(window->NumOfCriteria, 2);
    EXPECT_TRUE(window->btnSaveAddIn->isEnabled());

    // The first answer, "*.AIS", is refused with one "Scan File Name" message. "Mine" is then
    // saved as Common/Mine.AIS.
    m_messages.answerInput("*.AIS").answer(platform::IDOK);
    window->SaveAsAddInFile();
    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(m_messages.messages()[0].title, "Scan File Name");
    m_messages.answerInput("Mine");
    window->SaveAsAddInFile();
    EXPECT_TRUE(platform::fileExists(m_dir.file("Common/Mine.AIS")));
    window->close();

    auto reopened = open();
    ASSERT_TRUE(reopened->optScans[2]->isEnabled());
    // On reopening, the add-in option is enabled, and choosing it loads the two saved scans.
    reopened->optScans[2]->click();
    EXPECT_EQ(reopened->NumOfCriteria, 2);
    EXPECT_EQ(reopened->ScanList[1].Title, "Close up");
}

TEST_F(ScannerWindowTest, ResultsAreSavedPlayedAndRetested)
{
    auto window = open();
    window->ToggleScan(rowOf(*window, "Close up"));
    window->ToggleScan(rowOf(*window, "RSI above zero"));
    window->RunMarketScan();
    ASSERT_EQ(window->lstResults->count(), 3);

    platform::paths::createFolders(m_dir.file("Lists.v2"));
    tqtest::ScriptedDialogs dialogs;
    // The dialog returns "Top.list.txt", but the list is written as Top.QCV. Each line holds a
    // file name and the market code, followed by CRLF.
    dialogs.answerSave(m_dir.file("Lists.v2/Top.list.txt"));
    window->btnsave_Click();
    EXPECT_EQ(m_dir.read("Lists.v2/Top.QCV"), "AXX.EOD,asx\r\nCXX.EOD,asx\r\nEXX.EOD,asx\r\n");

    int shown = 0;
    // The auto-play hook is replaced to count how often the charts are shown.
    mainWindowLink().ShowAutoPlayPanel = [&shown] { ++shown; };
    window->btnShowCharts_Click();
    EXPECT_EQ(shown, 1);
    const auto& play = programState().AutoPlay;
    ASSERT_EQ(play.count(), 3);
    EXPECT_EQ(play.AutoPlayKind, 3);
    EXPECT_EQ(play.AutoPlayPeriod, 1);
    window->OptPeriod[2]->setChecked(true);
    window->btnShowCharts_Click();
    EXPECT_EQ(play.AutoPlayPeriod, 21) << "monthly charts are played at 21, not 21.25";
    window->OptPeriod[0]->setChecked(true);
    // AutoPlayList counts from 1, so entry 2 is CXX, the second result.
    EXPECT_EQ(play.AutoPlayList[2], platform::paths::join(m_dir.file("Data/ASX"), "CXX.EOD"));
    EXPECT_EQ(programState().ScanIndicatorString, "0,1");
    EXPECT_EQ(programState().ChartOpenSource, 3);
    // Double-clicking result row 1, which holds CXX, replaces the play list with that one file.
    window->lstResults_DblClick(1);
    EXPECT_EQ(programState().AutoPlay.count(), 1);
    EXPECT_EQ(programState().AutoPlay.AutoPlayList[1], platform::paths::join(m_dir.file("Data/ASX"), "CXX.EOD"));
    mainWindowLink() = MainWindowLink{};

    // New Filters makes the three results the test files and disables the folder box.
    window->btnNewFilters_Click();
    EXPECT_FALSE(window->PicResults->isVisible());
    EXPECT_EQ(window->lstTestFiles->count(), 3);
    EXPECT_EQ(window->labNumFiles->text(), "3");
    EXPECT_FALSE(window->cmbDataFolders->isEnabled());
    // Close up is unticked and Close down is ticked beside RSI above zero. None of the three
    // rising files passes.
    window->ToggleScan(rowOf(*window, "Close up"));
    window->ToggleScan(rowOf(*window, "Close down"));
    window->RunMarketScan();
    EXPECT_EQ(window->lstResults->count(), 0) << "the retest tests the three results only";
    window->btnResults_Click();
    EXPECT_EQ(window->lstTestFiles->count(), 6) << "closing the panel lists the whole folder again";

    dialogs.answerOpen(m_dir.file("Lists.v2/Top.QCV"));
    // Browse loads the saved list of three files; Reset lists all six again.
    window->btnBrowse_Click();
    EXPECT_EQ(window->lstTestFiles->count(), 3);
    EXPECT_EQ(window->labNumFiles->text(), "3");
    window->btnReset_Click();
    EXPECT_EQ(window->lstTestFiles->count(), 6);

    m_messages.answer(platform::IDOK);
    window->lstResults->clear();
    // With the results emptied, saving is refused with a message.
    window->btnsave_Click();
    EXPECT_EQ(m_messages.messages().back().text, "There are no files to save.");
    EXPECT_EQ(m_messages.messages().back().title, "Save Selection");
}

// Saved as "BLUE CHIPS" beside Blue Chips.QCV, the results go into that
// list, the one the question names, on Yes; No keeps it and shows the
// dialog again. The folder holds the one list.
TEST_F(ScannerWindowTest, ResultsSavedUnderANameInOtherLettersReplaceTheListNamed)
{
    auto window = open();
    window->show();
    window->ToggleScan(rowOf(*window, "Close up"));
    window->ToggleScan(rowOf(*window, "RSI above zero"));
    window->RunMarketScan();
    ASSERT_EQ(window->lstResults->count(), 3);
    ASSERT_TRUE(window->BtnSave->isVisible());
    // "No" keeps the old list and shows the dialog again, while "Yes" replaces it. In both cases,
    // the folder holds only Blue Chips.QCV.
    for (const int answer : {platform::IDNO, platform::IDYES}) {
        m_dir.write("Lists/Blue Chips.QCV", "old");
        tqtest::ScriptedDialogs dialogs;
        tqtest::answerSaveAndReplace(dialogs, m_messages, m_dir.file("Lists/BLUE CHIPS"), answer);
        tqtest::userinput::click(window->BtnSave);
        ASSERT_FALSE(m_messages.messages().empty());
        EXPECT_EQ(m_messages.messages().back().text, "Blue Chips.QCV already exists.\r\nDo you want to replace it?");
        EXPECT_EQ(m_messages.messages().back().title, "Save Selected Files");
        EXPECT_EQ(platform::paths::list(m_dir.file("Lists"), "*"), std::vector<std::string>{"Blue Chips.QCV"});
        EXPECT_EQ(m_dir.read("Lists/Blue Chips.QCV"),
                  answer == platform::IDYES ? "AXX.EOD,asx\r\nCXX.EOD,asx\r\nEXX.EOD,asx\r\n" : "old");
    }
}

TEST_F(ScannerWindowTest, OwnScansAreBuiltEditedAndDeleted)
{
    auto window = open();
    // "New Scan" over the shipped scans moves to the own scans first.
    bool edited = false;
    // The builder hook runs for both New Scan and Edit Scan. A title starting with "Enter" marks a
    // new scan: the hook enters close above yesterday's open and saves. Otherwise, it records
    // whether the edited scan holds that one line and saves it unchanged.
    ScannerWindows::scannerLinks().RunBuilder = [&edited](frmScanBuilder& builder) {
        if (!builder.txtTitle->toPlainText().startsWith("Enter")) {
            edited = builder.Lines.LineCount == 1 && builder.Lines.Formulas[1] == "P_C(1),>,P_O(2)";
            builder.btnOK_Click();
            return builder.result() == QDialog::Accepted;
        }
        builder.cmbCriteriaPart1->setCurrentIndex(3);
        builder.cmbMaths->setCurrentIndex(3);
        builder.cmbCriteriaPart2->setCurrentIndex(0);
        builder.cmbTime2->setCurrentIndex(1);
        builder.picButtonBar_Click(1);
        builder.txtTitle->setPlainText("Built close above open");
        builder.btnOK_Click();
        return builder.result() == QDialog::Accepted;
    };
    // Button 2 (New Scan) first moves the window to its own scans, then opens the builder. The new
    // scan gets ID 1 in family User, and its explanation fills one 2048-byte record.
    window->picButtonBar_Click(2);
    EXPECT_TRUE(window->optScans[1]->isChecked());
    ASSERT_EQ(window->NumOfCriteria, 1);
    const int built = rowOf(*window, "Built close above open");
    ASSERT_EQ(built, 1);
    EXPECT_EQ(window->ScanList[built].ID, 1);
    EXPECT_EQ(window->ScanList[built].FamilyName, "User");
    EXPECT_EQ(platform::fileSize(m_dir.file("Common/Standard.EXP")), 2048);
    EXPECT_NE(platform::readTextFile(window->FilterFileName)->find("P_C(1),>,P_O(2)"), std::string::npos);

    window->grdScans->setCurrentCell(built - 1, 2);
    // Button 3 edits the scan in the current grid row, row built - 1, since grid rows count from
    // 0.
    window->picButtonBar_Click(3);
    EXPECT_TRUE(edited);

    window->RunMarketScan();
    ASSERT_EQ(window->lstResults->count(), 3) << "the built scan is ticked and finds the rising closes";
    EXPECT_EQ(window->lstResults->item(1)->text(), "CXX.EOD");
    window->btnResults_Click();

    // The tip reads the explanation record of the given scan.
    window->ShowExplanationTip(built, QPoint(10, 10));
    EXPECT_EQ(window->labExplanation->text(), "The close price of today is greater than the open price of yesterday.");
    window->HideExplanationTip();

    m_messages.answer(platform::IDOK);
    // Deleting the only own scan is refused.
    window->picButtonBar_Click(4);
    EXPECT_EQ(m_messages.messages().back().text,
              "You can not delete the last scan. Add a new scan before deleting this scan.");
    ScannerWindows::scannerLinks() = ScannerWindows::ScannerLinks{};
}

TEST_F(ScannerWindowTest, ShippedScansAreProtectedOutsideSupportMode)
{
    auto window = open();
    window->grdScans->setCurrentCell(0, 2);
    m_messages.answer(platform::IDOK);
    window->picButtonBar_Click(4);
    EXPECT_EQ(m_messages.messages().back().text, "Changes can not be made to TQ-Scans or Add-In Scans.");
    EXPECT_EQ(m_messages.messages().back().title, "Invalid Action");
    m_messages.answer(platform::IDOK);
    // Image2_Click switches support mode on and says so. In support mode, deleting a shipped scan
    // is allowed after a Yes, leaving two scans.
    window->Image2_Click();
    EXPECT_EQ(m_messages.messages().back().text, "CAUTION: Support Use Only. Status = True");
    m_messages.answer(platform::IDYES);
    window->picButtonBar_Click(4);
    EXPECT_EQ(window->NumOfCriteria, 2);
    window->ShowExplanationTip(1, QPoint(5, 5));
    // For the remaining first scan, the tip reports that no explanation is found.
    EXPECT_EQ(window->labExplanation->text(), "The explanation can not be found.");
}

} // namespace
