/*
 * Tests the input and number helpers: the numeric key filter with its Enter and Esc handling, and
 * the reading or refusing of numbers and clock times typed into boxes, with messages that name the
 * box. It also covers name checks for symbols and files, list entry parsing, the stop question,
 * number text, rounding and price formats, and Fibonacci ratios and swing targets. The widgets are
 * real Qt widgets, and any focus check needs the window shown and active. Messages and beeps are
 * recorded by tqtest::ScriptedMessageBox, scripted with one answer for each message expected.
 */
#include "CommonFixture.h"

#include <common/MiscFunctions.h>

#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/text.h>
#include <platform/testing/userinput.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace MiscFunctions;

namespace {

class MiscFunctionsTest : public CommonFixture {};

TEST_F(MiscFunctionsTest, NumericKeyFilterKeys)
{
    // Keys are character codes. Backspace (8), '-' (45) and the digits 48 to 57 are kept. '.' (46)
    // is kept only when decimals is -1. Enter (13) drops and tabs, and Esc (27) drops silently.
    // Letters, '/', ':' and ',' drop with a beep.
    struct Row {
        int16_t key;
        int16_t decimals;
        KeyAction action;
    } rows[] = {
        {8, 0, KeyAction::Keep},          {45, 0, KeyAction::Keep},         {48, 0, KeyAction::Keep},
        {57, 0, KeyAction::Keep},         {46, -1, KeyAction::Keep},        {46, 0, KeyAction::DropWithBeep},
        {13, 0, KeyAction::DropAndTab},   {27, 0, KeyAction::Drop},         {65, -1, KeyAction::DropWithBeep},
        {47, 0, KeyAction::DropWithBeep}, {58, 0, KeyAction::DropWithBeep}, {44, 1, KeyAction::DropWithBeep},
    };
    for (const auto& row : rows)
        EXPECT_EQ(NumericKeyAction(row.key, row.decimals), row.action) << "key " << row.key;

    tqtest::ScriptedMessageBox box;
    // The filter returns false for a dropped key, and only the drop-with-beep case sounds.
    EXPECT_FALSE(NumericKeyFilter(46, 0));
    EXPECT_EQ(box.beeps(), 1);
    EXPECT_FALSE(NumericKeyFilter(27, 0));
    EXPECT_TRUE(NumericKeyFilter(53, 0));
    EXPECT_EQ(box.beeps(), 1) << "Esc and digits do not beep";
}

TEST_F(MiscFunctionsTest, EnterMovesTheFocusToTheNextField)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new QLineEdit;
    auto* second = new QLineEdit;
    layout->addWidget(first);
    layout->addWidget(second);
    // The window must be shown and active, or focus cannot move to the next field.
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    first->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), first);

    tqtest::ScriptedMessageBox box;
    // Enter is dropped, moves the focus on, and does not beep.
    EXPECT_FALSE(NumericKeyFilter(13, 0));
    EXPECT_EQ(QApplication::focusWidget(), second);
    EXPECT_EQ(box.beeps(), 0);
}

TEST_F(MiscFunctionsTest, KeyEventsOfANumberField)
{
    QWidget window;
    struct Row {
        Qt::Key key;
        const char* text;
        Qt::KeyboardModifiers modifiers;
        bool dropped;
        int beeps;
    } rows[] = {
        {Qt::Key_5, "5", Qt::NoModifier, false, 0},          {Qt::Key_A, "a", Qt::NoModifier, true, 1},
        {Qt::Key_Period, ".", Qt::NoModifier, false, 0},     {Qt::Key_Backspace, "\b", Qt::NoModifier, false, 0},
        {Qt::Key_Escape, "\x1b", Qt::NoModifier, true, 0},  {Qt::Key_Tab, "\t", Qt::NoModifier, false, 0},
        {Qt::Key_Delete, "\x7f", Qt::NoModifier, false, 0}, {Qt::Key_C, "\x03", Qt::ControlModifier, false, 0},
        {Qt::Key_Left, "", Qt::NoModifier, false, 0},
    };
    for (const auto& row : rows) {
        tqtest::ScriptedMessageBox box;
        QKeyEvent event(QEvent::KeyPress, row.key, row.modifiers, QString::fromLatin1(row.text));
        // A true result means the key was dropped.
        EXPECT_EQ(FilterNumericKey(&window, &event, true), row.dropped) << row.key;
        EXPECT_EQ(box.beeps(), row.beeps) << row.key;
    }
}

