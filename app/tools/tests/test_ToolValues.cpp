// The tool values window: the list as the user edits it, the presets, and
// what Save writes.

#include <tools/frmToolValues.h>

#include <PastedText.h>

#include <common/MainIni.h>
#include <common/ProgramState.h>

#include <indicatorsettings/FactorySettings.h>
#include <indicatorsettings/SettingsStore.h>

#include <platform/files.h>
#include <platform/testing/shots.h>
#include <platform/testing/testing.h>
#include <platform/testing/userinput.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using tools::frmToolValues;
namespace Mode = tools::ToolValuesMode;

class ToolValuesTest : public ::testing::Test {
protected:
    // m_install is built from m_dir's path, so m_dir must stay declared before m_install, because
    // members are initialised in declaration order.
    ToolValuesTest() : m_install(m_dir.path())
    {
        // Program state and settings store are globals that outlive a test, so they are reset
        // first; the ini path inside the temporary folder makes later "Last MM" and "Last RT"
        // reads see only this test's writes.
        programState() = ProgramState{};
        programState().ProgramFolder = m_dir.path();
        programState().MainIniPath = m_dir.path() + "/TQ.ini";
        settingsStore() = SettingsStore{};
        // The SPI test depends on these factory time lines for its starting list of 10:30 and
        // 14:30.
        FactorySettings::DefaultRetracementLevels(settingsStore().Tools);
        FactorySettings::DefaultSPITimeLines(settingsStore().Tools);
    }
    static void add(frmToolValues& window, const char* text)
    {
        // The text is set and the click handler called directly, with no focus change, so the
        // entry box's lost-focus check is not run on this path.
        window.txtAddValue->setText(text);
        window.btnADDValue_Click();
    }
    static std::string fileOf(int mode)
    {
        const auto bytes = platform::readFile(tools::ToolValuesFilePath(mode));
        return bytes ? std::string(bytes->begin(), bytes->end()) : "<none>";
    }

    tqtest::TempDir m_dir;
    tqtest::ScopedInstallFolder m_install;
};

using Texts = std::vector<std::string>;

TEST_F(ToolValuesTest, PercentValuesListSortedOnceEachAndSaveAsTwoDecimals)
{
    settingsStore().Tools.MeasuredMoveLevels = {};
    frmToolValues window(Mode::MeasuredMove);
    EXPECT_EQ(window.windowTitle(), "Measured Move Values");
    EXPECT_EQ(window.labTitle->text(), "Measured Move");
    // "23.604" shows as 23.60%, the same as "23.6", and the expected list holds it once.
    for (const char* text : {"23.6", "23.604", "-38.2", "33.333", "99999"})
        add(window, text);
    EXPECT_EQ(window.listTexts(), (Texts{"-38.20%", "23.60%", "33.33%"})) << "99999 marks a deletion";
    // The list is kept sorted, so row 0 is the lowest value, -38.20%.
    window.lstValues->setCurrentRow(0);
    window.btnDeleteValues_Click();
    EXPECT_EQ(window.listTexts(), (Texts{"23.60%", "33.33%"}));

    // Clear All clears: a later value stands alone, and Save wants two.
    tqtest::ScriptedMessageBox box;
    // Clear All raises no box here, as the single message counted after Save shows, so this one
    // answer is the one Save's warning takes.
    box.answer(platform::IDOK);
    window.btnClearAll_Click();
    add(window, "10");
    EXPECT_EQ(window.listTexts(), (Texts{"10.00%"}));
    window.btnsave_Click();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "There must be at least 2 retracement values entered.");
    EXPECT_EQ(box.messages()[0].title, "Add Values");
    EXPECT_EQ(fileOf(Mode::MeasuredMove), "<none>");

    add(window, "-38.2");
    window.btnsave_Click();
    // Worked: the list -38.20% and 10.00% is written in ascending order, two decimals, each line
    // ending in CRLF, and the stored levels match.
    EXPECT_EQ(fileOf(Mode::MeasuredMove), "-38.20\r\n10.00\r\n");
    EXPECT_EQ(settingsStore().Tools.MeasuredMoveLevels, (std::vector<float>{-38.2f, 10}));
    MainIni::ScopedIniSection section("Tool Values");
    // With no preset clicked, "Last MM" is written as "-1".
    EXPECT_EQ(MainIni::ReadINI("Last MM", "<none>"), "-1");
}

