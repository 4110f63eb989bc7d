// The value read-out, the data window's rows, the export of the loaded bars
// and the texts handed to the clipboard picture and the data manager.

#include "ChartTestSupport.h"

#include <chart/windows/DataReadout.h>

#include <common/ProgramState.h>

#include <platform/files.h>
#include <platform/paths.h>
#include <platform/testing/testing.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace chart;
using charttest::day;

namespace {

// Three daily bars from Monday 3 March 2008 of BHP.
struct ReadoutFixture {
    // The fixture resets the shared programState first, so settings left by other tests cannot
    // change the strings expected here, and then sets the long date format those strings use. Bars
    // are indexed from 1, like records. Entries 1 to 3 are overwritten with fixed prices whose
    // closes (1.50, 0.45, 2.50) fall on both sides of the decimal thresholds probed below.
    ReadoutFixture()
    {
        programState() = ProgramState{};
        programState().LongDateFormat = "DD-MMM-YYYY";
        bars = charttest::weekdayBars(day(2008, 3, 3), 3);
        bars[1] = PriceBar{1, static_cast<double>(day(2008, 3, 3)), 1.40f, 1.55f, 1.38f, 1.50f, 1200, 7};
        bars[2] = PriceBar{1, static_cast<double>(day(2008, 3, 4)), 0.50f, 0.52f, 0.44f, 0.45f, 800, 0};
        bars[3] = PriceBar{1, static_cast<double>(day(2008, 3, 5)), 2.40f, 2.60f, 2.30f, 2.50f, 950, 0};
        header.Symbol = "BHP";
        // The trailing blank never reaches the caption, which expects the name followed directly
        // by " - ".
        header.Name = "BHP Billiton ";
        header.Period = 1;
        header.LoadedBars = 3;
        header.FirstVisibleBar = 1;
        header.LastVisibleBar = 3;
    }
    std::vector<PriceBar> bars;
    ChartHeader header;
};

} // namespace

TEST(ChartReadoutText, DecimalsFollowTheClose)
{
    ReadoutFixture f;
    // A record of 0 asks for the last bar. The call writes the record it used back through rec, so
    // rec reads 3 afterwards.
    int16_t rec = 0;
    EXPECT_EQ(ChartReadoutText(f.bars, f.header, rec),
              "Date: 05-Mar-2008, O: 2.40, H: 2.60, L: 2.30, C: 2.50, Vol: 950TH");
    EXPECT_EQ(rec, 3);
    // The close picks the decimals for all four prices: the 0.45 close gives three, while the 1.50
    // and 2.50 closes give two. Daily volume carries the TH suffix.
    rec = 2;
    EXPECT_EQ(ChartReadoutText(f.bars, f.header, rec),
              "Date: 04-Mar-2008, O: 0.500, H: 0.520, L: 0.440, C: 0.450, Vol: 800TH");
    rec = 1;
    EXPECT_EQ(ChartReadoutText(f.bars, f.header, rec),
              "Date: 03-Mar-2008, O: 1.40, H: 1.55, L: 1.38, C: 1.50, Vol: 1200TH");

    // An intraday chart: the first visible open and the chart's extremes,
    // as the scale set-up leaves them in the header.
    f.header.DataMode = 3;
    // Traced: the open 1.40 is bar 1's open. The high 2.60 is the largest of 1.55, 0.52 and 2.60,
    // and the low 0.44 is the least of 1.38, 0.44 and 2.30. Only the close, 2.50, is the record's
    // own, and the volume loses its TH suffix.
    SetVerticalScale(f.bars, f.header);
    rec = 3;
    EXPECT_EQ(ChartReadoutText(f.bars, f.header, rec),
              "Date: 05-Mar-2008, O: 1.40, H: 2.60, L: 0.44, C: 2.50, Vol: 950");
}

