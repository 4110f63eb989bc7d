/*
 * Checks the trade planner, page 3 of the chart information panel. The checks cover its
 * calculations and the fixed-width plan file, how typed and pasted figures are read, CFD margin
 * and interest, plotting a plan onto the chart, and turning a plan into alarms. TradePlannerTest
 * fixes today, the ini and data paths, an empty alarm database and the screen size, and installs
 * the panels and chart tools. The destructor removes those hooks. openPlanner writes and opens a
 * BHP chart, turns to page 3 and returns the panel's planner, so every test starts from a fresh
 * plan.
 */
#include <tradeplanner/TradePlanner.h>

#include "TradePlan.h"

#include <ChartWindowFixture.h>
#include <PastedText.h>

#include <common/DataBaseDef.h>
#include <common/DatabaseSchemas.h>
#include <common/MainIni.h>

#include <tools/ToolCommands.h>

#include <watch/AlarmStore.h>

#include <platform/db/schema.h>
#include <platform/files.h>
#include <platform/paths.h>
#include <platform/testing/shots.h>
#include <platform/testing/userinput.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using tradeplanner::frmChartInfo;
using tradeplanner::frmTradePlanner;

namespace {

// A fresh plan takes this serial as its date, and it is what the plan file stores at offset 736.
constexpr int32_t kPlannerToday = 45354; // 3 March 2024

class TradePlannerTest : public charttest::ChartWindowFixture {
protected:
    TradePlannerTest()
    {
        auto& state = programState();
        state.TodaySerial = kPlannerToday;
        state.MainIniPath = m_dir.file("TQ-Tarnwick.INI");
        state.CurrentDataPath = m_dir.file("Data/ASX");
        DataBaseDef::sharedDatabases() = DataBaseDef::SharedDatabases{};
        platform::paths::createFolders(m_dir.file("Common"));
        // The alarm tests add through this database, created empty with no password.
        EXPECT_TRUE(platform::db::createDatabase(m_dir.file("Common/TQAlarm.mdb"), DataBaseDef::AlarmSchema(), ""));
        auto& table = chart::displayScreens();
        table.ScreenSizeTwips = [] { return QSizeF(15360, 11520); };
        tradeplanner::InstallInformationPanels();
        tools::InstallChartTools();
        FactorySettings::DefaultIndicatorSettings(0);
    }
    ~TradePlannerTest() override
    {
        chart::displayScreens().InformationPanels = {};
        chart::displayScreens().WindowTools = {};
        chart::displayScreens().ScreenSizeTwips = chart::PrimaryScreenTwips;
        DataBaseDef::sharedDatabases() = DataBaseDef::SharedDatabases{};
    }

    frmTradePlanner& openPlanner()
    {
        m_window = open(writeEod("BHP", charttest::walkRecords(400), "BHP Group"), "BHP", "BHP Group", 120);
        EXPECT_NE(m_window, nullptr);
        m_window->ShowChartInfo(3, false);
        // The panel must be the installed frmChartInfo; its planner member is the page being
        // tested.
        return *dynamic_cast<frmChartInfo*>(m_window->informationPanel())->planner;
    }

    // The arguments in order are entry, target and stop prices, then units, fees and days held.
    // Units, fees and days go into trade boxes 0, 2 and 6.
    static void fill(frmTradePlanner& p, const char* e, const char* t, const char* s, const char* n, const char* f,
                     const char* d)
    {
        p.txtPrice[0]->setText(QString::fromLatin1(e));
        p.txtPrice[1]->setText(QString::fromLatin1(t));
        p.txtPrice[2]->setText(QString::fromLatin1(s));
        p.txtTrade[0]->setText(QString::fromLatin1(n));
        p.txtTrade[2]->setText(QString::fromLatin1(f));
        p.txtTrade[6]->setText(QString::fromLatin1(d));
    }

    static std::string text(const QLabel* l) { return l->text().toStdString(); }
    static std::string text(const QLineEdit* l) { return l->text().toStdString(); }

    frmDisplayScreen* m_window = nullptr;
};

} // namespace

