/*
 * Input helpers for the Qt dialogs: key filtering for numeric boxes, reading and refusing box text
 * as numbers or clock times, moving focus, binding Escape, symbol and file-name checks, and number
 * formatting and rounding. NumericKeyAction holds the key rules as character codes.
 * NumericKeyFilter and FilterNumericKey each map its answer onto their own return convention: true
 * means keep in the first and consumed in the second. Refusals share one message form from
 * RefusalText and give focus back to the offending box. The Fibonacci helpers work on PriceBar
 * spans and snap ratios to fixed levels.
 */
#include <common/MiscFunctions.h>

#include <common/ProgramState.h>

#include "TextHelpers.h"

#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/text.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace MiscFunctions {

namespace Internal {

namespace {

constexpr std::string_view kSymbolCharacters = "&!@_-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kFileNameCharacters = "!#$%&'()-0123456789@ABCDEFGHIJKLMNOPQRSTUVWXYZ_~. ^";
constexpr std::size_t kMaxSymbolLength = 20;

void moveFocusToNextField()
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return;
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(focus, &tab);
}

// Rounds value to a multiple of step; a step of 0 gives 0 and avoids the division. Example: value
// 25, step 10 gives whole 2, so up is 30 and down is 20. An exact multiple still moves up: 20 with
// step 10 gives 30. The product is clamped to the int32 range.
int32_t toStep(double value, int32_t step, bool up)
{
    if (step == 0)
        return 0;
    const int64_t whole = Truncate(static_cast<float>(value / step));
    const int64_t multiple = value >= 0 ? (up ? whole + 1 : whole) : (up ? whole + 2 : whole - 1);
    return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(step) * multiple,
                                                    std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

} // namespace

} // namespace Internal

// Backspace (8) and minus (45) pass. Enter (13) drops the key and moves on, Escape (27) drops it
// silently, and the point (46) passes only when decimals are allowed. The digits 48 to 57 pass,
// and anything else beeps.
KeyAction NumericKeyAction(int16_t keyCode, int16_t decimalsAllowed)
{
    switch (keyCode) {
    case 8:
    case 45:
        return KeyAction::Keep;
    case 13:
        return KeyAction::DropAndTab;
    case 27:
        return KeyAction::Drop;
    case 46:
        return decimalsAllowed != 0 ? KeyAction::Keep : KeyAction::DropWithBeep;
    default:
        return keyCode >= 48 && keyCode <= 57 ? KeyAction::Keep : KeyAction::DropWithBeep;
    }
}

// Returns true when the key should be typed; Enter moves focus with a synthetic Tab sent to the
// focused widget.
bool NumericKeyFilter(int16_t keyCode, int16_t decimalsAllowed)
{
    switch (NumericKeyAction(keyCode, decimalsAllowed)) {
    case KeyAction::Keep:
        return true;
    case KeyAction::Drop:
        return false;
    case KeyAction::DropWithBeep:
        platform::Beep();
        return false;
    case KeyAction::DropAndTab:
        Internal::moveFocusToNextField();
        return false;
    }
    return false;
}

namespace {

// The keypad's decimal key types the layout's decimal separator: "," under
// a German layout, "." under an English one.
bool keypadDecimalKey(const QKeyEvent* key)
{
    return (key->modifiers() & Qt::KeypadModifier) && (key->text() == "," || key->text() == ".");
}

// A key event has no setters; its key and text are protected members,
// which a pointer to member formed through a derived class may reach.
struct KeyEventText : QKeyEvent {
    static void makePoint(QKeyEvent* key)
    {
        key->*(&KeyEventText::m_key) = Qt::Key_Period;
        key->*(&KeyEventText::m_text) = QStringLiteral(".");
    }
};

} // namespace

// Returns true when the event is consumed, the reverse of NumericKeyFilter's sense.
bool FilterNumericKey(QWidget* owner, QKeyEvent* key, bool decimals)
{
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const bool point = keypadDecimalKey(key);
    // Enter and the keypad decimal key are mapped to the codes NumericKeyAction expects, whatever
    // text the layout gave them; other keys use their first character.
    const int16_t code = enter ? 13
                         : point ? 46
                         : key->text().isEmpty() ? 0
                                                 : static_cast<int16_t>(key->text().at(0).unicode());
    // Tab, Delete and the Ctrl shortcuts carry control characters but type
    // nothing: they pass like the arrows.
    if (code == 0 || ((code < 32 || code == 127) && code != 8 && code != 13 && code != 27) ||
        (key->modifiers() & Qt::ControlModifier))
        return false;
    switch (NumericKeyAction(code, decimals ? 1 : 0)) {
    case KeyAction::Keep:
        // The box goes on to type the event's text: a point, whichever
        // separator the layout gave the keypad's key.
        if (point)
            KeyEventText::makePoint(key);
        return false;
    case KeyAction::DropWithBeep:
        platform::Beep();
        return true;
    case KeyAction::DropAndTab:
        // Moves along the owner's focus chain rather than sending a Tab as NumericKeyFilter does.
        FocusNextField(owner);
        return true;
    case KeyAction::Drop:
        return true;
    }
    return false;
}

