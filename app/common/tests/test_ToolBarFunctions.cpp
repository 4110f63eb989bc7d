/*
 * Tests the tool bar's free functions: the button strip, caption buttons, the keypad, the period
 * buttons, the blank screen and the placing and parking of floating windows. Each test feeds plain
 * numbers or small windows of labels and reads back positions, colours and pictures. The strip and
 * keypad functions find their labels by object name inside the window passed, so each test builds
 * a QWidget with children named as the function expects. The period-button, blank-screen and
 * parking tests instead register widgets in mainWindowLink() and set flags in programState()
 * before the call, because those functions read that shared state.
 */
#include "CommonFixture.h"

#include <common/ToolBarFunctions.h>

#include <QImage>
#include <QLabel>
#include <QWidget>

using namespace ToolBarFunctions;

namespace {

// Its helpers turn a label's current pixmap into an image, so pictures are compared pixel by pixel
// rather than as pixmap objects.
class ToolBarFunctionsTest : public CommonFixture {
protected:
    static QPixmap filled(int width, int height, QColor colour)
    {
        QPixmap picture(width, height);
        picture.fill(colour);
        return picture;
    }
    static QColor colourAt(const QLabel* box, int x, int y) { return box->pixmap().toImage().pixelColor(x, y); }
    static bool samePicture(const QLabel* box, const QPixmap& picture)
    {
        return box->pixmap().toImage() == picture.toImage();
    }
};

// A window with a strip of four 20-pixel buttons: red as shown, green when
// highlighted.
class StripWindow {
public:
    // Each of the three labels spans four 20-pixel cells, 80 by 10, filled with one colour, so the
    // colour read at an x shows whether that cell of the strip was repainted as highlighted.
    StripWindow()
    {
        for (auto [box, name, colour] : {std::tuple{&strip, "picButtonBar", QColor(Qt::red)},
                                         std::tuple{&over, "picMouseOver", QColor(Qt::green)},
                                         std::tuple{&selected, "picSelected", QColor(Qt::white)}}) {
            *box = new QLabel(&window);
            (*box)->setObjectName(name);
            (*box)->resize(80, 10);
            QPixmap picture(80, 10);
            picture.fill(colour);
            (*box)->setPixmap(picture);
        }
    }
    QWidget window;
    QLabel* strip = nullptr;
    QLabel* over = nullptr;
    QLabel* selected = nullptr;
};

TEST_F(ToolBarFunctionsTest, PaletteColourAndCaptionPlace)
{
    // The top byte 02 is added when it is absent, and a value that already carries it comes back
    // unchanged.
    EXPECT_EQ(PaletteColour(0x0000FF), 0x020000FF);
    EXPECT_EQ(PaletteColour(0x02FFFFFF), 0x02FFFFFF);
    // The expectations fit an x of half the width left after the height: 100 less 40 is 60, halved
    // to 30. The pressed form sits 1 further across and 2 further down.
    EXPECT_EQ(CaptionButtonOrigin(100, 40, false), QPoint(30, 4));
    EXPECT_EQ(CaptionButtonOrigin(100, 40, true), QPoint(31, 6));
    EXPECT_EQ(CaptionButtonOrigin(100, 41, false), QPoint(30, 4)) << "29.5 rounds to even";
    EXPECT_EQ(CaptionButtonOrigin(100, 43, false), QPoint(28, 4)) << "28.5 rounds to even";

    QLabel box;
    box.resize(120, 30);
    PaintCaptionButton(&box, true, "Open Chart", 500);
    EXPECT_EQ(box.pixmap().size(), QSize(120, 30));
}

TEST_F(ToolBarFunctionsTest, StripHighlightFollowsTheMouseCellByCell)
{
    StripWindow w;
    // -1 marks that no cell is highlighted; the function updates this in place to the left edge,
    // in pixels, of the highlighted cell.
    float highlighted = -1;
    // x 5 with 20-pixel cells falls in cell 0, so that cell is highlighted and the selection label
    // shrinks to one cell.
    HighlightButtonBar(&w.window, 5, 20, 4, highlighted);
    EXPECT_EQ(highlighted, 0);
    EXPECT_EQ(colourAt(w.strip, 10, 5), QColor(Qt::green));
    EXPECT_EQ(w.selected->size(), QSize(20, 10));

    w.strip->setPixmap(w.strip->pixmap()); // nothing repaints within one cell
    const QImage before = w.strip->pixmap().toImage();
    // x 15 is still in cell 0, so the strip's picture must come out identical.
    HighlightButtonBar(&w.window, 15, 20, 4, highlighted);
    EXPECT_EQ(w.strip->pixmap().toImage(), before);

    // x 25 is in cell 1, so cell 0 goes back to red and cell 1 turns green.
    HighlightButtonBar(&w.window, 25, 20, 4, highlighted);
    EXPECT_EQ(highlighted, 20);
    EXPECT_EQ(colourAt(w.strip, 10, 5), QColor(Qt::red));
    EXPECT_EQ(colourAt(w.strip, 30, 5), QColor(Qt::green));

    // x 81 lies beyond four cells of 20, so the last highlight stays.
    HighlightButtonBar(&w.window, 81, 20, 4, highlighted);
    EXPECT_EQ(highlighted, 20) << "past the last button nothing changes";

    RestoreButtonBar(&w.window, highlighted);
    EXPECT_EQ(highlighted, -1);
    EXPECT_EQ(colourAt(w.strip, 30, 5), QColor(Qt::red));
    // Restoring when nothing is highlighted leaves the marker at -1.
    RestoreButtonBar(&w.window, highlighted);
    EXPECT_EQ(highlighted, -1);
}

TEST_F(ToolBarFunctionsTest, KeypadKeysAndCells)
{
    // Columns 1 to 11 of rows 1 to 4 hold characters; column 12, column 0 and row 5 give an empty
    // string.
    struct Row {
        int column, row;
        const char* character;
    } rows[] = {{1, 1, "A"}, {11, 1, "K"}, {1, 2, "L"}, {11, 2, "V"}, {4, 3, "Z"}, {5, 3, "."}, {6, 3, "^"},
                {10, 3, "$"}, {11, 3, "_"}, {1, 4, "1"}, {10, 4, "0"}, {11, 4, "-"}, {12, 1, ""}, {0, 1, ""}, {1, 5, ""}};
    for (const auto& row : rows)
        EXPECT_EQ(KeypadCharacter(row.column, row.row).toStdString(), row.character) << row.column << "," << row.row;

    // Keys are 22 pixels apart from an origin of (3,3): column 12 of row 4 starts at 3 + 11 × 22 =
    // 245 across and 3 + 3 × 22 = 69 down. So x 25 is the first pixel of column 2 while y 24.9 is
    // still in row 1, and points far outside clamp to the last cell (12,4).
    EXPECT_EQ(KeypadCellAt(3, 3), (KeypadCell{1, 1}));
    EXPECT_EQ(KeypadCellAt(25, 24.9), (KeypadCell{2, 1}));
    EXPECT_EQ(KeypadCellAt(500, 500), (KeypadCell{12, 4}));
    EXPECT_EQ(KeypadKeyOrigin(1, 1), QPoint(3, 3));
    EXPECT_EQ(KeypadKeyOrigin(12, 4), QPoint(245, 69));
}

TEST_F(ToolBarFunctionsTest, PressedKeyShowsDownAndReleaseRestoresIt)
{
    QWidget window;
    // The keypad functions find the up, down and hold pictures by these object names within the
    // window.
    auto make = [&](const char* name, const QPixmap& picture) {
        auto* box = new QLabel(&window);
        box->setObjectName(name);
        box->resize(picture.size());
        box->setPixmap(picture);
        return box;
    };
    QLabel* up = make("picABC123_Up", filled(270, 94, Qt::white));
    make("picABC123_Dwn", filled(270, 94, Qt::blue));
    make("picABC123_Hold", QPixmap());

    // Column 12 has no character, yet pressing it still draws the key down: inside the key the up
    // picture takes the down picture's blue, and it stays white just left of the key.
    EXPECT_EQ(PressKeypadKey(&window, 12, 2), "");
    const QPoint key = KeypadKeyOrigin(12, 2);
    EXPECT_EQ(colourAt(up, key.x() + 5, key.y() + 5), QColor(Qt::blue));
    EXPECT_EQ(colourAt(up, key.x() - 5, key.y() + 5), QColor(Qt::white));
    ReleaseKeypadKey(&window, 12, 2);
    EXPECT_EQ(colourAt(up, key.x() + 5, key.y() + 5), QColor(Qt::white));

    EXPECT_EQ(PressKeypadKey(&window, 3, 4), "3");
    EXPECT_EQ(DrawKeypadPicture(false).size(), QSize(270, 94));
}

class PeriodButtonsTest : public ToolBarFunctionsTest {
protected:
    // SetPeriodButtons reaches its buttons through mainWindowLink(), so the fixture stores its
    // labels there under indexes 9 to 11 and as the history button.
    PeriodButtonsTest()
    {
        for (int i : {9, 10, 11})
            mainWindowLink().imgTBButton[static_cast<std::size_t>(i)] = make();
        mainWindowLink().imgHistory = make();
    }
    QLabel* make()
    {
        auto* button = new QLabel(&m_window);
        button->resize(24, 24);
        return button;
    }
    QLabel* button(int i) { return mainWindowLink().imgTBButton[static_cast<std::size_t>(i)]; }

