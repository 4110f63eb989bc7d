// The optimiser window driven through its controls against a chart of its
// own: the indicator's fields, the checks, a run, sorting, plotting a row,
// the trade view, the kept values, the report and the export.

#include "DatabaseTestSupport.h"
#include "PastedText.h"
#include "PrintTestSupport.h"
#include "SignalTestSupport.h"

#include <signals/OptimisedValues.h>
#include <signals/frmOptimisation.h>

#include "OptimiserReport.h"

#include <indicatorsettings/FactorySettings.h>
#include <indicatorsettings/SettingsStore.h>

#include <print/PrintPreview.h>
#include <print/frmPrintPreview.h>

#include <platform/files.h>
#include <platform/paths.h>
#include <platform/text.h>
#include <platform/testing/shots.h>
#include <platform/testing/testing.h>
#include <platform/testing/userinput.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <cmath>

using namespace TradingSignals;

namespace {

// Builds count + 1 bars, with bar 0 left at its defaults so the bars are read from index 1. Closes
// follow two sine waves plus a slow rise, giving many swings; for k = 7 the close is 20 + 3·sin(1)
// + 1.5·sin(3.04) + 0.07 ≈ 22.74. Dates run from 44001, each high and low sits 0.3 from the close,
// and each open sits 0.1 below it.
std::vector<PriceBar> OptimiserChartBars(int count)
{
    std::vector<PriceBar> bars(std::size_t(count) + 1);
    for (int k = 1; k <= count; ++k) {
        const double close = 20 + 3 * std::sin(k / 7.0) + 1.5 * std::sin(k / 2.3) + k * 0.01;
        PriceBar& bar = bars[std::size_t(k)];
        bar.Date = 44000 + k;
        bar.Close = static_cast<float>(close);
        bar.Open = static_cast<float>(close - 0.1);
        bar.High = static_cast<float>(close + 0.3);
        bar.Low = static_cast<float>(close - 0.3);
        bar.Volume = 10000;
    }
    return bars;
}

// A chart window as the optimiser sees it.
struct FakeChart {
    // Resetting this pointer destroys the chart window, which the no-chart test relies on.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    std::vector<PriceBar> bars = OptimiserChartBars(300);
    ChartHeader header;
    // The chart starts with indicator id 29 alone; a plot replaces the list with the plotted id.
    std::vector<int16_t> indicators{29};
    // Set to 0, this makes the trade view answer "No Trades".
    int16_t tradingArrows = 3;
    // What a plot saw of the indicator's settings record and switches.
    std::vector<std::array<float, 6>> plotted;
    // Holds the value of StoredValuesAllowed as the plot saw it.
    bool storedValuesAllowedWhilePlotting = true;
    // Stays -1 until PopulateTrades is called.
    int16_t lastTradeType = -1;
};

// Each test gets factory indicator settings, a 300-bar BHP daily chart exposed through the link
// callbacks, and an optimiser window opened on it; the destructor deletes the window and resets
// the link and switches.
class OptimiserWindowTest : public DataBaseDefTest {
protected:
    OptimiserWindowTest()
    {
        settingsStore() = SettingsStore{};
        FactorySettings::DefaultIndicatorSettings(0);
        programState().LongDateFormat = "DD-MMM-YYYY";
        // The padded symbol appears trimmed, as "BHP", in the window title and the trade view
        // title.
        m_chart.header.Symbol = "BHP   ";
        m_chart.header.Market = "ASX ";
        m_chart.header.Period = 1;
        m_chart.header.LoadedBars = 300;
        m_chart.header.LastVisibleBar = 300;
        OptimiserChartLink& link = optimiserChartLink();
        link.Bars = [this](QWidget*) { return std::span<const PriceBar>(m_chart.bars); };
        link.Header = [this](QWidget*) { return m_chart.header; };
        link.IndicatorIds = [this](QWidget*) { return m_chart.indicators; };
        link.TradingArrows = [this](QWidget*) { return m_chart.tradingArrows; };
        // Copies the six values of the indicator's settings record as they stand during the plot,
        // so the tests can see the row's values in use before the window puts back the user's own.
        link.PlotIndicator = [this](QWidget*, int16_t id) {
            IndicatorSetting& record = settingsStore().Indicators[id];
            m_chart.plotted.push_back({record.Value1, record.Value2, record.Value3, record.Value4, record.Value5,
                                       record.Value6});
            m_chart.storedValuesAllowedWhilePlotting = optimiserSwitches().StoredValuesAllowed;
            m_chart.indicators = {id};
        };
        // Fills the global trade list with an empty entry 0, one trade with zero exit fields
        // entered at 44030 for 2.0, and one from 44010 at 2.0 out at 44020 for 1.5; it also sets
        // the back-test record.
        link.PopulateTrades = [this](QWidget*, int16_t tradeType) {
            m_chart.lastTradeType = tradeType;
            using signaltest::Trade;
            tradeList() = {TradeRecord{}, Trade(7, tradeType, 1, 44030, 2.0f, 0, 0),
                           Trade(7, tradeType, 1, 44010, 2.0f, 44020, 1.5f)};
            optimiserBackTest() = {2, 44300, 2.5f};
        };
        m_window = frmOptimisation::ShowOptimiser(m_chart.header, m_chart.window.get());
    }

