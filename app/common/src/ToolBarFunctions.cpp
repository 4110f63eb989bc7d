/*
 * Draws the tool bar's button pictures and handles the picture swaps, the cover window and the
 * floating-window placement. ResourcePicture maps a resource number to a lettered face from the
 * table, the history sign or a blue gradient, and PaintCaptionButton writes a caption over
 * whichever picture it gets. The button strip and the keypad are labels found under the owner by
 * object name. A hover or key press first copies the untouched cell into a holding label, and the
 * restore or release copies it back, so these calls pair up on the same cell. The strip's
 * highlighted cell lives in the caller's highlightedX, with -1 meaning none.
 */
#include <common/ToolBarFunctions.h>

#include <common/MainWindowLink.h>
#include <common/ProgramState.h>

#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/qt/qtplatform.h>
#include <platform/twips.h>

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>

namespace ToolBarFunctions {

namespace Internal {

namespace {

// ORed into a colour by PaletteColour; every other bit of the colour passes through unchanged.
constexpr int32_t kPaletteBit = 0x02000000;
// How far, in twips, a floating window's left may lie short of the main window's width before
// ParkFloatingWindow moves it.
constexpr double kParkMarginTwips = 250;
// Used by ResourcePicture whenever it is asked for an empty size.
constexpr QSize kDefaultButtonSize(24, 24);

// Keypad characters by row; KeypadCharacter reads row r, column c as kKeypadRowsText[r-1][c-1].
const std::array<const char*, kKeypadRows> kKeypadRowsText = {"ABCDEFGHIJK", "LMNOPQRSTUV", "WXYZ.^!@#$_",
                                                              "1234567890-"};

enum class Face { Raised, Highlighted, Sunken, Greyed };

// One button face: a bevelled rectangle, its text centred on it.
void drawFace(QPainter& painter, const QRect& rect, Face face, const QString& text)
{
    const QColor fill = face == Face::Sunken        ? QColor(0xB4, 0xC2, 0xDE)
                        : face == Face::Highlighted ? QColor(0xFF, 0xF0, 0xB4)
                        : face == Face::Greyed      ? QColor(0xE0, 0xE0, 0xE0)
                                                    : QColor(0xEC, 0xEC, 0xF4);
    painter.fillRect(rect, fill);
    const QColor light(0xFF, 0xFF, 0xFF);
    const QColor dark(0x80, 0x80, 0x90);
    const bool sunken = face == Face::Sunken;
    // Light top and left edges with dark bottom and right edges give a raised bevel. Sunken swaps
    // the two pens, so the face looks pressed in.
    painter.setPen(sunken ? dark : light);
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    painter.setPen(sunken ? light : dark);
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
    if (text.isEmpty())
        return;
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(face == Face::Greyed ? QColor(0xA0, 0xA0, 0xA0) : QColor(0x10, 0x20, 0x60));
    // Sunken text moves one pixel down and right along with the bevel, so a press visibly shifts
    // the caption.
    painter.drawText(rect.translated(sunken ? 1 : 0, sunken ? 1 : 0), Qt::AlignCenter, text);
}

// The period buttons' pictures: a letter on a raised, pressed or greyed face.
struct ButtonPicture {
    int32_t resource;
    Face face;
    const char* letter;
};
// Searched by ResourcePicture before its switch, so a resource listed here never reaches the
// history or gradient drawing.
constexpr ButtonPicture kButtonPictures[] = {
    {kDailyButton, Face::Raised, "D"},        {kDailyButtonPressed, Face::Sunken, "D"},
    {kWeeklyButton, Face::Raised, "W"},       {kWeeklyButtonPressed, Face::Sunken, "W"},
    {kMonthlyButton, Face::Raised, "M"},      {kMonthlyButtonPressed, Face::Sunken, "M"},
    {kPeriodButtonGreyed, Face::Greyed, "-"},
};

// A small price line: the history button's sign.
void drawHistorySign(QPainter& painter, const QRect& rect, bool enabled)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(enabled ? QColor(0x00, 0x60, 0x20) : QColor(0xA0, 0xA0, 0xA0), 1.5));
    // Inset four pixels at the sides and five at the top and bottom, so the line keeps clear of
    // the bevel edges.
    const QRectF r = QRectF(rect).adjusted(4, 5, -4, -5);
    // Four points: the bottom-left corner, a rise to mid-height at 30% across, a dip at 55%, then
    // up to the top-right corner.
    const QPolygonF line({r.bottomLeft(), QPointF(r.left() + r.width() * 0.3, r.center().y()),
                          QPointF(r.left() + r.width() * 0.55, r.bottom() - r.height() * 0.3),
                          QPointF(r.right(), r.top())});
    painter.drawPolyline(line);
}

// A null owner and a missing child label both give null, and every caller checks for it before
// use.
QLabel* pictureBox(QWidget* owner, const char* name)
{
    return owner ? owner->findChild<QLabel*>(name) : nullptr;
}

QPixmap pictureOf(const QLabel* box)
{
    return box->pixmap();
}

// Copies part of one picture box's picture into another at a point; the
// target's picture grows to the target box's size when it has none.
void copyArea(const QPixmap& source, const QRect& from, QLabel* target, const QPoint& to)
{
    // The picture is drawn on a local copy and then set back on the label, so the label shows the
    // change.
    QPixmap picture = pictureOf(target);
    if (picture.isNull()) {
        picture = QPixmap(target->size());
        picture.fill(Qt::white);
    }
    {
        QPainter painter(&picture);
        painter.drawPixmap(to, source, from);
    }
    target->setPixmap(picture);
}

// The pixel square of key (column, row) on the keypad picture: kKeySize on each side, placed at
// KeypadKeyOrigin.
QRect keyRect(int column, int row)
{
    return {KeypadKeyOrigin(column, row), QSize(kKeySize, kKeySize)};
}

// Drawn at the button's own size; a null button is skipped.
void showPicture(QLabel* button, int32_t resource)
{
    if (button)
        button->setPixmap(ResourcePicture(resource, button->size()));
}

void enable(QLabel* button, bool enabled)
{
    if (button)
        button->setEnabled(enabled);
}

} // namespace

} // namespace Internal