    QWidget m_window;
};

TEST_F(PeriodButtonsTest, IntradayGreysTheButtonsAndOtherChartsMarkThePeriod)
{
    // Mode 1 disables and greys the three period buttons and shows the history button disabled.
    SetPeriodButtons(1, 1);
    for (int i : {9, 10, 11}) {
        EXPECT_FALSE(button(i)->isEnabled());
        EXPECT_TRUE(samePicture(button(i), ResourcePicture(kPeriodButtonGreyed, {24, 24})));
    }
    EXPECT_TRUE(samePicture(mainWindowLink().imgHistory, ResourcePicture(kHistoryButtonDisabled, {24, 24})));

    // Mode 0 enables the buttons and shows the period as pressed: 21.25 gives monthly, and 5 gives
    // weekly with monthly no longer pressed.
    SetPeriodButtons(0, 21.25f);
    EXPECT_TRUE(button(9)->isEnabled());
    EXPECT_TRUE(mainWindowLink().imgHistory->isEnabled());
    EXPECT_EQ(button(10)->toolTip(), "Show Weekly Chart");
    EXPECT_TRUE(samePicture(button(9), ResourcePicture(kDailyButton, {24, 24})));
    EXPECT_TRUE(samePicture(button(11), ResourcePicture(kMonthlyButtonPressed, {24, 24})));

    SetPeriodButtons(0, 5);
    EXPECT_TRUE(samePicture(button(10), ResourcePicture(kWeeklyButtonPressed, {24, 24})));
    EXPECT_TRUE(samePicture(button(11), ResourcePicture(kMonthlyButton, {24, 24})));

    // Mode 2 leaves button 10 as the previous call set it.
    SetPeriodButtons(2, 1);
    EXPECT_TRUE(samePicture(button(10), ResourcePicture(kWeeklyButtonPressed, {24, 24}))) << "mode 2 changes nothing";
}

TEST_F(ToolBarFunctionsTest, BlankScreenCoversTheChartArea)
{
    EXPECT_EQ(BlankScreenGeometry(QRect(100, 50, 1000, 700), 40, 30), QRect(150, 135, 943, 590));

    QWidget main;
    main.setGeometry(100, 50, 1000, 700);
    mainWindowLink().mdiMainStartup = &main;
    // The colour value keeps red in its low byte, so 0x0000FF shows as red. A first argument of 0
    // hides the cover and shrinks it to 5 by 5.
    ShowBlankScreen(-1, 0x0000FF);
    QWidget* cover = mainWindowLink().frmBlankScreen;
    ASSERT_NE(cover, nullptr);
    EXPECT_TRUE(cover->isVisible());
    EXPECT_EQ(cover->palette().color(QPalette::Window), QColor(Qt::red));
    ShowBlankScreen(0, 0);
    EXPECT_FALSE(cover->isVisible());
    EXPECT_EQ(cover->size(), QSize(5, 5));
}

TEST_F(ToolBarFunctionsTest, FloatingWindowPlace)
{
    // Without a remembered place a window opens at the chart area's corner,
    // below the menus and tool bars, not over them.
    const QRect main(100, 50, 1000, 700);
    // The main window spans x 100 to 1100 and y 50 to 750. A left short of the chart area's x is
    // raised to 140, and a top of 0 or less becomes 130. A place past the right or bottom edge
    // sends the window to the chart area's corner, while a place exactly on those edges (1100,750)
    // is kept.
    const QPoint chartArea(140, 130);
    struct Row {
        int left, top;
        QPoint at;
    } rows[] = {{300, 200, {300, 200}}, {100, 200, {140, 200}}, {1100, 750, {1100, 750}}, {1101, 751, {140, 130}},
                {300, 0, {300, 130}},   {300, -5, {300, 130}}};
    for (const auto& row : rows)
        EXPECT_EQ(FloatWindowPosition(main, chartArea, row.left, row.top), row.at) << row.left << "," << row.top;
}

TEST_F(ToolBarFunctionsTest, ParkingAListWindow)
{
    QWidget main;
    main.setGeometry(0, 0, 600, 400);
    mainWindowLink().mdiMainStartup = &main;
    QWidget list;
    list.setGeometry(100, 100, 200, 200);
    list.show();

    // In monitor mode parking does not minimise the window.
    programState().MonitorModeOn = true;
    ParkFloatingWindow(&list);
    EXPECT_FALSE(list.isMinimized());

    programState().MonitorModeOn = false;
    programState().MultiScreen = true;
    list.move(584, 100); // 600 pixels less 250 twips is 583.3 pixels
    // With MultiScreen set, a window whose left is at or short of that limit is pushed to the main
    // window's right edge, x 600; 584 is already past the limit and stays.
    ParkFloatingWindow(&list);
    EXPECT_EQ(list.x(), 584);
    list.move(583, 100);
    ParkFloatingWindow(&list);
    EXPECT_EQ(list.x(), 600);

    programState().MultiScreen = false;
    // With neither mode on, parking minimises the window.
    ParkFloatingWindow(&list);
    EXPECT_TRUE(list.isMinimized());
}

} // namespace
