// The My Indicators window driven through its controls; the indicator
// settings window it opens is driven while it is shown modally.

#include "SettingsWindowFixture.h"

#include <indicatorsettings/IndicatorPresets.h>
#include <indicatorsettings/SettingsWindows.h>
#include <indicatorsettings/frmIndicatorSettings.h>
#include <indicatorsettings/frmMyIndicators.h>

#include <platform/files.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace {

using namespace IndicatorSettings;

// Helpers shared by the tests below: where the preset file lands, queued actions that run while a
// click waits modally, and writing a preset table to disk before a window opens.
class MyIndicatorsTest : public SettingsWindowFixture {
protected:
    std::string presetFile() const { return m_dir.file("Common/MyIndicators.Val"); }

    // Runs step on the settings window once it is shown modally; a window
    // that never came fails the test.
    static void whenSettingsWindowShows(std::function<void(frmIndicatorSettings&)> step)
    {
        // A zero-delay single shot runs only once the event loop turns, which here is inside the
        // modal loop that the next click starts. So this must be called before that click. `step`
        // is captured by value because this function returns long before the lambda runs.
        QTimer::singleShot(0, [step] {
            if (auto* window = dynamic_cast<frmIndicatorSettings*>(QApplication::activeModalWidget()))
                step(*window);
            else
                ADD_FAILURE() << "the indicator settings window is not shown";
        });
    }
    // Checks the panel message once it waits, then acknowledges it.
    static void whenPanelMessageShows(frmMyIndicators& window, const char* title, const char* text)
    {
        // The window is captured by reference, so it must still exist when the queued check runs.
        // The tests keep it on the stack for that reason. Clicking OK is what releases the waiting
        // click, so a missing panel would leave that click blocked.
        QTimer::singleShot(0, [&window, title, text] {
            EXPECT_TRUE(window.picMsgBox->isVisibleTo(&window));
            EXPECT_EQ(window.labmsgboxtitle->text(), title);
            EXPECT_EQ(window.labMsgBoxDesc->text(), text);
            EXPECT_FALSE(window.btnSetup->isEnabled());
            EXPECT_FALSE(window.picButtonBar->isEnabled());
            window.btnMsgBoxOK->click();
        });
    }
    // Fills buttons 1 to count with names "P1", "P2" and so on, each with base indicator 1 and a
    // copy of that indicator's first settings line. A count of 0 saves an empty table, which gives
    // a window with no presets.
    void writePresets(int count)
    {
        MyIndicatorPresetTable presets;
        for (int n = 1; n <= count; ++n) {
            presets[n].ButtonNumber = int16_t(n);
            presets[n].setMyName("P" + std::to_string(n));
            presets[n].BaseIndicatorId = 1;
            presets[n].Settings[1] = settings()[1];
        }
        // ASSERT in a void helper only returns from the helper, so the calling test goes on after
        // a failed save.
        ASSERT_TRUE(SavePresets(presets, m_dir.path()));
    }
    static void chooseBase(frmMyIndicators& window, int id)
    {
        // findData gives -1 when no item carries that id, and index -1 clears the combo's choice.
        window.CmbIndicators->setCurrentIndex(window.CmbIndicators->findData(id));
    }
    // Width of one button-bar cell; a click at x falls in cell x / kBar. In these tests, cell 0
    // starts a new preset, cell 2 deletes and cell 3 saves.
    static constexpr float kBar = kButtonBarCellWidth;
};

// With no preset file, the window starts from four factory presets. Grid row 0 holds the headings
// and row n shows button n.
TEST_F(MyIndicatorsTest, FirstUseShowsTheFourFactoryPresets)
{
    frmMyIndicators window;
    EXPECT_EQ(window.windowTitle(), "My Indicators");
    EXPECT_EQ(window.formWidth(), 1425);
    EXPECT_EQ(window.presetCount(), 4);
    const char* names[] = {"My RSI", "My LRI", "My PO", "My WR"};
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(window.BtnMyInd[std::size_t(n)]->text(), names[n - 1]);
    EXPECT_EQ(window.BtnMyInd[5]->text(), "");
    const char* headings[] = {"Buttons", "My Name", "Base Indicator", "Val 1", "Val 2", "Val 3", "Val 4"};
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(window.gridText(0, c), headings[c]);
    EXPECT_EQ(window.gridText(1, 0), "Button 1");
    EXPECT_EQ(window.gridText(1, 2), "Relative Strength Index");
    EXPECT_EQ(window.gridText(1, 3), "14");
    EXPECT_EQ(window.gridText(4, 2), "Williams % R");
    EXPECT_EQ(window.gridRowData(2), 41);
    EXPECT_EQ(window.gridText(5, 1), "");
    // Opening the window alone writes nothing to disk.
    EXPECT_FALSE(platform::fileExists(presetFile()));

    // The Settings button toggles the form between its narrow width (1425) and its wide width
    // (7475).
    window.btnSetup->click();
    EXPECT_EQ(window.formWidth(), 7475);
    EXPECT_EQ(window.btnSetup->text(), "<< Settings");
    window.btnSetup->click();
    EXPECT_EQ(window.formWidth(), 1425);
    EXPECT_EQ(window.btnSetup->text(), "Settings >>");
}