    ~OptimiserWindowTest() override
    {
        // The callbacks capture this fixture, so they are reset after the window is gone.
        delete frmOptimisation::instance();
        optimiserChartLink() = OptimiserChartLink{};
        optimiserSwitches() = OptimiserSwitches{};
    }

    // Calls the click handler directly after setting the text, to load the indicator's fields.
    void choose(const char* indicator)
    {
        m_window->cmbIndType->setCurrentText(indicator);
        m_window->cmbIndType_Click();
    }
    // Fields 0 and 1 are the test range start and end, and field 2 is Indicator Value 1; a null
    // fixed1 leaves field 2 as it is.
    void setValues(const char* start, const char* end, const char* fixed1 = nullptr)
    {
        m_window->txtIndVal[0]->setText(start);
        m_window->txtIndVal[1]->setText(end);
        if (fixed1)
            m_window->txtIndVal[2]->setText(fixed1);
    }
    std::string cell(int row, int column) const
    {
        const QTableWidgetItem* item = m_window->grdOptResults->item(row, column);
        // An absent cell reads as an empty string.
        return item ? item->text().toStdString() : std::string();
    }
    // MACD 3 to 30 run on the chart.
    void runMacd()
    {
        choose("MACD");
        setValues("3", "30", "9");
        // Clicking the button runs the optimisation as a user would.
        m_window->imgOptimise->click();
    }