TEST_F(TradePlannerTest, AFreshPlanCalculatesIntoItsFileAndComesBack)
{
    frmTradePlanner& p = openPlanner();
    EXPECT_TRUE(p.optTradeUsing[0]->isChecked());
    EXPECT_EQ(text(p.labTPDate), "03-Mar-2024");
    EXPECT_EQ(text(p.labSymbol), "BHP");
    EXPECT_FALSE(p.btnPlot->isEnabled());

    // With entry 1.00, 500 units and fees of 10 each way: outlay 500 + 10 = 510; break even (500 +
    // 20) / 500 = 1.04; profit 100 − 20 = 80; loss 50 + 20 = 70; ratio 0.20 / 0.10 = 2.0; ROI 80 /
    // 510 = 15.69%; annualised over 30 days 15.686 × 365 / 30 = 190.85.
    fill(p, "1.00", "1.20", "0.90", "500", "10", "30");
    p.btnCalculate_Click();
    EXPECT_EQ(text(p.txtTrade[4]), "510.00");
    EXPECT_EQ(text(p.labBreakEven), "1.04");
    EXPECT_EQ(text(p.labRRR), "1 : 2.0");
    EXPECT_EQ(text(p.labExpectedProfit), "80.00");
    EXPECT_EQ(text(p.labExpectedLoss), "70.00");
    EXPECT_EQ(text(p.labROI), "15.69");
    EXPECT_EQ(text(p.labAnnualisedReturn), "190.85");
    EXPECT_TRUE(p.btnPlot->isEnabled());
    EXPECT_TRUE(p.btnAddAlarm->isEnabled());

    // Calculating writes the 1024-byte plan file. Fields are space-padded at fixed offsets: type
    // at 0 in 32 bytes, symbol at 32, entry at 128, outlay at 384 and date at 736. The last 256
    // bytes are zero.
    const std::string file = m_dir.read("Data/ASX/BHP.TPL");
    ASSERT_EQ(file.size(), 1024u);
    EXPECT_EQ(file.substr(0, 32), "0" + std::string(31, ' '));
    EXPECT_EQ(file.substr(32, 3), "BHP");
    EXPECT_EQ(file.substr(128, 4), "1.00");
    EXPECT_EQ(file.substr(384, 6), "510.00");
    EXPECT_EQ(file.substr(736, 5), "45354");
    EXPECT_EQ(file.substr(768), std::string(256, '\0'));

    // Reopening the page puts every box back from the file.
    fill(p, "9", "9", "9", "9", "9", "9");
    m_window->ShowChartInfo(0, false);
    m_window->ShowChartInfo(3, false);
    EXPECT_EQ(text(p.txtPrice[0]), "1.00");
    EXPECT_EQ(text(p.txtPrice[2]), "0.90");
    EXPECT_EQ(text(p.txtTrade[0]), "500");
    EXPECT_EQ(text(p.txtTrade[4]), "510.00");
    EXPECT_EQ(text(p.labAnnualisedReturn), "190.85");
    EXPECT_EQ(text(p.labTPDate), "03-Mar-2024");

    // Reset deletes the file and returns to a fresh Shares (Long) plan.
    p.btnReset_Click();
    EXPECT_FALSE(platform::fileExists(m_dir.file("Data/ASX/BHP.TPL")));
    EXPECT_EQ(text(p.txtPrice[0]), "0.00");
    EXPECT_FALSE(p.btnPlot->isEnabled());
}

// A loss of a few thousand dollars shows its cents, not a single
// precision's rounding error in a third decimal.
// The keypad's decimal key ("," under a German layout) is the point of a
// price and beeps in the units box; a comma on the main keys beeps.
TEST_F(TradePlannerTest, TheKeypadsDecimalKeyIsThePointOfThePrices)
{
    frmTradePlanner& p = openPlanner();
    tqtest::ScriptedMessageBox messages;
    p.txtPrice[0]->setText(QStringLiteral("1"));
    p.txtTrade[0]->setText(QStringLiteral("500"));
    // The keypad's comma key adds a point to a price. The same key in the units box beeps and adds
    // nothing, and a main-key comma beeps.
    QTest::sendKeyEvent(QTest::Click, p.txtPrice[0], Qt::Key_Comma, ',', Qt::KeypadModifier);
    QTest::sendKeyEvent(QTest::Click, p.txtTrade[0], Qt::Key_Comma, ',', Qt::KeypadModifier);
    EXPECT_EQ(text(p.txtPrice[0]), "1.");
    EXPECT_EQ(text(p.txtTrade[0]), "500");
    EXPECT_EQ(messages.beeps(), 1);
    QTest::keyClick(p.txtPrice[0], Qt::Key_Comma);
    EXPECT_EQ(text(p.txtPrice[0]), "1.");
    EXPECT_EQ(messages.beeps(), 2);
}