QPixmap ResourcePicture(int32_t resource, QSize size)
{
    using Internal::Face;
    // An empty size such as 0×0 falls back to 24×24, so the pixmap is never zero-sized.
    if (size.isEmpty())
        size = Internal::kDefaultButtonSize;
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // One pixel smaller than the picture: for 24×24 the face spans (0,0) to (22,22), and the last
    // row and column stay transparent.
    const QRect rect(QPoint(0, 0), size - QSize(1, 1));
    const auto* button = std::find_if(std::begin(Internal::kButtonPictures), std::end(Internal::kButtonPictures),
                                      [resource](const auto& b) { return b.resource == resource; });
    if (button != std::end(Internal::kButtonPictures)) {
        Internal::drawFace(painter, rect, button->face, button->letter);
        painter.end();
        return picture;
    }
    // Resources not in the table: the two history numbers get a raised or greyed face with the
    // sign, and any other number gets a rounded blue gradient.
    switch (resource) {
    case kHistoryButton:
    case kHistoryButtonDisabled: {
        const bool enabled = resource == kHistoryButton;
        Internal::drawFace(painter, rect, enabled ? Face::Raised : Face::Greyed, {});
        Internal::drawHistorySign(painter, rect, enabled);
        break;
    }
    default: {
        QLinearGradient gradient(0, 0, 0, size.height());
        gradient.setColorAt(0, QColor(0x40, 0x70, 0xC0));
        gradient.setColorAt(1, QColor(0x18, 0x38, 0x80));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QColor(0x10, 0x20, 0x50));
        painter.setBrush(gradient);
        painter.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
        break;
    }
    }
    painter.end();
    return picture;
}