    FakeChart m_chart;
    frmOptimisation* m_window = nullptr;
};

TEST_F(OptimiserWindowTest, EachIndicatorSetsUpItsFields)
{
    EXPECT_EQ(m_window->windowTitle(), "TQ-Optimisation for BHP");
    // Moving Average is the default, with a range of 3 to 50 and Simple averages, and field 2 is
    // disabled.
    EXPECT_EQ(m_window->cmbIndType->currentText(), "Moving Average");
    EXPECT_EQ(m_window->txtIndVal[0]->text(), "3");
    EXPECT_EQ(m_window->txtIndVal[1]->text(), "50");
    EXPECT_TRUE(m_window->cmbMAType->isEnabled());
    EXPECT_EQ(m_window->cmbMAType->currentText(), "Simple");
    EXPECT_EQ(m_window->cmbTradeType->currentText(), "Long");
    EXPECT_EQ(m_window->cmbCloseLastTrade->currentText(), "No");
    EXPECT_EQ(m_window->cmbScaleFactor->currentText(), "Points/Dollars");
    EXPECT_FALSE(m_window->txtIndVal[2]->isEnabled());

    // Each choice rewrites the fields: the Parabolic SAR takes decimal values and disables the MA
    // type, Hull forces Weighted and keeps it disabled, and Trix sets Exponential and enables it.
    choose("Parabolic Stop and Reverse");
    EXPECT_EQ(m_window->txtIndVal[0]->text(), ".02");
    EXPECT_EQ(m_window->txtIndVal[1]->text(), ".05");
    EXPECT_EQ(m_window->txtIndVal[2]->text(), ".2");
    EXPECT_FALSE(m_window->cmbMAType->isEnabled());
    choose("Hull Moving Average");
    EXPECT_EQ(m_window->cmbMAType->currentText(), "Weighted");
    EXPECT_FALSE(m_window->cmbMAType->isEnabled());
    choose("Trix Oscillator");
    EXPECT_EQ(m_window->cmbMAType->currentText(), "Exponential");
    EXPECT_TRUE(m_window->cmbMAType->isEnabled());
}

TEST_F(OptimiserWindowTest, TheEntriesAreCheckedInOrder)
{
    struct Case {
        const char* indicator;
        const char* start;
        const char* end;
        const char* fixed1;
        const char* message;
    };
    // Start 0 is refused before the end of -5 is looked at; 20 to 10 ends before it starts; the
    // Parabolic SAR has an empty fixed value; the Stochastic row has a valid range but its
    // Indicator Value 2 is emptied.
    const Case cases[] = {
        {"Moving Average", "0", "-5", nullptr, kStartNotPositiveMessage},
        {"Moving Average", "20", "10", nullptr, kEndBeforeStartMessage},
        {"Parabolic Stop and Reverse", ".02", ".05", "", kFixedValueMessage},
        {"Stochastic Oscillator - Fast", "3", "30", "5", nullptr},
    };
    for (const Case& c : cases) {
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDOK);
        choose(c.indicator);
        setValues(c.start, c.end, c.fixed1);
        if (!c.message) {
            // Indicator Value 2 emptied.
            m_window->txtIndVal[3]->setText("");
        }
        m_window->StartOptimisation();
        ASSERT_EQ(box.messages().size(), 1u) << c.indicator;
        // A row with no message of its own expects the fixed-value message, and every refusal
        // leaves MaxRows at 0.
        EXPECT_EQ(box.messages()[0].text, c.message ? c.message : kFixedValueMessage) << c.indicator;
        EXPECT_EQ(box.messages()[0].title, "Optimisation Error");
        EXPECT_EQ(m_window->MaxRows, 0);
    }
    // MACD's second value is not looked at.
    choose("MACD");
    setValues("3", "4", "9");
    m_window->StartOptimisation();
    // Pairs run with the short value from start to end and the long value from short + 1 to end +
    // 1: 3/4, 3/5, 4/5 is 3 rows, and 3 to 30 gives 28 + 27 + … + 1 = 406.
    EXPECT_EQ(m_window->MaxRows, 3);
}

// A range end or indicator value pasted as "3,5", "1,234.50" or "9abc" is
// named and no run starts; after a run, a fixed value changed to "9,5" is
// refused before it reaches the indicator's settings with a plotted row.
// None is read by its first digits.
TEST_F(OptimiserWindowTest, AValueThatIsNoNumberIsRefusedByItsCaption)
{
    namespace user = tqtest::userinput;
    choose("MACD");
    setValues("3", "30", "9");
    // Shown so that focus can move and be checked.
    m_window->show();
    tqtest::ScriptedMessageBox box;
    const struct {
        QLineEdit* value;
        const char* pasted;
        const char* caption;
    } rows[] = {
        {m_window->txtIndVal[0], "3,5", "Test Range Start"},
        {m_window->txtIndVal[1], "1,234.50", "Test Range End"},
        {m_window->txtIndVal[2], "9abc", "Indicator Value 1"},
    };
    for (const auto& row : rows) {
        const QString good = row.value->text();
        // The good text is pasted back after each row, so only one field is bad at a time.
        commontest::paste(row.value, row.pasted);
        box.clear();
        box.answer(platform::IDOK);
        user::click(m_window->imgOptimise);
        ASSERT_EQ(box.messages().size(), 1u) << row.pasted;
        EXPECT_EQ(box.messages()[0].text,
                  std::string("The ") + row.caption + " \"" + row.pasted + "\" is not a number.");
        EXPECT_EQ(box.messages()[0].title, "Input Error");
        // Focus returns to the refused field.
        EXPECT_EQ(m_window->focusWidget(), row.value) << row.pasted;
        EXPECT_EQ(m_window->MaxRows, 0) << row.pasted;
        if (&row == &rows[0])
            tqtest::keepShot(*m_window, "optimiser-value-refused.png");
        commontest::paste(row.value, good);
    }
    box.clear();
    user::click(m_window->imgOptimise);
    // With every field restored, the full run gives 406 rows.
    ASSERT_EQ(m_window->MaxRows, 406);

    commontest::paste(m_window->txtIndVal[2], "9,5");
    box.answer(platform::IDOK);
    // After the run, Indicator Value 1 is changed to "9,5" and a row is double-clicked. Only one
    // message appears and nothing is plotted, so the refusal comes before the plot question is
    // ever asked.
    user::doubleClickCell(m_window->grdOptResults, 1, 0);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "The Indicator Value 1 \"9,5\" is not a number.");
    EXPECT_TRUE(m_chart.plotted.empty());
}