// A figure typed at once after the click into a box, its keys waiting
// behind the click, replaces what the box held and stays whole.
TEST_F(TradePlannerTest, AFigureTypedWithTheClickIsKeptWhole)
{
    namespace user = tqtest::userinput;
    frmTradePlanner& p = openPlanner();
    m_area.resize(1280, 900); // the whole page within reach
    // An active window is needed for the click to take focus as under the user.
    QApplication::setActiveWindow(&m_area); // as under the user's hands
    QApplication::sendPostedEvents();
    for (QLineEdit* box : {p.txtPrice[1], p.txtTrade[2]}) {
        // The keys are queued behind the click. The figure must replace the box's contents whole,
        // and a later key must append to it.
        user::typeAhead(box, QStringLiteral("12.50"));
        user::click(box);
        QApplication::sendPostedEvents();
        EXPECT_EQ(text(box), "12.50");
        QTest::keyClick(box, Qt::Key_5);
        EXPECT_EQ(text(box), "12.505") << "the next key adds to the figure";
    }
}

TEST_F(TradePlannerTest, MoneyIsWorkedOutToTheCent)
{
    frmTradePlanner& p = openPlanner();
    // 12.35 × 1975 = 24391.25 + 5 = 24396.25 outlay; break even (24391.25 + 10) / 1975 = 12.3551,
    // shown as 12.36; profit 1.65 × 1975 − 10 = 3248.75; loss 1.23 × 1975 + 10 = 2439.25; ROI
    // 3248.75 / 24396.25 = 13.32%.
    fill(p, "12.35", "14.00", "11.12", "1975", "5", "30");
    p.btnCalculate->click();
    EXPECT_EQ(text(p.txtTrade[4]), "24396.25");
    EXPECT_EQ(text(p.labBreakEven), "12.36");
    EXPECT_EQ(text(p.labExpectedProfit), "3248.75");
    EXPECT_EQ(text(p.labExpectedLoss), "2439.25");
    EXPECT_EQ(text(p.labROI), "13.32");

    // A third decimal that is really there still shows.
    fill(p, "0.105", "0.125", "0.1", "333", "0", "30");
    p.btnCalculate->click();
    EXPECT_EQ(text(p.labExpectedLoss), "1.665");
}

// The planner page of a plan file whose date is no day shows today and says
// nothing; opening the page leaves the file as it was.
TEST_F(TradePlannerTest, AStoredPlanDateThatIsNoDayShowsToday)
{
    frmTradePlanner& p = openPlanner();
    const std::string path = TradePlans::PlannerFilePath(m_dir.file("Data/ASX"), "BHP");
    const struct {
        const char* stored;
        const char* shown;
    } rows[] = {
        {"45000", "15-Mar-2023"},
        {"10000000000", "03-Mar-2024"},
        {"-99999999999", "03-Mar-2024"},
        {"99999999999999999999999", "03-Mar-2024"},
        {"2958466", "03-Mar-2024"},
    };
    for (const auto& row : rows) {
        TradePlans::TradePlan plan;
        plan.set(TradePlans::Symbol, "BHP");
        plan.set(TradePlans::EntryPrice, "1.00");
        plan.set(TradePlans::PlanDate, row.stored);
        // Each row writes a plan file holding only the symbol, entry and date. Turning the page
        // away and back reads it, and the file must still hold the same bytes afterwards.
        ASSERT_TRUE(TradePlans::WritePlanFile(path, plan)) << row.stored;
        const std::string before = m_dir.read("Data/ASX/BHP.TPL");
        m_window->ShowChartInfo(0, false);
        m_window->ShowChartInfo(3, false);
        EXPECT_EQ(text(p.labTPDate), row.shown) << row.stored;
        EXPECT_EQ(text(p.txtPrice[0]), "1.00") << row.stored;
        EXPECT_EQ(m_dir.read("Data/ASX/BHP.TPL"), before) << row.stored;
    }
}