// A number box that drops Esc, as the windows' boxes do.
class NumberBox : public QLineEdit {
public:
    explicit NumberBox(bool decimals = true) : m_decimals(decimals) {}

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // The base class is called only for a key the filter keeps, so a dropped key never reaches
        // the text.
        if (!FilterNumericKey(this, event, m_decimals))
            QLineEdit::keyPressEvent(event);
    }

private:
    bool m_decimals;
};

// The keypad's decimal key types "," under a German layout and "." under an
// English one: either is the decimal point of a box that takes decimals,
// and beeps in one that takes none. A comma on the main keys is no point.
TEST_F(MiscFunctionsTest, TheKeypadsDecimalKeyIsThePointWhateverTheLayout)
{
    // Each row types one key into a box holding "12"; "shown" is the text expected afterwards.
    const struct {
        const char* name;
        Qt::Key key;
        const char* text;
        Qt::KeyboardModifiers modifiers;
        bool decimals;
        const char* shown;
        int beeps;
    } rows[] = {
        {"keypad comma", Qt::Key_Comma, ",", Qt::KeypadModifier, true, "12.", 0},
        {"keypad point", Qt::Key_Period, ".", Qt::KeypadModifier, true, "12.", 0},
        {"keypad comma, no decimals", Qt::Key_Comma, ",", Qt::KeypadModifier, false, "12", 1},
        {"keypad point, no decimals", Qt::Key_Period, ".", Qt::KeypadModifier, false, "12", 1},
        {"main-key comma", Qt::Key_Comma, ",", Qt::NoModifier, true, "12", 1},
        {"main-key point", Qt::Key_Period, ".", Qt::NoModifier, true, "12.", 0},
        {"keypad digit", Qt::Key_5, "5", Qt::KeypadModifier, false, "125", 0},
        {"keypad minus", Qt::Key_Minus, "-", Qt::KeypadModifier, false, "12-", 0},
    };
    for (const auto& row : rows) {
        tqtest::ScriptedMessageBox box;
        NumberBox number(row.decimals);
        number.setText("12");
        QKeyEvent press(QEvent::KeyPress, row.key, row.modifiers, QString::fromLatin1(row.text));
        // sendEvent delivers the press through the box's own keyPressEvent, so the filter runs as
        // it would for real typing.
        QApplication::sendEvent(&number, &press);
        EXPECT_EQ(number.text().toStdString(), row.shown) << row.name;
        EXPECT_EQ(box.beeps(), row.beeps) << row.name;
    }
}

// Esc typed anywhere in the window clicks its Cancel button, while the
// button is shown and enabled; a cell being edited takes its Esc first.
TEST_F(MiscFunctionsTest, EscapeClicksTheWindowsCancelButton)
{
    QDialog window;
    auto* layout = new QVBoxLayout(&window);
    auto* number = new NumberBox;
    auto* grid = new QTableWidget(2, 2);
    auto* cancel = new QPushButton("&Cancel");
    for (QWidget* control : std::initializer_list<QWidget*>{number, grid, cancel})
        layout->addWidget(control);
    int clicks = 0;
    QObject::connect(cancel, &QPushButton::clicked, [&clicks] { ++clicks; });
    // The handler is set on the button, so Esc from any control in the window reaches it.
    EscapeClicks(cancel);
    window.show();
    QApplication::setActiveWindow(&window);

    number->setFocus();
    tqtest::typeKey(number, Qt::Key_Escape);
    EXPECT_EQ(clicks, 1) << "from a number box that drops the key";
    // A plain dialog closes on Esc, so the window still showing means only the click ran.
    EXPECT_TRUE(window.isVisible()) << "the click's work, not the window's own Esc";

    grid->setItem(0, 0, new QTableWidgetItem("1"));
    grid->setFocus();
    grid->setCurrentCell(0, 0);
    // Once the cell editor has the focus, the first Esc only closes it; the next Esc, on the grid,
    // clicks.
    grid->editItem(grid->item(0, 0));
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, grid);
    tqtest::typeKey(editor, Qt::Key_Escape);
    EXPECT_EQ(clicks, 1) << "the cell's editor closes first";
    tqtest::typeKey(grid, Qt::Key_Escape);
    EXPECT_EQ(clicks, 2);

    cancel->setEnabled(false);
    tqtest::typeKey(number, Qt::Key_Escape);
    cancel->setEnabled(true);
    cancel->hide();
    tqtest::typeKey(number, Qt::Key_Escape);
    EXPECT_EQ(clicks, 2) << "a disabled or hidden button is not clicked";
}

