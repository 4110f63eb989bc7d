/*
 * Tests the configure dialog, a two-column grid that shows program options from the shared program
 * state and the SettingsStore. Clicking a value cell opens either a text editor or a list editor
 * over that cell. btnReturn checks the rows in order and applies them to the state and the store.
 * With Check1 ticked it also writes them to TQ-Tarnwick.INI in the test folder. A figure that is
 * not a number blocks every row, while a value outside its range is refused only after the rows
 * before it have been applied.
 */
#include "CommonFixture.h"

#include <PastedText.h>

#include <chartdialogs/frmConfigure.h>

#include <common/MainIni.h>

#include <indicatorsettings/FactorySettings.h>
#include <indicatorsettings/SettingsFiles.h>
#include <indicatorsettings/SettingsStore.h>

#include <platform/files.h>
#include <platform/testing/shots.h>
#include <platform/testing/userinput.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <sstream>

using namespace ProgramOptions;

namespace {

class ConfigureTest : public CommonFixture {
protected:
    ConfigureTest()
    {
        // A GST rate of 0.1 is what row 2 shows as "0.10".
        FactorySettings::DefaultColourSettings(m_store);
        m_store.GSTRate = 0.1;
    }

    // Opens the cell's editor as a click does.
    static void openCell(frmConfigure& window, int row)
    {
        window.grdConfig->setCurrentCell(row, 1);
        window.grdConfig_MouseUp();
    }
    static void type(frmConfigure& window, int row, const char* text)
    {
        // Fails the test if the row opens the list editor instead of the text editor; choose below
        // checks the reverse.
        openCell(window, row);
        ASSERT_TRUE(window.txtEdit->isVisibleTo(&window)) << row;
        window.txtEdit->setText(text);
    }
    static void choose(frmConfigure& window, int row, const char* entry)
    {
        openCell(window, row);
        ASSERT_TRUE(window.cmbEdit->isVisibleTo(&window)) << row;
        const int index = window.cmbEdit->findText(entry);
        ASSERT_GE(index, 0) << entry;
        window.cmbEdit->setCurrentIndex(index);
    }
    // The keys of a section of the main INI in file order.
    std::vector<std::string> keysOf(const std::string& section) const
    {
        // Reads the raw file and drops the CR of each CRLF line. A bracketed line switches inside
        // on only for the named section, and each key line inside it adds the text before its
        // first '='. Lines without '=' are skipped.
        std::istringstream lines(m_dir.read("TQ-Tarnwick.INI"));
        std::vector<std::string> keys;
        bool inside = false;
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.starts_with('['))
                inside = line == "[" + section + "]";
            else if (inside && line.find('=') != std::string::npos)
                keys.push_back(line.substr(0, line.find('=')));
        }
        return keys;
    }

    SettingsStore m_store;
};

TEST_F(ConfigureTest, CellsShowTheSettings)
{
    auto& state = programState();
    // DisplayTime is held in milliseconds, so 1000 shows as "1 second". A BackgroundColour of
    // 12345 has no list name and shows as "White". The constructor fills an empty
    // CountBackSettings with "1,2,3,4,5,6,7,8,9".
    state.DisplayTime = 1000;
    state.BackgroundColour = 12345;
    state.BarColour = 3;
    state.TickLevel = 2.5f;
    state.CountBackSettings = "";
    frmConfigure window(m_store, nullptr);
    EXPECT_EQ(window.windowTitle(), "Configure ");
    EXPECT_EQ(window.grdConfig->item(0, 1)->text(), "Value");
    EXPECT_EQ(window.grdConfig->item(2, 0)->text(), "GST Factor");
    EXPECT_EQ(window.cellText(1), "1 second");
    EXPECT_EQ(window.cellText(2), "0.10");
    EXPECT_EQ(window.cellText(3), "White");
    EXPECT_EQ(window.cellText(6), "Standard Colours");
    EXPECT_EQ(window.cellText(7), "");
    EXPECT_EQ(state.CountBackSettings, "1,2,3,4,5,6,7,8,9");
    EXPECT_EQ(window.cellText(12), "True");
    EXPECT_EQ(window.cellText(13), "True") << "tQAdjData defaults to on";
    EXPECT_EQ(window.cellText(19), "4");
    EXPECT_EQ(window.cellText(28), "");

    // OK replaces values the lists cannot show: background 12345 becomes 16777215, bar colour 3
    // becomes 0 and tick level 2.5 becomes 2.0. The display time of 1000 is kept.
    window.btnReturn_Click();
    EXPECT_EQ(state.BackgroundColour, 16777215) << "a colour the list cannot show becomes white";
    EXPECT_EQ(state.BarColour, 0);
    EXPECT_EQ(state.TickLevel, 2.0f);
    EXPECT_EQ(state.DisplayTime, 1000);
}

