/*
 * Tests the simulated chart settings. frmSimCharts picks the instrument, counts and periods and
 * writes them into the Settings array of the shared simChartState. CheckSimStep and
 * TakeSimSettings govern stepping through the data. frmSimChartManagement sets the step size and
 * keeps price alarms in the alarm database. The fixture clears the state and writes two EOD files,
 * BHP with 120 weekday records and CBA with 500, so count limits can be met. The tests call
 * PresetSimSettings before opening frmSimCharts so that the window reads preset values.
 */
#include "IntradayFixture.h"
#include "eod_fixture.h"

#include <PastedText.h>

#include <intraday/SimulatedCharts.h>
#include <intraday/frmSimChartManagement.h>

#include <watch/AlarmStore.h>

#include <common/DataBaseDef.h>
#include <common/DatabaseSchemas.h>
#include <common/ProgramState.h>

#include <platform/db/schema.h>
#include <platform/files.h>
#include <platform/testing/shots.h>
#include <platform/testing/testing.h>
#include <platform/testing/userinput.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace intraday;

namespace {

class SimulatedCharts : public IntradayFixture {
protected:
    SimulatedCharts()
    {
        // The state is shared, so it is reset for each test.
        simChartState() = SimChartState{};
        programState().CurrentDataPath = m_dir.file("Data/ASX");
        const auto records = tqmain::fixture::weekdayRecords(39000, 120);
        m_dir.write("Data/ASX/BHP.EOD", tqmain::fixture::fileBytes(tqmain::fixture::headerFor(records), records));
        const auto more = tqmain::fixture::weekdayRecords(39000, 500);
        m_dir.write("Data/ASX/CBA.EOD", tqmain::fixture::fileBytes(tqmain::fixture::headerFor(more, "CBA"), more));
    }
};

TEST_F(SimulatedCharts, FirstOpeningShowsTheDefaultsAndTheFirstFile)
{
    PresetSimSettings(simChartState());
    frmSimCharts window;
    EXPECT_EQ(window.windowTitle(), "Configure Simulated Chart");
    // Load option 1 is the default and shows Frame6, with the first file, BHP, selected.
    EXPECT_TRUE(window.OptLoadKnowCode[1]->isChecked());
    EXPECT_FALSE(window.Frame6->isHidden());
    EXPECT_TRUE(window.Frame4->isHidden());
    EXPECT_EQ(window.txtSelectedInstrument->text(), "BHP.EOD");
    EXPECT_EQ(window.File1->currentRow(), 0);
    EXPECT_TRUE(window.optFileType[0]->isChecked());
    EXPECT_TRUE(window.optPriceRange[1]->isChecked());
    EXPECT_TRUE(window.optRunLength[1]->isChecked());
    EXPECT_EQ(window.cmbStepSize->currentText(), "1");
    EXPECT_EQ(window.cmbStartRecords->currentText(), "150");
    EXPECT_EQ(window.cmbInitialise->currentText(), "1000");
    EXPECT_TRUE(window.OptPeriod[0]->isChecked());
    EXPECT_TRUE(window.OptPeriod[3]->isChecked());
    tqtest::keepShot(window, "simulated-chart-settings.png");
}

TEST_F(SimulatedCharts, AShortInstrumentShrinksTheCountsAndAnUnfitCountIsRefused)
{
    auto& state = simChartState();
    PresetSimSettings(state);
    {
        frmSimCharts window;
        // BHP has only 120 records, so the default of 1000 shrinks to 120 and the display count to
        // 60, half of that.
        window.btnOK_Click();
        EXPECT_EQ(window.cmbInitialise->currentText(), "120");
        EXPECT_EQ(window.cmbStartRecords->currentText(), "60");
        EXPECT_EQ(state.Settings[SimEntry::InitialiseRecords].number(), 120);
        EXPECT_EQ(state.Settings[SimEntry::StartRecords].number(), 60);
        // Source 1 follows load option 1. Confirmed 1 marks an accepted OK; the refusals below
        // leave it at 0.
        EXPECT_EQ(state.Settings[SimEntry::Source].number(), 1);
        EXPECT_EQ(state.Settings[SimEntry::Confirmed].number(), 1);
    }
    PresetSimSettings(state);
    frmSimCharts window;
    // The initialise count must exceed the display count: 150 shown from 150 is refused, while 151
    // passes.
    window.OptLoadKnowCode[0]->click();
    window.cmbInitialise->setEditText("150");
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    window.btnOK_Click();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].title, "Chart Error");
    EXPECT_EQ(box.messages()[0].text, "You are trying to display 150 records,\r\nbut the chart is only being initialise "
                                      "with 150\r\nrecords. Either decrease the displayed number or increase\r\nthe "
                                      "initialisation number.");
    EXPECT_EQ(state.Settings[SimEntry::Confirmed].number(), 0);
    window.cmbInitialise->setEditText("151");
    window.OptPeriod[1]->setChecked(true);
    window.btnOK_Click();
    // Source 0 follows load option 0, and Period 1 follows the checked period option.
    EXPECT_EQ(state.Settings[SimEntry::Source].number(), 0);
    EXPECT_EQ(state.Settings[SimEntry::Period].number(), 1);
}