// A refused box is named as the user reads it: by its label without the
// mnemonic's "&", a trailing ":" or doubled blanks, by the list it types
// into, or by the name a window gives a box its label cannot name.
TEST_F(MiscFunctionsTest, ARefusedBoxIsNamedByItsCaption)
{
    QDialog window;
    auto* layout = new QVBoxLayout(&window);
    // Adds a label, set as the box's buddy, above the box, and returns the box so the label gives
    // its caption.
    auto labelled = [&](const char* caption, QWidget* box) {
        auto* label = new QLabel(caption);
        label->setBuddy(box);
        layout->addWidget(label);
        layout->addWidget(box);
        return box;
    };
    auto* list = new QComboBox;
    list->setEditable(true);
    auto* named = new QLineEdit;
    named->setAccessibleName("Shares Held");
    const struct {
        QLineEdit* box;
        const char* caption;
    } rows[] = {
        {static_cast<QLineEdit*>(labelled("Unit &Price:", new QLineEdit)), "Unit Price"},
        {static_cast<QLineEdit*>(labelled("Profit && Loss ", new QLineEdit)), "Profit & Loss"},
        {static_cast<QLineEdit*>(labelled("Multiply Open Int  By", new QLineEdit)), "Multiply Open Int By"},
        {static_cast<QComboBox*>(labelled("Display Multiplication Factor", list))->lineEdit(),
         "Display Multiplication Factor"},
        {named, "Shares Held"},
    };
    layout->addWidget(named);
    window.show();
    QApplication::setActiveWindow(&window);
    for (const auto& row : rows) {
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDOK);
        // A comma decimal is refused, and the message shows the text trimmed.
        row.box->setText(" 12,50 ");
        EXPECT_EQ(BoxCaption(row.box), row.caption);
        // True means a box was refused. The box is then focused, with its whole text selected.
        EXPECT_TRUE(RefuseNonNumber({row.box}));
        ASSERT_EQ(box.messages().size(), 1u) << row.caption;
        EXPECT_EQ(box.messages()[0].text, std::string("The ") + row.caption + " \"12,50\" is not a number.");
        EXPECT_EQ(box.messages()[0].title, "Input Error");
        // A list's text box has the focus through its list.
        const QWidget* focused = row.box == list->lineEdit() ? static_cast<QWidget*>(list) : row.box;
        EXPECT_EQ(QApplication::focusWidget(), focused) << row.caption;
        EXPECT_EQ(row.box->selectedText(), row.box->text()) << row.caption;
        row.box->setText(" ");
        EXPECT_EQ(BoxNumber(row.box), 0.0) << "a blank box holds 0";
        EXPECT_FALSE(RefuseNonNumber({row.box}));
        row.box->setText("-12.50");
        EXPECT_EQ(BoxNumber(row.box), -12.5);
    }

    // A box the user cannot reach, disabled or hidden, is not refused.
    tqtest::ScriptedMessageBox box;
    QLineEdit* unreachable = rows[0].box;
    unreachable->setText("N/A");
    unreachable->setEnabled(false);
    EXPECT_FALSE(RefuseNonNumber({unreachable}));
    unreachable->setEnabled(true);
    unreachable->hide();
    EXPECT_FALSE(RefuseNonNumber({unreachable}));
    EXPECT_TRUE(box.messages().empty());
    // A box the check skipped reads as 0.
    EXPECT_EQ(CheckedBoxNumber(unreachable), 0.0) << "what the check let pass without a number";

    // A text the window shows in place of a figure passes where it is named,
    // and no other.
    unreachable->show();
    // These texts are compared after trimming, so " NA " passes while "N/A" is still refused.
    constexpr std::string_view noFigure[] = {"NA", "-"};
    unreachable->setText(" NA ");
    EXPECT_FALSE(RefuseNonNumber({unreachable}, noFigure));
    EXPECT_TRUE(box.messages().empty());
    unreachable->setText("N/A");
    box.answer(platform::IDOK);
    EXPECT_TRUE(RefuseNonNumber({unreachable}, noFigure));
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "The Unit Price \"N/A\" is not a number.");
}