TEST(DataWindowValues, RowsOfTheBarAndItsIndicators)
{
    ReadoutFixture f;
    // Every result stays within visible bars 1 to 3: an argument of 9 still gives bar 3, the last
    // visible one, and not a bar beyond it.
    EXPECT_EQ(DataWindowRecord(f.header, 0, 2), 3);
    EXPECT_EQ(DataWindowRecord(f.header, -1, 2), 2);
    EXPECT_EQ(DataWindowRecord(f.header, 9, 2), 3);

    // Slot 1 is left empty and gives no row, so the nine fixed rows plus the two filled slots make
    // the eleven rows checked below.
    std::vector<indicators::IndicatorSlot> plotSlots(3);
    plotSlots[0].IndicatorId = 1;
    plotSlots[0].GroupSlot = 1;
    plotSlots[0].Label = "RSI 14 ";
    plotSlots[2].IndicatorId = 36;
    plotSlots[2].GroupSlot = 3;
    plotSlots[2].Label = "Williams %R";
    // Column 1 at record 1 holds 0.7 and column 3 at record 1 holds 0.25, matching the slots whose
    // GroupSlot is 1 and 3.
    indicators::IndicatorValues values(3, 3);
    values(1, 1) = 0.7f;
    values(3, 1) = 0.25f;

    // Bar 1: no change, and a close under 2 shows three decimals.
    const DataWindowContent first = DataWindowValues(f.bars, f.header, plotSlots, values, 1, 1.5f);
    ASSERT_EQ(first.Rows.size(), 11u);
    EXPECT_EQ(first.Rows[0], (std::pair<std::string, std::string>{"Pointer", "1.50"}));
    EXPECT_EQ(first.Rows[1].second, "03-Mar-2008");
    EXPECT_EQ(first.Rows[5].second, "1.500");
    EXPECT_EQ(first.Rows[6].second, "1200TH");
    // Bar 1 has no earlier bar, so its change is 0 and ChangePicture is 2. The range is high minus
    // low, 1.55 - 1.38 = 0.170, with three decimals because the close is under 2.
    EXPECT_EQ(first.Rows[7], (std::pair<std::string, std::string>{"Inc/Dec", "0.000"}));
    EXPECT_EQ(first.Rows[8], (std::pair<std::string, std::string>{"Range", "0.170"}));
    EXPECT_EQ(first.ChangePicture, 2);
    EXPECT_EQ(first.SelectedDateText, "03-Mar-2008");
    // The RSI label loses its trailing blank and its stored 0.7 shows as 70.00. Id 36's stored
    // 0.25 shows as 75.00, that is 100 minus 25.
    EXPECT_EQ(first.Rows[9], (std::pair<std::string, std::string>{"RSI 14", "70.00"}));
    EXPECT_EQ(first.Rows[10], (std::pair<std::string, std::string>{"Williams %R", "75.00"}));

    // A change is the close minus the previous close. For bar 2, 0.45 - 1.50 = -1.050, three
    // decimals with picture 1. For bar 3, 2.50 - 0.45 = 2.05, two decimals with picture 0.
    const DataWindowContent fall = DataWindowValues(f.bars, f.header, plotSlots, values, 2, 0);
    EXPECT_EQ(fall.Rows[7].second, "-1.050");
    EXPECT_EQ(fall.ChangePicture, 1);
    const DataWindowContent rise = DataWindowValues(f.bars, f.header, plotSlots, values, 3, 0);
    EXPECT_EQ(rise.Rows[7].second, "2.05");
    EXPECT_EQ(rise.ChangePicture, 0);

    // An intraday bar shows its day and minute and is no date to adjust from.
    f.header.IntradayChart = 1;
    // 630 minutes over the 1440 of a day put the bar at 10:30. The date row then shows day, month
    // and that time, without the year.
    f.bars[3].Date += (10 * 60 + 30) / 1440.0;
    const DataWindowContent minute = DataWindowValues(f.bars, f.header, plotSlots, values, 3, 0);
    EXPECT_EQ(minute.Rows[1].second, "05-Mar 10:30");
    EXPECT_EQ(minute.SelectedDateText, "");
}