TEST_F(ConfigureTest, OkWithTheTickWritesTheKeysInOrder)
{
    frmConfigure window(m_store, nullptr);
    window.Check1->setChecked(true);
    // With the tick set, the keys are written in a fixed order across two sections. The untouched
    // display time is written as 3000, a true value as "-1", and IniSection is left on "General".
    window.btnReturn_Click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(keysOf("General"),
              (std::vector<std::string>{"Display Time", "GST Percentage", "Background Colour", "MultiScreen",
                                        "Load Period", "Bar Colour", "Continuous Play", "Count Back Settings",
                                        "Time Period Setting", "Plot Trading Arrows", "Overlay Type",
                                        "Display Alarms on Chart", "Auto Stats Display", "Display Arc Trends",
                                        "Snap Trend at Start", "Disable Splash Screen", "Tick Level",
                                        "Data Window Large", "Candle Chart Style", "Right Scale", "Grid Lines",
                                        "Auto Save Chart", "Open Without Volume", "Display Div Chart",
                                        "Show Avg Volume"}));
    EXPECT_EQ(keysOf("RizuVorovod"), (std::vector<std::string>{"Allow MSProcessing", "tQAdjData"}));
    EXPECT_EQ(MainIni::ReadINI("Display Time", ""), "3000");
    EXPECT_EQ(MainIni::ReadINI("GST Percentage", ""), "0.1");
    EXPECT_EQ(MainIni::ReadINI("Display Alarms on Chart", ""), "-1");
    EXPECT_EQ(programState().IniSection, "General");
}

TEST_F(ConfigureTest, DisplayTimeAndLoadPeriodChecks)
{
    struct Row {
        const char* seconds;
        bool accepted;
    } times[] = {{"0.5", false}, {"61", false}, {"1", true}, {"60", true}, {"", false}};
    for (const auto& row : times) {
        programState().DisplayTime = 3000;
        tqtest::ScriptedMessageBox box;
        if (!row.accepted)
            box.answer(platform::IDOK);
        frmConfigure window(m_store, nullptr);
        type(window, 1, row.seconds);
        window.btnReturn_Click();
        EXPECT_EQ(window.result() == QDialog::Accepted, row.accepted) << row.seconds;
        if (!row.accepted) {
            ASSERT_EQ(box.messages().size(), 1u);
            EXPECT_EQ(box.messages()[0].text, "Chart display time must be between 1 and 60 seconds.");
            EXPECT_EQ(box.messages()[0].title, "Configure Error");
            // A refused display time puts its cell back to the previous value and leaves
            // DisplayTime at 3000.
            EXPECT_EQ(window.cellText(1), "3 seconds");
            EXPECT_EQ(programState().DisplayTime, 3000);
        }
    }

    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    auto& state = programState();
    state.DefaultBarCount = 300;
    frmConfigure window(m_store, nullptr);
    // Row 2's GST factor is applied before row 5's load period of 1501 fails the 1 to 1500 range.
    // The refused cell keeps "1501" and the dialog stays open.
    type(window, 2, "1");
    type(window, 5, "1501");
    window.btnReturn_Click();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "The default load period must be between 1 and 1500.");
    EXPECT_EQ(state.DefaultBarCount, 254);
    EXPECT_EQ(state.RecordsOfRun, 254);
    EXPECT_EQ(m_store.GSTRate, 1.0) << "the rows before the failure stay applied";
    EXPECT_EQ(window.cellText(5), "1501");
    EXPECT_NE(window.result(), QDialog::Accepted);
}

