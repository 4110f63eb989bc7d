/*
 * Keeps at most one floating tip window at a time, tracked by a static QPointer. ShowTip creates
 * the window under the given owner on first use and places it when it is not already showing. On
 * each call it sets the text, sizes the window to the label plus 50 twips, and moves it to the
 * given left edge. Any mouse movement over the window or its label calls unload. unload closes the
 * window, which deletes itself on close. unload and the destructor both clear the shared pointer,
 * so the next ShowTip builds a new window.
 */
#include <tools/FloatToolTip.h>

#include <platform/twips.h>

#include <QEvent>
#include <QLabel>
#include <QPointer>

#include <cmath>

namespace tools {

namespace {

QPointer<frmFloatToolTip>& openTip()
{
    static QPointer<frmFloatToolTip> window;
    return window;
}

int pixels(double twips)
{
    return static_cast<int>(std::lround(platform::pixelsFromTwips(twips)));
}

} // namespace

frmFloatToolTip* frmFloatToolTip::openWindow()
{
    return openTip().data();
}

void frmFloatToolTip::unload()
{
    if (frmFloatToolTip* tip = openTip().data()) {
        openTip() = nullptr;
        tip->close();
    }
}

frmFloatToolTip* frmFloatToolTip::ShowTip(QWidget* owner, const std::string& text, int left, int bottom)
{
    frmFloatToolTip* tip = openTip().data();
    if (!tip) {
        tip = new frmFloatToolTip(owner);
        openTip() = tip;
    }
    if (!tip->isVisible()) {
        tip->raise();
        // The vertical place is worked out from the height before the new text is sized, and later
        // calls do not change it. x is kept as it was.
        tip->move(tip->x(), bottom - pixels(80) - tip->height());
        tip->show();
    }
    tip->labToolTip->setText(QString::fromStdString(text));
    tip->labToolTip->adjustSize();
    const int height = tip->labToolTip->height();
    tip->resize(tip->labToolTip->width() + pixels(50), height);
    tip->labToolTip->resize(tip->width(), height);
    tip->move(left, tip->y());
    return tip;
}

frmFloatToolTip::frmFloatToolTip(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName("frmFloatToolTip");
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMouseTracking(true);
    QPalette pale = palette();
    pale.setColor(QPalette::Window, QColor(255, 255, 192));
    pale.setColor(QPalette::WindowText, Qt::black);
    setPalette(pale);
    setAutoFillBackground(true);
    labToolTip = new QLabel("Tool tips for toggle buttons", this);
    labToolTip->setObjectName("labToolTip");
    labToolTip->setFrameStyle(QFrame::Box | QFrame::Plain);
    labToolTip->setMargin(2);
    labToolTip->setMouseTracking(true);
    labToolTip->installEventFilter(this);
    labToolTip->adjustSize();
    resize(labToolTip->size());
}

frmFloatToolTip::~frmFloatToolTip()
{
    if (openTip().data() == this)
        openTip() = nullptr;
}

bool frmFloatToolTip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == labToolTip && event->type() == QEvent::MouseMove) {
        // Returning true stops the label from handling the move after its window has been closed.
        unload();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmFloatToolTip::mouseMoveEvent(QMouseEvent*)
{
    unload();
}

} // namespace tools
