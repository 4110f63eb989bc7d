// Text the user must read stays whole on the main window: a chart's volume
// multiplier, time-scale caption and read-out line clear of the pane
// buttons and lights in a maximised and in a tiled chart window, the start
// page's recent files clear of the line below them, and the tab captions.
// Set TQT_SHOT_DIR to a folder to keep a PNG of each case.

#include "ShellFixture.h"

#include <shell/ChartTabs.h>
#include <shell/frmSplash.h>

#include <chart/drawing/PictureBox.h>
#include <chart/windows/InformationPanel.h>
#include <chart/windows/frmDisplayScreen.h>

#include <print/frmPrintChart.h>

#include <common/RecentFiles.h>

#include <platform/testing/shots.h>
#include <platform/testing/userinput.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>

#include <cmath>
#include <cstdlib>
#include <iterator>

using namespace chart;

namespace {

void shot(QWidget* widget, const std::string& name)
{
    tqtest::keepShot(*widget, name + ".png");
}

// Where a pane's layer writes a text, in the pane's pixels: the box the
// text's advance and the font's height take from its top-left point (its
// top-right point for a text set by its right end).
QRect layerText(frmDisplayScreen* chart, int area, const QString& text)
{
    PictureBox* box = chart->DisplayArea[static_cast<std::size_t>(area)];
    const QFontMetrics metrics(box->font(), &box->image());
    for (int id = 0; id < kLayersPerArea; ++id) {
        const Layer& layer = chart->state().Layers.at(area, id);
        for (const Layer::Command& command : layer.commands())
            if (command.shape == Layer::Shape::Text && layer.text(command) == text) {
                const QPoint at = layer.points(command)[0];
                QPoint pixel(static_cast<int>(std::lround(at.x() * box->width() / 20000.0)),
                             static_cast<int>(std::lround(at.y() * box->height() / 20000.0)));
                if (command.anchor == TextAnchor::Right)
                    pixel.rx() -= metrics.horizontalAdvance(text);
                return QRect(pixel, QSize(metrics.horizontalAdvance(text), metrics.height()));
            }
    }
    return {};
}

// A label shows its whole text: as wide as its text needs, and inside its
// parent.
void expectWhole(const QLabel* label, const std::string& what)
{
    EXPECT_GE(label->width(), label->sizeHint().width()) << what;
    EXPECT_TRUE(label->parentWidget()->rect().contains(label->geometry())) << what;
}

class ReadableTextsTest : public StartedShellFixture {
protected:
    ReadableTextsTest()
    {
        // Shown, the window takes the screen's size; then the size of a
        // common desktop.
        window().show();
        QApplication::processEvents();
        window().resize(1280, 780);
        QApplication::processEvents();
    }

    // A file of a share with a trading volume in the millions, charted
    // daily, or weekly over its 2000 days.
    void openChart(const std::string& code, float price, float period = 1)
    {
        std::vector<PriceBar> records;
        int32_t date = 39000;
        for (int i = 0; i < (period == 1 ? 400 : 2000); ++i, date = INCDATE(date)) {
            const float close = price * (1 + 0.1f * std::sin(i / 30.0f));
            records.push_back(tqmain::fixture::makeBar(date, close, close * 1.01f, close * 0.99f, close,
                                                       2000000 + 37000 * (i % 17), 0));
        }
        requestDaily(code, 250, records);
        programState().ChartRequest.Period = period;
        openWithoutDialog();
    }

    // Twelve charts, each with an indicator pane, tiled side by side: panes
    // narrow and short.
    void openTwelveTiled()
    {
        for (int k = 0; k < 12; ++k) {
            openChart("C" + std::to_string(10 + k), 1.0f + static_cast<float>(k));
            ASSERT_TRUE(tqtest::chooseMenuItem(window().commands().action("mnuIndMACD")));
        }
        ASSERT_TRUE(tqtest::chooseMenuItem(window().commands().action(MainCommands::ItemName("mnuTileCharts", 0))));
        QApplication::processEvents();
    }

