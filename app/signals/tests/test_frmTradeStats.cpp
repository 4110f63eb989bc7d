// The back-testing statistics window driven through its controls: the
// trades of each type with their profit after brokerage, resizing and
// completing trades, the direction buttons, the export and the settings it
// keeps.

#include <signals/frmTradeStats.h>

#include "SignalTestSupport.h"

#include <common/ProgramState.h>

#include <indicatorsettings/FactorySettings.h>
#include <indicatorsettings/SettingsStore.h>

#include <print/frmPrintPreview.h>

#include "PrintTestSupport.h"

#include <PastedText.h>

#include <platform/files.h>
#include <platform/ini.h>
#include <platform/paths.h>
#include <platform/testing/shots.h>
#include <platform/testing/testing.h>
#include <platform/testing/userinput.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

using namespace TradingSignals;

namespace {

using signaltest::Trade;

// Each test starts from this fixture's freshly reset program state, settings store and trade list,
// so no test sees another's saved INI values or sizing.
class TradeStatsWindowTest : public ::testing::Test {
protected:
    TradeStatsWindowTest()
    {
        // The global state is replaced wholesale first; the INI path, today's serial and the
        // indicator name below are then the only values a test can rely on without setting them
        // itself.
        programState() = ProgramState{};
        programState().ProgramFolder = m_dir.path();
        programState().MainIniPath = m_dir.file("TQ-Tarnwick.INI");
        programState().TodaySerial = 44100;
        settingsStore() = SettingsStore{};
        // Indicator slot 1 gets a name so the RSI trades have a second trade type, the second
        // entry of cmbTradeType.
        settingsStore().Indicators[1].setName("Relative Strength Index");
        // The brokerage example, long and short, as hand-placed trades, and
        // two RSI trades, the later one open.
        tradeList() = {TradeRecord{},
                       Trade(0, kLongTrade, 1000, 44000, 2.0f, 44010, 2.5f),
                       Trade(0, kShortTrade, 1000, 44001, 2.0f, 44011, 2.5f),
                       Trade(1, kLongTrade, 1000, 44020, 3.0f, 44025, 3.5f),
                       Trade(1, kLongTrade, 1000, 44030, 3.0f, 0, 0)};
    }

    // A window as the chart opens it.
    std::unique_ptr<frmTradeStats> window(int32_t displayIndex = 0)
    {
        // The fields are set before PopulateTradeTypes, the call after which the trade-type list
        // and grid are read for DisplayIndex.
        auto w = std::make_unique<frmTradeStats>("TQD");
        w->NumTrades = 4;
        w->LastCompletedTrade = 2;
        // LastDate and LastPrice are the last bar; an open trade completed with chkCompleteLast
        // exits at LastPrice, giving the 4.000 exit checked later.
        w->LastDate = 44040;
        w->LastPrice = 4.0f;
        w->DisplayIndex = displayIndex;
        w->PopulateTradeTypes();
        return w;
    }
    // A cell with no item reads as an empty string, so an open trade's blank exit columns compare
    // equal to "".
    static std::string cell(const frmTradeStats& w, int row, int column)
    {
        const QTableWidgetItem* item = w.grdTradingStats->item(row, column);
        return item ? item->text().toStdString() : std::string();
    }
    // The "<missing>" default tells a key that was never written apart from one written empty.
    std::string ini(const char* key) const
    {
        return platform::ini::readString(programState().MainIniPath, "General", key, "<missing>");
    }

    // m_dir is declared before m_install because m_install is built from m_dir.path(); swapping
    // them would hand it a path from an unbuilt folder.
    tqtest::TempDir m_dir;
    tqtest::ScopedInstallFolder m_install{m_dir.path()};
};

} // namespace

