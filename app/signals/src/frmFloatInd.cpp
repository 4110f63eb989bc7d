/*
 * A frameless modal pop-up from which the user picks one of five buttons, drawn ahead of time as a
 * strip beside a tool bar. Two strips are drawn with different left offsets, and the one used
 * depends on which side of the window the tool bar sits. Mouse movement, over either the dialog or
 * the framed label, is turned into a button index in twips and moves the frame onto that button.
 * Releasing a mouse button over the frame stores Choice and closes the pop-up, and ChooseIndicator
 * returns it.
 */
#include <signals/frmFloatInd.h>

#include <platform/numeric.h>
#include <platform/twips.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kButtonTwips = 420;
constexpr int kFrameTop = 90;
constexpr int kStoreWidth = 2475;
constexpr int kStoreHeight = 390;
constexpr const char* kCaptions[] = {"ADXR", "ADX", "+DM", "-DM", "DX"};

int pixels(double twips)
{
    // Twips are converted to pixels and rounded to the nearest pixel by adding 0.5 and truncating.
    return static_cast<int>(platform::pixelsFromTwips(twips) + 0.5);
}

// The row of buttons starting at buttonStart twips.
QPixmap buttonRow(int buttonStart)
{
    QPixmap row(pixels(kStoreWidth), pixels(kStoreHeight));
    row.fill(QColor(192, 192, 192));
    QPainter painter(&row);
    QFont font = QApplication::font();
    font.setPixelSize(8);
    painter.setFont(font);
    for (int k = 0; k < 5; ++k) {
        // Button k starts at buttonStart + k × 420 twips and is 210 twips tall, inset by one pixel
        // on each side for the bevel.
        const QRect cell(pixels(buttonStart + k * kButtonTwips) + 1, pixels(kFrameTop) + 1, pixels(kButtonTwips) - 2,
                         pixels(210) - 2);
        painter.setPen(Qt::white);
        painter.drawLine(cell.topLeft(), cell.topRight());
        painter.drawLine(cell.topLeft(), cell.bottomLeft());
        painter.setPen(Qt::darkGray);
        painter.drawLine(cell.bottomLeft(), cell.bottomRight());
        painter.drawLine(cell.topRight(), cell.bottomRight());
        painter.setPen(Qt::black);
        painter.drawText(cell, Qt::AlignCenter, QString::fromLatin1(kCaptions[k]));
    }
    return row;
}

} // namespace

int frmFloatInd::ChooseIndicator(QWidget* toolBar, QWidget* button, int group)
{
    frmFloatInd chooser(toolBar, button, group);
    chooser.exec();
    return chooser.Choice;
}

frmFloatInd::frmFloatInd(QWidget* toolBar, QWidget* button, int group)
    : QDialog(toolBar ? toolBar->window() : nullptr, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName("frmFloatInd");
    setModal(true);
    setMouseTracking(true);
    // The two strips differ only in their left offset, 10 or 80 twips.
    imgStore[0] = buttonRow(10);
    imgStore[1] = buttonRow(80);
    setFixedSize(imgStore[0].size());

    // Beside the tool bar, on the side away from the screen's edge.
    const QWidget* main = toolBar ? toolBar->window() : nullptr;
    const int toolBarLeft = toolBar && main ? toolBar->mapTo(main, QPoint(0, 0)).x() : 0;
    const QPoint barGlobal = toolBar ? toolBar->mapToGlobal(QPoint(0, 0)) : QPoint();
    // A tool bar whose left edge lies at least 250 twips into its window counts as on the right.
    // The pop-up then opens to its left and uses the strip starting at 80 twips.
    const bool onRight = platform::twipsFromPixels(toolBarLeft) >= 250;
    int left = 0;
    if (onRight) {
        ButtonStart = 80;
        m_store = 1;
        left = barGlobal.x() + 6 + pixels(60) - width();
    } else {
        ButtonStart = 10;
        m_store = 0;
        left = barGlobal.x() + (toolBar ? toolBar->width() : 0) - 6 + pixels(60);
    }
    const int top = button ? button->mapToGlobal(QPoint(0, 0)).y() : barGlobal.y();
    move(left, top);

    // A data window beside a left tool bar moves below the pop-up.
    if (!onRight) {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() != "frmDataWindow" || !widget->isVisible())
                continue;
            const QRect dataWindow = widget->frameGeometry();
            const int right = left + width();
            const int bottom = top + height();
            // The data window moves only when the pop-up reaches past its left edge and the
            // pop-up's bottom falls inside its height; it then goes 100 twips below the pop-up.
            if (right > dataWindow.left() && bottom > dataWindow.top() && bottom < dataWindow.bottom())
                widget->move(dataWindow.left(), bottom + pixels(100));
        }
    }

    imgIndButton = new QLabel(this);
    imgIndButton->setObjectName("imgIndButton");
    imgIndButton->setFrameShape(QFrame::Box);
    imgIndButton->setLineWidth(1);
    imgIndButton->setMouseTracking(true);
    imgIndButton->installEventFilter(this);
    WhichIndicator = group;
    if (WhichIndicator == 0)
        LastButton = 6;
    HoverButton = 0;
    placeFrame();
}

void frmFloatInd::placeFrame()
{
    // On the button just before LastButton the frame is 280 twips wide instead of 420.
    const int frameWidth = HoverButton == LastButton - 1 ? 280 : kButtonTwips;
    imgIndButton->setGeometry(pixels(HoverButton * kButtonTwips + ButtonStart), pixels(kFrameTop), pixels(frameWidth),
                              pixels(210));
}

void frmFloatInd::Form_MouseMove(int x)
{
    const double twips = platform::twipsFromPixels(x);
    // The index is rounded half-even, not floored, so it changes halfway across a button. For
    // example, with ButtonStart 10, 640 twips gives 630 / 420 = 1.5, which rounds to 2, while 220
    // twips gives 0.5, which rounds to 0.
    HoverButton = static_cast<int>(platform::roundHalfEven((twips - ButtonStart) / kButtonTwips));
    placeFrame();
}

void frmFloatInd::imgIndButton_MouseUp(Qt::MouseButton button)
{
    if (button == Qt::LeftButton)
        Choice = HoverButton;
    else if (button == Qt::RightButton)
        Choice = HoverButton + 10;
    // Any other button closes the chooser without a choice.
    accept();
}

void frmFloatInd::mouseMoveEvent(QMouseEvent* event)
{
    Form_MouseMove(static_cast<int>(event->position().x()));
}

void frmFloatInd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // m_store was set in the constructor to the strip that matches ButtonStart.
    painter.drawPixmap(0, 0, imgStore[std::size_t(m_store)]);
}

bool frmFloatInd::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == imgIndButton) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (event->type() == QEvent::MouseMove) {
            // Label coordinates are shifted by the label's own x so they match the dialog's mouse
            // positions.
            Form_MouseMove(imgIndButton->x() + static_cast<int>(mouse->position().x()));
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            imgIndButton_MouseUp(mouse->button());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