// An input box's answer is read as a box's text is: blank or cancelled is
// 0, and a text that is no number is named, never read by its first digits.
TEST_F(MiscFunctionsTest, AnAnswerIsReadWholeOrRefusedByName)
{
    const struct {
        std::optional<std::string> answer;
        std::optional<double> number;
    } rows[] = {
        {" -12.5 ", -12.5},      {"150000000", 150000000.0}, {"", 0.0},
        {std::nullopt, 0.0},     {"150,000,000", std::nullopt}, {"0,12", std::nullopt},
        {"12abc", std::nullopt}, {"2e-1", std::nullopt},        {"1.2.3", std::nullopt},
    };
    for (const auto& row : rows) {
        tqtest::ScriptedMessageBox box;
        // Only a refused answer shows a message, so only those rows are given an answer.
        if (!row.number)
            box.answer(platform::IDOK);
        EXPECT_EQ(AnswerNumberOrRefuse(row.answer, "record number"), row.number) << row.answer.value_or("<cancel>");
        if (row.number) {
            EXPECT_TRUE(box.messages().empty());
            continue;
        }
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].text, "The record number \"" + platform::text::trim(*row.answer) +
                                              "\" is not a number.");
        EXPECT_EQ(box.messages()[0].title, "Input Error");
        EXPECT_EQ(box.beeps(), 1);
    }
}

// A clock time is read whole: "09:3x" is no 09:03 and "9:5" no 09:00. The
// hours and minutes come as typed, for the window to hold against the clock.
TEST_F(MiscFunctionsTest, AClockTimeIsReadWholeOrNotAtAll)
{
    const struct {
        const char* text;
        std::optional<std::pair<int, int>> time;
    } rows[] = {
        {" 08:30 ", std::pair{8, 30}}, {"8:30", std::pair{8, 30}}, {"0830", std::pair{8, 30}},
        {"24:00", std::pair{24, 0}},   {"12:60", std::pair{12, 60}}, {"", std::pair{0, 0}},
        {"  ", std::pair{0, 0}},       {"09:3x", std::nullopt},      {"9:5", std::nullopt},
        {"830", std::nullopt},         {"9.30", std::nullopt},       {"123:45", std::nullopt},
        {"08:30:00", std::nullopt},    {":830", std::nullopt},       {"-1:30", std::nullopt},
        {"08 30", std::nullopt},       {"ab:cd", std::nullopt},
    };
    QLineEdit box;
    for (const auto& row : rows) {
        box.setText(row.text);
        const auto time = BoxClockTime(&box);
        ASSERT_EQ(time.has_value(), row.time.has_value()) << '"' << row.text << '"';
        if (time) {
            EXPECT_EQ(std::pair(time->Hours, time->Minutes), *row.time) << '"' << row.text << '"';
        }
    }

    // Refused as what it is not, by the box's name.
    QDialog window;
    auto* named = new QLineEdit(" 09:3x ", &window);
    named->setAccessibleName("Value");
    window.show();
    QApplication::setActiveWindow(&window);
    tqtest::ScriptedMessageBox messages;
    messages.answer(platform::IDOK);
    // The message reads "The <name> "<trimmed text>" is not <what>.". The box is then focused with
    // all its text selected.
    RefuseBoxText(named, "a time");
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text, "The Value \"09:3x\" is not a time.");
    EXPECT_EQ(messages.messages()[0].title, "Input Error");
    EXPECT_EQ(QApplication::focusWidget(), named);
    EXPECT_EQ(named->selectedText(), named->text());
}

TEST_F(MiscFunctionsTest, SelectAllTextSelectsTheWholeTextAndIgnoresOtherControls)
{
    QLineEdit edit("12.50");
    SelectAllText(&edit);
    EXPECT_EQ(edit.selectedText(), "12.50");
    QLabel label("x");
    // A control that is not an edit, or a null pointer, is left alone without a crash.
    SelectAllText(&label);
    SelectAllText(nullptr);
}