TEST_F(OptimiserWindowTest, ARunFillsTheGridAndHeadingsSortBothWays)
{
    runMacd();
    ASSERT_EQ(m_window->MaxRows, 406);
    // The grid has 20 more rows than there are results; the last result row, 405, is the 30/31
    // pair.
    EXPECT_EQ(m_window->grdOptResults->rowCount(), 426);
    EXPECT_EQ(cell(0, 0), "3/4");
    EXPECT_EQ(cell(405, 0), "30/31");
    EXPECT_EQ(cell(1, 16), " 2");
    EXPECT_EQ(m_window->grdOptResults->horizontalHeaderItem(15)->text(), "Result Grade");
    // Row index 1 is the second row, which is even when counted from 1.
    EXPECT_EQ(m_window->grdOptResults->item(1, 3)->background().color(), QColor(255, 224, 192)) << "even rows";

    // Reads the leading number of column 3 for each result row.
    auto profits = [this] {
        std::vector<double> v;
        for (int r = 0; r < m_window->MaxRows; ++r)
            v.push_back(platform::text::leadingNumber(cell(r, 3)));
        return v;
    };
    // The first click on a column sorts ascending and the next one reverses. Column 0 starts
    // ascending again after a click elsewhere, and its second click puts 30/31 first.
    m_window->grdOptResults_HeadingClick(3);
    auto up = profits();
    EXPECT_TRUE(std::is_sorted(up.begin(), up.end()));
    m_window->grdOptResults_HeadingClick(3);
    auto down = profits();
    EXPECT_TRUE(std::is_sorted(down.rbegin(), down.rend())) << "every further click reverses";
    m_window->grdOptResults_HeadingClick(0);
    EXPECT_EQ(cell(0, 0), "3/4") << "ascending on the test order";
    m_window->grdOptResults_HeadingClick(5);
    m_window->grdOptResults_HeadingClick(0);
    EXPECT_EQ(cell(0, 0), "3/4") << "ascending again after a click on another column";
    m_window->grdOptResults_HeadingClick(0);
    EXPECT_EQ(cell(0, 0), "30/31");

    // The scale does not clear the results; the trade type does.
    m_window->cmbScaleFactor->setCurrentIndex(1);
    EXPECT_EQ(m_window->MaxRows, 406);
    // The handler is called directly after the index change, and it is this call that clears the
    // results.
    m_window->cmbTradeType->setCurrentIndex(1);
    m_window->cmbTradeType_Click();
    EXPECT_EQ(m_window->MaxRows, 0);
}