    std::vector<frmDisplayScreen*> charts()
    {
        std::vector<frmDisplayScreen*> windows;
        for (int16_t n : chart::displayScreens().openScreens())
            windows.push_back(chart::displayScreens().DisplayScreen(n));
        return windows;
    }

    // The volume pane's multiplier and line labels, whatever its size: the
    // multiplier set against the pane's right edge and drawn clear of the
    // buttons, each label on the pane's background rather than among the
    // bars.
    static void expectVolumeLabelsReadable(frmDisplayScreen* chart, const std::string& name)
    {
        PictureBox* volume = chart->DisplayArea[DisplayAreaId::Volume];
        const QRect multiplier = layerText(chart, DisplayAreaId::Volume, QStringLiteral("x1000"));
        ASSERT_FALSE(multiplier.isNull()) << name;
        EXPECT_TRUE(volume->rect().contains(multiplier)) << name << ": x1000 inside its pane";
        EXPECT_GE(multiplier.right(), volume->width() - 8) << name << ": x1000 set against the pane's right edge";
        // Where the pane drew it: clear of the buttons.
        int drawn = 0;
        for (const TextPlacer::Placed& text : volume->texts().placed())
            if (text.text == QStringLiteral("x1000")) {
                ++drawn;
                EXPECT_TRUE(volume->rect().contains(text.rect)) << name;
                for (const QWidget* button : {static_cast<QWidget*>(chart->btnVolumeZoom),
                                              static_cast<QWidget*>(chart->btnMinimizeDisplay[DisplayAreaId::Volume]),
                                              static_cast<QWidget*>(chart->btnCloseDisplay[DisplayAreaId::Volume])})
                    EXPECT_FALSE(text.rect.intersects(button->geometry())) << name << ": x1000 drawn under a button";
            }
        EXPECT_EQ(drawn, 1) << name;
        const QImage& picture = volume->image();
        const QColor background = picture.pixelColor(picture.width() - 1, picture.height() - 1);
        for (const TextPlacer::Placed& text : volume->texts().placed()) {
            if (text.fit != TextFit::Label)
                continue;
            // Above its letters the box is the background's, not the bars'.
            int plain = 0;
            for (int x = text.rect.left(); x <= text.rect.right(); ++x)
                plain += picture.pixelColor(x, text.rect.top()) == background ? 1 : 0;
            EXPECT_EQ(plain, text.rect.width()) << name << ": " << text.text.toStdString() << " among the bars";
        }
    }

    // In a pane too narrow for its value scale's labels left of the axis,
    // each label still reads whole: inside its pane and, where it crosses
    // the axis into the bars, on a plate of the pane's background drawn over
    // them. The time strip's caption is clear of the lights, or left out
    // where the strip has no room for it beside them.
    static void expectPaneTextsReadable(frmDisplayScreen* chart, const std::string& name)
    {
        for (int area : {DisplayAreaId::Price, DisplayAreaId::Indicator, DisplayAreaId::Volume}) {
            PictureBox* box = chart->DisplayArea[static_cast<std::size_t>(area)];
            if (!box->isVisible())
                continue;
            const QImage& picture = box->image();
            const QColor background = picture.pixelColor(picture.width() - 1, picture.height() - 1);
            const int axis = box->width() * 1500 / 20000;
            for (const TextPlacer::Placed& text : box->texts().placed()) {
                // (A scale's label for a value past the pane's edge lies wholly
                // outside it, not shown.)
                if (text.fit == TextFit::Free || !box->rect().intersects(text.rect))
                    continue;
                const std::string what = name + " pane " + std::to_string(area) + ": " + text.text.toStdString();
                EXPECT_TRUE(box->rect().contains(text.rect)) << what;
                if (text.rect.left() > axis + 1 || text.rect.right() < axis - 1)
                    continue;
                int plain = 0;
                for (int x = text.rect.left(); x <= text.rect.right(); ++x)
                    plain += picture.pixelColor(x, text.rect.top()) == background ? 1 : 0;
                EXPECT_EQ(plain, text.rect.width()) << what << " crossed by the axis or the bars";
            }
        }
        PictureBox* strip = chart->DisplayArea[DisplayAreaId::TimeAxis];
        for (const TextPlacer::Placed& text : strip->texts().placed()) {
            if (!text.text.startsWith(QStringLiteral("Time Scale - ")))
                continue;
            for (const QLabel* light : {chart->imgDiv, chart->labDiv, chart->imgAlarm, chart->labAlarm, chart->imgMemo,
                                        chart->LabMemo})
                EXPECT_FALSE(text.rect.intersects(light->geometry())) << name << ": the caption under the lights";
        }
    }