TEST_F(MiscFunctionsTest, SymbolCheck)
{
    struct Row {
        const char* code;
        bool valid;
        const char* after;
    } rows[] = {
        {"bhp ", true, "BHP"},
        {" a&b!@_-9", true, "A&B!@_-9"},
        {"ABCDEFGHIJKLMNOPQRST", true, "ABCDEFGHIJKLMNOPQRST"},
        {"ABCDEFGHIJKLMNOPQRSTU", false, "ABCDEFGHIJKLMNOPQRSTU"},
        {"BHP.X", false, "BHP.X"},
        {"   ", false, ""},
        {"B H", false, "B H"},
    };
    for (const auto& row : rows) {
        std::string code = row.code;
        EXPECT_EQ(IsValidSymbol(code), row.valid) << row.code;
        EXPECT_EQ(code, row.after) << row.code;
    }
}

TEST_F(MiscFunctionsTest, StemCheckRefusesANameWithoutAStem)
{
    // The length 3 keeps the embedded NUL, which a C string would end at.
    const std::string nul("a\0b", 3);
    const struct {
        std::string name;
        bool valid;
        std::string shown; // the refused character; empty: no message
    } rows[] = {
        {"Super01", true, ""},      {" Super01.old ", true, ""}, {"..", false, "."}, {"../x", false, "."},
        {".x", false, "."},         {"   ", false, ""},          {"a/b", false, "/"}, {nul, false, std::string(1, '\0')},
        {"x.y/z", true, ""}, // only the stem counts
    };
    for (const auto& row : rows) {
        tqtest::ScriptedMessageBox box;
        if (!row.shown.empty())
            box.answer(platform::IDOK);
        EXPECT_EQ(IsValidFileStem(row.name), row.valid) << row.name;
        ASSERT_EQ(box.messages().size(), row.shown.empty() ? 0u : 1u) << row.name;
        if (!row.shown.empty()) {
            EXPECT_EQ(box.messages()[0].text, "A file name can not contain the character " + row.shown) << row.name;
            EXPECT_EQ(box.messages()[0].title, "File Name Error") << row.name;
        }
    }
}

TEST_F(MiscFunctionsTest, FileNameCheckNamesTheCharacterItCannotHold)
{
    tqtest::ScriptedMessageBox box;
    // Blanks, points and parentheses are allowed, and an empty name passes.
    EXPECT_TRUE(IsValidFileName("my chart v1.2 (old)"));
    EXPECT_TRUE(IsValidFileName(""));
    box.answer(platform::IDOK).answer(platform::IDOK);
    EXPECT_FALSE(IsValidFileName("week/ly"));
    // A non-ASCII character is refused and named in the second message.
    EXPECT_FALSE(IsValidFileName("caf\xC3\xA9"));
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[0].text, "A file name can not contain the character /");
    EXPECT_EQ(box.messages()[0].title, "File Name Error");
    EXPECT_EQ(box.messages()[0].style, platform::MB_Critical);
    EXPECT_EQ(box.messages()[1].text, "A file name can not contain the character \xC3\x89");
    EXPECT_EQ(box.beeps(), 2);
}

TEST_F(MiscFunctionsTest, CodeOfAListEntry)
{
    // The code is the text before the first " - ", trimmed and upper-cased. A hyphen with no
    // blanks around it stays part of the code. ItemTextBeforeDash keeps the case.
    EXPECT_EQ(GetCodeFromListItem("bhp - BHP Billiton Ltd"), "BHP");
    EXPECT_EQ(GetCodeFromListItem("  anz  "), "ANZ");
    EXPECT_EQ(GetCodeFromListItem("xjo-f - Futures - Index"), "XJO-F");
    EXPECT_EQ(ItemTextBeforeDash(" Mixed Case - name"), "Mixed Case");
}