// The inner scope destroys the first window before the file is read back.
TEST_F(MyIndicatorsTest, SaveWritesTheFileTheNextOpeningShows)
{
    {
        frmMyIndicators window;
        window.picButtonBar_MouseDown(3 * kBar + 5);
        EXPECT_TRUE(window.labSaveMsg->isVisibleTo(&window));
        // A save clears the pending flag, so close asks no question here.
        EXPECT_FALSE(window.changesPending());
        window.close();
    }
    EXPECT_EQ(platform::fileSize(presetFile()), 6900);
    const auto saved = platform::readFile(presetFile());
    EXPECT_EQ(saved, EncodePresets(settingsStore().MyIndicatorPresets));

    // Emptying the in-memory table shows that the next window takes its presets from the file.
    settingsStore().MyIndicatorPresets = MyIndicatorPresetTable{};
    frmMyIndicators window;
    EXPECT_EQ(window.presetCount(), 4);
    EXPECT_EQ(EncodePresets(settingsStore().MyIndicatorPresets), saved);
}

TEST_F(MyIndicatorsTest, DeletingPreset2Of4RenumbersTheRest)
{
    frmMyIndicators window;
    window.btnSetup->click();
    window.grdButtonAssign->setCurrentCell(2, 1);
    // The answer is set before the click, because the delete question is asked inside that click.
    m_messages.answer(platform::IDYES);
    window.picButtonBar_MouseDown(2 * kBar + 10);
    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(m_messages.messages()[0].text, "About to delete button My LRI. CONTINUE?");
    EXPECT_EQ(m_messages.messages()[0].title, "Delete Button");
    EXPECT_EQ(m_messages.messages()[0].style, platform::MB_YesNo | platform::MB_Question);
    // Deleting leaves the form at its wide width.
    EXPECT_EQ(window.formWidth(), 7475);

    EXPECT_EQ(window.presetCount(), 3);
    EXPECT_EQ(window.gridText(2, 0), "Button 2");
    EXPECT_EQ(window.gridText(2, 1), "My PO");
    EXPECT_EQ(window.gridText(3, 0), "Button 3");
    EXPECT_EQ(window.gridText(3, 1), "My WR");
    EXPECT_EQ(window.gridText(4, 1), "");
    EXPECT_EQ(window.BtnMyInd[2]->text(), "My PO");
    EXPECT_EQ(window.BtnMyInd[4]->text(), "");

    // Closing asks about the unsaved delete; No keeps the file as it was.
    m_messages.answer(platform::IDNO);
    window.close();
    EXPECT_EQ(m_messages.messages().back().text, "Save changes before exit.");
    EXPECT_EQ(m_messages.messages().back().title, "Save Changes");
    // Nothing was saved, so the file was never created.
    EXPECT_FALSE(platform::fileExists(presetFile()));
}

// writePresets(0) leaves a window with no presets to edit, delete or save.
TEST_F(MyIndicatorsTest, WithoutPresetsOnlyNewWorks)
{
    writePresets(0);
    frmMyIndicators window;
    EXPECT_EQ(window.presetCount(), 0);
    for (float x : {kBar + 1, 2 * kBar + 1, 3 * kBar + 1})
        window.picButtonBar_MouseDown(x);
    // Each click on cells 1 to 3 beeps once, 3 beeps in all.
    EXPECT_EQ(m_messages.beeps(), 3);
    // 5 * kBar lands in cell 5, which does nothing.
    window.picButtonBar_MouseDown(5 * kBar);
    EXPECT_FALSE(window.picEditButtons->isVisibleTo(&window));
    // x = 10 is cell 0, so the edit panel opens in adding mode with the first indicator chosen.
    window.picButtonBar_MouseDown(10);
    EXPECT_TRUE(window.picEditButtons->isVisibleTo(&window));
    EXPECT_TRUE(window.addingPreset());
    EXPECT_EQ(window.CmbIndicators->currentIndex(), 0);

    // An empty preset button plots nothing.
    int plotted = 0;
    // The plot call is replaced by a counter, so an empty button can be seen to plot nothing.
    mainWindowLink().CallIndicatorMenu = [&](int16_t) { ++plotted; };
    window.BtnMyInd[1]->click();
    EXPECT_EQ(plotted, 0);
}

