/*
 * Tests for TrainingDefaults. CourseNumber turns an answer into a course by rounding. Run asks for
 * a course through the scripted message box and either applies it or reports an input error. Apply
 * writes a course's settings into the main INI file, the three tool CSV files, the indicator
 * settings and the program state, and removes the user's Standard scan files. Each check reads the
 * results back through the fixture's install paths.
 */
#include "ShellFixture.h"

#include <shell/TrainingDefaults.h>

#include <indicatorsettings/SettingsStore.h>

#include <platform/files.h>
#include <platform/ini.h>
#include <platform/testing/testing.h>

#include <string>

namespace {

class TrainingDefaultsTest : public ShellFixture {};

TEST(TrainingCourses, ComeFromTheRoundedAnswer)
{
    // Rounding to nearest: 1.4 gives course 1, while 1.6 crosses the half and gives course 2.
    EXPECT_EQ(TrainingDefaults::CourseNumber(1.4), 1);
    EXPECT_EQ(TrainingDefaults::CourseNumber(1.6), 2);
    EXPECT_EQ(TrainingDefaults::CourseNumber(0), 0);
}

// "1abc" or "1,5" read by its leading digits put the program into course
// 1; an answer that is no number is now named and changes nothing.
TEST_F(TrainingDefaultsTest, ACourseAnswerThatIsNoNumberAppliesNothing)
{
    // Applying a course deletes Standard.SCN, so the file still being there shows that nothing was
    // applied.
    write("Common/Standard.SCN", "scan");
    for (const char* answer : {"1abc", "1,5", "2e-1"}) {
        tqtest::ScriptedMessageBox box;
        box.answerInput(answer).answer(platform::IDOK);
        TrainingDefaults::Run();
        ASSERT_EQ(box.messages().size(), 1u) << answer;
        EXPECT_EQ(box.messages()[0].text, std::string("The course number \"") + answer + "\" is not a number.");
        EXPECT_EQ(box.messages()[0].title, "Input Error");
        EXPECT_TRUE(platform::fileExists(install("Common/Standard.SCN"))) << answer << ": nothing applied";
        // An absent Grid Lines key shows that no setting reached the INI file.
        EXPECT_EQ(platform::ini::readString(programState().MainIniPath, "General", "Grid Lines", "<none>"), "<none>");
    }
    // A blank answer counts as course 0, so it is applied rather than rejected.
    tqtest::ScriptedMessageBox box;
    box.answerInput(" ").answer(platform::IDOK);
    TrainingDefaults::Run();
    ASSERT_EQ(box.messages().size(), 1u) << "a blank answer is course 0";
    EXPECT_NE(box.messages()[0].title, "Input Error");
    // The scan is gone here, which shows the blank answer was applied.
    EXPECT_FALSE(platform::fileExists(install("Common/Standard.SCN")));
}

TEST_F(TrainingDefaultsTest, CourseOneWritesItsSettingsAndDeletesOnlyTheUsersScans)
{
    write("Common/Standard.SCN", "scan");
    write("Common/Standard.EXP", "explanation");
    // Other.SCN must survive, because only the Standard scan and its explanation belong to the
    // user's training files.
    write("Common/Other.SCN", "kept");
    write("Common/RecentFiles.Dat", "x");
    // Filling slot 1 and making it current lets the checks below see Apply empty that slot and
    // reset the current slot to 0.
    programState().RecentFileSlots[1].Path = "somewhere";
    programState().CurrentRecentSlot = 1;
    programState().PlotTradingArrows = true;
    TrainingDefaults::Apply(1);

    const std::string ini = programState().MainIniPath;
    const char* const keys[][3] = {
        {"Tool Values", "Last RT", "1"},           {"Tool Values", "Last MM", "1"},
        {"Tool Values", "Last TS", "1"},           {"RizuVorovod", "Allow MSProcessing", "0"},
        {"General", "Background Colour", "16777215"}, {"General", "Auto Trend Factor", "2"},
        {"General", "Bar Colour", "0"},            {"General", "Candle Chart Style", "1"},
        {"General", "Data Window Large", "0"},     {"General", "Dollars Per Trade", "5000"},
        {"General", "Grid Lines", "0"},            {"General", "MultiScreen", "0"},
        {"General", "Overlay Type", "1"},          {"General", "Right Scale", "0"},
        {"General", "Tick Level", "0"},            {"General", "Indicator Toolbar Position", "3"},
    };
    for (const auto& key : keys)
        EXPECT_EQ(platform::ini::readString(ini, key[0], key[1], "<none>"), key[2]) << key[1];
    // Each tool file must hold exactly ten newline-terminated lines, counted one '\n' at a time.
    for (const char* name : {"MeasuredMove.csv", "TimeSpan.csv", "Retracements.csv"}) {
        const std::string text = platform::readTextFile(install("Common/" + std::string(name))).value_or("");
        int lines = 0;
        for (char c : text)
            lines += c == '\n';
        EXPECT_EQ(lines, 10) << name;
    }
    const auto& settings = settingsStore().Indicators;
    // ids and periods pair by index, so indicator 6 gets 7, 38 gets 21, 39 gets 35 and 40 gets 50,
    // each with Value2 set to 1.
    const int ids[] = {6, 38, 39, 40};
    const float periods[] = {7, 21, 35, 50};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(settings[ids[i]].Value1, periods[i]);
        EXPECT_EQ(settings[ids[i]].Value2, 1);
    }
    EXPECT_FALSE(programState().PlotTradingArrows);
    EXPECT_FALSE(platform::fileExists(install("Common/Standard.SCN")));
    EXPECT_FALSE(platform::fileExists(install("Common/Standard.EXP")));
    EXPECT_TRUE(platform::fileExists(install("Common/Other.SCN")));
    EXPECT_EQ(programState().CurrentRecentSlot, 0);
    EXPECT_TRUE(programState().RecentFileSlots[1].Path.empty());
    // I_Set.Dat appearing shows that Apply saved the indicator settings to disk.
    EXPECT_TRUE(platform::fileExists(install("I_Set.Dat")));

    // Course 0 undoes course 1: indicator 38 goes back to 5 with Value2 0, and trading arrows are
    // plotted again.
    TrainingDefaults::Apply(0);
    EXPECT_EQ(settings[38].Value1, 5);
    EXPECT_EQ(settings[38].Value2, 0);
    EXPECT_TRUE(programState().PlotTradingArrows);
}

} // namespace
