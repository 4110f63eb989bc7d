#pragma once
// The on-screen calculator without its window: the keypad's keys and where
// they lie in the 160 x 99 pixel keypad picture, and the calculator that the
// keys drive (four operations, percent, one memory, backspace, copy).

#include <QRect>

#include <cstdint>
#include <string>

namespace CalculatorKeys {

// Key codes; the digits are their own codes 0 to 9.
enum Key : int16_t {
    kNoKey = -1,
    kClear = 10,
    kPoint = 11,
    kCopyAndClose = 12,
    kBackspace = 13,
    kDivide = 14,
    kMultiply = 15,
    kSubtract = 16,
    kAdd = 17,
    kPercent = 18,
    kMemoryStore = 19,
    kMemoryRecall = 20,
    kEquals = 21,
};

inline constexpr int kKeypadWidth = 160;
inline constexpr int kKeypadHeight = 99;

struct KeyPlace {
    int16_t Code = kNoKey;
    QRect Image; // the key's picture in the keypad picture
};

// The key whose hit ranges (bounds included) hold the point; kNoKey and an
// empty rectangle on a gap between keys or outside the keypad.
KeyPlace KeyAt(int x, int y);
// The picture rectangle of a key code; empty for a code without a key.
QRect KeyImage(int16_t code);
// The label drawn on a key.
const char* KeyLabel(int16_t code);

// What the window does after a key.
struct KeyEffect {
    bool Beep = false;
    bool DivideByZero = false; // "Can not divide by 0."
    bool CopyAndClose = false; // put the display on the clipboard, close
};

class Calculator {
public:
    // The key's action; then the key becomes the last key.
    KeyEffect Press(int16_t key);

    const std::string& Display() const { return m_display; }
    bool MemoryShown() const { return m_memoryShown; }
    double Memory() const { return m_memory; }
    bool InErrorState() const { return m_operandCount > 2; }

private:
    KeyEffect apply(int16_t key);
    KeyEffect applyOperation(int16_t key);
    double displayValue() const;
    void show(double value);

    std::string m_display = "0";
    double m_first = 0;
    double m_second = 0;
    double m_memory = 0;
    bool m_newEntry = true;
    bool m_memoryShown = false;
    uint8_t m_operandCount = 0; // above 2: after a division by 0, until C twice
    int16_t m_pendingOperator = 0;
    int16_t m_lastKey = 0;
};

} // namespace CalculatorKeys