// Long: 1000 × (2.5 − 2.0) = 500, less 29.95 on each leg = 440.10, 0.440 a unit, and 440.10 /
// 2029.95 = 21.68%. Short: −500 − 59.90 = −559.90, shown red; the total is −119.80.
TEST_F(TradeStatsWindowTest, TheBrokerageExampleWithTheShortTradeInRed)
{
    auto w = window();
    EXPECT_EQ(w->windowTitle(), "TQ-Tarnwick Back Testing Statistics");
    EXPECT_EQ(w->labCompanyName->text(), "TQD");
    ASSERT_EQ(w->cmbTradeType->count(), 2);
    EXPECT_EQ(w->cmbTradeType->itemText(0), "Client Initiated Trades");
    EXPECT_EQ(w->cmbTradeType->itemText(1), "Relative Strength Index");
    EXPECT_EQ(w->txtBrokerageAmt->text(), "29.95");
    EXPECT_EQ(w->txtBrokeragePerc->text(), "1");
    // Only index 0, the hand-placed type, is shown, so its direction button is disabled.
    EXPECT_FALSE(w->BtnTradeType[0]->isEnabled()) << "hand-placed trades have no direction to change";
    ASSERT_EQ(w->listedTrades(), 2);
    EXPECT_EQ(cell(*w, 0, 6), "440.10");
    EXPECT_EQ(cell(*w, 0, 7), "0.440");
    EXPECT_EQ(cell(*w, 0, 9), "21.68");
    EXPECT_EQ(cell(*w, 1, 0), "S");
    EXPECT_EQ(cell(*w, 1, 6), "-559.90");
    EXPECT_EQ(w->grdTradingStats->item(1, 6)->foreground().color(), QColor(Qt::red));
    EXPECT_NE(w->grdTradingStats->item(0, 6)->foreground().color(), QColor(Qt::red));
    EXPECT_EQ(w->labTradeDetails[2]->text(), "-119.80");
    EXPECT_EQ(w->grdTradingStats->horizontalHeaderItem(10)->text(), "Days in Trade");
    EXPECT_TRUE(w->grdTradingStats->isColumnHidden(8));
    EXPECT_TRUE(w->grdTradingStats->isColumnHidden(11));
    // The window is shown only for the screenshot; every check above reads the widgets unshown.
    w->show();
    tqtest::keepShot(*w, "trade-statistics.png");
}

// Index 1 lists the two RSI trades; the second has exit 0 and stays open until chkCompleteLast
// closes it at the last bar.
TEST_F(TradeStatsWindowTest, ReCalculateResizesAndCompletesTheOpenTradeAtTheLastBar)
{
    auto w = window(1);
    ASSERT_EQ(w->cmbTradeType->currentIndex(), 1);
    EXPECT_TRUE(w->BtnTradeType[2]->isEnabled());
    EXPECT_EQ(cell(*w, 1, 6), "") << "open";
    w->OptTradeAmt[1]->setChecked(true);
    w->txtDollarsPerTrade->setText("5000");
    w->chkCompleteLast->setChecked(true);
    w->BtnReCal_Click();
    // 5000 / 3.00 = 1666.67, shown rounded as 1667 units.
    EXPECT_EQ(cell(*w, 0, 1), "1667") << "5000 at 3.00";
    EXPECT_EQ(cell(*w, 1, 5), "4.000") << "closed at the last bar's close";
    EXPECT_EQ(programState().Settings.DollarsPerTrade, 5000);

    w->chkCompleteLast->setChecked(false);
    w->BtnReCal_Click();
    EXPECT_EQ(cell(*w, 1, 5), "") << "open again";

    w->chkCompleteLast->setChecked(true);
    // setCurrentIndex alone does not run the handler, so cmbTradeType_Click is called as the
    // control would.
    w->cmbTradeType->setCurrentIndex(0);
    w->cmbTradeType_Click();
    EXPECT_FALSE(w->chkCompleteLast->isChecked()) << "a new trade type unticks it";
}