int32_t PaletteColour(int32_t colour)
{
    return colour | Internal::kPaletteBit;
}

QPoint CaptionButtonOrigin(int boxWidth, int captionWidth, bool pressed)
{
    // Centres the caption. A box 100 wide with a caption 41 wide gives 29.5, which rounds half to
    // even to 30. Pressed, the origin moves from (30, 4) to (31, 6).
    const int x = static_cast<int>(platform::roundHalfEven((boxWidth - captionWidth) / 2.0));
    return pressed ? QPoint(x + 1, 6) : QPoint(x, 4);
}

void PaintCaptionButton(QLabel* box, bool pressed, const QString& caption, int32_t resource)
{
    if (!box)
        return;
    const QFontMetrics metrics(box->font());
    const QPoint at = CaptionButtonOrigin(box->width(), metrics.horizontalAdvance(caption), pressed);
    // A pressed button uses the next resource number, so a button's pressed picture must be
    // numbered one above its raised one.
    QPixmap picture = ResourcePicture(pressed ? resource + 1 : resource, box->size());
    {
        QPainter painter(&picture);
        painter.setFont(box->font());
        painter.setPen(Qt::white);
        // drawText takes a baseline, so the ascent is added to put the caption's top at the
        // origin's y.
        painter.drawText(at.x(), at.y() + metrics.ascent(), caption);
    }
    box->setPixmap(picture);
}

void HighlightButtonBar(QWidget* owner, float x, int16_t buttonWidth, int16_t buttonCount, float& highlightedX)
{
    QLabel* strip = Internal::pictureBox(owner, "picButtonBar");
    QLabel* over = Internal::pictureBox(owner, "picMouseOver");
    QLabel* selected = Internal::pictureBox(owner, "picSelected");
    // A zero or negative width would divide by zero below, so the call ends here, as it does when
    // any of the labels is missing.
    if (!strip || !over || !selected || buttonWidth <= 0)
        return;
    // Snaps to the left edge of the button under x: width 30 and x 75 give floor(2.5) × 30 = 60.
    const float cell = std::floor(x / buttonWidth) * buttonWidth;
    // Resized before the early return, so the holding label is one cell in size whenever
    // RestoreButtonBar copies selected->size() back.
    selected->resize(buttonWidth, strip->height());
    // Nothing to do while the mouse stays in the highlighted cell or lies past the last button (x
    // beyond buttonCount × width).
    if (cell == highlightedX || x > static_cast<float>(buttonCount) * buttonWidth)
        return;
    // Puts the previous cell back from the holding label before that label is overwritten with the
    // new cell.
    if (highlightedX >= 0)
        Internal::copyArea(Internal::pictureOf(selected), QRect(0, 0, buttonWidth, strip->height()), strip,
                           QPoint(static_cast<int>(highlightedX), 0));
    const QRect area(static_cast<int>(cell), 0, buttonWidth, strip->height());
    // Saved before painting over it; otherwise the holding label would keep the highlighted look
    // and RestoreButtonBar could not undo it.
    selected->setPixmap(Internal::pictureOf(strip).copy(area));
    // The mouse-over picture is read at the same area, so it must be laid out cell for cell like
    // the strip.
    Internal::copyArea(Internal::pictureOf(over), area, strip, area.topLeft());
    highlightedX = cell;
}

void RestoreButtonBar(QWidget* owner, float& highlightedX)
{
    QLabel* strip = Internal::pictureBox(owner, "picButtonBar");
    QLabel* selected = Internal::pictureBox(owner, "picSelected");
    // -1 marks that no cell is highlighted, so a second restore does nothing.
    if (!strip || !selected || highlightedX < 0)
        return;
    Internal::copyArea(Internal::pictureOf(selected), QRect(QPoint(0, 0), selected->size()), strip,
                       QPoint(static_cast<int>(highlightedX), 0));
    highlightedX = -1;
}