TEST_F(OptimiserWindowTest, ADoubleClickPlotsTheRowOnlyWhenTheUserAgrees)
{
    runMacd();
    // Entry 7 holds the MACD settings; Value6 is set to 4 so the test can show it is put back
    // after the plot.
    IndicatorSetting& macd = settingsStore().Indicators[7];
    macd.Value6 = 4;
    const IndicatorSetting own = macd;
    m_window->grdOptResults->setCurrentCell(1, 0); // 3/5
    {
        tqtest::ScriptedMessageBox box;
        // Answering No leaves the chart as it was.
        box.answer(platform::IDNO);
        m_window->grdOptResults_DblClick();
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].text, kPlotQuestion);
        EXPECT_TRUE(m_chart.plotted.empty()) << "the chart keeps its indicators";
    }
    {
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDYES);
        m_window->grdOptResults_DblClick();
    }
    // On Yes, the plot uses the row's 3 and 5, the fixed value 9 and 0 in Value6.
    // StoredValuesAllowed is false during the plot and true afterwards, and the record is restored
    // in full.
    ASSERT_EQ(m_chart.plotted.size(), 1u);
    EXPECT_EQ(m_chart.plotted[0][0], 3);
    EXPECT_EQ(m_chart.plotted[0][1], 5);
    EXPECT_EQ(m_chart.plotted[0][2], 9);
    EXPECT_EQ(m_chart.plotted[0][5], 0);
    EXPECT_FALSE(m_chart.storedValuesAllowedWhilePlotting);
    EXPECT_TRUE(optimiserSwitches().StoredValuesAllowed);
    EXPECT_EQ(macd, own) << "the user's settings are back";

    // Its own plot is replaced without a question; an empty row plots nothing.
    tqtest::ScriptedMessageBox quiet;
    // The quiet box has no scripted answer, so the second plot must not ask anything.
    m_window->grdOptResults->setCurrentCell(2, 0);
    m_window->grdOptResults_DblClick();
    EXPECT_EQ(m_chart.plotted.size(), 2u);
    // Row 410 lies past the 406 results, so nothing is plotted.
    m_window->grdOptResults->setCurrentCell(410, 0);
    m_window->grdOptResults_DblClick();
    EXPECT_EQ(m_chart.plotted.size(), 2u);
}

TEST_F(OptimiserWindowTest, WithoutItsChartTheRunCannotStart)
{
    m_chart.window.reset();
    // Once the chart window is gone, the run button is disabled and labChart shows some text.
    EXPECT_FALSE(m_window->imgOptimise->isEnabled());
    EXPECT_FALSE(m_window->labChart->text().isEmpty());
}

