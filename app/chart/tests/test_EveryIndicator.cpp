// Every indicator the indicator menu can ask for, placed on a loaded chart:
// its set-up routine, its calculation and its drawing run without a message.

#include "ChartWindowFixture.h"

#include <chart/overlays/OverlayChart.h>
#include <chart/state/ChartOperations.h>

#include <indicators/IndicatorCatalogue.h>
#include <indicators/IndicatorFiles.h>

#include <indicatorsettings/FactorySettings.h>

#include <cstring>

using namespace chart;
using indicators::IndicatorSlot;

namespace {

// A chart side that draws for real and reads the chart's folder and a
// subscription folder, as the window does.
class DrawingSide : public ChartWindowSide {
public:
    DrawingSide(std::string dataFolder, std::string kestrelFolder)
        : m_files(indicators::tqMainIndicatorFiles(std::move(dataFolder), std::move(kestrelFolder)))
    {
    }
    DisplaySurfaces& surfaces() override { return m_surfaces; }
    void UpdateDisplayAreas(int, int, int, int) override {}
    void ClearDisplayAreas() override {}
    void setCaption(const std::string&) override {}
    const indicators::IndicatorFiles* indicatorFiles() override { return m_files.get(); }

private:
    FixedSurfaces m_surfaces{QSize(800, 500)};
    std::unique_ptr<indicators::IndicatorFiles> m_files;
};

// Six years of the SPI futures with their transaction counts, the two
// index files the parity reads, and a subscription record on every day.
class EveryIndicatorTest : public charttest::ChartWindowFixture {
protected:
    static constexpr int kRecords = 1560;

    EveryIndicatorTest()
    {
        FactorySettings::DefaultIndicatorSettings(0);
        std::vector<PriceBar> records = charttest::walkRecords(kRecords);
        for (std::size_t i = 0; i < records.size(); ++i)
            records[i].OpenInterest = int32_t(800 + 300 * (i % 7) + i);
        m_path = writeEod("FUT-SPI", records, "SPI Futures");
        writeEod("XJO", records, "All Ordinaries");
        writeEod("OS-S&P", records, "S&P 500");
        std::string kestrel;
        for (const PriceBar& record : records) {
            const double fields[4] = {record.Date, record.Close * 1.01, 0, record.Close * 0.99};
            kestrel.append(reinterpret_cast<const char*>(fields), sizeof fields);
        }
        m_dir.write("Kestrel/FUT-SPI.WRT", kestrel);
    }
    ~EveryIndicatorTest() override { storedOverlay() = StoredOverlay{}; }

    // A fresh chart of the file's last 300 bars with the same chart stored
    // and shown as its overlay.
    void load()
    {
        m_state = ChartState{};
        m_state.Header.ScreenNumber = 1;
        request(m_path, "FUT-SPI", "SPI Futures", 300);
        programState().ChartRequest.RecordCount = kRecords; // as the open-file window counts them
        m_ops.LoadTheStock(0, programState().ChartRequest);
        StoreOverlay(false, m_state.Header, m_state.PriceBars);
        m_state.Header.OverlayShown = -1;
    }

    std::string m_path;
    ChartState m_state;
    DrawingSide m_side{m_dir.file("Data/ASX"), m_dir.file("Kestrel")};
    ChartWindowSettings m_settings;
    ChartOperations m_ops{m_state, m_side, m_settings};
};

TEST_F(EveryIndicatorTest, EachSetsUpCalculatesAndDrawsWithoutAMessage)
{
    int walked = 0;
    for (const indicators::CatalogueEntry& entry : indicators::indicatorCatalogue()) {
        const int16_t id = entry.id;
        SCOPED_TRACE("id " + std::to_string(id) + " " + std::string(entry.name));
        load();
        ASSERT_GT(m_state.barCount(), 0);
        tqtest::ScriptedMessageBox box;
        if (id == 51)
            box.answerInput("02-11-2007");
        m_ops.SetupIndicator(id);
        for (const auto& message : box.messages())
            ADD_FAILURE() << message.title << ": " << message.text;
        EXPECT_EQ(0, m_state.IndicatorFailed);
        const IndicatorSlot& head = m_state.IndicatorSlots[0];
        ASSERT_EQ(id, head.IndicatorId);
        EXPECT_EQ(1, head.GroupSlot);
        const int lines = std::max<int>(head.LineCount, 1);
        EXPECT_EQ(entry.lineCount(), lines);
        for (int n = 1; n <= lines; ++n)
            EXPECT_EQ(entry.lineIds[std::size_t(n - 1)], m_state.IndicatorSlots[std::size_t(n - 1)].IndicatorId)
                << "line " << n;
        EXPECT_FALSE(m_state.Layers.at(head.DisplayArea, head.AreaPosition).empty()) << "drawn";
        ++walked;
    }
    EXPECT_EQ(int(indicators::indicatorCatalogue().size()), walked);
}

// A refused biorhythm start date: the format message, then the chart's
// general failure, and the chart stays as it was.
TEST_F(EveryIndicatorTest, ARefusedBiorhythmDateLeavesTheChartAsItWas)
{
    load();
    settingsStore().Indicators[51].DisplayArea = 1;
    const float startDay = settingsStore().Indicators[51].Value1;
    tqtest::ScriptedMessageBox box;
    box.answerInput("31-13-2007").answer(platform::IDOK).answer(platform::IDOK);
    m_ops.SetupIndicator(51);
    ASSERT_EQ(2u, box.messages().size());
    EXPECT_EQ("\"31-13-2007\" is not a date. Must be in the form of 'DD-MM-YYYY'", box.messages()[0].text);
    EXPECT_EQ("Input Error", box.messages()[0].title);
    EXPECT_EQ(kCalculationFailedMessage, box.messages()[1].text);
    EXPECT_EQ("Indicator Error", box.messages()[1].title);
    EXPECT_EQ(2, m_state.Header.PaneLayout);
    EXPECT_EQ(0, m_state.IndicatorSlots[0].GroupSlot);
    EXPECT_EQ("", m_state.IndicatorSlots[0].Label);
    EXPECT_EQ(startDay, settingsStore().Indicators[51].Value1);
}

// The later indicators side by side on a chart window, as a user sees them
// (kept as a PNG when TQT_SHOT_DIR names a folder).
TEST_F(EveryIndicatorTest, AChartWindowShowsThemInTheirPanes)
{
    frmDisplayScreen* window = open(m_path, "FUT-SPI", "SPI Futures", 300);
    ASSERT_NE(nullptr, window);
    window->resize(1000, 700);
    tqtest::ScriptedMessageBox box;
    for (int16_t id : {70, 93, 64, 67, 84})
        window->SetupIndicator(id);
    for (const auto& message : box.messages())
        ADD_FAILURE() << message.title << ": " << message.text;
    const ChartState& state = window->state();
    EXPECT_EQ(6, state.Header.PaneLayout) << "volume, indicator and histogram windows";
    const std::vector<std::string> shown = DisplayedIndicators(state);
    EXPECT_EQ(5u, shown.size());
    snapshot(window, "every_indicator_window");
}

} // namespace
