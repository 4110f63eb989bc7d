#pragma once
// Small helpers every window uses: the numeric key filter and select-all of
// text boxes, the checks of codes and file names typed by the user, the code
// of a list entry, the stop question of long operations, and the number
// texts, rounding and Fibonacci levels of the reports and chart tools.

#include <tqmain/tqmain.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class QAbstractButton;
class QKeyEvent;
class QLineEdit;
class QWidget;

namespace MiscFunctions {

// What the key filter does with a key.
enum class KeyAction {
    Keep,
    Drop,         // silently (Esc)
    DropWithBeep, // any key a number field does not take
    DropAndTab,   // Enter: the focus moves on to the next field
};
KeyAction NumericKeyAction(int16_t keyCode, int16_t decimalsAllowed);

// The key-press filter of number fields: true keeps the key. Backspace, "-"
// and the digits pass, "." only when decimals are allowed; Enter moves the
// focus to the next field and is dropped, Esc is dropped, any other key
// beeps and is dropped. The caller drops the key when the answer is false.
bool NumericKeyFilter(int16_t keyCode, int16_t decimalsAllowed);

// The numeric key filter on a key event of a number field of `owner`:
// true when the key is to be dropped. Keys that type nothing (arrows, Home,
// Tab, Delete, Ctrl shortcuts) pass; Enter moves the focus to owner's next
// field. The keypad's decimal key is the decimal point whatever the
// keyboard layout gives it ("," under a German one): with decimals the
// event is made to type "." and passes, without it beeps and is dropped as
// "." does. A "," typed on the main keys beeps and is dropped.
bool FilterNumericKey(QWidget* owner, QKeyEvent* key, bool decimals);

// The number a number box holds: its whole text read with "." as the point
// (platform::text::plainNumber), 0 when it is blank. Nothing when the text
// is no number as a whole ("12,50", "1,234.50", "12abc"): a box's text is
// never read by its leading digits.
std::optional<double> BoxNumber(const QLineEdit* box);
// The same reading of a box's text taken from the box (a calculation of a
// window's figures without the window).
std::optional<double> BoxTextNumber(std::string_view text);
// Whether a box's text is one RefuseNonNumber lets pass: a number read
// whole or blank (BoxTextNumber), or one of alsoTaken, blanks at either end
// aside.
bool BoxTextTaken(std::string_view text, std::span<const std::string_view> alsoTaken = {});
// The name a message gives a box (or the editable list whose text box it
// is): its accessible name when it has one, else the text of the label whose
// buddy it is without its "&", runs of blanks and a trailing ":", else its
// object name.
std::string BoxCaption(const QWidget* box);
// The first of boxes the user can reach (shown and enabled) whose text is
// no number (BoxNumber) is refused: "The <caption> "<text>" is not a
// number." titled "Input Error", and the box gets the focus with its text
// selected for the user to put right. True when a box was refused, false
// when each holds a number. A null entry stands for a box not read. A text
// of alsoTaken (blanks at either end aside) passes as well: one the window
// itself shows in a box in place of a figure ("NA"), which the user may
// leave or type.
bool RefuseNonNumber(std::span<QLineEdit* const> boxes, std::span<const std::string_view> alsoTaken = {});
bool RefuseNonNumber(std::initializer_list<QLineEdit*> boxes, std::span<const std::string_view> alsoTaken = {});
// The number of a box RefuseNonNumber has let pass, its whole text read
// (BoxNumber); 0 when it is blank, and for what the check lets pass without
// a number: a text of alsoTaken or a box the user cannot reach.
double CheckedBoxNumber(const QLineEdit* box);
// Refuses the text of box as no `kind` ("a number", "a time"): "The
// <caption> "<text>" is not <kind>." titled "Input Error", and the box gets
// the focus with its text selected, as RefuseNonNumber does.
void RefuseBoxText(QLineEdit* box, std::string_view kind);
// The words and title of every refusal of a typed text: "The <caption>
// "<text>" is not <kind>." with the text trimmed, titled kInputErrorTitle.
inline constexpr const char* kInputErrorTitle = "Input Error";
std::string RefusalText(std::string_view caption, std::string_view text, std::string_view kind = "a number");
// The number of an input box's answer, read whole as a box's text is
// (BoxTextNumber): 0 when it is blank or the box was cancelled. Any other
// text that is no number is refused by name ("The <name> "<text>" is not a
// number.", "Input Error") and nothing comes back.
std::optional<double> AnswerNumberOrRefuse(const std::optional<std::string>& answer, std::string_view name);

// A clock time as typed: hours and minutes, not yet checked against the
// clock.
struct ClockTime {
    int Hours = 0;
    int Minutes = 0;
};
// The clock time a time box holds, its whole text read: "H:MM", "HH:MM" or
// the four digits "HHMM", blanks at either end; 00:00 when it is blank.
// Nothing for any other text ("09:3x", "9:5", "830", "9.30"): a time is
// never read by its leading digits.
std::optional<ClockTime> BoxClockTime(const QLineEdit* box);

// Moves the focus from owner's focused control to the next one that takes
// the Tab key, as a Tab keystroke would.
void FocusNextField(QWidget* owner);

// Esc in the window of a Cancel button does what a click of the button
// does, wherever the focus is in that window (a number box that drops the
// key, a list, a grid), while the button is shown and enabled. A control
// that takes Esc for itself first (an open list, a cell being edited) still
// does.
void EscapeClicks(QAbstractButton* cancel);
// Esc closes a window that has no Cancel button, as its title bar's close
// button does, wherever the focus is in it.
void EscapeCloses(QWidget* window);

// Selects the whole text of a text box (or an editable combo box); a control
// without a text selection is left alone.
void SelectAllText(QWidget* control);

// Replaces code by its trimmed capitals; true when it has 1 to 20
// characters, each one of "&!@_-", the digits and A to Z.
bool IsValidSymbol(std::string& code);

// True when every character of the trimmed capitals of name is one a file
// name may hold (letters, digits, the blank and !#$%&'()-@_~.^); else shows
// which character it cannot contain and answers false. An empty name passes.
bool IsValidFileName(const std::string& name);
// The same check of a name whose stem (its trimmed text before the first
// point) becomes a file's stem: a name that starts with a point (".x", "..",
// "../x") would make a hidden file without a stem, and gets the message
// naming the point. An empty name is no stem: false, without a message.
bool IsValidFileStem(const std::string& name);

// The trimmed text before the first " - " of a list entry (the whole entry
// when it has none).
std::string ItemTextBeforeDash(const std::string& entry);
// The same in capitals: the code of a "code - name" entry.
std::string GetCodeFromListItem(const std::string& entry);

// Clears the stop request and asks whether to stop the long operation; true
// for Yes.
bool ConfirmStopOperation();

// The value's text before its decimal point, once rounded to six decimals.
std::string IntegerPartText(double value);
// A whole value as "0", any other with two to six decimals.
std::string NumberText(double value);
// Rounded to 1, 2 or 3 decimals; any other count rounds to four.
double RoundToDecimals(double value, int16_t decimals);
// The multiple of step above value (the next one when value is a multiple)
// and the multiple at or below it, as the axis of a series chart widens its
// range. step must not be 0 (0 gives 0).
int32_t RoundUpToStep(double value, int32_t step);
int32_t RoundDownToStep(double value, int32_t step);
// The display pattern of a price by its size.
std::string GetPriceFormat(double price);
// The next level of the Fibonacci time sequence above ratio.
float SnapFibonacciRatio(float ratio);

// The Fibonacci target of a swing that is still extending. bars holds bar b
// at bars[b], bars[0] being the unused element of the 1-based bar array; the
// last bar is the array's last element. The level comes from the earlier
// retracement; the target is measured from the new extreme after barIndex.
// Unless barIndex was 0, swing and barIndex become the new extreme and its
// bar. 0 when the move is under 0.005 or no new extreme was made.
float GetFibonacciSwingTarget(std::span<const PriceBar> bars, float start, float& swing, float retracement,
                              int16_t& barIndex);

} // namespace MiscFunctions