TEST_F(TradePlannerTest, ChecksStopTheCalculationWithTheirMessage)
{
    frmTradePlanner& p = openPlanner();
    tqtest::ScriptedMessageBox messages;
    messages.answer(platform::IDOK).answer(platform::IDOK);
    // An entry of 0 stops at "Price Error". A stop equal to the entry stops at a "Trade Planner
    // Error". Neither calculation writes a plan file.
    fill(p, "0", "1", "1", "0", "0", "1");
    p.btnCalculate_Click();
    fill(p, "1.00", "1.20", "1.00", "10", "0", "1");
    p.btnCalculate_Click();
    ASSERT_EQ(messages.messages().size(), 2u);
    EXPECT_EQ(messages.messages()[0].title, "Price Error");
    EXPECT_EQ(messages.messages()[0].text, "An Enter Price must be provided.");
    EXPECT_EQ(messages.messages()[1].title, "Trade Planner Error");
    EXPECT_FALSE(platform::fileExists(m_dir.file("Data/ASX/BHP.TPL")));
}

// A figure pasted as "1,00", "1,234.50" or "12abc" stays as pasted (leaving
// a price showed "1.00"), and Calculate names its box and writes no plan;
// Add Alarms refuses a changed price likewise and stores no alarm. A figure
// is never read by its first digits.
TEST_F(TradePlannerTest, AFigureThatIsNoNumberIsRefusedByItsCaption)
{
    namespace user = tqtest::userinput;
    frmTradePlanner& p = openPlanner();
    m_area.resize(1280, 900); // the whole page within reach
    tqtest::ScriptedMessageBox messages;
    fill(p, "1.00", "1.20", "0.90", "500", "10", "30");
    const struct {
        QLineEdit* figure;
        const char* pasted;
        const char* caption;
    } rows[] = {
        {p.txtPrice[0], "1,00", "Enter Price"},
        {p.txtPrice[2], "1,234.50", "Stop Loss Price"},
        {p.txtTrade[0], "12abc", "Number of Units"},
        {p.txtTrade[2], "10,50", "Fees / Brokerage"},
    };
    // Each pasted figure is kept as pasted. Calculate names the box's caption, puts focus back on
    // it with all its text selected, and writes no file. The good figure is pasted back before the
    // next row.
    for (const auto& row : rows) {
        const QString good = row.figure->text();
        commontest::paste(row.figure, row.pasted);
        EXPECT_EQ(text(row.figure), row.pasted) << "left as pasted";
        messages.clear();
        messages.answer(platform::IDOK);
        user::click(p.btnCalculate);
        ASSERT_EQ(messages.messages().size(), 1u) << row.pasted;
        EXPECT_EQ(messages.messages()[0].text,
                  std::string("The ") + row.caption + " \"" + row.pasted + "\" is not a number.");
        EXPECT_EQ(messages.messages()[0].title, "Input Error");
        EXPECT_EQ(QApplication::focusWidget(), row.figure) << row.pasted;
        EXPECT_EQ(row.figure->selectedText(), row.figure->text()) << row.pasted;
        EXPECT_FALSE(platform::fileExists(m_dir.file("Data/ASX/BHP.TPL"))) << row.pasted;
        if (&row == &rows[0])
            tqtest::keepShot(p, "trade-planner-refused.png");
        commontest::paste(row.figure, good);
    }
    // With every figure good again, Calculate shows nothing and writes the file with the entry at
    // offset 128.
    messages.clear();
    user::click(p.btnCalculate);
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(m_dir.read("Data/ASX/BHP.TPL").substr(128, 4), "1.00");

    commontest::paste(p.txtPrice[1], "1,20");
    messages.answer(platform::IDOK);
    user::click(p.btnAddAlarm);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text, "The Target Price \"1,20\" is not a number.");
    auto alarms = Alarms::AlarmsOf("BHP", "ASX");
    // The store may return nothing or an empty list; either means no alarm was stored.
    EXPECT_TRUE(!alarms || alarms->empty());
    Alarms::CloseStore();
}