QPixmap DrawButtonStripPicture(const QStringList& captions, int buttonWidth, int height, bool highlighted)
{
    // At least 1×1, so an empty caption list or a zero height still makes a usable pixmap. Three
    // captions 40 wide give a picture 120 pixels wide.
    QPixmap picture(std::max(1, buttonWidth * static_cast<int>(captions.size())), std::max(1, height));
    picture.fill(Qt::white);
    QPainter painter(&picture);
    // Each face is one pixel narrower and shorter than its cell, so neighbouring bevels don't
    // overlap. For width 40, cell 0 spans x 0 to 38.
    for (int i = 0; i < captions.size(); ++i)
        Internal::drawFace(painter, QRect(i * buttonWidth, 0, buttonWidth - 1, height - 1),
                           highlighted ? Internal::Face::Highlighted : Internal::Face::Raised, captions[i]);
    painter.end();
    return picture;
}

QString KeypadCharacter(int column, int row)
{
    // Positions are 1-based. Positions outside the checked range give an empty string, which also
    // leaves those keys blank in DrawKeypadPicture.
    if (row < 1 || row > kKeypadRows || column < 1 || column >= kKeypadColumns)
        return {};
    return QString(QChar(Internal::kKeypadRowsText[static_cast<std::size_t>(row - 1)][column - 1]));
}

KeypadCell KeypadCellAt(double x, double y)
{
    // Keys start after a 3-pixel border and lie kKeySize apart, so x = 3 + 2.5 × kKeySize gives
    // column 3. Only the upper end is clamped, and a point inside the border gives 0 or less.
    const int column = static_cast<int>(std::floor((x - 3) / kKeySize)) + 1;
    const int row = static_cast<int>(std::floor((y - 3) / kKeySize)) + 1;
    return {std::min(column, kKeypadColumns), std::min(row, kKeypadRows)};
}

QPoint KeypadKeyOrigin(int column, int row)
{
    // Column 1 starts at kKeySize - 19, and each further column starts kKeySize to the right; rows
    // follow the same rule.
    return {kKeySize * column - 19, kKeySize * row - 19};
}

QString PressKeypadKey(QWidget* owner, int16_t column, int16_t row)
{
    QLabel* up = Internal::pictureBox(owner, "picABC123_Up");
    QLabel* down = Internal::pictureBox(owner, "picABC123_Dwn");
    QLabel* hold = Internal::pictureBox(owner, "picABC123_Hold");
    if (up && down && hold) {
        // Saves the key's up face into the hold label, then pastes the down face over it.
        // ReleaseKeypadKey must get the same cell to undo this.
        const QRect key = Internal::keyRect(column, row);
        hold->resize(kKeySize, kKeySize);
        hold->setPixmap(Internal::pictureOf(up).copy(key));
        Internal::copyArea(Internal::pictureOf(down), key, up, key.topLeft());
    }
    // The character is returned even when the pictures are missing, so typing works without them.
    return KeypadCharacter(column, row);
}

void ReleaseKeypadKey(QWidget* owner, int16_t column, int16_t row)
{
    QLabel* up = Internal::pictureBox(owner, "picABC123_Up");
    QLabel* hold = Internal::pictureBox(owner, "picABC123_Hold");
    if (!up || !hold)
        return;
    Internal::copyArea(Internal::pictureOf(hold), QRect(0, 0, kKeySize, kKeySize), up,
                       KeypadKeyOrigin(column, row));
}

