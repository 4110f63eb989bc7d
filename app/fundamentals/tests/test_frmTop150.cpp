// The Top 150 view.
#include "FundamentalsFixture.h"

#include <fundamentals/frmTop150.h>

#include <common/MainWindowLink.h>

#include <platform/testing/userinput.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

namespace {

// Row i of a list: code AAA for row 0, else C<i>; figures falling with i,
// the change negative on odd rows.
Top150Entry entryFor(int i)
{
    // Value-initialised, so the Code characters after the copied ones stay zero.
    Top150Entry entry{};
    const std::string code = i == 0 ? "AAA" : "C" + std::to_string(i);
    for (std::size_t k = 0; k < code.size(); ++k)
        entry.Code[k] = static_cast<uint16_t>(code[k]);
    // For row 0 the close is 10.5, the volume 200000, the percent change 0.125 / 10.5 x 100 =
    // 1.1905, and the value 10.5 x 200000 = 2100000. For row 1 the close is 10.49, the volume
    // 199000 and the change -0.25.
    entry.Close = 10.5 - i * 0.01;
    entry.Volume = 1000.0 * (200 - i);
    entry.Change = i % 2 ? -0.25 : 0.125;
    entry.PercentChange = entry.Change / entry.Close * 100;
    entry.Turnover = entry.Close * entry.Volume;
    return entry;
}

class Top150Test : public FundamentalsTest {
protected:
    Top150Test()
    {
        // Records each call's key, order and kind and returns min(rows, capacity) generated
        // entries, so `rows` sets each test's list length.
        frmTop150::Fetch() = [this](Top150Entry* list, int32_t capacity, int32_t key, int32_t order, int32_t kind) {
            fetches.push_back({key, order, kind});
            const int count = std::min(rows, capacity);
            for (int i = 0; i < count; ++i)
                list[i] = entryFor(i);
            return count;
        };
        // A fixed clock, which appears in the export's file name and in its "Saved on" line.
        frmTop150::Now() = [] { return QDateTime(QDate(2026, 3, 5), QTime(14, 7)); };
        // Only AAA gets a data file, and its name is lowercase and holds commas. That checks the
        // proper-case cut and the quoting, while every other row has no file.
        const std::vector<PriceBar> bars = {tqmain::fixture::makeBar(day(2026, 3, 4), 10, 11, 9, 10.5f, 5000, 0)};
        EXPECT_TRUE(platform::writeFileAtomic(
            platform::paths::join(dataFolder(), "AAA.EOD"),
            tqmain::fixture::fileBytes(
                tqmain::fixture::headerFor(bars, "AAA", "alpha, beta and gamma mining holdings"), bars)));
    }
    ~Top150Test() override
    {
        // Puts back the real fetch, clock and main-window link, so no later test runs on this
        // fixture's hooks.
        frmTop150::Fetch() = GetTop150;
        frmTop150::Now() = [] { return QDateTime::currentDateTime(); };
        mainWindowLink() = MainWindowLink{};
    }

    static std::string label(const frmTop150& window, int index)
    {
        // labViewList holds six labels for each visible row: name, close, volume, change, percent
        // change and value. Label k x 6 is row k's name.
        return window.labViewList[static_cast<std::size_t>(index)]->text().toStdString();
    }