// A GST factor pasted as "0,15" was applied as 0 and a load period "1,000"
// as 1. OK now names the first figure that is no number and applies no
// row; its editor opens on it again.
TEST_F(ConfigureTest, AFigureThatIsNoNumberIsRefusedByItsRow)
{
    auto& state = programState();
    const struct {
        int row;
        const char* pasted;
        const char* caption;
    } rows[] = {
        {1, "1,5", "Chart Display Time"},
        {2, "0,15", "GST Factor"},
        {5, "1,000", "Default Load Period"},
        {8, "2.5.1", "Critical Time Projections"},
    };
    for (const auto& row : rows) {
        // Each pass resets the shared state, because a pass that wrongly applied a row would
        // otherwise spoil the next one.
        state.DisplayTime = 3000;
        state.DefaultBarCount = 300;
        state.MultiScreen = false;
        m_store.GSTRate = 0.1;
        frmConfigure window(m_store, nullptr);
        window.show();
        QTableWidget* grid = window.grdConfig;
        // Clicks the centre of the value cell inside the viewport, so the real mouse path is what
        // opens the editor.
        tqtest::userinput::click(grid->viewport(), grid->visualRect(grid->model()->index(row.row, 1)).center());
        ASSERT_TRUE(window.txtEdit->isVisible()) << row.pasted;
        commontest::paste(window.txtEdit, row.pasted, false);
        // A later row changed on the way is not applied either.
        tqtest::userinput::click(grid->viewport(), grid->visualRect(grid->model()->index(4, 1)).center());
        window.cmbEdit->setCurrentIndex(window.cmbEdit->findText("True"));
        tqtest::ScriptedMessageBox messages;
        messages.answer(platform::IDOK);
        tqtest::userinput::click(window.btnReturn);
        commontest::expectRefused(messages, window.txtEdit, row.caption, row.pasted);
        // After the refusal the current row is back on the failed row, with its text editor shown
        // for correction.
        EXPECT_EQ(grid->currentRow(), row.row) << "the editor is over its row";
        EXPECT_NE(window.result(), QDialog::Accepted) << row.pasted;
        EXPECT_EQ(state.DisplayTime, 3000) << row.pasted;
        EXPECT_EQ(m_store.GSTRate, 0.1) << row.pasted;
        EXPECT_EQ(state.DefaultBarCount, 300) << row.pasted;
        EXPECT_FALSE(state.MultiScreen) << row.pasted;
        if (row.row == 2)
            tqtest::keepShot(window, "configure-gst-refused.png");
        // For the GST row, "0.15" replaces the bad text and OK applies every row, including the
        // MultiScreen choice made before the refusal. The display time is read back from "3
        // seconds" as 3000.
        commontest::paste(window.txtEdit, "0.15", false);
        if (row.row == 2) {
            tqtest::userinput::click(window.btnReturn);
            EXPECT_EQ(window.result(), QDialog::Accepted);
            EXPECT_EQ(m_store.GSTRate, 0.15);
            EXPECT_TRUE(state.MultiScreen);
            EXPECT_EQ(state.DisplayTime, 3000) << "\"3 seconds\" as shown";
        }
    }
}