TEST_F(MyIndicatorsTest, ChangeValuesRefusesAMissingNameAndTheMultipleMovingAverage)
{
    frmMyIndicators window;
    window.NewPreset();
    // btnEdit's click waits on the panel message, so the acknowledgment has to be queued first.
    whenPanelMessageShows(window, "Missing Name", "A name must be entered for the indicator");
    window.btnEdit->click();
    EXPECT_EQ(m_messages.beeps(), 1);
    EXPECT_FALSE(window.picMsgBox->isVisibleTo(&window));
    EXPECT_TRUE(window.btnSetup->isEnabled());
    // A refused name adds no preset.
    EXPECT_EQ(window.presetCount(), 4);

    window.txtMyName->setText("My MMA");
    chooseBase(window, kMultipleMovingAverageId);
    // The MMA refusal uses an ordinary message box, whose queued answer is IDOK.
    m_messages.answer(platform::IDOK);
    window.btnEdit->click();
    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(m_messages.messages()[0].text,
              "The MMA is a fixed value indicator and is only avaliable on the main tool bar.");
    EXPECT_EQ(m_messages.messages()[0].title, "Change Values");
    EXPECT_EQ(m_messages.messages()[0].style, platform::MB_Critical);
    EXPECT_EQ(window.presetCount(), 4);
}

TEST_F(MyIndicatorsTest, ASixteenthPresetHitsTheButtonLimit)
{
    // Fifteen presets fill every button, so the sixteenth is refused.
    writePresets(15);
    frmMyIndicators window;
    EXPECT_EQ(window.presetCount(), 15);
    window.NewPreset();
    window.txtMyName->setText("One more");
    whenPanelMessageShows(window, "Button Limit", "The Maximum of 15 My Indicator buttons has been exceeded.");
    window.btnEdit->click();
    EXPECT_EQ(m_messages.beeps(), 1);
    // The limit message also closes the edit panel.
    EXPECT_FALSE(window.picEditButtons->isVisibleTo(&window));
    EXPECT_EQ(window.presetCount(), 15);
}

TEST_F(MyIndicatorsTest, ChangeValuesEditsThePresetAndLeavesTheIndicatorsOwnSettings)
{
    // Kept so the test can show that edits reach only the preset's copy of the settings and not
    // the indicator's own records.
    const IndicatorSettingsArray before = settings();
    frmMyIndicators window;
    window.grdButtonAssign->setCurrentCell(1, 1);
    window.EditPreset();
    EXPECT_EQ(window.txtMyName->text(), "My RSI");
    EXPECT_EQ(window.CmbIndicators->currentData().toInt(), 1);

    whenSettingsWindowShows([](frmIndicatorSettings& settingsWindow) {
        // When opened from here, the settings window hides its save option and does not allow a
        // change of indicator.
        EXPECT_TRUE(settingsWindow.chkSaveChanges->isHidden());
        EXPECT_FALSE(settingsWindow.CmbIndicators->isEnabled());
        EXPECT_EQ(settingsWindow.txtIndVal1->text(), "14");
        settingsWindow.txtIndVal1->setText("5");
        settingsWindow.btnOK->click();
    });
    window.btnEdit->click();
    const MyIndicatorPreset& rsi = settingsStore().MyIndicatorPresets[1];
    EXPECT_EQ(rsi.Settings[1].Value1, 5);
    EXPECT_EQ(window.gridText(1, 3), "5");
    // The indicator's own settings are unchanged even though the preset now holds 5.
    EXPECT_EQ(settings(), before);
    EXPECT_FALSE(window.picEditButtons->isVisibleTo(&window));
    EXPECT_TRUE(window.changesPending());

    // The next Change Values shows the preset's value; a cancel keeps it.
    window.EditPreset();
    whenSettingsWindowShows([](frmIndicatorSettings& settingsWindow) {
        EXPECT_EQ(settingsWindow.txtIndVal1->text(), "5");
        settingsWindow.txtIndVal1->setText("6");
        // Cancel discards the 6, so the preset keeps 5.
        settingsWindow.btnCancel->click();
    });
    window.btnEdit->click();
    EXPECT_EQ(settingsStore().MyIndicatorPresets[1].Settings[1].Value1, 5);
    EXPECT_EQ(settings(), before);

    // IDYES answers the save question on close, so this time the file is written.
    m_messages.answer(platform::IDYES);
    window.close();
    EXPECT_EQ(platform::fileSize(presetFile()), 6900);
}