TEST_F(OptimiserWindowTest, TheTradeViewListsTheTradesOfTheRow)
{
    runMacd();
    m_chart.indicators.clear();
    m_window->grdOptResults->setCurrentCell(0, 0);
    {
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDOK);
        // With trading arrows off, the view shows one message, re-enables the controls and keeps
        // the trade panel hidden.
        m_chart.tradingArrows = 0;
        m_window->PicButtonBar_MouseDown(1, Qt::LeftButton);
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].title, "No Trades");
        EXPECT_EQ(box.messages()[0].text,
                  "No trading positions can be displayed with this optimisation value.\nMake sure the 'Plot Trading "
                  "Arrows' is set to TRUE in the\nFile - Configuration menu option.");
        EXPECT_TRUE(m_window->imgOptimise->isEnabled()) << "the controls are back";
        EXPECT_FALSE(m_window->picTrades->isVisible());
    }
    m_chart.tradingArrows = 3;
    // UsePerTrade must still read 1 after the view is built.
    programState().Settings.UsePerTrade = 1;
    m_window->PicButtonBar_MouseDown(1, Qt::LeftButton);
    EXPECT_EQ(programState().Settings.UsePerTrade, 1);
    EXPECT_TRUE(m_window->picTrades->isVisible());
    EXPECT_FALSE(m_window->grdOptResults->isEnabled());
    EXPECT_EQ(m_window->labTradesTitle->text(), "Actual Trades for BHP MACD 3/4");
    auto trade = [this](int row, int column) {
        const QTableWidgetItem* item = m_window->grdTradingStats->item(row, column);
        return item ? item->text().toStdString() : std::string();
    };
    EXPECT_EQ(trade(0, 0), "L");
    // Rows go by entry date, so the 44010 long trade comes first: 2.0 to 1.5 is -0.50, shown in
    // red. The open 44030 trade has no exit cell.
    EXPECT_EQ(trade(0, 6), "-0.50") << "in order of entry";
    EXPECT_EQ(m_window->grdTradingStats->item(0, 6)->foreground().color(), QColor(Qt::red));
    EXPECT_EQ(trade(1, 4), "") << "the open latest trade";
    EXPECT_EQ(m_window->labTradeDetails[0]->text(), "1");
    EXPECT_EQ(m_window->labTradeDetails[2]->text(), "-0.50");
    // Closing re-enables the results grid, but MACD's second value field stays disabled.
    m_window->btnCloseTradeResults_Click();
    EXPECT_TRUE(m_window->grdOptResults->isEnabled());
    EXPECT_FALSE(m_window->txtIndVal[3]->isEnabled()) << "MACD's second value stays closed";

    // Closed at the chart's last bar when asked, like any short trade.
    TradeViewContext context;
    // This calls the builder directly. With CloseLastTrade set, the open short from 2.0 closes at
    // LastPrice 1.0 for +1.00 over 44300 − 44030 + 1 = 271 days. The closed short from 2.0 out at
    // 2.5 gives −0.50, so the total is 0.50. The open trade has TradeIndex 1 and sorts second by
    // entry date.
    context.NumTrades = 2;
    context.LastDate = 44300;
    context.LastPrice = 1.0f;
    context.Today = 44400;
    context.DateFormat = "DD-MMM-YYYY";
    context.CloseLastTrade = true;
    std::vector<TradeRecord> shortTrades = {TradeRecord{}, signaltest::Trade(7, kShortTrade, 1, 44030, 2.0f, 0, 0),
                                            signaltest::Trade(7, kShortTrade, 1, 44010, 2.0f, 44020, 2.5f)};
    const OptimisedTradeView view = BuildOptimisedTradeView(shortTrades, context);
    ASSERT_EQ(view.Rows.size(), 2u);
    EXPECT_EQ(view.Rows[1].TradeIndex, 1);
    EXPECT_EQ(view.Rows[1].Cells[0], "S");
    EXPECT_EQ(view.Rows[1].Cells[6], "1.00");
    EXPECT_EQ(view.Rows[1].Cells[9], std::to_string(44300 - 44030 + 1));
    EXPECT_EQ(view.Totals[2], "0.50") << "both trades count";
    EXPECT_EQ(view.Totals[1], "1");
    EXPECT_EQ(view.Totals[0], "1");
}

TEST_F(OptimiserWindowTest, KeptValuesAreSavedListedAndDeleted)
{
    // Creates the optimisation database with its schema, so that saving has a table to write to.
    make(common("Optimisation.mdb"), DataBaseDef::OptimisationSchema(), "");
    runMacd();
    m_window->grdOptResults->setCurrentCell(9 * 1 + 0, 0); // 3/13
    {
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDOK);
        m_window->PicButtonBar_MouseDown(2, Qt::LeftButton);
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].text, "The Indicator value has been saved.");
        EXPECT_EQ(box.messages()[0].title, "Saved Indicator Value");
    }
    // Button 3 opens the saved-values editor and disables the run; row 0 holds BHP with 3, 13 and
    // 9.
    m_window->PicButtonBar_MouseDown(3, Qt::LeftButton);
    EXPECT_TRUE(m_window->PicEdit->isVisible());
    EXPECT_FALSE(m_window->imgOptimise->isEnabled());
    EXPECT_TRUE(m_window->btnDelete->isEnabled());
    ASSERT_EQ(m_window->grdEdit->rowCount(), 11);
    EXPECT_EQ(m_window->grdEdit->item(0, 0)->text(), "BHP");
    EXPECT_EQ(m_window->grdEdit->item(0, 3)->text(), "3");
    EXPECT_EQ(m_window->grdEdit->item(0, 4)->text(), "13");
    EXPECT_EQ(m_window->grdEdit->item(0, 5)->text(), "9");

    m_window->grdEdit->setCurrentCell(0, 0);
    {
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDNO);
        // Answering No leaves all 11 rows; Yes empties the grid.
        m_window->btnDelete_Click();
        EXPECT_EQ(box.messages().at(0).text, "About to delete BHP (Daily) , Continue?");
        EXPECT_EQ(box.messages().at(0).title, "Delete Symbol");
    }
    EXPECT_EQ(m_window->grdEdit->rowCount(), 11);
    {
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDYES);
        m_window->btnDelete_Click();
    }
    EXPECT_EQ(m_window->grdEdit->rowCount(), 0);
    m_window->btnClose_Click();
    EXPECT_FALSE(m_window->PicEdit->isVisible());
    EXPECT_TRUE(m_window->imgOptimise->isEnabled());
}

