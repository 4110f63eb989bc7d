#pragma once
// "Calculator": a pocket calculator drawn as a keypad picture under a
// display strip, worked with the mouse. One window, modeless and above
// every other window, from the main window's "Standard Calculator"; its
// arithmetic is CalculatorKeys::Calculator.

#include <calculators/CalculatorKeys.h>

#include <QPixmap>
#include <QPoint>
#include <QWidget>

class QLabel;

class frmCalculator : public QWidget {
public:
    explicit frmCalculator(QWidget* parent = nullptr);

    // The open calculator, or null.
    static frmCalculator* openWindow();

    void Form_Load();
    // Mouse positions are pixels of the keypad picture.
    void picNumUp_MouseDown(int x, int y);
    void picNumUp_MouseUp();
    void PaintTheNumbers(int x, int y, bool restore);

    int16_t PressedKey = CalculatorKeys::kNoKey;
    QPoint PressedOrigin; // the pressed key's picture origin, (0, 0) for none

    QLabel* Picture1 = nullptr;
    QLabel* Results = nullptr;
    QLabel* labMemoryFlag = nullptr;
    QLabel* picNumUp = nullptr;
    QPixmap picNumDown;  // the keypad with every key pressed
    QPixmap picSelected; // the up picture of the key held down

    const CalculatorKeys::Calculator& calculator() const { return m_calculator; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    // Widens the window to its caption and keeps its controls centred.
    void centreInCaptionWidth();
    void runKey(int16_t key);

    CalculatorKeys::Calculator m_calculator;
    QPixmap m_keypad; // what picNumUp shows
};

namespace CalculatorWindows {
// Keypad pictures: every key up, or every key pressed.
QPixmap DrawKeypad(bool pressed);
}
