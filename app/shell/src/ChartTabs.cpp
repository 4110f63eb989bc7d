/*
 * Builds and draws the strip of tabs naming each open chart window, and holds two helpers for
 * chart windows. ChartRows reads each open screen's window index, symbol and period. BuildTabList
 * sorts these by window index and makes captions. ChartTabBar keeps that list with a 1-based
 * selected tab, or 0 for none; it sizes tabs from the widest bold caption and shrinks the caption
 * font until all captions fit. TabAt and TabOfWindow use the same 1-based numbers.
 */
#include <shell/ChartTabs.h>

#include <chart/windows/DisplayScreens.h>
#include <chart/windows/frmDisplayScreen.h>

#include <common/DataFileRoutines.h>
#include <common/ProgramState.h>

#include <platform/numeric.h>
#include <platform/text.h>

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace ChartTabs {

namespace {

constexpr int kMostIndicatorFields = 33;

} // namespace

// The suffix is passed in and out: period 1 gives "_D", 5 gives "_W", above 20 gives "_M" and 0
// gives none; any other period, such as 3, keeps whatever suffix came in. " bhp " with period 1
// gives "BHP_D".
std::string TabCaption(const std::string& symbol, float period, std::string& suffix)
{
    if (period == 1)
        suffix = "_D";
    else if (period == 5)
        suffix = "_W";
    else if (period > 20)
        suffix = "_M";
    else if (period == 0)
        suffix.clear();
    return platform::text::upper(platform::text::trim(symbol)) + suffix;
}

std::vector<TabEntry> BuildTabList(const std::vector<ChartRow>& windows)
{
    std::vector<ChartRow> rows = windows;
    std::sort(rows.begin(), rows.end(), [](const ChartRow& a, const ChartRow& b) { return a.WindowIndex < b.WindowIndex; });
    std::vector<TabEntry> tabs;
    // One suffix serves all rows, so a row whose period sets none takes the suffix of the row
    // before it in window order.
    std::string suffix;
    for (const auto& row : rows)
        tabs.push_back({row.WindowIndex, TabCaption(row.Symbol, row.Period, suffix)});
    return tabs;
}

std::vector<ChartRow> ChartRows(const chart::DisplayScreenTable& table)
{
    std::vector<ChartRow> rows;
    for (int16_t n : table.openScreens())
        if (const frmDisplayScreen* window = table.DisplayScreen(n))
            rows.push_back({n, window->state().LoadedSymbol, window->state().ChartPeriod});
    return rows;
}

int TabAt(int x, int tabWidth)
{
    // Tabs are numbered from 1: with tabs 100 wide, x 250 gives 3, and a negative x or a width
    // below 1 gives 0. No upper bound is applied, so an x past the last tab gives a number above
    // the tab count.
    return x < 0 || tabWidth < 1 ? 0 : x / tabWidth + 1;
}

int TabWidthFor(int barWidth, int tabCount, int captionWidth)
{
    // The room CaptionRoom leaves on a tab of full width: 9 pixels.
    const int wanted = std::max(kTabWidth, captionWidth + 9);
    // Tabs keep the width the widest caption needs while all fit: if that is 91, five tabs need
    // 455 and get 91 each in a 500 bar, while eight need 728 and so get 500 / 8 = 62 each.
    if (tabCount < 1 || tabCount * wanted <= barWidth)
        return wanted;
    return std::max(1, barWidth / tabCount);
}

// If kTabWidth lies between 40 and 100, a tab 100 wide leaves 100 - 2 - 6 - 1 = 91 for its caption
// and a narrowed tab 40 wide leaves 40 - 2 - 2 - 1 = 35.
int CaptionRoom(int tabWidth)
{
    // The tab's border takes 2 pixels at its right, and the caption starts
    // 6 pixels in (2 on a narrowed tab).
    return tabWidth - 2 - (tabWidth < kTabWidth ? 2 : 6) - 1;
}

QFont CaptionFont(const QFont& base, const std::vector<TabEntry>& tabs, int tabWidth)
{
    QFont font = base;
    font.setBold(true);
    auto fits = [&] {
        const QFontMetrics metrics(font);
        for (const TabEntry& tab : tabs)
            if (metrics.horizontalAdvance(QString::fromStdString(tab.Caption)) > CaptionRoom(tabWidth))
                return false;
        return true;
    };
    // Measured in bold, as the selected tab draws, and shrunk by half a point at a time. At 5
    // points or below the loop stops even if a caption still overflows, and a font sized in
    // pixels, whose pointSizeF is -1, comes back unchanged.
    while (font.pointSizeF() > 5 && !fits())
        font.setPointSizeF(font.pointSizeF() - 0.5);
    return font;
}

int TabOfWindow(const std::vector<TabEntry>& tabs, int windowIndex)
{
    for (std::size_t k = 0; k < tabs.size(); ++k)
        if (tabs[k].WindowIndex == windowIndex)
            return static_cast<int>(k) + 1;
    return 0;
}

IndicatorListRequest ParseIndicatorList(const std::string& text)
{
    IndicatorListRequest request;
    // The text ends at its first NUL; an empty or blank list gives the default request.
    const std::string list = platform::text::trim(text.substr(0, text.find('\0')));
    if (list.empty())
        return request;
    int last = 0;
    const auto fields = DataFileRoutines::Internal::splitFields(list, kMostIndicatorFields, ",", last);
    auto number = [](const std::string& field) {
        return platform::roundHalfEven(platform::text::leadingNumber(field));
    };
    // Field 0 is the style sheet, with a non-positive value becoming 0; the other fields become
    // indicators only from 1 to INT16_MAX. Values round half to even, so "3,14.5,0,7" gives style
    // sheet 3 and indicators 14 and 7.
    for (int i = 0; i <= last && i < static_cast<int>(fields.size()); ++i) {
        const auto value = number(fields[static_cast<std::size_t>(i)]);
        if (i == 0)
            request.StyleSheet = value > 0 ? static_cast<int>(value) : 0;
        else if (value > 0 && value <= INT16_MAX)
            request.Indicators.push_back(static_cast<int16_t>(value));
    }
    return request;
}

chart::ChartWindowSettings ChartWindowSettingsFromProgram()
{
    const auto& state = programState();
    chart::ChartWindowSettings settings;
    settings.MaxScreens = state.Settings.MaxScreens;
    settings.OpenWithoutVolume = state.OpenWithoutVolume;
    settings.DisplayAlarmsOnChart = state.DisplayAlarmsOnChart;
    settings.DataWindowLarge = state.DataWindowLarge;
    settings.ShowAvgVolume = state.ShowAvgVolume;
    settings.AutoStatsDisplay = state.AutoStatsDisplay;
    auto& drawing = settings.Drawing;
    drawing.LineWidth = state.Settings.LineWidth;
    drawing.ShowMode = state.ShowMode;
    drawing.RightScale = state.RightScale;
    drawing.GridLines = state.GridLines;
    drawing.TickLevel = state.TickLevel;
    drawing.CandleChartStyle = state.CandleChartStyle;
    drawing.BarColour = state.BarColour;
    // Only the low 24 bits are kept, so -1 becomes 0xFFFFFF.
    drawing.BackgroundColour = static_cast<uint32_t>(state.BackgroundColour) & 0xFFFFFFu;
    drawing.ColourEveryXBars = state.Settings.ColourEveryXBars;
    drawing.XBarColour = state.Settings.XBarColour;
    drawing.PlotTradingArrows = state.PlotTradingArrows;
    return settings;
}

} // namespace ChartTabs