TEST_F(TradePlannerTest, CfdKindsTakeAndKeepTheirMarginAndInterest)
{
    frmTradePlanner& p = openPlanner();
    p.optTradeUsing[4]->setChecked(true);
    // Choosing the CFD kind fills a 10.00 margin and 0.00 interest and relabels the row "Margin
    // Call".
    EXPECT_EQ(text(p.txtTrade[3]), "10.00");
    EXPECT_EQ(text(p.txtTrade[5]), "0.00");
    EXPECT_EQ(p.Label5[7]->text().toStdString(), "Margin Call");
    fill(p, "1.00", "1.20", "0.90", "500", "10", "100");
    p.txtTrade[5]->setText(QStringLiteral("7.3"));
    p.btnCalculate_Click();
    // The outlay is 10% margin on 500 × 1.00 = 50, plus fees of 10, giving 60. Daily interest is
    // 7.3% / 365 = 0.0002 per dollar, which is 0.10 a day on 500.
    EXPECT_EQ(text(p.txtTrade[4]), "60.00");
    EXPECT_EQ(text(p.labBreakEven), "1.06");
    EXPECT_EQ(p.Label5[8]->text().toStdString(), "Day 100 Break Even");
    EXPECT_EQ(text(p.labDailyInterest), "0.0002");
    EXPECT_EQ(text(p.labCFDTotalDailyInt), "0.10");
    EXPECT_EQ(text(p.labCFDTotalInt), "9.99");
    // The interest rate is written to the ini's "Tool Values" section, and the CFD kind, index 4,
    // becomes the default planner.
    MainIni::ScopedIniSection section("Tool Values");
    EXPECT_EQ(MainIni::ReadINI("CFD Interest", ""), "7.3");
    EXPECT_EQ(programState().Settings.DefaultTradePlanner, 4);
}

// "Plot Trade" shows the whole plan: a target above the price scale widens
// the scale, and every line lies inside the pane, between the scale's ends.
// Plotting again draws no line twice.
TEST_F(TradePlannerTest, PlotTradeBringsEveryLineIntoViewOnce)
{
    frmTradePlanner& p = openPlanner();
    const ChartHeader& h = m_window->state().Header;
    const float bottom = h.ScaleBottom / 100;
    const float top = h.ScaleTop / 100;
    // The entry sits mid-scale, the target half a scale-range above the top, and the stop just
    // above the bottom. ScaleBottom and ScaleTop hold prices × 100.
    const float mid = (bottom + top) / 2;
    const float target = top + (top - bottom) / 2; // above the scale
    p.txtPrice[0]->setText(QString::number(mid, 'f', 2));
    p.txtPrice[1]->setText(QString::number(target, 'f', 2));
    p.txtPrice[2]->setText(QString::number(bottom + 0.5, 'f', 2));
    p.txtTrade[0]->setText(QStringLiteral("100"));
    QTest::mouseClick(p.btnCalculate, Qt::LeftButton);
    const int before = m_window->state().Objects.LineCount;
    QTest::mouseClick(p.btnPlot, Qt::LeftButton);
    const chart::DrawnObjects& o = m_window->state().Objects;
    // Plotting adds the entry, target and stop lines. Each must lie inside the widened scale, at
    // the y the pane geometry gives its price.
    ASSERT_EQ(o.LineCount, before + 3);
    const chart::PaneGeometry geometry(h, m_window->state().PriceBars);
    for (int k = before + 1; k <= o.LineCount; ++k) {
        const chart::DrawnLine& line = o.Lines[static_cast<std::size_t>(k)];
        EXPECT_GE(line.EndValue * 100, h.ScaleBottom) << line.EndValue;
        EXPECT_LE(line.EndValue * 100, h.ScaleTop) << line.EndValue;
        EXPECT_GT(line.Y1, 0) << line.EndValue;
        EXPECT_LT(line.Y1, 20000) << line.EndValue;
        EXPECT_NEAR(line.Y1, geometry.ConvertPriceToY(line.EndValue), 1) << line.EndValue;
    }
    // FixedScale −1 together with the top beyond the target shows the scale was widened, not
    // clipped at the target.
    EXPECT_EQ(h.FixedScale, -1);
    EXPECT_GT(h.ScaleTop, target * 100) << "the target lies inside the scale, not on its edge";
    // A second plot replaces the plan's lines, so the count doesn't change.
    QTest::mouseClick(p.btnPlot, Qt::LeftButton);
    EXPECT_EQ(o.LineCount, before + 3);
    charttest::ChartWindowFixture::snapshot(m_window, "trade-plotted");
}