QPixmap DrawKeypadPicture(bool pressed)
{
    // The picture ends 3 pixels past the far corner of the last key.
    const QPoint end = KeypadKeyOrigin(kKeypadColumns, kKeypadRows) + QPoint(kKeySize + 3, kKeySize + 3);
    QPixmap picture(end.x(), end.y());
    picture.fill(QColor(0xD8, 0xD8, 0xE0));
    QPainter painter(&picture);
    for (int row = 1; row <= kKeypadRows; ++row)
        for (int column = 1; column <= kKeypadColumns; ++column)
            Internal::drawFace(painter, Internal::keyRect(column, row).adjusted(0, 0, -1, -1),
                               pressed ? Internal::Face::Sunken : Internal::Face::Raised,
                               KeypadCharacter(column, row));
    painter.end();
    return picture;
}

void SetPeriodButtons(int16_t mode, float period)
{
    const auto& link = mainWindowLink();
    QLabel* daily = link.imgTBButton[9];
    QLabel* weekly = link.imgTBButton[10];
    QLabel* monthly = link.imgTBButton[11];
    // Mode 1 greys and disables the three period buttons and the history button, and mode 0
    // enables them. Any other mode leaves them as they are.
    if (mode == 1) {
        for (QLabel* button : {daily, weekly, monthly, link.imgHistory})
            Internal::enable(button, false);
        for (QLabel* button : {daily, weekly, monthly})
            Internal::showPicture(button, kPeriodButtonGreyed);
        Internal::showPicture(link.imgHistory, kHistoryButtonDisabled);
    } else if (mode == 0) {
        for (QLabel* button : {daily, weekly, monthly, link.imgHistory})
            Internal::enable(button, true);
        if (daily)
            daily->setToolTip("Show Daily Chart");
        if (weekly)
            weekly->setToolTip("Show Weekly Chart");
        if (monthly)
            monthly->setToolTip("Show Monthly Chart");
        Internal::showPicture(daily, kDailyButton);
        Internal::showPicture(weekly, kWeeklyButton);
        Internal::showPicture(monthly, kMonthlyButton);
        Internal::showPicture(link.imgHistory, kHistoryButton);
        // Period 1 presses Daily and period 5 presses Weekly; any other value presses Monthly.
        if (period == 1)
            Internal::showPicture(daily, kDailyButtonPressed);
        else if (period == 5)
            Internal::showPicture(weekly, kWeeklyButtonPressed);
        else
            Internal::showPicture(monthly, kMonthlyButtonPressed);
    }
}

QRect BlankScreenGeometry(const QRect& mainWindow, int indicatorToolBarWidth, int mainToolBarHeight)
{
    // Example: a main window at (0,0), 1000×800, with a tool bar 40 wide and 30 high gives left
    // 50, top 85 and size 943×690.
    const int right = mainWindow.x() + mainWindow.width();
    const int bottom = mainWindow.y() + mainWindow.height();
    const int left = mainWindow.x() + indicatorToolBarWidth + 10;
    const int top = mainWindow.y() + mainToolBarHeight + 55;
    return {left, top, right - left - 7, bottom - top - 25};
}