ChartTabBar::ChartTabBar(QWidget* parent) : QWidget(parent)
{
    setObjectName("picTabBar");
}

void ChartTabBar::setTabs(std::vector<ChartTabs::TabEntry> tabs)
{
    m_tabs = std::move(tabs);
    // A selection still within the new list stays; one beyond it becomes 0.
    if (m_selected > static_cast<int>(m_tabs.size()))
        m_selected = 0;
    update();
}

void ChartTabBar::setSelected(int tab)
{
    m_selected = tab >= 1 && tab <= static_cast<int>(m_tabs.size()) ? tab : 0;
    update();
}

// Measured in the same bold font CaptionFont starts from, and recomputed on every call, including
// every paint.
int ChartTabBar::tabWidth() const
{
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    int widest = 0;
    for (const ChartTabs::TabEntry& tab : m_tabs)
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(tab.Caption)));
    return ChartTabs::TabWidthFor(width(), static_cast<int>(m_tabs.size()), widest);
}

void ChartTabBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int w = tabWidth();
    // Every caption shows whole: a smaller font where one would not fit.
    const QFont captionFont = ChartTabs::CaptionFont(painter.font(), m_tabs, w);
    for (std::size_t k = 0; k < m_tabs.size(); ++k) {
        const bool selected = static_cast<int>(k) + 1 == m_selected;
        // The selected tab starts at the top and reaches one pixel lower; the others start 2 down.
        // Each tab is w - 2 wide, the 2 pixels CaptionRoom keeps for the border.
        const QRect tab(static_cast<int>(k) * w, selected ? 0 : 2, w - 2, height() - (selected ? 1 : 3));
        painter.setPen(QColor(0x80, 0x80, 0x80));
        painter.setBrush(selected ? QColor(0xFF, 0xFF, 0xFF) : QColor(0xD4, 0xD0, 0xC8));
        painter.drawRect(tab);
        QFont font = captionFont;
        font.setBold(selected);
        painter.setFont(font);
        painter.setPen(selected ? QColor(0x00, 0x00, 0x80) : QColor(0x00, 0x00, 0x00));
        painter.drawText(tab.adjusted(w < ChartTabs::kTabWidth ? 2 : 6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::fromStdString(m_tabs[k].Caption));
    }
}

void ChartTabBar::mousePressEvent(QMouseEvent* event)
{
    // Passes only the x position; TabAt turns it into a tab number. With no MouseDown set, clicks
    // are ignored.
    if (MouseDown)
        MouseDown(static_cast<int>(event->position().x()));
}
