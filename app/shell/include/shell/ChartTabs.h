#pragma once
// The main window's side of the chart windows: the tab list of the status
// bar (one tab per chart window in use, captioned with the code and the
// period), the tab bar that draws it, the indicator list a chart request
// carries, and the settings the chart windows read, taken from the program
// state.

#include <chart/settings/ChartWindowSettings.h>

#include <QFont>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace chart {
class DisplayScreenTable;
}

namespace ChartTabs {

inline constexpr int kTabWidth = 52; // pixels of the tab bar per tab, at least

struct TabEntry {
    int16_t WindowIndex = 0; // the chart window's number
    std::string Caption;

    bool operator==(const TabEntry&) const = default;
};

// The tab caption of a chart of code symbol and period: the whole code
// followed by "_D" (period 1), "_W" (5) or "_M" (above 20), none for period
// 0. Any other period repeats suffix, the suffix of the tab before in the
// same rebuild (empty for the first); suffix is updated by every known
// period. (A code cut to its first six characters would give FUT-SPI and
// FUT-SPI2009, or OS-S&P and OS-S&PEMINI, one caption.)
std::string TabCaption(const std::string& symbol, float period, std::string& suffix);

// One row per chart window: its number, loaded code and period.
struct ChartRow {
    int16_t WindowIndex = 0;
    std::string Symbol;
    float Period = 0;
};
// The tabs of the windows in use, in ascending window order. There are as
// many tabs as windows; the tab bar shows as many as "Max Screens" allows.
std::vector<TabEntry> BuildTabList(const std::vector<ChartRow>& windows);
// The rows of the table's windows in use.
std::vector<ChartRow> ChartRows(const chart::DisplayScreenTable& table);

// The tab (from 1) under x pixels of the tab bar; above count when x is
// right of the last tab.
int TabAt(int x, int tabWidth = kTabWidth);
// The width of each tab on a bar barWidth pixels wide: as wide as the
// widest caption (captionWidth pixels) needs, 52 at least; narrower when
// the bar cannot hold every tab so, so every chart keeps a tab (at least 1
// pixel).
int TabWidthFor(int barWidth, int tabCount, int captionWidth = 0);
// The pixels a caption has on a tab tabWidth pixels wide, and the bold
// caption font, from base, at which every caption of tabs fits there: base
// itself when they fit, else smaller by half points (5 points at least).
int CaptionRoom(int tabWidth);
QFont CaptionFont(const QFont& base, const std::vector<TabEntry>& tabs, int tabWidth);
// The tab (from 1) of window, 0 when it has none.
int TabOfWindow(const std::vector<TabEntry>& tabs, int windowIndex);

// A chart request's indicator list: the first field a style-sheet number
// (0 for none), the others indicator ids; at most 33 fields, cut at the
// first NUL. Numbers are rounded; fields of 0 or less are no indicator.
struct IndicatorListRequest {
    int StyleSheet = 0;
    std::vector<int16_t> Indicators;

    bool operator==(const IndicatorListRequest&) const = default;
};
IndicatorListRequest ParseIndicatorList(const std::string& text);

// The chart windows' settings from the program state (the settings loader
// and the settings windows fill it).
chart::ChartWindowSettings ChartWindowSettingsFromProgram();

} // namespace ChartTabs

// The status bar's tab bar: tabs of 52 pixels, the selected one raised and
// highlighted. Any mouse button on it reports the x position.
class ChartTabBar : public QWidget {
public:
    explicit ChartTabBar(QWidget* parent = nullptr);

    void setTabs(std::vector<ChartTabs::TabEntry> tabs);
    const std::vector<ChartTabs::TabEntry>& tabs() const { return m_tabs; }
    // The tab with the selected look (from 1), 0 for none.
    void setSelected(int tab);
    int selected() const { return m_selected; }
    // The width each tab has now, and the tab (from 1) under x.
    int tabWidth() const;
    int tabAt(int x) const { return ChartTabs::TabAt(x, tabWidth()); }

    std::function<void(int x)> MouseDown;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::vector<ChartTabs::TabEntry> m_tabs;
    int m_selected = 0;
};