std::optional<double> BoxNumber(const QLineEdit* box)
{
    return BoxTextNumber(box->text().toStdString());
}

std::optional<double> BoxTextNumber(std::string_view text)
{
    // Blank text counts as 0 rather than as a failure.
    if (platform::text::trim(text).empty())
        return 0.0;
    return platform::text::plainNumber(text);
}

bool BoxTextTaken(std::string_view text, std::span<const std::string_view> alsoTaken)
{
    // Text is accepted if it reads as a number or if, once trimmed, it equals one of alsoTaken.
    return BoxTextNumber(text) || std::ranges::find(alsoTaken, platform::text::trim(text)) != alsoTaken.end();
}

// Names a box for messages: its accessible name, else the text of a label whose buddy it is, else
// its object name.
std::string BoxCaption(const QWidget* box)
{
    // The text box of an editable list is named as the list.
    if (qobject_cast<const QComboBox*>(box->parentWidget()))
        box = box->parentWidget();
    if (!box->accessibleName().isEmpty())
        return box->accessibleName().toStdString();
    for (const QLabel* label : box->window()->findChildren<QLabel*>())
        if (label->buddy() == box) {
            // "&&" shows one "&"; a lone "&" marks the mnemonic.
            QString text = label->text();
            text.replace("&&", QChar(1)).remove('&').replace(QChar(1), '&');
            std::string caption = text.simplified().toStdString();
            // Trailing colons are dropped: "&Price:" becomes "Price".
            while (!caption.empty() && caption.back() == ':')
                caption.pop_back();
            return platform::text::trim(caption);
        }
    return box->objectName().toStdString();
}

bool RefuseNonNumber(std::span<QLineEdit* const> boxes, std::span<const std::string_view> alsoTaken)
{
    // Refuses the first enabled, visible box whose text is not accepted, and returns true; null,
    // hidden and disabled boxes are skipped.
    for (QLineEdit* box : boxes) {
        // A box the user cannot reach holds the window's own text.
        if (!box || BoxTextTaken(box->text().toStdString(), alsoTaken) || !box->isEnabled() ||
            !box->isVisibleTo(box->window()))
            continue;
        RefuseBoxText(box, "a number");
        return true;
    }
    return false;
}

bool RefuseNonNumber(std::initializer_list<QLineEdit*> boxes, std::span<const std::string_view> alsoTaken)
{
    return RefuseNonNumber(std::span<QLineEdit* const>(boxes.begin(), boxes.size()), alsoTaken);
}

double CheckedBoxNumber(const QLineEdit* box)
{
    // A text that does not read as a number gives 0, the same as a blank box.
    return BoxNumber(box).value_or(0.0);
}

namespace {

void refuse(std::string_view caption, std::string_view text, std::string_view kind)
{
    platform::Beep();
    platform::MsgBox(RefusalText(caption, text, kind), platform::MB_OKOnly | platform::MB_Critical, kInputErrorTitle);
}

} // namespace

void RefuseBoxText(QLineEdit* box, std::string_view kind)
{
    refuse(BoxCaption(box), box->text().toStdString(), kind);
    box->setFocus();
    box->selectAll();
}

std::string RefusalText(std::string_view caption, std::string_view text, std::string_view kind)
{
    // Example: caption "Price", text " 1x " and kind "a number" give: The Price "1x" is not a
    // number.
    return "The " + std::string(caption) + " \"" + platform::text::trim(text) + "\" is not " + std::string(kind) + ".";
}

std::optional<double> AnswerNumberOrRefuse(const std::optional<std::string>& answer, std::string_view name)
{
    // A missing answer is read as blank, so it gives 0 and no refusal.
    const std::string text = answer.value_or(std::string());
    const std::optional<double> number = BoxTextNumber(text);
    if (!number)
        refuse(name, text, "a number");
    return number;
}