    // What a chart window shows of its labels and lights, whatever its size.
    static void expectReadable(frmDisplayScreen* chart, const std::string& how)
    {
        const std::string name = chart->state().LoadedSymbol + " " + how;
        expectVolumeLabelsReadable(chart, name);
        expectPaneTextsReadable(chart, name);

        PictureBox* strip = chart->DisplayArea[DisplayAreaId::TimeAxis];
        QRect caption;
        for (const TextPlacer::Placed& text : strip->texts().placed())
            if (text.text.startsWith(QStringLiteral("Time Scale - ")))
                caption = text.rect;
        ASSERT_FALSE(caption.isNull()) << name;
        EXPECT_TRUE(strip->rect().contains(caption)) << name << ": the time scale's caption inside its strip";
        for (const QLabel* light : {chart->imgDiv, chart->labDiv, chart->imgAlarm, chart->labAlarm, chart->imgMemo,
                                    chart->LabMemo}) {
            EXPECT_FALSE(caption.intersects(light->geometry())) << name << ": the caption clear of the lights";
            expectWhole(light, name + ": " + light->text().toStdString());
        }

        PictureBox* price = chart->DisplayArea[DisplayAreaId::Price];
        EXPECT_FALSE(chart->labChartValues->text().isEmpty()) << name;
        expectWhole(chart->labChartValues, name + ": the read-out line");
        EXPECT_TRUE(price->rect().contains(chart->picDisplayValues->geometry())) << name << ": the read-out line";

        // The pointer's read-outs and the read-out line side by side, the
        // line clear of the price scale's labels.
        const QLabel* readouts[] = {chart->labXValue, chart->labYValue, chart->labRecordNumber,
                                    chart->labChartValues};
        for (std::size_t a = 0; a < std::size(readouts); ++a)
            for (std::size_t b = a + 1; b < std::size(readouts); ++b)
                EXPECT_FALSE(readouts[a]->geometry().intersects(readouts[b]->geometry()))
                    << name << ": " << readouts[a]->text().toStdString() << " over "
                    << readouts[b]->text().toStdString();
        const QRect line = chart->labChartValues->geometry().translated(chart->picDisplayValues->pos());
        for (const TextPlacer::Placed& text : price->texts().placed())
            if (text.fit == TextFit::Tick) {
                EXPECT_FALSE(line.intersects(text.rect)) << name << ": the read-out line over " << text.text.toStdString();
            }

        // Line labels (the average volume's among them) inside their pane and
        // clear of each other; the time axis's labels clear of each other.
        for (int area : {DisplayAreaId::Price, DisplayAreaId::Volume}) {
            PictureBox* box = chart->DisplayArea[static_cast<std::size_t>(area)];
            const auto& texts = box->texts().placed();
            for (const TextPlacer::Placed& text : texts) {
                if (text.fit != TextFit::Label)
                    continue;
                EXPECT_TRUE(box->rect().contains(text.rect)) << name << ": " << text.text.toStdString();
                for (const QWidget* cover : box->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                    if (cover->isVisible()) {
                        EXPECT_FALSE(cover->geometry().intersects(text.rect))
                            << name << ": " << text.text.toStdString() << " under a button or the read-out";
                    }
                for (const TextPlacer::Placed& other : texts)
                    if (&other != &text && other.fit != TextFit::Free) {
                        EXPECT_FALSE(other.rect.intersects(text.rect))
                            << name << ": " << text.text.toStdString() << " over " << other.text.toStdString();
                    }
            }
        }
        const auto& axis = strip->texts().placed();
        for (std::size_t a = 0; a < axis.size(); ++a)
            for (std::size_t b = a + 1; b < axis.size(); ++b)
                EXPECT_FALSE(axis[a].rect.intersects(axis[b].rect))
                    << name << ": " << axis[a].text.toStdString() << " over " << axis[b].text.toStdString();
    }

    // The pointer over the middle of the price pane, as the mouse moves it.
    static void pointAt(frmDisplayScreen* chart)
    {
        PictureBox* price = chart->DisplayArea[DisplayAreaId::Price];
        QTest::mouseMove(price, QPoint(price->width() / 2, price->height() / 2));
    }
};

TEST_F(ReadableTextsTest, AChartsLabelsStayWholeMaximisedAndTiled)
{
    ASSERT_TRUE(m_started.ok);
    openChart("ACK", 0.85f);
    openChart("BHP", 42.1f);
    openChart("AXP", 3.3f);
    openChart("TTRC", 1.2f, 5);
    ASSERT_EQ(charts().size(), 4u);
    pointAt(chart::displayScreens().currentScreen());
    shot(&window(), "main-maximised");
    expectReadable(chart::displayScreens().currentScreen(), "maximised");

    for (int direction : {0, 1}) {
        ASSERT_TRUE(tqtest::chooseMenuItem(window().commands().action(MainCommands::ItemName("mnuTileCharts", direction))));
        QApplication::processEvents();
        const std::string how = direction == 0 ? "tiled vertically" : "tiled horizontally";
        for (frmDisplayScreen* chart : charts())
            pointAt(chart);
        shot(&window(), direction == 0 ? "main-tiled-vertically" : "main-tiled-horizontally");
        for (frmDisplayScreen* chart : charts())
            expectReadable(chart, how);
    }

    // The information panel narrows the panes: what keeps left of their
    // buttons moves with them.
    // (The chart's own menu, as its right button opens it.)
    window().commands().action(MainCommands::ItemName("MnuFloat", 14))->trigger();
    frmDisplayScreen* current = chart::displayScreens().currentScreen();
    ASSERT_TRUE(current->informationPanel()->widget()->isVisible());
    shot(&window(), "main-information-panel");
    expectReadable(current, "beside the information panel");
}

// Twelve charts tiled side by side: panes so narrow that the volume
// multiplier has no room left of its pane's buttons, the average volume's
// label none beside the bars, the value scales none left of the axis and
// the time strip's caption none beside the lights.
TEST_F(ReadableTextsTest, TwelveTiledChartsKeepTheirVolumeLabelsReadable)
{
    ASSERT_TRUE(m_started.ok);
    openTwelveTiled();
    shot(&window(), "main-twelve-tiled");
    for (frmDisplayScreen* chart : charts()) {
        expectVolumeLabelsReadable(chart, chart->state().LoadedSymbol + " one of twelve tiled");
        expectPaneTextsReadable(chart, chart->state().LoadedSymbol + " one of twelve tiled");
    }
}

// A chart printed from a narrow tiled window: its value scale stands
// against the page's value axis, as the page's width lays it out, not at
// the page's far left where the narrow window had to squeeze it.
TEST_F(ReadableTextsTest, AChartPrintedFromANarrowWindowKeepsItsScaleAgainstTheAxis)
{
    ASSERT_TRUE(m_started.ok);
    openTwelveTiled();
    ASSERT_TRUE(tqtest::chooseMenuItem(window().commands().action("mnuFilePrintChart")));
    print::frmPrintChart* form = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* candidate = dynamic_cast<print::frmPrintChart*>(widget); candidate && candidate->isVisible())
            form = candidate;
    ASSERT_TRUE(form);
    shot(form, "print-from-narrow-window");
    const QImage& page = form->picture();
    // Left of the axis, the price pane's labels are the only marks: none of
    // them farther left than the widest label's width from the axis.
    const int axis = page.width() * 1500 / 20000;
    const int widest = QFontMetrics(chart::displayScreens().currentScreen()->DisplayArea[DisplayAreaId::Price]->font())
                           .horizontalAdvance(QStringLiteral("-00.00"));
    int marks = 0;
    for (int y = 0; y < page.height() / 2; ++y)
        for (int x = 0; x < axis - widest - 12; ++x)
            marks += page.pixelColor(x, y) != QColor(Qt::white) ? 1 : 0;
    EXPECT_EQ(marks, 0) << "scale labels at the page's far left";
    int beside = 0;
    for (int y = 0; y < page.height() / 2; ++y)
        for (int x = axis - widest - 12; x < axis - 2; ++x)
            beside += page.pixelColor(x, y) != QColor(Qt::white) ? 1 : 0;
    EXPECT_GT(beside, 0) << "the scale labels beside the axis";
    form->close();
}

// Every chart's tab names its whole code and period, so charts of codes
// that begin alike keep tabs of their own, and each caption fits its tab.
TEST_F(ReadableTextsTest, TabCaptionsShowWhole)
{
    ASSERT_TRUE(m_started.ok);
    openChart("FUT-SPI2009", 5100);
    openChart("OS-S&PEMINI", 1400);
    openChart("OS-S&P", 1380);
    openChart("BHP", 42.1f, 5);
    ChartTabBar* bar = window().picTabBar;
    std::vector<std::string> captions;
    for (const ChartTabs::TabEntry& tab : bar->tabs())
        captions.push_back(tab.Caption);
    EXPECT_EQ(captions, (std::vector<std::string>{"FUT-SPI2009_D", "OS-S&PEMINI_D", "OS-S&P_D", "BHP_W"}));
    const int wide = bar->width();
    for (int selected : {1, 2}) {
        bar->setSelected(selected);
        // Tabs as wide as their captions, and tabs narrowed for want of room.
        for (int width : {wide, 4 * 75}) {
            bar->resize(width, bar->height());
            const int tabWidth = bar->tabWidth();
            EXPECT_LE(tabWidth * 4, std::max(width, 4 * ChartTabs::kTabWidth));
            for (const auto& tab : bar->tabs()) {
                QFont font = ChartTabs::CaptionFont(bar->font(), bar->tabs(), tabWidth);
                font.setBold(tab.WindowIndex == selected);
                EXPECT_LE(QFontMetrics(font).horizontalAdvance(QString::fromStdString(tab.Caption)),
                          ChartTabs::CaptionRoom(tabWidth))
                    << tab.Caption << " on tabs of " << tabWidth;
            }
        }
    }
    bar->resize(wide, bar->height());
    EXPECT_GE(bar->tabWidth(), ChartTabs::kTabWidth);
    EXPECT_EQ(bar->tabAt(2 * bar->tabWidth() + 1), 3) << "a click finds the tab where it is drawn";
    shot(bar, "tab-captions");
}

TEST_F(ReadableTextsTest, TheStartPagesRecentFilesStayClearOfTheLineBelow)
{
    ASSERT_TRUE(m_started.ok);
    auto& state = programState();
    state.RecentSlotCount = 8;
    const char* names[] = {"ACK.EOD", "BHP.EOD", "AXP.EOD", "TTRC.EOD", "Active-Trader.ACT", "NAB.EOD",
                           "Mining-Workspace.WSP", "WBCPD.EOD"};
    for (int slot = 1; slot <= 8; ++slot) {
        state.RecentFileSlots[static_cast<std::size_t>(slot)].FileName = names[slot - 1];
        state.RecentFileSlots[static_cast<std::size_t>(slot)].Period = slot % 3 == 0 ? 5.0f : 1.0f;
    }
    frmSplash page(&window());
    page.Form_Load();
    page.show();
    shot(&page, "start-page-recent-files");
    for (const QLabel* file : page.labRecentFiles) {
        ASSERT_TRUE(file->isVisible());
        expectWhole(file, file->text().toStdString());
        EXPECT_FALSE(file->geometry().intersects(page.labUpgrade->geometry())) << file->text().toStdString();
    }
    expectWhole(page.labUpgrade, "the changes line");
}

} // namespace