    struct Fetch {
        int32_t key, order, kind;
        // Defaulted equality lets the whole sequence of fetches be compared at once.
        bool operator==(const Fetch&) const = default;
    };
    std::vector<Fetch> fetches;
    int rows = 150;
};

TEST_F(Top150Test, OpensOnParentStocksByDollarValueAndScrollsTheWholeList)
{
    frmTop150 window;
    EXPECT_EQ(window.windowTitle().toStdString(), "TQ-Tarnwick Top 150");
    EXPECT_EQ(window.cmbDisplayBy->currentText().toStdString(), "Parent Stocks Only");
    // Opening fetches once, with key 12, order 0 and kind 1.
    ASSERT_EQ(fetches, (std::vector<Fetch>{{12, 0, 1}}));
    // With 150 rows the maximum is 136; at that position row 0 shows entry 136, rows up to 13 are
    // filled, and row 14 is empty.
    EXPECT_EQ(window.VScroll1->maximum(), 136);

    // The name in proper case cut to 30 characters; a row without a data
    // file shows its own code, never the row before's name.
    EXPECT_EQ(label(window, 0), "Alpha, Beta And Gamma Mining H - (AAA)");
    EXPECT_EQ(label(window, 6), "C1");
    EXPECT_EQ(label(window, 12), "C2");
    // The close has three decimals, the volume none, the change four and the value two.
    EXPECT_EQ(label(window, 1), "10.500");
    EXPECT_EQ(label(window, 2), "200000");
    EXPECT_EQ(label(window, 3), "0.1250");
    EXPECT_EQ(label(window, 5), "2100000.00");
    // A negative change shows both change columns in red.
    EXPECT_EQ(label(window, 9), "-0.2500");
    auto colour = [&window](int index) {
        return window.labViewList[static_cast<std::size_t>(index)]->palette().color(QPalette::WindowText);
    };
    // Labels 9 and 10 are row 1's change and percent change.
    EXPECT_EQ(colour(9), QColor(Qt::red));
    EXPECT_EQ(colour(10), QColor(Qt::red));
    EXPECT_EQ(colour(3), QColor(Qt::black));

    // The last position shows rows 137 to 150 and one empty row.
    window.VScroll1->setValue(136);
    EXPECT_EQ(label(window, 0), "C136");
    EXPECT_EQ(label(window, 13 * 6), "C149");
    EXPECT_EQ(label(window, 14 * 6), "");

    window.chkShowByCode->click();
    EXPECT_EQ(window.VScroll1->value(), 0);
    EXPECT_EQ(label(window, 0), "AAA");

    // A change of kind fetches again by dollar value, whatever sorted before.
    window.imgSort_Click(2);
    window.cmbDisplayBy->setCurrentIndex(1);
    // The sort click fetches key 8, and the change of kind then fetches key 12 again, with kind 2.
    EXPECT_EQ(fetches, (std::vector<Fetch>{{12, 0, 1}, {8, 0, 1}, {12, 0, 2}}));
    EXPECT_EQ(window.Top150SortIndex, 3);
    savePicture(window, "top-150.png");
}

TEST_F(Top150Test, AShortListScrollsToItsLength)
{
    rows = 10;
    frmTop150 window;
    // Ten rows give a maximum of 10; at position 4, entries C4 to C9 fill six rows and the seventh
    // is empty.
    EXPECT_EQ(window.VScroll1->maximum(), 10);
    window.VScroll1->setValue(4);
    EXPECT_EQ(label(window, 0), "C4");
    EXPECT_EQ(label(window, 5 * 6), "C9");
    EXPECT_EQ(label(window, 6 * 6), "");
}

TEST_F(Top150Test, PlaysTheListOrTheSelectedRow)
{
    int shown = 0;
    mainWindowLink().ShowAutoPlayPanel = [&shown] { ++shown; };
    frmTop150 window;
    const auto& play = programState().AutoPlay;
    window.btnShowCharts_Click();
    EXPECT_EQ(play.AutoPlayKind, 7);
    ASSERT_EQ(play.count(), 150);
    // AutoPlayList starts at entry 1, and each entry is the data-folder path of the code plus
    // ".EOD".
    EXPECT_EQ(play.AutoPlayList[1], platform::paths::join(dataFolder(), "AAA.EOD"));

    // A figure does not select; a name does, and its double-click plays it.
    window.labViewList_Click(7);
    // Label 7 is row 1's close, so LastIndex keeps 0; label 12 is row 2's name.
    EXPECT_EQ(window.LastIndex, 0);
    window.labViewList_DblClick(12);
    EXPECT_EQ(window.LastIndex, 12);
    ASSERT_EQ(play.count(), 1);
    EXPECT_EQ(play.AutoPlayList[1], platform::paths::join(dataFolder(), "C2.EOD"));
    // One panel request comes from the whole list and one from the double-clicked row.
    EXPECT_EQ(shown, 2);
    EXPECT_FALSE(window.SingleChartRequest);
}

TEST_F(Top150Test, ExportsTheWholeListWithQuotedNames)
{
    rows = 3;
    frmTop150 window;
    tqtest::ScriptedDialogs dialogs;
    tqtest::ScriptedMessageBox box;
    const std::string path = m_dir.file("install/Top150_20260305.CSV");
    dialogs.answerSave(path);
    window.btnExport_Click();
    ASSERT_EQ(dialogs.fileRequests().size(), 1u);
    EXPECT_EQ(dialogs.fileRequests()[0].fileName, "Top150_20260305.CSV");
    EXPECT_EQ(dialogs.fileRequests()[0].title, "Top 150");
    // Rows without a data file repeat the code as their name; row 1's percentage is -0.25 / 10.49
    // x 100 = -2.3832.
    EXPECT_EQ(platform::readTextFile(path).value_or(""),
              "Saved on 05-Mar-2026 14:07 Sorted by Dollar Value\r\n"
              "Order, Symbol, Name, Price, Volume, $Change$, %Change%, Value\r\n"
              "1,AAA,\"alpha, beta and gamma mining holdings\",10.500,200000,0.1250,1.1905,2100000.00\r\n"
              "2,C1,C1,10.490,199000,-0.2500,-2.3832,2087510.00\r\n"
              "3,C2,C2,10.480,198000,0.1250,1.1927,2075040.00\r\n");
    EXPECT_EQ(box.beeps(), 1);

    // Cancelling ends quietly; a folder that is not there is a write error
    // and leaves no file.
    dialogs.answerSave(std::nullopt);
    // A cancelled dialog writes and shows nothing, so the single message checked below comes from
    // the missing folder.
    window.btnExport_Click();
    const std::string missing = m_dir.file("install/none/Top.CSV");
    dialogs.answerSave(missing);
    box.answer(platform::IDOK);
    window.btnExport_Click();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].title, "File Error");
    EXPECT_EQ(box.messages()[0].text,
              "Error saving file (No such file or directory). It may be in use with another programme.");
    EXPECT_FALSE(platform::fileExists(missing));
    // The write error beeps as well, which makes two beeps.
    EXPECT_EQ(box.beeps(), 2);
}