// Each line shows its own value: the offset a line carries comes off, and
// nothing more.
TEST(DataWindowValues, IndicatorLinesShowTheirOwnValues)
{
    std::vector<indicators::IndicatorSlot> lines(8);
    // Slots are numbered from 1, so slot n lives at lines[n - 1].
    const auto place = [&lines](int slot, int16_t id, int16_t head, float offset, float factor) {
        indicators::IndicatorSlot& s = lines[static_cast<std::size_t>(slot - 1)];
        s.IndicatorId = id;
        s.GroupSlot = head;
        s.ValueOffset = offset;
        s.ScaleFactor = factor;
    };
    place(1, 64, 1, 127.8f, 0.01f); // TRIX, lifted by 1.278
    place(2, 65, 1, 0, 0.01f);      // its trigger, lifted with it
    place(3, 19, 3, 0, 1);          // ADX
    place(4, 18, 4, 0, 1);          // DX
    place(5, 20, 5, 0, 1);          // ADXR
    place(6, 7, 6, 250, 0.01f);     // MACD, lifted by 2.5
    place(7, 8, 6, 0, 0.01f);       // its trigger
    place(8, 1, 8, 0, 1);           // RSI, stored as a fraction
    // The shown value is the stored value less the group head's ValueOffset times the factor; the
    // stored value itself is not scaled. Slot 1: 127.8 x 0.01 = 1.278, so 1.605 - 1.278 = 0.327.
    // Slot 2 has no offset of its own but its head is slot 1, so 1.537 - 1.278 = 0.259. Slots 6
    // and 7 take 2.5 off, so 3.1 gives 0.6 and 2.0 gives -0.5. Slot 8, id 1, is multiplied by 100.
    const struct {
        int slot;
        float stored;
        double shown;
    } rows[] = {
        {1, 1.605f, 0.327}, {2, 1.537f, 0.259}, {3, 42.32f, 42.32}, {4, 17.86f, 17.86},
        {5, 9.5f, 9.5},     {6, 3.1f, 0.6},     {7, 2.0f, -0.5},    {8, 0.7f, 70},
    };
    for (const auto& row : rows)
        EXPECT_NEAR(DataWindowIndicatorValue(lines, row.slot, row.stored), row.shown, 1e-5) << row.slot;
}

TEST(ExportData, ProposesTheCodeAndPeriodAndWritesTheBars)
{
    // The proposal is the code, an underscore, a letter for the period (1 gives D, 5 gives W, 21
    // gives M) and an upper-case CSV extension.
    EXPECT_EQ(ExportFileProposal("BHP", 1), "BHP_D.CSV");
    EXPECT_EQ(ExportFileProposal("BHP", 5), "BHP_W.CSV");
    EXPECT_EQ(ExportFileProposal("BHP", 21), "BHP_M.CSV");
    // Only the file name loses its extension; a dotted folder keeps its place.
    EXPECT_EQ(WithCsvExtension("/home/me/v1.2/bhp.txt"), "/home/me/v1.2/bhp.CSV");
    EXPECT_EQ(WithCsvExtension("/home/me/bhp"), "/home/me/bhp.CSV");

    // Period 5 makes the dialog propose the weekly name. ExportData's last argument matches how
    // many rows come out: bars 1 and 2 for 2, and bar 1 alone for 1 in the replace case below.
    ReadoutFixture f;
    f.header.Period = 5;
    tqtest::TempDir dir;
    programState().ProgramFolder = dir.path();
    tqtest::ScriptedDialogs dialogs;
    tqtest::ScriptedMessageBox messages;
    // The dotted folder name and the .txt choice check that only the file's own extension becomes
    // .CSV.
    const std::string chosen = platform::paths::join({dir.path(), "mine.v2", "weekly.txt"});
    platform::paths::createFolders(platform::paths::join(dir.path(), "mine.v2"));
    dialogs.answerSave(chosen);
    messages.answer(platform::IDOK);
    const std::string written = ExportData(f.bars, f.header, "BHP", 2);
    ASSERT_EQ(dialogs.fileRequests().size(), 1u);
    EXPECT_EQ(dialogs.fileRequests()[0].fileName, "BHP_W.CSV");
    EXPECT_EQ(dialogs.fileRequests()[0].title, "Export Data");
    EXPECT_TRUE(platform::paths::isFolder(dialogs.fileRequests()[0].initialFolder));
    EXPECT_EQ(platform::paths::fileName(dialogs.fileRequests()[0].initialFolder), "ExportedData");
    EXPECT_EQ(written, platform::paths::join({dir.path(), "mine.v2", "weekly.CSV"}));
    // Each row holds the bar's first field, the code, the date as eight digits, then open, high,
    // low and close with three decimals, the volume and the bar's last field, ended by CR LF.
    std::ifstream in(written, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "1,BHP,20080303,1.400,1.550,1.380,1.500,1200,7\r\n"
                          "1,BHP,20080304,0.500,0.520,0.440,0.450,800,0\r\n");
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text, written + " has been saved.");
    EXPECT_EQ(messages.messages()[0].title, "Export Data");
    // A successful export shows one message and sounds one beep.
    EXPECT_EQ(messages.beeps(), 1);

    // Cancelled: nothing written, nothing said.
    dialogs.answerSave(std::nullopt);
    EXPECT_EQ(ExportData(f.bars, f.header, "BHP", 2), "");
    EXPECT_EQ(messages.messages().size(), 1u);

    // A folder that does not exist cannot take the file.
    dialogs.answerSave(platform::paths::join({dir.path(), "gone", "x.csv"}));
    messages.answer(platform::IDOK);
    EXPECT_EQ(ExportData(f.bars, f.header, "BHP", 2), "");
    ASSERT_EQ(messages.messages().size(), 2u);
    // The error names the path after its extension has become .CSV, and ExportData returns an
    // empty string.
    EXPECT_EQ(messages.messages()[1].text, "Error saving " + platform::paths::join({dir.path(), "gone", "x.CSV"}));

    // Named in other letters than an export there, Yes replaces that file:
    // the folder keeps the one.
    const std::string folder = platform::paths::join(dir.path(), "mine.v2");
    // The typed name has no extension and is in capitals. It becomes WEEKLY.CSV, which matches the
    // existing weekly.CSV regardless of case, so the replace question names the file already on
    // disk.
    dialogs.answerSave(platform::paths::join(folder, "WEEKLY"));
    // The answers are used in order: IDYES for the replace question and IDOK for the saved
    // message, making messages 3 and 4.
    messages.answer(platform::IDYES).answer(platform::IDOK);
    EXPECT_EQ(ExportData(f.bars, f.header, "BHP", 1), written);
    ASSERT_EQ(messages.messages().size(), 4u);
    EXPECT_EQ(messages.messages()[2].text, "weekly.CSV already exists.\r\nDo you want to replace it?");
    EXPECT_EQ(platform::paths::list(folder, "*"), std::vector<std::string>{"weekly.CSV"});
    // The old file is overwritten with one row, since the last argument was 1.
    EXPECT_EQ(platform::readTextFile(written), "1,BHP,20080303,1.400,1.550,1.380,1.500,1200,7\r\n");
}