// A zoomed chart keeps the zoom's scale: a line beyond it is not drawn.
TEST_F(TradePlannerTest, PlotTradeOnAZoomedChartKeepsItsScale)
{
    frmTradePlanner& p = openPlanner();
    // Zooming from bar 20 to 80 fixes the scale. A target one above its top is then left undrawn,
    // so only two lines are added.
    m_window->ZoomIn(20, 80);
    const ChartHeader& h = m_window->state().Header;
    ASSERT_EQ(m_window->state().ZoomedDisplay, 1);
    const float scaleTop = h.ScaleTop;
    const float bottom = h.ScaleBottom / 100;
    const float top = h.ScaleTop / 100;
    p.txtPrice[0]->setText(QString::number((bottom + top) / 2, 'f', 2));
    p.txtPrice[1]->setText(QString::number(top + 1, 'f', 2));
    p.txtPrice[2]->setText(QString::number(bottom + 0.01, 'f', 2));
    p.txtTrade[0]->setText(QStringLiteral("100"));
    QTest::mouseClick(p.btnCalculate, Qt::LeftButton);
    const int before = m_window->state().Objects.LineCount;
    QTest::mouseClick(p.btnPlot, Qt::LeftButton);
    EXPECT_EQ(m_window->state().Objects.LineCount, before + 2);
    EXPECT_EQ(h.ScaleTop, scaleTop);
}

TEST_F(TradePlannerTest, AlarmsOfAPlanGoThroughTheChartsAlarmAdding)
{
    frmTradePlanner& p = openPlanner();
    // A long plan stores two alarms. The stop at 9 is type 2, with its marker level in
    // AlarmResult1. The target at 12 is type 1, with the entry as its reference price. The data
    // file's header flag is set to −1.
    fill(p, "10.00", "12.00", "9.00", "100", "0", "10");
    p.btnCalculate_Click();
    tqtest::ScriptedMessageBox messages;
    messages.answer(platform::IDOK).answer(platform::IDOK).answer(platform::IDOK);
    p.btnAddAlarm_Click();
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].title, "Trade Planner");
    EXPECT_EQ(messages.messages()[0].text, "Your trade plan has been added to the Alarm Manager.");
    auto alarms = Alarms::AlarmsOf("BHP", "ASX");
    ASSERT_TRUE(alarms);
    ASSERT_EQ(alarms->size(), 2u);
    EXPECT_EQ((*alarms)[0].AlarmType, 2);
    EXPECT_DOUBLE_EQ((*alarms)[0].AlarmValue1, 9.0);
    EXPECT_DOUBLE_EQ((*alarms)[0].AlarmResult1, 9.0) << "the level the chart's markers draw";
    EXPECT_EQ((*alarms)[1].AlarmType, 1);
    EXPECT_DOUBLE_EQ((*alarms)[1].AlarmResult1, 12.0);
    EXPECT_DOUBLE_EQ((*alarms)[1].RefPrice, 10.0);
    EodHeader header{};
    ASSERT_GT(ReadEODHeaderRecord(m_dir.file("Data/ASX/BHP.EOD").c_str(), &header), 0);
    EXPECT_EQ(header.AlarmFlag, -1);

    // A put profits from a fall of the underlying: its stop is an "Over" alarm.
    p.optTradeUsing[3]->setChecked(true);
    fill(p, "10.00", "8.00", "11.00", "100", "0", "10");
    p.btnAddAlarm_Click();
    alarms = Alarms::AlarmsOf("BHP", "ASX");
    ASSERT_TRUE(alarms && alarms->size() == 4u);
    EXPECT_EQ((*alarms)[2].AlarmType, 1);
    EXPECT_DOUBLE_EQ((*alarms)[2].AlarmValue1, 11.0);
    EXPECT_EQ((*alarms)[3].AlarmType, 2);

    // Nothing added, no confirmation: only the alarm adding's own message.
    Alarms::AlarmRecord filler = (*alarms)[0];
    filler.Id = 0;
    for (int i = 5; i <= 16; ++i)
        ASSERT_TRUE(Alarms::AddAlarm(filler));
    p.btnAddAlarm_Click();
    ASSERT_EQ(messages.messages().size(), 3u);
    EXPECT_EQ(messages.messages()[2].title, "Full Buffer");
    Alarms::CloseStore();
}

TEST_F(TradePlannerTest, ThePlannerPageLooksRight)
{
    frmTradePlanner& p = openPlanner();
    fill(p, "1.00", "1.20", "0.90", "500", "10", "30");
    // Shows the page after a calculation at full size; the snapshot is kept and the instrument
    // frame must be visible.
    p.btnCalculate_Click();
    m_area.resize(1280, 900);
    charttest::ChartWindowFixture::snapshot(m_window, "trade-planner");
    EXPECT_FALSE(p.fmeAboutInstrument->isHidden());
}