// Exported as "RESULTS" beside results.csv, the results go into
// results.csv, the file the question names, on Yes; No keeps it and shows
// the dialog again. The folder holds the one file.
TEST_F(OptimiserWindowTest, AnExportInOtherLettersReplacesTheFileNamed)
{
    runMacd();
    m_window->show();
    const std::string folder = platform::paths::join(programState().ProgramFolder, "Exports");
    const std::string existing = platform::paths::join(folder, "results.csv");
    platform::paths::createFolders(folder);
    for (const int answer : {platform::IDNO, platform::IDYES}) {
        ASSERT_TRUE(platform::writeFileAtomic(existing, std::string("old")));
        tqtest::ScriptedDialogs dialogs;
        tqtest::ScriptedMessageBox box;
        // Scripts the save dialog to return "RESULTS" in the folder, and the replace question to
        // give this loop's answer.
        tqtest::answerSaveAndReplace(dialogs, box, platform::paths::join(folder, "RESULTS"), answer);
        if (answer == platform::IDYES)
            box.answer(platform::IDOK);
        // The fifth button of the bar: Export.
        tqtest::userinput::click(m_window->PicButtonBar, QPoint(4 * 84 + 10, 10));
        ASSERT_FALSE(box.messages().empty());
        EXPECT_EQ(box.messages()[0].text, "results.csv already exists.\r\nDo you want to replace it?");
        EXPECT_EQ(box.messages()[0].title, "Optimiser Report");
        // Either way, no file named RESULTS or RESULTS.csv is created.
        EXPECT_EQ(platform::paths::list(folder, "*"), std::vector<std::string>{"results.csv"});
        if (answer == platform::IDYES) {
            ASSERT_EQ(box.messages().size(), 2u);
            EXPECT_EQ(box.messages()[1].text, existing + " Saved");
            // On Yes the file holds the ",Results" heading; on No it keeps "old".
            EXPECT_NE(platform::readTextFile(existing)->find(",Results"), std::string::npos);
        } else {
            EXPECT_EQ(platform::readTextFile(existing), "old");
        }
    }
}