TEST(HandOffs, CaptionAndAdjustParameter)
{
    ReadoutFixture f;
    // The caption joins the trimmed name, " - ", the code, and the first and last visible bars'
    // dates in brackets. After "Last:-" it keeps what follows the read-out's first ", ", dropping
    // the leading date field.
    EXPECT_EQ(CaptureCaption(f.bars, f.header, "Date: 05-Mar-2008, O: 2.40"),
              "BHP Billiton - BHP (03-Mar-2008 to 05-Mar-2008)       Last:- O: 2.40");
    // An empty date becomes 0 in the third field.
    EXPECT_EQ(AdjustFileParameter("/data/asx/BHP.EOD", ""), "3,/data/asx/BHP.EOD,0");
    EXPECT_EQ(AdjustFileParameter("/data/asx/BHP.EOD", "04-Mar-2008"), "3,/data/asx/BHP.EOD,04-Mar-2008");
}

TEST(SuppliedChart, BarsFromTheCaller)
{
    ChartState state;
    int16_t size = 2000;
    // A size of 2000 is cut to 1500 and written back, and the signal-arrow table is sized to
    // match.
    SetupChartArray(state, size);
    EXPECT_EQ(size, 1500);
    EXPECT_EQ(state.SignalArrows.lastRow(), 1500);
    size = 3;
    SetupChartArray(state, size);
    // Open 0, high -1 and low 0 are replaced by the close, and volume -5 by 0. The change shows
    // both in the stored bar and in the caller's variables.
    float close = 2.5f, open = 0, high = -1, low = 0;
    int32_t volume = -5;
    PopulateChartArray(state, 1, day(2009, 1, 5), close, open, high, low, volume);
    EXPECT_EQ(open, 2.5f);
    EXPECT_EQ(high, 2.5f);
    EXPECT_EQ(low, 2.5f);
    EXPECT_EQ(volume, 0);
    EXPECT_EQ(state.PriceBars[1].Close, 2.5f);
    EXPECT_EQ(state.PriceBars[1].Low, 2.5f);
    EXPECT_EQ(state.Header.ScaleTop, 2.5f); // the first bar sets both ends
    EXPECT_EQ(state.Header.ScaleBottom, 2.5f);
    close = 3;
    open = 2.8f;
    high = 3.2f;
    low = 2.7f;
    volume = 100;
    // Each later bar can widen the scale: ScaleTop rises to this bar's high, 3.2. ScaleBottom
    // stays at 2.5 because this bar's low, 2.7, is above it.
    PopulateChartArray(state, 2, day(2009, 1, 6), close, open, high, low, volume);
    EXPECT_EQ(state.Header.ScaleTop, 3.2f);
    EXPECT_EQ(state.Header.ScaleBottom, 2.5f);
    EXPECT_EQ(state.PriceBars[2].Volume, 100);
}