// A name typed without ".CSV" is written as the CSV file the filter lists,
// and one that reaches a file there, in any letters, is asked about first:
// No keeps it and shows the dialog again, Yes replaces it.
TEST_F(Top150Test, ANameWithoutItsExtensionIsWrittenAsItsCsvFileAskedFirst)
{
    rows = 3;
    frmTop150 window;
    window.show();
    tqtest::ScriptedDialogs dialogs;
    tqtest::ScriptedMessageBox box;
    dialogs.answerSave(m_dir.file("install/week"));
    tqtest::userinput::click(window.btnExport);
    EXPECT_TRUE(box.messages().empty());
    EXPECT_EQ(platform::readTextFile(m_dir.file("install/week.CSV")).value_or("").substr(0, 9), "Saved on ");
    // No file named plain "week" is made.
    EXPECT_FALSE(platform::fileExists(m_dir.file("install/week")));

    for (const int answer : {platform::IDNO, platform::IDYES}) {
        m_dir.write("install/week.CSV", "old");
        box.clear();
        // "WEEK" reaches the existing week.CSV whatever the letters' case, and neither answer
        // creates a second file beside it.
        tqtest::answerSaveAndReplace(dialogs, box, m_dir.file("install/WEEK"), answer);
        tqtest::userinput::click(window.btnExport);
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].text, "week.CSV already exists.\r\nDo you want to replace it?");
        EXPECT_EQ(box.messages()[0].title, "Top 150");
        EXPECT_EQ(platform::paths::list(m_dir.file("install"), "week*"), std::vector<std::string>{"week.CSV"});
        EXPECT_EQ(platform::readTextFile(m_dir.file("install/week.CSV")).value_or("").substr(0, 9),
                  answer == platform::IDYES ? "Saved on " : "old");
    }
}

TEST_F(Top150Test, AnEmptyListOnlyBeeps)
{
    rows = 0;
    frmTop150 window;
    tqtest::ScriptedMessageBox box;
    tqtest::ScriptedDialogs dialogs;
    window.btnExport_Click();
    window.btnShowCharts_Click();
    // One beep across both presses, no save dialog, and the play kind stays 0.
    EXPECT_EQ(box.beeps(), 1);
    EXPECT_TRUE(dialogs.fileRequests().empty());
    EXPECT_EQ(programState().AutoPlay.AutoPlayKind, 0);
}

} // namespace