// Accepts exactly four digits ("0930") or one or two digits, a colon and two digits ("9:30",
// "09:30"); blank gives a default ClockTime. "930" is refused because it has three digits and no
// colon.
std::optional<ClockTime> BoxClockTime(const QLineEdit* box)
{
    const std::string text = platform::text::trim(box->text().toStdString());
    if (text.empty())
        return ClockTime{};
    const auto digits = [&text](std::size_t from, std::size_t count) -> std::optional<int> {
        int value = 0;
        for (std::size_t k = from; k < from + count; ++k) {
            if (text[k] < '0' || text[k] > '9')
                return std::nullopt;
            value = value * 10 + (text[k] - '0');
        }
        return value;
    };
    // The hours are what stands before the two digits of the minutes.
    const std::size_t colon = text.find(':');
    std::optional<int> hours;
    if (colon == std::string::npos && text.size() == 4)
        hours = digits(0, 2);
    else if ((colon == 1 || colon == 2) && text.size() == colon + 3)
        hours = digits(0, colon);
    const std::optional<int> minutes = hours ? digits(text.size() - 2, 2) : std::nullopt;
    if (!minutes)
        return std::nullopt;
    return ClockTime{*hours, *minutes};
}

void FocusNextField(QWidget* owner)
{
    // Starts from the owner's focused child, or the owner itself, and stops after one full loop of
    // the chain.
    QWidget* from = owner->focusWidget() ? owner->focusWidget() : owner;
    for (QWidget* next = from->nextInFocusChain(); next && next != from; next = next->nextInFocusChain())
        if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && next->isVisibleTo(owner)) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
}

void EscapeClicks(QAbstractButton* cancel)
{
    // A shortcut of the button itself answers only while the button is shown
    // and enabled in the active window; the button's own shortcut stays its
    // mnemonic ("&Cancel").
    new QShortcut(QKeySequence(Qt::Key_Escape), cancel, [cancel] { cancel->click(); }, Qt::WindowShortcut);
}

void EscapeCloses(QWidget* window)
{
    // The shortcut is a child of the window, so Qt deletes it with the window.
    new QShortcut(QKeySequence(Qt::Key_Escape), window, [window] { window->close(); }, Qt::WindowShortcut);
}

void SelectAllText(QWidget* control)
{
    // For an editable combo the selection goes to its line edit; a non-editable combo has none, so
    // nothing is selected.
    if (auto* combo = qobject_cast<QComboBox*>(control))
        control = combo->lineEdit();
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setSelection(0, static_cast<int>(edit->text().size()));
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        plain->selectAll();
    else if (auto* rich = qobject_cast<QTextEdit*>(control))
        rich->selectAll();
}

bool IsValidSymbol(std::string& code)
{
    // Rewrites the caller's string in place to trimmed capitals, then accepts 1 to 20 characters
    // drawn from kSymbolCharacters.
    code = platform::text::upper(platform::text::trim(code));
    const std::size_t length = platform::text::charCount(code);
    if (length == 0 || length > Internal::kMaxSymbolLength)
        return false;
    return !CommonInternal::FirstCharacterOutside(code, Internal::kSymbolCharacters);
}

namespace {

bool refuseFileNameCharacter(const std::string& character)
{
    platform::Beep();
    platform::MsgBox("A file name can not contain the character " + character, platform::MB_Critical,
                     "File Name Error");
    return false;
}

} // namespace

bool IsValidFileName(const std::string& name)
{
    // The check runs on trimmed capitals, so lower-case letters pass; the first bad character is
    // named in an error box.
    const std::string capitals = platform::text::upper(platform::text::trim(name));
    const auto bad = CommonInternal::FirstCharacterOutside(capitals, Internal::kFileNameCharacters);
    return !bad || refuseFileNameCharacter(*bad);
}

bool IsValidFileStem(const std::string& name)
{
    const std::string trimmed = platform::text::trim(name);
    if (trimmed.empty())
        return false;
    if (trimmed.front() == '.')
        return refuseFileNameCharacter(".");
    // Only the part before the first dot is checked: "report.txt" checks "report".
    return IsValidFileName(trimmed.substr(0, trimmed.find('.')));
}

std::string ItemTextBeforeDash(const std::string& entry)
{
    // Example: "ABC - Some Name" gives "ABC"; an entry without " - " is trimmed as a whole.
    return platform::text::trim(std::string_view(entry).substr(0, entry.find(" - ")));
}

std::string GetCodeFromListItem(const std::string& entry)
{
    return platform::text::upper(ItemTextBeforeDash(entry));
}

bool ConfirmStopOperation()
{
    // StopRequested is reset before asking; the answer alone tells the caller whether to stop.
    programState().StopRequested.clear();
    platform::Beep();
    return platform::MsgBox("Are you sure want to stop this operation?", platform::MB_YesNo + platform::MB_Question,
                            "Stop Operation") == platform::IDYES;
}