TEST_F(MyIndicatorsTest, NewPresetsAndANewBaseStartFromTheIndicatorsOwnRecords)
{
    // Indicator 11 is changed before the window opens so that a preset built on base 10 can be
    // seen copying it.
    settings()[11].Colour = 255;
    const IndicatorSettingsArray before = settings();
    frmMyIndicators window;
    window.NewPreset();
    window.txtMyName->setText("My Bands");
    chooseBase(window, 10);
    whenSettingsWindowShows([](frmIndicatorSettings& settingsWindow) {
        EXPECT_EQ(settingsWindow.colourFace(2), 255);
        settingsWindow.btnOK->click();
    });
    window.btnEdit->click();
    EXPECT_EQ(window.presetCount(), 5);
    EXPECT_EQ(window.gridText(5, 0), "Button 5");
    EXPECT_EQ(window.gridText(5, 2), "Bollinger Bands");
    EXPECT_EQ(window.BtnMyInd[5]->text(), "My Bands");
    for (int line = 1; line <= 3; ++line)
        EXPECT_EQ(settingsStore().MyIndicatorPresets[5].Settings[line], before[9 + line]) << "line " << line;

    // New, then a double-click on a row: Change Values changes that row's
    // preset, here with a new base indicator.
    window.NewPreset();
    window.grdButtonAssign->setCurrentCell(2, 1);
    // A double-click turns the pending New into an edit of row 2, so addingPreset is false.
    window.grdButtonAssign_DblClick();
    EXPECT_FALSE(window.addingPreset());
    EXPECT_EQ(window.txtMyName->text(), "My LRI");
    // A new base indicator reseeds the preset from that indicator's own records, not from the old
    // preset's values.
    chooseBase(window, 10);
    whenSettingsWindowShows([&](frmIndicatorSettings& settingsWindow) {
        EXPECT_EQ(settingsWindow.txtIndVal1->text().toStdString(), ShowNumber(before[10].Value1));
        settingsWindow.btnOK->click();
    });
    window.btnEdit->click();
    EXPECT_EQ(window.presetCount(), 5);
    const MyIndicatorPreset& changed = settingsStore().MyIndicatorPresets[2];
    EXPECT_EQ(changed.BaseIndicatorId, 10);
    EXPECT_EQ(changed.Settings[1].LineCount, 3);
    EXPECT_EQ(changed.Settings[2], before[11]);
    EXPECT_EQ(settings(), before);
}

TEST_F(MyIndicatorsTest, APresetButtonPlotsThePresetAndLeavesTheSettings)
{
    settingsStore().MyIndicatorPresets = MyIndicatorPresetTable{};
    frmMyIndicators window;
    // Set after opening, so the button must read the table when it is clicked.
    settingsStore().MyIndicatorPresets[1].Settings[1].Value1 = 9;
    const IndicatorSettingsArray before = settings();
    std::vector<float> plotted;
    // The callback reads settings() while the plot runs. Seeing 9 shows that the preset's values
    // are in the settings at that moment, and `before` shows they are put back afterwards.
    mainWindowLink().CallIndicatorMenu = [&](int16_t id) { plotted.push_back(settings()[id].Value1); };
    window.BtnMyInd[1]->click();
    // Button 7 has no preset, so nothing is plotted.
    window.BtnMyInd[7]->click();
    EXPECT_EQ(plotted, std::vector<float>{9});
    EXPECT_EQ(settings(), before);
}

TEST_F(MyIndicatorsTest, TheMainWindowOpensAndTogglesOneWindow)
{
    EXPECT_FALSE(SettingsWindows::MyIndicatorsOpen());
    SettingsWindows::ShowMyIndicators();
    EXPECT_TRUE(SettingsWindows::MyIndicatorsOpen());
    // A second Show still leaves just one visible window.
    SettingsWindows::ShowMyIndicators();
    const auto windows = QApplication::topLevelWidgets();
    EXPECT_EQ(std::count_if(windows.begin(), windows.end(),
                            [](QWidget* w) { return dynamic_cast<frmMyIndicators*>(w) && w->isVisible(); }),
              1);
    SettingsWindows::ToggleMyIndicators();
    EXPECT_FALSE(SettingsWindows::MyIndicatorsOpen());
    // Runs pending deferred deletes so that the closed window is destroyed before the next test
    // starts.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
