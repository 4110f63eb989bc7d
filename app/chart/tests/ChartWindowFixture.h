#pragma once
// A pinned install folder with end-of-day files, the program state, the
// settings store's factory colours and a fresh window table hosted in a
// plain MDI area: what the chart window tests open charts into. Set
// TQT_SHOT_DIR to a folder to keep PNGs of what they show.

#include "ChartTestSupport.h"

#include <chart/DisplayScreens.h>
#include <chart/frmDisplayScreen.h>

#include <common/ChartRequest.h>
#include <common/ProgramState.h>

#include <indicatorsettings/FactorySettings.h>
#include <indicatorsettings/SettingsStore.h>

#include <eod_fixture.h>

#include <platform/numeric.h>
#include <platform/testing/shots.h>
#include <platform/testing/testing.h>

#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QMdiArea>
#include <QRegion>

#include <gtest/gtest.h>

#include <cmath>

namespace charttest {

// Years of weekdays of a made-up share from 2003: a seeded random walk with
// a trend, the way a real file looks.
inline std::vector<PriceBar> walkRecords(int count = 1560)
{
    platform::Random random(13);
    std::vector<PriceBar> records;
    int32_t date = day(2003, 1, 1);
    double close = 6.0;
    for (int i = 0; i < count; ++i) {
        while (DateFunctions::Weekday(date) == 1 || DateFunctions::Weekday(date) == 7)
            ++date;
        const double open = close * (1 + 0.01 * (random.next() - 0.5));
        close = open * (1 + 0.04 * (random.next() - 0.48) + 0.001 * std::sin(i / 40.0));
        const double high = std::max(open, close) * (1 + 0.015 * random.next());
        const double low = std::min(open, close) * (1 - 0.015 * random.next());
        const auto volume = static_cast<int32_t>(400000 + 2500000 * random.next() * random.next());
        records.push_back(tqmain::fixture::makeBar(date, static_cast<float>(open), static_cast<float>(high),
                                                   static_cast<float>(low), static_cast<float>(close), volume, 0));
        ++date;
    }
    return records;
}

class ChartWindowFixture : public ::testing::Test {
protected:
    ChartWindowFixture() : m_install(m_dir.path())
    {
        programState() = ProgramState{};
        programState().ProgramFolder = m_dir.path();
        settingsStore() = SettingsStore{};
        FactorySettings::DefaultColourSettings();
        FactorySettings::DefaultElderBarSettings();
        FactorySettings::DefaultBergBarSettings();
        auto& table = chart::displayScreens();
        table.reset();
        // No dividend database here: no dividend.
        table.Services.GetLastDividendDates = [](const std::string&, int32_t&, int32_t&) { return false; };
        table.Services.PrepareSimChartAlarm = [] { return false; };
        m_area.resize(900, 600);
        m_area.show();
        table.setMdiArea(&m_area);
    }

    ~ChartWindowFixture() override
    {
        for (int16_t n : chart::displayScreens().openScreens())
            chart::displayScreens().closeScreen(n);
        chart::displayScreens().reset();
    }

    // Writes Data/ASX/<code>.EOD and answers its path.
    std::string writeEod(const std::string& code, const std::vector<PriceBar>& records,
                         const std::string& name = "Tarnwick Quarries")
    {
        return m_dir.write("Data/ASX/" + code + ".EOD",
                           tqmain::fixture::fileBytes(tqmain::fixture::headerFor(records, code, name), records));
    }

    // A daily request for the last `bars` bars of a file, as the open-file
    // window fills it.
    void request(const std::string& path, const std::string& code, const std::string& name, int bars,
                 float period = 1, int16_t loadMode = 1)
    {
        DataFileRoutines::ResetChartRequest();
        ChartRequestRecord& r = programState().ChartRequest;
        r.DataPath = path;
        r.Symbol = code;
        r.Name = name;
        r.Market = "ASX";
        r.BarsToLoad = static_cast<float>(bars);
        r.Period = period;
        r.LoadMode = loadMode;
        r.RightMarginBars = static_cast<float>(bars) / 10;
    }

    frmDisplayScreen* open(const std::string& path, const std::string& code, const std::string& name, int bars)
    {
        request(path, code, name, bars);
        return chart::displayScreens().OpenChartFromRequest();
    }

    static QImage grab(QWidget* widget) { return widget->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    static void snapshot(QWidget* widget, const std::string& name)
    {
        tqtest::keepShot(*widget, name + ".png");
    }

    tqtest::TempDir m_dir;
    tqtest::ScopedInstallFolder m_install;
    QMdiArea m_area;
};

// Pixels of a colour, outside `skip`.
inline int countColour(const QImage& image, QColor colour, const QRegion& skip = {})
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == colour && !skip.contains(QPoint(x, y)) ? 1 : 0;
    return count;
}

// Where a pane's layers write text, in the pane's pixels with a margin:
// the part of a pane whose pixels depend on how the font is rasterised.
inline QRegion textRegion(const chart::ChartLayers& layers, int area, QSize size, const QFont& font)
{
    const QImage device(1, 1, QImage::Format_RGB32);
    const QFontMetrics metrics(font, &device);
    QRegion region;
    for (int id = 0; id < chart::kLayersPerArea; ++id) {
        const chart::Layer& layer = layers.at(area, id);
        for (const auto* text : commandsOf(layer, chart::Layer::Shape::Text)) {
            const QPoint at = layer.points(*text)[0];
            const int x = static_cast<int>(std::lround(at.x() * size.width() / 20000.0));
            const int y = static_cast<int>(std::lround(at.y() * size.height() / 20000.0));
            region += QRect(x - 2, y - 2, metrics.horizontalAdvance(layer.text(*text)) + 4, metrics.height() + 4);
        }
    }
    return region;
}

inline QRegion paneTextRegion(frmDisplayScreen* window, int area)
{
    const auto* box = window->DisplayArea[static_cast<std::size_t>(area)];
    return textRegion(window->state().Layers, area, box->size(), box->font());
}

// Pixels of a colour in a chart window's pane where no text is drawn, so
// the count does not depend on the font.
inline int countPaneColour(frmDisplayScreen* window, int area, QColor colour)
{
    return countColour(window->DisplayArea[static_cast<std::size_t>(area)]->image(), colour,
                       paneTextRegion(window, area));
}

} // namespace charttest
