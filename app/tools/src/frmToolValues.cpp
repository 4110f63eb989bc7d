/*
 * Runs the dialog that edits one tool's list of levels or clock times, chosen by a mode whose
 * kModes row gives its captions, file and INI key. ShowToolValues sets the program's DialogMode
 * while the window exists. The constructor copies the mode's table from the settings store into
 * WorkValues. RefreshValueList keeps WorkValues sorted, merges values that show the same text, and
 * mirrors them in lstValues row for row. The add, delete, clear and preset actions change
 * WorkValues and then refresh. Save reads the values back from the list texts and writes them as a
 * CRLF file; only after a good write does it replace the settings table and record the last preset
 * in the INI.
 */
#include <tools/frmToolValues.h>
#include <tools/RubberBand.h>

#include <chart/drawing/Layers.h>

#include <common/MainIni.h>
#include <common/MainWindowLink.h>
#include <common/MiscFunctions.h>
#include <common/ProgramState.h>

#include <indicatorsettings/SettingsStore.h>

#include <tqmain/tqmain.h>

#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/qt/qtplatform.h>
#include <platform/text.h>

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace tools {

namespace {

// One mode's fixed data: window caption, bold title, file name under Common, the INI key of its
// last preset (empty for modes without presets) and the size limit that ToolValuesFileText pads
// past.
struct ModeRow {
    int Mode;
    const char* Caption;
    const char* Title;
    const char* File;
    const char* LastKey; // "" none
    int ShortestFile;    // the loader takes a file of this many bytes or fewer for none
};

// Looked up by rowOf; a mode missing here gets an empty title, no file path and no padding.
constexpr ModeRow kModes[] = {
    {ToolValuesMode::MeasuredMove, "Measured Move Values", "Measured Move", "MeasuredMove.csv", "Last MM", 9},
    {ToolValuesMode::Retracement, "Retracement Values", "Retracements", "Retracements.csv", "Last RT", 39},
    {ToolValuesMode::TimeSpan, "Time Span Values", "Time Span", "TimeSpan.csv", "Last TS", 9},
    {ToolValuesMode::AutoFibonacci, "Auto Fibonacci Values", "Automatic Fibonacci", "AutoFibonacci.csv", "", 39},
    {ToolValuesMode::SPITimeLines, "SPI Time Lines", "SPI Time Lines", "HalvernSPITimeLines.csv", "", 9},
    {ToolValuesMode::EMiniTimeLines, "eMini Time Lines", "eMini Time Lines", "HalvernEMiniTimeLines.csv", "", 9},
};

// Linear search that gives nullptr for an unknown mode; the preset paths dereference the row
// unchecked, but hasPresets only admits modes listed here.
const ModeRow* rowOf(int mode)
{
    for (const ModeRow& row : kModes)
        if (row.Mode == mode)
            return &row;
    return nullptr;
}

// The two time-line modes hold clock times as HHMM numbers rather than percentages, so they
// format, parse, validate and save differently.
bool isTimeMode(int mode)
{
    return mode == ToolValuesMode::SPITimeLines || mode == ToolValuesMode::EMiniTimeLines;
}

// Only these three modes show the six preset rows and keep a last preset in the INI.
bool hasPresets(int mode)
{
    return mode == ToolValuesMode::MeasuredMove || mode == ToolValuesMode::Retracement ||
           mode == ToolValuesMode::TimeSpan;
}

struct Preset {
    const char* Caption;
    std::vector<float> Values;
};

// Built once on first use. Its order matches the six rows, so row i, Label1[i] and a LastPresetSet
// of i + 1 all name the same set.
const std::array<Preset, 6>& presets()
{
    static const std::array<Preset, 6> sets = {{
        {"Fibonacci Values", {0, 23.6f, 38.2f, 50, 61.8f, 100, 161.8f, 261.8f, 423.6f}},
        {"Gann Values", {0, 12.5f, 25, 37.5f, 50, 62.5f, 75, 87.5f, 100, 125, 150, 175, 200, 300, 400}},
        {"Quarter Values (25.0%)", {0, 25, 50, 75, 100, 125, 150, 175, 200, 300, 400}},
        {"Third Values (33.3%)",
         {0, 33.33f, 66.66f, 100, 133.33f, 166.66f, 200, 233.33f, 266.66f, 300, 333.33f, 366.66f, 400}},
        {"Hundred Values (100.0%)", {0, 100, 200, 300, 400, 500}},
        {"Keelmark Number Set", {0, 25, 33.33f, 50, 66.66f, 75, 100, 125, 150, 175, 200, 250, 300, 350, 400}},
    }};
    return sets;
}

// Every preset value but 250 and 350, which only the last set holds.
constexpr float kPresetValues[] = {0,      12.5f,  23.6f,  25,     33.33f, 37.5f,  38.2f,  50,     61.8f,  62.5f,
                                   66.66f, 75,     87.5f,  100,    125,    133.33f, 150,   161.8f, 166.66f, 175,
                                   200,    233.33f, 261.8f, 266.66f, 300,   333.33f, 366.66f, 400,  423.6f, 500};

std::string trimmed(const QLineEdit* box)
{
    return platform::text::trim(box->text().toStdString());
}

// Beeps before the critical box; used for every refusal the dialog reports itself.
void errorBox(const char* text, const char* title)
{
    platform::Beep();
    platform::MsgBox(text, platform::MB_Critical, title);
}

// A small picture of levels, the preset's button.
QPixmap presetPicture()
{
    // Transparent, so only the blue border and the three red bars at y 4, 8 and 12 show over the
    // label's background.
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setPen(QPen(QColor(0, 0, 160), 1));
    p.drawRect(0, 0, 15, 15);
    p.setPen(QPen(QColor(200, 0, 0), 1));
    for (int y : {4, 8, 12})
        p.drawLine(3, y, 12, y);
    return picture;
}

} // namespace

std::string ToolValuesFilePath(int mode)
{
    const ModeRow* row = rowOf(mode);
    if (!row)
        return {};
    return platform::paths::resolve(platform::paths::join({programState().ProgramFolder, "Common", row->File}));
}

// Points at the live settings table, so writing through the pointer changes the levels the tools
// use at once; nullptr for an unknown mode.
std::vector<float>* ToolValuesTable(int mode)
{
    auto& tables = settingsStore().Tools;
    switch (mode) {
    case ToolValuesMode::MeasuredMove:
        return &tables.MeasuredMoveLevels;
    case ToolValuesMode::Retracement:
        return &tables.RetracementLevels;
    case ToolValuesMode::TimeSpan:
        return &tables.TimeSpanLevels;
    case ToolValuesMode::AutoFibonacci:
        return &tables.AutoFibonacciLevels;
    case ToolValuesMode::SPITimeLines:
        return &tables.SPITimeLines;
    case ToolValuesMode::EMiniTimeLines:
        return &tables.EMiniTimeLines;
    default:
        return nullptr;
    }
}

// Each value becomes one line ending in CRLF, with four digits in time modes and two decimals
// otherwise; an empty list gives an empty text with no padding.
std::string ToolValuesFileText(int mode, const std::vector<float>& values)
{
    std::string text;
    for (float value : values)
        text += platform::formatNumber(value, isTimeMode(mode) ? "0000" : "0.00") + "\r\n";
    // A file the start-up loader would take for none (a single time is 6
    // bytes) gets blanks after its last value, which the loader reads past.
    const ModeRow* row = rowOf(mode);
    // Example: a single SPI time is 6 bytes against a limit of 9, so 9 + 1 − 6 = 4 blanks go in
    // before its CRLF, giving 10 bytes, one past the limit.
    if (row && !text.empty() && int(text.size()) <= row->ShortestFile)
        text.insert(text.size() - 2, std::size_t(row->ShortestFile + 1) - text.size(), ' ');
    return text;
}

// A process-wide hook. When it is set, ShowToolValues hands it the built window instead of running
// exec, so the caller decides what is clicked and when the window closes.
std::function<void(frmToolValues&)>& ToolValuesScript()
{
    static std::function<void(frmToolValues&)> script;
    return script;
}

// DialogMode holds the mode only while the window exists; the inner block destroys the window
// before DialogMode goes back to 0.
void ShowToolValues(int mode)
{
    auto& state = programState();
    state.DialogMode = int16_t(mode);
    {
        frmToolValues window(mode, mainWindowLink().mdiMainStartup);
        if (ToolValuesScript())
            ToolValuesScript()(window);
        else
            window.exec();
    }
    state.DialogMode = 0;
}

// Copies at most kWorkValues entries of the mode's table. A time table stops at its first deleted
// entry. Other tables keep theirs until RefreshValueList, which drops everything from the first
// kDeletedValue on in sorted order.
frmToolValues::frmToolValues(int mode, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_mode(mode)
{
    setObjectName("frmToolValues");
    setFont(chart::defaultChartFont());
    buildControls();
    const ModeRow* row = rowOf(mode);
    setWindowTitle(row ? row->Caption : "");
    labTitle->setText(row ? row->Title : "");
    ValueCount = 0;

    const std::vector<float>* table = ToolValuesTable(mode);
    if (table) {
        for (float value : *table) {
            // A time list ends at its first deleted entry.
            if (isTimeMode(mode) && value == kDeletedValue)
                break;
            if (ValueCount >= kWorkValues)
                break;
            WorkValues[std::size_t(ValueCount++)] = value;
        }
    }
    if (hasPresets(mode)) {
        MainIni::ScopedIniSection section("Tool Values");
        // The INI holds 1 to 6 for a preset row, or -1 when the key is absent; any value outside
        // 1..6 leaves every caption plain.
        LastPresetSet = platform::toInt16(platform::text::leadingNumber(MainIni::ReadINI(row->LastKey, "-1")));
        if (LastPresetSet >= 1 && LastPresetSet <= 6)
            HighlightPresetLabel(LastPresetSet - 1);
    }
    // Refreshing here means a table loaded out of order or with repeats shows as one sorted list
    // without repeats.
    RefreshValueList();
    CenterWindow(static_cast<QWidget*>(this), mainWindowLink().mdiMainStartup);
}

bool frmToolValues::timeKind() const
{
    return isTimeMode(m_mode);
}

// Places every control at fixed pixel positions in a fixed-size window, taller when presets are
// shown. The preset rows are created even when hidden, so Label1 and imgValues are never null in
// eventFilter or HighlightPresetLabel.
void frmToolValues::buildControls()
{
    const bool withPresets = hasPresets(m_mode);
    const int width = TwipsToPixels(3195);
    setFixedSize(width, TwipsToPixels(withPresets ? 5760 : 4110));

    labTitle = new QLabel(this);
    labTitle->setObjectName("labTitle");
    QFont bold = font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 1);
    labTitle->setFont(bold);
    labTitle->setAlignment(Qt::AlignCenter);
    labTitle->setGeometry(4, 6, width - 8, 22);

    const QPixmap picture = presetPicture();
    // Row i sits 22 pixels below row i − 1, starting at y 34; both its picture and its caption
    // route left clicks through eventFilter to imgValues_Click(i).
    for (int i = 0; i < 6; ++i) {
        const int y = 34 + i * 22;
        imgValues[std::size_t(i)] = new QLabel(this);
        imgValues[std::size_t(i)]->setObjectName(QString("imgValues(%1)").arg(i));
        imgValues[std::size_t(i)]->setPixmap(picture);
        imgValues[std::size_t(i)]->setGeometry(12, y + 2, 16, 16);
        imgValues[std::size_t(i)]->setCursor(Qt::PointingHandCursor);
        Label1[std::size_t(i)] = new QLabel(presets()[std::size_t(i)].Caption, this);
        Label1[std::size_t(i)]->setObjectName(QString("Label1(%1)").arg(i));
        Label1[std::size_t(i)]->setGeometry(34, y, width - 40, 20);
        Label1[std::size_t(i)]->setCursor(Qt::PointingHandCursor);
        for (QLabel* label : {imgValues[std::size_t(i)], Label1[std::size_t(i)]}) {
            label->installEventFilter(this);
            label->setVisible(withPresets);
        }
    }

    // The frame stands below the last preset, so all six can be picked.
    const int frameTop = withPresets ? TwipsToPixels(2640) + 4 : TwipsToPixels(990);
    Frame1 = new QFrame(this);
    Frame1->setObjectName("Frame1");
    Frame1->setFrameStyle(QFrame::Box | QFrame::Plain);
    // The frame ends 44 pixels above the window's bottom, which leaves room for Save and Cancel at
    // height − 36.
    Frame1->setGeometry(6, frameTop, width - 12, height() - frameTop - 44);
    auto* caption = new QLabel("Current Value List", Frame1);
    caption->setFont(bold);
    caption->setGeometry(6, 4, Frame1->width() - 12, 18);
    auto* prompt = new QLabel("Enter Values", Frame1);
    prompt->setGeometry(6, 26, 90, 16);
    txtAddValue = new QLineEdit(Frame1);
    txtAddValue->setObjectName("txtAddValue");
    // "Enter Values" asks for it; a refused figure is named as what it is.
    txtAddValue->setAccessibleName("Value");
    txtAddValue->setGeometry(6, 44, 84, 22);
    // The filter does both the key filtering and the focus-out time check for this box.
    txtAddValue->installEventFilter(this);
    lstValues = new QListWidget(Frame1);
    lstValues->setObjectName("lstValues");
    // The list fills the frame below y 72, to the left of the three buttons.
    lstValues->setGeometry(6, 72, 84, Frame1->height() - 78);
    const int buttonLeft = 96;
    const int buttonWidth = Frame1->width() - buttonLeft - 6;
    btnADDValue = new QPushButton("Add Values", Frame1);
    btnADDValue->setObjectName("btnADDValue");
    btnADDValue->setGeometry(buttonLeft, 43, buttonWidth, 24);
    btnDeleteValues = new QPushButton("<< Delete Value", Frame1);
    btnDeleteValues->setObjectName("btnDeleteValues");
    btnDeleteValues->setGeometry(buttonLeft, 72, buttonWidth, 24);
    btnClearAll = new QPushButton("<< Clear All", Frame1);
    btnClearAll->setObjectName("btnClearAll");
    btnClearAll->setGeometry(buttonLeft, 100, buttonWidth, 24);

    btnsave = new QPushButton("Save", this);
    btnsave->setObjectName("btnsave");
    btnsave->setGeometry(width / 2 - 86, height() - 36, 80, 26);
    btnCancel = new QPushButton("Cancel", this);
    btnCancel->setObjectName("btnCancel");
    btnCancel->setGeometry(width / 2 + 6, height() - 36, 80, 26);

    connect(btnADDValue, &QPushButton::clicked, this, [this] { btnADDValue_Click(); });
    connect(btnDeleteValues, &QPushButton::clicked, this, [this] { btnDeleteValues_Click(); });
    connect(btnClearAll, &QPushButton::clicked, this, [this] { btnClearAll_Click(); });
    connect(btnsave, &QPushButton::clicked, this, [this] { btnsave_Click(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });
    MiscFunctions::EscapeClicks(btnCancel);
}

// Percent modes show two decimals and a % sign. Time modes split the four-digit form into HH:MM,
// so 930 shows as 09:30.
std::string frmToolValues::formatValue(float value) const
{
    if (!timeKind())
        return platform::formatNumber(value, "0.00") + "%";
    const std::string digits = platform::formatNumber(value, "0000");
    return digits.substr(0, 2) + ":" + digits.substr(digits.size() >= 2 ? digits.size() - 2 : 0);
}

// Inverse of formatValue. A percent text loses its last character, the %, before parsing. A time
// text keeps its first two and last two characters, so 09:30 reads back as 930. An empty text
// parses as an empty string.
float frmToolValues::valueOfText(const std::string& text) const
{
    if (!timeKind())
        return float(platform::text::leadingNumber(text.substr(0, text.empty() ? 0 : text.size() - 1)));
    const std::string digits = text.substr(0, 2) + text.substr(text.size() >= 2 ? text.size() - 2 : 0);
    return float(platform::text::leadingNumber(digits));
}

std::vector<std::string> frmToolValues::listTexts() const
{
    std::vector<std::string> texts;
    for (int i = 0; i < lstValues->count(); ++i)
        texts.push_back(lstValues->item(i)->text().toStdString());
    return texts;
}

// Keeps WorkValues[0..ValueCount) and lstValues holding the same sorted values row for row;
// btnDeleteValues_Click relies on this when it maps a selected row straight to a slot.
void frmToolValues::RefreshValueList()
{
    std::sort(WorkValues.begin(), WorkValues.begin() + ValueCount);
    lstValues->clear();
    std::vector<std::string> texts;
    for (int i = 0; i < ValueCount; ++i) {
        const float value = WorkValues[std::size_t(i)];
        // Values from the first kDeletedValue onward in sorted order are dropped, which is how a
        // delete removes its slot.
        if (value == kDeletedValue)
            break;
        const std::string text = formatValue(value);
        // Repeats are judged by the shown text, so 61.8 and 61.804 both show as 61.80% and keep
        // one row.
        if (std::find(texts.begin(), texts.end(), text) == texts.end())
            texts.push_back(text);
    }
    // The array is rebuilt from the texts: each value is rounded to what is shown, and the slots
    // past the new count are zeroed.
    WorkValues.fill(0);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        lstValues->addItem(QString::fromStdString(texts[i]));
        WorkValues[i] = valueOfText(texts[i]);
    }
    ValueCount = int16_t(texts.size());
}

// An index of -1, or any number outside 0..5, leaves all six captions plain black.
void frmToolValues::HighlightPresetLabel(int index)
{
    for (int i = 0; i < 6; ++i) {
        QLabel* label = Label1[std::size_t(i)];
        QFont f = label->font();
        f.setBold(i == index);
        label->setFont(f);
        label->setStyleSheet(i == index ? "color: rgb(255, 0, 0);" : "color: rgb(0, 0, 0);");
    }
}

// Strips every value that appears in any preset, so switching presets keeps only the user's own
// entries. The whole array is scanned, and because 0 is a preset value the zeroed slots past
// ValueCount are marked as well.
void frmToolValues::RemovePresetValues()
{
    for (float& value : WorkValues)
        if (std::find(std::begin(kPresetValues), std::end(kPresetValues), value) != std::end(kPresetValues))
            value = kDeletedValue;
    // After the sort the count stops at the first kDeletedValue, so ValueCount becomes the number
    // of leading values that were kept.
    std::sort(WorkValues.begin(), WorkValues.end());
    lstValues->clear();
    ValueCount = 0;
    for (float value : WorkValues) {
        if (value == kDeletedValue)
            break;
        ++ValueCount;
        lstValues->addItem(QString::fromStdString(platform::formatNumber(value, "0.00") + "%"));
    }
    // When nothing is kept, the list holds a single 0; a following preset's own 0 then merges with
    // it in RefreshValueList.
    if (ValueCount == 0) {
        WorkValues.fill(0);
        ValueCount = 1;
        lstValues->addItem("0.00%");
    }
}

// Refuses with a message once kWorkValues slots are in use; callers stop adding when it returns
// false.
bool frmToolValues::appendValue(float value)
{
    if (ValueCount >= kWorkValues) {
        errorBox(kListFullMessage, kAddValuesTitle);
        return false;
    }
    WorkValues[std::size_t(ValueCount++)] = value;
    return true;
}

// A time is checked for hours up to 23 and minutes up to 59, then stored as hours × 100 + minutes,
// so 14:05 becomes 1405. 00:00 adds nothing and shows no message.
void frmToolValues::btnADDValue_Click()
{
    float value = 0;
    if (timeKind()) {
        const auto time = MiscFunctions::BoxClockTime(txtAddValue);
        if (!time) {
            MiscFunctions::RefuseBoxText(txtAddValue, "a time");
            return;
        }
        if (time->Hours > 23) {
            errorBox(kHourMessage, kInvalidTimeTitle);
            return;
        }
        if (time->Minutes > 59) {
            errorBox(kMinuteMessage, kInvalidTimeTitle);
            return;
        }
        if (time->Hours == 0 && time->Minutes == 0)
            return;
        value = float(time->Hours * 100 + time->Minutes);
    } else {
        if (MiscFunctions::RefuseNonNumber({txtAddValue}))
            return;
        value = float(MiscFunctions::CheckedBoxNumber(txtAddValue));
    }
    // A full list leaves the typed text in the box; only an added value clears it.
    if (!appendValue(value))
        return;
    txtAddValue->clear();
    RefreshValueList();
}

void frmToolValues::btnDeleteValues_Click()
{
    // Rows map one to one onto WorkValues slots after a refresh. With no selection, currentRow is
    // -1 and nothing happens.
    const int selected = lstValues->currentRow();
    if (selected < 0 || selected >= ValueCount)
        return;
    WorkValues[std::size_t(selected)] = kDeletedValue;
    RefreshValueList();
}

// The list and the array are emptied together, so no refresh is needed; Save then refuses the
// empty list.
void frmToolValues::btnClearAll_Click()
{
    lstValues->clear();
    WorkValues.fill(0);
    ValueCount = 0;
}

// Replaces the earlier preset's values and keeps the user's own. For example, 0, 50 and 70 become
// 70 plus the nine Fibonacci values, which is ten rows after the refresh.
void frmToolValues::imgValues_Click(int index)
{
    if (!hasPresets(m_mode) || index < 0 || index > 5)
        return;
    RemovePresetValues();
    HighlightPresetLabel(-1);
    for (float value : presets()[std::size_t(index)].Values)
        if (!appendValue(value))
            break;
    // Stored 1-based to match the INI value read by the constructor; it reaches the INI only
    // through a successful Save.
    LastPresetSet = int16_t(index + 1);
    HighlightPresetLabel(index);
    RefreshValueList();
}

void frmToolValues::btnsave_Click()
{
    const int count = lstValues->count();
    // A time list needs at least one entry, and a percent list at least two, before it can be
    // saved.
    if (count < (timeKind() ? 1 : 2)) {
        errorBox(timeKind() ? kOneTimeMessage : kTwoValuesMessage, kAddValuesTitle);
        return;
    }
    std::vector<float> values;
    // Values come from the shown texts, so the saved values are the rounded ones the user sees.
    for (const std::string& text : listTexts())
        values.push_back(valueOfText(text));
    const std::string path = ToolValuesFilePath(m_mode);
    platform::paths::createFolders(platform::paths::parent(path));
    // A write that fails leaves the old file and the levels in use.
    if (!platform::writeFileAtomic(path, ToolValuesFileText(m_mode, values))) {
        platform::Beep();
        platform::MsgBox("The values could not be saved to " + path + ".", platform::MB_Critical, kSaveFailedTitle);
        return;
    }
    if (std::vector<float>* table = ToolValuesTable(m_mode))
        *table = values;
    // LastPresetSet is written even when no preset was clicked, keeping the value read when the
    // window opened.
    if (const ModeRow* row = rowOf(m_mode); row && hasPresets(m_mode)) {
        MainIni::ScopedIniSection section("Tool Values");
        MainIni::WriteINI(row->LastKey, std::to_string(LastPresetSet));
    }
    accept();
}

void frmToolValues::btnCancel_Click()
{
    reject();
}

bool frmToolValues::txtAddValue_KeyPress(int16_t keyCode)
{
    // In time modes a colon passes before the numeric filter, since times are typed as HH:MM.
    if (timeKind() && keyCode == ':')
        return true;
    return MiscFunctions::NumericKeyFilter(keyCode, 1);
}

// Only time modes are checked. Blanks are removed and an empty box passes. A four- or
// five-character text holding a colon is accepted, and a four-character one gets a leading 0, so
// 9:30 becomes 09:30. Anything else, such as 930, brings up the format message.
void frmToolValues::txtAddValue_LostFocus()
{
    if (!timeKind())
        return;
    std::string text = trimmed(txtAddValue);
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    if (text.empty())
        return;
    if ((text.size() == 4 || text.size() == 5) && text.find(':') != std::string::npos) {
        if (text.size() == 4)
            txtAddValue->setText(QString::fromStdString("0" + text));
        return;
    }
    errorBox(kTimeFormatMessage, kInvalidTimeTitle);
}

// A left release on a preset's picture or caption picks that preset and is consumed. For the value
// box, losing focus runs the time check without consuming the event. Key presses go through
// FilterNumericKey, except a colon in time modes, which is let through.
bool frmToolValues::eventFilter(QObject* watched, QEvent* event)
{
    for (int i = 0; i < 6; ++i)
        if ((watched == imgValues[std::size_t(i)] || watched == Label1[std::size_t(i)]) &&
            event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            imgValues_Click(i);
            return true;
        }
    if (watched == txtAddValue) {
        if (event->type() == QEvent::FocusOut) {
            txtAddValue_LostFocus();
        } else if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (timeKind() && key->text() == ":")
                return false;
            if (MiscFunctions::FilterNumericKey(this, key, true))
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tools