TEST_F(TradeStatsWindowTest, ADirectionButtonAsksForANewListAndClosingWritesTheSettings)
{
    // 250 units is set before the window opens; the rebuild request carries it even though the
    // dollars option is then chosen.
    programState().Settings.UnitsPerTrade = 250;
    auto w = window(1);
    w->txtBrokerageAmt->setText(" 19.95 ");
    w->txtBrokeragePerc->setText("0.5");
    w->OptTradeAmt[1]->setChecked(true);
    // Direction 2 closes the dialog as Accepted with a rebuild request for the chart, and writes
    // the INI values checked below; the brokerage is stored trimmed.
    w->BtnTradeType_Click(2);
    ASSERT_TRUE(w->rebuildRequest().has_value());
    EXPECT_EQ(w->rebuildRequest()->Direction, 2);
    EXPECT_EQ(w->rebuildRequest()->DisplayIndex, 1);
    EXPECT_EQ(w->rebuildRequest()->AmountPerTrade, 250) << "the sizing in use before the window closed";
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(ini("Brokerage Fixed"), "19.95");
    EXPECT_EQ(ini("Brokerage Percent"), "0.5");
    EXPECT_EQ(ini("Units Per Trade"), "250");
    EXPECT_EQ(ini("Dollars Per Trade"), "5000.00");
    EXPECT_EQ(ini("Use Per Trade"), "1");
    EXPECT_EQ(programState().Settings.UsePerTrade, 1);

    // The next window reads them back.
    auto next = window();
    EXPECT_EQ(next->txtBrokerageAmt->text(), "19.95");
    EXPECT_TRUE(next->OptTradeAmt[1]->isChecked());
}

// A brokerage or trade size pasted as "12,50" or "1,000" was read by its
// leading digits (a brokerage of 12, 1 unit a trade) and the brokerage went
// into the INI as typed. Now the button that would read it names the box and
// works nothing out; closing keeps the stored brokerage; "12.50" is read
// whole and stored.
TEST_F(TradeStatsWindowTest, AFigureThatIsNoNumberIsRefusedAndNotStored)
{
    namespace user = tqtest::userinput;
    // Stored values are written first so that refusing a bad figure can be seen to keep them: 500
    // − 2 × 19.95 = 460.10.
    platform::ini::writeString(programState().MainIniPath, "General", "Brokerage Fixed", "19.95");
    platform::ini::writeString(programState().MainIniPath, "General", "Brokerage Percent", "0.1");
    programState().Settings.UnitsPerTrade = 1000;
    auto w = window(1);
    w->show();
    ASSERT_EQ(cell(*w, 0, 6), "460.10") << "19.95 on each leg";
    // Each row pairs a box, the non-number pasted into it, the caption the refusal must name and
    // the button whose click reads it.
    const struct {
        QLineEdit* box;
        const char* pasted;
        const char* caption;
        QPushButton* button;
    } rows[] = {
        {w->txtBrokerageAmt, "12,50", "Brokerage Fixed", w->BtnReCal},
        {w->txtBrokeragePerc, "0,1", "Brokerage Percent", w->BtnReCal},
        {w->txtUnitsPerTrade, "1,000", "Units Per Trade", w->BtnReCal},
        {w->txtDollarsPerTrade, "5000abc", "Dollars Per Trade", w->BtnReCal},
        {w->txtBrokerageAmt, "12,50", "Brokerage Fixed", w->BtnTradeType[0]},
    };
    // An option button answers a click on its circle or caption, at its left.
    const auto choose = [](QRadioButton* option) { user::click(option, QPoint(6, option->height() / 2)); };
    tqtest::ScriptedMessageBox box;
    for (const auto& row : rows) {
        // The valid text is restored at the end of each row so the next row starts with only one
        // bad box.
        const QString good = row.box->text();
        // The dollars box is read only with the dollars option chosen, so that row picks it first
        // and returns to units afterwards.
        const bool dollars = row.box == w->txtDollarsPerTrade;
        if (dollars)
            choose(w->OptTradeAmt[1]);
        ASSERT_EQ(w->OptTradeAmt[1]->isChecked(), dollars);
        commontest::paste(row.box, row.pasted);
        // Earlier messages are cleared and one OK is queued for the refusal box.
        box.clear();
        box.answer(platform::IDOK);
        user::click(row.button);
        commontest::expectRefused(box, row.box, row.caption, row.pasted);
        // Nothing is recomputed or stored, no rebuild is requested, and the window stays open
        // after a refused figure.
        EXPECT_EQ(cell(*w, 0, 6), "460.10") << row.pasted;
        EXPECT_EQ(cell(*w, 0, 1), "1000") << row.pasted;
        EXPECT_EQ(programState().Settings.UnitsPerTrade, 1000) << row.pasted;
        EXPECT_EQ(programState().Settings.DollarsPerTrade, 5000) << row.pasted;
        EXPECT_FALSE(w->rebuildRequest().has_value()) << row.pasted;
        EXPECT_TRUE(w->isVisible()) << row.pasted;
        if (&row == &rows[0])
            tqtest::keepShot(*w, "trade-statistics-refused.png");
        commontest::paste(row.box, good);
        if (dollars)
            choose(w->OptTradeAmt[0]);
    }

    // Another trade type is not worked out from it either.
    commontest::paste(w->txtBrokerageAmt, "12,50");
    box.clear();
    box.answer(platform::IDOK);
    w->cmbTradeType->setFocus();
    // Key_Up moves the list from index 1 to 0, but with the bad brokerage the new type lists no
    // trades and shows no total.
    tqtest::typeKey(w->cmbTradeType, Qt::Key_Up);
    commontest::expectRefused(box, w->txtBrokerageAmt, "Brokerage Fixed", "12,50");
    EXPECT_EQ(w->cmbTradeType->currentIndex(), 0);
    EXPECT_EQ(w->listedTrades(), 0);
    EXPECT_EQ(w->labTradeDetails[2]->text(), "");

    // Closing keeps the brokerage stored before and writes the rest.
    box.clear();
    // Cancel shows no message; the unreadable brokerage leaves the stored 19.95, while the percent
    // is written with two decimals.
    user::click(w->btnCancel);
    EXPECT_TRUE(box.messages().empty());
    EXPECT_EQ(ini("Brokerage Fixed"), "19.95");
    EXPECT_EQ(ini("Brokerage Percent"), "0.10") << "as the box shows it";
    EXPECT_EQ(ini("Units Per Trade"), "1000");

    auto next = window(1);
    next->show();
    commontest::paste(next->txtBrokerageAmt, "12.50");
    user::click(next->BtnReCal);
    // 500 − 2 × 12.50 = 475.00, the pasted "12.50" read whole.
    EXPECT_EQ(cell(*next, 0, 6), "475.00") << "12.50 on each leg";
    user::click(next->btnCancel);
    EXPECT_EQ(ini("Brokerage Fixed"), "12.50");
}