// A count typed as "1,000" initialised the chart with 1 record and met the
// display message as though 1 had been typed; "50abc" displayed 50. OK now
// names the list and writes nothing into the exchange array.
TEST_F(SimulatedCharts, ACountThatIsNoNumberIsRefusedByItsList)
{
    auto& state = simChartState();
    const struct {
        QComboBox* frmSimCharts::*list;
        const char* pasted;
        const char* caption;
    } rows[] = {
        {&frmSimCharts::cmbInitialise, "1,000", "Initialise Records"},
        {&frmSimCharts::cmbStartRecords, "50abc", "Display Records"},
    };
    for (const auto& row : rows) {
        PresetSimSettings(state);
        frmSimCharts window;
        window.show();
        window.OptLoadKnowCode[0]->click();
        // The combo's own line edit takes the paste and is the box the refusal must name.
        QLineEdit* box = (window.*row.list)->lineEdit();
        commontest::paste(box, row.pasted);
        tqtest::ScriptedMessageBox messages;
        messages.answer(platform::IDOK);
        tqtest::userinput::click(window.btnOK);
        commontest::expectRefused(messages, box, row.caption, row.pasted);
        EXPECT_TRUE(window.isVisible()) << row.pasted;
        EXPECT_EQ(state.Settings[SimEntry::Confirmed].number(), 0) << row.pasted;
        // The values PresetSimSettings stored, 1000 and 3, are unchanged.
        EXPECT_EQ(state.Settings[SimEntry::InitialiseRecords].number(), 1000) << row.pasted;
        EXPECT_EQ(state.Settings[SimEntry::StartRecords].number(), 3) << row.pasted;
        if (row.list == &frmSimCharts::cmbInitialise)
            tqtest::keepShot(window, "simulated-chart-count-refused.png");
    }

    PresetSimSettings(state);
    frmSimCharts window;
    window.show();
    window.OptLoadKnowCode[0]->click();
    // Spaces around a count are trimmed, and 250 is below 500, so both counts pass.
    commontest::paste(window.cmbInitialise->lineEdit(), " 500 ");
    commontest::paste(window.cmbStartRecords->lineEdit(), "250");
    tqtest::ScriptedMessageBox messages;
    tqtest::userinput::click(window.btnOK);
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(state.Settings[SimEntry::InitialiseRecords].number(), 500);
    EXPECT_EQ(state.Settings[SimEntry::StartRecords].number(), 250);
    EXPECT_EQ(state.Settings[SimEntry::Confirmed].number(), 1);
}

TEST(SimulatedChartSteps, StepsStayWithinTheAddedRecordsAndTheData)
{
    SimChartState state;
    state.DisplayRecords = 150;
    state.RecordLimit = 1000;
    int32_t step = 5;
    // The direction flag sets the sign: going backward makes the step −5. 150 − 5 = 145 would fall
    // below the 150 displayed records, so the step is refused.
    EXPECT_EQ(CheckSimStep(state, 150, false, step), SimStep::BackRefused);
    EXPECT_EQ(step, -5);
    // 155 − 5 = 150 still leaves 150 shown.
    EXPECT_EQ(CheckSimStep(state, 155, false, step), SimStep::Go);
    // Going forward makes the step +5 again. 998 + 5 = 1003 passes the limit of 1000, while 995 +
    // 5 = 1000 is within it.
    EXPECT_EQ(CheckSimStep(state, 998, true, step), SimStep::DataEnd);
    EXPECT_EQ(step, 5);
    EXPECT_EQ(CheckSimStep(state, 995, true, step), SimStep::Go);

    state.Settings[SimEntry::Period].set(1);
    state.Settings[SimEntry::InitialiseRecords].set(1500);
    state.Settings[SimEntry::SameChart].set(1);
    // Here the limit stays 1000 although 1500 records are asked for.
    TakeSimSettings(state);
    EXPECT_EQ(state.RecordLimit, 1000);
    const auto values = SimStartUpValues(state);
    EXPECT_EQ(values[0], 5000);
    EXPECT_EQ(values[12], -99);
    EXPECT_EQ(values[13], 256);
    SimChartState preset;
    preset.DisplayRecords = 400;
    PresetSimSettings(preset);
    // A display of 400 presets StartRecords to 6, not to 400.
    EXPECT_EQ(preset.Settings[SimEntry::StartRecords].number(), 6);
}