TEST_F(MiscFunctionsTest, StopQuestionClearsTheStopRequest)
{
    programState().StopRequested.request();
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDYES).answer(platform::IDNO);
    // After Yes, true is returned and the stop request is no longer set. No returns false.
    EXPECT_TRUE(ConfirmStopOperation());
    EXPECT_FALSE(programState().StopRequested.requested());
    EXPECT_FALSE(ConfirmStopOperation());
    EXPECT_EQ(box.messages()[0].text, "Are you sure want to stop this operation?");
    EXPECT_EQ(box.messages()[0].title, "Stop Operation");
    EXPECT_EQ(box.messages()[0].style, platform::MB_YesNo + platform::MB_Question);
}

TEST_F(MiscFunctionsTest, NumberTexts)
{
    // Whole values have no decimals. Others get at least two decimals and up to six, rounded, so
    // 1.2345678 gives "1.234568".
    EXPECT_EQ(NumberText(5), "5");
    EXPECT_EQ(NumberText(5.5), "5.50");
    EXPECT_EQ(NumberText(1.2345678), "1.234568");
    EXPECT_EQ(NumberText(-2.25), "-2.25");
    // Whole numbers read as the pattern "0" writes them, up to and past 10^15.
    for (double whole : {0.0, -0.0, 1.0, -1.0, 100.0, 65535.0, -4096.0, 123456789012.0, 999999999999999.0,
                         -999999999999999.0, 1e15, 1e16, -2.5e17})
        EXPECT_EQ(NumberText(whole), platform::formatNumber(whole, "0")) << whole;
    // 2.9999999 rounds up to "3", while 12.75 keeps its integer part, "12".
    EXPECT_EQ(IntegerPartText(2.9999999), "3");
    EXPECT_EQ(IntegerPartText(12.75), "12");
    EXPECT_EQ(IntegerPartText(40), "40");
}

TEST_F(MiscFunctionsTest, Rounding)
{
    EXPECT_DOUBLE_EQ(RoundToDecimals(1.23456, 1), 1.2);
    EXPECT_DOUBLE_EQ(RoundToDecimals(1.23456, 2), 1.23);
    EXPECT_DOUBLE_EQ(RoundToDecimals(1.23456, 3), 1.235);
    // Seven decimals round here to four places, giving 1.2346.
    EXPECT_DOUBLE_EQ(RoundToDecimals(1.23456789, 7), 1.2346);
    // -1.005 rounds away from zero, to -1.01.
    EXPECT_DOUBLE_EQ(RoundToDecimals(-1.005, 2), -1.01);

    struct Row {
        double value;
        int32_t step;
        int32_t up;
        int32_t down;
    } rows[] = {{25, 10, 30, 20}, {30, 10, 40, 30}, {0, 10, 10, 0}, {-25, 10, 0, -30}, {-20, 10, 0, -30},
                {-5, 10, 20, -10}, {7.5, 2, 8, 6}, {5, 0, 0, 0}};
    for (const auto& row : rows) {
        EXPECT_EQ(RoundUpToStep(row.value, row.step), row.up) << row.value << " step " << row.step;
        EXPECT_EQ(RoundDownToStep(row.value, row.step), row.down) << row.value << " step " << row.step;
    }
}

TEST_F(MiscFunctionsTest, PriceFormatBySize)
{
    struct Row {
        double price;
        const char* pattern;
    } rows[] = {{0.5, "0.00##"},   {10, "0.00##"},  {10.01, "0.00#"}, {1000, "0.00#"}, {1000.5, "0.0#"},
                {10000, "0.0#"},   {10001, "0.0"},  {100000, "0.0"},  {100001, "0"},   {-3, "0.00##"}};
    for (const auto& row : rows)
        EXPECT_EQ(GetPriceFormat(row.price), row.pattern) << row.price;
}

TEST_F(MiscFunctionsTest, FibonacciRatioSnapsToTheNextLevel)
{
    struct Row {
        float ratio;
        float level;
    } rows[] = {{0, 0.236f}, {0.236f, 0.318f}, {0.3f, 0.318f}, {0.318f, 0.5f}, {0.5f, 0.618f},
                {0.618f, 1}, {0.99f, 1}, {1, 1.618f}, {2, 3.236f}};
    for (const auto& row : rows)
        EXPECT_FLOAT_EQ(SnapFibonacciRatio(row.ratio), row.level) << row.ratio;

    // Fed its own results it climbs the time sequence, each step larger.
    std::vector<float> sequence;
    float ratio = 0;
    for (int i = 0; i < 9; ++i)
        sequence.push_back(ratio = SnapFibonacciRatio(ratio));
    const std::vector<float> expected = {0.236f, 0.318f, 0.5f, 0.618f, 1, 1.618f, 2.618f, 4.236f, 6.854f};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_FLOAT_EQ(sequence[i], expected[i]) << i;
}