TEST_F(TradeStatsWindowTest, ExportWritesEveryTradeTypesBlockAndEndsOnTheLast)
{
    // The date format contains a comma, so the exported dates are quoted in the CSV.
    programState().LongDateFormat = "MMM.DD, YYYY";
    auto w = window();
    tqtest::ScriptedDialogs dialogs;
    tqtest::ScriptedMessageBox box;
    // The name is given as .txt, but the file is written as results.CSV.
    dialogs.answerSave(m_dir.file("results.txt"));
    box.answer(platform::IDOK);
    w->btnSave_Click();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "The file has been saved.");
    EXPECT_EQ(box.messages()[0].title, "Save File");
    EXPECT_EQ(dialogs.fileRequests()[0].title, "Export Trade Statistics");
    EXPECT_EQ(dialogs.fileRequests()[0].initialFolder, m_dir.path());
    const auto text = platform::readTextFile(m_dir.file("results.CSV"));
    ASSERT_TRUE(text.has_value());
    // The first block, up to its blank line: 11 days is 44010 − 44000 + 1; −5.45 a day is −119.80
    // over 22 trade days; −0.12 a unit is −119.80 / 1000.
    EXPECT_EQ(text->substr(0, text->find("\r\n\r\n") + 4),
              "Trade Statistics for TQD\r\n"
              "Td,Units,Enter Date,Enter Price,Exit Date,Exit Price,Potential Profit,Per Unit Profit,% Profit,Days in "
              "Trade\r\n"
              "Client Initiated Trades\r\n"
              "L,1000,\"Jun.18, 2020\",2.000,\"Jun.28, 2020\",2.500,440.10,0.440,21.68,11\r\n"
              "S,1000,\"Jun.19, 2020\",2.000,\"Jun.29, 2020\",2.500,-559.90,-0.560,-28.42,11\r\n"
              "Profitable Trades, 1\r\n"
              "Lossing Trades, 1\r\n"
              "Total Trades, 2\r\n"
              "Total Gains, 440.10\r\n"
              "Total Losses, 559.90\r\n"
              "Total Profit, -119.80\r\n"
              "Average Profit / Trade, -59.90\r\n"
              "Average Profit / Day, -5.45\r\n"
              "Per Unit Profit, -0.12\r\n"
              "Shortest Period, 11\r\n"
              "Longest Period, 11\r\n"
              "Average Period, 11\r\n"
              "\r\n");
    EXPECT_NE(text->find("\r\nRelative Strength Index\r\nL,1000,\"Jul.08, 2020\",3.000,"), std::string::npos);
    // Export walks each trade type through the list and leaves the last one selected.
    EXPECT_EQ(w->cmbTradeType->currentIndex(), 1) << "the window ends on the last trade type";

    // Cancelled: nothing; a folder that is not there: no success message.
    dialogs.answerSave(std::nullopt);
    // A cancelled save shows no message, so the count below goes from 1 to 2 only through the
    // failed write.
    w->btnSave_Click();
    dialogs.answerSave(m_dir.file("missing/out.csv"));
    box.answer(platform::IDOK);
    // A right-button press on Print also exports; the missing folder makes the write fail,
    // reported with the .CSV name.
    w->btnPrint_MouseDown(Qt::RightButton);
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[1].text, "The file " + m_dir.file("missing/out.CSV") + " could not be written.");
    EXPECT_EQ(box.messages()[1].title, "File Error");
}

