#pragma once
// The common look of the windows: the mouse-over highlight of picture-box
// button strips, caption buttons drawn over a picture, the on-screen
// letter-and-digit keypad, the period buttons of the main tool bar, the blank
// cover over the chart area, the place of floating tool windows and the
// parking of list windows that open charts.
//
// Picture boxes are QLabels showing a pixmap; the strip and keypad helpers
// find them by object name in the window passed in (picButtonBar,
// picMouseOver, picSelected; picABC123_Up, picABC123_Dwn, picABC123_Hold).

#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>

class QLabel;
class QWidget;

namespace ToolBarFunctions {

// The pictures the program shows by number.
enum PictureResource : int32_t {
    kDailyButton = 3217,
    kDailyButtonPressed = 3218,
    kWeeklyButtonPressed = 3219,
    kWeeklyButton = 3220,
    kMonthlyButtonPressed = 3221,
    kMonthlyButton = 3222,
    kPeriodButtonGreyed = 3225,
    kHistoryButton = 3226,
    kHistoryButtonDisabled = 3227,
};

// The picture of that number at that size; numbers without a picture of
// their own get a plain button face.
QPixmap ResourcePicture(int32_t resource, QSize size);

// The colour with the platform's palette-relative bit 0x02000000 set.
int32_t PaletteColour(int32_t colour);

// Where a caption button's text goes: centred (halves to even), one pixel
// further right and two lower when pressed.
QPoint CaptionButtonOrigin(int boxWidth, int captionWidth, bool pressed);
// Shows picture resource (resource + 1 when pressed) in the box with the
// caption written over it in white.
void PaintCaptionButton(QLabel* box, bool pressed, const QString& caption, int32_t resource);

// The strip's hover highlight (called as the mouse moves over it): the cell
// under x is drawn from picMouseOver, the cell highlighted before gets its
// saved picture back. highlightedX is the left edge of the highlighted cell,
// negative for none.
void HighlightButtonBar(QWidget* owner, float x, int16_t buttonWidth, int16_t buttonCount, float& highlightedX);
// Puts the highlighted cell's picture back (mouse left, button pressed).
void RestoreButtonBar(QWidget* owner, float& highlightedX);
// A strip of equal-width buttons with captions, plain or highlighted, for
// picButtonBar and picMouseOver.
QPixmap DrawButtonStripPicture(const QStringList& captions, int buttonWidth, int height, bool highlighted);

struct KeypadCell {
    int column = 0;
    int row = 0;
    bool operator==(const KeypadCell&) const = default;
};
inline constexpr int kKeypadColumns = 12;
inline constexpr int kKeypadRows = 4;
inline constexpr int kKeySize = 22;
// The character of a key; empty for column 12 (the window's own command
// keys) and outside the keypad.
QString KeypadCharacter(int column, int row);
// The key under a mouse position of the keypad picture.
KeypadCell KeypadCellAt(double x, double y);
// The top-left corner of a key in the keypad picture.
QPoint KeypadKeyOrigin(int column, int row);
// Shows the key pressed and answers its character.
QString PressKeypadKey(QWidget* owner, int16_t column, int16_t row);
// Shows the key released.
void ReleaseKeypadKey(QWidget* owner, int16_t column, int16_t row);
// The whole keypad, up or pressed.
QPixmap DrawKeypadPicture(bool pressed);

// The main tool bar's period and history buttons: mode 1 (intraday) greys
// and disables them; mode 0 enables them and shows the button of the period
// pressed (1 daily, 5 weekly, any other monthly); other modes change nothing.
void SetPeriodButtons(int16_t mode, float period);

// A label whose text is wider than it gets a smaller font, a point at a
// time down to smallestPoints, so that the whole text shows in its place.
void ShrinkFontToFit(QLabel* label, int smallestPoints = 7);

// The cover window's place over the chart area of the main window (screen
// pixels).
QRect BlankScreenGeometry(const QRect& mainWindow, int indicatorToolBarWidth, int mainToolBarHeight);
// Shows the cover window (show non-zero) in backColour over the chart area,
// or hides it.
void ShowBlankScreen(int16_t show, int32_t backColour);

// The top-left corner of the main window's chart area (screen pixels):
// right of the indicator tool bar and below the menus and tool bars.
QPoint ChartAreaTopLeft();
// Where a floating tool window opens (screen pixels): the remembered place
// when it lies over the main window, else the top-left corner of the chart
// area, so that it covers neither the menus nor the tool bars.
QPoint FloatWindowPosition(const QRect& mainWindow, QPoint chartArea, int32_t savedLeft, int32_t savedTop);
void GetFloatWindowPosition(int32_t& x, int32_t& y);

// Gets a list window out of the way of the charts it opens: nothing in
// monitor mode; minimised without the "MultiScreen" setting; with it, moved
// onto the screen right of the main window unless it is there already.
void ParkFloatingWindow(QWidget* window);
// Plays the list the caller left in the auto-play state: the window parked,
// then the auto-play panel shown. Without a panel, a beep, and the window
// stays where it is.
void PlayListFromWindow(QWidget* window);

} // namespace ToolBarFunctions
