/*
 * A calculator tool window whose keys are one painted picture, not separate buttons. DrawKeypad
 * paints the whole keypad twice, once raised and once pressed. A mouse press on picNumUp finds the
 * key under the pointer, saves that key's raised image in picSelected and pastes the pressed image
 * over it. The release puts the saved image back and sends that key to m_calculator. runKey then
 * copies the calculator's display and memory flag onto the labels and acts on any beep,
 * divide-by-zero or copy-and-close effect. The open window is tracked through a static QPointer,
 * which openWindow returns.
 */
#include <calculators/frmCalculator.h>

#include "CalcWindowKit.h"

#include <platform/msgbox.h>
#include <platform/qt/qtplatform.h>

#include <QClipboard>
#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

using namespace CalculatorKeys;
using calculators::Internal::px;
using calculators::Internal::twipsRect;

namespace {

// QPointer resets itself to null when its window is destroyed, so once the calculator closes (it
// deletes itself on close) openWindow returns null.
QPointer<frmCalculator>& openCalculator()
{
    static QPointer<frmCalculator> window;
    return window;
}

const QColor kFace(0xE0, 0xE0, 0xE0);

// A raised key has light top and left edges and dark bottom and right edges. Pressing swaps the
// two shades, darkens the face and shifts the label one pixel down and to the right.
void drawKey(QPainter& painter, const QRect& key, const char* label, bool pressed)
{
    const QColor light = pressed ? QColor(0x80, 0x80, 0x80) : Qt::white;
    const QColor dark = pressed ? Qt::white : QColor(0x80, 0x80, 0x80);
    painter.fillRect(key, pressed ? QColor(0xC8, 0xC8, 0xC8) : QColor(0xD8, 0xD8, 0xD8));
    painter.setPen(light);
    painter.drawLine(key.topLeft(), key.topRight());
    painter.drawLine(key.topLeft(), key.bottomLeft());
    painter.setPen(dark);
    painter.drawLine(key.bottomLeft(), key.bottomRight());
    painter.drawLine(key.topRight(), key.bottomRight());
    painter.setPen(Qt::black);
    const QRect text = pressed ? key.translated(1, 1) : key;
    painter.drawText(text, Qt::AlignCenter, QString::fromUtf8(label));
}

} // namespace

namespace CalculatorWindows {

QPixmap DrawKeypad(bool pressed)
{
    QPixmap keypad(kKeypadWidth, kKeypadHeight);
    keypad.fill(kFace);
    QPainter painter(&keypad);
    QFont font(platform::qt::toQString("MS Sans Serif"));
    font.setPixelSize(9);
    font.setBold(true);
    painter.setFont(font);
    // Visits every key code from 0 to kEquals. Codes whose image rectangle is empty are skipped,
    // and each key rectangle is cut back by a pixel on the right and bottom before drawing.
    for (int16_t code = 0; code <= kEquals; ++code) {
        const QRect key = KeyImage(code).adjusted(0, 0, -1, -1);
        if (!key.isEmpty())
            drawKey(painter, key, KeyLabel(code), pressed);
    }
    return keypad;
}

} // namespace CalculatorWindows

// A tool window that names its title bar's one button, so the desktop
// draws no minimise or maximise button beside the caption.
frmCalculator::frmCalculator(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName("frmCalculator");
    setWindowTitle("Calculator");
    // Closing deletes the window, which also clears the pointer that openWindow returns.
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
    // This must follow buildControls, since it resizes and moves the controls built there.
    centreInCaptionWidth();
    Form_Load();
    openCalculator() = this;
}

frmCalculator* frmCalculator::openWindow()
{
    return openCalculator();
}

void frmCalculator::buildControls()
{
    setFixedSize(px(2370), px(1785));
    setAutoFillBackground(true);
    QPalette face = palette();
    face.setColor(QPalette::Window, kFace);
    setPalette(face);

    Picture1 = new QLabel(this);
    Picture1->setObjectName("Picture1");
    // The strip begins slightly left of and above the window, so its edge falls outside.
    Picture1->setGeometry(twipsRect(-30, -30, 2610, 960));
    Picture1->setAutoFillBackground(true);
    QPalette blue = Picture1->palette();
    blue.setColor(QPalette::Window, QColor(0xB4, 0xD2, 0xF0));
    Picture1->setPalette(blue);
    Results = new QLabel("0", Picture1);
    Results->setObjectName("Results");
    Results->setGeometry(twipsRect(120, 60, 2235, 255));
    Results->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Results->setFrameShape(QFrame::Box);
    Results->setAutoFillBackground(true);
    QPalette display = Results->palette();
    display.setColor(QPalette::Window, kFace);
    Results->setPalette(display);
    labMemoryFlag = new QLabel("M", Picture1);
    labMemoryFlag->setObjectName("labMemoryFlag");
    labMemoryFlag->setGeometry(twipsRect(165, 90, 135, 180));
    QFont flag(platform::qt::toQString("MS Sans Serif"));
    flag.setPointSizeF(8.25);
    flag.setBold(true);
    labMemoryFlag->setFont(flag);
    QPalette green = labMemoryFlag->palette();
    green.setColor(QPalette::WindowText, QColor(0x00, 0x80, 0x00));
    labMemoryFlag->setPalette(green);

    picNumUp = new QLabel(this);
    picNumUp->setObjectName("picNumUp");
    picNumUp->setGeometry(px(-15), px(300), kKeypadWidth, kKeypadHeight);
    // Routes the keypad label's mouse presses and releases to eventFilter.
    picNumUp->installEventFilter(this);
    // m_keypad is the shown image and is painted over key by key. picNumDown stays untouched as
    // the source of pressed keys.
    m_keypad = CalculatorWindows::DrawKeypad(false);
    picNumDown = CalculatorWindows::DrawKeypad(true);
}

