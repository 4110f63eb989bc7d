#pragma once
// The directional-movement chooser: a small borderless pop-up beside the
// indicator tool bar with one button per indicator of the family (ADX
// rating, ADX, DM plus, DM minus, directional index). A frame follows the
// pointer from button to button; releasing a mouse button on the frame
// chooses: the left button adds the indicator, the right one opens its
// settings. The caller decides what each choice does.

#include <QDialog>

#include <array>
#include <cstdint>

class QLabel;

class frmFloatInd : public QDialog {
public:
    // Shows the chooser modally beside `toolBar`, level with `button`;
    // the button index for the left mouse button, the index + 10 for the
    // right one, -1 when it closed without a choice (Esc).
    static int ChooseIndicator(QWidget* toolBar, QWidget* button, int group = 0);

    frmFloatInd(QWidget* toolBar, QWidget* button, int group);

    // The pointer over the pop-up at x (pixels of the pop-up).
    void Form_MouseMove(int x);
    void imgIndButton_MouseUp(Qt::MouseButton button);

    int WhichIndicator = 0;
    int ButtonStart = 10;  // twips
    int LastButton = 6;
    int HoverButton = 0;
    // The answer, as ChooseIndicator gives it.
    int Choice = -1;

    std::array<QPixmap, 2> imgStore;
    QLabel* imgIndButton = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void placeFrame();
    int m_store = 0;
};
