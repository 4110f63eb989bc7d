#pragma once
// A pinned install folder with end-of-day files, the program state, the
// settings store's factory colours and a fresh window table hosted in a
// plain MDI area: what the chart window tests open charts into. Set
// TQT_SHOT_DIR to a folder to keep PNGs of what they show.

#include "ChartTestSupport.h"

#include <chart/drawing/PictureBox.h>
#include <chart/windows/DisplayScreens.h>
#include <chart/windows/frmDisplayScreen.h>

#include <common/ChartRequest.h>
#include <common/ProgramState.h>

#include <indicatorsettings/FactorySettings.h>
#include <indicatorsettings/SettingsStore.h>

#include <eod_fixture.h>

#include <platform/numeric.h>
#include <platform/testing/pictures.h>
#include <platform/testing/shots.h>
#include <platform/testing/testing.h>

#include <QDir>
#include <QImage>
#include <QLabel>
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
        closeCharts();
        chart::displayScreens().reset();
    }

    // Closes every chart window, each asking what its closing asks.
    static void closeCharts()
    {
        for (int16_t n : chart::displayScreens().openScreens())
            chart::displayScreens().closeScreen(n);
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

// Where a picture box drew its layers' texts, in its pixels, each widened
// by the halo around its letters and a glyph's reach past its advance: the
// part of a pane whose pixels depend on how the font is rasterised. The
// rectangles are where the box placed the texts (moved in from an edge,
// out of another's way, set by their right end), not where they were
// recorded.
inline QRegion paneTextRegion(const chart::PictureBox& box)
{
    QRegion region;
    for (const chart::TextPlacer::Placed& text : box.texts().placed())
        region += text.rect.adjusted(-3, -3, 3, 3);
    return region;
}

inline QRegion paneTextRegion(frmDisplayScreen* window, int area)
{
    return paneTextRegion(*window->DisplayArea[static_cast<std::size_t>(area)]);
}

// Where a chart window shows text, in its pixels: its panes' texts, its
// labels and buttons, and the lamps set beside the lights' captions, which
// move with the captions' widths.
inline QRegion windowTextRegion(frmDisplayScreen* window)
{
    QRegion region = tqtest::textWidgetRegion(*window);
    for (const QLabel* label : window->findChildren<QLabel*>())
        if (label->isVisibleTo(window))
            region += QRect(label->mapTo(window, QPoint(0, 0)), label->size()).adjusted(-2, -2, 2, 2);
    for (const chart::PictureBox* box : window->DisplayArea)
        if (box && box->isVisibleTo(window))
            region += paneTextRegion(*box).translated(box->mapTo(window, QPoint(0, 0)));
    return region;
}

// Pixels of a colour in a chart window's pane where no text is drawn, so
// the count does not depend on the font.
inline int countPaneColour(frmDisplayScreen* window, int area, QColor colour)
{
    return tqtest::countColour(window->DisplayArea[static_cast<std::size_t>(area)]->image(), colour,
                               paneTextRegion(window, area));
}

} // namespace charttest