// Exported as "RESULTS" beside results.csv, the statistics go into
// results.csv, the file the question names, on Yes; No keeps it and shows
// the dialog again. The folder holds the one file. A name the export's
// rule refuses is named as not written.
TEST_F(TradeStatsWindowTest, AnExportInOtherLettersReplacesTheFileNamed)
{
    auto w = window();
    w->show();
    // IDNO comes first so the old file is seen kept; each pass rewrites "old" before exporting.
    for (const int answer : {platform::IDNO, platform::IDYES}) {
        m_dir.write("out/results.csv", "old");
        tqtest::ScriptedDialogs dialogs;
        tqtest::ScriptedMessageBox box;
        tqtest::answerSaveAndReplace(dialogs, box, m_dir.file("out/RESULTS"), answer);
        // On Yes a second OK is queued for the success message after the replace question.
        if (answer == platform::IDYES)
            box.answer(platform::IDOK);
        tqtest::userinput::click(w->btnSave);
        ASSERT_FALSE(box.messages().empty());
        EXPECT_EQ(box.messages()[0].text, "results.csv already exists.\r\nDo you want to replace it?");
        EXPECT_EQ(box.messages()[0].title, "Export Trade Statistics");
        // The extensionless "RESULTS" matches results.csv, so the folder still holds that one
        // file, not a second one.
        EXPECT_EQ(platform::paths::list(m_dir.file("out"), "*"), std::vector<std::string>{"results.csv"});
        if (answer == platform::IDYES) {
            ASSERT_EQ(box.messages().size(), 2u);
            EXPECT_EQ(box.messages()[1].text, "The file has been saved.");
            EXPECT_EQ(m_dir.read("out/results.csv").rfind("Trade Statistics for TQD\r\n", 0), 0u);
        } else {
            EXPECT_EQ(m_dir.read("out/results.csv"), "old");
        }
    }

    tqtest::ScriptedDialogs dialogs;
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    // ".csv" has no name before its extension and is reported as not written; nothing is created.
    dialogs.answerSave(m_dir.file("out/.csv"));
    tqtest::userinput::click(w->btnSave);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "The file " + m_dir.file("out/.csv") + " could not be written.");
    EXPECT_EQ(box.messages()[0].title, "File Error");
    EXPECT_EQ(platform::paths::list(m_dir.file("out"), "*"), std::vector<std::string>{"results.csv"});
}