// A percentage pasted as "12,50", "1,234.50" or "12abc" is named and not
// added to the list, so Save never writes it as 12 or 1; "12.50" is added
// and saved as typed.
TEST_F(ToolValuesTest, AValueThatIsNoNumberIsRefusedAndNotAdded)
{
    namespace user = tqtest::userinput;
    settingsStore().Tools.MeasuredMoveLevels = {};
    frmToolValues window(Mode::MeasuredMove);
    window.show();
    tqtest::ScriptedMessageBox box;
    // Typed and clicked as a user would, giving a first value of 10.00% that each refused paste
    // must leave alone.
    user::type(window.txtAddValue, "10");
    user::click(window.btnADDValue);
    for (const char* pasted : {"12,50", "1,234.50", "12abc"}) {
        commontest::paste(window.txtAddValue, pasted);
        // Clearing and queuing one answer per round lets each pasted text be checked for exactly
        // one message.
        box.clear();
        box.answer(platform::IDOK);
        user::click(window.btnADDValue);
        ASSERT_EQ(box.messages().size(), 1u) << pasted;
        EXPECT_EQ(box.messages()[0].text, std::string("The Value \"") + pasted + "\" is not a number.");
        EXPECT_EQ(box.messages()[0].title, "Input Error");
        EXPECT_EQ(window.txtAddValue->text().toStdString(), pasted) << "kept to be put right";
        EXPECT_EQ(window.focusWidget(), window.txtAddValue) << pasted;
        EXPECT_EQ(window.listTexts(), (Texts{"10.00%"})) << pasted;
    }
    commontest::paste(window.txtAddValue, "12.50");
    user::click(window.btnADDValue);
    EXPECT_EQ(window.listTexts(), (Texts{"10.00%", "12.50%"}));
    user::click(window.btnsave);
    EXPECT_EQ(fileOf(Mode::MeasuredMove), "10.00\r\n12.50\r\n");
}

TEST_F(ToolValuesTest, PresetsReplaceThePresetValuesAndKeepTheUsers)
{
    settingsStore().Tools.RetracementLevels = {0, 10, 50};
    frmToolValues window(Mode::Retracement);
    window.imgValues_Click(0);
    EXPECT_EQ(window.listTexts(), (Texts{"0.00%", "10.00%", "23.60%", "38.20%", "50.00%", "61.80%", "100.00%",
                                         "161.80%", "261.80%", "423.60%"}));
    add(window, "250");
    // The test expects preset 4 to remove the values preset 0 brought, the starting 50 among them,
    // while 0, 10 and the typed 250 stay.
    window.imgValues_Click(4);
    EXPECT_EQ(window.listTexts(), (Texts{"0.00%", "10.00%", "100.00%", "200.00%", "250.00%", "300.00%", "400.00%",
                                         "500.00%"}));
    if (tqtest::keepingShots()) {
        window.show();
        tqtest::keepShot(window, "tools-values.png");
    }
    // The bold label marks the preset last chosen, and only that one.
    EXPECT_EQ(window.Label1[4]->font().bold(), true);
    EXPECT_EQ(window.Label1[0]->font().bold(), false);
    window.btnsave_Click();
    MainIni::ScopedIniSection section("Tool Values");
    EXPECT_EQ(MainIni::ReadINI("Last RT", "<none>"), "5");

    // Cancel after a preset writes nothing; the next opening shows the saved
    // list and highlight.
    const std::string saved = fileOf(Mode::Retracement);
    {
        // A scope of its own, so this window is gone before the file and ini entry are read again.
        frmToolValues again(Mode::Retracement);
        EXPECT_TRUE(again.Label1[4]->font().bold());
        again.imgValues_Click(1);
        again.btnCancel_Click();
    }
    EXPECT_EQ(fileOf(Mode::Retracement), saved);
    EXPECT_EQ(MainIni::ReadINI("Last RT", "<none>"), "5");
}

TEST_F(ToolValuesTest, TheListStopsAt101Values)
{
    settingsStore().Tools.TimeSpanLevels = {};
    frmToolValues window(Mode::TimeSpan);
    // Worked: values 1001 up to 1101 fill the list with exactly 101 entries.
    for (int i = 1; i <= 101; ++i)
        add(window, std::to_string(1000 + i).c_str());
    ASSERT_EQ(window.lstValues->count(), 101);
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    // The 102nd value is refused with the list-full message, and the list keeps its 101 entries
    // with 1001 still first.
    add(window, "5");
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, tools::kListFullMessage);
    EXPECT_EQ(window.lstValues->count(), 101);
    EXPECT_EQ(window.listTexts().front(), "1001.00%");
}