TEST_F(ConfigureTest, ListRowsAndTheInvestmentWarning)
{
    auto& state = programState();
    tqtest::ScriptedMessageBox box;
    // IDNO answers the investment warning raised by turning Plot Trading Arrows on. The message
    // box makes No its default button.
    box.answer(platform::IDNO);
    frmConfigure window(m_store, nullptr);
    choose(window, 19, "5");
    choose(window, 9, "True");
    choose(window, 21, "American Candle Chart");
    choose(window, 26, "Line Chart");
    choose(window, 14, "True");
    // The count-back text loses its leading space and trailing comma and is stored as "2,4".
    type(window, 7, " 2,4,");
    window.btnReturn_Click();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].title, "Investment Warning");
    EXPECT_TRUE(box.messages()[0].text.starts_with("With 'Plot Trading Arrows' set to true the software will\r\n"));
    EXPECT_TRUE(box.messages()[0].text.ends_with("above.\r\nContinue to change 'Plot Trading Arrows' from OFF to ON?"));
    EXPECT_EQ(box.messages()[0].style, platform::MB_YesNo + platform::MB_Exclamation + platform::MB_DefaultButton2);
    EXPECT_FALSE(state.PlotTradingArrows) << "No keeps it off";
    // List choices map to stored numbers: tick level "5" gives 2.25, "American Candle Chart" gives
    // style 2, and "Line Chart" gives DisplayDivChart 0.
    EXPECT_EQ(state.TickLevel, 2.25f);
    EXPECT_EQ(state.CandleChartStyle, 2);
    EXPECT_EQ(state.DisplayDivChart, 0);
    EXPECT_EQ(state.CountBackSettings, "2,4");
    EXPECT_EQ(MainIni::ReadINI("Allow MSProcessing", "none"), "none") << "not kept without the tick";

    // A new dialog reads its cells from the program state, so choices applied without the tick
    // still show.
    frmConfigure again(m_store, nullptr);
    EXPECT_EQ(again.cellText(19), "5");
    EXPECT_EQ(again.cellText(14), "False");
}

TEST_F(ConfigureTest, ArrowKeysWrapAroundTheRows)
{
    frmConfigure window(m_store, nullptr);
    type(window, 1, "7");
    // Up from the first value row wraps to row 27, and Down from row 27 wraps back to row 1. The
    // typed "7" is committed and shown as "7.00" before the cursor moves, and row 27 opens the
    // list editor.
    window.txtEdit_KeyDown(Qt::Key_Up);
    EXPECT_EQ(window.grdConfig->currentRow(), 27);
    EXPECT_EQ(window.cellText(1), "7.00") << "committed before moving";
    EXPECT_TRUE(window.cmbEdit->isVisibleTo(&window));
    window.txtEdit_KeyDown(Qt::Key_Down);
    EXPECT_EQ(window.grdConfig->currentRow(), 1);
}

TEST_F(ConfigureTest, ABlackBackgroundRecoloursAndSavesEverything)
{
    auto& state = programState();
    m_store.Colours[1] = 0;
    m_store.Colours[5] = 0;
    m_store.Indicators[1].Colour = 0;
    m_store.Indicators[2].Colour = 255;
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    // Choosing Black raises one information message with no beep. Colours that would not show on
    // black are replaced: entries 1 and 5 go from 0 to 16711935 and 255, and indicator 1 goes from
    // 0 to 16711680. Indicator 2 at 255 is kept.
    frmConfigure window(m_store, nullptr);
    choose(window, 3, "Black");
    // The switch to black also saves C_Set.Dat, ticks Check1 and writes Background Colour to the
    // INI, even though the tick was not set before OK.
    window.btnReturn_Click();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].title, "Colour Settings");
    EXPECT_EQ(box.messages()[0].style, platform::MB_Information);
    EXPECT_EQ(box.beeps(), 0);
    EXPECT_EQ(state.BackgroundColour, 0);
    EXPECT_EQ(m_store.Colours[1], 16711935);
    EXPECT_EQ(m_store.Colours[5], 255);
    EXPECT_EQ(m_store.Indicators[1].Colour, 16711680.0f);
    EXPECT_EQ(m_store.Indicators[2].Colour, 255.0f);
    EXPECT_EQ(platform::fileSize(IndicatorSettings::SettingsFilePath(m_dir.path(), "C_Set.Dat")), 200);
    EXPECT_TRUE(window.Check1->isChecked());
    EXPECT_EQ(MainIni::ReadINI("Background Colour", ""), "0") << "written though the box was not ticked";

    m_store.Colours[6] = 16777215;
    frmConfigure back(m_store, nullptr);
    // Switching from black back to white turns entries that were white into black.
    choose(back, 3, "White");
    back.btnReturn_Click();
    EXPECT_EQ(m_store.Colours[6], 0) << "from black, white entries turn black";

    const SettingsStore before = m_store;
    // For this pair of backgrounds, RecolourForBackground returns false and leaves Colours
    // unchanged.
    EXPECT_FALSE(RecolourForBackground(m_store, 16777168, 14745552));
    EXPECT_EQ(m_store.Colours, before.Colours);
}

} // namespace