std::string IntegerPartText(double value)
{
    // Formats with up to six decimals and keeps what precedes the point, so 12.7 gives "12". A
    // value within six-decimal rounding of the next whole number, such as 12.9999999, gives "13".
    const std::string text = platform::formatNumber(value, "0.######");
    return text.substr(0, text.find('.'));
}

std::string NumberText(double value)
{
    // Whole numbers below 10^15 are written exactly as the pattern "0" writes
    // them: a window of holdings shows hundreds on every build.
    if (value == std::floor(value) && std::abs(value) < 1e15)
        return std::to_string(static_cast<long long>(value));
    // Values that are not whole show two to six decimals.
    return platform::formatNumber(value, value == std::floor(value) ? "0" : "0.00####");
}

double RoundToDecimals(double value, int16_t decimals)
{
    // Any decimals value other than 1, 2 or 3 rounds to four places; the value is rounded by
    // formatting it and reading the text back.
    const char* pattern = decimals == 1 ? "0.0" : decimals == 2 ? "0.00" : decimals == 3 ? "0.000" : "0.0000";
    return platform::text::leadingNumber(platform::formatNumber(value, pattern));
}

int32_t RoundUpToStep(double value, int32_t step)
{
    return Internal::toStep(value, step, true);
}

int32_t RoundDownToStep(double value, int32_t step)
{
    return Internal::toStep(value, step, false);
}

std::string GetPriceFormat(double price)
{
    // Higher prices get fewer decimals: 5 gives "0.00##", 250 gives "0.00#" and 50000 gives "0.0".
    if (price <= 10)
        return "0.00##";
    if (price <= 1000)
        return "0.00#";
    if (price <= 10000)
        return "0.0#";
    if (price <= 100000)
        return "0.0";
    return "0";
}

float SnapFibonacciRatio(float ratio)
{
    // Snaps to the first level above the ratio. At 1 or above it returns ratio × 1.618 at three
    // decimals: 1.2 gives 1.942.
    for (float level : {0.236f, 0.318f, 0.5f, 0.618f, 1.0f})
        if (ratio < level)
            return level;
    return static_cast<float>(
        platform::text::leadingNumber(platform::formatNumber(static_cast<double>(ratio) * 1.618, "0.000")));
}

// From barIndex, searches later bars for a new high (swing above start) or a new low. It then
// projects a retracement from that extreme back toward start, by a level picked from how far the
// swing has retraced. It returns 0 when the move is under 0.005, barIndex is out of range, or no
// later bar passes the starting bar's extreme.
float GetFibonacciSwingTarget(std::span<const PriceBar> bars, float start, float& swing, float retracement,
                              int16_t& barIndex)
{
    const float move = std::fabs(start - swing);
    if (move < 0.005f)
        return 0;
    const int last = static_cast<int>(bars.size()) - 1;
    if (barIndex < 0 || barIndex > last)
        return 0;

    const float ratio = std::fabs(swing - retracement) / move;
    // Example: start 10, swing 20, retracement 15 give ratio 0.5, so level 0.5. A later high of 22
    // then gives target 22 − 0.5 × 12 = 16.
    const float level = ratio < 0.3f ? 0.237f : ratio < 0.4f ? 0.382f : ratio < 0.57f ? 0.5f : ratio < 0.68f ? 0.618f : 1.0f;

    float extreme = 0;
    int16_t extremeBar = 0;
    float target = 0;
    // The downward search runs only for a positive swing; a swing at or below both start and 0
    // gives target 0.
    if (swing > start || swing > 0) {
        const bool upward = swing > start;
        const PriceBar& from = bars[static_cast<std::size_t>(barIndex)];
        float best = upward ? from.High : from.Low;
        bool found = false;
        for (int b = barIndex + 1; b <= last; ++b) {
            const PriceBar& bar = bars[static_cast<std::size_t>(b)];
            if (upward ? bar.High > best : bar.Low < best) {
                best = upward ? bar.High : bar.Low;
                extremeBar = static_cast<int16_t>(b);
                found = true;
            }
        }
        if (!found)
            return 0;
        extreme = best;
        target = upward ? extreme - level * std::fabs(extreme - start) : extreme + level * std::fabs(extreme - start);
    }
    // For a non-zero barIndex, it and swing move to the extreme's bar and price (both 0 when no
    // search ran); a barIndex of 0 leaves both unchanged.
    if (barIndex != 0) {
        barIndex = extremeBar;
        swing = extreme;
    }
    return target;
}

} // namespace MiscFunctions