TEST_F(SimulatedCharts, TheAdvancedSettingsKeepOneAlarmRowPerChoice)
{
    platform::paths::createFolders(m_dir.file("Common"));
    // The alarm database starts empty, so the rows listed later are only those that OK wrote.
    ASSERT_TRUE(platform::db::createDatabase(m_dir.file("Common/TQAlarm.mdb"), DataBaseDef::AlarmSchema(), ""));
    programState().CurrentMarketCode = "ASX";
    // A step of −5 is shown as 5 and stored back positive on OK.
    simChartState().Settings[0].set(-5);
    {
        frmSimChartManagement window;
        EXPECT_EQ(window.CmbStepSize->currentText(), "5");
        EXPECT_EQ(window.txtValues[1]->text(), "0.00");
        EXPECT_EQ(window.cmbFloatType->currentText(), "None");
        window.txtValues[1]->setText("12.5");
        window.btnOK_Click();
        EXPECT_EQ(window.result(), QDialog::Accepted);
    }
    auto rows = Alarms::ListAlarms();
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    // One row, of type 1, with 12.5 as both value and result, named for the simulated chart.
    EXPECT_EQ((*rows)[0].AlarmType, 1);
    EXPECT_EQ((*rows)[0].AlarmValue1, 12.5);
    EXPECT_EQ((*rows)[0].AlarmResult1, 12.5);
    EXPECT_EQ((*rows)[0].CompanyName, "Simulated Chart");
    EXPECT_EQ(simChartState().Settings[0].number(), 5);

    frmSimChartManagement again;
    EXPECT_EQ(again.txtValues[1]->text(), "12.50");
    // A percentage in box 3 while the float type is None is refused.
    again.txtValues[3]->setText("3");
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    again.btnOK_Click();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].title, "Invalid Float Type");
    Alarms::CloseStore();
}


// An alarm price pasted as "12,50" was stored as the alarm at 12, leaving
// the box even showed it as 12.00; a percentage "1,5" floated at 1 per cent.
// OK now names the box and the simulated chart's alarms and step stay.
TEST_F(SimulatedCharts, TheAdvancedSettingsRefuseAFigureThatIsNoNumber)
{
    platform::paths::createFolders(m_dir.file("Common"));
    ASSERT_TRUE(platform::db::createDatabase(m_dir.file("Common/TQAlarm.mdb"), DataBaseDef::AlarmSchema(), ""));
    simChartState().Settings[0].set(5);
    const struct {
        int box;
        const char* pasted;
        const char* caption;
    } rows[] = {
        {1, "12,50", "Fixed Price Over Alarm"},
        {2, "9abc", "Fixed Price Under Alarm"},
        {3, "1,5", "Floating Percentage"},
    };
    for (const auto& row : rows) {
        frmSimChartManagement window;
        window.show();
        // A step and a float type are chosen so that an accepted OK would have something to store;
        // the step of 5 and the empty store show nothing was.
        window.CmbStepSize->setCurrentIndex(9);
        window.cmbFloatType->setCurrentIndex(1);
        QLineEdit* box = window.txtValues[static_cast<std::size_t>(row.box)];
        commontest::paste(box, row.pasted);
        // Leaving the box does not reformat text that is not a number.
        EXPECT_EQ(box->text().toStdString(), row.pasted) << "leaving the box keeps it as typed";
        tqtest::ScriptedMessageBox messages;
        messages.answer(platform::IDOK);
        tqtest::userinput::click(window.btnOK);
        commontest::expectRefused(messages, box, row.caption, row.pasted);
        EXPECT_TRUE(window.isVisible()) << row.pasted;
        EXPECT_EQ(simChartState().Settings[0].number(), 5) << row.pasted;
        auto stored = Alarms::ListAlarms();
        ASSERT_TRUE(stored);
        EXPECT_TRUE(stored->empty()) << row.pasted;
        if (row.box == 1)
            tqtest::keepShot(window, "simulated-chart-advanced-refused.png");
    }

    frmSimChartManagement window;
    window.show();
    window.cmbFloatType->setCurrentIndex(1);
    // A good figure is trimmed and shown with two decimals on leaving.
    commontest::paste(window.txtValues[1], " 12.5 ");
    EXPECT_EQ(window.txtValues[1]->text(), "12.50");
    commontest::paste(window.txtValues[3], "1.5");
    tqtest::ScriptedMessageBox messages;
    tqtest::userinput::click(window.btnOK);
    EXPECT_TRUE(messages.messages().empty());
    auto stored = Alarms::ListAlarms();
    ASSERT_TRUE(stored);
    // Box 1 and the floating percentage in box 3 each get one alarm row, in that order.
    ASSERT_EQ(stored->size(), 2u);
    EXPECT_EQ((*stored)[0].AlarmValue1, 12.5);
    EXPECT_EQ((*stored)[1].AlarmValue1, 1.5);
    Alarms::CloseStore();
}

} // namespace