TEST_F(ToolValuesTest, TimesAreCheckedAndASingleTimeIsSavedLongEnoughToBeReadBack)
{
    frmToolValues window(Mode::SPITimeLines);
    EXPECT_EQ(window.windowTitle(), "SPI Time Lines");
    EXPECT_FALSE(window.imgValues[0]->isVisibleTo(&window));
    EXPECT_EQ(window.listTexts(), (Texts{"10:30", "14:30"}));
    // The key filter passes ':' and rejects a letter.
    EXPECT_TRUE(window.txtAddValue_KeyPress(':'));
    EXPECT_FALSE(window.txtAddValue_KeyPress('a'));

    tqtest::ScriptedMessageBox box;
    // Three answers for three refusals: hour 24, minute 60, and "0830" failing the HH:MM check on
    // lost focus.
    box.answer(platform::IDOK).answer(platform::IDOK).answer(platform::IDOK);
    add(window, "24:00");
    add(window, "12:60");
    // "00:00" raises no box and is not in the final list, as the message count of three and the
    // four expected times show.
    add(window, "00:00");
    window.txtAddValue->setText("0830");
    window.txtAddValue_LostFocus();
    ASSERT_EQ(box.messages().size(), 3u);
    EXPECT_EQ(box.messages()[0].text, "Time (HH) entered incorrectly.");
    EXPECT_EQ(box.messages()[0].title, "Invalid Time");
    EXPECT_EQ(box.messages()[1].text, "Time (MM) entered incorrectly.");
    EXPECT_EQ(box.messages()[2].text, "Time format must be HH:MM only.");
    // "0830", refused by the lost-focus check, is still in the box when Add is pressed; the final
    // list holds 08:30.
    window.btnADDValue_Click();
    window.txtAddValue->setText("9:15");
    window.txtAddValue_LostFocus();
    // Lost focus pads a one-digit hour to two digits.
    EXPECT_EQ(window.txtAddValue->text(), "09:15");
    window.btnADDValue_Click();
    EXPECT_EQ(window.listTexts(), (Texts{"08:30", "09:15", "10:30", "14:30"}));

    window.btnClearAll_Click();
    add(window, "8:30");
    window.btnsave_Click();
    const std::string text = fileOf(Mode::SPITimeLines);
    EXPECT_EQ(text.substr(0, 4), "0830");
    // A single time is checked only for its first four characters, its length and its trailing
    // CRLF, not for its exact content.
    EXPECT_GT(text.size(), 9u) << "longer than the start-up loader's shortest file";
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    // A time is stored as the number HHMM, so 08:30 becomes 830.
    EXPECT_EQ(settingsStore().Tools.SPITimeLines, (std::vector<float>{830}));
}

// A clock time is read whole: "09:3x" was added as 09:03, "1a:30" as 01:30
// and ":0930" as 00:30 from their first and last two characters. Each is
// named and nothing is added, so Save never writes it; "09:30" is added and
// saved.
TEST_F(ToolValuesTest, AClockTimeThatIsNotATimeIsRefusedAndNotAdded)
{
    namespace user = tqtest::userinput;
    frmToolValues window(Mode::SPITimeLines);
    window.show();
    tqtest::ScriptedMessageBox box;
    for (const char* pasted : {"09:3x", "1a:30", ":0930"}) {
        commontest::paste(window.txtAddValue, pasted, false);
        box.clear();
        box.answer(platform::IDOK);
        user::click(window.btnADDValue);
        // The helper checks the named refusal for the pasted text; the list must keep its two
        // factory times.
        commontest::expectRefused(box, window.txtAddValue, "Value", pasted, "a time");
        EXPECT_EQ(window.listTexts(), (Texts{"10:30", "14:30"})) << pasted;
    }
    tqtest::keepShot(window, "tool-values-time-refused.png");
    commontest::paste(window.txtAddValue, "09:30", false);
    user::click(window.btnADDValue);
    EXPECT_EQ(window.listTexts(), (Texts{"09:30", "10:30", "14:30"}));
    user::click(window.btnsave);
    // Times are written as HHMM without the colon, one per CRLF line, in ascending order.
    EXPECT_EQ(fileOf(Mode::SPITimeLines), "0930\r\n1030\r\n1430\r\n");
}

TEST_F(ToolValuesTest, AFailedWriteSaysSoAndKeepsTheLevels)
{
    // Something that is no file stands where the list is written.
    const std::string path = tools::ToolValuesFilePath(Mode::Retracement);
    // A directory at the file's path makes the write fail; the test then checks the directory
    // survives and the stored levels stay as before.
    std::filesystem::create_directories(path + "/inside");
    const std::vector<float> before = settingsStore().Tools.RetracementLevels;
    frmToolValues window(Mode::Retracement);
    add(window, "77");
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    window.btnsave_Click();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "The values could not be saved to " + path + ".");
    EXPECT_EQ(box.messages()[0].title, "Save Error");
    EXPECT_TRUE(std::filesystem::is_directory(path + "/inside"));
    EXPECT_EQ(settingsStore().Tools.RetracementLevels, before);
}

} // namespace
