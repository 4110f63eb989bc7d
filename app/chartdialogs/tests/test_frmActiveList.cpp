/*
 * Tests the active-folder picker against a shared ActiveFolders table of five rows, A to E. The
 * tests check which row is preselected, the path-and-title text each row shows, and that the save
 * callback runs only once an entry is clicked.
 */
#include "CommonFixture.h"

#include <chartdialogs/frmActiveList.h>

#include <platform/text.h>

#include <QListWidget>

using namespace ActiveFolderList;

namespace {

class ActiveListTest : public CommonFixture {
protected:
    ActiveListTest()
    {
        auto& table = programState().ActiveFolders;
        table.Count = 5;
        const char* codes[] = {"A", "B", "C", "D", "E"};
        // Rows are filled from index 1, leaving Rows[0] unused, so list row n shows table row n +
        // 1.
        for (int i = 1; i <= 5; ++i)
            table.Rows[static_cast<std::size_t>(i)] = {m_dir.file(std::string("Active/") + codes[i - 1]), codes[i - 1],
                                                       std::string("Charts ") + codes[i - 1]};
    }
};

TEST_F(ActiveListTest, TheCurrentFolderIsPreselectedAndTheChosenOneSavedInto)
{
    auto& state = programState();
    // The current path is padded and upper-cased, yet C (list row 2) is still preselected, so the
    // match ignores case and surrounding spaces.
    state.CurrentActivePath = " " + platform::text::upper(m_dir.file("Active/C")) + " ";
    std::vector<std::string> savedInto;
    // The callback records CurrentActivePath at call time: it holds E while saving and is restored
    // afterwards.
    frmActiveList window([&] { savedInto.push_back(programState().CurrentActivePath); });
    EXPECT_EQ(window.windowTitle(), "Save Active Chart");
    ASSERT_EQ(window.List1->count(), 5);
    EXPECT_EQ(window.List1->item(0)->text().toStdString(), m_dir.file("Active/A") + "\tCharts A");
    EXPECT_EQ(window.List1->currentRow(), 2);
    EXPECT_TRUE(savedInto.empty()) << "nothing is saved until an entry is clicked";

    window.List1->setCurrentRow(4);
    window.List1_Click();
    EXPECT_EQ(savedInto, std::vector<std::string>{m_dir.file("Active/E")});
    EXPECT_EQ(state.CurrentActivePath, " " + platform::text::upper(m_dir.file("Active/C")) + " ");
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

TEST_F(ActiveListTest, WithoutAMatchTheFirstEntryIsPreselected)
{
    EXPECT_EQ(PreselectedEntry(programState().ActiveFolders, "/elsewhere"), 0);
    auto table = programState().ActiveFolders;
    // Rows[4] now shares Rows[2]'s path, and list index 3 (Rows[4]) is returned, so the last match
    // wins.
    table.Rows[4].Path = table.Rows[2].Path;
    EXPECT_EQ(PreselectedEntry(table, table.Rows[2].Path), 3) << "the last match";
}

} // namespace