TEST_F(OptimiserWindowTest, TheExportWritesTheRowsAsShown)
{
    std::vector<ResultRow> rows;
    for (int k = 1; k <= 40; ++k) {
        OptimiserResult result;
        result.Label = k == 1 ? "12/26" : std::to_string(k) + "/" + std::to_string(k + 1);
        rows.push_back(ResultRowText(result, k));
    }
    // 40 rows give 42 lines: a title line ending ",Results", a heading line from "Values," to
    // ",Grade", then one line per row. "12/26" is written as "12_26", and each line has 16 fields
    // (15 commas).
    const auto lines = OptimiserExportLines(rows);
    ASSERT_EQ(lines.size(), 42u);
    EXPECT_EQ(lines[0].substr(lines[0].size() - 8), ",Results");
    EXPECT_EQ(lines[1].substr(0, 7), "Values,");
    EXPECT_EQ(lines[1].substr(lines[1].size() - 6), ",Grade");
    EXPECT_EQ(lines[2].substr(0, 6), "12_26,");
    EXPECT_EQ(std::count(lines[2].begin(), lines[2].end(), ','), 15);

    runMacd();
    tqtest::ScriptedDialogs dialogs;
    tqtest::ScriptedMessageBox box;
    // A cancelled save writes nothing and shows no message.
    dialogs.answerSave(std::nullopt);
    m_window->PicButtonBar_MouseDown(5, Qt::LeftButton);
    EXPECT_TRUE(box.messages().empty()) << "cancelled: nothing written, nothing said";
    const std::string chosen = platform::paths::join(programState().ProgramFolder, "results.txt");
    dialogs.answerSave(chosen);
    box.answer(platform::IDOK);
    // A right click on button 4 also exports; the chosen .txt name is written with the extension
    // .CSV instead.
    m_window->PicButtonBar_MouseDown(4, Qt::RightButton);
    const std::string written = platform::paths::join(programState().ProgramFolder, "results.CSV");
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, written + " Saved");
    EXPECT_EQ(box.messages()[0].title, "Filed Saved");
    const auto text = platform::readTextFile(written);
    ASSERT_TRUE(text);
    // 408 line ends are 2 heading lines plus the 406 rows, and the rows end with CR LF.
    EXPECT_EQ(std::count(text->begin(), text->end(), '\n'), 408);
    EXPECT_NE(text->find("\r\n3_4,"), std::string::npos);
}

TEST_F(OptimiserWindowTest, TheReportIsPreviewedAndPrinted)
{
    FactorySettings::DefaultReportFont();
    PrintPreview::report() = PrintPreview::Report{};
    auto log = std::make_shared<printtest::PrintLog>();
    // Print devices are replaced by recording ones that share one log, so the printed text and
    // orientation can be checked.
    print::ScopedPrintDeviceFactory devices([log] { return std::make_unique<printtest::RecordingDevice>(log); });
    choose("Moving Average Crossover");
    setValues("3", "6");
    m_window->imgOptimise->click();
    // Ranges 3 to 6 give 4 + 3 + 2 + 1 = 10 crossover pairs.
    ASSERT_EQ(m_window->MaxRows, 10);
    // Queued at 0 ms, this runs once the preview's modal loop is going, checks the preview's title
    // and prints from it.
    QTimer::singleShot(0, [] {
        auto* preview = dynamic_cast<frmPrintPreview*>(QApplication::activeModalWidget());
        ASSERT_TRUE(preview);
        EXPECT_EQ(preview->labTitle->text(), "Optimisation Report for BHP");
        preview->btnPrint_Click();
    });
    m_window->PicButtonBar_MouseDown(4, Qt::LeftButton);
    EXPECT_TRUE(log->landscape);
    EXPECT_TRUE(log->find("3/4"));
    EXPECT_TRUE(log->find("Grade"));

    tqtest::ScriptedMessageBox box;
    // Changing close-last-trade and calling its handler leaves no results, so buttons 1, 2, 4 and
    // 5 each beep.
    m_window->cmbCloseLastTrade->setCurrentIndex(1);
    m_window->cmbCloseLastTrade_Click();
    for (int button : {1, 2, 4, 5})
        m_window->PicButtonBar_MouseDown(button, Qt::LeftButton);
    EXPECT_EQ(box.beeps(), 4) << "no results: the commands beep";
}

TEST_F(OptimiserWindowTest, TheWindowAsTheUserSeesIt)
{
    runMacd();
    // The window is set 560 pixels tall so the screenshots show enough rows, and the trade panel
    // opened afterwards must fit within it.
    m_window->resize(m_window->width(), 560);
    const QImage results = m_window->grab().toImage();
    EXPECT_FALSE(results.isNull());
    m_chart.indicators.clear();
    m_window->grdOptResults->setCurrentCell(0, 0);
    m_window->PicButtonBar_MouseDown(1, Qt::LeftButton);
    const QImage trades = m_window->grab().toImage();
    tqtest::keepShot(results, "optimiser-results.png");
    tqtest::keepShot(trades, "optimiser-trades.png");
    // The trade panel lies inside the window.
    EXPECT_TRUE(m_window->rect().contains(m_window->picTrades->geometry()));
}

} // namespace