void ShowBlankScreen(int16_t show, int32_t backColour)
{
    auto& link = mainWindowLink();
    // Made once on first use and kept in the link; hiding it keeps it for the next call.
    if (!link.frmBlankScreen) {
        link.frmBlankScreen =
            new QWidget(link.mdiMainStartup, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        link.frmBlankScreen->setObjectName("frmBlankScreen");
    }
    QWidget* cover = link.frmBlankScreen;
    // Hiding also lowers the cover and shrinks it to 5×5. A later show without a main window keeps
    // that size.
    if (show == 0) {
        cover->lower();
        cover->resize(5, 5);
        cover->hide();
        return;
    }
    cover->setAutoFillBackground(true);
    QPalette palette = cover->palette();
    // Any nonzero show value shows the cover, filled with the colour converted from RGB by the
    // platform.
    palette.setColor(QPalette::Window, platform::qt::colourFromRgb(static_cast<uint32_t>(backColour)));
    cover->setPalette(palette);
    if (link.mdiMainStartup)
        cover->setGeometry(BlankScreenGeometry(link.mdiMainStartup->frameGeometry(),
                                               link.picToolBar2 ? link.picToolBar2->width() : 0,
                                               link.pictoolbar1 ? link.pictoolbar1->height() : 0));
    cover->show();
    cover->raise();
}

void ShrinkFontToFit(QLabel* label, int smallestPoints)
{
    if (!label)
        return;
    QFont font = label->font();
    const auto fits = [&] {
        return QFontMetrics(font).horizontalAdvance(label->text()) + 2 * label->margin() <= label->width();
    };
    // Drops one whole point at a time but never below smallestPoints. At 12 pt with a smallest of
    // 9, it tries 11, 10 and 9, then keeps 9 even if the text still overflows.
    while (!fits() && font.pointSizeF() - 1 >= smallestPoints)
        font.setPointSizeF(font.pointSizeF() - 1);
    label->setFont(font);
}

QPoint ChartAreaTopLeft()
{
    const auto& link = mainWindowLink();
    // The indicator tool bar stands at the chart area's left, as high as it.
    if (const QWidget* bar = link.picToolBar2; bar && link.mdiMainStartup)
        return bar->mapToGlobal(QPoint(bar->isVisible() ? bar->width() : 0, 0));
    // Without the bar, the main window's top-left is used; without a main window, (0, 0).
    return link.mdiMainStartup ? link.mdiMainStartup->geometry().topLeft() : QPoint();
}

QPoint FloatWindowPosition(const QRect& mainWindow, QPoint chartArea, int32_t savedLeft, int32_t savedTop)
{
    const int right = mainWindow.x() + mainWindow.width();
    const int bottom = mainWindow.y() + mainWindow.height();
    // For a main window at x 100 that is 800 wide, a saved left of 100 is rejected (it must be
    // strictly right of 100) and 900 is kept. A rejected value falls back to the chart area, and
    // the top only has to be positive and not below the bottom.
    const int x = savedLeft > mainWindow.x() && savedLeft <= right ? savedLeft : chartArea.x();
    const int y = savedTop > 0 && savedTop <= bottom ? savedTop : chartArea.y();
    return {x, y};
}

void GetFloatWindowPosition(int32_t& x, int32_t& y)
{
    const auto& link = mainWindowLink();
    const auto& state = programState();
    // With no main window the rectangle is empty, its right and bottom are 0, and so both saved
    // values are rejected in favour of the chart area's (0, 0).
    const QRect main = link.mdiMainStartup ? link.mdiMainStartup->frameGeometry() : QRect();
    const QPoint at = FloatWindowPosition(main, ChartAreaTopLeft(), state.FloatAutoPlayLeft, state.FloatAutoPlayTop);
    x = at.x();
    y = at.y();
}

void ParkFloatingWindow(QWidget* window)
{
    const auto& state = programState();
    // Monitor mode leaves the window where it is, and a single screen just minimises it.
    if (!window || state.MonitorModeOn)
        return;
    if (!state.MultiScreen) {
        window->showMinimized();
        return;
    }
    const QWidget* main = mainWindowLink().mdiMainStartup;
    if (!main)
        return;
    const int mainWidth = main->frameGeometry().width();
    // Compared in twips: the window moves only when its left is more than 250 twips short of the
    // main window's width, and it then lands at x equal to that width.
    if (platform::twipsFromPixels(window->x()) < platform::twipsFromPixels(mainWidth) - Internal::kParkMarginTwips) {
        window->showNormal();
        window->move(mainWidth, window->y());
    }
}

void PlayListFromWindow(QWidget* window)
{
    const auto& show = mainWindowLink().ShowAutoPlayPanel;
    // With no panel handler connected, it beeps and leaves the window alone.
    if (!show) {
        platform::Beep();
        return;
    }
    ParkFloatingWindow(window);
    show();
}

} // namespace ToolBarFunctions