std::vector<PriceBar> barsWith(std::initializer_list<std::pair<float, float>> highLow)
{
    // Bars are numbered from 1. PriceBar is value-initialised, then only High and Low are set.
    std::vector<PriceBar> bars(1); // element 0 is not a bar
    for (auto [high, low] : highLow) {
        PriceBar bar{};
        bar.High = high;
        bar.Low = low;
        bars.push_back(bar);
    }
    return bars;
}

TEST_F(MiscFunctionsTest, FibonacciSwingTargetFollowsTheNewExtreme)
{
    const auto bars = barsWith({{10, 9}, {12, 11}, {11, 10}, {14, 12}, {13.5f, 12}});
    // Up from 10 to 12, retraced to 11.5 (ratio 0.25: level 0.237); a new high
    // of 14 on bar 4.
    float swing = 12;
    int16_t index = 2;
    // The target is 14 - 0.237 * (14 - 10) = 13.052. The bar index and the swing both move to the
    // new high.
    EXPECT_NEAR(GetFibonacciSwingTarget(bars, 10, swing, 11.5f, index), 14 - 0.237 * 4, 1e-5);
    EXPECT_EQ(index, 4);
    EXPECT_FLOAT_EQ(swing, 14);

    // Down from 14 to 10 (bar 3's low), retraced to 12 (0.5); a new low of 9
    // on bar ... none after bar 3 is lower than 10, so no target.
    const auto down = barsWith({{15, 14}, {13, 11}, {12, 10}, {12, 10.5f}});
    swing = 10;
    index = 3;
    EXPECT_EQ(GetFibonacciSwingTarget(down, 14, swing, 12, index), 0);
    EXPECT_EQ(index, 3);
    EXPECT_FLOAT_EQ(swing, 10);

    const auto lower = barsWith({{15, 14}, {13, 11}, {12, 10}, {11, 9}});
    // Bar 4's low of 9 is the new extreme, so the target is 9 + 0.5 * (14 - 9) = 11.5.
    EXPECT_NEAR(GetFibonacciSwingTarget(lower, 14, swing, 12, index), 9 + 0.5 * 5, 1e-5);
    EXPECT_EQ(index, 4);
    EXPECT_FLOAT_EQ(swing, 9);
}

TEST_F(MiscFunctionsTest, FibonacciSwingTargetLeavesTheSwingAloneWhenItCannotMeasure)
{
    const auto bars = barsWith({{10, 9}, {12, 11}, {14, 12}});
    float swing = 10.004f;
    int16_t index = 1;
    // The swing lies within 0.004 of the start, so nothing is measured: 0 is returned and both
    // outputs stay as they were.
    EXPECT_EQ(GetFibonacciSwingTarget(bars, 10, swing, 10, index), 0);
    EXPECT_EQ(index, 1);
    EXPECT_FLOAT_EQ(swing, 10.004f);

    swing = 12;
    index = 0; // a target without moving the caller's swing
    EXPECT_GT(GetFibonacciSwingTarget(bars, 10, swing, 11, index), 0);
    EXPECT_EQ(index, 0);
    EXPECT_FLOAT_EQ(swing, 12);

    index = 9; // beyond the bars
    // A start bar past the last bar gives 0 and leaves the index as it was.
    EXPECT_EQ(GetFibonacciSwingTarget(bars, 10, swing, 11, index), 0);
    EXPECT_EQ(index, 9);

    // A downward swing that has reached 0 looks for no extreme: the target,
    // the caller's swing and its bar all become 0.
    swing = 0;
    index = 2;
    EXPECT_EQ(GetFibonacciSwingTarget(bars, 10, swing, 5, index), 0);
    EXPECT_EQ(index, 0);
    EXPECT_FLOAT_EQ(swing, 0);
}

} // namespace
