#include "IntradayFixture.h"
#include "eod_fixture.h"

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

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace intraday;

namespace {

class SimulatedCharts : public IntradayFixture {
protected:
    SimulatedCharts()
    {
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
        window.btnOK_Click();
        EXPECT_EQ(window.cmbInitialise->currentText(), "120");
        EXPECT_EQ(window.cmbStartRecords->currentText(), "60");
        EXPECT_EQ(state.Settings[SimEntry::InitialiseRecords].number(), 120);
        EXPECT_EQ(state.Settings[SimEntry::StartRecords].number(), 60);
        EXPECT_EQ(state.Settings[SimEntry::Source].number(), 1);
        EXPECT_EQ(state.Settings[SimEntry::Confirmed].number(), 1);
    }
    PresetSimSettings(state);
    frmSimCharts window;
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
    EXPECT_EQ(state.Settings[SimEntry::Source].number(), 0);
    EXPECT_EQ(state.Settings[SimEntry::Period].number(), 1);
}

TEST(SimulatedChartSteps, StepsStayWithinTheAddedRecordsAndTheData)
{
    SimChartState state;
    state.DisplayRecords = 150;
    state.RecordLimit = 1000;
    int32_t step = 5;
    EXPECT_EQ(CheckSimStep(state, 150, false, step), SimStep::BackRefused);
    EXPECT_EQ(step, -5);
    EXPECT_EQ(CheckSimStep(state, 155, false, step), SimStep::Go);
    EXPECT_EQ(CheckSimStep(state, 998, true, step), SimStep::DataEnd);
    EXPECT_EQ(step, 5);
    EXPECT_EQ(CheckSimStep(state, 995, true, step), SimStep::Go);

    state.Settings[SimEntry::Period].set(1);
    state.Settings[SimEntry::InitialiseRecords].set(1500);
    state.Settings[SimEntry::SameChart].set(1);
    TakeSimSettings(state);
    EXPECT_EQ(state.RecordLimit, 1000);
    const auto values = SimStartUpValues(state);
    EXPECT_EQ(values[0], 5000);
    EXPECT_EQ(values[12], -99);
    EXPECT_EQ(values[13], 256);
    SimChartState preset;
    preset.DisplayRecords = 400;
    PresetSimSettings(preset);
    EXPECT_EQ(preset.Settings[SimEntry::StartRecords].number(), 6);
}

TEST_F(SimulatedCharts, TheAdvancedSettingsKeepOneAlarmRowPerChoice)
{
    platform::paths::createFolders(m_dir.file("Common"));
    ASSERT_TRUE(platform::db::createDatabase(m_dir.file("Common/TQAlarm.mdb"), DataBaseDef::AlarmSchema(), ""));
    programState().CurrentMarketCode = "ASX";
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
    EXPECT_EQ((*rows)[0].AlarmType, 1);
    EXPECT_EQ((*rows)[0].AlarmValue1, 12.5);
    EXPECT_EQ((*rows)[0].AlarmResult1, 12.5);
    EXPECT_EQ((*rows)[0].CompanyName, "Simulated Chart");
    EXPECT_EQ(simChartState().Settings[0].number(), 5);

    frmSimChartManagement again;
    EXPECT_EQ(again.txtValues[1]->text(), "12.50");
    again.txtValues[3]->setText("3");
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    again.btnOK_Click();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].title, "Invalid Float Type");
    Alarms::CloseStore();
}

} // namespace
