#include <calculators/CalculatorKeys.h>

#include <platform/numeric.h>
#include <platform/text.h>

#include <array>

namespace CalculatorKeys {

namespace {

struct Band {
    int from;
    int to;
    int image;
};

// The regular keys: four rows by five columns of 20 x 20 pixels.
constexpr std::array<Band, 4> kRows{{{7, 27, 7}, {29, 49, 29}, {52, 71, 51}, {73, 92, 73}}};
constexpr std::array<Band, 5> kColumns{{{7, 26, 7}, {31, 50, 31}, {55, 74, 55}, {78, 97, 78}, {102, 121, 102}}};
constexpr int16_t kCodes[4][5] = {{7, 8, 9, kDivide, kPercent},
                                  {4, 5, 6, kMultiply, kMemoryStore},
                                  {1, 2, 3, kSubtract, kMemoryRecall},
                                  {kClear, 0, kPoint, kAdd, kEquals}};
// The sixth column's two tall keys of 29 x 42 pixels.
constexpr Band kTallColumn{126, 154, 127};
constexpr std::array<Band, 2> kTallRows{{{7, 49, 7}, {51, 92, 51}}};
constexpr std::array<int16_t, 2> kTallCodes{kCopyAndClose, kBackspace};

bool within(int v, const Band& b)
{
    return v >= b.from && v <= b.to;
}

bool isOperator(int16_t key)
{
    return (key >= kDivide && key <= kPercent) || key == kEquals;
}

} // namespace

KeyPlace KeyAt(int x, int y)
{
    for (std::size_t r = 0; r < kRows.size(); ++r)
        for (std::size_t c = 0; c < kColumns.size(); ++c)
            if (within(x, kColumns[c]) && within(y, kRows[r]))
                return {kCodes[r][c], QRect(kColumns[c].image, kRows[r].image, 20, 20)};
    for (std::size_t r = 0; r < kTallRows.size(); ++r)
        if (within(x, kTallColumn) && within(y, kTallRows[r]))
            return {kTallCodes[r], QRect(kTallColumn.image, kTallRows[r].image, 29, 42)};
    return {};
}

QRect KeyImage(int16_t code)
{
    for (std::size_t r = 0; r < kRows.size(); ++r)
        for (std::size_t c = 0; c < kColumns.size(); ++c)
            if (kCodes[r][c] == code)
                return QRect(kColumns[c].image, kRows[r].image, 20, 20);
    for (std::size_t r = 0; r < kTallRows.size(); ++r)
        if (kTallCodes[r] == code)
            return QRect(kTallColumn.image, kTallRows[r].image, 29, 42);
    return {};
}

const char* KeyLabel(int16_t code)
{
    static const char* const labels[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "C",
                                         ".", "\u25B6", "\u25C0\u25C0", "\u00F7", "\u00D7", "\u2212", "+", "%", "M", "M\nR/C",
                                         "="};
    return code >= 0 && code <= kEquals ? labels[code] : "";
}

KeyEffect Calculator::Press(int16_t key)
{
    const KeyEffect effect = apply(key);
    m_lastKey = key;
    return effect;
}

double Calculator::displayValue() const
{
    return platform::text::leadingNumber(m_display);
}

void Calculator::show(double value)
{
    m_display = platform::generalNumber(value);
}

KeyEffect Calculator::apply(int16_t key)
{
    KeyEffect effect;
    if (key >= 0 && key <= 9) {
        if (m_newEntry) {
            m_display.clear();
            m_newEntry = false;
        }
        m_display += static_cast<char>('0' + key);
        return effect;
    }
    switch (key) {
    case kClear:
        // One C clears the entry: the pending operand and operator stay, so
        // the sum goes on with the number typed next. A second C in a row
        // clears the sum as well and ends the error state. The next digit
        // follows the 0 (05 reads as 5).
        if (m_lastKey == kClear) {
            m_operandCount = 0;
            m_first = 0;
            m_second = 0;
            m_pendingOperator = 0;
        }
        m_display = "0";
        break;
    case kPoint:
        if (m_display.find('.') == std::string::npos)
            m_display += '.';
        break;
    case kCopyAndClose: effect.CopyAndClose = true; break;
    case kBackspace:
        if (!m_display.empty())
            m_display.pop_back();
        break;
    case kMemoryStore:
        // The memory must be cleared before it takes another value.
        if (m_memory != 0) {
            effect.Beep = true;
            break;
        }
        m_memory = displayValue();
        m_memoryShown = true;
        break;
    case kMemoryRecall:
        if (m_lastKey == kMemoryRecall) {
            m_memory = 0;
            m_memoryShown = false;
        } else {
            show(m_memory);
        }
        break;
    default:
        if (isOperator(key))
            return applyOperation(key);
        break;
    }
    return effect;
}

KeyEffect Calculator::applyOperation(int16_t key)
{
    KeyEffect effect;
    if (InErrorState())
        return effect;
    if (m_operandCount == 0 && (key == kEquals || key == kPercent)) {
        // Nothing pending: = (or %) ends no sum and starts none, so it
        // swallows no number typed after it. It shows the number as read,
        // and a digit next starts a new sum.
        show(displayValue());
        m_newEntry = true;
        return effect;
    }
    ++m_operandCount;
    if (m_operandCount == 1) {
        m_pendingOperator = key;
        m_first = displayValue();
        m_newEntry = true;
        return effect;
    }
    const double value = displayValue();
    m_second = value;
    if (key == kPercent && value != 0) {
        m_second = value / 100 * m_first;
        show(m_second);
    } else {
        switch (m_pendingOperator) {
        case kDivide:
            if (m_second == 0) {
                // The display keeps the divisor; the operators wait for C.
                m_operandCount = 3;
                effect.Beep = true;
                effect.DivideByZero = true;
                return effect;
            }
            m_first /= m_second;
            break;
        case kMultiply: m_first *= m_second; break;
        case kSubtract: m_first -= m_second; break;
        case kAdd: m_first += m_second; break;
        default: break;
        }
        show(m_first);
    }
    if (key == kEquals || key == kPercent) {
        m_operandCount = 0;
        m_first = 0;
    } else {
        m_operandCount = 1;
        m_pendingOperator = key;
    }
    m_second = 0;
    m_newEntry = true;
    return effect;
}

} // namespace CalculatorKeys