TEST_F(TradeStatsWindowTest, TheReportIsPreviewedThenPrintedInLandscape)
{
    // The report font and report state are reset so the preview's layout does not depend on an
    // earlier test.
    FactorySettings::DefaultReportFont();
    PrintPreview::report() = PrintPreview::Report{};
    auto log = std::make_shared<printtest::PrintLog>();
    print::ScopedPrintDeviceFactory devices([log] { return std::make_unique<printtest::RecordingDevice>(log); });
    const auto answerPreview = [](bool print) {
        // The answer is queued with a zero timer so it runs inside the preview's modal loop, after
        // btnPrint_MouseDown opens it and before that call returns.
        QTimer::singleShot(0, [print] {
            auto* preview = dynamic_cast<frmPrintPreview*>(QApplication::activeModalWidget());
            ASSERT_TRUE(preview);
            EXPECT_EQ(preview->labTitle->text(), "Trading Statistics Report for TQD");
            EXPECT_EQ(preview->grdData->rowCount(), 4) << "two trades, a blank row and the totals";
            print ? preview->btnPrint_Click() : preview->btnCancel_Click();
        });
    };
    auto w = window();
    answerPreview(false);
    w->btnPrint_MouseDown(Qt::LeftButton);
    EXPECT_TRUE(log->texts.empty()) << "cancelled: nothing printed";

    // The job count is taken after the cancelled preview so only the printed run is counted.
    const int jobs = log->jobs;
    answerPreview(true);
    w->btnPrint_MouseDown(Qt::LeftButton);
    EXPECT_EQ(log->jobs, jobs + 1) << "the printed job is ended";
    EXPECT_TRUE(log->landscape);
    EXPECT_TRUE(log->find("Trading Statistics Report for TQD"));
    EXPECT_TRUE(log->find("Percentage"));
    EXPECT_TRUE(log->find("Short"));
    EXPECT_TRUE(log->find("TOTALS"));
    EXPECT_TRUE(log->find("-119.80"));
    EXPECT_EQ(PrintPreview::report().Settings.BodyWidths[1], 0) << "the widths are discarded";

    // To a PDF file, as the program prints without a printer.
    tqtest::TempDir folder;
    const std::string pdf = folder.file("trades.pdf");
    // The inner factory replaces the recording device while it lives, so this print goes to the
    // PDF file.
    print::ScopedPrintDeviceFactory toPdf([&] { return print::makePdfDevice(pdf); });
    answerPreview(true);
    w->btnPrint_MouseDown(Qt::LeftButton);
    EXPECT_EQ(folder.read("trades.pdf").rfind("%PDF", 0), 0u);
    tqtest::keepShotFile(pdf, "trade-statistics-report.pdf");

    tqtest::ScriptedMessageBox box;
    // With no trades no preview is queued, so the call must return after the beep alone.
    w->NumTrades = 0;
    w->btnPrint_MouseDown(Qt::LeftButton);
    EXPECT_EQ(box.beeps(), 1) << "no trades: a beep only";
}

// A brokerage typed at once after the click into its box, the keys waiting
// behind the click, replaces what the box held and stays whole.
TEST_F(TradeStatsWindowTest, AFigureTypedWithTheClickIsKeptWhole)
{
    namespace user = tqtest::userinput;
    auto w = window();
    w->show();
    // The window is made active so the typed keys reach its focused box.
    QApplication::setActiveWindow(w.get());
    for (QLineEdit* box : {w->txtBrokerageAmt, w->txtBrokeragePerc}) {
        // The keys are queued before the click and delivered by sendPostedEvents after it; the box
        // must hold "12.50" alone, not the old text with the keys added.
        user::typeAhead(box, QStringLiteral("12.50"));
        user::click(box);
        QApplication::sendPostedEvents();
        EXPECT_EQ(box->text().toStdString(), "12.50");
    }
}