void frmCalculator::centreInCaptionWidth()
{
    // Wide enough for "Calculator" whole beside the buttons a desktop may
    // draw; the display and keypad keep their size in the middle, the blue
    // strip runs across above the keypad only.
    const int designed = width();
    platform::qt::widenToShowCaption(*this);
    // Controls move right by half of the added width. For example, a window widened by 40 pixels
    // moves each control 20 pixels and widens the strip by 40. If the window did not widen,
    // nothing moves.
    const int shift = (width() - designed) / 2;
    if (shift <= 0)
        return;
    // The strip's height is set so that it stops at the keypad's top.
    Picture1->resize(Picture1->width() + 2 * shift, picNumUp->y() - Picture1->y());
    for (QWidget* control : {static_cast<QWidget*>(Results), static_cast<QWidget*>(labMemoryFlag),
                             static_cast<QWidget*>(picNumUp)})
        control->move(control->pos() + QPoint(shift, 0));
}

void frmCalculator::Form_Load()
{
    // Resets the calculator, the pressed-key state, the display and the memory flag, and shows the
    // raised keypad.
    m_calculator = Calculator{};
    PressedKey = kNoKey;
    PressedOrigin = {};
    Results->setText("0");
    labMemoryFlag->hide();
    picNumUp->setPixmap(m_keypad);
    move(200, 200);
}

bool frmCalculator::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == picNumUp) {
        if (event->type() == QEvent::MouseButtonPress) {
            // Press and release are consumed here, so the label itself never handles them.
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            picNumUp_MouseDown(at.x(), at.y());
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            picNumUp_MouseUp();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmCalculator::picNumUp_MouseDown(int x, int y)
{
    PaintTheNumbers(x, y, false);
}

void frmCalculator::picNumUp_MouseUp()
{
    // The image is restored at the point saved at the press, not at the point of release.
    PaintTheNumbers(PressedOrigin.x(), PressedOrigin.y(), true);
    // The key where the button went down acts, wherever it was released.
    runKey(PressedKey);
}

void frmCalculator::PaintTheNumbers(int x, int y, bool restore)
{
    // An origin of (0,0) means the press hit no key, so there is nothing to restore.
    if (restore && PressedOrigin.x() > 0 && PressedOrigin.y() > 0) {
        QPainter painter(&m_keypad);
        painter.drawPixmap(PressedOrigin, picSelected);
        painter.end();
        picNumUp->setPixmap(m_keypad);
        return;
    }
    // Between keys, KeyAt gives kNoKey. The release then runs runKey with kNoKey.
    const KeyPlace key = KeyAt(x, y);
    if (key.Code == kNoKey) {
        PressedOrigin = {};
        PressedKey = kNoKey;
        return;
    }
    PressedKey = key.Code;
    // The raised image is saved before the pressed image is pasted over it, so the release can
    // restore it.
    picSelected = m_keypad.copy(key.Image);
    QPainter painter(&m_keypad);
    painter.drawPixmap(key.Image.topLeft(), picNumDown, key.Image);
    painter.end();
    picNumUp->setPixmap(m_keypad);
    PressedOrigin = key.Image.topLeft();
}

void frmCalculator::runKey(int16_t key)
{
    // The display and memory flag are read only after the key press has updated them.
    const KeyEffect effect = m_calculator.Press(key);
    Results->setText(QString::fromStdString(m_calculator.Display()));
    labMemoryFlag->setVisible(m_calculator.MemoryShown());
    if (m_calculator.MemoryShown())
        labMemoryFlag->raise();
    if (effect.Beep)
        platform::Beep();
    if (effect.DivideByZero)
        platform::MsgBox("Can not divide by 0.", platform::MB_Critical, "Calculator Error");
    // The display text goes to the clipboard before the window closes and deletes itself.
    if (effect.CopyAndClose) {
        QGuiApplication::clipboard()->setText(Results->text());
        close();
    }
}
